// IP field in the network dialog: an address text from the input, then one
// action per input byte: editing keys, or a text put in by a paste, a drop, a
// middle-button click or an input method. After every action the field must
// still show "" or four right-aligned octets (first at most 223, others at most
// 255) with the cursor inside the text; a text put in must have replaced the
// field when it is one whole address and left it alone otherwise (one
// character an input method commits acts as its key); OK at the end must store
// what the field shows, or store nothing and keep the dialog open.

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "alldata.h"
#include "iniconfig.h"
#include "networkdialog.h"
#include "ownruntime.h"
#include "prompts.h"
#include "qlineeditip.h"
#include "textdrop.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

void checkField(const QLineEditIP& edit)
{
    static const QRegularExpression shape(QStringLiteral("^([ 0-9]{3}) \\. ([ 0-9]{3}) \\. ([ 0-9]{3}) \\. ([ 0-9]{3})$"));
    const QString text = edit.text();
    check(edit.cursorPosition() >= 0 && edit.cursorPosition() <= text.size());
    check(!edit.ipText().contains(QLatin1Char(' ')));
    if (text.isEmpty())
        return;
    const QRegularExpressionMatch m = shape.match(text);
    check(m.hasMatch());
    for (int k = 0; k < 4; ++k) {
        const QString field = m.captured(k + 1);
        const QString digits = field.trimmed();
        if (digits.isEmpty())
            continue;
        // Right-aligned, no blank inside, no leading zero.
        check(field.endsWith(digits) && !digits.contains(QLatin1Char(' ')));
        check(digits.size() == 1 || digits.at(0) != QLatin1Char('0'));
        check(digits.toInt() <= (k == 0 ? 223 : 255));
    }
}

// The address a pasted text stands for, or "" when it is none: at most 64
// characters, white space around it aside, four plain decimal octets, the
// first at most 223 and the others at most 255.
QString wholeAddress(const QString& incoming)
{
    static const QRegularExpression quad(
        QStringLiteral("^(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})$"));
    if (incoming.size() > 64)
        return QString();
    const QString address = incoming.trimmed();
    const QRegularExpressionMatch m = quad.match(address);
    if (!m.hasMatch())
        return QString();
    for (int k = 0; k < 4; ++k)
        if (m.captured(k + 1).toInt() > (k == 0 ? 223 : 255))
            return QString();
    return address;
}

const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Period, Qt::Key_Delete,
                         Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_A, Qt::Key_V};

enum Way { CtrlV, ShiftInsert, Drop, MiddleButton, InputMethod, WayCount };

void putText(QLineEditIP* edit, Way way, const QString& incoming)
{
    switch (way) {
    case CtrlV:
    case ShiftInsert: {
        QGuiApplication::clipboard()->setText(incoming);
        QKeyEvent press(QEvent::KeyPress, way == CtrlV ? Qt::Key_V : Qt::Key_Insert,
                        way == CtrlV ? Qt::ControlModifier : Qt::ShiftModifier);
        QApplication::sendEvent(edit, &press);
        break;
    }
    case Drop:
        dropText(edit, incoming);
        break;
    case MiddleButton:
        QLineEditIP::selectionSource = [&incoming] { return incoming; };
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPointF at(5, edit->height() / 2);
            QMouseEvent click(type, at, edit->mapToGlobal(at.toPoint()), Qt::MiddleButton,
                              type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &click);
        }
        QLineEditIP::selectionSource = nullptr;
        break;
    default: {
        QInputMethodEvent commit;
        commit.setCommitString(incoming);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

// What a key of one character does to a field in the state of edit.
QString typedOnce(const QLineEditIP& edit, QChar c)
{
    QLineEditIP twin;
    twin.setText(edit.text());
    if (edit.hasSelectedText())
        twin.setSelection(edit.selectionStart(), edit.selectedText().size());
    else
        twin.setCursorPosition(edit.cursorPosition());
    int key = 0;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        key = Qt::Key_0 + (c.unicode() - '0');
    else if (c == QLatin1Char('.') || c == QLatin1Char(' '))
        key = c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&twin, &press);
    return twin.text();
}

// Counts the boxes instead of showing them.
class BoxCounter : public Prompts::Handler
{
public:
    QMessageBox::StandardButton box(const Prompts::Box&) override
    {
        ++boxes;
        return QMessageBox::Ok;
    }
    QString file(const Prompts::FileRequest&) override { return QString(); }
    int boxes = 0;
};

BoxCounter* counter = nullptr;

} // namespace

// The font library keeps caches that it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useOwnRuntimeFolder();
    // Kept for the whole run; tearing the platform down at exit only adds noise.
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    // OK writes the settings file under the working folder: one of our own.
    // Folders named on the command line and the crash files stay where they
    // were meant to be.
    static QList<QByteArray> args;
    const QString started = QDir::currentPath();
    for (int i = 0; i < *argc; ++i) {
        const QByteArray arg((*argv)[i]);
        args << (i == 0 || arg.startsWith('-') ? arg : QFile::encodeName(QFileInfo(QFile::decodeName(arg)).absoluteFilePath()));
    }
    args << "-artifact_prefix=" + QFile::encodeName(started) + '/';
    static QVector<char*> pointers;
    for (QByteArray& a : args)
        pointers << a.data();
    pointers << nullptr;
    *argc = args.size();
    *argv = pointers.data();
    // In memory where there is a place for it: every store syncs the file.
    static QTemporaryDir work(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_ui_lineeditip-XXXXXX")
                                                                         : QDir::tempPath() + QStringLiteral("/fuzz_ui_lineeditip-XXXXXX"));
    QDir::setCurrent(work.path());
    QDir().mkpath(QStringLiteral("translations"));
    counter = new BoxCounter;
    Prompts::setHandler(counter);
    return 0;
}

// Input: the address text up to the first 0 byte, then the actions. An action
// byte b: 11xxxxxx selects a range, 10xxxxxx places the cursor, a low nibble
// below 10 types that digit, bit 6 with a low nibble of 10 or more puts in the
// text of the next byte's length (way: low nibble - 10), else a key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const QString start = QString::fromUtf8(reinterpret_cast<const char*>(data), int(split));
    AllData::netTarget.ip = start;
    AllData::netTarget.port = QStringLiteral("9");
    // One dialog for the whole run, opened as it would open with this address.
    static NetWorkDialog* dialog = new NetWorkDialog;
    auto* edit = dialog->findChild<QLineEditIP*>(QStringLiteral("lineEdit_net"));
    auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_num"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    check(edit && port && buttons);
    edit->setIpText(start);
    port->setText(AllData::netTarget.port);
    dialog->show();
    checkField(*edit);
    const size_t end = qMin(size, split + 1 + 256);
    for (size_t i = split + 1; i < end; ++i) {
        const uint8_t b = data[i];
        const int n = edit->text().size() + 1;
        if ((b & 0xC0) == 0xC0) {
            // Select a range of the text.
            const int from = (b & 0x1F) % n;
            const int length = (i + 1 < size ? data[++i] : 0) % (n - from);
            edit->setSelection(from, length);
        } else if ((b & 0xC0) == 0x80) {
            edit->setCursorPosition((b & 0x3F) % n);
        } else if ((b & 0x0F) < 10) {
            const Qt::KeyboardModifiers mods = (b & 0x10) ? Qt::KeypadModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (b & 0x0F), mods, QString(QChar('0' + (b & 0x0F))));
            QApplication::sendEvent(edit, &press);
        } else if (b & 0x40) {
            const Way way = Way(((b & 0x0F) - 10 + ((b & 0x10) ? 6 : 0)) % WayCount);
            const size_t length = i + 1 < size ? data[++i] : 0;
            const size_t from = i + 1;
            const size_t to = qMin(size, from + length);
            // A long text is the text's bytes over and over.
            const QByteArray bytes = QByteArray(reinterpret_cast<const char*>(data + from), int(to - from))
                                         .repeated((b & 0x20) && to > from ? 4096 / int(to - from) + 1 : 1);
            i = to - 1;
            const QString incoming = QString::fromUtf8(bytes);
            const QString before = edit->text();
            const QString address = wholeAddress(incoming);
            QString expected = address.isEmpty() ? before : edit->formatIpText(address);
            if (way == InputMethod && incoming.size() == 1)
                expected = typedOnce(*edit, incoming.at(0));
            putText(edit, way, incoming);
            check(edit->text() == expected);
            if (!address.isEmpty() && (way != InputMethod || incoming.size() > 1))
                check(edit->ipText() == address);
        } else {
            const Qt::Key key = kKeys[((b & 0x0F) - 10 + 2 * (b >> 4)) % 10];
            // Shift alone passes selection keys through; Ctrl would reach cut and undo.
            const Qt::KeyboardModifiers mods = (b & 0x20) ? Qt::ShiftModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(edit, &press);
        }
        checkField(*edit);
    }

    // OK stores a whole address shown, and nothing otherwise.
    const QString shown = edit->ipText();
    const bool storable = IniConfig::validTarget(shown, QStringLiteral("9"));
    const int boxesBefore = counter->boxes;
    buttons->button(QDialogButtonBox::Ok)->click();
    check(AllData::netTarget.ip == (storable ? shown : start));
    check(dialog->isVisible() == !storable);
    check(counter->boxes == boxesBefore + (storable ? 0 : 1));
    return 0;
}
