// The stereo and digital input pages: what they share with the mono page and
// where they differ (what they never send, their echo rules, channel choice).
#include "digitalview.h"
#include "stereoview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include "alldata.h"
#include "editorfixture.h"
#include "reloadkeeps.h"
#include "echoedslider.h"
#include "eqsection.h"
#include "promptrecorder.h"
#include "widgetsnapshot.h"

#include <functional>

using Stereo = EditorFixture<StereoView>;
using Digital = EditorFixture<DigitalView>;
using Change = std::function<void(InputChannelData&)>;
// QFETCH and QTest::addColumn move values through the meta-type system, so a std::function has to
// be declared here before a table can hold one.
Q_DECLARE_METATYPE(Change)

namespace {
// Lets the expected frames be written as readable hex. "190d28" becomes the bytes 25, 13 and 40:
// message code, channel, then value.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Gives a record fixed starting values so that expected frames can be written out in full. Fields
// not listed, such as eqGain, hpfFreq, auxPan and delay, keep what they held, so tests that use
// them must set them, read them first or change them relative to their present value.
void known(InputChannelData& r)
{
    r.gain = 30;
    r.pad = 0;
    r.phantom = 0;
    r.pan = 100;
    r.assignL = r.assignR = 127;
    // A compressor frame carries all four settings, so these values reappear in the expected
    // bytes: 50, 10, 5, 6 is 32 0a 05 06, and moving only the attack to 7 gives 32 0a 07 06.
    r.compThreshold = 50;
    r.compRatio = 10;
    r.compAttack = 5;
    r.compRelease = 6;
    r.compSwitch = 0;
    // The gate works the same way: 10, 20, 30, 40 is 0a 14 1e 28, and a release of 41 changes just
    // the last byte to 29.
    r.gateThreshold = 10;
    r.gateAttack = 20;
    r.gateHold = 30;
    r.gateRelease = 40;
    r.eqSwitch = 127;
    for (int i = 0; i < 4; ++i)
        r.auxSendTap[i] = 0;
}

// Common start for both pages. The records are filled before show() because the page draws from
// them, and clear() comes last so that a later payload check sees only what the test itself
// caused.
template <class F> void prepare(F& f, int channel)
{
    // Every channel is reset, not just the shown one, because inputData is shared by all tests and
    // several of them check that a neighbouring record stayed put.
    for (InputChannelData& r : AllData::inputData)
        known(r);
    f.show(channel);
    f.clear();
}
} // namespace

// Qt Test runs each private slot as a test and calls the matching _data slot first to fill its
// table. Each test builds its own page, but the records in AllData are static and outlive it,
// hence the reseeding in prepare().
class TestStereoDigital : public QObject
{
    Q_OBJECT

private slots:
    void stereoChannelChoice();
    void stereoControls_data();
    void stereoControls();
    void stereoEchoRules();
    void stereoPadHiddenButLive();
    void stereoPhantomDeclined();
    void digitalLoadsOnlyItsChannel();
    void digitalControls_data();
    void digitalControls();
    void digitalEchoRules();
    void heldSliderKeepsOperatorValue_data();
    void heldSliderKeepsOperatorValue();
    void digitalSections();
    void neitherHasMonoOnlyControls();
    void echoUpdatesExactlyItsWidgets_data();
    void echoUpdatesExactlyItsWidgets();
    void reloadKeepsWork_data();
    void reloadKeepsWork();
};

void TestStereoDigital::stereoChannelChoice()
{
    Stereo f;
    f.editor->loadChannel(3); // nothing loaded: stays empty
    // Moving a slider on a page without a channel must send nothing, as there is no record or
    // channel number to send for.
    f.widget<QSlider>("horizontalSlider_Gain")->setValue(20);
    QVERIFY(f.payloads().isEmpty());
    prepare(f, 13);
    // Channel 14 gets a gain different from the 30 in channel 13, so the label proves which record
    // was loaded.
    AllData::inputData[14].gain = 60;
    f.show(14);
    QCOMPARE(f.widget<QLabel>("label_Gain")->text(), AllData::inputGainText(60));
    // A channel that does not belong to this page is ignored and channel 14 stays loaded. The
    // slider still reads 60, and the next move goes out for 14 (0e) with the value 10 (0a).
    f.editor->loadChannel(3);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Gain")->value(), 60);
    f.widget<QSlider>("horizontalSlider_Gain")->setValue(10);
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("190e0a")});
    // Channel 13 was shown earlier, so its untouched 30 shows that the edit did not land in the
    // previously loaded record.
    QCOMPARE(AllData::inputData[13].gain, 30);
}

// Each row fills either the button or the slider column, and the value counts only for sliders.
// The frame is the one message that the action must send.
void TestStereoDigital::stereoControls_data()
{
    QTest::addColumn<QString>("button"); // a tool button to click, or empty
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("gain") << "" << "horizontalSlider_Gain" << 40 << hex("190d28");
    // Controls that exist once per aux carry an index after the channel: 2b 0d 03 14 is code 43,
    // channel 13, index 3, value 20.
    QTest::newRow("pan aux5/6") << "" << "horizontalSlider_Pan_AUX2" << 20 << hex("2b0d0314");
    QTest::newRow("aux1 send") << "" << "horizontalSlider_AUX1_VOL_SEND" << 90 << hex("140d005a");
    QTest::newRow("gate release") << "" << "horizontalSlider_release_Gate" << 41 << hex("0d0d0a141e29");
    QTest::newRow("comp attack") << "" << "horizontalSlider_Start_time" << 7 << hex("0b0d320a0706");
    QTest::newRow("eq switch id 2") << "toolButton_eq_sw" << "" << 0 << hex("080d00");
    // The byte sent is the state after the click. known() leaves the EQ switch at 127, so a click
    // sends 00, while the compressor switch starts at 0 and sends 7f.
    QTest::newRow("comp switch id 3") << "toolButton_comp_sw" << "" << 0 << hex("0a0d7f");
    QTest::newRow("tap by its own mapper") << "toolButton_auxiliary_Fader5_6" << "" << 0 << hex("150d037f");
    QTest::newRow("main R") << "toolButton_to_R" << "" << 0 << hex("120d0100");
    QTest::newRow("gate switch") << "toolButton_gate_sw" << "" << 0 << hex("0c0d7f");
    // Code 15 carries the end of the EQ before the state: 01 for the band 5 side and 00 for the
    // band 1 side. Here 7f chooses the shelf, and a pass button sends 00 instead.
    QTest::newRow("band 5 shelf") << "toolButton_ls5" << "" << 0 << hex("0f0d017f");
}

void TestStereoDigital::stereoControls()
{
    QFETCH(QString, button);
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(QByteArray, frame);
    Stereo f;
    prepare(f, 13);
    AllData::inputData[13].linkPartner = 14; // never followed here
    if (!button.isEmpty())
        f.editor->findChild<QToolButton*>(button)->click();
    else
        f.editor->findChild<QSlider*>(slider)->setValue(value);
    // Comparing the whole list also proves that exactly one frame went out, with no second one for
    // the link partner.
    QCOMPARE(f.payloads(), QList<QByteArray>{frame});
    // The copy is put back to the known values and compared with the live record. Had the page
    // written one of those fields into channel 14, the copy would differ from it. Fields outside
    // known() are simply copied, so the check speaks for the fields that known() sets.
    InputChannelData other = AllData::inputData[14];
    known(other);
    QVERIFY(memcmp(&other, &AllData::inputData[14], sizeof other) == 0);
}

// The test changes the record directly and then delivers an echo, so a widget moves only if the
// page reacts to that code and channel. Some codes are filtered by channel and others redraw
// whatever channel they name.
void TestStereoDigital::stereoEchoRules()
{
    Stereo f;
    prepare(f, 13);
    InputChannelData& r = AllData::inputData[13];
    // The attack starts at 5, shown as 19ms. The new 127 must stay unseen until an echo for
    // channel 13 arrives, and then reads 500ms.
    r.compAttack = 127;
    f.echo(11, 14); // another channel's compressor: nothing
    QCOMPARE(f.widget<QLabel>("label_Start_time")->text(), QStringLiteral("19ms"));
    f.echo(11, 13);
    QCOMPARE(f.widget<QLabel>("label_Start_time")->text(), QStringLiteral("500ms"));
    r.eqSwitch = 0;
    f.echo(8, 14); // any channel: redrawn from ST1's record
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), QStringLiteral("关"));
    r.phantom = 127;
    f.echo(22, 13); // no phantom refresh on this page
    QCOMPARE(f.widget<QToolButton>("toolButton_48V")->styleSheet(), QString::fromLatin1(InputEditors::offLook));
    // Unlike the EQ switch, gain obeys the channel in the echo: the slider stays at 30 for channel
    // 5 and moves to 63 only for 13.
    r.gain = 63;
    f.echo(25, 5);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Gain")->value(), 30);
    f.echo(25, 13);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Gain")->value(), 63);
    r.hpfFreq = 300;
    // A highShelf of 0 means that band 5 is not a shelf, so the pass button is the one that takes
    // the chosen look.
    r.highShelf = 0;
    f.echo(9, 13, 242); // whole EQ block: cut label and shelves too
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("300Hz"));
    QCOMPARE(f.widget<QToolButton>("toolButton_pass5")->styleSheet(), QString::fromLatin1(EqSection::shelfChosenLook));
    // The redraws above moved sliders in code. None of that may send a frame, or every echo would
    // be answered with another message to the console.
    QVERIFY(f.payloads().isEmpty());
}

// The pad button is not visible on this page but still exists, follows echoes and sends when
// clicked, so it cannot be removed as if it were dead.
void TestStereoDigital::stereoPadHiddenButLive()
{
    Stereo f;
    prepare(f, 13);
    QToolButton* pad = f.widget<QToolButton>("toolButton_PAD");
    QVERIFY(!pad->isVisible());
    // A spare button styled by the same helper supplies the expected style sheet, so the test need
    // not spell it out.
    QToolButton look;
    AllData::setSelectStyle(127, &look);
    AllData::inputData[13].pad = 127;
    f.echo(58, 7); // any channel: restyled from ST1's record
    QCOMPARE(pad->styleSheet(), look.styleSheet());
    // The record goes back to 0 without an echo, so the button still wears the 127 look. The click
    // sends 7f, which shows that the new state is worked out from the record and not from the
    // button's appearance.
    AllData::inputData[13].pad = 0;
    pad->click();
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("3a0d7f")});
}

void TestStereoDigital::stereoPhantomDeclined()
{
    Stereo f;
    PromptRecorder prompts;
    prepare(f, 14);
    // The answer is queued before the click because click() runs the handler at once, and the
    // question is asked inside it.
    prompts.buttonAnswers.enqueue(QMessageBox::No);
    f.widget<QToolButton>("toolButton_48V")->click();
    QVERIFY(f.payloads().isEmpty());
    // Refusing must leave the record alone as well as send nothing, otherwise the page would go on
    // to believe that phantom power is on.
    QCOMPARE(AllData::inputData[14].phantom, 0);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正在操作48V？")});
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    f.widget<QToolButton>("toolButton_48V")->click();
    // The same click answered with Yes sends 7f for channel 14. The refused attempt left no trace,
    // so the toggle still starts from 0.
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("160e7f")});
}

// Loading another channel neither loads it nor leaves the page dead.
void TestStereoDigital::digitalLoadsOnlyItsChannel()
{
    Digital f;
    f.editor->loadChannel(5);
    f.widget<QSlider>("horizontalSlider_Pan")->setValue(30);
    QVERIFY(f.payloads().isEmpty());
    prepare(f, 12);
    // With channel 12 loaded, a request for 5 changes nothing: the slider still sends for 12 (0c)
    // with 30 (1e), and record 5 keeps its pan of 100.
    f.editor->loadChannel(5);
    f.widget<QSlider>("horizontalSlider_Pan")->setValue(30);
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("100c1e")});
    QCOMPARE(AllData::inputData[5].pan, 100);
}

// Same table layout as the stereo one, for channel 12 (0c). An empty frame means that the test has
// to build the expected bytes itself.
void TestStereoDigital::digitalControls_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("pan aux3/4") << "" << "horizontalSlider_Pan_AUX1" << 70 << hex("2b0c0246");
    QTest::newRow("aux5/6 send") << "" << "horizontalSlider_AUX56_VOL_SEND" << 250 << hex("140c03fa");
    // Send levels go up to at least 250 here and still travel as one byte, fa.
    QTest::newRow("comp threshold") << "" << "horizontalSlider_Limiter" << 56 << hex("0b0c380a0506");
    // The band's Q and frequency are not set by known(), so the frame cannot be written as a
    // constant.
    QTest::newRow("band 3") << "" << "horizontalSlider_DB3" << 121 << QByteArray();
    QTest::newRow("tap id 104") << "toolButton_auxiliary_Fader3_4" << "" << 0 << hex("150c027f");
    QTest::newRow("eq switch id 100") << "toolButton_eq_sw" << "" << 0 << hex("080c00");
    QTest::newRow("main L") << "toolButton_to_L" << "" << 0 << hex("120c0000");
    QTest::newRow("band 1 peak") << "toolButton_pass1" << "" << 0 << hex("0f0c0000");
}

void TestStereoDigital::digitalControls()
{
    QFETCH(QString, button);
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(QByteArray, frame);
    Digital f;
    prepare(f, 12);
    const InputChannelData& r = AllData::inputData[12];
    // The expected frame must be built before the slider moves. It holds code 9, channel, band
    // index 2, the new gain, the Q, then the frequency with its high byte first, so 1000 would go
    // as 03 e8.
    if (frame.isEmpty()) // a band frame carries the whole band
        frame = Digital::bytes({0x09, 12, 2, value, r.eqQ[2], r.eqFreq[2] >> 8, r.eqFreq[2]});
    if (!button.isEmpty())
        f.editor->findChild<QToolButton*>(button)->click();
    else
        f.editor->findChild<QSlider*>(slider)->setValue(value);
    QCOMPARE(f.payloads(), QList<QByteArray>{frame});
    // Only this row also looks at the caption: the tap went from 0 to 127, and the button must
    // show the new position without waiting for an echo.
    if (button == QLatin1String("toolButton_auxiliary_Fader3_4"))
        QCOMPARE(f.widget<QToolButton>("toolButton_auxiliary_Fader3_4")->text(), QStringLiteral("推子前"));
}

void TestStereoDigital::digitalEchoRules()
{
    Digital f;
    prepare(f, 12);
    InputChannelData& r = AllData::inputData[12];
    r.compRatio = 99;
    r.pan = 0;
    // These echoes name channel 5, yet the page redraws from its own record, so the values just
    // written to channel 12 appear.
    f.echo(11, 5); // any channel: redrawn from channel 12
    f.echo(16, 5);
    QCOMPARE(f.widget<QLabel>("label_ratio")->text(), AllData::ratioText(99));
    QCOMPARE(f.widget<QLabel>("label_PAN")->text(), AllData::panText(0));
    // The present text is remembered instead of a literal because known() does not set the cut
    // frequency.
    const QString lowCut = f.widget<QLabel>("label_LCut")->text();
    r.hpfFreq = 500;
    f.echo(4, 13); // own only
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), lowCut);
    f.echo(4, 12);
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("500Hz"));
    r.highShelf = 0;
    f.echo(15, 12, 1);
    QCOMPARE(f.widget<QToolButton>("toolButton_pass5")->styleSheet(), QString::fromLatin1(EqSection::shelfChosenLook));
    // The chart must follow the shelf change too, or the drawn curve would disagree with the
    // buttons. Band 5 is index 4, and 0 there matches the cleared highShelf.
    QCOMPARE(f.chart->eqData().type[4], 0);
    // Once another channel is current, even an echo for channel 12 is not drawn. The label keeps
    // the text for pan 0 although the record now says 200.
    DeviceState::currentChannel = 3;
    r.pan = 200;
    f.echo(16, 12);
    QCOMPARE(f.widget<QLabel>("label_PAN")->text(), AllData::panText(0));
    QVERIFY(f.payloads().isEmpty());
}

// Each row pairs a slider with the echo that would normally redraw it. The index picks the aux or
// band, for example 3 for AUX5/6 pan and 0 for band 1, and stays 0 for codes that need none.
void TestStereoDigital::heldSliderKeepsOperatorValue_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("ST1 gain") << 13 << "horizontalSlider_Gain" << 25 << 0;
    QTest::newRow("ST1 pan") << 13 << "horizontalSlider_Pan" << 16 << 0;
    QTest::newRow("ST2 AUX5/6 pan") << 14 << "horizontalSlider_Pan_AUX2" << 43 << 3;
    QTest::newRow("ST1 AUX3/4 send") << 13 << "horizontalSlider_AUX34_VOL_SEND" << 20 << 2;
    QTest::newRow("ST1 compressor release") << 13 << "horizontalSlider_release" << 11 << 0;
    QTest::newRow("ST2 gate attack") << 14 << "horizontalSlider_Start_time_Gate" << 13 << 0;
    QTest::newRow("ST1 band 1 gain") << 13 << "horizontalSlider_DB1" << 9 << 0;
    QTest::newRow("ST2 low cut") << 14 << "horizontalSlider_LCut" << 4 << 0;
    QTest::newRow("digital pan") << 12 << "horizontalSlider_Pan" << 16 << 0;
    QTest::newRow("digital AUX2 send") << 12 << "horizontalSlider_AUX2_VOL_SEND" << 20 << 1;
    QTest::newRow("digital threshold") << 12 << "horizontalSlider_Limiter" << 11 << 0;
    QTest::newRow("digital band 2 gain") << 12 << "horizontalSlider_DB2" << 9 << 1;
    QTest::newRow("digital high cut") << 12 << "horizontalSlider_HCut" << 5 << 0;
}

void TestStereoDigital::heldSliderKeepsOperatorValue()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(int, code);
    QFETCH(int, index);
    // The channel decides the page: 12 is the digital one, 13 and 14 are stereo. The fixtures are
    // different types, so each branch builds its own and calls the shared check.
    if (channel == 12) {
        Digital f;
        prepare(f, channel);
        checkHeldSlider(f, qPrintable(slider), AllData::inputData[channel], code, channel, index);
    } else {
        Stereo f;
        prepare(f, channel);
        checkHeldSlider(f, qPrintable(slider), AllData::inputData[channel], code, channel, index);
    }
}

void TestStereoDigital::digitalSections()
{
    Digital f(800, 700);
    prepare(f, 12);
    QScrollBar* bar = f.editor->findChild<QScrollArea*>("scrollArea")->horizontalScrollBar();
    // The page is made small enough that its content has to scroll. Without any scroll range the
    // position checks below would prove nothing.
    QVERIFY(bar->maximum() > 0);
    QPushButton* eq = f.widget<QPushButton>("pushButton_EQ");
    QPushButton* send = f.widget<QPushButton>("pushButton_send");
    QPushButton* comp = f.widget<QPushButton>("pushButton_comp");
    // A disabled section button marks the section in view, which is the EQ at the start.
    QVERIFY(!eq->isEnabled());
    comp->click();
    QVERIFY(!comp->isEnabled() && eq->isEnabled());
    QCOMPARE(bar->value(), bar->maximum());
    // Moving the bar by hand must update the buttons as well, so the link works in both
    // directions: a button scrolls, and scrolling chooses the button.
    bar->setValue(0);
    QVERIFY(!eq->isEnabled() && comp->isEnabled() && send->isEnabled());
    bar->setValue(bar->maximum());
    QVERIFY(!comp->isEnabled() && eq->isEnabled());
}

void TestStereoDigital::neitherHasMonoOnlyControls()
{
    Stereo s;
    Digital d;
    for (const char* name : {"toolButton_Copy", "toolButton_Link", "toolButton_Phase", "horizontalSlider_Delay",
                             "horizontalSlider_Feedback", "horizontalSlider_EFF1_VOL_SEND"}) {
        // The search covers any widget type and finds hidden ones too, so these controls must not
        // exist at all, unlike the stereo page's pad button, which is merely hidden.
        QVERIFY(!s.editor->findChild<QWidget*>(QLatin1String(name)));
        QVERIFY(!d.editor->findChild<QWidget*>(QLatin1String(name)));
    }
    for (const char* name : {"horizontalSlider_Gain", "toolButton_48V", "toolButton_gate_sw", "toolButton_PAD"})
        QVERIFY(!d.editor->findChild<QWidget*>(QLatin1String(name)));
    QCOMPARE(s.widget<QPushButton>("pushButton_send")->text(), QStringLiteral("信号发送"));
    QCOMPARE(s.widget<QComboBox>("comboBox_L")->count(), 7);
    QCOMPARE(d.widget<QComboBox>("comboBox_H")->itemText(4), QStringLiteral("Bwoth-24dB"));
}

// Every echo code on the page's own channel, after the console changed the record:
// the widgets showing that parameter change, and no other.
void TestStereoDigital::echoUpdatesExactlyItsWidgets_data()
{
    QTest::addColumn<bool>("digital");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("widgets");
    using L = QStringList;
    // Turns any non-zero value into 0 and 0 into 127, so the record really changes whatever it
    // held before.
    const auto flip = [](qint32& v) { v = v ? 0 : 127; };
    // One echo case for both pages. The two flags say which pages run it, as the digital page has
    // no gain, gate, pad or phantom controls.
    struct Row {
        const char* name;
        int code;
        int index;
        Change change;
        L widgets;
        bool stereo;
        bool digital;
    };
    // Each change must produce a value different from the present one, or no widget would change.
    // Fields set by known() can take a fixed value, such as ratio 10 to 20; others choose between
    // two values, such as a low cut of 200 if it is 100 and otherwise 100. An empty widget list
    // means that the echo must leave the page as it was.
    const Row rows[] = {
        {"4 low cut", 4, 0, [](InputChannelData& r) { r.hpfFreq = r.hpfFreq == 100 ? 200 : 100; }, L{"horizontalSlider_LCut", "label_LCut"}, true, true},
        {"5 high cut", 5, 0, [](InputChannelData& r) { r.lpfFreq = r.lpfFreq == 8000 ? 6000 : 8000; }, L{"horizontalSlider_HCut", "label_HCut"}, true, true},
        {"6 low cut type", 6, 0, [](InputChannelData& r) { r.hpfType = r.hpfType == 3 ? 2 : 3; }, L{"comboBox_L"}, true, true},
        {"7 high cut type", 7, 0, [](InputChannelData& r) { r.lpfType = r.lpfType == 3 ? 2 : 3; }, L{"comboBox_H"}, true, true},
        {"8 eq switch", 8, 0, [flip](InputChannelData& r) { flip(r.eqSwitch); }, L{"toolButton_eq_sw"}, true, true},
        {"9 band", 9, 1, [](InputChannelData& r) { r.eqGain[1] = r.eqGain[1] == 150 ? 90 : 150; }, L{"horizontalSlider_DB2", "lineEdit_EQ_DB2"}, true, true},
        {"10 comp switch", 10, 0, [flip](InputChannelData& r) { flip(r.compSwitch); }, L{"toolButton_comp_sw"}, true, true},
        {"11 comp", 11, 0, [](InputChannelData& r) { r.compRatio = 20; }, L{"horizontalSlider_ratio", "label_ratio"}, true, true},
        {"12 gate switch", 12, 0, [flip](InputChannelData& r) { flip(r.gateSwitch); }, L{"toolButton_gate_sw"}, true, false},
        {"13 gate", 13, 0, [](InputChannelData& r) { r.gateHold = 60; }, L{"horizontalSlider_Hold", "label_Hold"}, true, false},
        {"15 low shelf", 15, 0, [flip](InputChannelData& r) { flip(r.lowShelf); }, L{"toolButton_ls1", "toolButton_pass1"}, true, true},
        {"15 high shelf", 15, 1, [flip](InputChannelData& r) { flip(r.highShelf); }, L{"toolButton_ls5", "toolButton_pass5"}, true, true},
        {"16 pan", 16, 0, [](InputChannelData& r) { r.pan = 150; }, L{"horizontalSlider_Pan", "label_PAN"}, true, true},
        {"18 assign L", 18, 0, [flip](InputChannelData& r) { flip(r.assignL); }, L{"toolButton_to_L"}, true, true},
        {"18 assign R", 18, 1, [flip](InputChannelData& r) { flip(r.assignR); }, L{"toolButton_to_R"}, true, true},
        {"20 aux send", 20, 1, [](InputChannelData& r) { r.auxSendLevel[1] = r.auxSendLevel[1] == 90 ? 60 : 90; }, L{"horizontalSlider_AUX2_VOL_SEND", "label_AUX2_VOL"}, true, true},
        {"21 aux tap", 21, 1, [flip](InputChannelData& r) { flip(r.auxSendTap[1]); }, L{"toolButton_auxiliary_Fader2"}, true, true},
        {"25 gain", 25, 0, [](InputChannelData& r) { r.gain = 48; }, L{"horizontalSlider_Gain", "label_Gain"}, true, false},
        {"43 aux pan", 43, 3, [](InputChannelData& r) { r.auxPan[3] = r.auxPan[3] == 150 ? 60 : 150; }, L{"horizontalSlider_Pan_AUX2", "label_PAN_AUX2"}, true, true},
        {"58 pad", 58, 0, [flip](InputChannelData& r) { flip(r.pad); }, L{"toolButton_PAD"}, true, false},
        // Fields these pages do not show, or show only at the next load.
        {"22 phantom", 22, 0, [flip](InputChannelData& r) { flip(r.phantom); }, L{}, true, false},
        {"14 delay", 14, 0, [](InputChannelData& r) { r.delay = 90; }, L{}, true, true},
        {"17 effect send", 17, 1, [](InputChannelData& r) { r.fxSend[1] = 77; }, L{}, true, true},
        {"24 phase", 24, 0, [flip](InputChannelData& r) { flip(r.phase); }, L{}, true, true},
    };
    for (const Row& row : rows) {
        // A row may be added twice, and the page name in front keeps the two test names distinct.
        if (row.stereo)
            QTest::addRow("stereo %s", row.name) << false << row.code << row.index << row.change << row.widgets;
        if (row.digital)
            QTest::addRow("digital %s", row.name) << true << row.code << row.index << row.change << row.widgets;
    }
}

// Returns the result as text because QVERIFY and QCOMPARE leave the function with a plain return,
// which works only in one returning void. A page that answered the echo gives a text that matches
// no widget list, so the caller fails.
template <class F> QString echoChanges(int channel, int code, int index, const Change& change)
{
    F f;
    prepare(f, channel);
    // The snapshot is taken after the page is loaded and before the record changes, so the
    // difference comes from the echo alone.
    const auto before = widgetsnapshot::take(f.editor);
    change(AllData::inputData[channel]);
    f.echo(code, channel, index);
    const QStringList touched = widgetsnapshot::changed(before, widgetsnapshot::take(f.editor));
    return f.payloads().isEmpty() ? touched.join(QLatin1Char(' ')) : QStringLiteral("(sent a frame)");
}

void TestStereoDigital::echoUpdatesExactlyItsWidgets()
{
    QFETCH(bool, digital);
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(Change, change);
    QFETCH(QStringList, widgets);
    const QString touched = digital ? echoChanges<Digital>(12, code, index, change)
                                    : echoChanges<Stereo>(13, code, index, change);
    // Names are compared as one joined string, so their order in the table matters, and a failure
    // prints the full list of widgets that changed.
    QCOMPARE(touched, widgets.join(QLatin1Char(' ')));
}

// The typed column separates text being entered in a line edit from a slider held by a key, the
// two kinds of unfinished work that a reload could disturb.
void TestStereoDigital::reloadKeepsWork_data()
{
    QTest::addColumn<bool>("digital");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("typed");
    QTest::newRow("ST1 band 2 gain typed") << false << "lineEdit_EQ_DB2" << true;
    QTest::newRow("ST1 gain key held") << false << "horizontalSlider_Gain" << false;
    QTest::newRow("digital band 2 gain typed") << true << "lineEdit_EQ_DB2" << true;
    QTest::newRow("digital pan key held") << true << "horizontalSlider_Pan" << false;
}

void TestStereoDigital::reloadKeepsWork()
{
    QFETCH(bool, digital);
    QFETCH(QString, control);
    QFETCH(bool, typed);
    // The stereo page has 14 to pass as its second channel. The digital page has only channel 12,
    // so -1 goes in that place.
    if (digital) {
        Digital f;
        checkReloadKeepsWork(f, 12, -1, qPrintable(control), typed);
    } else {
        Stereo f;
        checkReloadKeepsWork(f, 13, 14, qPrintable(control), typed);
    }
}

// Creates the QApplication that widgets need before any test runs. The moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStereoDigital)
#include "tst_stereodigital.moc"
