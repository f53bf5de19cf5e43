// The widget helpers of the store: button looks and captions, button
// mappings, the fader label and the window raise.
#include <QtTest>
#include <QLabel>
#include <QSignalMapper>
#include <QToolButton>
#include <QTranslator>

#include "alldata.h"

namespace {

// Answers the captions of the "QLabel" context only, as the English catalogue does.
class LabelTranslator : public QTranslator
{
public:
    // A null QString tells Qt the text is not known here, so the lookup goes on to another
    // translator or ends with the source text itself. A caption asked for under another context
    // would therefore stay Chinese and fail the translated pass of buttonLooks().
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QLabel") != 0)
            return QString();
        const QString s = QString::fromUtf8(source);
        if (s == QString::fromUtf8("开")) return QStringLiteral("ON");
        if (s == QString::fromUtf8("关")) return QStringLiteral("OFF");
        if (s == QString::fromUtf8("推子前")) return QStringLiteral("Pre");
        if (s == QString::fromUtf8("推子后")) return QStringLiteral("Post");
        return QString();
    }
    // No catalogue is loaded, so the base class would report this translator as empty, and
    // installTranslator() would then return false without announcing a language change.
    bool isEmpty() const override { return false; }
};

// The sheets are compared as whole strings, so runs of spaces and the order of the properties
// count. This one and kSmallSelected share their colours but differ in corner radius, 3px against
// 2px, and in property order.
const char* kSwitchOn = "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    border: 1px solid rgb(50,50,50);    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
// The fourth colour value is the alpha: 0 keeps the background invisible, so hovering changes only
// the border.
const char* kSwitchOff = "QToolButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(150,150,150);    background-color: rgb(83, 26, 26,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
const char* kSmallUnselected = "QToolButton{    border-radius: 2px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);    background-color: rgb(222, 222, 222,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
const char* kSmallSelected = "QToolButton{    border-radius: 2px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* kLightToggleOff = "QToolButton{   border: 1px solid rgb(255,255,255,30);    border-radius: 3px;    color: rgb(255,255,255,180);    background-color: rgb(255,255,255,30);}QToolButton:hover{border: 1px solid rgb(255,255,255,180);    background-color: rgb(255,255,255,200);    color: rgb(0, 0, 0);}QToolButton:pressed{    border: 1px solid rgb(255,255,255,180);    background-color: rgb(255,255,255,200);    color: rgb(0,0,0);}";

// Picks the call made in buttonLooks(). The rows hold it as a plain int, which spares registering
// the enum as a meta type.
enum Helper { SwitchButton, SwitchButtonState, ToggleStyle, SelectStyle, PrePost };

} // namespace

class TestStoreLooks : public QObject
{
    Q_OBJECT
private slots:
    void buttonLooks_data();
    void buttonLooks();
    void connectMapping();
    void faderLabel();
    void bringToFront();
};

void TestStoreLooks::buttonLooks_data()
{
    QTest::addColumn<int>("helper");
    // 127 or 0 in the rows, except for SwitchButtonState, which gets 1 or 0.
    QTest::addColumn<int>("on");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("chinese"); // caption; "unchanged": left alone
    QTest::addColumn<QString>("english");
    // The two switch helpers return true for the off state and false for on. The other rows say
    // false because buttonLooks() takes no result from those helpers and its own r stays false.
    QTest::addColumn<bool>("result");

    const QString keep = QStringLiteral("unchanged");
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("switch on") << int(SwitchButton) << 127 << u(kSwitchOn) << u("开") << u("ON") << false;
    QTest::newRow("switch off") << int(SwitchButton) << 0 << u(kSwitchOff) << u("关") << u("OFF") << true;
    QTest::newRow("switch state on") << int(SwitchButtonState) << 1 << u(kSwitchOn) << u("开") << u("ON") << false;
    QTest::newRow("switch state off") << int(SwitchButtonState) << 0 << u(kSwitchOff) << u("关") << u("OFF") << true;
    QTest::newRow("toggle on") << int(ToggleStyle) << 127 << u(kSmallSelected) << keep << keep << false;
    QTest::newRow("toggle off") << int(ToggleStyle) << 0 << u(kLightToggleOff) << keep << keep << false;
    QTest::newRow("select on") << int(SelectStyle) << 127 << u(kSmallSelected) << keep << keep << false;
    QTest::newRow("select off") << int(SelectStyle) << 0 << u(kSmallUnselected) << keep << keep << false;
    // The looks run opposite to the select rows: 127 gives the unselected sheet with the "Pre"
    // caption, 0 the selected sheet with "Post".
    QTest::newRow("pre") << int(PrePost) << 127 << u(kSmallUnselected) << u("推子前") << u("Pre") << false;
    QTest::newRow("post") << int(PrePost) << 0 << u(kSmallSelected) << u("推子后") << u("Post") << false;
}

// Looks replace the whole sheet; captions come from the "QLabel" context.
void TestStoreLooks::buttonLooks()
{
    QFETCH(int, helper);
    QFETCH(int, on);
    QFETCH(QString, sheet);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(bool, result);

    LabelTranslator english_;
    // The pass without a translator comes first and must show the Chinese source texts; the second
    // must show the English ones.
    for (bool translated : {false, true}) {
        if (translated)
            QCoreApplication::installTranslator(&english_);
        // A fresh button for each pass, so a sheet or caption left by the first cannot satisfy the
        // second.
        QToolButton button;
        // A helper that appended to the sheet instead of replacing it would leave this red rule
        // behind and fail the comparison.
        button.setStyleSheet(QStringLiteral("QToolButton{color:red;}"));
        button.setText(QStringLiteral("unchanged"));
        bool r = false;
        switch (helper) {
        case SwitchButton: r = AllData::setSwitchButton(on, &button); break;
        case SwitchButtonState: r = AllData::setSwitchButtonState(on, &button); break;
        case ToggleStyle: AllData::setToggleStyle(on, &button); break;
        case SelectStyle: AllData::setSelectStyle(on, &button); break;
        case PrePost: AllData::setPrePostButton(on, &button); break;
        }
        QCOMPARE(r, result);
        QCOMPARE(button.styleSheet(), sheet);
        QCOMPARE(button.text(), translated ? english : chinese);
        // A failed QCOMPARE returns before this point. The translator is then still taken out,
        // because the QTranslator destructor removes it from the application.
        if (translated)
            QCoreApplication::removeTranslator(&english_);
    }
}

void TestStoreLooks::connectMapping()
{
    QSignalMapper mapper;
    QToolButton first, second;
    AllData::connectMapping(&first, &mapper, 115);
    AllData::connectMapping(&second, &mapper, 7);
    // The spy records only what is emitted after its construction, so it has to exist before the
    // clicks.
    QSignalSpy spy(&mapper, SIGNAL(mappedInt(int)));
    // Clicked in the opposite order to the connecting, so the expected 7 then 115 shows that the
    // number belongs to the button and not to the order of the calls. click() emits directly, so
    // no waiting is needed.
    second.click();
    first.click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 7);
    QCOMPARE(spy.at(1).at(0).toInt(), 115);
}

void TestStoreLooks::faderLabel()
{
    QLabel label;
    // The label has its own text for the bottom position: faderText(0) gives "-120.0dB" instead.
    AllData::setFaderLabel(&label, 0);
    QCOMPARE(label.text(), QString::fromUtf8("- ∞"));
    QCOMPARE(label.font().pointSize(), 12);
    // The same label is used again on purpose: the size must come back from 12 to 9 once the
    // infinity sign is gone.
    AllData::setFaderLabel(&label, 190);
    QCOMPARE(label.text(), QStringLiteral("0dB"));
    QCOMPARE(label.font().pointSize(), 9);
}

void TestStoreLooks::bringToFront()
{
    // Passes by returning: a null widget must be tolerated.
    AllData::bringToFront(nullptr);
    QWidget first, second;
    first.show();
    second.show();
    // Both windows must be on their way to the screen before the raise; first was shown earlier,
    // so second would normally lie above it.
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    AllData::bringToFront(&first);
    // Activation is granted by the window system some time after the call, so the comparison is
    // retried while events are processed. It needs a platform that lets a program activate its own
    // window.
    QTRY_COMPARE(QApplication::activeWindow(), &first);
}

// Widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestStoreLooks)
#include "tst_store_looks.moc"
