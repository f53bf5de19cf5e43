/*
 * Shows an address as four fixed-width octet fields and rebuilds that layout after each edit made
 * here. Typing, deleting and cutting split the shown text at the cursor or selection; applyEdit
 * joins the pieces without blanks, lets formatIpText clamp and pad the octets, then sets the
 * cursor where cursorAfterEdit puts it. Pastes, drops and longer input-method commits go another
 * way: isWholeAddress judges them and pasteText replaces the whole text. Of the keys, the base
 * class gets only leftover Shift and Control combinations, and a result that isLaidOut refuses is
 * rolled back.
 */
#include "qlineeditip.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const QLatin1Char kDot('.');
const QLatin1Char kBlank(' ');
// Pasted text longer than this is no address (and is not looked through).
const int kLongestPaste = 64;

QString withoutBlanks(QString text)
{
    return text.remove(kBlank);
}

// Value of an octet text: its decimal number, 1000 for more than three
// significant digits, 0 for text that is not a number.
int octetValue(const QString& part)
{
    if (part.isEmpty())
        return 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // Leading zeros do not count towards the three digits, but the last character stays even if it
    // is a zero: "007" is read as 7 and "000" as 0.
    int first = 0;
    while (first < part.size() - 1 && part.at(first) == QLatin1Char('0'))
        ++first;
    // Decided before toInt, so a long run of digits cannot overflow. 1000 lies above both limits
    // in formatIpText and is clamped there like other large octets.
    if (part.size() - first > 3)
        return 1000;
    return part.midRef(first).toInt();
}

bool isSeparatorOrBlank(QChar c)
{
    return c == kBlank || c == kDot;
}

} // namespace

std::function<QString()> QLineEditIP::selectionSource;

QLineEditIP::QLineEditIP(QWidget* parent)
    : QLineEdit(parent)
{
    setAcceptDrops(true);
}

void QLineEditIP::setIpText(const QString& address)
{
    setText(formatIpText(address));
}

QString QLineEditIP::ipText() const
{
    // A display text out of the octet layout (set from outside) hands out nothing.
    const QString shown = text();
    return isLaidOut(shown) ? withoutBlanks(shown) : QString();
}

// Missing or empty parts become three blanks and parts after the fourth are dropped. A result that
// is not empty has 21 characters, with octet k, counted from 1, ending at position 6k - 3; the
// cursor code relies on this. "10.300" becomes " 10 . 255 .     .    ".
QString QLineEditIP::formatIpText(const QString& address) const
{
    if (address.isEmpty())
        return QString();
    const QStringList parts = withoutBlanks(address).split(kDot);
    QStringList fields;
    for (int k = 0; k < 4; ++k) {
        const QString part = k < parts.size() ? parts.at(k) : QString();
        if (part.isEmpty()) {
            fields << QStringLiteral("   ");
            continue;
        }
        int value = octetValue(part);
        if (k == 0 && value > 222)
            value = 223;
        else if (value > 254)
            value = 255;
        // Built from the number: no leading zeros, fixed width.
        fields << QString::number(value).rightJustified(3, kBlank);
    }
    return fields.join(QStringLiteral(" . "));
}

// Expects pieces without blanks. The parts in left tell which octet the cursor is in; the position
// is counted back from the end of that field by the digits to the cursor's right. Typing 6 between
// "192.1" and "8.1.1" makes octet 168, field end 9 and position 8.
int QLineEditIP::cursorAfterEdit(const QString& left, const QString& inserted, const QString& right) const
{
    const QStringList leftParts = left.split(kDot);
    const int k = qMin(leftParts.size(), 4);
    const QString rightFirst = right.split(kDot).first();
    const QString octet = leftParts.last() + inserted + rightFirst;
    int position = 6 * k - 3;
    // A deleted selection passes its dots as inserted, so octet then spans several fields and is
    // no number; the cursor goes to the end of the field where the deletion began.
    if (!octet.contains(kDot)) {
        const int value = octetValue(octet);
        // A full octet sends the cursor to the end of the next field: 223 in the first one gives
        // 9. In the fourth field the sum is 27, beyond the 21 characters, and applyEdit does not
        // use it.
        if ((k == 1 && value > 222) || value > 254)
            position += 6;
        else
            position -= rightFirst.size();
    }
    return position;
}

void QLineEditIP::applyEdit(const QString& left, const QString& inserted, const QString& right)
{
    const QString l = withoutBlanks(left);
    const QString r = withoutBlanks(right);
    editText = l + inserted + r;
    setText(formatIpText(editText));
    // Placed after setText, which moves the cursor to the end. A position outside the text, as
    // after a full last octet, leaves it there.
    const int position = cursorAfterEdit(l, inserted, r);
    if (position >= 0 && position <= text().size())
        setCursorPosition(position);
}

void QLineEditIP::moveCursorBack(const QString& left, int position)
{
    if (left.isEmpty())
        return;
    const QChar last = left.at(left.size() - 1);
    if (!isSeparatorOrBlank(last)) {
        setCursorPosition(position - 1);
    } else if (last == kDot) {
        setCursorPosition(position - 2);
    } else {
        // Runs back over the padding. A dot found at index 4 puts the cursor at 3, the end of the
        // octet before it; a digit puts it right behind that digit.
        int j = left.size() - 1;
        while (j >= 0 && left.at(j) == kBlank)
            --j;
        if (j < 0)
            return;
        setCursorPosition(left.at(j) == kDot ? j - 1 : j + 1);
    }
}

void QLineEditIP::moveCursorForward(const QString& right, int position)
{
    int blanks = 0;
    for (int j = 0; j < right.size(); ++j) {
        const QChar c = right.at(j);
        if (c == kDot) {
            blanks = 0;
        } else if (c == kBlank) {
            // The blank after a dot and the three of an empty field make four. From position 3 in
            // "192 .     ." the fourth is at j = 5, so the cursor stops at 9, the end of the empty
            // second field.
            if (++blanks > 3) {
                setCursorPosition(position + j + 1);
                return;
            }
        } else {
            setCursorPosition(j == 0 ? position + 1 : position + j);
            return;
        }
    }
}

void QLineEditIP::insertDigit(QChar digit)
{
    const QString t = text();
    if (hasSelectedText()) {
        const QString selected = selectedText();
        // Replacing a dot by a digit would move the later octets up by one field, so a digit typed
        // over such a selection is ignored.
        if (selected.contains(kDot))
            return;
        const int start = selectionStart();
        applyEdit(t.left(start), QString(digit), t.mid(start + selected.size()));
        return;
    }
    const int position = cursorPosition();
    applyEdit(t.left(position), QString(digit), t.mid(position));
}

void QLineEditIP::deleteSelection()
{
    const QString t = text();
    const QString selected = selectedText();
    const int start = selectionStart();
    // As many dots go back in as were selected, which keeps the later octets in place: deleting "2
    // . 1" from "192 . 168 .   1 .   1" leaves 19 and 68 in the first two fields.
    applyEdit(t.left(start), QString(selected.count(kDot), kDot), t.mid(start + selected.size()));
}

void QLineEditIP::deleteForward()
{
    if (hasSelectedText()) {
        deleteSelection();
        return;
    }
    const QString t = text();
    const int position = cursorPosition();
    if (position < 0)
        return;
    // Before padding or a separator the key only moves the cursor, so the dots stay; a further
    // press can then reach the digit.
    if (position < t.size() && isSeparatorOrBlank(t.at(position))) {
        moveCursorForward(t.mid(position), position);
        return;
    }
    applyEdit(t.left(position), QString(), t.mid(position + 1));
}

void QLineEditIP::deleteBackward()
{
    if (hasSelectedText()) {
        deleteSelection();
        return;
    }
    const QString t = text();
    const int position = cursorPosition();
    if (position <= 0)
        return;
    if (isSeparatorOrBlank(t.at(position - 1))) {
        moveCursorBack(t.left(position), position);
        return;
    }
    applyEdit(t.left(position - 1), QString(), t.mid(position));
}

// The text as the field itself would show it: empty or four octet fields.
bool QLineEditIP::isLaidOut(const QString& text) const
{
    // A stray letter, an octet over its limit or wrong padding comes back different from the round
    // trip. Empty text passes, as it is formatted to itself.
    return text == formatIpText(withoutBlanks(text));
}

void QLineEditIP::cutSelection()
{
    if (!hasSelectedText())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(selectedText());
    deleteSelection();
}

void QLineEditIP::typeText(const QString& incoming)
{
    for (const QChar c : incoming) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            insertDigit(c);
        } else if (c == kDot || c == kBlank) {
            const int position = cursorPosition();
            if (position >= 0)
                moveCursorForward(text().mid(position), position);
        }
    }
}

bool QLineEditIP::isWholeAddress(const QString& incoming) const
{
    if (incoming.size() > kLongestPaste)
        return false;
    const QString address = incoming.trimmed();
    const QStringList parts = address.split(kDot);
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.at(0) == QLatin1Char('0')))
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    // As the field shows it: no octet above what a field can hold.
    return withoutBlanks(formatIpText(address)) == address;
}

bool QLineEditIP::pasteText(const QString& incoming)
{
    if (!isWholeAddress(incoming))
        return false;
    editText = incoming.trimmed();
    setIpText(editText);
    return true;
}

void QLineEditIP::inputMethodEvent(QInputMethodEvent* event)
{
    // A composition in progress is not shown. One committed character is
    // typed; more are taken as a paste.
    const QString commit = event->commitString();
    if (commit.size() == 1)
        typeText(commit);
    else if (!commit.isEmpty())
        pasteText(commit);
    event->accept();
}

void QLineEditIP::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (selectionSource)
            pasteText(selectionSource());
        else if (clipboard && clipboard->supportsSelection())
            pasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Offers its own actions so that edits go through the octet code. They are enabled by the state at
// opening; pasteText checks again, since the clipboard can change while the menu is open.
void QLineEditIP::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool selected = hasSelectedText();
    QAction* cut = menu.addAction(tr("Cu&t"), this, [this] { cutSelection(); });
    cut->setObjectName(QStringLiteral("edit-cut"));
    cut->setEnabled(selected);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(selected);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QAction* pasteAction = menu.addAction(tr("&Paste"), this, [this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            pasteText(clipboard->text());
    });
    pasteAction->setObjectName(QStringLiteral("edit-paste"));
    pasteAction->setEnabled(clipboard && isWholeAddress(clipboard->text()));
    QAction* remove = menu.addAction(tr("Delete"), this, [this] {
        if (hasSelectedText())
            deleteSelection();
    });
    remove->setObjectName(QStringLiteral("edit-delete"));
    remove->setEnabled(selected);
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}

namespace {
const QMimeData* textOf(const QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    return mime && mime->hasText() ? mime : nullptr;
}
} // namespace

void QLineEditIP::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = textOf(event);
    if (mime && isWholeAddress(mime->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QLineEditIP::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = textOf(event);
    if (mime && isWholeAddress(mime->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QLineEditIP::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = textOf(event);
    if (mime && pasteText(mime->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QLineEditIP::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        insertDigit(QLatin1Char(char('0' + (key - Qt::Key_0))));
        return;
    }
    const int position = cursorPosition();
    switch (key) {
    case Qt::Key_Left:
        if (position > 0)
            moveCursorBack(text().left(position), position);
        return;
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Period:
        if (position >= 0)
            moveCursorForward(text().mid(position), position);
        return;
    case Qt::Key_Delete:
        deleteForward();
        return;
    case Qt::Key_Backspace:
        deleteBackward();
        return;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier
        || mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        // Pasted text is an address in place of the field, or nothing.
        if (event->matches(QKeySequence::Paste)) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                pasteText(clipboard->text());
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cutSelection();
            return;
        }
        // Anything else the standard handling edits (undo, delete to the
        // end of the line) must leave the layout intact, or is undone.
        const QString before = text();
        const int position = cursorPosition();
        QLineEdit::keyPressEvent(event);
        // Shift+A, for example, puts a letter into the text. The old text then returns, and the
        // cursor is set again because setText moves it to the end.
        if (text() != before && !isLaidOut(text())) {
            setText(before);
            setCursorPosition(position);
        }
    }
}
