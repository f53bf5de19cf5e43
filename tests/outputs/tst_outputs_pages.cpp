// The AUX and main output pages on the editor fixture: loading, every control's
// frame with its guard, chart drags, echoes and their filter, sections, focus,
// language change and the copy dialog.

#include "editorfixture.h"
#include "reloadkeeps.h"
#include "typedtenth.h"
#include "echoedslider.h"
#include "widgetsnapshot.h"

#include "alldata.h"
#include "copyview.h"
#include "ddoublespinbox.h"
#include "mainoutputview.h"
#include "outputview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Bytes = QList<QByteArray>;
// Spells out an expected payload as plain numbers. A 16-bit value takes two of them, high byte
// first, so 300 Hz is written 1, 44 because 1 * 256 + 44 = 300.
QByteArray b(std::initializer_list<int> v) { return EditorFixture<OutputView>::bytes(v); }
// Channel numbers of the outputs start at 17, so 17 reads record 0 and 21 reads record 4. The
// index is not checked; pass 17 to 21. The result is a reference into shared static data, so a
// write through it stays until something overwrites it.
OutputChannelData& out(int channel) { return AllData::outputData[channel - 17]; }

// Known values in every output record.
void seedOutputs()
{
    // The records outlive a test, so a test that depends on their values calls this before it
    // shows a page. Only the first 12 bands and the fields named here are put back; anything else
    // in a record keeps what an earlier test left.
    for (int ch = 17; ch <= 21; ++ch) {
        OutputChannelData& r = out(ch);
        for (int k = 0; k < 12; ++k) {
            // Gain is stored in tenths of a dB with 120 as 0 dB, so band 12 holds 131 and shows
            // 1.1. Q is in tenths as well: 21 shows as 2.1. Each band gets different numbers, so a
            // page that mixes up two bands fails its comparison.
            r.eqGain[k] = 120 + k;
            r.eqQ[k] = 10 + k;
            r.eqFreq[k] = 100 * (k + 1);
        }
        r.hpfFreq = 80;
        r.lpfFreq = 12000;
        r.hpfType = 2;
        r.lpfType = 3;
        // Switch fields hold 127 for on and 0 for off. The seeds use both states, so a click in a
        // control row turns the EQ off but the compressor on.
        r.eqSwitch = 127;
        r.compThreshold = 40;
        r.compRatio = 50;
        r.compAttack = 1;
        r.compRelease = 127;
        r.compSwitch = 0;
        r.phase = 0;
        // With the device id that init sets, a delay step is 0.8 ms: 100 shows as 80.0ms and 50 as
        // 40.0ms. Left and right differ so that swapped sides are noticed.
        r.delayL = 100;
        r.delayR = 50;
        r.pan = 100;
        r.assignL = 127;
        r.assignR = 0;
    }
}

// Gives the widget the keyboard focus as the operator would.
bool focus(QWidget* w)
{
    // The pending events are run before asking, so that the page has reacted to the focus change.
    // The result is false when the focus did not arrive, for instance because the widget is hidden
    // or its window is not active, so callers should test it.
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    return w->hasFocus();
}

// The bus buttons keep the captions L and R in both states, so their state can be read only from
// the colour in the style sheet. A change of that colour on the page has to be made here too.
bool isOnLook(QToolButton* button) { return button->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")); }

} // namespace

// QtTest runs each private slot as a test and calls a slot with the _data suffix first to get its
// rows. Most tests follow one path: seed the records, show a channel on a fixture, act as the
// operator or as the console, then compare widgets, records and the payloads the fixture
// collected. Records, current channel, device id and the chart's selected point are static and
// shared, so a test sets the ones it depends on.
class OutputsPages : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. It brings back the id with
    // the 0.8 ms delay step after delayStepByModel has put in another one; the delay captions
    // expected elsewhere depend on it.
    void init() { DeviceState::deviceId = QByteArray("\x12\x16", 2); }

    void loadAux_data();
    void loadAux();
    void loadMain();
    void delayStepByModel_data();
    void delayStepByModel();
    void loadOutsideRangeIgnored();
    void reloadKeepsWork_data();
    void reloadKeepsWork();

    void auxControls_data();
    void auxControls();
    void mainControls_data();
    void mainControls();
    void slidersMovedByThePageSendNothing();
    void gainTenthsRoundTrip_data();
    void gainTenthsRoundTrip();

    void chartDrags();
    void cutSliderKeepsPositionOnResize();

    void auxEchoes_data();
    void auxEchoes();
    void mainEchoes();
    void echoUpdatesExactlyItsWidgets_data();
    void echoUpdatesExactlyItsWidgets();
    void echoFilter();
    void heldSliderKeepsOperatorValue_data();
    void heldSliderKeepsOperatorValue();
    void wheelOverInactiveWindow_data();
    void wheelOverInactiveWindow();
    void heldEqSliderKeepsOperatorValue_data();
    void heldEqSliderKeepsOperatorValue();
    void echoBandWithoutWidget_data();
    void echoBandWithoutWidget();

    void refreshEqLeavesChartOfOtherEditor();
    void refreshEqWhileDcaGroupHeld();
    void refreshEqBeforeLoad();
    void switchBeforeLoadDoesNothing();

    void sections();
    void focusSelectsChartPoint_data();
    void focusSelectsChartPoint();
    void languageChange();
    void copyDialogRelay();
};

namespace {

// Types every tenth from -12.0 to +12.0 into band 2's gain edit of the page.
template <class Editor> void typeEveryTenth(int ch)
{
    // One fixture serves the whole sweep, so each tenth is typed over the previous one, as in real
    // use, and not into a freshly loaded page.
    EditorFixture<Editor> f;
    seedOutputs();
    f.show(ch);
    QLineEdit* e = f.template widget<QLineEdit>("lineEdit_EQ_DB2");
    // Counting whole tenths avoids the rounding error that adding 0.1 again and again would build
    // up. The 241 values map to stored gains 0 to 240: -120 gives 0, -35 gives 85, and 120 gives
    // 240.
    for (int t = -120; t <= 120; ++t) {
        const QString text = tenthText(t);
        f.clear();
        typeTenth(e, t);
        QCOMPARE(out(ch).eqGain[1], t + 120);
        const Bytes sent = f.payloads();
        // One typed value may cause more than one frame, so the count is left open. What matters
        // is that at least one goes out and that none carries an intermediate gain. Band 2 has
        // index 1, Q 11 and 200 Hz from the seeds.
        QVERIFY2(!sent.isEmpty(), qPrintable(text));
        for (const QByteArray& p : sent)
            QCOMPARE(p, b({9, ch, 1, t + 120, 11, 0, 200}));
        QCOMPARE(e->text(), text);
        QCOMPARE(f.template widget<QSlider>("horizontalSlider_DB2")->value(), t + 120);
    }
}

} // namespace

// ---- loading ----

void OutputsPages::loadAux_data()
{
    // Channels 17 and 18 are single outputs, 19 and 20 are stereo pairs. The flag decides which
    // controls loadAux expects to find hidden.
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("stereo");
    QTest::newRow("AUX1") << 17 << false;
    QTest::newRow("AUX2") << 18 << false;
    QTest::newRow("AUX3/4") << 19 << true;
    QTest::newRow("AUX5/6") << 20 << true;
}

void OutputsPages::loadAux()
{
    QFETCH(int, channel);
    QFETCH(bool, stereo);
    EditorFixture<OutputView> f;
    seedOutputs();
    // Loading the other kind first proves the page shows and hides both ways.
    f.show(stereo ? 17 : 19);
    f.show(channel);
    // Two loads have just set all the controls, and setting a widget from code emits the same
    // change signals as an operator's move. None of that may reach the device.
    QVERIFY(f.payloads().isEmpty());
    // A stereo pair has no compressor section and so no button to jump to it, while a single
    // output has no right delay. isHidden reports the widget's own hide state, whether or not its
    // parents are on screen.
    QCOMPARE(f.widget<QFrame>("frame_limiter")->isHidden(), stereo);
    QCOMPARE(f.widget<QPushButton>("pushButton_comp")->isHidden(), stereo);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Delay_R")->isHidden(), !stereo);
    // The same label serves both kinds of output: it reads "left delay" for a pair and just
    // "delay" for a single output, so a load has to rewrite it each time.
    QCOMPARE(f.widget<QLabel>("label_T_DELAY")->text(), stereo ? QStringLiteral("左延时") : QStringLiteral("延时"));
    if (stereo) {
        QCOMPARE(f.widget<QLabel>("label_T_DELAY_R")->text(), QStringLiteral("右延时"));
        QCOMPARE(f.widget<QLabel>("label_Delay_R")->text(), QStringLiteral("40.0ms"));
        QCOMPARE(f.widget<QSlider>("horizontalSlider_Delay_R")->value(), 50);
    }
    QCOMPARE(f.widget<QLabel>("label_Delay")->text(), QStringLiteral("80.0ms"));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB12")->text(), QStringLiteral("1.1"));
    // Band 12 was seeded with 120 + 11 = 131. The slider shows that raw number, while the edit
    // beside it shows (131 - 120) / 10 = 1.1 dB.
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB12")->value(), 131);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq12")->text(), QStringLiteral("1200"));
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q12")->value(), 2.1);
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("80Hz"));
    QCOMPARE(f.widget<QLabel>("label_HCut")->text(), QStringLiteral("12000Hz"));
    QCOMPARE(f.widget<QComboBox>("comboBox_L")->currentIndex(), 2);
    QCOMPARE(f.widget<QComboBox>("comboBox_H")->currentIndex(), 3);
    // Attack and release are stored as positions from 0 to 127 and shown as times through a scale
    // that is not linear: position 1 gives 3ms and 127 gives 500ms for the attack, and 127 gives
    // 2000ms for the release.
    QCOMPARE(f.widget<QLabel>("label_Start_time")->text(), QStringLiteral("3ms"));
    QCOMPARE(f.widget<QLabel>("label_release")->text(), QStringLiteral("2000ms"));
    QCOMPARE(f.widget<QLabel>("label_Limiter")->text(), AllData::thresholdText(40));
    QCOMPARE(f.widget<QLabel>("label_ratio")->text(), QStringLiteral("2.00 : 1"));
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), QStringLiteral("开"));
    QCOMPARE(f.widget<QToolButton>("toolButton_comp_sw")->text(), QStringLiteral("关"));
    QCOMPARE(f.widget<QToolButton>("toolButton_Phase")->text(), QStringLiteral("正相"));
    QVERIFY(isOnLook(f.widget<QToolButton>("toolButton_to_L")));
    QVERIFY(!isOnLook(f.widget<QToolButton>("toolButton_to_R")));
    QCOMPARE(f.widget<QToolButton>("toolButton_to_L")->text(), QStringLiteral("L"));

    // A load must fill the chart as well as the widgets. Its bands count from 0, so band 12 with
    // its 1200 Hz is at index 11. Loading also leaves no point selected.
    const EQ_ChartData d = f.chart->eqData();
    QCOMPARE(d.bandCount, 12);
    QCOMPARE(d.freq[11], 1200.0f);
    QCOMPARE(d.lowCutFreq, 80.0f);
    QCOMPARE(d.lowCutType, 2);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::NoPoint));
}

void OutputsPages::loadMain()
{
    EditorFixture<MainOutputView> f;
    seedOutputs();
    // This has to come after seedOutputs, which would put the pan back to 100, and before show,
    // which reads the record.
    out(21).pan = 130;
    f.show(21);
    QVERIFY(f.payloads().isEmpty());
    // Unlike a stereo AUX pair, the main page has both a right delay and a compressor section.
    for (const char* name : {"frame_EQ", "frame_limiter", "pushButton_comp", "horizontalSlider_Delay_R"})
        QVERIFY2(!f.editor->findChild<QWidget*>(QLatin1String(name))->isHidden(), name);
    QCOMPARE(f.widget<QLabel>("label_PAN")->text(), AllData::panText(130));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Pan")->value(), 130);
    QCOMPARE(f.widget<QLabel>("label_Delay_L")->text(), QStringLiteral("80.0ms"));
    QCOMPARE(f.widget<QLabel>("label_Delay_R")->text(), QStringLiteral("40.0ms"));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("100"));
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), QStringLiteral("开"));
}

void OutputsPages::delayStepByModel_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("text");
    // A stored delay of 100 is shown with the step of each model: 0.3 ms gives 30.0ms and 0.8 ms
    // gives 80.0ms. An id that is not recognised has a step of 0.
    QTest::newRow("17 22") << QByteArray("\x11\x16", 2) << "30.0ms";
    QTest::newRow("18 22") << QByteArray("\x12\x16", 2) << "80.0ms";
    QTest::newRow("other model") << QByteArray("\x12\x17", 2) << "0.0ms";
    // The id is compared as a whole, so the known two bytes followed by a zero byte are another
    // model. The explicit length is needed because the text constructor would stop at that zero.
    QTest::newRow("longer id") << QByteArray("\x12\x16\x00", 3) << "0.0ms";
}

void OutputsPages::delayStepByModel()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, text);
    {
        EditorFixture<OutputView> f;
        seedOutputs();
        // The id has to be in place before show, as the load works out the delay captions from it.
        DeviceState::deviceId = id;
        f.show(17);
        QCOMPARE(f.widget<QLabel>("label_Delay")->text(), text);
        // The value still goes out whatever the step.
        QSlider* s = f.widget<QSlider>("horizontalSlider_Delay");
        QVERIFY(focus(s));
        // The value must differ from the loaded 100, because a slider emits nothing when it is set
        // to the value it already has. The payload carries the raw position 99, so an unknown step
        // affects the caption alone.
        s->setValue(100 - 1);
        QCOMPARE(f.payloads(), Bytes{b({14, 17, 0, 99})});
    }
    EditorFixture<MainOutputView> m;
    seedOutputs();
    DeviceState::deviceId = id;
    m.show(21);
    QCOMPARE(m.widget<QLabel>("label_Delay_L")->text(), text);
}

void OutputsPages::loadOutsideRangeIgnored()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    const QString before = f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text();
    // Marks the main output's record with a frequency that the AUX page would show if it wrongly
    // accepted channel 21.
    out(21).eqFreq[0] = 4321;
    for (int ch : {16, 21, 35, -100, 255})
        f.editor->loadChannel(ch);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), before);
    // Still the page of AUX1: its own echoes act, others do not.
    out(17).eqFreq[0] = 777;
    // Band index 0 of channel 17 is echoed. The new text proves that the refused loads left both
    // the page's channel and its readiness for echoes as they were.
    f.echo(9, 17, 0);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("777"));

    EditorFixture<MainOutputView> m;
    // The main page refuses an AUX channel, so it still has no output loaded. Channel 21 is then
    // made current by hand, which leaves the missing load as the reason for dropping the echo. The
    // edit keeps the 1 it has before any load.
    m.editor->loadChannel(17);
    DeviceState::currentChannel = 21;
    m.echo(9, 21, 0);
    QCOMPARE(m.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("1"));
}

// ---- controls ----

using Action = std::function<void(QWidget* page)>;
// QtTest columns store their values as QVariant, so the function type has to be declared as a
// metatype. The macro must stand at global scope, which is why it sits between the unnamed
// namespaces.
Q_DECLARE_METATYPE(Action)

namespace {

// Returns null when the page has no child with both this name and this type. The actions below use
// the result without a test, so a mistyped name in a row crashes instead of failing a comparison.
template <class W> W* child(QWidget* page, const char* name) { return page->findChild<W*>(QLatin1String(name)); }

Action editText(const char* name, const QString& text)
{
    // The lambda runs long after the data function has returned, hence the capture by value. The
    // name is captured as a bare pointer, so pass a string literal. setText does not emit
    // editingFinished, so the signal that Enter or leaving the field would give is emitted by
    // hand.
    return [=](QWidget* page) {
        QLineEdit* e = child<QLineEdit>(page, name);
        e->setText(text);
        emit e->editingFinished();
    };
}

Action moveSlider(const char* name, int value, bool withFocus = false)
{
    return [=](QWidget* page) {
        QSlider* s = child<QSlider>(page, name);
        // An action has no way to fail the test, so a missing focus is only reported. The warning
        // helps to explain the payload mismatch that may follow in runControlRow.
        if (withFocus && !focus(s))
            qWarning("no focus on %s", name);
        s->setValue(value);
    };
}

Action click(const char* name)
{
    return [=](QWidget* page) { child<QAbstractButton>(page, name)->click(); };
}

Action chooseType(const char* name, int index)
{
    // The combo box signals only a real change of index. The row "same type again" relies on this:
    // it picks the seeded type 2 and expects no frame.
    return [=](QWidget* page) { child<QComboBox>(page, name)->setCurrentIndex(index); };
}

Action stepQ(const char* name, double value)
{
    return [=](QWidget* page) {
        DDoubleSpinBox* q = child<DDoubleSpinBox>(page, name);
        // Setting the value in code does not emit editingFinished, so it is emitted separately, as
        // in editText.
        q->setValue(value);
        emit q->editingFinished();
    };
}

// Adds the rows that both pages share. The channel goes into the second byte of each payload. A
// row gives the action, the exact list of frames it must send and, where a text is worth checking,
// the widget's name with its text afterwards.
void addControlRows(int ch)
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Bytes>("payloads");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("shown");
    // Band 3 holds gain 122, Q 12, 300 Hz after seedOutputs.
    // A gain edit also moves the band's slider, without a second frame.
    const QByteArray top = b({9, ch, 2, 240, 12, 1, 44}), bottom = b({9, ch, 2, 0, 12, 1, 44}), down = b({9, ch, 2, 84, 12, 1, 44}), up = b({9, ch, 2, 85, 12, 1, 44});
    QTest::newRow("gain edit clamps high") << editText("lineEdit_EQ_DB3", "15") << Bytes{top} << "lineEdit_EQ_DB3" << "12.0";
    QTest::newRow("gain edit clamps low") << editText("lineEdit_EQ_DB3", "-20") << Bytes{bottom} << "lineEdit_EQ_DB3" << "-12.0";
    // Typed gains go to the nearest tenth: -3.56 dB becomes -3.6, stored as 120 - 36 = 84, while
    // -3.54 becomes -3.5, stored as 85. The edit is rewritten to the value that was stored.
    QTest::newRow("gain edit to the nearest step below") << editText("lineEdit_EQ_DB3", "-3.56") << Bytes{down} << "lineEdit_EQ_DB3" << "-3.6";
    QTest::newRow("gain edit to the nearest step above") << editText("lineEdit_EQ_DB3", "-3.54") << Bytes{up} << "lineEdit_EQ_DB3" << "-3.5";
    QTest::newRow("freq edit low") << editText("lineEdit_EQ_Freq3", "5") << Bytes{b({9, ch, 2, 122, 12, 0, 20})} << "lineEdit_EQ_Freq3" << "20";
    // Frequencies are limited to 20 to 20000 Hz, and the upper limit travels as 0x4E, 0x20. Band
    // 12 has index 11 with its seeded gain 131 and Q 21.
    QTest::newRow("freq edit high") << editText("lineEdit_EQ_Freq12", "30000") << Bytes{b({9, ch, 11, 131, 21, 0x4E, 0x20})} << "lineEdit_EQ_Freq12" << "20000";
    // An empty widget name makes runControlRow skip the text check and compare only the frames.
    QTest::newRow("Q box") << stepQ("doubleSpinBox_Q3", 0.7) << Bytes{b({9, ch, 2, 122, 7, 1, 44})} << "" << "";
    QTest::newRow("gain slider") << moveSlider("horizontalSlider_DB1", 200) << Bytes{b({9, ch, 0, 200, 10, 0, 100})} << "lineEdit_EQ_DB1" << "8.0";
    // The cut sliders run from 0 to 1000 over the range 20 Hz to 20000 Hz, so these rows test both
    // ends. Code 4 is the low cut and code 5 the high cut.
    QTest::newRow("low cut 0") << moveSlider("horizontalSlider_LCut", 0) << Bytes{b({4, ch, 0, 20})} << "label_LCut" << "20Hz";
    QTest::newRow("low cut 1000") << moveSlider("horizontalSlider_LCut", 1000) << Bytes{b({4, ch, 0x4E, 0x20})} << "label_LCut" << "20000Hz";
    QTest::newRow("high cut 0") << moveSlider("horizontalSlider_HCut", 0) << Bytes{b({5, ch, 0, 20})} << "label_HCut" << "20Hz";
    QTest::newRow("low cut type") << chooseType("comboBox_L", 5) << Bytes{b({6, ch, 5})} << "" << "";
    QTest::newRow("high cut type") << chooseType("comboBox_H", 6) << Bytes{b({7, ch, 6})} << "" << "";
    QTest::newRow("same type again") << chooseType("comboBox_L", 2) << Bytes{} << "" << "";
    QTest::newRow("eq switch") << click("toolButton_eq_sw") << Bytes{b({8, ch, 0})} << "toolButton_eq_sw" << "关";
    QTest::newRow("comp switch") << click("toolButton_comp_sw") << Bytes{b({10, ch, 127})} << "toolButton_comp_sw" << "开";
    QTest::newRow("phase") << click("toolButton_Phase") << Bytes{b({24, ch, 127})} << "toolButton_Phase" << "反相";
    // A compressor frame carries threshold, ratio, attack and release in this order. One slider
    // changes one byte and the other three repeat the seeds 40, 50, 1 and 127.
    QTest::newRow("attack") << moveSlider("horizontalSlider_Start_time", 127, true) << Bytes{b({11, ch, 40, 50, 127, 127})} << "label_Start_time" << "500ms";
    QTest::newRow("release") << moveSlider("horizontalSlider_release", 0, true) << Bytes{b({11, ch, 40, 50, 1, 0})} << "label_release" << "0ms";
    QTest::newRow("threshold") << moveSlider("horizontalSlider_Limiter", 50, true) << Bytes{b({11, ch, 50, 50, 1, 127})} << "label_Limiter" << "0dB";
    QTest::newRow("ratio") << moveSlider("horizontalSlider_ratio", 100, true) << Bytes{b({11, ch, 40, 100, 1, 127})} << "label_ratio" << "INF : 1";
    // The third byte of a delay frame is the side, 0 for left and 1 for right. Position 10 shows
    // 10 * 0.8 = 8.0ms.
    QTest::newRow("right delay") << moveSlider("horizontalSlider_Delay_R", 10, true) << Bytes{b({14, ch, 1, 10})} << "label_Delay_R" << "8.0ms";
}

template <class Editor> void runControlRow(int ch)
{
    QFETCH(Action, action);
    QFETCH(Bytes, payloads);
    QFETCH(QString, widget);
    QFETCH(QString, shown);
    EditorFixture<Editor> f;
    seedOutputs();
    f.show(ch);
    // AUX1 is a single output and hides its right delay, and a hidden slider cannot take the focus
    // that the row "right delay" asks for. The cast to QWidget lets findChild be called without
    // the template keyword, because the type of the editor depends on the parameter.
    static_cast<QWidget*>(f.editor)->findChild<QWidget*>(QStringLiteral("horizontalSlider_Delay_R"))->show();
    action(f.editor);
    QCOMPARE(f.payloads(), payloads);
    // Each check the fixture recorded must be exactly the acknowledgement built from its own byte
    // at index 3. That tests the rest of its bytes without listing them in the rows.
    for (const QByteArray& c : f.checks)
        QCOMPARE(c, Wire::ack(quint8(c.at(3))));
    if (!widget.isEmpty()) {
        // Labels, line edits and buttons all have a "text" property, so one lookup through QObject
        // serves every kind of widget a row may name.
        QObject* w = static_cast<QWidget*>(f.editor)->findChild<QObject*>(widget);
        QVERIFY(w);
        QCOMPARE(w->property("text").toString(), shown);
    }
}

} // namespace

void OutputsPages::auxControls_data()
{
    addControlRows(17);
    // The left delay slider has a different name on each page, so its row cannot be shared.
    // Position 3 shows 3 * 0.8 = 2.4ms.
    QTest::newRow("left delay") << moveSlider("horizontalSlider_Delay", 3, true) << Bytes{b({14, 17, 0, 3})} << "label_Delay" << "2.4ms";
    // An assign frame carries the bus, 0 for L and 1 for R, and then the new state. The seeds have
    // L on and R off, so the first click sends 0 and the second sends 127.
    QTest::newRow("assign L") << click("toolButton_to_L") << Bytes{b({18, 17, 0, 0})} << "toolButton_to_L" << "L";
    QTest::newRow("assign R") << click("toolButton_to_R") << Bytes{b({18, 17, 1, 127})} << "toolButton_to_R" << "R";
}

void OutputsPages::auxControls()
{
    runControlRow<OutputView>(17);
}

void OutputsPages::mainControls_data()
{
    addControlRows(21);
    QTest::newRow("left delay") << moveSlider("horizontalSlider_Delay_L", 3, true) << Bytes{b({14, 21, 0, 3})} << "label_Delay_L" << "2.4ms";
    QTest::newRow("pan centre") << moveSlider("horizontalSlider_Pan", 99, true) << Bytes{b({16, 21, 99})} << "label_PAN" << AllData::panText(99);
}

void OutputsPages::mainControls()
{
    runControlRow<MainOutputView>(21);
}

void OutputsPages::slidersMovedByThePageSendNothing()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    // Reloading the output shown leaves the focus on a slider the operator
    // held; the value the reload gives it sends nothing back.
    QSlider* ratio = f.widget<QSlider>("horizontalSlider_ratio");
    QVERIFY(focus(ratio));
    // The record changes behind the page's back, from 50 to 90, so the reload really moves the
    // slider and makes it signal. A page that took focus alone as proof of the operator's hand
    // would send this value back.
    out(17).compRatio = 90;
    f.show(17);
    QCOMPARE(ratio->value(), 90);
    QVERIFY(ratio->hasFocus());
    // Switching to a stereo output moves both delay sliders before the record is the new one's.
    QVERIFY(focus(f.widget<QSlider>("horizontalSlider_Delay")));
    f.show(19);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Delay_R")->value(), 50);
    QVERIFY(f.payloads().isEmpty());
    QCOMPARE(out(17).delayR, 50);

    EditorFixture<MainOutputView> m;
    seedOutputs();
    m.show(21);
    QVERIFY(focus(m.widget<QSlider>("horizontalSlider_Pan")));
    out(21).pan = 30;
    // An echo moves a focused slider just as a reload does, and it must stay as silent.
    m.echo(16, 21, 0);
    QCOMPARE(m.widget<QSlider>("horizontalSlider_Pan")->value(), 30);
    QVERIFY(m.payloads().isEmpty());
}

// The index is the band for code 9, where 242 means the whole EQ; for the cut frequencies it is 0.
// The rows cover both kinds of AUX output and the main page, with band echoes and whole EQ echoes.
void OutputsPages::heldEqSliderKeepsOperatorValue_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("AUX1 band 1 gain") << 17 << "horizontalSlider_DB1" << 9 << 0;
    QTest::newRow("AUX5/6 band 12 gain") << 20 << "horizontalSlider_DB12" << 9 << 11;
    QTest::newRow("AUX2 low cut") << 18 << "horizontalSlider_LCut" << 4 << 0;
    QTest::newRow("MAIN high cut") << 21 << "horizontalSlider_HCut" << 5 << 0;
    QTest::newRow("MAIN band 7 gain") << 21 << "horizontalSlider_DB7" << 9 << 6;
    QTest::newRow("AUX1 band 3 gain, whole EQ") << 17 << "horizontalSlider_DB3" << 9 << 242;
    QTest::newRow("MAIN band 12 gain, whole EQ") << 21 << "horizontalSlider_DB12" << 9 << 242;
}

void OutputsPages::heldEqSliderKeepsOperatorValue()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(int, code);
    QFETCH(int, index);
    // The editor class is a template argument and must be known at compile time, so the channel
    // picks one of two otherwise equal branches.
    if (channel == 21) {
        EditorFixture<MainOutputView> m;
        seedOutputs();
        m.show(channel);
        checkHeldSlider(m, qPrintable(slider), out(channel), code, channel, index);
    } else {
        EditorFixture<OutputView> f;
        seedOutputs();
        f.show(channel);
        checkHeldSlider(f, qPrintable(slider), out(channel), code, channel, index);
    }
}

// ---- chart ----

void OutputsPages::chartDrags()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(18);
    GEQ_Param p;
    // The band index counts from 0, so this drags band 4. The gain of -2.0 dB is stored as 120 -
    // 20 = 100, and 440 Hz goes out as 1, 184.
    p.index = 3;
    p.gain = -2.0f;
    p.q = 0.79f;
    p.freq = 440;
    f.editor->applyChartValue(p);
    // Q to the nearest tenth: 0.79 stores 8.
    QCOMPARE(out(18).eqQ[3], 8);
    QCOMPARE(out(18).eqGain[3], 100);
    // One applied point sends three equal frames, each already with the final gain, Q and
    // frequency. The extra parentheses keep the macro from splitting its argument at the commas
    // between the list elements. takePayloads also empties the list, so the next comparison sees
    // only new frames.
    QCOMPARE(f.takePayloads(), (Bytes{b({9, 18, 3, 100, 8, 1, 184}), b({9, 18, 3, 100, 8, 1, 184}), b({9, 18, 3, 100, 8, 1, 184})}));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq4")->text(), QStringLiteral("440"));
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q4")->value(), 0.8);

    f.chart->setSelectedPoint(Chartview::HighCutPoint);
    // Index 200 is the high cut's point and not a band, so only the frequency counts: 8000 Hz is
    // 0x1F40 and goes out with code 5. The gain and Q left over in the struct from the drag before
    // must have no effect.
    p.index = 200;
    p.freq = 8000;
    f.editor->applyChartValue(p);
    QCOMPARE(out(18).lpfFreq, 8000);
    QCOMPARE(f.takePayloads(), Bytes{b({5, 18, 0x1F, 0x40})});
    QCOMPARE(f.widget<QSlider>("horizontalSlider_HCut")->value(), f.chart->cutFreqToSliderPos(1));
    QCOMPARE(f.widget<QLabel>("label_HCut")->text(), QStringLiteral("8000Hz"));

    for (int index : {12, 14, 99, 150, -1}) {
        p.index = qint16(index);
        // These indexes are neither a band from 0 to 11 nor one of the cut points 100 and 200.
        // They have to be dropped without a frame.
        f.editor->applyChartValue(p);
    }
    QVERIFY(f.payloads().isEmpty());
}

void OutputsPages::cutSliderKeepsPositionOnResize()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    QSlider* s = f.widget<QSlider>("horizontalSlider_LCut");
    for (int pos : {1, 333, 999}) {
        // The position is turned into a whole number of hertz and stored. Turning that number back
        // could give a neighbouring position, so syncCutSliders must leave a slider alone that
        // already stands for the stored frequency.
        s->setValue(pos);
        f.editor->syncCutSliders();
        QCOMPARE(s->value(), pos);
    }
    // The moves above sent frames of their own; they are dropped so that the last check sees only
    // what the sync does.
    f.clear();
    out(17).hpfFreq = 1000;
    f.chart->setSelectedPoint(Chartview::LowCutPoint);
    // Here the frequency changes in the record and the chart but not on the slider. The sync now
    // has to move the slider and rewrite its caption, both without sending. Argument 0 selects the
    // low cut.
    f.chart->setCutFreq(0, 1000);
    f.editor->syncCutSliders();
    QCOMPARE(s->value(), f.chart->cutFreqToSliderPos(0));
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("1000Hz"));
    QVERIFY(f.payloads().isEmpty());
}

// ---- echoes ----

using Change = std::function<void(OutputChannelData&)>;
using Check = std::function<bool(QWidget* page, Chartview* chart)>;
// A Change edits the record as the console would; a Check tells whether page and chart show the
// result. Both travel in test rows and so need the metatype declaration.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Check)

namespace {

Check textIs(const char* name, const QString& text)
{
    return [=](QWidget* page, Chartview*) { return child<QObject>(page, name)->property("text").toString() == text; };
}

} // namespace

void OutputsPages::auxEchoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Check>("check");
    // An echo carries no value, only code, channel and index; the page reads the new value from
    // the record. For a cut frequency the chart must also select the matching point, 100 for the
    // low cut and 200 for the high cut.
    QTest::newRow("4 hpf freq") << 4 << 0 << Change([](OutputChannelData& r) { r.hpfFreq = 500; })
                                << Check([](QWidget* p, Chartview* c) {
                                       return textIs("label_LCut", "500Hz")(p, c) && Chartview::selectedPoint() == 100
                                           && c->eqData().lowCutFreq == 500.0f
                                           && child<QSlider>(p, "horizontalSlider_LCut")->value() == c->cutFreqToSliderPos(0);
                                   });
    QTest::newRow("5 lpf freq") << 5 << 0 << Change([](OutputChannelData& r) { r.lpfFreq = 5000; })
                                << Check([](QWidget* p, Chartview* c) {
                                       return textIs("label_HCut", "5000Hz")(p, c) && Chartview::selectedPoint() == 200
                                           && c->eqData().highCutFreq == 5000.0f;
                                   });
    QTest::newRow("6 hpf type") << 6 << 0 << Change([](OutputChannelData& r) { r.hpfType = 6; })
                                << Check([](QWidget* p, Chartview* c) {
                                       return child<QComboBox>(p, "comboBox_L")->currentIndex() == 6 && c->eqData().lowCutType == 6;
                                   });
    QTest::newRow("7 lpf type") << 7 << 0 << Change([](OutputChannelData& r) { r.lpfType = 0; })
                                << Check([](QWidget* p, Chartview*) { return child<QComboBox>(p, "comboBox_H")->currentIndex() == 0; });
    QTest::newRow("8 eq switch") << 8 << 0 << Change([](OutputChannelData& r) { r.eqSwitch = 0; }) << textIs("toolButton_eq_sw", "关");
    // Band index 4 is the fifth band, whose widgets end in 5. Gain 60 shows (60 - 120) / 10 = -6.0
    // dB and Q 33 shows 3.3. The echo also selects this band on the chart.
    QTest::newRow("9 band") << 9 << 4 << Change([](OutputChannelData& r) { r.eqGain[4] = 60; r.eqFreq[4] = 4321; r.eqQ[4] = 33; })
                            << Check([](QWidget* p, Chartview* c) {
                                   return textIs("lineEdit_EQ_DB5", "-6.0")(p, c) && textIs("lineEdit_EQ_Freq5", "4321")(p, c)
                                       && child<QDoubleSpinBox>(p, "doubleSpinBox_Q5")->value() == 3.3
                                       && Chartview::selectedPoint() == 4 && c->eqData().freq[4] == 4321.0f;
                               });
    // Index 242 makes the page reread every band, so the first and the last one stand for all. The
    // low cut was not changed and must still be 80 Hz on the chart.
    QTest::newRow("9 whole eq") << 9 << 242 << Change([](OutputChannelData& r) { r.eqFreq[0] = 33; r.eqFreq[11] = 15000; })
                                << Check([](QWidget* p, Chartview* c) {
                                       return textIs("lineEdit_EQ_Freq1", "33")(p, c) && textIs("lineEdit_EQ_Freq12", "15000")(p, c)
                                           && c->eqData().freq[11] == 15000.0f && c->eqData().lowCutFreq == 80.0f;
                                   });
    // A console EQ block carries the cuts too: labels, sliders, type boxes and the chart show them.
    QTest::newRow("9 whole eq with new cuts")
        << 9 << 242 << Change([](OutputChannelData& r) {
               r.eqFreq[0] = 33;
               r.hpfFreq = 100;
               r.lpfFreq = 5000;
               r.hpfType = 5;
               r.lpfType = 1;
           })
        << Check([](QWidget* p, Chartview* c) {
               const EQ_ChartData d = c->eqData();
               return textIs("lineEdit_EQ_Freq1", "33")(p, c) && textIs("label_LCut", "100Hz")(p, c)
                   && textIs("label_HCut", "5000Hz")(p, c)
                   && child<QSlider>(p, "horizontalSlider_LCut")->value() == c->cutSliderPosOf(100)
                   && child<QSlider>(p, "horizontalSlider_HCut")->value() == c->cutSliderPosOf(5000)
                   && child<QComboBox>(p, "comboBox_L")->currentIndex() == 5
                   && child<QComboBox>(p, "comboBox_H")->currentIndex() == 1 && d.lowCutFreq == 100.0f
                   && d.highCutFreq == 5000.0f && d.lowCutType == 5 && d.highCutType == 1;
           });
    QTest::newRow("10 comp switch") << 10 << 0 << Change([](OutputChannelData& r) { r.compSwitch = 127; }) << textIs("toolButton_comp_sw", "开");
    QTest::newRow("11 compressor") << 11 << 0 << Change([](OutputChannelData& r) { r.compAttack = 127; r.compRatio = 0; })
                                   << Check([](QWidget* p, Chartview* c) {
                                          return textIs("label_Start_time", "500ms")(p, c) && textIs("label_ratio", "1.00 : 1")(p, c)
                                              && child<QSlider>(p, "horizontalSlider_Start_time")->value() == 127;
                                      });
    // On the AUX page a delay echo refreshes both sides whatever its index, so even 7 works. The
    // right slider is hidden on AUX1 but is updated all the same. The main page goes by the index;
    // see mainEchoes.
    QTest::newRow("14 delay any index") << 14 << 7 << Change([](OutputChannelData& r) { r.delayL = 10; r.delayR = 20; })
                                        << Check([](QWidget* p, Chartview* c) {
                                               return textIs("label_Delay", "8.0ms")(p, c) && textIs("label_Delay_R", "16.0ms")(p, c)
                                                   && child<QSlider>(p, "horizontalSlider_Delay_R")->value() == 20;
                                           });
    QTest::newRow("18 assign R") << 18 << 1 << Change([](OutputChannelData& r) { r.assignR = 127; })
                                 << Check([](QWidget* p, Chartview*) { return isOnLook(child<QToolButton>(p, "toolButton_to_R")); });
    QTest::newRow("24 phase") << 24 << 0 << Change([](OutputChannelData& r) { r.phase = 127; }) << textIs("toolButton_Phase", "反相");
}

void OutputsPages::auxEchoes()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(Change, change);
    QFETCH(Check, check);
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    change(out(17));
    // The check must fail before the echo. This proves that it can tell the old state from the new
    // one, and that the page changes because of the echo and not merely because the record did.
    QVERIFY(!check(f.editor, f.chart));
    f.echo(code, 17, index);
    QVERIFY(check(f.editor, f.chart));
    QVERIFY(f.payloads().isEmpty());
}

void OutputsPages::mainEchoes()
{
    EditorFixture<MainOutputView> f;
    seedOutputs();
    f.show(21);
    out(21).delayL = 10;
    out(21).delayR = 20;
    // The main page takes the index as the side. Index 1 updates the right delay alone, so the
    // left caption still reads 80.0ms although its record already holds 10.
    f.echo(14, 21, 1);
    QCOMPARE(f.widget<QLabel>("label_Delay_R")->text(), QStringLiteral("16.0ms"));
    QCOMPARE(f.widget<QLabel>("label_Delay_L")->text(), QStringLiteral("80.0ms"));
    // Index 2 names no side and is ignored. Only index 0, sent next, brings the left delay up to
    // date.
    f.echo(14, 21, 2);
    QCOMPARE(f.widget<QLabel>("label_Delay_L")->text(), QStringLiteral("80.0ms"));
    f.echo(14, 21, 0);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Delay_L")->value(), 10);

    out(21).pan = 0;
    f.echo(16, 21, 0);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Pan")->value(), 0);
    QCOMPARE(f.widget<QLabel>("label_PAN")->text(), AllData::panText(0));

    out(21).phase = 127;
    f.echo(24, 21, 0);
    QCOMPARE(f.widget<QToolButton>("toolButton_Phase")->text(), QStringLiteral("反相"));
    // The main page has no bus assignment; echo 18 only reaches the AUX page.
    f.echo(18, 21, 0);
    QVERIFY(f.payloads().isEmpty());

    // With the pan slider in focus an echo still sends nothing back.
    QSlider* pan = f.widget<QSlider>("horizontalSlider_Pan");
    QVERIFY(focus(pan));
    out(21).pan = 150;
    f.echo(16, 21, 0);
    QCOMPARE(pan->value(), 150);
    QVERIFY(f.payloads().isEmpty());
}

void OutputsPages::echoFilter()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    // Another channel is current (the main output is shown): nothing moves.
    DeviceState::currentChannel = 21;
    // This value waits in the record while the page ignores the echo. It appears as 999 further
    // down, when the page accepts an echo for its band again.
    out(17).eqFreq[0] = 999;
    f.echo(9, 17, 0);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("100"));
    // The page's channel is current but the echo is for another output.
    DeviceState::currentChannel = 17;
    out(18).eqFreq[0] = 555;
    f.echo(9, 18, 0);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("100"));
    // Code 16 is the main page's.
    out(17).pan = 0;
    f.echo(16, 17, 0);
    // The page still acts on its own echoes afterwards: the ready flag came back.
    f.echo(9, 17, 0);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("999"));
    // An edit after the ignored echoes shows that sending works too. Exactly one frame is
    // expected, with 1000 Hz as 3, 232.
    f.widget<QLineEdit>("lineEdit_EQ_Freq1")->setText(QStringLiteral("1000"));
    emit f.widget<QLineEdit>("lineEdit_EQ_Freq1")->editingFinished();
    QCOMPARE(f.payloads(), Bytes{b({9, 17, 0, 120, 10, 3, 232})});
}

// ---- compressor, delay and pan sliders: echoes while held, the wheel ----

using Field = std::function<qint32&(OutputChannelData&)>;
using FrameOf = std::function<QByteArray(int)>;
// A Field returns a reference, so one row entry both reads and writes its place in the record. A
// FrameOf builds the payload expected for any given value.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(FrameOf)

namespace {

// The sliders the operator drags whose echo comes back with the value applied.
void addLevelSliderRows()
{
    // Two tests share these rows: heldSliderRow uses all the columns, while wheelRow leaves out
    // code and index because it sends no echo.
    QTest::addColumn<bool>("mainPage");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<Field>("field");
    QTest::addColumn<FrameOf>("frame");
    for (const bool mainPage : {false, true}) {
        const int ch = mainPage ? 21 : 17;
        const QString page = mainPage ? QStringLiteral("MAIN ") : QStringLiteral("AUX1 ");
        auto row = [&](const char* what, const char* slider, const char* label, int code, int index, Field field,
                       FrameOf frame) {
            QTest::newRow(qPrintable(page + QLatin1String(what)))
                << mainPage << ch << QString::fromLatin1(slider) << QString::fromLatin1(label) << code << index
                << field << frame;
        };
        // The explicit return type keeps the reference; without it the lambda would return a copy,
        // and writes would miss the record. The channel is captured by value because the frame
        // function is called after this function has returned. The fixed bytes 40, 50 and 127 are
        // the seeds of the fields that do not move.
        row("attack", "horizontalSlider_Start_time", "label_Start_time", 11, 0,
            [](OutputChannelData& r) -> qint32& { return r.compAttack; },
            [ch](int v) { return b({11, ch, 40, 50, v, 127}); });
        row("release", "horizontalSlider_release", "label_release", 11, 0,
            [](OutputChannelData& r) -> qint32& { return r.compRelease; },
            [ch](int v) { return b({11, ch, 40, 50, 1, v}); });
        row("threshold", "horizontalSlider_Limiter", "label_Limiter", 11, 0,
            [](OutputChannelData& r) -> qint32& { return r.compThreshold; },
            [ch](int v) { return b({11, ch, v, 50, 1, 127}); });
        row("ratio", "horizontalSlider_ratio", "label_ratio", 11, 0,
            [](OutputChannelData& r) -> qint32& { return r.compRatio; },
            [ch](int v) { return b({11, ch, 40, v, 1, 127}); });
        row("left delay", mainPage ? "horizontalSlider_Delay_L" : "horizontalSlider_Delay",
            mainPage ? "label_Delay_L" : "label_Delay", 14, 0,
            [](OutputChannelData& r) -> qint32& { return r.delayL; }, [ch](int v) { return b({14, ch, 0, v}); });
    }
    QTest::newRow("MAIN right delay") << true << 21 << "horizontalSlider_Delay_R" << "label_Delay_R" << 14 << 1
                                      << Field([](OutputChannelData& r) -> qint32& { return r.delayR; })
                                      << FrameOf([](int v) { return b({14, 21, 1, v}); });
    // The right delay is tested on channel 19, because AUX1 keeps that slider hidden and it could
    // not take the focus.
    QTest::newRow("AUX3/4 right delay") << false << 19 << "horizontalSlider_Delay_R" << "label_Delay_R" << 14 << 1
                                        << Field([](OutputChannelData& r) -> qint32& { return r.delayR; })
                                        << FrameOf([](int v) { return b({14, 19, 1, v}); });
    QTest::newRow("MAIN pan") << true << 21 << "horizontalSlider_Pan" << "label_PAN" << 16 << 0
                              << Field([](OutputChannelData& r) -> qint32& { return r.pan; })
                              << FrameOf([](int v) { return b({16, 21, v}); });
}

// Follows one slider through a drag with a late echo, the release, and the short hold after it.
// The order of the steps matters: each one starts from the slider position and the record the step
// before has left.
template <class Editor> void heldSliderRow()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(Field, field);
    QFETCH(FrameOf, frame);
    EditorFixture<Editor> f;
    seedOutputs();
    f.show(channel);
    QSlider* s = f.template widget<QSlider>(qPrintable(slider));
    QLabel* l = f.template widget<QLabel>(qPrintable(label));
    QVERIFY(s && l);

    // The operator takes the slider and drags it over 5 to 9.
    QVERIFY(focus(s));
    // Marking the slider as pressed makes the following position changes a drag, and each of them
    // sends its frame at once. The page must send both 5 and 9, not just the last value.
    s->setSliderDown(true);
    s->setSliderPosition(5);
    s->setSliderPosition(9);
    QCOMPARE(f.takePayloads(), (Bytes{frame(5), frame(9)}));
    const QString shown = l->text();

    // The console's late echo of 5 arrives while the slider is still held.
    field(out(channel)) = 5;
    f.echo(code, channel, index);
    QCOMPARE(f.payloads(), Bytes{});
    QCOMPARE(s->value(), 9);
    QCOMPARE(l->text(), shown);
    // The record has the console's word.
    QCOMPARE(field(out(channel)), 5);

    // The operator's next value goes out as it is.
    s->setSliderPosition(10);
    // Letting go must not send the last value again: moving to 10 and releasing together give
    // exactly one frame.
    s->setSliderDown(false);
    QCOMPARE(f.takePayloads(), Bytes{frame(10)});
    QCOMPARE(field(out(channel)), 10);

    // Let go, it is held a moment longer; then it shows the console's word,
    // its caption too, and sends nothing.
    field(out(channel)) = 12;
    // The slider is no longer pressed, yet it still shows 10, so the echo's value 12 waits in the
    // record. Once the hold ends, the page reads the record and moves slider and caption without
    // an operator's frame going out.
    f.echo(code, channel, index);
    QCOMPARE(s->value(), 10);
    const QString at10 = l->text();
    QVERIFY(holdEnds(s));
    QCOMPARE(s->value(), 12);
    QVERIFY(l->text() != at10);
    QCOMPARE(f.payloads(), Bytes{});

    checkSteppedSlider(f, s, out(channel), code, channel, index);
}

template <class Editor> void wheelRow()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(Field, field);
    QFETCH(FrameOf, frame);
    EditorFixture<Editor> f;
    seedOutputs();
    // Set after the seeds and before show, so that the slider starts at 20 and has room to move
    // down.
    field(out(channel)) = 20;
    f.show(channel);
    QSlider* s = f.template widget<QSlider>(qPrintable(slider));
    QLabel* l = f.template widget<QLabel>(qPrintable(label));
    QVERIFY(s && l);
    QCOMPARE(s->value(), 20);

    // Another window is active: the slider under the pointer gets no focus.
    QWidget other;
    // A second top-level window takes the activation away from the fixture's host. The test waits
    // until that has really happened, since window activation is asynchronous.
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!f.host.isActiveWindow());

    const QPoint at = s->rect().center();
    // An angle delta of -120 is one notch of a common wheel, turned towards the user. sendEvent
    // delivers it directly to the slider and returns when it has been handled.
    QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
    // The slider moves without ever getting the focus, so the page cannot use focus to recognise
    // an operator's change.
    QVERIFY(!s->hasFocus());
    // The distance of one notch depends on the slider's step and the system's scroll setting, so
    // the test takes the value reached and only requires that it is no longer 20.
    const int v = s->value();
    QVERIFY(v != 20);
    // Stored and sent like a drag, and the label tells the same as a reload.
    QCOMPARE(f.payloads(), Bytes{frame(v)});
    QCOMPARE(field(out(channel)), v);
    const QString shown = l->text();
    // The reload writes caption and position afresh from the record. If they match what the wheel
    // left, the page used the same conversion both times.
    f.show(channel);
    QCOMPARE(s->value(), v);
    QCOMPARE(l->text(), shown);
}

} // namespace

void OutputsPages::heldSliderKeepsOperatorValue_data()
{
    addLevelSliderRows();
}

void OutputsPages::heldSliderKeepsOperatorValue()
{
    QFETCH(bool, mainPage);
    if (mainPage)
        heldSliderRow<MainOutputView>();
    else
        heldSliderRow<OutputView>();
}

void OutputsPages::wheelOverInactiveWindow_data()
{
    addLevelSliderRows();
}

void OutputsPages::wheelOverInactiveWindow()
{
    QFETCH(bool, mainPage);
    if (mainPage)
        wheelRow<MainOutputView>();
    else
        wheelRow<OutputView>();
}

void OutputsPages::echoBandWithoutWidget_data()
{
    QTest::addColumn<int>("band");
    // The values lie just past the last band, well beyond it, on either side of the whole EQ index
    // 242, and below zero. None of them has a widget.
    for (int band : {12, 13, 14, 15, 100, 241, 243, 255, -1})
        QTest::newRow(qPrintable(QString::number(band))) << band;
}

void OutputsPages::echoBandWithoutWidget()
{
    QFETCH(int, band);
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    const EQ_ChartData before = f.chart->eqData();
    // An index beyond the widgets must neither move the curve nor select a point, so the selection
    // still reads NoPoint as the load left it.
    f.echo(9, 17, band);
    QCOMPARE(f.chart->eqData().freq[0], before.freq[0]);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::NoPoint));
    QVERIFY(f.payloads().isEmpty());

    EditorFixture<MainOutputView> m;
    seedOutputs();
    m.show(21);
    m.echo(9, 21, band);
    QVERIFY(m.payloads().isEmpty());
}

// ---- mends around a page that is not in front ----

void OutputsPages::refreshEqLeavesChartOfOtherEditor()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(17);
    // A second editor shares the chart and the host window. It is declared after the fixture and
    // so is destroyed first; its destructor takes it out of the host's children, which keeps the
    // host from deleting a stack object.
    MainOutputView mainPage(f.chart, &f.host);
    DeviceState::currentChannel = 21;
    mainPage.loadChannel(21);
    const EQ_ChartData shown = f.chart->eqData();

    // AUX1 is loaded but not in front: its refresh keeps the main output's curve.
    out(17).eqFreq[2] = 2222;
    // The refresh has two halves: the page's own widgets follow its record at once, but the chart
    // is touched only when the page may draw on it. Band 3 therefore reads 2222 in the edit while
    // the curve keeps its old frequency.
    f.editor->refreshEq();
    QCOMPARE(f.chart->eqData().freq[2], shown.freq[2]);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq3")->text(), QStringLiteral("2222"));
    QVERIFY(f.payloads().isEmpty());

    // Back in front, a refresh draws its own bands.
    DeviceState::currentChannel = 17;
    f.editor->refreshEq();
    QCOMPARE(f.chart->eqData().freq[2], 2222.0f);
}

// The DCA dialog holds currentChannel at a group; the page on screen still owns
// the chart, so a console EQ reset reaches it and the next drag sends the new values.
void OutputsPages::refreshEqWhileDcaGroupHeld()
{
    EditorFixture<OutputView> f;
    OutputChannelData& r = out(17);
    r.eqFreq[2] = 5000;
    r.eqQ[2] = 40;
    f.show(17);
    DeviceState::currentChannel = 37;
    // Overwrites the 5000 Hz and the Q set above with the defaults, as a reset from the console
    // would. The resulting frequency is read back instead of being written here as a number.
    AllData::setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 15);
    const int resetFreq = r.eqFreq[2];
    f.editor->refreshEq();
    QCOMPARE(int(f.chart->eqData().freq[2]), resetFreq);

    GEQ_Param p;
    p.index = 2;
    p.gain = 3.0f;
    // A drag that changes only the gain still passes the chart's frequency and Q along. Had the
    // chart missed the reset, it would hand over the old 5000 Hz and the page would write that
    // back into the record.
    p.freq = quint16(f.chart->eqData().freq[2]);
    p.q = f.chart->eqData().q[2];
    f.clear();
    f.editor->applyChartValue(p);
    QCOMPARE(r.eqFreq[2], resetFreq);

    // A page not on screen leaves the chart alone.
    f.editor->hide();
    r.eqFreq[2] = 3333;
    f.editor->refreshEq();
    QCOMPARE(int(f.chart->eqData().freq[2]), resetFreq);
}

void OutputsPages::refreshEqBeforeLoad()
{
    EditorFixture<OutputView> f;
    EditorFixture<MainOutputView> m;
    const EQ_ChartData before = f.chart->eqData();
    // Makes the AUX page's channel current, so the calls below are stopped by the missing load and
    // not by a mismatch of channels.
    DeviceState::currentChannel = 17;
    f.editor->refreshEq();
    f.editor->syncCutSliders();
    GEQ_Param p;
    p.index = 1;
    f.editor->applyChartValue(p);
    m.editor->refreshEq();
    // Even an echo for the whole EQ on the current channel does nothing before a load. The edit
    // keeps its initial 1 and the chart its number of bands.
    f.echo(9, 17, 242);
    QCOMPARE(f.chart->eqData().bandCount, before.bandCount);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("1"));
    QVERIFY(f.payloads().isEmpty());
    QVERIFY(m.payloads().isEmpty());
}

void OutputsPages::switchBeforeLoadDoesNothing()
{
    EditorFixture<OutputView> f;
    // Takes a byte copy of all output records. Comparing the whole block afterwards finds a write
    // to any output, not just to the one a button might have picked by mistake.
    const QByteArray image(reinterpret_cast<const char*>(AllData::outputData), sizeof AllData::outputData);
    for (const char* name : {"toolButton_to_L", "toolButton_to_R", "toolButton_eq_sw", "toolButton_comp_sw", "toolButton_Phase"})
        f.widget<QToolButton>(name)->click();
    QVERIFY(f.payloads().isEmpty());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(AllData::outputData), sizeof AllData::outputData), image);
}

// ---- sections, focus, language, copy ----

void OutputsPages::sections()
{
    // The window is kept narrower than the page's contents so that there is something to scroll.
    // The check on the bar's maximum makes the test fail early if that no longer holds.
    EditorFixture<OutputView> f(900, 500);
    seedOutputs();
    f.show(17);
    // Lets the layout settle first; before that the scroll range and the frame positions read
    // below may not be final.
    QApplication::processEvents();
    QScrollBar* bar = f.widget<QScrollArea>("scrollArea")->horizontalScrollBar();
    QPushButton* setting = f.widget<QPushButton>("pushButton_setting");
    QPushButton* eq = f.widget<QPushButton>("pushButton_EQ");
    QPushButton* comp = f.widget<QPushButton>("pushButton_comp");
    QVERIFY(bar->maximum() > 0);
    // A section's button is disabled while that section is in view, so the enabled state doubles
    // as the mark of the current section.
    QVERIFY(!setting->isEnabled());

    eq->click();
    // A jump puts the frame 2 pixels in from the left edge. Near the end the bar cannot go that
    // far and stops at its maximum, so the expected value is limited the same way.
    QCOMPARE(bar->value(), qMin(f.widget<QFrame>("frame_EQ")->x() - 2, bar->maximum()));
    QVERIFY(!eq->isEnabled() && setting->isEnabled() && comp->isEnabled());

    comp->click();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!comp->isEnabled() && eq->isEnabled());

    setting->click();
    QCOMPARE(bar->value(), 0);
    QVERIFY(!setting->isEnabled());

    // Scrolling by hand picks the section in view; fully right is the compressor.
    bar->setValue(f.widget<QFrame>("frame_EQ")->x());
    QVERIFY(!eq->isEnabled());
    bar->setValue(bar->maximum());
    QVERIFY(!comp->isEnabled() && eq->isEnabled());
    QVERIFY(f.payloads().isEmpty());

    EditorFixture<MainOutputView> m(900, 500);
    m.show(21);
    QApplication::processEvents();
    QScrollBar* mbar = m.widget<QScrollArea>("scrollArea")->horizontalScrollBar();
    // The main page begins with its EQ section, so the EQ button is the disabled one at the left
    // end, both at the start and after scrolling back.
    QVERIFY(!m.widget<QPushButton>("pushButton_EQ")->isEnabled());
    m.widget<QPushButton>("pushButton_comp")->click();
    QCOMPARE(mbar->value(), qMin(m.widget<QFrame>("frame_limiter")->x() - 2, mbar->maximum()));
    mbar->setValue(0);
    QVERIFY(!m.widget<QPushButton>("pushButton_EQ")->isEnabled());
}

void OutputsPages::focusSelectsChartPoint_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("point");
    QTest::newRow("band 1") << "horizontalSlider_DB1" << 0;
    QTest::newRow("band 12") << "horizontalSlider_DB12" << 11;
    // Bands select the points 0 to 11; the two cuts use 100 and 200, numbers that no band can
    // have.
    QTest::newRow("low cut") << "horizontalSlider_LCut" << 100;
    QTest::newRow("high cut") << "horizontalSlider_HCut" << 200;
}

void OutputsPages::focusSelectsChartPoint()
{
    QFETCH(QString, slider);
    QFETCH(int, point);
    {
        // The inner scope ends the AUX fixture before the main one is built, so only one page at a
        // time reacts to the focus.
        EditorFixture<OutputView> f;
        f.show(19);
        QVERIFY(focus(f.widget<QSlider>(qPrintable(slider))));
        QCOMPARE(Chartview::selectedPoint(), point);
        QVERIFY(f.payloads().isEmpty());
    }
    EditorFixture<MainOutputView> m;
    m.show(21);
    QVERIFY(focus(m.widget<QSlider>(qPrintable(slider))));
    QCOMPARE(Chartview::selectedPoint(), point);
    // selectBand hands the focus to the band's slider.
    if (point < 100) {
        // The slider still has the focus from the step above. Moving it to the editor first makes
        // sure that selectBand is what brings it back.
        m.editor->setFocus();
        Chartview::selectedPoint();
        m.editor->selectBand(point);
        QVERIFY(m.widget<QSlider>(qPrintable(slider))->hasFocus());
    }
}

void OutputsPages::languageChange()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(19);
    // Emptying the label first means that its caption can only come from the page's answer to the
    // language event.
    f.widget<QLabel>("label_T_RATIO")->clear();
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(f.editor, &change);
    QCOMPARE(f.widget<QLabel>("label_T_RATIO")->text(), QStringLiteral("压缩比率："));
    // Channel 19 is a stereo pair, so after the texts are renewed the page must again put in the
    // "left delay" wording and the state captions of its buttons.
    QCOMPARE(f.widget<QLabel>("label_T_DELAY")->text(), QStringLiteral("左延时"));
    QCOMPARE(f.widget<QLabel>("label_T_Q")->text(), QStringLiteral("Q："));
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), QStringLiteral("开"));

    EditorFixture<MainOutputView> m;
    QApplication::sendEvent(m.editor, &change);
    // Nothing loaded: the switch keeps the form's caption.
    QCOMPARE(m.widget<QLabel>("label_T_DELAY_L")->text(), QStringLiteral("延时-左："));
    QCOMPARE(m.widget<QLabel>("label_T_PAN")->text(), QStringLiteral("声像："));
}

void OutputsPages::copyDialogRelay()
{
    EditorFixture<OutputView> f;
    seedOutputs();
    f.show(18);
    Copyview* dialog = f.editor->findChild<Copyview*>();
    QVERIFY(dialog);
    // A DCA group may hold currentChannel; the dialog copies from the page's output.
    DeviceState::currentChannel = 40;
    bool ranModal = false;
    int source = -1;
    // The click below does not return until the dialog is closed. The timer is therefore armed
    // first and fires inside the dialog's own event loop, where it notes the state and rejects the
    // dialog. Without it the test would hang. The captured references stay valid because this
    // function is still waiting.
    QTimer::singleShot(0, dialog, [&] {
        ranModal = dialog->isVisible() && dialog->isModal();
        source = dialog->sourceChannel();
        dialog->reject();
    });
    f.widget<QToolButton>("toolButton_Copy")->click();
    // The flag also stays false if the timer never ran, so this proves that the dialog really
    // opened and was modal.
    QVERIFY(ranModal);
    QCOMPARE(source, 18);
    QCOMPARE(DeviceState::currentChannel, 40);
    f.show(17);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QStringLiteral("100"));

    const QByteArray frame = AllData::buildCommand(5, 17);
    // Emits the dialog's signal as a copy would. The page must pass check and frame on unchanged
    // and exactly once, in the same order of arguments.
    emit dialog->CommunicationWrite(QByteArray("chk"), frame);
    QCOMPARE(f.frames, QList<QByteArray>{frame});
    QCOMPARE(f.checks, QList<QByteArray>{QByteArray("chk")});
    // Copying is offered on the AUX page only; the main page does not even have the button.
    QVERIFY(!f.editor->findChild<QToolButton*>(QStringLiteral("toolButton_Copy"))->isHidden());
    EditorFixture<MainOutputView> m;
    QVERIFY(!m.editor->findChild<QToolButton*>(QStringLiteral("toolButton_Copy")));
}

void OutputsPages::gainTenthsRoundTrip_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("AUX2") << 18;
    QTest::newRow("MAIN") << 21;
}

// Every tenth typed is stored, sent and shown as typed.
void OutputsPages::gainTenthsRoundTrip()
{
    QFETCH(int, channel);
    if (channel == 21)
        typeEveryTenth<MainOutputView>(channel);
    else
        typeEveryTenth<OutputView>(channel);
}

// Every echo code on the page's own channel, after the console changed the record:
// the widgets showing that parameter change, and no other.
void OutputsPages::echoUpdatesExactlyItsWidgets_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("widgets");
    using L = QStringList;
    // One row describes the same console change for both pages. An empty list means that the page
    // must not react at all, as for pan on the AUX page or the bus assignment on the main page.
    struct Row {
        const char* name;
        int code;
        int index;
        Change change;
        L aux; // on the AUX page
        L main;
        int auxChannel = 17; // the stereo AUX pairs show the right delay
    };
    // Each change sets a single field, so only the widgets showing that field may differ. The left
    // delay echo makes the AUX page reread both sides, but the right one keeps its value and is
    // not listed. The names are compared as one joined string, so their order counts.
    const Row rows[] = {
        {"4 low cut", 4, 0, [](OutputChannelData& r) { r.hpfFreq = 500; }, L{"horizontalSlider_LCut", "label_LCut"}, L{"horizontalSlider_LCut", "label_LCut"}},
        {"5 high cut", 5, 0, [](OutputChannelData& r) { r.lpfFreq = 5000; }, L{"horizontalSlider_HCut", "label_HCut"}, L{"horizontalSlider_HCut", "label_HCut"}},
        {"6 low cut type", 6, 0, [](OutputChannelData& r) { r.hpfType = 5; }, L{"comboBox_L"}, L{"comboBox_L"}},
        {"7 high cut type", 7, 0, [](OutputChannelData& r) { r.lpfType = 1; }, L{"comboBox_H"}, L{"comboBox_H"}},
        {"8 eq switch", 8, 0, [](OutputChannelData& r) { r.eqSwitch = 0; }, L{"toolButton_eq_sw"}, L{"toolButton_eq_sw"}},
        {"9 band", 9, 4, [](OutputChannelData& r) { r.eqGain[4] = 60; }, L{"horizontalSlider_DB5", "lineEdit_EQ_DB5"}, L{"horizontalSlider_DB5", "lineEdit_EQ_DB5"}},
        {"10 comp switch", 10, 0, [](OutputChannelData& r) { r.compSwitch = 127; }, L{"toolButton_comp_sw"}, L{"toolButton_comp_sw"}},
        {"11 comp", 11, 0, [](OutputChannelData& r) { r.compRatio = 20; }, L{"horizontalSlider_ratio", "label_ratio"}, L{"horizontalSlider_ratio", "label_ratio"}},
        {"14 delay left", 14, 0, [](OutputChannelData& r) { r.delayL = 10; }, L{"horizontalSlider_Delay", "label_Delay"}, L{"horizontalSlider_Delay_L", "label_Delay_L"}, 19},
        {"14 delay right", 14, 1, [](OutputChannelData& r) { r.delayR = 20; }, L{"horizontalSlider_Delay_R", "label_Delay_R"}, L{"horizontalSlider_Delay_R", "label_Delay_R"}, 19},
        {"16 pan", 16, 0, [](OutputChannelData& r) { r.pan = 150; }, L{}, L{"horizontalSlider_Pan", "label_PAN"}},
        {"18 assign L", 18, 0, [](OutputChannelData& r) { r.assignL = 0; }, L{"toolButton_to_L"}, L{}},
        {"18 assign R", 18, 1, [](OutputChannelData& r) { r.assignR = 127; }, L{"toolButton_to_R"}, L{}},
        {"24 phase", 24, 0, [](OutputChannelData& r) { r.phase = 127; }, L{"toolButton_Phase"}, L{"toolButton_Phase"}},
    };
    for (const Row& row : rows) {
        QTest::addRow("aux %s", row.name) << row.auxChannel << row.code << row.index << row.change << row.aux;
        QTest::addRow("main %s", row.name) << 21 << row.code << row.index << row.change << row.main;
    }
}

namespace {
// Compares the state of the page's widgets before and after one echo and returns the names of
// those that changed. The first snapshot is taken after the load, so only the effect of the echo
// is seen.
template <class Editor> QString echoChanges(int channel, int code, int index, const Change& change)
{
    EditorFixture<Editor> f;
    seedOutputs();
    f.show(channel);
    f.clear();
    const auto before = widgetsnapshot::take(f.editor);
    change(out(channel));
    f.echo(code, channel, index);
    const QStringList touched = widgetsnapshot::changed(before, widgetsnapshot::take(f.editor));
    // If anything was sent, a text is returned that matches no list of widgets. The row then fails
    // with the reason in its message, even when the right widgets changed.
    return f.payloads().isEmpty() ? touched.join(QLatin1Char(' ')) : QStringLiteral("(sent a frame)");
}
} // namespace

void OutputsPages::echoUpdatesExactlyItsWidgets()
{
    QFETCH(int, channel);
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(Change, change);
    QFETCH(QStringList, widgets);
    const QString touched = channel == 21 ? echoChanges<MainOutputView>(channel, code, index, change)
                                          : echoChanges<OutputView>(channel, code, index, change);
    QCOMPARE(touched, widgets.join(QLatin1Char(' ')));
}

void OutputsPages::reloadKeepsWork_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("typed");
    // The last column tells how the control is being worked on when the reload comes: true for
    // text being typed into an edit, false for a slider moved with a held key.
    QTest::newRow("AUX1 band 2 gain typed") << false << "lineEdit_EQ_DB2" << true;
    QTest::newRow("AUX1 delay key held") << false << "horizontalSlider_Delay" << false;
    QTest::newRow("MAIN band 2 gain typed") << true << "lineEdit_EQ_DB2" << true;
    QTest::newRow("MAIN pan key held") << true << "horizontalSlider_Pan" << false;
}

void OutputsPages::reloadKeepsWork()
{
    QFETCH(bool, main);
    QFETCH(QString, control);
    QFETCH(bool, typed);
    if (main) {
        EditorFixture<MainOutputView> f;
        checkReloadKeepsWork(f, AllData::MainChannel, -1, qPrintable(control), typed);
    } else {
        // The AUX page can show several outputs, so a second one is passed along with the first.
        // In that place the main page gets -1.
        EditorFixture<OutputView> f;
        checkReloadKeepsWork(f, AllData::FirstOutput, AllData::FirstOutput + 1, qPrintable(control), typed);
    }
}

// Supplies the main function with the QApplication that widgets need. The moc file has to be
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(OutputsPages)
#include "tst_outputs_pages.moc"
