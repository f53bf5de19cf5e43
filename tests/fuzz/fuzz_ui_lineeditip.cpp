// IP field: an address text from the input, then one editing key per input
// byte. After every key the field must still show "" or four right-aligned
// octets (first at most 223, others at most 255) and a cursor inside the text.

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

#include "qlineeditip.h"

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

const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Period, Qt::Key_Delete,
                         Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_A, Qt::Key_V};

} // namespace

// The font library keeps caches that it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run; tearing the platform down at exit only adds noise.
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Address text up to the first 0 byte, then the keys.
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    QLineEditIP edit;
    edit.setIpText(QString::fromUtf8(reinterpret_cast<const char*>(data), int(split)));
    checkField(edit);
    for (size_t i = split + 1; i < size && i < split + 1 + 256; ++i) {
        const uint8_t b = data[i];
        const int n = edit.text().size() + 1;
        if ((b & 0xC0) == 0xC0) {
            // Select a range of the text.
            const int start = (b & 0x1F) % n;
            const int length = (i + 1 < size ? data[++i] : 0) % (n - start);
            edit.setSelection(start, length);
        } else if ((b & 0xC0) == 0x80) {
            edit.setCursorPosition((b & 0x3F) % n);
        } else if ((b & 0x0F) < 10) {
            const Qt::KeyboardModifiers mods = (b & 0x10) ? Qt::KeypadModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (b & 0x0F), mods, QString(QChar('0' + (b & 0x0F))));
            QApplication::sendEvent(&edit, &press);
        } else {
            const Qt::Key key = kKeys[((b & 0x0F) - 10 + 2 * (b >> 4)) % 10];
            // Shift alone passes selection keys through; Ctrl would reach cut and undo.
            const Qt::KeyboardModifiers mods = (b & 0x20) ? Qt::ShiftModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(&edit, &press);
        }
        checkField(edit);
    }
    return 0;
}
