// The IP field: display text of an address and the key handling.

#include <QtTest>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMenu>

#include "alldata.h"
#include "networkdialog.h"
#include "promptrecorder.h"
#include "qlineeditip.h"
#include "shelltest.h"
#include "textdrop.h"

// Tests the field from several sides: text set by the program, keys, other edit paths, input
// methods, and pastes through the network dialog. The shown text has a fixed layout of 21
// characters: four octets of three places, right-aligned, joined by " . ". The octets begin at 0,
// 6, 12 and 18 and end at 3, 9, 15 and 21, which are the cursor positions the rows speak of.
class TestLineEditIP : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void keys_data();
    void keys();
    void otherEditPathsKeepLayout_data();
    void otherEditPathsKeepLayout();
    void inputMethodTypes_data();
    void inputMethodTypes();
    void pasteTakesOnlyAWholeAddress_data();
    void pasteTakesOnlyAWholeAddress();
};

void TestLineEditIP::format_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("display");
    // What ipText() gives back: the address without padding, its dots kept even where octets are
    // empty.
    QTest::addColumn<QString>("ipText");

    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("full") << "192.168.1.1" << "192 . 168 .   1 .   1" << "192.168.1.1";
    QTest::newRow("blanks removed") << " 10 . 0.0.1" << " 10 .   0 .   0 .   1" << "10.0.0.1";
    // An empty octet stays three blanks wide, so the later ones keep their places.
    QTest::newRow("empty octets") << "192.168.." << "192 . 168 .     .    " << "192.168..";
    // The first octet is capped at 223 and the others at 255, as the next row shows; higher values
    // are lowered and not refused.
    QTest::newRow("first above 222") << "230.1.1.1" << "223 .   1 .   1 .   1" << "223.1.1.1";
    QTest::newRow("others above 254") << "1.300.0.999" << "  1 . 255 .   0 . 255" << "1.255.0.255";
    QTest::newRow("only four parts") << "1.2.3.4.5" << "  1 .   2 .   3 .   4" << "1.2.3.4";
    QTest::newRow("leading zeros dropped") << "05.010.001.0" << "  5 .  10 .   1 .   0" << "5.10.1.0";
    // The octet is too large for a 32-bit integer and must still come out as 255, not as an
    // overflowed number.
    QTest::newRow("very long octet") << "1.99999999999.1.1" << "  1 . 255 .   1 .   1" << "1.255.1.1";
    // Text without digits or dots still gives the full layout, with 0 in the first octet and the
    // other three empty.
    QTest::newRow("not a number") << "abc" << "  0 .     .     .    " << "0...";
}

void TestLineEditIP::format()
{
    QFETCH(QString, address);
    QFETCH(QString, display);
    QFETCH(QString, ipText);

    QLineEditIP edit;
    edit.setIpText(address);
    QCOMPARE(edit.text(), display);
    QCOMPARE(edit.ipText(), ipText);
    // The text is either empty or exactly 4 x 3 + 3 x 3 = 21 characters, never something between.
    QCOMPARE(edit.text().size(), display.isEmpty() ? 0 : 21);
}

// keys: blank-separated tokens; a digit or '.', or a key name with optional
// "Shift+"/"Ctrl+" prefixes.
static void press(QWidget* w, const QString& token)
{
    // "A" and "a" give the same key without Shift; a row that wants Shift has to write the prefix.
    static const QHash<QString, Qt::Key> names = {
        {"Left", Qt::Key_Left},       {"Right", Qt::Key_Right}, {"Space", Qt::Key_Space},
        {"Del", Qt::Key_Delete},      {"BS", Qt::Key_Backspace}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},         {"Ins", Qt::Key_Insert},  {"V", Qt::Key_V},
        {"A", Qt::Key_A},             {"a", Qt::Key_A},         {"Tab", Qt::Key_Tab},
    };
    // Prefixes are taken off the front one at a time, so they may be combined in any order:
    // "Shift+Home" leaves "Home" with the Shift modifier, and "Pad+1" leaves "1" with the keypad
    // modifier.
    Qt::KeyboardModifiers mods;
    QString key = token;
    for (;;) {
        if (key.startsWith(QLatin1String("Shift+"))) {
            mods |= Qt::ShiftModifier;
            key = key.mid(6);
        } else if (key.startsWith(QLatin1String("Ctrl+"))) {
            mods |= Qt::ControlModifier;
            key = key.mid(5);
        } else if (key.startsWith(QLatin1String("Pad+"))) {
            mods |= Qt::KeypadModifier;
            key = key.mid(4);
        } else {
            break;
        }
    }
    // Digits and the dot are sent as characters, so the event carries the text as well as the key.
    if (key.size() == 1 && (key.at(0).isDigit() || key == QLatin1String("."))) {
        QTest::keyClick(w, key.at(0).toLatin1(), mods);
        return;
    }
    // A misspelt key name is reported as a failure with its token. QVERIFY2 leaves just this
    // helper, so the calling test goes on to its next token.
    QVERIFY2(names.contains(key), qPrintable(token));
    QTest::keyClick(w, names.value(key), mods);
}

void TestLineEditIP::keys_data()
{
    QTest::addColumn<QString>("start");
    // Used when selStart is -1. Rows with a selection leave it at 0, since the selection places
    // the cursor.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selStart"); // -1: no selection
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");

    // The usual start text: 3 is the end of the first octet, 6 to 9 the second, 12 to 15 the
    // third, 18 to 21 the last.
    const QString ip = QStringLiteral("192 . 168 .   1 .   1");
    const QString empty;
    // The first digit typed into an empty field brings up the whole layout at once.
    QTest::newRow("type 192") << empty << 0 << -1 << 0 << "1 9 2" << "192 .     .     .    " << 3;
    // Three digits fit, so 192 stays with the cursor at 3. The fourth would make 1921, which is
    // capped at 223, and the cursor jumps to 9, the end of the second octet.
    QTest::newRow("fourth digit caps and moves on") << empty << 0 << -1 << 0 << "1 9 2 1" << "223 .     .     .    " << 9;
    QTest::newRow("230 moves on") << empty << 0 << -1 << 0 << "2 3 0" << "223 .     .     .    " << 9;
    QTest::newRow("keypad digits") << empty << 0 << -1 << 0 << "Pad+1 Pad+0" << " 10 .     .     .    " << 3;
    QTest::newRow("leading zero dropped") << empty << 0 << -1 << 0 << "0 5" << "  5 .     .     .    " << 3;
    // A zero in front has no meaning: 0, 1, 0 gives ten, not an octal eight.
    QTest::newRow("octal-looking typed") << empty << 0 << -1 << 0 << "0 1 0" << " 10 .     .     .    " << 3;
    // 25 and 3 make 253, which is within 255, so the cursor stays at the end of its octet. In the
    // next row 25 and 6 make 256: the octet becomes 255 and the cursor moves on from 9 to 15.
    QTest::newRow("253 stays") << "192 .  25 .   1 .   1" << 9 << -1 << 0 << "3" << "192 . 253 .   1 .   1" << 9;
    QTest::newRow("256 caps and moves on") << "192 .  25 .   1 .   1" << 9 << -1 << 0 << "6" << "192 . 255 .   1 .   1" << 15;
    QTest::newRow("right then overflow") << ip << 3 << -1 << 0 << "Right 5" << "192 . 255 .   1 .   1" << 15;
    QTest::newRow("left over digit") << ip << 9 << -1 << 0 << "Left" << ip << 8;
    QTest::newRow("left over separator") << ip << 6 << -1 << 0 << "Left" << ip << 3;
    QTest::newRow("left over blanks") << ip << 15 << -1 << 0 << "Left" << ip << 14;
    QTest::newRow("left at 0") << ip << 0 << -1 << 0 << "Left" << ip << 0;
    QTest::newRow("shift+left does not select") << ip << 9 << -1 << 0 << "Shift+Left" << ip << 8;
    QTest::newRow("space to the next digits") << ip << 9 << -1 << 0 << "Space" << ip << 14;
    QTest::newRow("dot before a digit steps over it") << ip << 14 << -1 << 0 << "." << ip << 15;
    // An octet of blanks has no digit to stop at, so the cursor goes to its right end, where a
    // typed digit appears.
    QTest::newRow("right into empty field") << "192 .     .   1 .   1" << 3 << -1 << 0 << "Right" << "192 .     .   1 .   1" << 9;
    QTest::newRow("right at end") << ip << 21 << -1 << 0 << "Right" << ip << 21;
    // The selection of 5 from position 3 covers " . 16". A digit cannot replace a separator, so
    // the text stays and just the selection goes, leaving the cursor at its end, 8.
    QTest::newRow("digit over separator selection ignored") << ip << 0 << 3 << 5 << "7" << ip << 8;
    QTest::newRow("digit replaces selection") << ip << 0 << 6 << 3 << "7" << "192 .   7 .   1 .   1" << 9;
    // Deleting the same " . 16" takes the digits 1 and 6 away but leaves the separator: the second
    // octet keeps its 8, right-aligned again.
    QTest::newRow("delete over separator keeps it") << ip << 0 << 3 << 5 << "Del" << "192 .   8 .   1 .   1" << 3;
    QTest::newRow("backspace selection") << ip << 0 << 6 << 3 << "BS" << "192 .     .   1 .   1" << 9;
    // The remaining 68 moves one place to the right, so the cursor goes from 6 to 7 to stay in
    // front of the 6.
    QTest::newRow("delete digit") << ip << 6 << -1 << 0 << "Del" << "192 .  68 .   1 .   1" << 7;
    // With nothing to delete at the cursor, Del steps to the next digit, here from 6 over two
    // blanks to 8.
    QTest::newRow("delete on blank moves") << "192 .   8 .   1 .   1" << 6 << -1 << 0 << "Del" << "192 .   8 .   1 .   1" << 8;
    QTest::newRow("delete on separator moves") << "192 .   8 .   1 .   1" << 4 << -1 << 0 << "Del" << "192 .   8 .   1 .   1" << 8;
    QTest::newRow("delete at end") << ip << 21 << -1 << 0 << "Del" << ip << 21;
    // The octet closes up from the left, so 168 becomes 16 and the cursor keeps its place at 9,
    // ready for the next Backspace.
    QTest::newRow("backspace digit") << ip << 9 << -1 << 0 << "BS" << "192 .  16 .   1 .   1" << 9;
    QTest::newRow("backspace last digit of field") << ip << 15 << -1 << 0 << "BS" << "192 . 168 .     .   1" << 15;
    QTest::newRow("backspace on separator moves") << ip << 6 << -1 << 0 << "BS" << ip << 3;
    QTest::newRow("backspace at 0") << ip << 0 << -1 << 0 << "BS" << ip << 0;
    // The clipboard holds "5", no address: a paste inserts nothing.
    QTest::newRow("ctrl+v of a digit inserts nothing") << ip << 3 << -1 << 0 << "Ctrl+V" << ip << 3;
    QTest::newRow("shift+insert of a digit inserts nothing") << ip << 3 << -1 << 0 << "Shift+Ins" << ip << 3;
    QTest::newRow("home ignored") << ip << 9 << -1 << 0 << "Home" << ip << 9;
    QTest::newRow("end ignored") << ip << 9 << -1 << 0 << "End" << ip << 9;
    QTest::newRow("letter ignored") << ip << 9 << -1 << 0 << "a" << ip << 9;
    QTest::newRow("shift+home selects") << ip << 9 << -1 << 0 << "Shift+Home" << ip << 0;
}

void TestLineEditIP::keys()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);

    // Set for each row, as the clipboard belongs to the whole session and may hold something from
    // an earlier test or program.
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    QLineEditIP edit;
    // The start texts are already in display form, so they go in as they are and not through
    // setIpText.
    edit.setText(start);
    // setSelection also moves the cursor, to the end of the selection.
    if (selStart >= 0)
        edit.setSelection(selStart, selLength);
    else
        edit.setCursorPosition(cursor);
    // Keys are sent one after another to the same field, so each one starts from the text and
    // cursor the previous one left.
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        press(&edit, token);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.cursorPosition(), cursorAfter);
}

// Paste from the context menu, drag and drop and cut: none of them may put
// text into the field that its own editing would not.
void TestLineEditIP::otherEditPathsKeepLayout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("selStart"); // -1: cursor at 3
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("text");
    // Shows what a cut took: the selected text as displayed, separator included. In the other rows
    // the clipboard must stay as it was set.
    QTest::addColumn<QString>("clipboard"); // afterwards

    const QString ip = QStringLiteral("192 . 168 .   1 .   1");
    QTest::newRow("context-menu paste") << "menu paste" << -1 << 0 << ip << "helloworld";
    QTest::newRow("drop") << "drop" << -1 << 0 << ip << "helloworld";
    // Position 3 and length 5 select " . 16". The clipboard gets these five characters, while the
    // field loses just the digits 1 and 6.
    QTest::newRow("Ctrl+X across a separator") << "ctrl+x" << 3 << 5 << "192 .   8 .   1 .   1" << " . 16";
    QTest::newRow("context-menu cut") << "menu cut" << 3 << 5 << "192 .   8 .   1 .   1" << " . 16";
    // Some platforms bind this key to deleting up to the end of the line, which would break the
    // layout.
    QTest::newRow("Ctrl+K") << "ctrl+k" << -1 << 0 << ip << "helloworld";
}

void TestLineEditIP::otherEditPathsKeepLayout()
{
    QFETCH(QString, path);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);

    // Text that is no address, so a paste or drop that gets through shows up in the field.
    QGuiApplication::clipboard()->setText(QStringLiteral("helloworld"));
    QLineEditIP edit;
    edit.setIpText(QStringLiteral("192.168.1.1"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    if (selStart >= 0)
        edit.setSelection(selStart, selLength);
    else
        edit.setCursorPosition(3);

    if (path.startsWith(QLatin1String("menu"))) {
        // Triggers the menu's entries of that name that are enabled.
        const QString wanted = path.mid(5);
        // Set up before the menu is opened, because a menu that blocks would keep sendEvent below
        // from returning. The timer then fires inside the menu's own event loop, triggers the
        // entries and closes it. A menu that does not block is handled while QTRY_VERIFY waits.
        QTimer::singleShot(0, &edit, [&] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                // The mnemonic sign is taken out of a copy of the text, and the comparison looks
                // at its beginning, since a shortcut may follow the name. Disabled entries are
                // left alone, as a user could not choose them either.
                if (action->isEnabled() && action->text().remove(QLatin1Char('&')).startsWith(wanted, Qt::CaseInsensitive))
                    action->trigger();
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&edit, &event);
        QTRY_VERIFY(!QApplication::activePopupWidget()); // a menu that pops up without blocking
    } else if (path == "drop") {
        dropText(&edit, QStringLiteral("helloworld"));
    } else if (path == "ctrl+x") {
        QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    } else {
        QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);
    }
    QCOMPARE(edit.text(), text);
    // Formatting the address again must give the same text. This finds a stray blank, a lost
    // separator or a shifted digit whatever the expected text says.
    QCOMPARE(edit.text(), edit.formatIpText(edit.ipText()));
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

// One character an input method commits is typed, as its key would be; a
// composition in progress is never shown. Longer commits go by the rule of a
// paste (the input-method rows of pasteTakesOnlyAWholeAddress).
void TestLineEditIP::inputMethodTypes_data()
{
    QTest::addColumn<QString>("incoming");

    QTest::newRow("one digit") << "7";
    QTest::newRow("one separator") << ".";
    QTest::newRow("one letter") << "a";
    QTest::newRow("one wide digit") << QString::fromUtf8("１");
    // An empty commit ends the composition without typing anything.
    QTest::newRow("composition only") << "";
}

namespace {

// Pastes, drops or commits `incoming` into the field by one way in.
void pasteInto(QLineEditIP* edit, const QString& way, const QString& incoming)
{
    // Both the clipboard and, where the platform has one, the mouse selection get the text, so
    // each way in finds it.
    QGuiApplication::clipboard()->setText(incoming);
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(incoming, QClipboard::Selection);
    if (way == QLatin1String("input method")) {
        // The field first gets a composition of 999, which the commit then replaces; none of it
        // may be left in the text.
        QInputMethodEvent preedit(QStringLiteral("999"), {});
        QCoreApplication::sendEvent(edit, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(incoming);
        QCoreApplication::sendEvent(edit, &commit);
    } else if (way == QLatin1String("ctrl+v")) {
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("shift+ins")) {
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == QLatin1String("menu paste")) {
        // As in otherEditPathsKeepLayout, the timer has to be waiting before the menu opens, or a
        // blocking menu would never be closed.
        QTimer::singleShot(0, edit, [] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                if (action->isEnabled() && action->text().remove(QLatin1Char('&')).startsWith("Paste", Qt::CaseInsensitive))
                    action->trigger();
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &event);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else if (way == QLatin1String("middle button")) {
        // A platform without a mouse selection gets one of the test's.
        if (!QGuiApplication::clipboard()->supportsSelection())
            QLineEditIP::selectionSource = [incoming] { return incoming; };
        // Clicks near the left edge, halfway down the field, where the middle button pastes the
        // selection.
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
        // The source is static and shared by all fields, so it is reset at once, or later tests
        // would paste this text too.
        QLineEditIP::selectionSource = nullptr;
    } else {
        // Any way not named above ends here, so "drop" needs no test of its own.
        dropText(edit, incoming);
    }
}

// The key that types c, 0 for a character of no key of the field's.
int keyOf(QChar c)
{
    // Compares with the range 0 to 9 instead of using isDigit(), which also accepts wide digits
    // and would give them a meaningless key code. For '7' the result is Qt::Key_0 + 7, which is
    // Qt::Key_7.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return Qt::Key_0 + (c.unicode() - '0');
    return c == QLatin1Char('.') ? Qt::Key_Period : c == QLatin1Char(' ') ? Qt::Key_Space : 0;
}
} // namespace

void TestLineEditIP::inputMethodTypes()
{
    QFETCH(QString, incoming);

    const QString home = QStringLiteral("192 . 168 .   1 .   1");
    // What the same character does when typed.
    QLineEditIP typed;
    typed.setIpText(QStringLiteral("192.168.1.1"));
    typed.setCursorPosition(3);
    for (const QChar c : incoming) {
        // A character without a key, such as a letter or the wide digit, is sent with key 0 and
        // its text, so the field has to judge it by one of the two.
        QKeyEvent press(QEvent::KeyPress, keyOf(c), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&typed, &press);
    }
    QCOMPARE(typed.text(), typed.formatIpText(typed.ipText()));

    QLineEditIP edit;
    edit.setIpText(QStringLiteral("192.168.1.1"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    // The same place as in the typed field, the end of the first octet; otherwise the two results
    // could not be compared.
    edit.setCursorPosition(3);
    QInputMethodEvent preedit(QStringLiteral("999"), {});
    QCoreApplication::sendEvent(&edit, &preedit);
    // The composition 999 must not appear in the text before it is committed.
    QCOMPARE(edit.text(), home);
    QInputMethodEvent commit;
    commit.setCommitString(incoming);
    QCoreApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), typed.text());
    QCOMPARE(edit.cursorPosition(), typed.cursorPosition());
    QCOMPARE(edit.text(), edit.formatIpText(edit.ipText()));
}

// A paste, a drop or an input method's commit of more than one character
// never types its text into the address shown: one whole address (blanks
// around it aside) takes the field's place, anything else inserts nothing; OK
// then stores what the field shows, or stores nothing while it shows no whole
// address.
void TestLineEditIP::pasteTakesOnlyAWholeAddress_data()
{
    QTest::addColumn<QString>("shown");   // address the dialog opens with
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selStart");    // -1: no selection
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("field");   // afterwards; empty: as shown
    QTest::addColumn<QString>("stored");

    const QString home = QStringLiteral("192.168.1.1");
    // An empty field text means the field stays as shown. An empty stored address means OK stores
    // nothing, reports it and leaves the dialog open.
    struct Case {
        const char* name;
        QString shown;
        int cursor, selStart, selLength;
        QString pasted;
        QString field;
        QString stored;
    };
    // Far longer than any address, to show that a huge paste is refused like a short wrong one.
    const QString million(1000000, QLatin1Char('7'));
    // Pasting is stricter than setIpText(). That one lowers 230 to 223 and drops leading zeros,
    // while a paste with 224 in front, 256 further on or a leading zero inserts nothing. The
    // highest address accepted is 223.255.255.255.
    const Case cases[] = {
        {"address at the start", home, 0, -1, 0, "10.0.0.1", " 10 .   0 .   0 .   1", "10.0.0.1"},
        {"address over a selection", home, 0, 6, 3, "10.0.0.2", " 10 .   0 .   0 .   2", "10.0.0.2"},
        {"address with blanks and a line end", home, 9, -1, 0, "  172.16.0.9\n", "172 .  16 .   0 .   9", "172.16.0.9"},
        {"address into an empty field", QString(), 0, -1, 0, "10.1.2.3", " 10 .   1 .   2 .   3", "10.1.2.3"},
        {"no address into an empty field", QString(), 0, -1, 0, "10.1.2", "", QString()},
        {"highest octets", home, 21, -1, 0, "223.255.255.255", "223 . 255 . 255 . 255", "223.255.255.255"},
        {"digit", home, 3, -1, 0, "5", "", home},
        {"digits", home, 0, -1, 0, "10001", "", home},
        {"three octets", home, 0, -1, 0, "10.0.0", "", home},
        {"five octets", home, 0, -1, 0, "10.0.0.1.5", "", home},
        {"empty octet", home, 0, -1, 0, "10..0.1", "", home},
        {"octet above 255", home, 0, -1, 0, "10.0.0.256", "", home},
        {"first octet above 223", home, 0, -1, 0, "224.0.0.1", "", home},
        {"leading zero", home, 0, -1, 0, "010.0.0.1", "", home},
        {"blank inside", home, 0, -1, 0, "10. 0.0.1", "", home},
        {"wide digits", home, 0, -1, 0, QString::fromUtf8("１0.0.0.1"), "", home},
        {"address and more", home, 0, -1, 0, "10.0.0.1:8080", "", home},
        {"hostile", home, 0, -1, 0, "evil;rm-rf~,999.999.999.999192.168.1.1", "", home},
        {"address after many blanks", home, 0, -1, 0, QString(80, QLatin1Char(' ')) + "10.0.0.1", "", home},
        {"a million digits", home, 0, -1, 0, million, "", home},
        {"empty", home, 0, -1, 0, "", "", home},
    };
    // Six ways times 21 cases, less the single digit by input method, make 125 rows, with names
    // such as "drop, three octets".
    for (const char* way : {"ctrl+v", "shift+ins", "menu paste", "middle button", "drop", "input method"}) {
        for (const Case& c : cases) {
            // One committed character is typed (inputMethodTypes).
            if (way == QLatin1String("input method") && c.pasted.size() == 1)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(way), QLatin1String(c.name))))
                << c.shown << c.cursor << c.selStart << c.selLength << c.pasted << QString::fromLatin1(way)
                << c.field << c.stored;
        }
    }
}

void TestLineEditIP::pasteTakesOnlyAWholeAddress()
{
    QFETCH(QString, shown);
    QFETCH(int, cursor);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, pasted);
    QFETCH(QString, way);
    QFETCH(QString, field);
    QFETCH(QString, stored);

    // Comes before the dialog, so the settings are read and written in a private directory. Being
    // declared first it is also destroyed last, after the dialog is gone.
    shelltest::WorkDir work;
    // The target is shared by the whole program, so each row sets it anew, and before the dialog
    // is made, which takes the address it shows from here.
    AllData::netTarget.ip = shown;
    AllData::netTarget.port = QStringLiteral("9");
    NetWorkDialog dialog;
    auto* edit = dialog.findChild<QLineEditIP*>(QStringLiteral("lineEdit_net"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(edit && buttons);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    if (selStart >= 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(qMin(cursor, edit->text().size()));
    // Taken after the dialog has filled the field, as the text to expect when the paste is
    // refused.
    const QString before = edit->text();

    pasteInto(edit, way, pasted);
    QCOMPARE(edit->text(), field.isEmpty() ? before : field);
    QCOMPARE(edit->text(), edit->formatIpText(edit->ipText()));

    // Made just before OK is pressed, so it counts the boxes of this click and not earlier ones.
    PromptRecorder boxes;
    buttons->button(QDialogButtonBox::Ok)->click();
    // No whole address shown: said, and the dialog stays open.
    QCOMPARE(boxes.boxes.size(), stored.isEmpty() ? 1 : 0);
    // A stored address closes the dialog; without one it stays open so that the user can correct
    // the field.
    QCOMPARE(dialog.isVisible(), stored.isEmpty());
    // Where nothing is stored the target was empty from the start, so this also shows that OK did
    // not write a partial address into it.
    QCOMPARE(AllData::netTarget.ip, stored);
    // The file keeps its loopback address unless an address is stored.
    QCOMPARE(shelltest::WorkDir::iniValue(QStringLiteral("IP")), stored.isEmpty() ? QStringLiteral("127.0.0.1") : stored);
}

// Unlike a test without windows, this one needs a full QApplication, because it creates widgets,
// uses the clipboard and opens menus.
QTEST_MAIN(TestLineEditIP)
#include "tst_shell_lineeditip.moc"
