/*
 * Single way for the program to open message boxes and file choosers. The public functions pack
 * their arguments into a Box or a FileRequest and pass it to ask or chooseFile. These hand it to
 * the installed Handler if there is one, and otherwise open the Qt dialog and wait for the
 * operator. Save paths get their suffix completed on both routes.
 */
#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>

namespace Prompts {

namespace {
// Null means real dialogs. The pointer is not owned: it is never deleted here, so a handler must
// be taken out with setHandler(nullptr) before it is destroyed.
Handler* current = nullptr;

QMessageBox::StandardButton ask(const Box& box)
{
    if (current)
        return current->box(box);
    switch (box.kind) {
    case Kind::Information:
        return QMessageBox::information(box.parent, box.title, box.text, box.buttons, box.defaultButton);
    case Kind::Warning:
        return QMessageBox::warning(box.parent, box.title, box.text, box.buttons, box.defaultButton);
    case Kind::Critical:
        return QMessageBox::critical(box.parent, box.title, box.text, box.buttons, box.defaultButton);
    case Kind::Question:
        return QMessageBox::question(box.parent, box.title, box.text, box.buttons, box.defaultButton);
    case Kind::About:
        // QMessageBox::about returns nothing, so Ok stands in as the answer.
        QMessageBox::about(box.parent, box.title, box.text);
        return QMessageBox::Ok;
    }
    // Reached only by a kind outside the cases above.
    return QMessageBox::NoButton;
}

QString runSaveDialog(const FileRequest& request)
{
    // A dialog object is used because the static getSaveFileName has no parameter for a default
    // suffix.
    QFileDialog dialog(request.parent, request.caption, request.dir, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A cancelled dialog gives an empty string, which callers take as no choice. The list is
    // checked because first() needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString chooseFile(const FileRequest& request)
{
    if (!request.save)
        return current ? current->file(request)
                       : QFileDialog::getOpenFileName(request.parent, request.caption, request.dir, request.filter);
    // The suffix rule also runs on a handler's answer, so both routes give the same form of path.
    // An empty path is passed through, so a cancel stays a cancel.
    const QString path = current ? current->file(request) : runSaveDialog(request);
    return path.isEmpty() ? path : withSuffix(path, request.defaultSuffix);
}
} // namespace

void setHandler(Handler* handler)
{
    current = handler;
}

Handler* handler()
{
    return current;
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return ask({Kind::Information, parent, title, text, buttons, defaultButton});
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    return ask({Kind::Warning, parent, title, text, buttons, defaultButton});
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    return ask({Kind::Critical, parent, title, text, buttons, defaultButton});
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    return ask({Kind::Question, parent, title, text, buttons, defaultButton});
}

void about(QWidget* parent, const QString& title, const QString& text)
{
    ask({Kind::About, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton});
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return chooseFile({false, parent, caption, dir, filter, QString()});
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix)
{
    return chooseFile({true, parent, caption, dir, filter, defaultSuffix});
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // A name that is already taken (a file or folder chosen as it is) stays.
    const QFileInfo info(path);
    // With suffix "qv", "scene" becomes "scene.qv", while "scene.v2" already has a suffix and
    // stays. The link test is separate because exists() follows links and is false for one whose
    // target is gone.
    if (suffix.isEmpty() || path.isEmpty() || !info.suffix().isEmpty() || info.exists() || info.isSymLink())
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace Prompts
