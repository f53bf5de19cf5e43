// The effects page on the editor fixture: loading, every control against its
// frame, effect blocks, echoes, sections, focus, chart coupling and language change.
#include <QtTest>
#include "typedtenth.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalMapper>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <cstring>
#include <functional>

#include "alldata.h"
#include "ddoublespinbox.h"
#include "editorfixture.h"
#include "reloadkeeps.h"
#include "echoedslider.h"
#include "eff_view.h"
#include "inputview.h"
#include "eqsection.h"
#include "loadfxmode.h"
#include "effectblocks.h"
#include "fxtestsupport.h"
#include "widgetsnapshot.h"

using Fixture = EditorFixture<EFF_View>;
using fxtest::bytes;
using FxChange = std::function<void(FxChannelData&)>;
// QTest::addColumn and QFETCH pass values through QVariant, which needs the std::function type
// registered as a metatype. The macro has to stand outside the anonymous namespace and ahead of
// the first test that fetches an FxChange column.
Q_DECLARE_METATYPE(FxChange)

namespace {

// Maps the page's channel number to its engine: 15 gives fxData[0] and 16 gives fxData[1]. There
// is no range check, so callers must pass one of these two. The result is a reference into the
// live table, so writing through it changes what the page will read next.
FxChannelData& fx(int channel) { return AllData::fxData[channel - 15]; }

// Builds the band frame expected from the record as it stands at the moment of the call, so it has
// to be called after the control has been moved. Gain and Q take one byte, the frequency two with
// the high byte first; bytes() masks to 8 bits, so 1234 goes out as 0x04 0xD2.
QByteArray bandPayload(int ch, int b)
{
    const FxChannelData& r = fx(ch);
    return bytes({ 0x09, ch, b, r.eqGain[b], r.eqQ[b], r.eqFreq[b] >> 8, r.eqFreq[b] });
}

// QLineEdit::setText does not emit editingFinished, which normally comes from Return or from
// losing focus. Emitting it by hand makes the page take the text as if the operator had finished
// typing.
void finishEdit(QLineEdit* e, const QString& text)
{
    e->setText(text);
    emit e->editingFinished();
}

// One operator action with the payloads it must produce. expect receives the channel and is called
// after act has run, so a row can write the value under test as a literal and read the untouched
// fields of the same frame from the record.
struct Control {
    const char* name;
    std::function<void(Fixture&)> act;
    std::function<QList<QByteArray>(int ch)> expect;
};

// The list is built once and rows are addressed by position: controlFrames_data stores the index
// and controlFrames looks it up again. Both therefore have to go through this function and see the
// same order.
const QList<Control>& controls()
{
    // Most rows run with the same expectation for FX1 and FX2, differing in the channel byte. The
    // foot switch row ignores its channel argument and expects 0x0F from both pages, because the
    // setting is shared; its list index 2 travels as value 3, one more than the index.
    static const QList<Control> list = {
        { "band 2 gain slider", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_DB2")->setValue(130); },
          [](int ch) { return QList<QByteArray>{ bandPayload(ch, 1) }; } },
        { "band 2 gain field 15 dB", [](Fixture& f) { finishEdit(f.widget<QLineEdit>("lineEdit_EQ_DB2"), "15"); },
          [](int ch) { // the gain slider follows without a frame of its own
              // Raw gain is tenths of a decibel plus 120, within 0 to 240. Typed 15 dB would be
              // 270, so it is held at 240, which is 12 dB. The frequency rows below show the same
              // limiting: 5 Hz becomes 20 and 25000 Hz becomes 0x4E20, which is 20000.
              return QList<QByteArray>{ bytes({ 9, ch, 1, 240, 6, fx(ch).eqFreq[1] >> 8, fx(ch).eqFreq[1] }) }; } },
        { "band 3 frequency 5 Hz", [](Fixture& f) { finishEdit(f.widget<QLineEdit>("lineEdit_EQ_Freq3"), "5"); },
          [](int ch) { return QList<QByteArray>{ bytes({ 9, ch, 2, 120, 6, 0, 20 }) }; } },
        { "band 5 frequency 25000 Hz", [](Fixture& f) { finishEdit(f.widget<QLineEdit>("lineEdit_EQ_Freq5"), "25000"); },
          [](int ch) { return QList<QByteArray>{ bytes({ 9, ch, 4, 120, 6, 0x4E, 0x20 }) }; } },
        { "band 4 Q 1.25", [](Fixture& f) {
              // Q is stored in tenths, so 1.25 is 12.5 raw and has to round up to the 13 expected
              // below.
              auto* q = f.widget<DDoubleSpinBox>("doubleSpinBox_Q4");
              // A double spin box rounds a new value to its number of decimals. Two decimals let
              // 1.25 arrive intact, so the rounding to tenths is done by the page and not by the
              // box.
              q->setDecimals(2);
              q->setValue(1.25);
              // setValue does not emit editingFinished, so the end of the edit is signalled by
              // hand, as finishEdit does for the line edits.
              emit q->editingFinished(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 9, ch, 3, 120, 13, fx(ch).eqFreq[3] >> 8, fx(ch).eqFreq[3] }) }; } },
        { "low-cut slider", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_LCut")->setValue(500); },
          [](int ch) { return QList<QByteArray>{ bytes({ 4, ch, fx(ch).hpfFreq >> 8, fx(ch).hpfFreq }) }; } },
        { "high-cut slider", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_HCut")->setValue(900); },
          [](int ch) { return QList<QByteArray>{ bytes({ 5, ch, fx(ch).lpfFreq >> 8, fx(ch).lpfFreq }) }; } },
        { "low-cut type", [](Fixture& f) { f.widget<QComboBox>("comboBox_L")->setCurrentIndex(3); },
          [](int ch) { return QList<QByteArray>{ bytes({ 6, ch, 3 }) }; } },
        { "high-cut type", [](Fixture& f) { f.widget<QComboBox>("comboBox_H")->setCurrentIndex(2); },
          [](int ch) { return QList<QByteArray>{ bytes({ 7, ch, 2 }) }; } },
        { "EQ switch", [](Fixture& f) { f.widget<QToolButton>("toolButton_eq_sw")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 8, ch, fx(ch).eqSwitch }) }; } },
        { "band 1 peaking", [](Fixture& f) { f.widget<QToolButton>("toolButton_pass1")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x0F, ch, 0, 0 }) }; } },
        { "band 5 shelf twice", [](Fixture& f) {
              // The button chooses the shelf and does not toggle it: the second click must send
              // 127 again and not 0. A repeated click on the chosen shape still produces its
              // frame.
              f.widget<QToolButton>("toolButton_ls5")->click();
              f.widget<QToolButton>("toolButton_ls5")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x0F, ch, 1, 127 }), bytes({ 0x0F, ch, 1, 127 }) }; } },
        { "MAIN send 250", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_MAIN_VOL_SEND")->setValue(250); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x12, ch, 0, 0xFA }) }; } },
        { "AUX5/6 send", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_AUX56_VOL_SEND")->setValue(77); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x14, ch, 3, 77 }) }; } },
        { "AUX1 send", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_AUX1_VOL_SEND")->setValue(1); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x14, ch, 0, 1 }) }; } },
        { "pan AUX3/4 left", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_Pan_AUX1")->setValue(0); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x2B, ch, 2, 0 }) }; } },
        { "pan AUX5/6 right", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_Pan_AUX2")->setValue(200); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x2B, ch, 3, 200 }) }; } },
        { "foot switch both", [](Fixture& f) { f.widget<QComboBox>("comboBox_FootSW")->setCurrentIndex(2); },
          [](int) { return QList<QByteArray>{ bytes({ 0x22, 0x0F, 3 }) }; } },
        { "pitch block switch", [](Fixture& f) { f.widget<QToolButton>("toolButton_Pitch_SW")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x1D, ch, 2, 127 }) }; } },
        { "reverb program 9", [](Fixture& f) { f.widget<QComboBox>("comboBox_Reverb")->setCurrentIndex(9); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x1E, ch, 3, 9 }) }; } },
        { "Mod-Fx Vibrato", [](Fixture& f) { f.widget<QComboBox>("comboBox_Mode")->setCurrentIndex(7); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x1E, ch, 4, 7 }) }; } },
        { "distortion Tube3", [](Fixture& f) { f.widget<QRadioButton>("radioButton_Tubel3")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x20, ch, 1, 6, 4 }) }; } },
        { "wah BPF", [](Fixture& f) { f.widget<QRadioButton>("radioButton_BPF")->click(); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x20, ch, 0, 4, 1 }) }; } },
        { "Auto Wah 64", [](Fixture& f) { f.widget<QSlider>("horizontalSlider_WahWah_AutoWah")->setValue(64); },
          [](int ch) { return QList<QByteArray>{ bytes({ 0x20, ch, 0, 2, 64 }) }; } },
    };
    return list;
}

// Collects the short names of the sliders that are enabled in one block, in element order.
// Counting starts at 1 because element 0 of the reverb block is its on/off byte and has no slider.
// The parameter pointer is used without a check, so the function suits blocks whose elements from
// 1 up to paramCount have sliders, such as 3 and 4, the two it is called with.
QStringList enabledSliders(Fixture& f, int block)
{
    QStringList out;
    for (int e = 1; e <= EffectBlocks::paramCount(block); ++e) {
        const char* name = EffectBlocks::param(block, e)->slider;
        if (f.widget<QSlider>(name)->isEnabled())
            out << QString::fromLatin1(name).section('_', 2);
    }
    // Section 2 onwards drops the widget type and block name, so horizontalSlider_Reverb_LevelRev
    // is returned as LevelRev, the form in which typeEnabling_data writes its lists.
    return out;
}

} // namespace

// Drives the page from both sides. An operator's move must write the engine record and send
// exactly the expected frames, while loading, echoes and redraws must change widgets without
// sending any. The tests work on the global tables in AllData and on DeviceState::currentChannel,
// so a test that leaves a shared value changed can disturb the ones declared after it.
class TestEffectsPage : public QObject
{
    Q_OBJECT

private slots:
    void reloadKeepsWork_data();
    void reloadKeepsWork();
    // Qt Test runs this slot before the other tests regardless of where it is declared, so the
    // message filter is in place before the first page is built and its style sheets are parsed.
    void initTestCase() { fxtest::quietStyleWarnings(); }
    void formAsBuilt();
    void rangesMatchTheForm();
    void loading_data();
    void loading();
    void reloadKeepsThreeFootSwitchItems();
    void footSwitchShown_data();
    void footSwitchShown();
    void controlFrames_data();
    void controlFrames();
    void everyBlockParameterSends();
    void captionLaws_data();
    void captionLaws();
    void recallEndsHolds();
    void everyParameterCaption_data();
    void everyParameterCaption();
    void typeEnabling_data();
    void typeEnabling();
    void blockSwitchAndRadios();
    void echoes_data();
    void echoes();
    void echoForAnotherChannelIsIgnored();
    void echoUpdatesExactlyItsWidgets_data();
    void echoUpdatesExactlyItsWidgets();
    void heldSliderKeepsOperatorValue_data();
    void heldSliderKeepsOperatorValue();
    void chartCoupling();
    void gainTenthsRoundTrip();
    void cutSliderKeepsItsStep();
    void focusSelectsChartPoint();
    void sections();
    void languageChange();
    void nothingBeforeLoad();
    void refreshEqLeavesForeignChart();
};

// Looks at the page between construction and the first show(channel), when it holds the form's own
// values and no engine. These starting values differ from loaded ones on purpose of comparison:
// loading() later expects tab 0 and a filled foot switch list where this test finds tab 4 and an
// empty one.
void TestEffectsPage::formAsBuilt()
{
    Fixture f;
    QVERIFY(f.frames.isEmpty());
    const QStringList cuts = { "Bypass", "Bworth-12dB", "Bessel-12dB", "Lnkwtz-12dB", "Bwoth-24dB", "Bessel-24dB",
                               "Lnkwtz-24dB" };
    for (const char* name : { "comboBox_L", "comboBox_H" }) {
        QStringList items;
        for (int i = 0; i < f.widget<QComboBox>(name)->count(); ++i)
            items << f.widget<QComboBox>(name)->itemText(i);
        QCOMPARE(items, cuts);
    }
    // The foot switch items are added while loading, so the list must be empty here;
    // reloadKeepsThreeFootSwitchItems covers the count after that.
    QCOMPARE(f.widget<QComboBox>("comboBox_FootSW")->count(), 0);
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->count(), 12);
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->currentText(), QString("Small Hall"));
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->itemText(9), QString("Stereo Delay+Reverb"));
    QCOMPARE(f.widget<QComboBox>("comboBox_Mode")->count(), 8);
    QCOMPARE(f.widget<QComboBox>("comboBox_Mode")->currentText(), QString("Chorus"));
    auto* tabs = f.widget<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->currentIndex(), 4);
    QCOMPARE(tabs->tabText(0), QString("Distortion"));
    QCOMPARE(tabs->tabText(1), QString("Wah-Wah"));
    QCOMPARE(tabs->widget(1)->objectName(), QString("tab"));
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), QString("预置 - 20"));
    QCOMPARE(f.widget<QToolButton>("toolButton_Reverb_SW")->text(), QString("开"));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB1")->maxLength(), 5);
    QVERIFY(!f.widget<QToolButton>("toolButton_ls1")->isCheckable());
    QCOMPARE(f.widget<QToolButton>("toolButton_ls5")->text(), QString("HS"));
    // Bands 1 and 5 offer a choice between shelf and peaking, so their frames carry tool buttons.
    // A middle band such as 3 must have none.
    QVERIFY(!f.widget<QWidget>("frame_EQ3")->findChild<QToolButton*>());
    QCOMPARE(f.widget<QWidget>("scrollAreaWidgetContents")->minimumSizeHint().width(), 2126);
    QCOMPARE(f.widget<QWidget>("frame_limiter")->minimumWidth(), 980);
    for (QRadioButton* r : f.editor->findChildren<QRadioButton*>())
        QVERIFY(!r->isChecked());
    // Ranges come from the form and hold from the start; the values are starting positions that
    // loading replaces. Code that writes a record value into one of these sliders gets it limited
    // to the range given here, for example 52 to 76 for the pitch tone.
    const struct { const char* name; int min, max, value; } sliders[] = {
        { "horizontalSlider_Pan_AUX1", 0, 200, 50 }, { "horizontalSlider_LCut", 0, 1000, 0 },
        { "horizontalSlider_DB3", 0, 240, 50 }, { "horizontalSlider_AUX56_VOL_SEND", 0, 250, 0 },
        { "horizontalSlider_Pitch_Tone", 52, 76, 52 }, { "horizontalSlider_Mod_Level", 0, 127, 0 },
    };
    for (const auto& sl : sliders) {
        QSlider* s = f.widget<QSlider>(sl.name);
        QCOMPARE(s->minimum(), sl.min);
        QCOMPARE(s->maximum(), sl.max);
        QCOMPARE(s->value(), sl.value);
    }
    // The sum is 46: five band gains, two cuts, two pans, five sends and the 32 block parameters.
    // A slider added to the form has to be counted here as well.
    QCOMPARE(f.editor->findChildren<QSlider*>().size(), 5 + 2 + 2 + 5 + 32);
    int count = 0;
    const EffectBlocks::Param* params = EffectBlocks::params(&count);
    for (int k = 0; k < count; ++k) {
        // Value and title labels of a parameter differ in their last letter. Chopping the V from
        // label_Reverb_Tone_V and adding T gives label_Reverb_Tone_T, the label that carries the
        // caption.
        QString name = QString::fromLatin1(params[k].valueLabel);
        name.chop(1);
        QCOMPARE(f.widget<QLabel>((name + "T").toLatin1().constData())->text(), QString::fromUtf8(params[k].caption));
        QCOMPARE(f.widget<QLabel>(params[k].valueLabel)->text(), QString("100Hz"));
    }
    QCOMPARE(f.widget<QLabel>("label_8")->text(), QString("Mode-Fx"));
    // The button of the section in view is disabled, and the page starts scrolled to the EQ
    // section.
    QVERIFY(!f.widget<QPushButton>("pushButton_EQ")->isEnabled());
}

// The dump rows rely on the numbers set by seedEngine: preset 5 for FX1 is a factory room, and
// preset 25 for FX2 is the fifth user mode, since user modes start after the 20 factory ones.
void TestEffectsPage::loading_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("dump");
    QTest::addColumn<QString>("preset");
    QTest::newRow("FX1 defaults") << 15 << false << "房间 1";
    QTest::newRow("FX2 defaults") << 16 << false << "房间 1";
    QTest::newRow("FX1 dump") << 15 << true << "大房间";
    QTest::newRow("FX2 dump") << 16 << true << "用户 - 5";
}

// Loads one engine and compares the page's widgets with its record. The expected values are
// computed from the record, so the same checks serve the defaults and the seeded data.
void TestEffectsPage::loading()
{
    QFETCH(int, channel);
    QFETCH(bool, dump);
    QFETCH(QString, preset);
    Fixture f;
    // Both engines are filled, with different bytes, before the page is shown. A page that read
    // the wrong engine would then show values that fail the comparisons.
    if (dump) {
        fxtest::seedEngine(AllData::fxData[0], 0);
        fxtest::seedEngine(AllData::fxData[1], 1);
    }
    f.show(channel);
    // Filling the widgets raises their change signals, so the page has to suppress sending while
    // it loads. A frame here would mean that merely opening the page writes to the console.
    QVERIFY(f.frames.isEmpty());
    const FxChannelData& r = fx(channel);

    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), preset);
    QCOMPARE(f.widget<QComboBox>("comboBox_FootSW")->currentText(), QString("FX1"));
    QCOMPARE(f.widget<QTabWidget>("tabWidget")->currentIndex(), 0);

    int count = 0;
    const EffectBlocks::Param* params = EffectBlocks::params(&count);
    QCOMPARE(count, 32);
    for (int k = 0; k < count; ++k) {
        const EffectBlocks::Param& p = params[k];
        // The slider can show only its own range, but the caption is made from the unlimited byte.
        // A pitch tone byte of 0 therefore puts the slider at 52 while the label still shows the
        // text for 0.
        const int byte = AllData::fxBlock(r, p.block)[p.element];
        QSlider* s = f.widget<QSlider>(p.slider);
        QCOMPARE(s->value(), qBound(s->minimum(), byte, s->maximum()));
        QCOMPARE(f.widget<QLabel>(p.valueLabel)->text(), EffectBlocks::valueText(p.law, byte));
    }
    const QString on("开"), off("关");
    QCOMPARE(f.widget<QToolButton>("toolButton_WahWah_SW")->text(), r.wahParams[0] ? on : off);
    QCOMPARE(f.widget<QToolButton>("toolButton_Distortion_SW")->text(), r.distortionParams[0] ? on : off);
    QCOMPARE(f.widget<QToolButton>("toolButton_Pitch_SW")->text(), r.pitchParams[0] ? on : off);
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->currentIndex(), int(r.blockType[3]));
    QCOMPARE(f.widget<QComboBox>("comboBox_Mode")->currentIndex(), int(r.blockType[4]));
    // The seed puts k into the wah type and 4 - k into the distortion type. FX1 thus has types 0
    // and 4, LPF and Tubel3, and FX2 has 1 and 3, BPF and Tubel2. The radio buttons are checked
    // for these known types and not for the defaults.
    if (dump) {
        QVERIFY(f.widget<QRadioButton>(channel == 15 ? "radioButton_LPF" : "radioButton_BPF")->isChecked());
        QVERIFY(f.widget<QRadioButton>(channel == 15 ? "radioButton_Tubel3" : "radioButton_Tubel2")->isChecked());
    }

    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB2")->text(), QString::number(AllData::rawToDb(r.eqGain[1]), 'f', 1));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB2")->value(), r.eqGain[1]);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq3")->text(), QString::number(r.eqFreq[2]));
    QCOMPARE(f.widget<QDoubleSpinBox>("doubleSpinBox_Q4")->value(), r.eqQ[3] / 10.0);
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QString::number(r.hpfFreq) + "Hz");
    QCOMPARE(f.widget<QLabel>("label_HCut")->text(), QString::number(r.lpfFreq) + "Hz");
    // The slider position is not a frequency. The chart owns the conversion, so the expected
    // position is asked from the chart after loading has given it the engine's cut frequency.
    QCOMPARE(f.widget<QSlider>("horizontalSlider_LCut")->value(), f.chart->cutFreqToSliderPos(0));
    QCOMPARE(f.widget<QComboBox>("comboBox_L")->currentIndex(), r.hpfType);
    QCOMPARE(f.widget<QComboBox>("comboBox_H")->currentIndex(), r.lpfType);
    QCOMPARE(f.widget<QToolButton>("toolButton_eq_sw")->text(), r.eqSwitch ? on : off);
    // A chart without an engine reports -1 bands, as nothingBeforeLoad shows, so 5 proves that
    // loading handed the EQ over.
    QCOMPARE(f.chart->eqData().bandCount, 5);
    QCOMPARE(int(f.chart->eqData().lowCutFreq), r.hpfFreq);

    QCOMPARE(f.widget<QSlider>("horizontalSlider_MAIN_VOL_SEND")->value(), r.assign);
    // Level 0 is shown as minus infinity and does not go through faderText, so it needs its own
    // expected text.
    QCOMPARE(f.widget<QLabel>("label_MAIN_VOL_SEND")->text(), r.assign ? AllData::faderText(r.assign) : QString("- ∞"));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_AUX34_VOL_SEND")->value(), r.auxSendLevel[2]);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Pan_AUX1")->value(), int(r.auxPan[2]));
    QCOMPARE(f.widget<QLabel>("label_PAN_AUX1")->text(), AllData::panText(r.auxPan[2]));
    QCOMPARE(f.widget<QLabel>("label_PAN_AUX2")->text(), AllData::panText(r.auxPan[3]));
}

// Loading fills the foot switch list, so repeated loading must replace the items and not append
// them. Going 15, 16, 15 covers both a change of engine and the return to one already shown.
void TestEffectsPage::reloadKeepsThreeFootSwitchItems()
{
    Fixture f;
    for (int ch : { 15, 16, 15 }) {
        f.show(ch);
        QCOMPARE(f.widget<QComboBox>("comboBox_FootSW")->count(), 3);
        QCOMPARE(f.editor->channel(), ch);
    }
    QVERIFY(f.frames.isEmpty());
}

// The stored value is one more than the list index, so 1, 2 and 3 select items 0, 1 and 2. Value 0
// gives index -1, which a combo box shows as no selection and empty text.
void TestEffectsPage::footSwitchShown_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("FX1") << 1 << 0 << "FX1";
    QTest::newRow("FX2") << 2 << 1 << "FX2";
    QTest::newRow("both") << 3 << 2 << "FX1 + FX2";
    QTest::newRow("none") << 0 << -1 << "";
}

void TestEffectsPage::footSwitchShown()
{
    QFETCH(int, value);
    QFETCH(int, index);
    QFETCH(QString, text);
    Fixture f;
    // The setting is global and read during loading, so it has to be written before show().
    AllData::footSwitch = value;
    f.show(16);
    QCOMPARE(f.widget<QComboBox>("comboBox_FootSW")->currentIndex(), index);
    QCOMPARE(f.widget<QComboBox>("comboBox_FootSW")->currentText(), text);
    QVERIFY(f.frames.isEmpty());
    // The table outlives the fixture. Setting 1 again keeps other tests, such as loading() with
    // its expected FX1 text, from seeing this row's value.
    AllData::footSwitch = 1;
}

void TestEffectsPage::controlFrames_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("channel");
    for (int i = 0; i < controls().size(); ++i) {
        QTest::addRow("%s FX1", controls()[i].name) << i << 15;
        QTest::addRow("%s FX2", controls()[i].name) << i << 16;
    }
}

// Performs one operator action on one engine and compares the complete list of payloads, so an
// extra frame fails just as a missing one does.
void TestEffectsPage::controlFrames()
{
    QFETCH(int, control);
    QFETCH(int, channel);
    Fixture f;
    // A combo box signals only a change of index. Starting from value 1, which is index 0, makes
    // the choice of index 2 in the foot switch row a real change.
    AllData::footSwitch = 1;
    f.show(channel);
    // This is a copy and not a reference, taken after loading and before the action. The
    // comparison at the end shows that a move on one engine leaves the other one's record
    // untouched.
    const FxChannelData other = fx(channel == 15 ? 16 : 15);
    controls()[control].act(f);
    QCOMPARE(f.payloads(), controls()[control].expect(channel));
    QCOMPARE(f.checks.size(), f.frames.size());
    // Checks and frames are recorded side by side, so entry i of one belongs to entry i of the
    // other. The expected check ends with byte 6 of its own frame, which would expose a check sent
    // with the wrong frame.
    for (int i = 0; i < f.frames.size(); ++i)
        QCOMPARE(f.checks[i], QByteArray("\x65\x82\x48", 3) + f.frames[i].mid(6, 1));
    QCOMPARE(std::memcmp(&other, &fx(channel == 15 ? 16 : 15), sizeof other), 0);
}

// Walks the parameter table on FX2, so a row added to the table is covered without a change here.
// For each row the slider, the record byte, the frame and the caption must all agree.
void TestEffectsPage::everyBlockParameterSends()
{
    Fixture f;
    f.show(16);
    int count = 0;
    const EffectBlocks::Param* params = EffectBlocks::params(&count);
    for (int k = 0; k < count; ++k) {
        const EffectBlocks::Param& p = params[k];
        QSlider* s = f.widget<QSlider>(p.slider);
        // The loaded block type leaves some sliders disabled. Enabling this one puts it in the
        // state in which an operator could move it.
        s->setEnabled(true);
        // The value cycles through the maximum and the two steps below it, such as 127, 126, 125.
        // Neighbouring rows thus send different values, and a mix-up between two of them is
        // noticed.
        const int v = s->maximum() - k % 3;
        s->setValue(v);
        QCOMPARE(int(AllData::fxBlock(fx(16), p.block)[p.element]), v);
        // Taking the payloads also empties the record of frames, so the next pass compares only
        // its own frame.
        QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 0x20, 16, p.block, p.element, v }) });
        QCOMPARE(f.widget<QLabel>(p.valueLabel)->text(), EffectBlocks::valueText(p.law, v));
    }
}

// Slider and label need separate columns because their names do not follow from each other:
// Mod_Rate is captioned by Mode_Rate, and Pitch_Dry_Wat_Mix by Pitch_Dry.
void TestEffectsPage::captionLaws_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // Several laws drop the fraction: 1 * 8000 / 127 is 62.99 and reads 62 Hz, 1 * 1200 / 127 is
    // 9.45 and reads 9.00 Hz. The tone law bends at 64, with 12 dB below it and 6 dB above; value
    // 4 gives -12 + 4 * 12 / 64 = -11.25, rounded to one decimal and printed as -11.30. The pitch
    // caption is the value minus 64.
    const struct { const char* s; const char* l; int v; const char* t; } rows[] = {
        { "WahWah_AutoWah", "WahWah_AutoWah", 64, "50.00 %" },
        { "Distortion_RC_LPF", "Distortion_RC_LPF", 0, "1500 Hz" },
        { "Distortion_RC_LPF", "Distortion_RC_LPF", 127, "8000 Hz" },
        { "Reverb_PreHP", "Reverb_PreHP", 127, "1200.00 Hz" },
        { "Mod_PreHP", "Mode_PreHP", 1, "9.00 Hz" },
        { "WahWah_Filter", "WahWah_Filter", 1, "62 Hz" },
        { "Reverb_TimeRev", "Reverb_TimeRev", 64, "100 %" },
        { "Reverb_TimeRev", "Reverb_TimeRev", 127, "200 %" },
        { "Reverb_TimeDel", "Reverb_TimeDel", 0, "18 ms" },
        { "Reverb_TimeDel", "Reverb_TimeDel", 127, "1200 ms" },
        { "Mod_DelTime", "Mode_DelTime", 0, "0.66 ms" },
        { "Mod_DelTime", "Mode_DelTime", 127, "20.00 ms" },
        { "Reverb_PreDelay", "Reverb_PreDelay", 5, "5 ms" },
        { "Mod_Rate", "Mode_Rate", 0, "0.02 Hz" },
        { "Mod_Rate", "Mode_Rate", 32, "0.46 Hz" },
        { "Mod_Rate", "Mode_Rate", 64, "0.89 Hz" },
        { "Mod_Rate", "Mode_Rate", 65, "0.96 Hz" },
        { "Mod_Rate", "Mode_Rate", 127, "5.80 Hz" },
        { "Reverb_Tone", "Reverb_Tone", 0, "-12.00 dB" },
        { "Reverb_Tone", "Reverb_Tone", 4, "-11.30 dB" },
        { "Reverb_Tone", "Reverb_Tone", 64, "0.00 dB" },
        { "Reverb_Tone", "Reverb_Tone", 127, "6.00 dB" },
        { "Pitch_Tone", "Pitch_Tone", 52, "-12" },
        { "Pitch_Tone", "Pitch_Tone", 64, "0" },
        { "Pitch_Tone", "Pitch_Tone", 76, "12" },
        { "Pitch_FineOne", "Pitch_FineOne", 33, "33" },
        { "Reverb_ToneFreq", "Reverb_ToneFreq", 99, "99" },
        { "Mod_TremShape", "Mode_TremShape", 7, "7" },
        { "Pitch_Dry_Wat_Mix", "Pitch_Dry", 127, "100.00 %" },
    };
    for (const auto& r : rows)
        QTest::addRow("%s %d", r.s, r.v) << QString("horizontalSlider_%1").arg(r.s) << QString("label_%1_V").arg(r.l)
                                         << r.v << QString::fromUtf8(r.t);
}

void TestEffectsPage::captionLaws()
{
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(int, value);
    QFETCH(QString, text);
    Fixture f;
    f.show(15);
    QSlider* s = f.widget<QSlider>(slider.toLatin1().constData());
    s->setEnabled(true);
    // setValue raises a signal only when the value changes. Stepping to a neighbouring or distant
    // position first makes the next call a change even when the slider already stands at the
    // wanted value; for pitch tone 52 it goes to 53 and back.
    s->setValue(value == s->minimum() ? s->minimum() + 1 : s->minimum());
    s->setValue(value);
    QCOMPARE(f.widget<QLabel>(label.toLatin1().constData())->text(), text);
}

// Every block parameter's value caption at a few values, the texts written out
// by hand for each law (values outside the slider's range are skipped).
void TestEffectsPage::everyParameterCaption_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("texts");
    // The two ends, the middle step where the bent laws change slope, and 100, a value between
    // where a wrong slope or rounding shows.
    const QList<int> common{0, 64, 100, 127};
    // Some laws start above zero. For hz1500 the value 64 gives 1500 + 6500 * 64 / 127 = 4775.59,
    // shown as 4775, and decay gives 18 + 1182 * 64 / 127 = 613.67, shown as 613. The delay law
    // keeps two decimals and rounds: 0.66 + 19.34 * 64 / 127 = 10.406 reads 10.41.
    const QMap<QString, QStringList> laws{
        {"percent", {"0.00 %", "50.00 %", "78.00 %", "100.00 %"}},
        {"percent200", {"0 %", "100 %", "157 %", "200 %"}},
        {"hz8000", {"0 Hz", "4031 Hz", "6299 Hz", "8000 Hz"}},
        {"hz1200", {"0.00 Hz", "604.00 Hz", "944.00 Hz", "1200.00 Hz"}},
        {"hz1500", {"1500 Hz", "4775 Hz", "6618 Hz", "8000 Hz"}},
        {"ms", {"0 ms", "64 ms", "100 ms", "127 ms"}},
        {"decay", {"18 ms", "613 ms", "948 ms", "1200 ms"}},
        {"delay", {"0.66 ms", "10.41 ms", "15.89 ms", "20.00 ms"}},
        {"rate", {"0.02 Hz", "0.89 Hz", "3.69 Hz", "5.80 Hz"}},
        {"level", {"-12.00 dB", "0.00 dB", "3.40 dB", "6.00 dB"}},
        {"plain", {"0", "64", "100", "127"}},
    };
    // Names the law of every parameter slider. A law name missing from the map above would yield
    // an empty text list, which the size comparison in the test turns into a failure.
    const struct { const char* slider; const char* label; const char* law; } rows[] = {
        {"WahWah_Filter", "WahWah_Filter", "hz8000"},
        {"WahWah_AutoWah", "WahWah_AutoWah", "percent"},
        {"WahWah_Resonance", "WahWah_Resonance", "percent"},
        {"Distortion_PreGain", "Distortion_PreGain", "percent"},
        {"Distortion_Filter", "Distortion_Filter", "hz8000"},
        {"Distortion_Resonance", "Distortion_Resonance", "percent"},
        {"Distortion_RC_LPF", "Distortion_RC_LPF", "hz1500"},
        {"Distortion_PostGain", "Distortion_PostGain", "percent"},
        {"Pitch_Tone", "Pitch_Tone", "pitch"},
        {"Pitch_FineOne", "Pitch_FineOne", "plain"},
        {"Pitch_Filter", "Pitch_Filter", "hz8000"},
        {"Pitch_Resonance", "Pitch_Resonance", "percent"},
        {"Pitch_Dry_Wat_Mix", "Pitch_Dry", "percent"},
        {"Reverb_LevelRev", "Reverb_LevelRev", "percent"},
        {"Reverb_PreHP", "Reverb_PreHP", "hz1200"},
        {"Reverb_PreDelay", "Reverb_PreDelay", "ms"},
        {"Reverb_TimeRev", "Reverb_TimeRev", "percent200"},
        {"Reverb_HDamp", "Reverb_HDamp", "percent"},
        {"Reverb_Tone", "Reverb_Tone", "level"},
        {"Reverb_ToneFreq", "Reverb_ToneFreq", "plain"},
        {"Reverb_LevelDel", "Reverb_LevelDel", "percent"},
        {"Reverb_PreLP", "Reverb_PreLP", "hz1500"},
        {"Reverb_TimeDel", "Reverb_TimeDel", "decay"},
        {"Reverb_Feedback", "Reverb_Feedback", "percent"},
        {"Mod_Level", "Mode_Level", "percent"},
        {"Mod_DelTime", "Mode_DelTime", "delay"},
        {"Mod_Feedback", "Mode_Feedback", "percent"},
        {"Mod_PreHP", "Mode_PreHP", "hz1200"},
        {"Mod_HDamp", "Mode_HDamp", "percent"},
        {"Mod_Rate", "Mode_Rate", "rate"},
        {"Mod_Depth", "Mode_Depth", "percent"},
        {"Mod_TremShape", "Mode_TremShape", "plain"},
    };
    for (const auto& r : rows) {
        const QString law = QLatin1String(r.law);
        // The pitch slider covers 52 to 76, so of the common values only 64 would fit. It gets
        // four values of its own, both ends included, with the caption being the value minus 64.
        const bool pitch = law == QLatin1String("pitch");
        QTest::newRow(r.slider) << QString("horizontalSlider_%1").arg(r.slider) << QString("label_%1_V").arg(r.label)
                                << (pitch ? QList<int>{52, 64, 70, 76} : common)
                                << (pitch ? QStringList{"-12", "0", "6", "12"} : laws.value(law));
    }
}

void TestEffectsPage::everyParameterCaption()
{
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, texts);
    // Guards the indexing below and catches a row whose law was not found.
    QCOMPARE(values.size(), texts.size());
    Fixture f;
    f.show(15);
    QSlider* s = f.widget<QSlider>(slider.toLatin1().constData());
    QLabel* l = f.widget<QLabel>(label.toLatin1().constData());
    QVERIFY(s && l);
    s->setEnabled(true);
    int checked = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] < s->minimum() || values[i] > s->maximum())
            continue;
        // Moves away to an end of the range first, so that the following setValue is a change and
        // the caption is written anew; a value equal to the minimum starts from the maximum.
        s->setValue(values[i] == s->minimum() ? s->maximum() : s->minimum());
        s->setValue(values[i]);
        QCOMPARE(l->text(), texts[i]);
        ++checked;
    }
    // Values outside the range are passed over in silence, so a slider with a wrong range could
    // pass having compared nothing. Two comparisons are the least accepted.
    QVERIFY(checked >= 2);
}

// Lists which sliders each program or modulation type leaves enabled. The names are the short ones
// returned by enabledSliders, and their order does not matter because the test sorts both sides.
void TestEffectsPage::typeEnabling_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("enabled");
    const QStringList reverb = QString("LevelRev PreHP PreDelay TimeRev HDamp Tone ToneFreq").split(' ');
    const QStringList delay = QString("LevelDel PreLP TimeDel Feedback").split(' ');
    for (int p : { 0, 1, 2, 3, 4, 5 })
        QTest::addRow("reverb program %d", p) << 3 << p << reverb;
    for (int p : { 6, 7, 10, 11 })
        QTest::addRow("delay program %d", p) << 3 << p << delay;
    // Programs 8 and 9 combine both groups, so the seven reverb and the four delay sliders, eleven
    // in all, stay enabled.
    for (int p : { 8, 9 })
        QTest::addRow("delay+reverb program %d", p) << 3 << p << (reverb + delay);
    // The eight modulation types fall into four groups. Types 0, 1 and 4 use seven sliders without
    // the tremolo shape, and the shape belongs to types 2 and 5.
    const QStringList chorus = QString("Level DelTime Feedback PreHP HDamp Rate Depth").split(' ');
    for (int t : { 0, 1, 4 })
        QTest::addRow("chorus-like %d", t) << 4 << t << chorus;
    for (int t : { 2, 5 })
        QTest::addRow("tremolo-like %d", t) << 4 << t << QString("Rate Depth TremShape").split(' ');
    for (int t : { 3, 6 })
        QTest::addRow("phaser-like %d", t) << 4 << t << QString("Feedback Rate Depth").split(' ');
    QTest::addRow("vibrato") << 4 << 7 << QString("Rate Depth").split(' ');
}

void TestEffectsPage::typeEnabling()
{
    QFETCH(int, block);
    QFETCH(int, type);
    QFETCH(QStringList, enabled);
    Fixture f;
    // The engine is loaded with a different type than the one under test, 1 for type 0 and 0 for
    // the others. Otherwise the combo box would already stand at the wanted index, emit nothing
    // and send no frame.
    fx(15).blockType[block] = quint8(type == 0 ? 1 : 0);
    f.show(15);
    f.widget<QComboBox>(block == 3 ? "comboBox_Reverb" : "comboBox_Mode")->setCurrentIndex(type);
    QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 0x1E, 15, block, type }) });
    QStringList shown = enabledSliders(f, block);
    // enabledSliders returns element order while the rows are written by group, so both lists are
    // sorted and compared as sets.
    std::sort(shown.begin(), shown.end());
    std::sort(enabled.begin(), enabled.end());
    QCOMPARE(shown, enabled);

    // A type outside the table leaves the enabling as it was; a redraw sends nothing.
    fx(15).blockType[block] = 40;
    // A changed parameter byte travels with the invalid type. Seeing 99 on its slider afterwards
    // proves that the echo was handled, so the unchanged enabling is not merely the result of an
    // ignored echo.
    fx(15).reverbDelayParams[1] = 99;
    f.echo(32, 15);
    QStringList after = enabledSliders(f, block);
    std::sort(after.begin(), after.end());
    QCOMPARE(after, enabled);
    // Type 40 has no list item, so the combo box must show no selection instead of keeping the
    // former one.
    QCOMPARE(f.widget<QComboBox>(block == 3 ? "comboBox_Reverb" : "comboBox_Mode")->currentIndex(), -1);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_Reverb_LevelRev")->value(), 99);
    QVERIFY(f.frames.isEmpty());
}

// Covers the on/off byte, which counts as on for any non-zero value, and the radio groups, where a
// stored type outside the list leaves the whole group unchecked.
void TestEffectsPage::blockSwitchAndRadios()
{
    Fixture f;
    fx(15).reverbDelayParams[0] = 5;
    fx(15).distortionParams[6] = 2;
    fx(15).wahParams[4] = 9; // outside the list: no radio checked
    f.show(15);
    auto* sw = f.widget<QToolButton>("toolButton_Reverb_SW");
    QCOMPARE(sw->text(), QString("开"));
    // The byte starts at 5 and shows as on. The first click sends 0 and the second sends 127, so
    // switching on again writes the standard value and not the former 5.
    sw->click();
    QCOMPARE(sw->text(), QString("关"));
    sw->click();
    QCOMPARE(sw->text(), QString("开"));
    QCOMPARE(f.takePayloads(), (QList<QByteArray>{ bytes({ 0x1D, 15, 3, 0 }), bytes({ 0x1D, 15, 3, 127 }) }));

    QVERIFY(f.widget<QRadioButton>("radioButton_Tubel1")->isChecked());
    QVERIFY(!f.widget<QRadioButton>("radioButton_LPF")->isChecked());
    QVERIFY(!f.widget<QRadioButton>("radioButton_BPF")->isChecked());
    // A click on the button that is already checked changes nothing and must not send.
    f.widget<QRadioButton>("radioButton_Tubel1")->click();
    QVERIFY(f.frames.isEmpty());
    // The distortion and wah types are separate groups. Choosing Parabolic2 writes 6 to distortion
    // element 6 and unchecks Tubel1, while the wah group stays without a checked button.
    f.widget<QRadioButton>("radioButton_Parabolic2")->click();
    QCOMPARE(int(fx(15).distortionParams[6]), 6);
    QVERIFY(!f.widget<QRadioButton>("radioButton_Tubel1")->isChecked());
    QVERIFY(!f.widget<QRadioButton>("radioButton_LPF")->isChecked());
    QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 0x20, 15, 1, 6, 6 }) });
}

// Codes are the decimal forms of the command bytes. The value 242 marks a whole block: as channel
// for the AUX sends, as index for the complete EQ. Rows with changes set to false name another
// engine, an index out of range or an unknown code, and the page must then keep what it shows.
void TestEffectsPage::echoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("changes");
    QTest::newRow("AUX sends block") << 20 << 242 << 0 << true;
    QTest::newRow("MAIN send own") << 18 << 15 << 0 << true;
    QTest::newRow("MAIN send other") << 18 << 16 << 0 << false;
    QTest::newRow("whole EQ") << 9 << 15 << 242 << true;
    QTest::newRow("band 4") << 9 << 15 << 3 << true;
    QTest::newRow("band out of range") << 9 << 15 << 7 << false;
    QTest::newRow("low cut") << 4 << 15 << 0 << true;
    QTest::newRow("high cut type") << 7 << 15 << 0 << true;
    QTest::newRow("EQ switch") << 8 << 15 << 0 << true;
    QTest::newRow("low shelf") << 15 << 15 << 0 << true;
    QTest::newRow("shelf index 2") << 15 << 15 << 2 << false;
    // Block switches are redrawn even when the echo names the other engine, unlike the MAIN send
    // and the block parameters below, which are tied to the page's own channel.
    QTest::newRow("block switches any channel") << 29 << 16 << 0 << true;
    QTest::newRow("block params own") << 32 << 15 << 0 << true;
    QTest::newRow("block params other") << 32 << 16 << 0 << false;
    QTest::newRow("foot switch") << 34 << 15 << 0 << true;
    QTest::newRow("unknown code") << 77 << 15 << 0 << false;
}

// The page is loaded first and the record changed behind its back, so widgets still show old
// values until the echo arrives. The echo carries no values: the page re-reads the record for the
// given code, channel and index.
void TestEffectsPage::echoes()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(bool, changes);
    Fixture f;
    f.show(15);
    FxChannelData& r = fx(15);
    // What the receiving side wrote for the echo.
    r.auxSendLevel[1] = 200;
    r.assign = 33;
    r.eqGain[3] = 200;
    r.eqGain[0] = 10;
    r.hpfFreq = 300;
    r.lpfType = 5;
    r.eqSwitch = 0;
    r.lowShelf = 0;
    r.wahParams[0] = 127;
    r.modeFxParams[6] = 100;
    AllData::footSwitch = 2;
    // One check per code, run after the echo. The same check serves the negative rows, where it
    // must come out false because the widget still shows the old value. Gain 200 is expected as
    // 8.0, from (200 - 120) / 10, and an accepted band or cut echo also selects its point on the
    // chart.
    const QMap<int, std::function<bool()>> shown = {
        { 20, [&] { return f.widget<QSlider>("horizontalSlider_AUX2_VOL_SEND")->value() == 200; } },
        { 18, [&] { return f.widget<QSlider>("horizontalSlider_MAIN_VOL_SEND")->value() == 33; } },
        { 9, [&] { return index == 242 ? f.widget<QSlider>("horizontalSlider_DB1")->value() == 10
                                             && f.widget<QComboBox>("comboBox_H")->currentIndex() == 5
                                             && f.widget<QLabel>("label_LCut")->text() == "300Hz"
                                             && f.widget<QToolButton>("toolButton_eq_sw")->text() == "关"
                                       : f.widget<QLineEdit>("lineEdit_EQ_DB4")->text() == "8.0"
                                             && f.widget<QSlider>("horizontalSlider_DB4")->value() == 200
                                             && Chartview::selectedPoint() == 3; } },
        { 4, [&] { return f.widget<QLabel>("label_LCut")->text() == "300Hz" && Chartview::selectedPoint() == 100; } },
        { 7, [&] { return f.widget<QComboBox>("comboBox_H")->currentIndex() == 5; } },
        { 8, [&] { return f.widget<QToolButton>("toolButton_eq_sw")->text() == "关"; } },
        { 15, [&] { return f.widget<QToolButton>("toolButton_pass1")->styleSheet() == EqSection::shelfChosenLook; } },
        { 29, [&] { return f.widget<QToolButton>("toolButton_WahWah_SW")->text() == "开"; } },
        { 32, [&] { return f.widget<QSlider>("horizontalSlider_Mod_Rate")->value() == 100; } },
        { 34, [&] { return f.widget<QComboBox>("comboBox_FootSW")->currentIndex() == 1; } },
    };
    f.echo(code, channel, index);
    QVERIFY(f.frames.isEmpty());
    // The unknown code has no check; for it the test asserts that no frame is sent and that later
    // moves still send.
    if (shown.contains(code))
        QCOMPARE(shown[code](), changes);
    // The guard is set again: the next operator move sends.
    f.widget<QSlider>("horizontalSlider_Pan_AUX1")->setValue(3);
    // An echo handler that left sending suppressed would show correct widgets but swallow the
    // operator's next move, so one frame is required here.
    QCOMPARE(f.payloads().size(), 1);
    AllData::footSwitch = 1;
}

// Whether an echo is followed depends on DeviceState::currentChannel and on the page being
// visible, not only on the engine the page has loaded.
void TestEffectsPage::echoForAnotherChannelIsIgnored()
{
    Fixture f;
    f.show(16);
    // The page still holds channel 16 while another channel is current, so the new level in the
    // record must not reach its slider.
    DeviceState::currentChannel = 15;
    fx(16).auxSendLevel[0] = 99;
    f.echo(20, 242, 0);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_AUX1_VOL_SEND")->value(), 0);
    // While the DCA dialog holds a group the page on screen follows its echoes,
    // a hidden one does not.
    DeviceState::currentChannel = 40;
    // Channel 40 is not one of the page's own, so visibility decides: hidden, the page stays at 0;
    // shown again, the same echo brings it to 99.
    f.editor->hide();
    f.echo(20, 242, 0);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_AUX1_VOL_SEND")->value(), 0);
    f.editor->show();
    f.echo(20, 242, 0);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_AUX1_VOL_SEND")->value(), 99);
    // The guard is set again after the echoes.
    f.widget<QSlider>("horizontalSlider_AUX1_VOL_SEND")->setValue(5);
    // The frame names channel 16, the engine loaded into the page, although the current channel is
    // 40.
    QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 0x14, 16, 0, 5 }) });
}

// Each row pairs a slider with the echo that would redraw it. The two rows with index 242 matter
// because a whole EQ redraw reaches the band and cut sliders by another route than their own echo
// codes.
void TestEffectsPage::heldSliderKeepsOperatorValue_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("FX1 MAIN send") << 15 << "horizontalSlider_MAIN_VOL_SEND" << 18 << 0;
    QTest::newRow("FX1 AUX2 send") << 15 << "horizontalSlider_AUX2_VOL_SEND" << 20 << 1;
    QTest::newRow("FX2 AUX5/6 send") << 16 << "horizontalSlider_AUX56_VOL_SEND" << 20 << 3;
    QTest::newRow("FX1 band 5 gain") << 15 << "horizontalSlider_DB5" << 9 << 4;
    QTest::newRow("FX2 low cut") << 16 << "horizontalSlider_LCut" << 4 << 0;
    QTest::newRow("FX1 high cut") << 15 << "horizontalSlider_HCut" << 5 << 0;
    QTest::newRow("FX2 band 2 gain, whole EQ") << 16 << "horizontalSlider_DB2" << 9 << 242;
    QTest::newRow("FX1 low cut, whole EQ") << 15 << "horizontalSlider_LCut" << 9 << 242;
    QTest::newRow("FX1 distortion pre-gain") << 15 << "horizontalSlider_Distortion_PreGain" << 32 << 0;
}

void TestEffectsPage::heldSliderKeepsOperatorValue()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(int, code);
    QFETCH(int, index);
    Fixture f;
    f.show(channel);
    // The record is passed by reference, with the echo's code, channel and index, so the shared
    // check can change the value under the held slider and then announce it.
    checkHeldSlider(f, qPrintable(slider), fx(channel), code, channel, index);
}

// Covers the path from the chart to the page and back: a dragged point must reach the record, the
// fields and the console, and a moved slider must reach the chart.
void TestEffectsPage::chartCoupling()
{
    Fixture f;
    f.show(16);
    GEQ_Param band;
    band.index = 2;
    band.freq = 2500;
    band.gain = 3.0f;
    band.q = 0.7f;
    f.editor->applyChartValue(band);
    // The nearest float to 0.7 lies slightly below it, so ten times that value cut to an integer
    // would give 6.
    QCOMPARE(fx(16).eqQ[2], 7); // rounded, as the Q box does
    // 3 dB is 30 tenths above the zero point of 120.
    QCOMPARE(fx(16).eqGain[2], 150);
    // The frames are identical and already hold the final gain, Q and frequency (0x09C4 is 2500).
    // The record must therefore be complete before the first one goes out, or the console would
    // briefly apply a mixture of old and new values.
    QCOMPARE(f.payloads(), (QList<QByteArray>{ bytes({ 9, 16, 2, 150, 7, 0x09, 0xC4 }), bytes({ 9, 16, 2, 150, 7, 0x09, 0xC4 }), bytes({ 9, 16, 2, 150, 7, 0x09, 0xC4 }) }));
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq3")->text(), QString("2500"));
    QCOMPARE(f.widget<QDoubleSpinBox>("doubleSpinBox_Q3")->value(), 0.7);
    f.clear();

    f.chart->setSelectedPoint(Chartview::LowCutPoint);
    // The chart gets the new cut frequency before the page is told, the order in which a dragged
    // handle reports its value. The page then has to agree with the chart's own conversion between
    // frequency and slider position.
    f.chart->setCutFreq(0, 85);
    GEQ_Param cut;
    cut.index = Chartview::LowCutPoint;
    cut.freq = 85;
    f.editor->applyChartValue(cut);
    QCOMPARE(fx(16).hpfFreq, 85);
    QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 4, 16, 0, 0x55 }) });
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QString("85Hz"));
    const int position = f.widget<QSlider>("horizontalSlider_LCut")->value();
    // Positions and whole frequencies do not match one to one. The slider is right if it stands
    // where the chart maps 85 Hz, or at another position that the chart also maps to 85 Hz.
    QVERIFY(position == f.chart->cutFreqToSliderPos(0) || f.chart->cutFreqAtSliderPos(0, position) == 85);

    // A cut slider moved while a band is selected selects its handle first.
    f.chart->setSelectedPoint(1);
    f.widget<QSlider>("horizontalSlider_HCut")->setValue(700);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::HighCutPoint));
    // Selecting the high-cut handle on the way must not add a frame of its own.
    QCOMPARE(f.payloads().size(), 1);
    QCOMPARE(int(f.chart->eqData().highCutFreq), fx(16).lpfFreq);
}

// Frequencies are rounded, so a slider position may convert to a frequency that converts back to a
// different position. Redrawing the slider from the record would then pull it off the step the
// operator had chosen, and stepping by key could get stuck.
void TestEffectsPage::cutSliderKeepsItsStep()
{
    Fixture f;
    f.show(15);
    QSlider* s = f.widget<QSlider>("horizontalSlider_LCut");
    int stalled = -1;
    // Walks up from 300 and stops at the first position that does not survive the round trip. The
    // slider and the record are left at exactly that position for the checks below.
    for (int p = 300; p < 700 && stalled < 0; ++p) {
        s->setValue(p);
        if (f.chart->cutFreqToSliderPos(0) != p)
            stalled = p;
    }
    // Without such a position the remaining comparisons would hold trivially, so its absence
    // counts as a failure.
    QVERIFY2(stalled > 0, "no position whose frequency maps back lower");
    // Both ways of redrawing, the low-cut echo and the explicit sync, must recognise that the
    // slider already stands for the stored frequency and leave it alone.
    f.echo(4, 15);
    QCOMPARE(s->value(), stalled);
    f.editor->syncCutSliders();
    QCOMPARE(s->value(), stalled);
}

// Focus and chart selection follow each other in both directions, and neither direction may send.
// Band points count from 0, so DB5 is point 4; the cut handles use 100 and 200, outside the band
// numbers.
void TestEffectsPage::focusSelectsChartPoint()
{
    Fixture f;
    f.show(15);
    const struct { const char* name; int point; } rows[] = {
        { "horizontalSlider_DB5", 4 }, { "horizontalSlider_LCut", 100 }, { "horizontalSlider_HCut", 200 },
        { "horizontalSlider_DB1", 0 },
    };
    for (const auto& r : rows) {
        f.widget<QWidget>(r.name)->setFocus(Qt::TabFocusReason);
        // Lets pending events run before the selection is read.
        QApplication::processEvents();
        QCOMPARE(Chartview::selectedPoint(), r.point);
    }
    // Clears the selection so that point 2 can only come from selectBand. The band index starts at
    // 0, which makes it the slider named DB3.
    f.chart->setSelectedPoint(-1);
    f.editor->selectBand(2);
    QApplication::processEvents();
    QVERIFY(f.widget<QWidget>("horizontalSlider_DB3")->hasFocus());
    QCOMPARE(Chartview::selectedPoint(), 2);
    QVERIFY(f.frames.isEmpty());
}

void TestEffectsPage::sections()
{
    // The fixture is 900 pixels wide while the contents need at least 2126, so the area has to
    // scroll. At a width that fits the contents there would be no positions to test.
    Fixture f(900, 600);
    f.show(15);
    QApplication::processEvents();
    auto* area = f.widget<QScrollArea>("scrollArea");
    QScrollBar* bar = area->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    auto* eqButton = f.widget<QPushButton>("pushButton_EQ");
    auto* sendButton = f.widget<QPushButton>("pushButton_send");
    auto* fxButton = f.widget<QPushButton>("pushButton_Fx");
    QVERIFY(!eqButton->isEnabled());
    sendButton->click();
    QVERIFY(!sendButton->isEnabled() && eqButton->isEnabled() && fxButton->isEnabled());
    // The target is two pixels left of the section's frame, limited to the end of the scroll bar
    // because a section near the right edge cannot be brought fully to the left.
    QCOMPARE(bar->value(), qMin(f.widget<QWidget>("frame_send")->x() - 2, bar->maximum()));
    // The buttons must follow the scroll position itself, so moving the bar by hand updates them
    // just as a button click does: at 0 the EQ button is disabled, at the far end the effects
    // button.
    bar->setValue(0);
    QVERIFY(!eqButton->isEnabled() && sendButton->isEnabled());
    bar->setValue(bar->maximum());
    QVERIFY(!fxButton->isEnabled() && eqButton->isEnabled());
    eqButton->click();
    QCOMPARE(bar->value(), 0);
    QVERIFY(!eqButton->isEnabled());
    QVERIFY(f.frames.isEmpty());
}

// A language change rebuilds the texts and the save menu of a loaded page. It must not leave old
// objects behind, double the signal connections or send anything.
void TestEffectsPage::languageChange()
{
    Fixture f;
    // A QPointer turns null when its object is destroyed, so it can tell a replaced menu from one
    // that was kept or leaked.
    QPointer<QMenu> first = f.editor->saveMenu();
    QVERIFY(first);
    QCOMPARE(first->actions().size(), 21);
    QCOMPARE(first->actions().first()->text(), QString("User-1"));
    QCOMPARE(first->actions().last()->text(), QString("导出到电脑"));
    // Rebuilding the menu needs its actions connected again. An unchanged number of mappers shows
    // that repeated language changes do not pile up objects on the page.
    const int mappers = f.editor->findChildren<QSignalMapper*>().size();

    f.show(15);
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event at once, so the old menu has to be gone by the next line
    // without a turn of the event loop.
    QCoreApplication::sendEvent(f.editor, &change);
    QVERIFY(first.isNull());
    QVERIFY(f.editor->saveMenu());
    QCOMPARE(f.editor->saveMenu()->actions().size(), 21);
    QCOMPARE(f.editor->findChildren<QSignalMapper*>().size(), mappers);
    QCOMPARE(f.widget<QLabel>("label_T_GAIN")->text(), QString("增益(dB)："));
    QCOMPARE(f.widget<QLabel>("label_FootSW")->text(), QString("脚踏开关"));
    QCOMPARE(f.widget<QToolButton>("toolButton_Save")->text(), QString("效果保存"));
    QCOMPARE(f.widget<QLabel>("label_FxMode_T")->text(), QString("效果模式"));
    QCOMPARE(f.widget<QLabel>("label_T_PAN_AUX2")->text(), QString("辅助5/6声像："));
    QCOMPARE(f.widget<QTabWidget>("tabWidget")->tabText(4), QString("Mod-Fx"));
    QCOMPARE(f.widget<QLabel>("label_8")->text(), QString("Mode-Fx"));
    QCOMPARE(f.widget<QToolButton>("toolButton_Distortion_SW")->text(), QString("关"));
    QCOMPARE(f.editor->presetDialog()->windowTitle(), QString("效果模式"));
    // Button indices start at 0, so index 37 is mode 38; after the 20 factory modes that is user
    // mode 18.
    QCOMPARE(f.editor->presetDialog()->modeButton(37)->text(), QString("用户 - 18"));
    QVERIFY(f.frames.isEmpty());
}

// Until a channel is loaded there is no engine to read or write. Language change, refresh, echo
// and operator moves must then pass without sending, without filling the chart and without
// replacing the form's preset text.
void TestEffectsPage::nothingBeforeLoad()
{
    Fixture f;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(f.editor, &change);
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), QString("预置 - 20"));
    QMetaObject::invokeMethod(f.editor, "onParamInit");
    f.editor->refreshEq();
    f.echo(20, 242);
    f.widget<QToolButton>("toolButton_Mode_SW")->click();
    f.widget<QToolButton>("toolButton_eq_sw")->click();
    f.widget<QSlider>("horizontalSlider_Mod_Rate")->setValue(9);
    f.widget<QSlider>("horizontalSlider_DB1")->setValue(9);
    f.widget<QComboBox>("comboBox_Reverb")->setCurrentIndex(3);
    QVERIFY(f.frames.isEmpty());
    // The band count of -1 shows that neither refreshEq nor the echo gave the chart any data.
    QCOMPARE(f.chart->eqData().bandCount, -1);
}

// A recalled or loaded effect ends every hold first: the held band slider
// shows the recalled gain at once, and the band's next frame carries it.
void TestEffectsPage::recallEndsHolds()
{
    Fixture f;
    f.show(15);
    QSlider* s = f.widget<QSlider>("horizontalSlider_DB2");
    QVERIFY(s);
    s->setFocus(Qt::OtherFocusReason);
    // The direction depends on the room left: up unless the slider is at its maximum. The notch
    // thus really moves it and starts the hold that the next line requires.
    wheelNotch(s, s->value() < s->maximum());
    QVERIFY(SliderHold::held(s));
    // Picks a gain different from the one on the slider, 158 if it happens to stand at 159, so the
    // comparison after the recall cannot succeed by accident.
    const int recalled = s->value() == 159 ? 158 : 159;
    fx(15).eqGain[1] = recalled;
    // Drops the frame sent by the wheel notch, so that the check after the recall sees only what
    // the recall itself causes.
    f.clear();
    QMetaObject::invokeMethod(f.editor, "onParamInit");
    QVERIFY(!SliderHold::held(s));
    QCOMPARE(s->value(), recalled);
    QVERIFY(f.frames.isEmpty());
    // A band frame carries gain, Q and frequency together. Editing only the frequency shows
    // whether the page still remembers the held gain and would write it back over the recalled
    // one.
    auto* freq = f.widget<QLineEdit>("lineEdit_EQ_Freq2");
    freq->setText(QStringLiteral("1234"));
    emit freq->editingFinished();
    QCOMPARE(fx(15).eqGain[1], recalled);
    const QList<QByteArray> sent = f.takePayloads();
    QVERIFY(!sent.isEmpty());
    // buildCommand returns a complete frame. The payload begins at Wire::PayloadOffset, and the
    // extra one subtracted from the length leaves out the byte after it.
    const QByteArray band = AllData::buildCommand(4, 15, 1, -1);
    QCOMPARE(sent.last(), band.mid(Wire::PayloadOffset, band.size() - Wire::PayloadOffset - 1));
}

// Editors share one chart, and the current channel decides whose data it shows. A page in the
// background may refresh its own fields but must leave the chart to its owner.
void TestEffectsPage::refreshEqLeavesForeignChart()
{
    Fixture f;
    f.show(15);
    DeviceState::currentChannel = 3; // another editor owns the chart now
    EQ_ChartData foreign;
    foreign.bandCount = 5;
    foreign.freq[0] = 440.0f;
    f.chart->setEqData(foreign);
    fx(15).eqFreq[0] = 1000;
    // Both refresh paths are tried while channel 3 is current. The 440 Hz marker must survive
    // them, and the page may write its 1000 Hz to the chart only after channel 15 is current
    // again.
    f.editor->refreshEq();
    QMetaObject::invokeMethod(f.editor, "onParamInit");
    QCOMPARE(f.chart->eqData().freq[0], 440.0f);
    QVERIFY(f.frames.isEmpty());
    DeviceState::currentChannel = 15;
    f.editor->refreshEq();
    QCOMPARE(f.chart->eqData().freq[0], 1000.0f);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq1")->text(), QString("1000"));
}

// Every tenth typed into a gain edit is stored, sent and shown as typed.
void TestEffectsPage::gainTenthsRoundTrip()
{
    Fixture f;
    f.show(16);
    QLineEdit* e = f.widget<QLineEdit>("lineEdit_EQ_DB4");
    // Covers all 241 steps from -12.0 to 12.0 dB. The raw value is the number of tenths plus 120,
    // so -120 is stored as 0 and 35 as 155. Most tenths have no exact binary form, so a conversion
    // that cuts instead of rounding would land one step low for some of them.
    for (int t = -120; t <= 120; ++t) {
        const QString text = tenthText(t);
        f.clear();
        typeTenth(e, t);
        QCOMPARE(fx(16).eqGain[3], t + 120);
        const QList<QByteArray> sent = f.payloads();
        QVERIFY2(!sent.isEmpty(), qPrintable(text));
        // One edit may cause more than one frame; all of them must already carry the final value,
        // so that the console never receives an intermediate gain.
        for (const QByteArray& p : sent)
            QCOMPARE(p, bandPayload(16, 3));
        QCOMPARE(e->text(), text);
        QCOMPARE(f.widget<QSlider>("horizontalSlider_DB4")->value(), t + 120);
    }
}

// Every echo code on the page's own engine, after the console changed the record:
// the widgets showing that parameter change, and no other.
void TestEffectsPage::echoUpdatesExactlyItsWidgets_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<FxChange>("change");
    QTest::addColumn<QStringList>("widgets");
    using L = QStringList;
    // Turns a switch to its opposite, 0 or 127, so the record is certain to differ from what the
    // page shows. The other rows choose between two values for the same reason: a change to the
    // value already shown would touch no widget.
    const auto flip = [](qint32& v) { v = v ? 0 : 127; };
    QTest::newRow("4 low cut") << 4 << 0 << FxChange([](FxChannelData& r) { r.hpfFreq = r.hpfFreq == 300 ? 400 : 300; })
                               << L{ "horizontalSlider_LCut", "label_LCut" };
    QTest::newRow("5 high cut") << 5 << 0 << FxChange([](FxChannelData& r) { r.lpfFreq = r.lpfFreq == 8000 ? 6000 : 8000; })
                                << L{ "horizontalSlider_HCut", "label_HCut" };
    QTest::newRow("6 low cut type") << 6 << 0 << FxChange([](FxChannelData& r) { r.hpfType = r.hpfType == 3 ? 2 : 3; })
                                    << L{ "comboBox_L" };
    QTest::newRow("7 high cut type") << 7 << 0 << FxChange([](FxChannelData& r) { r.lpfType = r.lpfType == 5 ? 4 : 5; })
                                     << L{ "comboBox_H" };
    QTest::newRow("8 eq switch") << 8 << 0 << FxChange([flip](FxChannelData& r) { flip(r.eqSwitch); }) << L{ "toolButton_eq_sw" };
    // Only the gain is changed, so the Q and frequency fields of band 4 must stay as they are
    // although the echo covers the whole band.
    QTest::newRow("9 band") << 9 << 3 << FxChange([](FxChannelData& r) { r.eqGain[3] = r.eqGain[3] == 200 ? 60 : 200; })
                            << L{ "horizontalSlider_DB4", "lineEdit_EQ_DB4" };
    // Shelf and peaking are shown by two buttons, and choosing one restyles both.
    QTest::newRow("15 low shelf") << 15 << 0 << FxChange([flip](FxChannelData& r) { flip(r.lowShelf); })
                                  << L{ "toolButton_ls1", "toolButton_pass1" };
    QTest::newRow("15 high shelf") << 15 << 1 << FxChange([flip](FxChannelData& r) { flip(r.highShelf); })
                                   << L{ "toolButton_ls5", "toolButton_pass5" };
    QTest::newRow("18 main send") << 18 << 0 << FxChange([](FxChannelData& r) { r.assign = r.assign == 33 ? 44 : 33; })
                                  << L{ "horizontalSlider_MAIN_VOL_SEND", "label_MAIN_VOL_SEND" };
    QTest::newRow("20 aux send") << 20 << 1 << FxChange([](FxChannelData& r) { r.auxSendLevel[1] = r.auxSendLevel[1] == 200 ? 100 : 200; })
                                 << L{ "horizontalSlider_AUX2_VOL_SEND", "label_AUX2_VOL" };
    QTest::newRow("29 block switch") << 29 << 0 << FxChange([](FxChannelData& r) { r.wahParams[0] = r.wahParams[0] ? 0 : 127; })
                                     << L{ "toolButton_WahWah_SW" };
    QTest::newRow("32 block parameter") << 32 << 4
        << FxChange([](FxChannelData& r) { r.modeFxParams[6] = r.modeFxParams[6] == 100 ? 50 : 100; })
        << L{ "horizontalSlider_Mod_Rate", "label_Mode_Rate_V" };
    // One echo covers the pans of both AUX pairs: the index names pair 2, yet the change to pair 3
    // must be shown as well.
    QTest::newRow("43 aux pans") << 43 << 2
        << FxChange([](FxChannelData& r) { r.auxPan[2] = r.auxPan[2] == 40 ? 160 : 40; r.auxPan[3] = r.auxPan[3] == 30 ? 170 : 30; })
        << L{ "horizontalSlider_Pan_AUX1", "horizontalSlider_Pan_AUX2", "label_PAN_AUX1", "label_PAN_AUX2" };
    // The foot switch lives outside the engine record, so this change ignores its argument and
    // writes the global value. It picks 2 or 3, never the 1 that is shown at the start.
    QTest::newRow("34 foot switch") << 34 << 0 << FxChange([](FxChannelData&) { AllData::footSwitch = AllData::footSwitch == 2 ? 3 : 2; })
                                    << L{ "comboBox_FootSW" };
}

// Compares a snapshot of the page's widgets before and after one echo. This catches an echo that
// redraws too little and one that disturbs unrelated controls.
void TestEffectsPage::echoUpdatesExactlyItsWidgets()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(FxChange, change);
    QFETCH(QStringList, widgets);
    Fixture f;
    f.show(15);
    f.clear();
    const auto before = widgetsnapshot::take(f.editor);
    change(fx(15));
    f.echo(code, 15, index);
    const QStringList touched = widgetsnapshot::changed(before, widgetsnapshot::take(f.editor));
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // would skip a later reset.
    AllData::footSwitch = 1;
    // The lists are compared as joined text, so a failure prints both in full. Order counts: a row
    // must name its widgets in the order in which the snapshot reports them.
    QCOMPARE(touched.join(QLatin1Char(' ')), widgets.join(QLatin1Char(' ')));
    QVERIFY(f.payloads().isEmpty());
}

// Every range row the imports check equals what its control can show and
// send: a value inside the row is one the control takes, a value outside it
// one the control cannot show. One row, one control; the rows without a
// control of their own on an editor page are listed with theirs.
void TestEffectsPage::rangesMatchTheForm()
{
    using R = AllData::Range;
    // QVERIFY2 inside a lambda returns from the lambda alone. A mismatch is recorded as a failure
    // and the remaining rows are still compared, so one run can report several wrong ranges.
    const auto expect = [](R r, int low, int high, const char* control) {
        const AllData::ValueRange v = AllData::valueRange(r);
        QVERIFY2(v.min == low && v.max == high,
                 qPrintable(QStringLiteral("%1: row %2..%3, control %4..%5")
                                .arg(QLatin1String(control)).arg(v.min).arg(v.max).arg(low).arg(high)));
    };
    const auto slider = [&](QWidget* page, R r, const char* name) {
        QSlider* s = page->findChild<QSlider*>(QLatin1String(name));
        QVERIFY2(s, name);
        expect(r, s->minimum(), s->maximum(), name);
    };
    // A combo box sends its index, so its range runs from 0 to the number of items less one; the
    // twelve reverb programs give 0 to 11.
    const auto combo = [&](QWidget* page, R r, const char* name) {
        QComboBox* c = page->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY2(c, name);
        expect(r, 0, c->count() - 1, name);
    };
    // Collects the range rows that have been matched with a control. Marking is separate from
    // comparing because several controls share a row and some rows are compared against written
    // numbers.
    QSet<int> tied;
    const auto tie = [&](R r) { tied.insert(int(r)); };

    {
        // The input page stands in a scope of its own, so its fixture is destroyed before the
        // effects page is built. Some rows, such as gain, delay and the gate times, have their
        // controls on this page.
        EditorFixture<InputView> in;
        in.show(0);
        QWidget* page = in.editor;
        slider(page, R::InputGain, "horizontalSlider_Gain"); tie(R::InputGain);
        slider(page, R::Delay, "horizontalSlider_Delay"); tie(R::Delay);
        slider(page, R::Pan, "horizontalSlider_Pan"); tie(R::Pan);
        slider(page, R::Pan, "horizontalSlider_Pan_AUX1");
        slider(page, R::Feedback, "horizontalSlider_Feedback"); tie(R::Feedback);
        slider(page, R::GateThreshold, "horizontalSlider_Limiter_Gate"); tie(R::GateThreshold);
        slider(page, R::CompThreshold, "horizontalSlider_Limiter"); tie(R::CompThreshold);
        slider(page, R::CompRatio, "horizontalSlider_ratio"); tie(R::CompRatio);
        // Five time controls share one row, so they must keep the same range among themselves; a
        // different range for one of them would need a row of its own.
        for (const char* t : { "horizontalSlider_Start_time_Gate", "horizontalSlider_release_Gate", "horizontalSlider_Hold",
                               "horizontalSlider_Start_time", "horizontalSlider_release" })
            slider(page, R::Time, t);
        tie(R::Time);
        for (const char* send : { "horizontalSlider_EFF1_VOL_SEND", "horizontalSlider_AUX1_VOL_SEND" })
            slider(page, R::SendLevel, send);
        combo(page, R::CutType, "comboBox_L");
        combo(page, R::CutType, "comboBox_H");
        slider(page, R::EqGain, "horizontalSlider_DB1");
    }
    Fixture f;
    f.show(15);
    QWidget* page = f.editor;
    combo(page, R::CutType, "comboBox_L"); tie(R::CutType);
    combo(page, R::CutType, "comboBox_H");
    for (int band = 1; band <= 5; ++band) {
        slider(page, R::EqGain, qPrintable(QStringLiteral("horizontalSlider_DB%1").arg(band)));
        auto* q = f.widget<DDoubleSpinBox>(qPrintable(QStringLiteral("doubleSpinBox_Q%1").arg(band)));
        // The box shows Q as a decimal number while the row holds raw tenths, so both limits are
        // converted with the same function the EQ section uses.
        expect(R::EqQ, EqSection::qToRaw(float(q->minimum())), EqSection::qToRaw(float(q->maximum())), "Q spin box");
    }
    tie(R::EqGain); tie(R::EqQ);
    for (const char* send : { "horizontalSlider_AUX1_VOL_SEND", "horizontalSlider_MAIN_VOL_SEND" })
        slider(page, R::SendLevel, send);
    tie(R::SendLevel);
    slider(page, R::Pan, "horizontalSlider_Pan_AUX1");
    combo(page, AllData::fxTypeRange(EffectBlocks::ReverbDelay), "comboBox_Reverb"); tie(R::ReverbProgram);
    combo(page, AllData::fxTypeRange(EffectBlocks::ModFx), "comboBox_Mode"); tie(R::ModFxType);
    // Radio buttons have no range to read, so the number of types stands in for it: the highest
    // type is one less than the count.
    expect(AllData::fxParamRange(EffectBlocks::WahWah, EffectBlocks::WahTypeElement), 0, int(EffectBlocks::WahTypes) - 1,
           "Wah-Wah filter type buttons");
    tie(R::WahType);
    expect(AllData::fxParamRange(EffectBlocks::Distortion, EffectBlocks::DistortionTypeElement), 0,
           int(EffectBlocks::DistortionTypes) - 1, "distortion type buttons");
    tie(R::DistortionType);
    int count = 0;
    // The call in the first declarator fills count before end is computed from it, so the two must
    // keep this order.
    for (const EffectBlocks::Param* p = EffectBlocks::params(&count), *end = p + count; p != end; ++p) {
        const R r = AllData::fxParamRange(p->block, p->element);
        if (p->block == EffectBlocks::PitchShift && p->element == 1) {
            // The one exception: the tone byte's row takes 0..127 as the
            // others do, because the defaults and the console's dumps carry 0
            // there; it must at least cover the slider.
            QSlider* s = f.widget<QSlider>(p->slider);
            // The slider's 52 to 76 has to lie within the row, but the two need not be equal.
            QVERIFY(AllData::valueRange(r).min <= s->minimum() && s->maximum() <= AllData::valueRange(r).max);
            continue;
        }
        slider(page, r, p->slider);
        tie(r);
    }
    // The rows whose controls are not on an editor page: the switch buttons
    // (0 off, 127 on, any other value shown as on), the workspace faders
    // (0..250), the frequency fields and chart handles (20..20000 Hz) and
    // the preset dialog's buttons (0 none, 20 factory and 20 user modes).
    expect(R::Switch, 0, 127, "switch buttons"); tie(R::Switch);
    expect(R::Fader, 0, 250, "horizontalSlider_Input / horizontalSlider_Output"); tie(R::Fader);
    expect(R::Freq, 20, 20000, "frequency fields"); tie(R::Freq);
    expect(R::PresetNumber, 0, 40, "preset buttons"); tie(R::PresetNumber);
    // This row is marked without a comparison, since no control is named for it.
    tie(R::Any);
    // Makes the list complete: a row added to AllData::Range fails here until this test has
    // compared or marked it.
    for (int r = 0; r < int(R::Count); ++r)
        QVERIFY2(tied.contains(r), qPrintable(QStringLiteral("range row %1 has no control").arg(r)));
}

// Two kinds of unfinished work: text typed into a gain field, and a send slider being moved by
// key.
void TestEffectsPage::reloadKeepsWork_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("typed");
    QTest::newRow("band 2 gain typed") << "lineEdit_EQ_DB2" << true;
    QTest::newRow("main send key held") << "horizontalSlider_MAIN_VOL_SEND" << false;
}

void TestEffectsPage::reloadKeepsWork()
{
    QFETCH(QString, control);
    QFETCH(bool, typed);
    Fixture f;
    // Channel 15 is the engine being worked on and 16 the page's other one.
    checkReloadKeepsWork(f, 15, 16, qPrintable(control), typed);
}

// Widgets need the application object that this macro creates. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEffectsPage)
#include "tst_effects_page.moc"
