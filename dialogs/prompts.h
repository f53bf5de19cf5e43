#ifndef PROMPTS_H
#define PROMPTS_H

// Every message box and file dialog of the program goes through here, so that a
// test can answer them without a modal loop. With no handler installed the real
// Qt dialogs run.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace Prompts {

enum class Kind { Information, Warning, Question, Critical, About };

struct Box {
    Kind kind;
    QWidget* parent;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

struct FileRequest {
    bool save;        // false: open an existing file
    QWidget* parent;
    QString caption;
    QString dir;
    QString filter;
    QString defaultSuffix; // save: added to a chosen name that has no suffix
};

class Handler
{
public:
    virtual ~Handler() = default;
    // The button the operator pressed.
    virtual QMessageBox::StandardButton box(const Box& box) = 0;
    // The chosen path, or an empty string for cancel.
    virtual QString file(const FileRequest& request) = 0;
};

// Installs the handler for every later prompt; nullptr restores the real dialogs.
// The caller keeps ownership.
void setHandler(Handler* handler);
Handler* handler();

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// QMessageBox::about: one OK button, the window icon.
void about(QWidget* parent, const QString& title, const QString& text);

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix = QString());
// path with "." and suffix appended when its file name has no suffix of its own
// and nothing of that name exists yet.
QString withSuffix(const QString& path, const QString& suffix);

} // namespace Prompts

#endif // PROMPTS_H
