#ifndef QLINEEDITIP_H
#define QLINEEDITIP_H

// Line edit that shows an IPv4 address as four right-aligned, three-character
// octet fields joined by " . " and edits it octet by octet.

#include <QLineEdit>

class QLineEditIP : public QLineEdit
{
public:
    explicit QLineEditIP(QWidget* parent = nullptr);

    void setIpText(const QString& address);
    // The display text without blanks, e.g. "192.168.1.1" or "192.168..".
    QString ipText() const;
    // Display text of an address: empty, or four fields of three characters.
    QString formatIpText(const QString& address) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Paste, drop and cut would put text the octet layout forbids: drops
    // are refused, the menu offers no paste, and cut edits octet-wise.
    void contextMenuEvent(QContextMenuEvent* event) override;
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
    bool isLaidOut(const QString& text) const;

    QString editText;
};

#endif // QLINEEDITIP_H
