// The mono input page, driven as the workspace drives it (editor fixture).
#include "inputview.h"
#include "typedtenth.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <cstddef>

#include <functional>

#include "alldata.h"
#include "copyview.h"
#include "ddoublespinbox.h"
#include "editorfixture.h"
#include "echoedslider.h"
#include "eqsection.h"
#include "promptrecorder.h"
#include "reloadkeeps.h"
#include "widgetsnapshot.h"

using Fixture = EditorFixture<InputView>;
using Action = std::function<void(Fixture&)>;
// Registered as a metatype so that a whole step can be a column of a data table:
// addColumn<Action>() and QFETCH store it in a QVariant. The macro has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Action)

namespace {

// Expected payloads are written as hex text. QByteArray::fromHex skips characters that are not hex
// digits, so a space inside a string, as in the compressor threshold row, does not change the
// bytes.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Known values on channels 2 and 3 so that every frame can be written out.
void knownRecord(InputChannelData& r)
{
    // The values are chosen to be told apart in a frame. In the compressor block 50, 10, 5, 6 come
    // out as 32 0a 05 06, so a swapped field shows up at once.
    r.gain = 30;
    r.pad = 0;
    r.phantom = 0;
    r.phase = 0;
    r.delay = 0;
    r.pan = 100;
    // Only elements 2 and 3 are set, the two that the AUX3/4 and AUX5/6 pan sliders show; the
    // other elements keep what they held.
    r.auxPan[2] = r.auxPan[3] = 100;
    r.fxSend[0] = r.fxSend[1] = 0;
    for (int i = 0; i < 4; ++i) {
        r.auxSendTap[i] = 0;
        r.auxSendLevel[i] = 0;
    }
    // Switch fields hold 0 or 127. These two start at 127, so the first click on a main assign
    // button sends 00, while the switches starting at 0 send 7f.
    r.assignL = r.assignR = 127;
    r.gateThreshold = 10;
    r.gateAttack = 20;
    r.gateHold = 30;
    r.gateRelease = 40;
    r.gateSwitch = 0;
    r.compThreshold = 50;
    r.compRatio = 10;
    r.compAttack = 5;
    r.compRelease = 6;
    r.compSwitch = 0;
    r.eqSwitch = 127;
    // Five different frequencies, so a frame or a widget that took its value from the wrong band
    // cannot pass by chance.
    const int freqs[5] = {100, 300, 1000, 3000, 10000};
    for (int b = 0; b < 5; ++b) {
        // Band gain is stored in tenths of a dB with an offset of 120: 0 is -12.0 dB, 120 is 0.0
        // dB and 240 is +12.0 dB. Q is stored in tenths without an offset, so 10 is 1.0.
        r.eqGain[b] = 120;
        r.eqQ[b] = 10;
        r.eqFreq[b] = freqs[b];
    }
    // The two cuts start at opposite ends of the range. The slider rows move each to the other
    // end, because setting a slider to the value it already has emits no valueChanged and would
    // send nothing.
    r.hpfFreq = 20;
    r.lpfFreq = 20000;
    r.hpfType = r.lpfType = 0;
    r.lowShelf = r.highShelf = 0;
    r.feedback = 0;
    // No channel is linked to begin with; tests further down compare this state with the number
    // 100.
    r.linkPartner = AllData::NoPartner;
}

// Common start of most tests. The records are filled first because show() loads the widgets from
// them; frames are cleared last, so payloads() holds just what the test itself causes. Records are
// global, so an earlier test's values would otherwise leak in. The device id is not reset here, so
// a test that changes it has to put it back.
void prepare(Fixture& f, int channel = 2)
{
    for (InputChannelData& r : AllData::inputData)
        knownRecord(r);
    AllData::linkMode = 0;
    f.show(channel);
    f.clear();
}

// Builds a step to run later. The widget is looked up only when the step runs, since the data
// function creates its rows before a fixture exists. The captured name is a bare pointer, so it
// must be a string literal or something else that outlives the row. A row needs a value different
// from the loaded one, or no signal is emitted.
template <class W> Action setValue(const char* name, int v)
{
    return [name, v](Fixture& f) { f.widget<W>(name)->setValue(v); };
}

// As with the sliders, picking the index the combo already has emits no change, so rows choose one
// that differs from the 0 in knownRecord().
Action choose(const char* name, int index)
{
    return [name, index](Fixture& f) { f.widget<QComboBox>(name)->setCurrentIndex(index); };
}

Action click(const char* name)
{
    return [name](Fixture& f) { f.widget<QToolButton>(name)->click(); };
}

// Enters text without focus or keys. setText() does not ask a validator, so out-of-range text
// reaches the handler of editingFinished, which is emitted by hand. type() below takes the real
// keyboard path instead.
Action edit(const char* name, const char* text)
{
    return [name, text](Fixture& f) {
        QLineEdit* e = f.widget<QLineEdit>(name);
        e->setText(QString::fromUtf8(text));
        emit e->editingFinished();
    };
}

// Typed as the operator types: focus, select all, keys, Return.
Action type(const char* name, const char* text)
{
    // Keys pass through the field's own input handling one by one, and Return emits
    // editingFinished only for text the field accepts. Select all makes the first key replace the
    // shown number rather than add to it.
    return [name, text](Fixture& f) {
        QLineEdit* e = f.widget<QLineEdit>(name);
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(text));
        QTest::keyClick(e, Qt::Key_Return);
    };
}

// Answers like PromptRecorder after running a change while the box is open.
class ChangingPrompts : public PromptRecorder
{
public:
    // May be left empty; the class then behaves as its base does.
    std::function<void()> during;
    QMessageBox::StandardButton box(const Prompts::Box& b) override
    {
        // Runs before the answer is given, so the page's code after the box sees records and link
        // mode that changed while the operator was deciding. This stands for messages that arrive
        // during a modal box.
        if (during)
            during();
        return PromptRecorder::box(b);
    }
};

// Sends the event straight to the widget, so its effects are complete on return and no event loop
// is needed. The buttons argument is the state after the event, which is why a release passes
// NoButton.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// One press, a single move and one release. Tests that count frames depend on there being exactly
// one move.
void drag(QWidget* w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

// Qt Test runs the private slots in their declared order, and a slot ending in _data fills the
// table for the slot of the same name. Each test builds its own Fixture, but the records, link
// mode, device state and chart selection are global, so a test has to set what it needs and
// restore what prepare() does not reset.
class TestInputView : public QObject
{
    Q_OBJECT

private slots:
    void nothingBeforeTheFirstLoad();
    void loadShowsTheRecord_data();
    void loadShowsTheRecord();
    void loadHidesByModel_data();
    void loadHidesByModel();
    void controlsSendTheirFrames_data();
    void controlsSendTheirFrames();
    void phantomAskedFirst();
    void chartBandDrag();
    void chartCutDrag();
    void gainTenthsRoundTrip();
    void numberFormats_data();
    void numberFormats();
    void chartQDragKeepsGain();
    void focusCoupling();
    void linkBothModes_data();
    void linkBothModes();
    void linkedEditsFollowThePartner();
    void linkInUnknownModeIgnored();
    void linkAfterMessagesDuringTheBox_data();
    void linkAfterMessagesDuringTheBox();
    void echoes_data();
    void echoes();
    void echoUpdatesExactlyItsWidgets_data();
    void echoUpdatesExactlyItsWidgets();
    void wholeEqBlockReloadsSection();
    void switchIndexBounded();
    void cutSliderStepsSurviveEchoes_data();
    void cutSliderStepsSurviveEchoes();
    void heldSliderKeepsOperatorValue_data();
    void heldSliderKeepsOperatorValue();
    void blockFrameCarriesHeldSlider_data();
    void blockFrameCarriesHeldSlider();
    void sectionNavigation();
    void retranslateSetsCaptions();
    void copyButtonRunsTheDialog();
    void reloadKeepsWork_data();
    void reloadKeepsWork();
    void leftEditHoldsOnlyWhatWasTyped_data();
    void leftEditHoldsOnlyWhatWasTyped();
};

// Drives each kind of entry point (click, slider, refresh, chart value, echo) on a page that has
// not been given a channel. None of them may send a frame, open a box or write to a record,
// because there is no channel yet for which the change would be meant.
void TestInputView::nothingBeforeTheFirstLoad()
{
    Fixture f;
    PromptRecorder prompts;
    // Record 0 is watched because a channel number left at zero would direct a stray write there.
    // The byte comparison further down notices a change in any field.
    const InputChannelData before = AllData::inputData[0];
    f.widget<QToolButton>("toolButton_GainSW")->click();
    f.widget<QSlider>("horizontalSlider_Gain")->setValue(20);
    f.widget<QSlider>("horizontalSlider_DB1")->setValue(200);
    f.widget<QToolButton>("toolButton_Link")->click();
    f.editor->refreshSwitchButton(115);
    f.editor->refreshEq();
    f.editor->syncCutSliders();
    GEQ_Param p;
    p.index = 1;
    f.editor->applyChartValue(p);
    f.echo(25, -100);
    QVERIFY(f.payloads().isEmpty());
    QVERIFY(prompts.boxes.isEmpty());
    // This is the caption from the form. A load replaces both numbers, as in "CH3 < - > CH4
    // Linked", so the zeros show that no load took place.
    QCOMPARE(f.widget<QToolButton>("toolButton_Link")->text(), QStringLiteral("CH0 < - > CH0 Linked"));
    QVERIFY(memcmp(&before, &AllData::inputData[0], sizeof before) == 0);
    // Called on the editor itself rather than through the fixture's show(), which the other tests
    // use. The caption compared next has to stay as it was.
    f.editor->loadChannel(12); // nothing loaded yet: still nothing
    QCOMPARE(f.widget<QToolButton>("toolButton_Link")->text(), QStringLiteral("CH0 < - > CH0 Linked"));
}

// Each row names one widget and the text it must show for knownRecord() on channel 2. Where a text
// comes from an AllData helper, the row checks that the page uses that helper with the right
// field, not the conversion itself.
void TestInputView::loadShowsTheRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sheet"); // empty: not compared

    const QString on = QLatin1String(InputEditors::onLook);
    const QString off = QLatin1String(InputEditors::offLook);
    const QString chosen = QLatin1String(EqSection::shelfChosenLook);
    const QString unchosen = QLatin1String(EqSection::shelfUnchosenLook);
    QTest::newRow("gain") << "label_Gain" << AllData::inputGainText(30) << "";
    QTest::newRow("pan") << "label_PAN" << AllData::panText(100) << "";
    QTest::newRow("delay by model") << "label_Delay" << "0.0ms" << "";
    // Stored steps are not milliseconds: attack 5 reads 19ms and release 6 reads 94ms. The gate
    // hold row is different, as its stored 30 reads 30ms.
    QTest::newRow("comp attack") << "label_Start_time_Comp" << "19ms" << "";
    QTest::newRow("comp release") << "label_release_Comp" << "94ms" << "";
    QTest::newRow("comp threshold") << "label_Limiter_Comp" << AllData::thresholdText(50) << "";
    QTest::newRow("comp ratio") << "label_ratio_Comp" << AllData::ratioText(10) << "";
    QTest::newRow("gate threshold") << "label_Limiter_Gate" << "-105dB" << "";
    QTest::newRow("gate hold") << "label_Hold" << "30ms" << "";
    QTest::newRow("low cut") << "label_LCut" << "20Hz" << "";
    QTest::newRow("high cut") << "label_HCut" << "20000Hz" << "";
    QTest::newRow("band gain") << "lineEdit_EQ_DB3" << "0.0" << "";
    QTest::newRow("band freq") << "lineEdit_EQ_Freq3" << "1000" << "";
    QTest::newRow("feedback") << "label_FB" << AllData::feedbackText(0) << "";
    // Captions count channels from one, so channel 2 is CH3. The pair is named although nothing is
    // linked; only the look tells the two states apart, here the off look.
    QTest::newRow("link caption and look") << "toolButton_Link" << "CH3 < - > CH4 Linked" << off;
    // Stored 0 has the on look here, while the 48V button with stored 0 has the off look. The two
    // must not be made to share one rule.
    QTest::newRow("phase") << "toolButton_Phase" << "正相" << on;
    QTest::newRow("48V off") << "toolButton_48V" << "48V" << off;
    QTest::newRow("assign on") << "toolButton_to_L" << "L" << QString::fromLatin1(InputEditors::assignOnLook);
    QTest::newRow("eq switch") << "toolButton_eq_sw" << "开" << "";
    // A shelf value of 0 means peak: P is the chosen button and LS the unchosen one. The two rows
    // together check that the pair is styled in opposite ways.
    QTest::newRow("band 1 peak") << "toolButton_pass1" << "P" << chosen;
    QTest::newRow("band 1 shelf") << "toolButton_ls1" << "LS" << unchosen;
    QTest::newRow("tap post") << "toolButton_auxiliary_Fader1" << "推子后" << "";
}

void TestInputView::loadShowsTheRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, sheet);
    Fixture f;
    prepare(f);
    // Looked up as a plain QWidget and read through the "text" property, so labels, line edits and
    // buttons can share one table.
    QWidget* w = f.editor->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->property("text").toString(), text);
    if (!sheet.isEmpty())
        QCOMPARE(w->styleSheet(), sheet);
    // These checks do not depend on the row. They cover values that are not text: slider positions
    // equal to the stored numbers, and a stored Q of 10 shown as 1.0.
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Gain")->value(), 30);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Limiter_Gate")->value(), 10);
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q2")->value(), 1.0);
    QCOMPARE(f.chart->eqData().bandCount, 5);
    // The selection is static in Chartview and so outlives a single chart; after a load no point
    // may be selected. The enum value is cast because QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::NoPoint));
    QVERIFY(f.payloads().isEmpty());
}

void TestInputView::loadHidesByModel_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("delay");
    // The id is two bytes, 18 and 22. The same stored delay of 100 reads 50.0ms on this model and
    // 20.0ms on the next, so a step is 0.5 ms on one and 0.2 ms on the other.
    QTest::newRow("18 22") << QByteArray("\x12\x16", 2) << true << "50.0ms";
    QTest::newRow("17 22") << QByteArray("\x11\x16", 2) << false << "20.0ms";
    // With an empty id the controls stay visible as the form has them, and the delay reads 0.0ms
    // although 100 is stored.
    QTest::newRow("unknown keeps form state") << QByteArray() << true << "0.0ms";
}

void TestInputView::loadHidesByModel()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, visible);
    QFETCH(QString, delay);
    Fixture f;
    // Done here rather than through prepare(), which loads at once: the delay and the device id
    // must both be in place before show(), as visibility and the delay text are decided during the
    // load.
    for (InputChannelData& r : AllData::inputData)
        knownRecord(r);
    AllData::inputData[5].delay = 100;
    DeviceState::deviceId = id;
    f.show(5);
    QCOMPARE(f.widget<QToolButton>("toolButton_Phase")->isVisible(), visible);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Feedback")->isVisible(), visible);
    QCOMPARE(f.widget<QLabel>("label_Delay")->text(), delay);
    // The id is global and prepare() leaves it alone, so it is set to the 18 22 model for the
    // tests that follow.
    DeviceState::deviceId = QByteArray("\x12\x16", 2);
}

// Each row pairs one operator action with the exact payloads it must send. A payload starts with
// the command code and the channel; then come an index where the parameter has several instances,
// and the value. 19 02 28 is code 25, channel 2, gain 40. The codes are the ones the echo tests
// use in decimal.
void TestInputView::controlsSendTheirFrames_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QList<QByteArray>>("frames");
    using L = QList<QByteArray>;
    QTest::newRow("gain") << setValue<QSlider>("horizontalSlider_Gain", 40) << L{hex("190228")};
    QTest::newRow("pad") << click("toolButton_GainSW") << L{hex("3a027f")};
    QTest::newRow("phase") << click("toolButton_Phase") << L{hex("18027f")};
    // The delay takes two bytes, high byte first: 50 is sent as 00 32.
    QTest::newRow("delay") << setValue<QSlider>("horizontalSlider_Delay", 50) << L{hex("0e020032")};
    QTest::newRow("feedback") << setValue<QSlider>("horizontalSlider_Feedback", 3) << L{hex("170203")};
    QTest::newRow("pan") << setValue<QSlider>("horizontalSlider_Pan", 150) << L{hex("100296")};
    // The index sent is the position in auxPan, not the number in the widget's name: the slider
    // called AUX1 writes element 2.
    QTest::newRow("pan aux3/4") << setValue<QSlider>("horizontalSlider_Pan_AUX1", 60) << L{hex("2b02023c")};
    QTest::newRow("pan aux5/6") << setValue<QSlider>("horizontalSlider_Pan_AUX2", 60) << L{hex("2b02033c")};
    QTest::newRow("fx1 send") << setValue<QSlider>("horizontalSlider_EFF1_VOL_SEND", 100) << L{hex("11020064")};
    QTest::newRow("fx2 send") << setValue<QSlider>("horizontalSlider_EFF2_VOL_SEND", 100) << L{hex("11020164")};
    QTest::newRow("aux3/4 send") << setValue<QSlider>("horizontalSlider_AUX34_VOL_SEND", 200) << L{hex("140202c8")};
    QTest::newRow("aux2 tap") << click("toolButton_auxiliary_Fader2") << L{hex("1502017f")};
    QTest::newRow("main L") << click("toolButton_to_L") << L{hex("12020000")};
    QTest::newRow("main R") << click("toolButton_to_R") << L{hex("12020100")};
    QTest::newRow("gate switch") << click("toolButton_gate_sw") << L{hex("0c027f")};
    // The gate goes out as one block of threshold, attack, hold and release. Moving the attack to
    // 25 changes only the second value: 0a 19 1e 28. The compressor is a block in the same way,
    // with threshold, ratio, attack and release.
    QTest::newRow("gate attack") << setValue<QSlider>("horizontalSlider_Start_time_Gate", 25) << L{hex("0d020a191e28")};
    QTest::newRow("gate hold") << setValue<QSlider>("horizontalSlider_Hold", 31) << L{hex("0d020a141f28")};
    QTest::newRow("comp switch") << click("toolButton_comp_sw") << L{hex("0a027f")};
    QTest::newRow("comp ratio") << setValue<QSlider>("horizontalSlider_ratio", 20) << L{hex("0b0232140506")};
    QTest::newRow("comp threshold") << setValue<QSlider>("horizontalSlider_Limiter", 40) << L{hex("0b0228 0a0506")};
    QTest::newRow("eq switch") << click("toolButton_eq_sw") << L{hex("080200")};
    // A band frame carries band index, gain, Q and a two-byte frequency. Here that is band 1, gain
    // 130 (82), Q 10 (0a) and 300 Hz (01 2c).
    QTest::newRow("band 2 slider") << setValue<QSlider>("horizontalSlider_DB2", 130) << L{hex("090201820a012c")};
    // The edit moves the band's slider without a second frame: one frame per Enter.
    QTest::newRow("band 1 gain edit clamps") << edit("lineEdit_EQ_DB1", "15") << L{hex("090200f00a0064")};
    // -30 dB is below the range and is stored as 0, which is -12.0 dB; 15 in the row above becomes
    // 240 (f0), which is +12.0 dB.
    QTest::newRow("band 1 gain edit low") << edit("lineEdit_EQ_DB1", "-30") << L{hex("090200000a0064")};
    // The digits are entered one at a time, yet one frame is expected: the intermediate texts 5
    // and 50 must not send anything.
    QTest::newRow("band 1 gain typed") << type("lineEdit_EQ_DB1", "500") << L{hex("090200f00a0064")};
    QTest::newRow("band 1 freq typed") << type("lineEdit_EQ_Freq1", "500") << L{hex("090200780a01f4")};
    // Frequencies are held to 20 to 20000 Hz: 5 goes out as 00 14, and 30000 in the next row as 4e
    // 20.
    QTest::newRow("band 3 freq edit clamps") << edit("lineEdit_EQ_Freq3", "5") << L{hex("090202780a0014")};
    QTest::newRow("band 3 freq edit high") << edit("lineEdit_EQ_Freq3", "30000") << L{hex("090202780a4e20")};
    // The value is set and editing is then finished, and the two steps together must give a single
    // frame. 2.5 is sent as 25 (19), along with band 4's own 3000 Hz (0b b8).
    QTest::newRow("band 4 Q box") << Action([](Fixture& f) {
        DDoubleSpinBox* q = f.widget<DDoubleSpinBox>("doubleSpinBox_Q4");
        q->setValue(2.5);
        emit q->editingFinished();
    }) << L{hex("09020378190bb8")};
    // The slider holds a position, not hertz: position 1000 gives 20000 Hz, and position 0 in the
    // next row gives 20 Hz.
    QTest::newRow("low cut slider") << setValue<QSlider>("horizontalSlider_LCut", 1000) << L{hex("04024e20")};
    QTest::newRow("high cut slider") << setValue<QSlider>("horizontalSlider_HCut", 0) << L{hex("05020014")};
    QTest::newRow("low cut type") << choose("comboBox_L", 3) << L{hex("060203")};
    QTest::newRow("high cut type") << choose("comboBox_H", 4) << L{hex("070204")};
    QTest::newRow("band 1 shelf") << click("toolButton_ls1") << L{hex("0f02007f")};
    // The peak button sends its 0 although the record already holds 0, so pressing the chosen
    // button still produces a frame. Shelf index 0 belongs to band 1 and index 1 to band 5.
    QTest::newRow("band 5 peak") << click("toolButton_pass5") << L{hex("0f020100")};
    QTest::newRow("link") << click("toolButton_Link") << L{hex("fb0203")};
}

void TestInputView::controlsSendTheirFrames()
{
    QFETCH(Action, action);
    QFETCH(QList<QByteArray>, frames);
    Fixture f;
    PromptRecorder prompts;
    // Only the link row asks a question. For the other rows this answer stays unused in the queue.
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    prepare(f);
    action(f);
    QCOMPARE(f.payloads(), frames);
    // Sizes are compared first, so the loop can index both lists with the same i.
    QCOMPARE(f.checks.size(), f.frames.size());
    for (int i = 0; i < f.frames.size(); ++i) // each acknowledgement names its frame's id
        QCOMPARE(f.checks[i], Wire::ack(quint8(f.frames[i][Wire::IdOffset])));
}

void TestInputView::phantomAskedFirst()
{
    Fixture f;
    PromptRecorder prompts;
    prepare(f);
    QToolButton* b = f.widget<QToolButton>("toolButton_48V");
    // No has to leave everything as it was: no frame, the record still 0 and the off look. The
    // look is checked because a click may already have changed the button before the question was
    // answered.
    prompts.buttonAnswers.enqueue(QMessageBox::No);
    b->click();
    QVERIFY(f.payloads().isEmpty());
    QCOMPARE(AllData::inputData[2].phantom, 0);
    QCOMPARE(b->styleSheet(), QString::fromLatin1(InputEditors::offLook));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正在操作48V？")});
    QCOMPARE(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // No button is preset, so the box itself has to name both choices and leave the default open.
    QCOMPARE(prompts.boxes[0].defaultButton, QMessageBox::NoButton);
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    b->click();
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("16027f")});
    QCOMPARE(b->styleSheet(), QString::fromLatin1(InputEditors::onLook));
}

// A band dragged on the chart: three identical band frames per step, widgets follow without more.
void TestInputView::chartBandDrag()
{
    Fixture f;
    prepare(f);
    // Band 3 sits at 1000 Hz and 0 dB in knownRecord(), so this pixel is its marker. The chart
    // works in whole pixels, so the drag lands near 2000 Hz and +6 dB but not exactly there.
    const QPoint from(qRound(f.chart->freqToX(1000)), qRound(f.chart->levelToY(0)));
    const QPoint to(qRound(f.chart->freqToX(2000)), qRound(f.chart->levelToY(6)));
    drag(f.chart, from, to);
    const QList<QByteArray> sent = f.payloads();
    QCOMPARE(sent.size(), 3);
    const InputChannelData& r = AllData::inputData[2];
    // Built from the record after the drag, because the exact result depends on the pixel grid.
    // This ties the frames to what was stored; the range check below then makes sure the drag
    // really moved the band. 150 is +3.0 dB.
    const QByteArray band = Fixture::bytes({0x09, 2, 2, r.eqGain[2], r.eqQ[2], r.eqFreq[2] >> 8, r.eqFreq[2]});
    for (const QByteArray& s : sent)
        QCOMPARE(s, band);
    QVERIFY(r.eqFreq[2] > 1500 && r.eqGain[2] > 150);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB3")->value(), r.eqGain[2]);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq3")->text(), QString::number(r.eqFreq[2]));
    QCOMPARE(AllData::inputData[3].eqGain[2], 120); // not linked

    GEQ_Param p; // a Q of 0.7 is held as 0.6999...: stored as shown, not one less
    p.index = 0;
    p.freq = 120;
    p.q = 0.7f;
    f.editor->applyChartValue(p);
    // 0.7f is about 0.69999999, so multiplying by ten and cutting off the fraction would store 6.
    // Rounding gives 7.
    QCOMPARE(r.eqQ[0], 7);
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q1")->value(), 0.7);
}

void TestInputView::chartCutDrag()
{
    Fixture f;
    prepare(f);
    // Changed after prepare() has loaded the page, so a second show() is needed to bring the
    // chart's low cut to 40 Hz, where the press is aimed.
    AllData::inputData[2].hpfFreq = 40;
    f.show(2);
    f.clear();
    const QPoint from(qRound(f.chart->freqToX(40)), qRound(f.chart->levelToY(0)));
    // The move also goes 20 pixels down. A cut has no level, so only the horizontal part may
    // count.
    const QPoint to(qRound(f.chart->freqToX(80)), from.y() + 20);
    drag(f.chart, from, to);
    const int hz = AllData::inputData[2].hpfFreq;
    QVERIFY(hz > 60 && hz < 100);
    // One frame for the whole drag, while a band drag with the same three events sends three. The
    // frequency is again split into high and low byte.
    QCOMPARE(f.payloads(), QList<QByteArray>{Fixture::bytes({0x04, 2, hz >> 8, hz})});
    // The position is asked of the chart, since that is where the relation between hertz and
    // slider position is kept. Argument 0 is the low cut and 1 the high cut.
    QCOMPARE(f.widget<QSlider>("horizontalSlider_LCut")->value(), f.chart->cutFreqToSliderPos(0));
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QString::number(hz) + "Hz");
}

// Every tenth typed into a gain edit is stored, sent and shown as typed.
void TestInputView::gainTenthsRoundTrip()
{
    Fixture f;
    prepare(f);
    QLineEdit* e = f.widget<QLineEdit>("lineEdit_EQ_DB2");
    // Covers all 241 steps from -12.0 to +12.0 dB. Each step differs from the one before, and the
    // first differs from the loaded 0.0, so a frame can be expected every time.
    for (int t = -120; t <= 120; ++t) {
        const QString text = tenthText(t);
        f.clear();
        typeTenth(e, t);
        QCOMPARE(AllData::inputData[2].eqGain[1], t + 120);
        const QList<QByteArray> sent = f.payloads();
        QVERIFY2(!sent.isEmpty(), qPrintable(text));
        // Byte 3 is the gain, after code, channel and band. The cast to quint8 is needed because
        // char may be signed: 240 would otherwise compare as -16.
        for (const QByteArray& p : sent)
            QCOMPARE(quint8(p.at(3)), quint8(t + 120));
        QCOMPARE(e->text(), text);
        QCOMPARE(f.widget<QSlider>("horizontalSlider_DB2")->value(), t + 120);
        // The chart keeps the gain as a float, so the expected value is narrowed in the same way
        // before the two are compared.
        QCOMPARE(f.chart->eqData().gain[1], float(t / 10.0));
    }
}

void TestInputView::numberFormats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame"); // empty: no frame
    // Band 2 holds 0 dB, Q 1.0 and 300 Hz.
    const struct { const char* field; const char* text; QByteArray frame; } cases[] = {
        {"lineEdit_EQ_Freq2", "1,000", {}},
        {"lineEdit_EQ_Freq2", "12,500", {}},
        {"lineEdit_EQ_Freq2", "1000", Fixture::bytes({0x09, 2, 1, 120, 10, 0x03, 0xE8})},
        {"lineEdit_EQ_DB2", "2,5", {}},
        {"lineEdit_EQ_DB2", "1,000", {}},
        {"lineEdit_EQ_DB2", "2.5", Fixture::bytes({0x09, 2, 1, 145, 10, 0x01, 0x2C})},
        {"doubleSpinBox_Q2", "2.5", Fixture::bytes({0x09, 2, 1, 120, 25, 0x01, 0x2C})},
    };
    // Every case is repeated under each locale with the same expected result. de_DE matters most:
    // there the comma is the decimal sign and the point groups digits, so parsing by the system
    // locale would take "2,5" and misread "2.5".
    for (const char* locale : {"C", "en_US", "de_DE", "zh_CN"})
        for (const auto& c : cases)
            QTest::addRow("%s %s %s", locale, c.field, c.text) << locale << c.field << c.text << c.frame;
}

// Whatever the system's number format, a field takes the texts the pages write
// and sends what the text means, or takes nothing.
void TestInputView::numberFormats()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    // The default locale is global to the process. A failing QCOMPARE returns from the function at
    // once, so a destructor restores it on every way out. The member is constructed with the
    // current default and must therefore be declared before setDefault() is called.
    struct Restore {
        QLocale before;
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    // Set before the fixture exists, so that the page's widgets are created and filled under this
    // locale.
    QLocale::setDefault(QLocale(locale));
    Fixture f;
    prepare(f);
    QWidget* w = f.editor->findChild<QWidget*>(field);
    QVERIFY(w);
    // A spin box is edited through its inner line edit, while the other fields are line edits
    // themselves. The text goes into e, but focus and Return go to w, the widget the operator
    // sees.
    auto* box = qobject_cast<DDoubleSpinBox*>(w);
    QLineEdit* e = box ? box->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(w);
    QVERIFY(e);
    w->setFocus(Qt::OtherFocusReason);
    e->setText(text); // the field holds the whole text, as after a paste
    QTest::keyClick(w, Qt::Key_Return);
    const QList<QByteArray> sent = f.payloads();
    if (frame.isEmpty()) {
        QCOMPARE(sent, QList<QByteArray>());
        // Refused text must leave the stored gain and frequency alone as well as send nothing; a
        // silent write to the record would only surface in a later frame.
        QCOMPARE(AllData::inputData[2].eqGain[1], 120);
        QCOMPARE(AllData::inputData[2].eqFreq[1], 300);
    } else {
        // More than one frame is allowed here as long as they are all identical.
        QVERIFY(!sent.isEmpty());
        for (const QByteArray& p : sent)
            QCOMPARE(p, frame);
    }
    // The pages write their numbers in the same format.
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q3")->text(), QStringLiteral("1.0"));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB3")->text(), QStringLiteral("0.0"));
}

// Dragging only a band's Q re-sends its gain as it was.
void TestInputView::chartQDragKeepsGain()
{
    Fixture f;
    for (InputChannelData& r : AllData::inputData)
        knownRecord(r);
    // 0.7 has no exact binary form, so a gain that travels through the chart as a float and is cut
    // off instead of rounded could come back as 126.
    AllData::inputData[2].eqGain[2] = 127; // 0.7 dB
    f.show(2);
    f.clear();
    const EQ_ChartData d = f.chart->eqData();
    const QPoint marker(qRound(f.chart->freqToX(1000)), qRound(f.chart->levelToY(d.gain[2])));
    // A click without movement selects the band. Only after that does the test reach for the Q
    // handle beside the marker.
    sendMouse(f.chart, QEvent::MouseButtonPress, marker, Qt::LeftButton);
    sendMouse(f.chart, QEvent::MouseButtonRelease, marker, Qt::NoButton);
    QCOMPARE(Chartview::selectedPoint(), 2);
    // Works out where the chart puts the Q handle: the higher the Q, the closer it is to the
    // marker. With a Q of 1.0 the distance is 10 * (15 - 0.833), about 141.7 pixels, plus the 18
    // added below. It has to agree with the chart's own geometry, or the drag misses the handle.
    const double a = 10.0 * (15.0 - d.q[2] / 1.2);
    const QPoint handle(int(f.chart->freqToX(1000) + a + 18), marker.y());
    // Thirty pixels towards the marker raise the Q. The height stays the same, so a change in gain
    // or frequency could only come from the conversion.
    drag(f.chart, handle, handle + QPoint(-30, 0));
    const InputChannelData& r = AllData::inputData[2];
    QVERIFY(r.eqQ[2] > 10);
    QCOMPARE(r.eqGain[2], 127);
    QCOMPARE(r.eqFreq[2], 1000);
    const QList<QByteArray> sent = f.payloads();
    QVERIFY(!sent.isEmpty());
    // Q is read from the record because its exact value depends on pixels, while gain and
    // frequency are written out as the fixed numbers they must keep.
    for (const QByteArray& p : sent)
        QCOMPARE(p, Fixture::bytes({0x09, 2, 2, 127, r.eqQ[2], 1000 >> 8, 1000 & 0xFF}));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB3")->text(), QStringLiteral("0.7"));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB3")->value(), 127);
}

void TestInputView::focusCoupling()
{
    Fixture f;
    prepare(f);
    // Keyboard focus on a band's slider selects that band on the chart: DB4 is index 3.
    f.widget<QSlider>("horizontalSlider_DB4")->setFocus(Qt::TabFocusReason);
    QCOMPARE(Chartview::selectedPoint(), 3);
    f.widget<QSlider>("horizontalSlider_LCut")->setFocus(Qt::TabFocusReason);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    // Focus on the high cut slider is expected to leave the selection at LowCutPoint.
    f.widget<QSlider>("horizontalSlider_HCut")->setFocus(Qt::TabFocusReason);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    // The other direction: choosing a band moves the focus to its slider and the selection with
    // it. An index outside the bands, like the 100 below, must change nothing.
    f.editor->selectBand(1);
    QVERIFY(f.widget<QSlider>("horizontalSlider_DB2")->hasFocus());
    QCOMPARE(Chartview::selectedPoint(), 1);
    f.editor->selectBand(100);
    QVERIFY(f.widget<QSlider>("horizontalSlider_DB2")->hasFocus());
    QVERIFY(f.payloads().isEmpty());
}

// Link mode decides which channels form a pair. In mode 0 channel 2 goes with 3, in mode 1 channel
// 8 goes with 2. The second row starts from the higher channel, so the partner is not simply the
// next one.
void TestInputView::linkBothModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("partner");
    QTest::addColumn<QString>("caption");
    QTest::newRow("mode 0") << 0 << 2 << 3 << "CH3 < - > CH4 Linked";
    QTest::newRow("mode 1") << 1 << 8 << 2 << "CH9 < - > CH3 Linked";
}

void TestInputView::linkBothModes()
{
    QFETCH(int, mode);
    QFETCH(int, channel);
    QFETCH(int, partner);
    QFETCH(QString, caption);
    Fixture f;
    PromptRecorder prompts;
    prepare(f);
    // Set after prepare(), which puts the mode back to 0, and followed by another show() so that
    // the caption is built for this mode.
    AllData::linkMode = mode;
    f.show(channel);
    f.clear();
    InputChannelData& c = AllData::inputData[channel];
    InputChannelData& p = AllData::inputData[partner];
    // Gives the channel values that differ from the partner's. The fields from gain to auxPan have
    // to be copied on linking; pan, delay and the two assigns must not be, which is why the
    // partner gets its own values for these.
    c.gain = 50;
    c.eqGain[1] = 200;
    c.gateAttack = 99;
    c.fxSend[1] = 77;
    c.phase = 127;
    c.feedback = 4;
    c.auxPan[2] = 33;
    c.pan = 10;
    c.delay = 11;
    p.pan = 190;
    p.delay = 90;
    p.assignL = 0;
    p.assignR = 0;

    // A refused question has to leave both records unlinked and send nothing.
    prompts.buttonAnswers.enqueue(QMessageBox::No);
    f.widget<QToolButton>("toolButton_Link")->click();
    QVERIFY(f.payloads().isEmpty());
    QCOMPARE(c.linkPartner, 100);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正在操作Linked？")});

    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    f.widget<QToolButton>("toolButton_Link")->click();
    // A single frame names both channels. The copied settings are not sent as frames of their own.
    QCOMPARE(f.takePayloads(), QList<QByteArray>{Fixture::bytes({0xFB, channel, partner})});
    // The link is stored on both sides, so it can be followed from either channel.
    QCOMPARE(c.linkPartner, partner);
    QCOMPARE(p.linkPartner, channel);
    QCOMPARE(p.gain, 50);
    QCOMPARE(p.eqGain[1], 200);
    QCOMPARE(p.gateAttack, 99);
    QCOMPARE(p.fxSend[1], 77);
    QCOMPARE(p.phase, 127);
    QCOMPARE(p.feedback, 4);
    QCOMPARE(int(p.auxPan[2]), 33);
    // Position and timing stay with each channel: pan, delay and main assigns keep the partner's
    // values although the source holds 10 and 11 for the first two.
    QCOMPARE(p.pan, 190);
    QCOMPARE(p.delay, 90);
    QCOMPARE(p.assignL, 0);
    QCOMPARE(p.assignR, 0);
    QToolButton* link = f.widget<QToolButton>("toolButton_Link");
    QCOMPARE(link->text(), caption);
    QCOMPARE(link->styleSheet(), QString::fromLatin1(InputEditors::onLook));

    c.gain = 20; // unlinking copies once more
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    link->click();
    // Unlinking uses the same command with 100, the no-partner number, in place of the partner.
    QCOMPARE(f.takePayloads(), QList<QByteArray>{Fixture::bytes({0xFB, channel, 100})});
    QCOMPARE(c.linkPartner, 100);
    QCOMPARE(p.linkPartner, 100);
    QCOMPARE(p.gain, 20);
    QCOMPARE(p.pan, 190);
    // The caption is the same linked or not, so only the look shows that the pair was released.
    QCOMPARE(link->text(), caption);
    QCOMPARE(link->styleSheet(), QString::fromLatin1(InputEditors::offLook));
}

void TestInputView::linkedEditsFollowThePartner()
{
    Fixture f;
    PromptRecorder prompts;
    prepare(f);
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    f.widget<QToolButton>("toolButton_Link")->click();
    // Drops the link frame, so that the check at the end sees only frames from the edits.
    f.clear();
    InputChannelData& p = AllData::inputData[3];
    // The edits run through sliders, buttons, a combo and a chart value, as each takes its own way
    // into the record and has to write to the partner there.
    f.widget<QSlider>("horizontalSlider_Gain")->setValue(44);
    f.widget<QSlider>("horizontalSlider_Pan")->setValue(20);
    f.widget<QToolButton>("toolButton_Phase")->click();
    f.widget<QSlider>("horizontalSlider_Delay")->setValue(7);
    f.widget<QSlider>("horizontalSlider_Start_time")->setValue(60);
    f.widget<QSlider>("horizontalSlider_AUX2_VOL_SEND")->setValue(66);
    f.widget<QToolButton>("toolButton_auxiliary_Fader3_4")->click();
    f.widget<QToolButton>("toolButton_GainSW")->click();
    f.widget<QComboBox>("comboBox_H")->setCurrentIndex(5);
    f.widget<QToolButton>("toolButton_ls5")->click();
    f.widget<QSlider>("horizontalSlider_HCut")->setValue(500);
    // A chart value in real units, for band 5: -3.0 dB is stored as 90, and a Q of 2.0 as 20.
    GEQ_Param drag;
    drag.index = 4;
    drag.freq = 5000;
    drag.gain = -3.0f;
    drag.q = 2.0f;
    f.editor->applyChartValue(drag);
    QCOMPARE(p.gain, 44);
    // Pan, phase and delay belong to each channel once linked. Phase is a special case: linking
    // copies it, as linkBothModes() checks, but a later click on one side does not reach the
    // other.
    QCOMPARE(p.pan, 100);
    QCOMPARE(p.phase, 0);
    QCOMPARE(p.delay, 0);
    QCOMPARE(p.compAttack, 60);
    QCOMPARE(p.auxSendLevel[1], 66);
    QCOMPARE(p.auxSendTap[2], 127);
    QCOMPARE(p.pad, 127);
    QCOMPARE(p.lpfType, 5);
    QCOMPARE(p.highShelf, 127);
    // Compared with the channel's own record, because the frequency for position 500 comes from
    // the chart.
    QCOMPARE(p.lpfFreq, AllData::inputData[2].lpfFreq);
    QCOMPARE(p.eqFreq[4], 5000);
    QCOMPARE(p.eqGain[4], 90);
    QCOMPARE(p.eqQ[4], 20);
    // Byte 1 is the channel. The partner's record is updated locally, and just the edited channel
    // is sent.
    for (const QByteArray& s : f.payloads())
        QCOMPARE(int(s[1]), 2); // no frame for the partner
}

void TestInputView::linkInUnknownModeIgnored()
{
    Fixture f;
    PromptRecorder prompts;
    prepare(f, 0);
    // A mode other than 0 and 1 gives no pair, so the click has to stop before the question is
    // asked.
    AllData::linkMode = 2;
    const InputChannelData before = AllData::inputData[0];
    f.widget<QToolButton>("toolButton_Link")->click();
    QVERIFY(f.payloads().isEmpty());
    QVERIFY(prompts.boxes.isEmpty());
    QVERIFY(memcmp(&before, &AllData::inputData[0], sizeof before) == 0);
    QCOMPARE(AllData::inputData[0].linkPartner, 100);
    // Puts the global mode back to 0.
    AllData::linkMode = 0;
}

void TestInputView::linkAfterMessagesDuringTheBox_data()
{
    QTest::addColumn<Action>("during");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<int>("partner"); // channel 2's link partner afterwards
    QTest::addColumn<int>("eight");   // channel 8's link partner afterwards
    // Builds a step that switches the mode and releases all links while the box is open. Channel 8
    // can then be given a partner of its own, to make it unavailable.
    auto toMode = [](int mode, int eightPartner) {
        return Action([mode, eightPartner](Fixture&) {
            AllData::linkMode = mode;
            for (InputChannelData& r : AllData::inputData)
                r.linkPartner = AllData::NoPartner;
            AllData::inputData[8].linkPartner = eightPartner;
        });
    };
    // The question is asked for the pair 2 and 3, but the answer arrives in mode 1, where channel
    // 2 belongs with 8. The frame and both records have to follow the mode at the time of the
    // answer.
    QTest::newRow("mode 0 to 1 links the new pair") << toMode(1, 100) << QList<QByteArray>{hex("fb0208")} << 8 << 2;
    QTest::newRow("unknown mode") << toMode(2, 100) << QList<QByteArray>{} << 100 << 100;
    // Channel 8 is already taken by 9, so the link is dropped rather than breaking that pair.
    QTest::newRow("new pair linked elsewhere") << toMode(1, 9) << QList<QByteArray>{} << 100 << 9;
}

void TestInputView::linkAfterMessagesDuringTheBox()
{
    QFETCH(Action, during);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(int, partner);
    QFETCH(int, eight);
    Fixture f;
    ChangingPrompts prompts;
    prepare(f);
    AllData::inputData[2].gain = 50;
    // Channel 3 was the partner when the button was pressed. Comparing it byte by byte proves that
    // no settings were copied to the old pair.
    const InputChannelData three = AllData::inputData[3];
    // Called from inside box(), so the change falls between the click and the use of the answer.
    prompts.during = [&] { during(f); };
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    f.widget<QToolButton>("toolButton_Link")->click();
    QCOMPARE(f.payloads(), sent);
    QCOMPARE(AllData::inputData[2].linkPartner, partner);
    QCOMPARE(AllData::inputData[8].linkPartner, eight);
    QVERIFY(memcmp(&three, &AllData::inputData[3], sizeof three) == 0);
    // Where the new pair was linked, the channel's gain of 50 must have been copied to channel 8.
    if (partner == 8)
        QCOMPARE(AllData::inputData[8].gain, 50);
    AllData::linkMode = 0;
}

void TestInputView::echoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<Action>("change"); // the dispatcher's write into channel 2's record
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("expected"); // text, or the slider value as a number
    // Wraps a change to channel 2's record as a step. The record is written directly, as an echo
    // expects it to be changed already and only refreshes the widgets.
    auto rec = [](std::function<void(InputChannelData&)> f) {
        return Action([f](Fixture&) { f(AllData::inputData[2]); });
    };
    // The echo names channel 7, yet the label takes channel 2's new value: for gain the page
    // redraws from its own record whichever channel is named.
    QTest::newRow("gain any channel") << 25 << 7 << 0 << rec([](InputChannelData& r) { r.gain = 48; })
                                      << "label_Gain" << AllData::inputGainText(48);
    QTest::newRow("compressor other channel redraws own") << 11 << 7 << 0
        << rec([](InputChannelData& r) { r.compAttack = 127; }) << "label_Start_time_Comp" << "500ms";
    QTest::newRow("low cut own") << 4 << 2 << 0 << rec([](InputChannelData& r) { r.hpfFreq = 100; })
                                 << "label_LCut" << "100Hz";
    // The record did change, but the low cut acts only on its own channel's echo, so the label
    // keeps 20Hz.
    QTest::newRow("low cut other ignored") << 4 << 7 << 0 << rec([](InputChannelData& r) { r.hpfFreq = 100; })
                                           << "label_LCut" << "20Hz";
    // The two channels are linked, so an echo for partner 3 also refreshes this page, which reads
    // its own record.
    QTest::newRow("low cut type of partner") << 6 << 3 << 0
        << Action([](Fixture&) {
               AllData::inputData[2].linkPartner = 3;
               AllData::inputData[3].linkPartner = 2;
               AllData::inputData[2].hpfType = 4;
           }) << "comboBox_L" << "4";
    QTest::newRow("band own") << 9 << 2 << 2 << rec([](InputChannelData& r) { r.eqGain[2] = 150; })
                              << "lineEdit_EQ_DB3" << "3.0";
    // Bands run from 0 to 4. Index 7 must be ignored rather than used on an array, so the shown
    // 0.0 stays although the record changed.
    QTest::newRow("band out of range") << 9 << 2 << 7 << rec([](InputChannelData& r) { r.eqGain[2] = 150; })
                                       << "lineEdit_EQ_DB3" << "0.0";
    QTest::newRow("feedback own only") << 23 << 7 << 0 << rec([](InputChannelData& r) { r.feedback = 2; })
                                       << "label_FB" << AllData::feedbackText(0);
    QTest::newRow("phase own") << 24 << 2 << 0 << rec([](InputChannelData& r) { r.phase = 127; })
                               << "toolButton_Phase" << "反相";
    // 242 in place of a channel announces a whole block, and the page then refreshes its own sends
    // from the record.
    QTest::newRow("aux levels block") << 20 << 242 << 0 << rec([](InputChannelData& r) { r.auxSendLevel[3] = 190; })
                                      << "horizontalSlider_AUX56_VOL_SEND" << "190";
    QTest::newRow("aux pans") << 43 << 2 << 3 << rec([](InputChannelData& r) { r.auxPan[3] = 150; })
                              << "horizontalSlider_Pan_AUX2" << "150";
    QTest::newRow("link restyles") << 251 << 2 << 0 << rec([](InputChannelData& r) { r.linkPartner = 3; })
                                   << "toolButton_Link" << "CH3 < - > CH4 Linked";
    // The echo names the page's own channel, but another channel is current in DeviceState, so the
    // page leaves its widgets alone.
    QTest::newRow("not current: nothing") << 25 << 2 << 0
        << Action([](Fixture&) {
               AllData::inputData[2].gain = 48;
               DeviceState::currentChannel = 13;
           }) << "label_Gain" << AllData::inputGainText(30);
}

void TestInputView::echoes()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(Action, change);
    QFETCH(QString, widget);
    QFETCH(QString, expected);
    Fixture f;
    prepare(f);
    // Record first, echo second. The other way round, the page would redraw the old value.
    change(f);
    f.echo(code, channel, index);
    QWidget* w = f.editor->findChild<QWidget*>(widget);
    QVERIFY(w);
    if (auto* s = qobject_cast<QSlider*>(w))
        QCOMPARE(QString::number(s->value()), expected);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        QCOMPARE(QString::number(c->currentIndex()), expected);
    else
        QCOMPARE(w->property("text").toString(), expected);
    // An echo may not cause a frame. The console would answer it with another echo, and the two
    // sides could keep each other going.
    QVERIFY(f.payloads().isEmpty());
    QCOMPARE(AllData::inputData[3].gain, 30); // no partner write from an echo
}

// Every echo code of the page, on the current channel, after the console changed
// the record: the widgets showing that parameter change, and no other.
void TestInputView::echoUpdatesExactlyItsWidgets_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<Action>("change");
    QTest::addColumn<QStringList>("widgets");
    using L = QStringList;
    // Each row changes one field only. Even where the echo covers a block, as for the compressor
    // and the gate, just the widgets of that field may differ afterwards. Names must be listed in
    // the order in which the snapshot comparison returns them.
    auto rec = [](std::function<void(InputChannelData&)> f) {
        return Action([f](Fixture&) { f(AllData::inputData[2]); });
    };
    QTest::newRow("4 low cut") << 4 << 0 << rec([](InputChannelData& r) { r.hpfFreq = 100; }) << L{"horizontalSlider_LCut", "label_LCut"};
    QTest::newRow("5 high cut") << 5 << 0 << rec([](InputChannelData& r) { r.lpfFreq = 8000; }) << L{"horizontalSlider_HCut", "label_HCut"};
    QTest::newRow("6 low cut type") << 6 << 0 << rec([](InputChannelData& r) { r.hpfType = 3; }) << L{"comboBox_L"};
    QTest::newRow("7 high cut type") << 7 << 0 << rec([](InputChannelData& r) { r.lpfType = 3; }) << L{"comboBox_H"};
    QTest::newRow("8 eq switch") << 8 << 0 << rec([](InputChannelData& r) { r.eqSwitch = 0; }) << L{"toolButton_eq_sw"};
    QTest::newRow("9 band") << 9 << 1 << rec([](InputChannelData& r) { r.eqGain[1] = 150; }) << L{"horizontalSlider_DB2", "lineEdit_EQ_DB2"};
    QTest::newRow("10 comp switch") << 10 << 0 << rec([](InputChannelData& r) { r.compSwitch = 127; }) << L{"toolButton_comp_sw"};
    QTest::newRow("11 comp") << 11 << 0 << rec([](InputChannelData& r) { r.compRatio = 20; }) << L{"horizontalSlider_ratio", "label_ratio_Comp"};
    QTest::newRow("12 gate switch") << 12 << 0 << rec([](InputChannelData& r) { r.gateSwitch = 127; }) << L{"toolButton_gate_sw"};
    QTest::newRow("13 gate") << 13 << 0 << rec([](InputChannelData& r) { r.gateHold = 60; }) << L{"horizontalSlider_Hold", "label_Hold"};
    QTest::newRow("14 delay") << 14 << 0 << rec([](InputChannelData& r) { r.delay = 90; }) << L{"horizontalSlider_Delay", "label_Delay"};
    QTest::newRow("15 low shelf") << 15 << 0 << rec([](InputChannelData& r) { r.lowShelf = 127; }) << L{"toolButton_ls1", "toolButton_pass1"};
    QTest::newRow("15 high shelf") << 15 << 1 << rec([](InputChannelData& r) { r.highShelf = 127; }) << L{"toolButton_ls5", "toolButton_pass5"};
    QTest::newRow("16 pan") << 16 << 0 << rec([](InputChannelData& r) { r.pan = 150; }) << L{"horizontalSlider_Pan", "label_PAN"};
    QTest::newRow("17 effect send") << 17 << 1 << rec([](InputChannelData& r) { r.fxSend[1] = 77; }) << L{"horizontalSlider_EFF2_VOL_SEND", "label_EFF2_VOL_SEND"};
    QTest::newRow("18 assign L") << 18 << 0 << rec([](InputChannelData& r) { r.assignL = 0; }) << L{"toolButton_to_L"};
    QTest::newRow("18 assign R") << 18 << 1 << rec([](InputChannelData& r) { r.assignR = 0; }) << L{"toolButton_to_R"};
    QTest::newRow("20 aux send") << 20 << 1 << rec([](InputChannelData& r) { r.auxSendLevel[1] = 90; }) << L{"horizontalSlider_AUX2_VOL_SEND", "label_AUX2_VOL"};
    QTest::newRow("21 aux tap") << 21 << 1 << rec([](InputChannelData& r) { r.auxSendTap[1] = 127; }) << L{"toolButton_auxiliary_Fader2"};
    QTest::newRow("22 phantom") << 22 << 0 << rec([](InputChannelData& r) { r.phantom = 127; }) << L{"toolButton_48V"};
    QTest::newRow("23 feedback") << 23 << 0 << rec([](InputChannelData& r) { r.feedback = 2; }) << L{"horizontalSlider_Feedback", "label_FB"};
    QTest::newRow("24 phase") << 24 << 0 << rec([](InputChannelData& r) { r.phase = 127; }) << L{"toolButton_Phase"};
    QTest::newRow("25 gain") << 25 << 0 << rec([](InputChannelData& r) { r.gain = 48; }) << L{"horizontalSlider_Gain", "label_Gain"};
    QTest::newRow("43 aux pan") << 43 << 2 << rec([](InputChannelData& r) { r.auxPan[2] = 150; }) << L{"horizontalSlider_Pan_AUX1", "label_PAN_AUX1"};
    QTest::newRow("58 pad") << 58 << 0 << rec([](InputChannelData& r) { r.pad = 127; }) << L{"toolButton_GainSW"};
    // Both sides are written, since a link is held in both records.
    QTest::newRow("251 link") << 251 << 0
        << Action([](Fixture&) {
               AllData::inputData[2].linkPartner = 3;
               AllData::inputData[3].linkPartner = 2;
           }) << L{"toolButton_Link"};
}

void TestInputView::echoUpdatesExactlyItsWidgets()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(Action, change);
    QFETCH(QStringList, widgets);
    Fixture f;
    prepare(f);
    // Taken before the record changes, so the difference covers the change and its echo together.
    const auto before = widgetsnapshot::take(f.editor);
    change(f);
    f.echo(code, 2, index);
    // The lists are joined into one string, so a failure prints the names of the widgets instead
    // of just a differing size.
    QCOMPARE(widgetsnapshot::changed(before, widgetsnapshot::take(f.editor)).join(QLatin1Char(' ')), widgets.join(QLatin1Char(' ')));
    QVERIFY(f.payloads().isEmpty());
}

// An EQ block echo reloads switch, cut filters, combos and shelves as loading does.
void TestInputView::wholeEqBlockReloadsSection()
{
    Fixture f;
    prepare(f);
    InputChannelData& r = AllData::inputData[2];
    // One change each in switch, cut, filter type, shelf and band gain, so that each part of the
    // section has something to reload.
    r.eqSwitch = 0;
    r.hpfFreq = 200;
    r.lpfType = 3;
    r.lowShelf = 127;
    r.eqGain[4] = 100;
    // Index 242 in a band echo stands for the whole EQ instead of a single band.
    f.echo(9, 2, 242);
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), QStringLiteral("关"));
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("200Hz"));
    QCOMPARE(f.widget<QComboBox>("comboBox_H")->currentIndex(), 3);
    QCOMPARE(f.widget<QToolButton>("toolButton_ls1")->styleSheet(), QString::fromLatin1(EqSection::shelfChosenLook));
    // 100 is twenty tenths below 120, hence -2.0.
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB5")->text(), QStringLiteral("-2.0"));
    // The chart keeps its own copy of the EQ, so it is checked apart from the widgets; it has to
    // show the same curve.
    const EQ_ChartData d = f.chart->eqData();
    QCOMPARE(d.lowCutFreq, 200.0f);
    QCOMPARE(d.highCutType, 3);
    QCOMPARE(d.type[0], 127);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_LCut")->value(), f.chart->cutFreqToSliderPos(0));
    // Plain refreshEq reloads the bands only.
    r.hpfFreq = 400;
    // 130 is 1.0 dB. The cut changed along with it, and its label has to stay at 200Hz to show
    // that this call leaves the cuts out.
    r.eqGain[0] = 130;
    f.editor->refreshEq();
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB1")->text(), QStringLiteral("1.0"));
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("200Hz"));
    QVERIFY(f.payloads().isEmpty());
}

void TestInputView::switchIndexBounded()
{
    Fixture f;
    prepare(f);
    InputChannelData& r = AllData::inputData[2];
    // The record is made to differ from what these three buttons show. If a wrong index reached
    // one of them, its refresh would become visible.
    r.phantom = 127;
    r.linkPartner = 3;
    r.phase = 127;
    f.echo(15, 2, 4);  // 109 + 4 would be the 48 V button
    // Only 0 and 1 are valid for the main assigns. Indexes beyond that must not be taken as
    // numbers of other buttons on the page.
    f.echo(18, 2, 115);
    f.echo(18, 2, 116);
    QCOMPARE(f.widget<QToolButton>("toolButton_48V")->styleSheet(), QString::fromLatin1(InputEditors::offLook));
    QCOMPARE(f.widget<QToolButton>("toolButton_Link")->styleSheet(), QString::fromLatin1(InputEditors::offLook));
    QCOMPARE(f.widget<QToolButton>("toolButton_Phase")->text(), QStringLiteral("正相"));
    // The valid index still works, so the checks above do not pass merely because these echoes are
    // ignored altogether.
    r.assignR = 0;
    f.echo(18, 2, 1);
    QCOMPARE(f.widget<QToolButton>("toolButton_to_R")->styleSheet(), QString::fromLatin1(InputEditors::assignOffLook));
}

// The relation between position and hertz depends on the chart's width, so several window widths
// are tried, each with a start position to step up from.
void TestInputView::cutSliderStepsSurviveEchoes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("start");
    QTest::newRow("low cut 1400") << 1400 << 0 << 836;
    QTest::newRow("low cut 1920") << 1920 << 0 << 836;
    QTest::newRow("low cut 1000") << 1000 << 0 << 941;
    QTest::newRow("high cut 1400") << 1400 << 1 << 836;
    QTest::newRow("high cut 1000") << 1000 << 1 << 941;
}

// Each key step, answered by its echo, moves on: no position is pulled back.
void TestInputView::cutSliderStepsSurviveEchoes()
{
    QFETCH(int, width);
    QFETCH(int, which);
    QFETCH(int, start);
    // Width is the parameter under test, hence a fixture of a given size. Only the two cut
    // frequencies matter here, so prepare() is not used.
    Fixture f(width, 700);
    AllData::inputData[2].hpfFreq = 20;
    AllData::inputData[2].lpfFreq = 20000;
    f.show(2);
    QSlider* s = f.widget<QSlider>(which == 0 ? "horizontalSlider_LCut" : "horizontalSlider_HCut");
    const int code = 4 + which;
    // The slider is brought to the start and echoed once, so the steps begin from a settled state.
    s->setValue(start);
    f.echo(code, 2);
    s->setFocus(Qt::OtherFocusReason);
    for (int i = 1; i <= 6; ++i) {
        QTest::keyClick(s, Qt::Key_Right);
        // The echo brings back whole hertz. Turned into a position again, that can round to a
        // neighbour of the one just reached, and the slider would then be stuck or jump back under
        // the operator's key.
        f.echo(code, 2);
        QCOMPARE(s->value(), start + i);
    }
    const InputChannelData& r = AllData::inputData[2];
    // The stored frequency must also belong to the last position, so slider and record have moved
    // together.
    QCOMPARE(which == 0 ? r.hpfFreq : r.lpfFreq, f.chart->cutFreqAtSliderPos(which, start + 6));
}

// One row for each slider with the echo that would overwrite it. The last three use index 242,
// because a whole EQ reload reaches the same sliders by another path.
void TestInputView::heldSliderKeepsOperatorValue_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("gain") << "horizontalSlider_Gain" << 25 << 0;
    QTest::newRow("pan") << "horizontalSlider_Pan" << 16 << 0;
    QTest::newRow("AUX3/4 pan") << "horizontalSlider_Pan_AUX1" << 43 << 2;
    QTest::newRow("AUX1 send") << "horizontalSlider_AUX1_VOL_SEND" << 20 << 0;
    QTest::newRow("AUX5/6 send") << "horizontalSlider_AUX56_VOL_SEND" << 20 << 3;
    QTest::newRow("compressor attack") << "horizontalSlider_Start_time" << 11 << 0;
    QTest::newRow("compressor ratio") << "horizontalSlider_ratio" << 11 << 0;
    QTest::newRow("gate threshold") << "horizontalSlider_Limiter_Gate" << 13 << 0;
    QTest::newRow("gate hold") << "horizontalSlider_Hold" << 13 << 0;
    QTest::newRow("delay") << "horizontalSlider_Delay" << 14 << 0;
    QTest::newRow("FX1 send") << "horizontalSlider_EFF1_VOL_SEND" << 17 << 0;
    QTest::newRow("FX2 send") << "horizontalSlider_EFF2_VOL_SEND" << 17 << 1;
    QTest::newRow("feedback") << "horizontalSlider_Feedback" << 23 << 0;
    QTest::newRow("band 3 gain") << "horizontalSlider_DB3" << 9 << 2;
    QTest::newRow("low cut") << "horizontalSlider_LCut" << 4 << 0;
    QTest::newRow("high cut") << "horizontalSlider_HCut" << 5 << 0;
    QTest::newRow("band 3 gain, whole EQ") << "horizontalSlider_DB3" << 9 << 242;
    QTest::newRow("low cut, whole EQ") << "horizontalSlider_LCut" << 9 << 242;
    QTest::newRow("high cut, whole EQ") << "horizontalSlider_HCut" << 9 << 242;
}

void TestInputView::heldSliderKeepsOperatorValue()
{
    QFETCH(QString, slider);
    QFETCH(int, code);
    QFETCH(int, index);
    Fixture f;
    prepare(f);
    checkHeldSlider(f, qPrintable(slider), AllData::inputData[2], code, 2, index);
}

// A block frame sent while one of its sliders is held carries that slider's
// value, whatever older echo the record holds; the record keeps the console's
// word until then.
void TestInputView::blockFrameCarriesHeldSlider_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("code");  // the block's echo
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("moved"); // a slider or edit of the same block
    QTest::addColumn<int>("offset");    // the held field in InputChannelData
    // The field is named by its byte offset, since a table column cannot hold a reference into the
    // record that the test works on.
    QTest::newRow("compressor") << "horizontalSlider_Start_time" << 11 << 0 << "horizontalSlider_Limiter"
                                << int(offsetof(InputChannelData, compAttack));
    QTest::newRow("gate") << "horizontalSlider_Hold" << 13 << 0 << "horizontalSlider_Limiter_Gate"
                          << int(offsetof(InputChannelData, gateHold));
    // One qint32 beyond the start of eqGain is element 1, the gain of band 2, which matches the
    // DB2 slider and echo index 1.
    QTest::newRow("EQ band") << "horizontalSlider_DB2" << 9 << 1 << "lineEdit_EQ_Freq2"
                             << int(offsetof(InputChannelData, eqGain) + sizeof(qint32));
}

void TestInputView::blockFrameCarriesHeldSlider()
{
    QFETCH(QString, held);
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QString, moved);
    QFETCH(int, offset);
    Fixture f;
    prepare(f);
    InputChannelData& r = AllData::inputData[2];
    // Turns the offset into a reference to the field. This holds only while the fields used in the
    // table are qint32.
    auto field = [&r, offset]() -> qint32& { return *reinterpret_cast<qint32*>(reinterpret_cast<char*>(&r) + offset); };
    QSlider* s = f.widget<QSlider>(qPrintable(held));
    QVERIFY(s);
    const int older = field();
    // Acts as a mouse grip: slider down, then a move by three. At the top of the range the move
    // goes down instead, because a move past the maximum would be cut off and change nothing.
    s->setSliderDown(true);
    s->setSliderPosition(older == s->maximum() ? older - 3 : older + 3);
    const int shown = s->value();
    s->setSliderDown(false);
    // The console's late echo of the older value: the record takes it.
    field() = older;
    // The slider is already released at this point, and still the late echo may not move it.
    // Record and slider now disagree, which is the state this test is about.
    f.echo(code, 2, index);
    QCOMPARE(s->value(), shown);
    QCOMPARE(field(), older);
    f.clear();
    // Sends the block by changing another field in it. A slider at its maximum is moved down, so
    // that its value really changes and a frame goes out.
    if (auto* edit = qobject_cast<QLineEdit*>(f.editor->findChild<QWidget*>(moved))) {
        edit->setText(QStringLiteral("1234"));
        emit edit->editingFinished();
    } else {
        QSlider* other = f.widget<QSlider>(qPrintable(moved));
        QVERIFY(other);
        other->setValue(other->value() == other->maximum() ? other->value() - 1 : other->value() + 1);
    }
    const QList<QByteArray> sent = f.takePayloads();
    QVERIFY(!sent.isEmpty());
    // What a frame of the block with the held value reads.
    const InputChannelData saved = r;
    // The expected frame is built from the record with the held value put in for a moment; the
    // moved field is already there. The record is restored afterwards, so the comparison leaves no
    // trace.
    field() = shown;
    // Picks the build command for each block: 4 for an EQ band, 8 for the compressor and 6 for the
    // gate. Index 0 is passed as -1, as compressor and gate have no index.
    const QByteArray frame = AllData::buildCommand(code == 9 ? 4 : code == 11 ? 8 : 6, 2, index == 0 ? -1 : index, -1);
    r = saved;
    // Cuts the built frame down to its payload by dropping the bytes before PayloadOffset and the
    // last byte.
    QCOMPARE(sent.last(), frame.mid(Wire::PayloadOffset, frame.size() - Wire::PayloadOffset - 1));
}

void TestInputView::sectionNavigation()
{
    // Narrow enough that the sections do not fit side by side; without a scroll range there would
    // be nothing to navigate, which the check on the maximum guards against.
    Fixture f(900, 700);
    prepare(f);
    QScrollBar* bar = f.editor->findChild<QScrollArea*>("scrollArea")->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The button of the section in view is the disabled one. Returns the first such index, or -1
    // if all five are enabled.
    auto disabled = [&f]() {
        for (int i = 0; i < 5; ++i)
            if (!f.editor->sectionButton(i)->isEnabled())
                return i;
        return -1;
    };
    QVERIFY(!f.editor->sectionButton(5));
    f.editor->sectionButton(2)->click();
    QCOMPARE(disabled(), 2);
    // A section starts two pixels left of its frame, so the click scrolls to x - 2.
    QCOMPARE(bar->value(), f.widget<QWidget>("frame_send")->x() - 2);
    // At the end of the range the last section counts as the one in view, even if its frame cannot
    // reach the left edge.
    bar->setValue(bar->maximum());
    QCOMPARE(disabled(), 4);
    bar->setValue(f.widget<QWidget>("frame_EQ")->x() - 2);
    QCOMPARE(disabled(), 1);
    // One pixel short of the EQ section's start still belongs to the section before it; together
    // with the lines above this pins the exact boundary.
    bar->setValue(f.widget<QWidget>("frame_EQ")->x() - 3);
    QCOMPARE(disabled(), 0);
    QVERIFY(f.payloads().isEmpty());
}

void TestInputView::retranslateSetsCaptions()
{
    Fixture f;
    prepare(f);
    // Emptied first, so the text can only come back through the language change.
    f.widget<QLabel>("label_T_GAIN")->clear();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(f.editor, &change);
    QCOMPARE(f.widget<QLabel>("label_T_GAIN")->text(), QStringLiteral("增益(dB)："));
    QCOMPARE(f.widget<QLabel>("label_T_FB")->text(), QStringLiteral("反馈抑制："));
    QCOMPARE(f.widget<QLabel>("label_T_PAN")->text(), QStringLiteral("主输出声像："));
    // This caption depends on the channel's state, so a language change has to set it from the
    // record and not from the form's text.
    QCOMPARE(f.widget<QToolButton>("toolButton_auxiliary_Fader1")->text(), QStringLiteral("推子后"));
}

void TestInputView::copyButtonRunsTheDialog()
{
    Fixture f;
    prepare(f);
    auto* dialog = f.editor->findChild<Copyview*>();
    QVERIFY(dialog);
    // A DCA group may hold currentChannel; the dialog copies from the page's channel.
    DeviceState::currentChannel = 40;
    bool shown = false;
    int source = -1;
    // The click below does not return while the dialog is open. The zero timer therefore fires
    // inside the dialog's own event loop, reads its state and closes it; without the reject() the
    // test would hang.
    QTimer::singleShot(0, dialog, [dialog, &shown, &source] {
        shown = dialog->isVisible();
        source = dialog->sourceChannel();
        dialog->reject();
    });
    f.widget<QToolButton>("toolButton_Copy")->click();
    QVERIFY(shown);
    QCOMPARE(source, 2);
    QCOMPARE(DeviceState::currentChannel, 40);
    QVERIFY(f.payloads().isEmpty());
    // Frames the dialog sends have to pass through the page to the same outlet as the page's own,
    // so its signal is emitted directly and the payload looked for in the fixture.
    emit dialog->CommunicationWrite(Wire::ack(9), Wire::frame(9, hex("f60203")));
    QCOMPARE(f.payloads(), QList<QByteArray>{hex("f60203")});
}

void TestInputView::reloadKeepsWork_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("typed");
    // The typed rows leave text in an edit, while the last row holds a slider by key. Both are
    // unfinished work that a reload may not wipe out.
    QTest::newRow("band 2 gain typed") << "lineEdit_EQ_DB2" << true;
    QTest::newRow("band 2 frequency typed") << "lineEdit_EQ_Freq2" << true;
    QTest::newRow("gain key held") << "horizontalSlider_Gain" << false;
}

void TestInputView::reloadKeepsWork()
{
    QFETCH(QString, control);
    QFETCH(bool, typed);
    Fixture f;
    // The text to type has to be valid for its field and differ from the loaded value: 800 for a
    // frequency, 1.5 for a gain.
    checkReloadKeepsWork(f, 2, 3, qPrintable(control), typed,
                         control.contains(QLatin1String("Freq")) ? QStringLiteral("800") : QStringLiteral("1.5"));
}

// Leaving a band's gain or frequency edit makes the field the operator's only
// when something was typed in it, even text equal to what it showed.
void TestInputView::leftEditHoldsOnlyWhatWasTyped_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<bool>("held");
    // An empty text means that no key is pressed; the field is only entered and left. The fourth
    // column is the way of leaving, and the last says whether the field then counts as held.
    QTest::newRow("gain, nothing typed, Return") << "lineEdit_EQ_DB2" << QString() << true << false;
    QTest::newRow("gain, nothing typed, focus elsewhere") << "lineEdit_EQ_DB2" << QString() << false << false;
    QTest::newRow("freq, nothing typed, focus elsewhere") << "lineEdit_EQ_Freq2" << QString() << false << false;
    QTest::newRow("gain, the shown text typed again") << "lineEdit_EQ_DB2" << "0.0" << false << true;
    QTest::newRow("freq, the shown text typed again") << "lineEdit_EQ_Freq2" << "1000" << true << true;
}

void TestInputView::leftEditHoldsOnlyWhatWasTyped()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(bool, held);
    Fixture f;
    // Starts the hold bookkeeping for this test. It is shared state, so it is closed again before
    // the results are compared.
    FieldHold::linkOpened();
    InputChannelData& r = AllData::inputData[3];
    // Set so that the edits show 0.0 and 1000, the very texts the last two rows type again.
    r.eqGain[1] = 120;
    r.eqFreq[1] = 1000;
    f.show(3);
    auto* e = f.editor->template findChild<QLineEdit*>(edit);
    auto* other = f.widget<QLineEdit>("lineEdit_EQ_Freq4");
    e->setFocus(Qt::MouseFocusReason);
    // Focus can arrive with a delay from the window system, so this waits for it; keys sent before
    // then would not count as typed in a focused field.
    QTRY_VERIFY(e->hasFocus());
    if (!typed.isEmpty()) {
        e->selectAll();
        QTest::keyClicks(e, typed);
    }
    // Return finishes the edit with the focus still in the field, the other way by losing it to
    // another edit. The two reach the page by different routes.
    if (byReturn)
        QTest::keyClick(e, Qt::Key_Return);
    else
        other->setFocus(Qt::MouseFocusReason);
    const bool gain = edit.startsWith(QLatin1String("lineEdit_EQ_DB"));
    // Read while the link is still open and compared only after the clean-up. A failing QCOMPARE
    // returns at once and would otherwise skip linkClosed() and leave the hold in place for later
    // tests.
    const bool isHeld = FieldHold::held(gain ? r.eqGain[1] : r.eqFreq[1]);
    // The fixture's frame list goes before its widgets: no focus left to lose.
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    FieldHold::linkClosed();
    QCOMPARE(isHeld, held);
    // Typing the same text again may mark the field as held, but the stored numbers must not move.
    QCOMPARE(int(r.eqGain[1]), 120);
    QCOMPARE(int(r.eqFreq[1]), 1000);
}

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestInputView)
#include "tst_inputview.moc"
