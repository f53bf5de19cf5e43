// The feedback suppressor dialog: the frames of its buttons and band sliders,
// the slider modes, the value texts and looks, the console's echoes.

#include "framespy.h"
#include "echoedslider.h"

#include "alldata.h"
#include "m_feedbackdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Returns a reference into the static records, so a test can write a value as the console would
// and the dialog finds it there; entry 0 is the record behind the dialog built for channel 35.
FeedbackUnitData& unit35() { return AllData::feedbackData[0]; }

// The style sheet text that marks the value button whose quantity the band slider currently moves;
// it is matched as a substring, spaces included.
const char* const kSelected = "rgb(134, 185, 223)";
// Marks a button as on; the tests treat its absence from the style sheet as off.
const char* const kOnBackground = "rgb(41, 83, 41)";

} // namespace

// Drives a real dialog through its widgets by object name and checks three things against each
// other: the records in AllData, the look of the widgets and the frames caught by the spy. The
// dialog and spy are rebuilt for every data row.
class OutputsFeedback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonFrames_data();
    void buttonFrames();
    void switchTogglesAnyNonZeroOff();
    void valueTexts_data();
    void valueTexts();
    void frequencyModeSendsBandFrame();
    void showReturnsToGainMode();
    void highlightsEveryValueButton();
    void echoes_data();
    void echoes();
    void echoMovesSliderInItsModeWithoutSending();
    void heldSliderKeepsOperatorValue_data();
    void heldSliderKeepsOperatorValue();
    void bandFrameAfterModeSwitch();
    void wheelOverInactiveWindowSends();
    void echoesOutOfRangeIgnored_data();
    void echoesOutOfRangeIgnored();
    void retranslateCaptions();

private:
    // Ends the whole run when a name or type does not match, because a helper that returns a value
    // cannot use QVERIFY, which returns from a void function.
    template <class T> T* find(const char* name)
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // Bands count from 0 here and from 1 in the object names, so slider(2) is
    // horizontalSlider_DB3.
    QSlider* slider(int band) { return find<QSlider>(qPrintable(QStringLiteral("horizontalSlider_DB%1").arg(band + 1))); }

    // Declared before the spy, which is built on the raw dialog pointer, so that the spy is
    // destroyed first.
    std::unique_ptr<M_FeedBackDialog> dialog;
    std::unique_ptr<FrameSpy> spy;
};

void OutputsFeedback::init()
{
    // The records are static and outlive the dialog, so values written by an earlier row must be
    // replaced before a new dialog reads them.
    AllData::loadDefaults();
    dialog.reset(new M_FeedBackDialog(35));
    spy.reset(new FrameSpy(dialog.get()));
    dialog->show();
    QVERIFY(dialog->isShown());
    // Showing the dialog must send nothing; the frame counts in the tests below start from this
    // zero.
    QCOMPARE(spy->count(), 0);
}

void OutputsFeedback::cleanup()
{
    // The spy goes first, while the dialog it was given still exists.
    spy.reset();
    dialog.reset();
}

void OutputsFeedback::buttonFrames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("radius");
    using F = FrameSpy;
    // A channel send carries the input, counted from 0, in the second byte, so CH5 gives 4. The
    // output and switch rows have 35 there instead and their own index in the third byte.
    QTest::newRow("CH5 send") << "toolButton_CH_5" << F::bytes({39, 4, 0, 127}) << 3;
    QTest::newRow("CH12 send") << "toolButton_CH_12" << F::bytes({39, 11, 0, 127}) << 3;
    QTest::newRow("AUX1") << "toolButton_AUX1" << F::bytes({20, 35, 0, 127}) << 3;
    // Outputs are numbered AUX1, AUX2, AUX3/4, AUX5/6, which puts this one at index 3.
    QTest::newRow("AUX5/6") << "toolButton_AUX56" << F::bytes({20, 35, 3, 127}) << 3;
    QTest::newRow("MAIN") << "toolButton_MAIN" << F::bytes({18, 35, 0, 127}) << 3;
    QTest::newRow("band 1 switch") << "toolButton_SW_1" << F::bytes({40, 35, 0, 127}) << 4;
    // Index 6 follows the six band switches 0 to 5.
    QTest::newRow("master switch") << "toolButton_SW_7" << F::bytes({40, 35, 6, 127}) << 4;
}

void OutputsFeedback::buttonFrames()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, payload);
    QFETCH(int, radius);
    QToolButton* b = find<QToolButton>(qPrintable(button));
    b->click();
    // Comparing the whole list also proves that one click sends exactly one frame.
    QCOMPARE(spy->payloads, QList<QByteArray>{payload});
    QVERIFY(spy->checksMatch);
    QVERIFY(b->styleSheet().contains(QLatin1String(kOnBackground)));
    QVERIFY(b->styleSheet().contains(QStringLiteral("border-radius: %1px").arg(radius)));

    b->click();
    // Switching off repeats the same frame with 0 in place of 127 as its fourth byte.
    QByteArray off = payload;
    off[3] = 0;
    QCOMPARE(spy->last(), off);
    QVERIFY(!b->styleSheet().contains(QLatin1String(kOnBackground)));
}

void OutputsFeedback::switchTogglesAnyNonZeroOff()
{
    // A stored 5 is neither 0 nor 127. It has to show as on, go to 0 at the first click and come
    // back as 127, not as 5.
    AllData::inputData[4].fbSend[0] = 5;
    // Writing to the record notifies nobody; hiding and showing makes the dialog read it again.
    dialog->hide();
    dialog->show();
    QToolButton* ch5 = find<QToolButton>("toolButton_CH_5");
    QVERIFY(ch5->styleSheet().contains(QLatin1String(kOnBackground)));
    ch5->click();
    QCOMPARE(AllData::inputData[4].fbSend[0], 0);
    QCOMPARE(spy->last(), FrameSpy::bytes({39, 4, 0, 0}));
    ch5->click();
    QCOMPARE(AllData::inputData[4].fbSend[0], 127);
    // The second send slot of the same input must stay untouched by this dialog's button.
    QCOMPARE(AllData::inputData[4].fbSend[1], 0);
}

// Gain and Q are stored in half steps and gain is shown negative: a stored 3 reads 1.5 as Q, and
// 120 reads -60.0 as gain. A zero gain must read 0.0 without a minus sign.
void OutputsFeedback::valueTexts_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("freq");
    QTest::addColumn<QString>("gainText");
    QTest::addColumn<QString>("qText");
    QTest::newRow("zero") << 0 << 0 << 20 << "0.0" << "0.0";
    QTest::newRow("one step") << 1 << 3 << 8429 << "-0.5" << "1.5";
    QTest::newRow("top") << 120 << 120 << 20000 << "-60.0" << "60.0";
}

void OutputsFeedback::valueTexts()
{
    QFETCH(int, gain);
    QFETCH(int, q);
    QFETCH(int, freq);
    QFETCH(QString, gainText);
    QFETCH(QString, qText);
    unit35().gain[2] = gain;
    unit35().q[2] = q;
    unit35().freq[2] = freq;
    dialog->hide();
    dialog->show();
    QCOMPARE(find<QPushButton>("lineEdit_EQ_DB_3")->text(), gainText);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_Q_3")->text(), qText);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_Freq_3")->text(), QString::number(freq));
    // The form builds the slider with a maximum of 240, so 120 shows that the dialog has set the
    // gain range itself.
    QCOMPARE(slider(2)->maximum(), 120);
    QCOMPARE(slider(2)->value(), gain);
    // Moving the sliders while loading the records must not look like an operator's move and send
    // frames.
    QCOMPARE(spy->count(), 0);
}

void OutputsFeedback::frequencyModeSendsBandFrame()
{
    // Set before the click, since the click loads the slider from the record for the chosen mode.
    unit35().gain[1] = 10;
    unit35().q[1] = 7;
    unit35().freq[1] = 8428;
    find<QPushButton>("lineEdit_EQ_Freq_2")->click();
    QCOMPARE(unit35().sliderMode[1], 1);
    QCOMPARE(slider(1)->minimum(), 20);
    QCOMPARE(slider(1)->maximum(), 20000);
    QCOMPARE(slider(1)->value(), 8428);
    // Changing range and value for the new mode moves the slider, yet must send nothing.
    QCOMPARE(spy->count(), 0);

    slider(1)->setValue(8429);
    QCOMPARE(unit35().freq[1], 8429);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_Freq_2")->text(), QStringLiteral("8429"));
    // A band frame holds code, channel, band, gain, Q and the frequency as high and low byte: 8429
    // is 32 * 256 + 237. The values not being moved travel along unchanged.
    QCOMPARE(spy->payloads, QList<QByteArray>{FrameSpy::bytes({9, 35, 1, 10, 7, 32, 237})});

    find<QPushButton>("lineEdit_EQ_Q_2")->click();
    QCOMPARE(slider(1)->maximum(), 120);
    QCOMPARE(slider(1)->value(), 7);
    slider(1)->setValue(9);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_Q_2")->text(), QStringLiteral("4.5"));
    QCOMPARE(spy->last(), FrameSpy::bytes({9, 35, 1, 10, 9, 32, 237}));
    // One frame per slider move; the switch to Q between them added none.
    QCOMPARE(spy->count(), 2);
}

// The slider mode is kept in the record and so survives closing; showing the dialog again must put
// it back to 0, gain, together with range, value and highlight.
void OutputsFeedback::showReturnsToGainMode()
{
    unit35().gain[1] = 30;
    find<QPushButton>("lineEdit_EQ_Freq_2")->click();
    dialog->close();
    QVERIFY(!dialog->isShown());
    dialog->show();
    QCOMPARE(unit35().sliderMode[1], 0);
    QCOMPARE(slider(1)->maximum(), 120);
    QCOMPARE(slider(1)->value(), 30);
    QVERIFY(find<QPushButton>("lineEdit_EQ_DB_2")->styleSheet().contains(QLatin1String(kSelected)));
    QVERIFY(!find<QPushButton>("lineEdit_EQ_Freq_2")->styleSheet().contains(QLatin1String(kSelected)));
    QCOMPARE(spy->count(), 0);
}

// Goes through the six bands because the buttons are found by name, so one band wired to the wrong
// button would otherwise go unnoticed.
void OutputsFeedback::highlightsEveryValueButton()
{
    for (int n = 1; n <= 6; ++n) {
        const QString freq = QStringLiteral("lineEdit_EQ_Freq_%1").arg(n);
        find<QPushButton>(qPrintable(freq))->click();
        QVERIFY2(find<QPushButton>(qPrintable(freq))->styleSheet().contains(QLatin1String(kSelected)), qPrintable(freq));
        QVERIFY(!find<QPushButton>(qPrintable(QStringLiteral("lineEdit_EQ_DB_%1").arg(n)))->styleSheet().contains(QLatin1String(kSelected)));
    }
}

void OutputsFeedback::echoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("button");
    QTest::newRow("main assign") << 18 << 35 << 0 << "toolButton_MAIN";
    // Codes 19 and 20 both refresh the output buttons from outAssign, so each gets a row.
    QTest::newRow("param19 output") << 19 << 35 << 2 << "toolButton_AUX34";
    QTest::newRow("aux level output") << 20 << 35 << 3 << "toolButton_AUX56";
    // An echo of a channel send names the input as its index, 11 for CH12, while the frame sent
    // for it has the input in the channel position.
    QTest::newRow("channel send") << 39 << 35 << 11 << "toolButton_CH_12";
    QTest::newRow("band switch") << 40 << 35 << 5 << "toolButton_SW_6";
    QTest::newRow("master switch") << 40 << 35 << 6 << "toolButton_SW_7";
    // The dialog accepts an echo for channel 36 but refreshes from its own record, where the test
    // has switched the master on.
    QTest::newRow("unit 36 reads own unit") << 40 << 36 << 6 << "toolButton_SW_7";
}

void OutputsFeedback::echoes()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(QString, button);
    unit35().mainAssign = 127;
    unit35().outAssign[2] = unit35().outAssign[3] = 127;
    unit35().bandSwitch[5] = unit35().bandSwitch[6] = 127;
    AllData::inputData[11].fbSend[0] = 127;
    QToolButton* b = find<QToolButton>(qPrintable(button));
    // The records are already on at this point; the button must stay off until the echo arrives,
    // or the check after it would prove nothing.
    QVERIFY(!b->styleSheet().contains(QLatin1String(kOnBackground)));
    dialog->setSynchronized(code, channel, index);
    QVERIFY(b->styleSheet().contains(QLatin1String(kOnBackground)));
    QCOMPARE(spy->count(), 0);
}

void OutputsFeedback::echoMovesSliderInItsModeWithoutSending()
{
    find<QPushButton>("lineEdit_EQ_Q_3")->click();
    unit35().q[2] = 77;
    unit35().gain[2] = 40;
    dialog->setSynchronized(9, 35, 2);
    // The slider follows Q because that is its mode, while the texts for gain and Q are both
    // refreshed: 40 reads -20.0 and 77 reads 38.5.
    QCOMPARE(slider(2)->value(), 77);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_DB_3")->text(), QStringLiteral("-20.0"));
    QCOMPARE(find<QPushButton>("lineEdit_EQ_Q_3")->text(), QStringLiteral("38.5"));
    QCOMPARE(unit35().sliderMode[2], 2);
    QCOMPARE(spy->count(), 0);

    // After an echo the slider must send again when moved; a guard left set would swallow this
    // frame.
    slider(2)->setValue(78);
    QCOMPARE(unit35().q[2], 78);
    QCOMPARE(spy->count(), 1);

    // Another channel than 35 and 36 changes nothing.
    unit35().q[2] = 10;
    dialog->setSynchronized(9, 34, 2);
    QCOMPARE(slider(2)->value(), 78);
}

void OutputsFeedback::heldSliderKeepsOperatorValue_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("mode"); // the value button that picks the slider's mode
    QTest::addColumn<int>("base");     // a value inside the mode's range
    // Gain is tried on all six sliders, frequency and Q on one each. The test climbs at most 15
    // above the base, so 0 and 1000 leave room in their ranges.
    for (int band = 0; band < 6; ++band)
        QTest::newRow(qPrintable(QStringLiteral("gain %1").arg(band + 1)))
            << band << QStringLiteral("lineEdit_EQ_DB_%1").arg(band + 1) << 0;
    QTest::newRow("frequency 4") << 3 << "lineEdit_EQ_Freq_4" << 1000;
    QTest::newRow("Q 6") << 5 << "lineEdit_EQ_Q_6" << 0;
}

void OutputsFeedback::heldSliderKeepsOperatorValue()
{
    QFETCH(int, band);
    QFETCH(QString, mode);
    QFETCH(int, base);
    QPushButton* modeButton = find<QPushButton>(qPrintable(mode));
    modeButton->click();
    // Read back from the record after the click: 0 is gain, 1 frequency, 2 Q.
    const int m = unit35().sliderMode[band];
    // Gives a reference to the record field the slider works on, to read what the dialog stored or
    // to overwrite it as an echo would.
    auto field = [&]() -> qint32& {
        FeedbackUnitData& r = unit35();
        return m == 0 ? r.gain[band] : m == 1 ? r.freq[band] : r.q[band];
    };
    // Builds the expected frame from the record as it is at the time of the call, so it must be
    // called before the next change to the record.
    auto frame = [&] {
        const FeedbackUnitData& r = unit35();
        return FrameSpy::bytes({9, 35, band, r.gain[band], r.q[band], r.freq[band] >> 8, r.freq[band] & 0xFF});
    };
    QSlider* s = slider(band);
    // Pressing and then setting the position imitates a drag; with tracking on, each new position
    // changes the value and sends.
    s->setSliderDown(true);
    s->setSliderPosition(base + 5);
    s->setSliderPosition(base + 9);
    QCOMPARE(spy->count(), 2);
    QCOMPARE(field(), base + 9);
    const QString shown = modeButton->text();
    spy->clear();

    // A late echo of the older value while held: the slider and its text stay,
    // the record has the console's word.
    field() = base + 5;
    dialog->setSynchronized(9, 35, band);
    QCOMPARE(s->value(), base + 9);
    QCOMPARE(modeButton->text(), shown);
    QCOMPARE(spy->count(), 0);
    QCOMPARE(field(), base + 5);

    s->setSliderPosition(base + 10);
    s->setSliderDown(false);
    QCOMPARE(field(), base + 10);
    // Just the one frame of the last step: letting go adds none, and the older echoed value has
    // not leaked into it.
    QCOMPARE(spy->payloads, QList<QByteArray>{frame()});

    // Let go, it is held a moment longer, then follows the console, sending nothing.
    field() = base + 12;
    dialog->setSynchronized(9, 35, band);
    QCOMPARE(s->value(), base + 10);
    // No further echo is sent here. The one that came during the hold has to be applied once the
    // hold ends.
    QVERIFY(holdEnds(s));
    QCOMPARE(s->value(), base + 12);
    QVERIFY(modeButton->text() != shown);
    QCOMPARE(spy->count(), 1);

    // A wheel notch and a key step hold it a moment: the late echo of the
    // first step moves the record, not the slider; the next notch counts from
    // what the operator sees.
    spy->clear();
    // From base + 12 the notch gives 13 and the key 14, with one frame each.
    wheelNotch(s);
    QTest::keyClick(s, Qt::Key_Up);
    QCOMPARE(field(), base + 14);
    field() = base + 13;
    dialog->setSynchronized(9, 35, band);
    QCOMPARE(s->value(), base + 14);
    QCOMPARE(field(), base + 13);
    // Counting from the record would give 14 again; counting from the slider gives base + 15.
    wheelNotch(s);
    QCOMPARE(spy->payloads.last(), frame());
    QCOMPARE(field(), base + 15);
    QCOMPARE(spy->count(), 3);
    field() = base + 14;
    dialog->setSynchronized(9, 35, band);
    QVERIFY(holdEnds(s));
    QCOMPARE(s->value(), base + 14);
    QCOMPARE(spy->count(), 3);
}

// A band frame sent after switching the band slider's mode within one hold
// carries the gain the operator set, not a late echo of an earlier step.
void OutputsFeedback::bandFrameAfterModeSwitch()
{
    find<QPushButton>("lineEdit_EQ_DB_1")->click();
    QSlider* s = slider(0);
    s->setFocus(Qt::OtherFocusReason);
    // Picks the direction with room for five notches; with a maximum of 120 the wheel goes up from
    // any value below 114.
    const bool up = s->value() < s->maximum() - 6;
    for (int n = 0; n < 5; ++n)
        wheelNotch(s, up);
    const int gain = unit35().gain[0];
    // Starting from 0, five notches up give 5, and the first notch had given 1, which is 5 - 4.
    unit35().gain[0] = gain + (up ? -4 : 4); // the late echo of the first notch
    dialog->setSynchronized(9, 35, 0);
    find<QPushButton>("lineEdit_EQ_Freq_1")->click();
    spy->clear();
    wheelNotch(s, true);
    QCOMPARE(spy->count(), 1);
    const FeedbackUnitData& r = unit35();
    QCOMPARE(spy->payloads.last(),
             FrameSpy::bytes({9, 35, 0, gain, r.q[0], r.freq[0] >> 8, r.freq[0] & 0xFF}));
    // The record keeps the console's word until its echo.
    QCOMPARE(r.gain[0], gain + (up ? -4 : 4));
}

// As on the output pages: the wheel moves a band slider and sends like a drag,
// also while another window is active.
void OutputsFeedback::wheelOverInactiveWindowSends()
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!dialog->isActiveWindow());
    unit35().gain[2] = 40;
    find<QPushButton>("lineEdit_EQ_DB_3")->click();
    QSlider* s = slider(2);
    const QPoint at = s->rect().center();
    // An angle delta of 120 is one notch. The event is sent straight to the slider, since the
    // dialog is not the active window.
    QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
    QCOMPARE(s->value(), 41);
    QCOMPARE(unit35().gain[2], 41);
    QCOMPARE(find<QPushButton>("lineEdit_EQ_DB_3")->text(), QStringLiteral("-20.5"));
    QCOMPARE(spy->count(), 1);
}

// Mostly the first index past each range: bands end at 5, outputs at 3, inputs at 11 and switches
// at 6. The rows with 255, 200 and -1 lie further off or below zero.
void OutputsFeedback::echoesOutOfRangeIgnored_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("band 6") << 9 << 6;
    QTest::newRow("band 255") << 9 << 255;
    QTest::newRow("band -1") << 9 << -1;
    QTest::newRow("param19 output 4") << 19 << 4;
    QTest::newRow("aux level output 4") << 20 << 4;
    QTest::newRow("channel send 12") << 39 << 12;
    QTest::newRow("switch 7") << 40 << 7;
    QTest::newRow("switch 200") << 40 << 200;
}

void OutputsFeedback::echoesOutOfRangeIgnored()
{
    QFETCH(int, code);
    QFETCH(int, index);
    // Text and style sheet of all buttons in the dialog are compared before and after, so an echo
    // that changes the wrong button is caught too.
    QList<QString> before;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        before << b->styleSheet() + b->text();
    dialog->setSynchronized(code, 35, index);
    QList<QString> after;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        after << b->styleSheet() + b->text();
    QCOMPARE(after, before);
    QCOMPARE(spy->count(), 0);
    // The guard is released: the operator's slider moves still send.
    slider(0)->setValue(slider(0)->value() == 60 ? 61 : 60);
    QCOMPARE(spy->count(), 1);
}

// Replaces the form's own captions, CH7 by 通道7 for example, while AUTO, the window title and the
// fixed size stay as they were built.
void OutputsFeedback::retranslateCaptions()
{
    dialog->retranslate();
    QCOMPARE(find<QToolButton>("toolButton_CH_7")->text(), QStringLiteral("通道7"));
    QCOMPARE(find<QToolButton>("toolButton_AUX34")->text(), QStringLiteral("辅助3/4"));
    QCOMPARE(find<QToolButton>("toolButton_MAIN")->text(), QStringLiteral("主输出"));
    // Half-width brackets here; the caption built by the form has full-width ones, so this text
    // shows that the label was really set again.
    QCOMPARE(find<QLabel>("label_T_GAIN")->text(), QStringLiteral("增益(dB)："));
    QCOMPARE(find<QLabel>("label_T_Q")->text(), QStringLiteral("Q："));
    QCOMPARE(find<QToolButton>("toolButton_SW_7")->text(), QStringLiteral("AUTO"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog->minimumSize(), QSize(985, 320));
    QCOMPARE(dialog->maximumSize(), QSize(985, 320));
}

// The class with Q_OBJECT is declared in a source file, so its generated meta-object code has to
// be included below.
QTEST_MAIN(OutputsFeedback)
#include "tst_outputs_feedback.moc"
