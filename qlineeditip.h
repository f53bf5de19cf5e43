#ifndef QLINEEDITIP_H
#define QLINEEDITIP_H

// Line edit that shows an IPv4 address as four right-aligned, three-character
// octet fields joined by " . " and edits it octet by octet.

#include <QLineEdit>

#include <functional>

class QLineEditIP : public QLineEdit
{
public:
    explicit QLineEditIP(QWidget* parent = nullptr);

    void setIpText(const QString& address);
    // The display text without blanks, e.g. "192.168.1.1" or "192.168.."; empty
    // for a display text out of the octet layout.
    QString ipText() const;
    // Display text of an address: empty, or four fields of three characters.
    QString formatIpText(const QString& address) const;

    // Text a middle-button click pastes; unset, the mouse selection of the
    // platform, where it has one.
    static std::function<QString()> selectionSource;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A paste (keys, menu, middle button), a drop or an input method's commit
    // of more than one character puts one whole address in place of the field
    // and does nothing else; one committed character is typed; cut edits
    // octet-wise.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void moveCursorBack(const QString& left, int position);
    void moveCursorForward(const QString& right, int position);
    int cursorAfterEdit(const QString& left, const QString& inserted, const QString& right) const;
    // Replaces the text by the formatted left + inserted + right and places the cursor.
    void applyEdit(const QString& left, const QString& inserted, const QString& right);
    void insertDigit(QChar digit);
    void deleteSelection();
    void deleteForward();
    void deleteBackward();
    void cutSelection();
    // Enters text as if each character were typed: digits 0-9 are inserted,
    // '.' and blanks step on, anything else is dropped.
    void typeText(const QString& incoming);
    // Pasted or dropped text: the field shows it when it is one whole
    // address that the field can show as it stands; false for anything else.
    bool pasteText(const QString& incoming);
    bool isWholeAddress(const QString& incoming) const;
    bool isLaidOut(const QString& text) const;

    QString editText;
};

#endif // QLINEEDITIP_H
