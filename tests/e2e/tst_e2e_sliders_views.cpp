// One setting with several ways to it in the real window against a console
// emulator: each ends with editor and console on the value the operator or
// the console chose last; two controls of one setting, and a change of
// another field of the operator's block during a burst.

#include "e2esliders.h"

#include "load_save.h"

#include <QDir>
#include <QFile>

using namespace e2esliders;

namespace {

// A console message that reloads the open editor (CH4's).
enum class Reload { CopyOthers, CopyFromShown, LinkOnto, Unlink, Recall, WholeDump };
// What the operator works on the open editor meanwhile.
enum class Work { Typing, HeldSlider };
// How the operator steps a feedback band.
enum class Gesture { KeyHeld, Taps, Wheel, Drag };
// How the operator leaves an edit, and how a press loses its release.
enum class Leave { Return, Tab, Click, Deactivate };
enum class PressEnd {
    RightClickQ, BoxOverSlider, BoxOverArrow, SliderHidden, ArrowDisabled, MenuOverArrow, WindowOverArrow, MiddleClickQ
};
// A slider pressed beside its handle (it pages towards the pointer while the
// button is down), and what takes the release.
enum class Groove { Fader, Overview, Dca, BandGain };
enum class Lost { ConsoleBox, Menu, Hidden, Disabled };
// Half-typed text in band 2's frequency edit or Q box, and what comes over it.
enum class Typed { Freq, Q };
enum class Over { Escape, RightClick, CopyBox, FailureBox };
} // namespace

class E2eSliders : public SlidersRig
{
    Q_OBJECT

private slots:
    void initTestCase() { startRig(); }
    void cleanupTestCase() { stopRig(); }
    void init() { initRig(); }
    void fieldHolds_data();
    void fieldHolds();
    void pairs_data();
    void pairs();
    void siblingDuringBurst_data();
    void siblingDuringBurst();

private:
    // One setting, several ways to it: each ends with editor and console on
    // the value the operator or the console chose last.
    void dragKeepsConsoleQ();
    void heldQBoxConsoleQ();
    void typedFreqSurvivesBandFrame();
    void heldKeyQBox() { heldKeyQBoxWith(false); }
    void heldKeyQBoxReleasePairs() { heldKeyQBoxWith(true); }
    void heldKeyQBoxWith(bool releasePairs);
    void heldKeySlider();
    template <int Channel, Leave How> void typedLeft() { typedValueLeft(Channel, How); }
    void typedValueLeft(int channel, Leave how);
    template <int Channel, bool Gain> void typedStart() { typedStartOverConsole(Channel, Gain); }
    void typedStartOverConsole(int channel, bool gain);
    template <PressEnd How> void pressLost() { pressEndsThenConsole(How); }
    void pressEndsThenConsole(PressEnd how);
    template <Groove on, Lost how> void grooveLost() { groovePressLost(on, how); }
    void groovePressLost(Groove on, Lost how);
    template <Typed what, Over over> void typingOver() { halfTypedOver(what, over); }
    void halfTypedOver(Typed what, Over over);
    void typeCrossesEffectBlock();
    void feedbackModeOverRecall();
    void linkMessageKeepsTyping();
    template <Reload message, Work work> void reloadKeeps() { reloadKeepsWork(message, work); }
    void reloadKeepsWork(Reload message, Work work);
    template <int part, bool bandGain> void fxBlockDuringBurst() { fxBlockKeepsBurst(part, bandGain); }
    void fxBlockKeepsBurst(int part, bool bandGain);
    template <Gesture g> void feedbackModeOver() { feedbackModeOverRecallBy(g); }
    void feedbackModeOverRecallBy(Gesture g);
    void unlinkAfterBurst();
    void exportAfterFaderBurst();
    void burstAheadOfEchoes(QSlider* s, const std::function<int()>& record, int* start);
};

// ---- one setting, several ways to it ------------------------------------


void E2eSliders::fieldHolds_data()
{
    QTest::addColumn<ScenarioRow>("row");
    QTest::newRow("frequency drag while the console sets the Q") << ScenarioRow{&E2eSliders::dragKeepsConsoleQ};
    QTest::newRow("Q box held while the console sets the Q") << ScenarioRow{&E2eSliders::heldQBoxConsoleQ};
    QTest::newRow("typed frequency, then the band's next frame")
        << ScenarioRow{&E2eSliders::typedFreqSurvivesBandFrame, Line::Echoes400};
    QTest::newRow("Q box key held down") << ScenarioRow{&E2eSliders::heldKeyQBox};
    QTest::newRow("Q box key held down, repeats as release and press")
        << ScenarioRow{&E2eSliders::heldKeyQBoxReleasePairs};
    QTest::newRow("slider key held down") << ScenarioRow{&E2eSliders::heldKeySlider};
    QTest::newRow("CH3 typed frequency, Return") << ScenarioRow{&E2eSliders::typedLeft<2, Leave::Return>};
    QTest::newRow("CH3 typed frequency, Tab") << ScenarioRow{&E2eSliders::typedLeft<2, Leave::Tab>};
    QTest::newRow("CH3 typed frequency, click elsewhere") << ScenarioRow{&E2eSliders::typedLeft<2, Leave::Click>};
    QTest::newRow("CH3 typed frequency, window deactivated")
        << ScenarioRow{&E2eSliders::typedLeft<2, Leave::Deactivate>};
    QTest::newRow("AUX1 typed frequency, Return") << ScenarioRow{&E2eSliders::typedLeft<17, Leave::Return>};
    QTest::newRow("AUX1 typed frequency, Tab") << ScenarioRow{&E2eSliders::typedLeft<17, Leave::Tab>};
    QTest::newRow("AUX1 typed frequency, click elsewhere") << ScenarioRow{&E2eSliders::typedLeft<17, Leave::Click>};
    QTest::newRow("AUX1 typed frequency, window deactivated")
        << ScenarioRow{&E2eSliders::typedLeft<17, Leave::Deactivate>};
    QTest::newRow("FX1 typed frequency, Return") << ScenarioRow{&E2eSliders::typedLeft<15, Leave::Return>};
    QTest::newRow("FX1 typed frequency, Tab") << ScenarioRow{&E2eSliders::typedLeft<15, Leave::Tab>};
    QTest::newRow("FX1 typed frequency, click elsewhere") << ScenarioRow{&E2eSliders::typedLeft<15, Leave::Click>};
    QTest::newRow("FX1 typed frequency, window deactivated")
        << ScenarioRow{&E2eSliders::typedLeft<15, Leave::Deactivate>};
    QTest::newRow("CH1 typed gain as it began, over a console change") << ScenarioRow{&E2eSliders::typedStart<0, true>};
    QTest::newRow("AUX1 typed frequency as it began, over a console change")
        << ScenarioRow{&E2eSliders::typedStart<17, false>};
    QTest::newRow("FX1 typed gain as it began, over a console change") << ScenarioRow{&E2eSliders::typedStart<15, true>};
    QTest::newRow("right click on a Q box") << ScenarioRow{&E2eSliders::pressLost<PressEnd::RightClickQ>};
    QTest::newRow("box over a pressed slider") << ScenarioRow{&E2eSliders::pressLost<PressEnd::BoxOverSlider>};
    QTest::newRow("box over a pressed arrow") << ScenarioRow{&E2eSliders::pressLost<PressEnd::BoxOverArrow>};
    QTest::newRow("pressed slider hidden") << ScenarioRow{&E2eSliders::pressLost<PressEnd::SliderHidden>};
    QTest::newRow("pressed arrow disabled") << ScenarioRow{&E2eSliders::pressLost<PressEnd::ArrowDisabled>};
    QTest::newRow("context menu over a pressed arrow") << ScenarioRow{&E2eSliders::pressLost<PressEnd::MenuOverArrow>};
    QTest::newRow("another window over a pressed arrow")
        << ScenarioRow{&E2eSliders::pressLost<PressEnd::WindowOverArrow>};
    QTest::newRow("middle click on a Q box") << ScenarioRow{&E2eSliders::pressLost<PressEnd::MiddleClickQ>};
    QTest::newRow("groove press on a fader, console box")
        << ScenarioRow{&E2eSliders::grooveLost<Groove::Fader, Lost::ConsoleBox>};
    QTest::newRow("groove press on an overview fader, console box")
        << ScenarioRow{&E2eSliders::grooveLost<Groove::Overview, Lost::ConsoleBox>};
    QTest::newRow("groove press in the DCA dialog, console box")
        << ScenarioRow{&E2eSliders::grooveLost<Groove::Dca, Lost::ConsoleBox>};
    QTest::newRow("groove press on a band gain, console box")
        << ScenarioRow{&E2eSliders::grooveLost<Groove::BandGain, Lost::ConsoleBox>};
    QTest::newRow("groove press on a fader, context menu") << ScenarioRow{&E2eSliders::grooveLost<Groove::Fader, Lost::Menu>};
    QTest::newRow("groove press on a fader, hidden") << ScenarioRow{&E2eSliders::grooveLost<Groove::Fader, Lost::Hidden>};
    QTest::newRow("groove press on a fader, disabled")
        << ScenarioRow{&E2eSliders::grooveLost<Groove::Fader, Lost::Disabled>};
    QTest::newRow("half-typed frequency, Escape") << ScenarioRow{&E2eSliders::typingOver<Typed::Freq, Over::Escape>};
    QTest::newRow("half-typed Q, Escape") << ScenarioRow{&E2eSliders::typingOver<Typed::Q, Over::Escape>};
    QTest::newRow("half-typed Q, right click") << ScenarioRow{&E2eSliders::typingOver<Typed::Q, Over::RightClick>};
    QTest::newRow("half-typed frequency, copy result box")
        << ScenarioRow{&E2eSliders::typingOver<Typed::Freq, Over::CopyBox>};
    QTest::newRow("half-typed Q, copy result box") << ScenarioRow{&E2eSliders::typingOver<Typed::Q, Over::CopyBox>};
    QTest::newRow("half-typed frequency, failure box")
        << ScenarioRow{&E2eSliders::typingOver<Typed::Freq, Over::FailureBox>};
    QTest::newRow("half-typed Q, failure box") << ScenarioRow{&E2eSliders::typingOver<Typed::Q, Over::FailureBox>};
    QTest::newRow("effect type crossing the console's effect block") << ScenarioRow{&E2eSliders::typeCrossesEffectBlock};
    QTest::newRow("feedback band over a scene recall") << ScenarioRow{&E2eSliders::feedbackModeOverRecall};
    QTest::newRow("link message while typing into the open editor") << ScenarioRow{&E2eSliders::linkMessageKeepsTyping};
    const struct { const char* name; Reload message; } reloads[] = {
        {"copy of two other channels", Reload::CopyOthers}, {"copy from the shown channel", Reload::CopyFromShown},
        {"link onto the shown channel", Reload::LinkOnto}, {"unlink onto the shown channel", Reload::Unlink},
        {"user-mode recall", Reload::Recall}, {"whole dump", Reload::WholeDump}};
    const Scenario typing[] = {&E2eSliders::reloadKeeps<Reload::CopyOthers, Work::Typing>,
                               &E2eSliders::reloadKeeps<Reload::CopyFromShown, Work::Typing>,
                               &E2eSliders::reloadKeeps<Reload::LinkOnto, Work::Typing>,
                               &E2eSliders::reloadKeeps<Reload::Unlink, Work::Typing>,
                               &E2eSliders::reloadKeeps<Reload::Recall, Work::Typing>,
                               &E2eSliders::reloadKeeps<Reload::WholeDump, Work::Typing>};
    const Scenario holding[] = {&E2eSliders::reloadKeeps<Reload::CopyOthers, Work::HeldSlider>,
                                &E2eSliders::reloadKeeps<Reload::CopyFromShown, Work::HeldSlider>,
                                &E2eSliders::reloadKeeps<Reload::LinkOnto, Work::HeldSlider>,
                                &E2eSliders::reloadKeeps<Reload::Unlink, Work::HeldSlider>,
                                &E2eSliders::reloadKeeps<Reload::Recall, Work::HeldSlider>,
                                &E2eSliders::reloadKeeps<Reload::WholeDump, Work::HeldSlider>};
    for (int i = 0; i < 6; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("%1 while typing").arg(QLatin1String(reloads[i].name))))
            << ScenarioRow{typing[i]};
        QTest::newRow(qPrintable(QStringLiteral("%1 while a slider is held").arg(QLatin1String(reloads[i].name))))
            << ScenarioRow{holding[i]};
    }
    QTest::newRow("effect block during a main send burst")
        << ScenarioRow{&E2eSliders::fxBlockDuringBurst<0, false>, Line::Echoes400};
    QTest::newRow("effect reverb part during a main send burst")
        << ScenarioRow{&E2eSliders::fxBlockDuringBurst<3, false>, Line::Echoes400};
    QTest::newRow("effect block during a band gain burst")
        << ScenarioRow{&E2eSliders::fxBlockDuringBurst<0, true>, Line::Echoes400};
    QTest::newRow("effect reverb part during a band gain burst")
        << ScenarioRow{&E2eSliders::fxBlockDuringBurst<3, true>, Line::Echoes400};
    QTest::newRow("feedback band over a scene recall, taps") << ScenarioRow{&E2eSliders::feedbackModeOver<Gesture::Taps>};
    QTest::newRow("feedback band over a scene recall, wheel notches")
        << ScenarioRow{&E2eSliders::feedbackModeOver<Gesture::Wheel>};
    QTest::newRow("feedback band over a scene recall, drag") << ScenarioRow{&E2eSliders::feedbackModeOver<Gesture::Drag>};
    QTest::newRow("unlink right after a step burst") << ScenarioRow{&E2eSliders::unlinkAfterBurst};
    QTest::newRow("whole-state export right after a fader burst")
        << ScenarioRow{&E2eSliders::exportAfterFaderBurst, Line::Echoes400};
}

void E2eSliders::fieldHolds()
{
    QFETCH(ScenarioRow, row);
    useRig(lineArgs(row.line));
    (this->*row.run)();
}

namespace {

// The frames sent so far are in and answered: a console change made now
// comes after them.
bool lineQuiet(e2e::Emulator& emulator)
{
    return e2e::linkDrained() && e2e::consoleQueueHandled(emulator);
}

// The band frames of a channel among the frames from index from on.
QList<QByteArray> bandFrames(const QList<QByteArray>& frames, int from, int channel, int band)
{
    QList<QByteArray> out;
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray& p = frames.at(i);
        if (p.size() == 7 && quint8(p.at(0)) == 0x09 && quint8(p.at(1)) == channel && quint8(p.at(2)) == band)
            out << p;
    }
    return out;
}

int bandGain(const QByteArray& frame) { return quint8(frame.at(3)); }
int bandQ(const QByteArray& frame) { return quint8(frame.at(4)); }
int bandFreq(const QByteArray& frame) { return quint8(frame.at(5)) << 8 | quint8(frame.at(6)); }

} // namespace

// During a frequency-only drag of CH3 band 2 the console sets the band's Q:
// the drag's later frames carry the console's Q, and so does the record.
void E2eSliders::dragKeepsConsoleQ()
{
    Chartview* chart = openChart(2);
    QVERIFY(chart);
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    const int q = r.eqQ[band] == 40 ? 50 : 40;
    const QPoint from = bandAt(chart, band);
    const int target = r.eqFreq[band] < 2000 ? 3000 : 500;
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    const int fromPc = rig->tap->framesFromPc().size();
    dragOnChart(chart, from, QPoint((from.x() + to.x()) / 2, from.y()), 5, Release::No);
    QVERIFY(lineQuiet(rig->emulator));
    const auto get = [](int c) { return int(AllData::inputData[c].eqQ[1]); };
    const auto set = [](int c, int v) { AllData::inputData[c].eqQ[1] = v; };
    QVERIFY(consoleSets(get, set, 4, 2, band, 2, q));
    QTRY_COMPARE_WITH_TIMEOUT(r.eqQ[band], q, testtime::ceiling(5000));
    dragOnChart(chart, QPoint((from.x() + to.x()) / 2, from.y()), to, 5);
    QVERIFY(settled("drag"));
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, 2, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(bandQ(frames.last()), q);
    QCOMPARE(r.eqQ[band], q);
    QCOMPARE(EqSection::qToRaw(chart->eqData().q[band]), q);
}

// Three Up keys on band 2's Q box, the console sets the band's Q meanwhile:
// once the box is let go box, chart and record show the console's Q, and a
// frequency drag later carries it.
void E2eSliders::heldQBoxConsoleQ()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    auto* box = visibleChild<QDoubleSpinBox>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
    QVERIFY(chart && box);
    QVERIFY(letGo({box}));
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    if (r.eqQ[band] > 100) {
        box->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(settled("Q lowered"));
        QVERIFY(letGo({box}));
    }
    box->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(box, Qt::Key_Up);
        QTest::qWait(30);
    }
    QVERIFY(lineQuiet(rig->emulator));
    const int q = 50;
    const auto get = [](int c) { return int(AllData::inputData[c].eqQ[1]); };
    const auto set = [](int c, int v) { AllData::inputData[c].eqQ[1] = v; };
    QVERIFY(consoleSets(get, set, 4, 2, band, 2, q));
    QVERIFY(settled("steps and the console's Q"));
    QVERIFY(letGo({box}));
    QCOMPARE(r.eqQ[band], q);
    QCOMPARE(int(std::lround(box->value() * 10)), q);
    QCOMPARE(EqSection::qToRaw(chart->eqData().q[band]), q);
    box->clearFocus();
    const int fromPc = rig->tap->framesFromPc().size();
    const QPoint from = bandAt(chart, band);
    dragOnChart(chart, from, QPoint(from.x() + 40, from.y()), 3);
    QVERIFY(settled("drag"));
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, 2, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(bandQ(frames.last()), q);
}

// With answers 400 ms late: Q Up, 800 Hz typed into band 2's frequency edit,
// then Q Up again once the first Q step's answer (with the old frequency) is in:
// the last frame carries 800 Hz, and the console ends there.
void E2eSliders::typedFreqSurvivesBandFrame()
{
    MainWindow* w = rig->window;
    enter(w, 2);
    auto* box = visibleChild<QDoubleSpinBox>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
    auto* freq = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_Freq2"));
    QVERIFY(box && freq);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({box, freq}));
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    const int typed = r.eqFreq[band] == 800 ? 900 : 800;
    const int old = r.eqFreq[band];
    const bool up = r.eqQ[band] < 100;
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
    const int firstQ = int(std::lround(box->value() * 10));
    freq->setFocus(Qt::OtherFocusReason);
    freq->selectAll();
    typeInto(freq, QString::number(typed));
    QTest::keyClick(freq, Qt::Key_Return);
    QCOMPARE(r.eqFreq[band], typed);
    // The first step's answer puts the old frequency into the record.
    QTRY_VERIFY_WITH_TIMEOUT(r.eqFreq[band] == old && r.eqQ[band] == firstQ, testtime::ceiling(5000));
    const int fromPc = rig->tap->framesFromPc().size();
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
    QVERIFY(settled("steps and typing"));
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, 2, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(bandFreq(frames.last()), typed);
    QCOMPARE(r.eqFreq[band], typed);
}


// Up held on band 2's Q box for two seconds: the box steps from its own repeat
// timer, and never back, while the answers of the earlier steps come in. The
// system repeats the key as presses, or (X11) as release and press pairs.
void E2eSliders::heldKeyQBoxWith(bool releasePairs)
{
    MainWindow* w = rig->window;
    enter(w, 2);
    auto* box = visibleChild<QDoubleSpinBox>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
    QVERIFY(box);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({box}));
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    box->setFocus(Qt::OtherFocusReason);
    if (r.eqQ[band] > 30) {
        for (int i = 0; i < 3 && r.eqQ[band] > 30; ++i)
            QTest::keyClick(box, Qt::Key_Home);
        QVERIFY(settled("Q lowest"));
        QVERIFY(letGo({box}));
    }
    QVector<double> seen;
    const QMetaObject::Connection watch = connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                                  [&seen](double v) { seen << v; });
    // The system repeats the key 33 ms apart; after a while the box steps
    // from its own timer instead.
    QTest::keyPress(box, Qt::Key_Up);
    QElapsedTimer down;
    down.start();
    while (down.elapsed() < 3000) {
        QTest::qWait(33);
        if (releasePairs) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(box, &up);
        }
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(box, &again);
    }
    QTest::keyRelease(box, Qt::Key_Up);
    disconnect(watch);
    QVERIFY2(seen.size() >= 5, "the box did not repeat");
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(seen.at(i) > seen.at(i - 1),
                 qPrintable(QStringLiteral("step %1: %2 after %3").arg(i).arg(seen.at(i)).arg(seen.at(i - 1))));
    QVERIFY(settled("held key"));
    QVERIFY(letGo({box}));
    QCOMPARE(r.eqQ[band], int(std::lround(seen.last() * 10)));
    QCOMPARE(int(std::lround(box->value() * 10)), r.eqQ[band]);
}

// Up held on CH3's gain slider: the key repeats 40 ms apart for a second and a
// half; every step counts from the one before.
void E2eSliders::heldKeySlider()
{
    MainWindow* w = rig->window;
    enter(w, 2);
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    QVERIFY(s);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({s}));
    InputChannelData& r = AllData::inputData[2];
    s->setFocus(Qt::OtherFocusReason);
    while (s->value() > s->minimum() + 5)
        QTest::keyClick(s, Qt::Key_PageDown);
    QVERIFY(settled("low"));
    QVERIFY(letGo({s}));
    const int start = s->value();
    const int repeats = 35;
    QTest::keyPress(s, Qt::Key_Up);
    for (int i = 0; i < repeats; ++i) {
        QTest::qWait(40);
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(s, &again);
    }
    QTest::keyRelease(s, Qt::Key_Up);
    QVERIFY(settled("held key"));
    QCOMPARE(r.gain, qMin(s->maximum(), start + (repeats + 1) * s->singleStep()));
    QVERIFY(letGo({s}));
    QCOMPARE(s->value(), r.gain);
}

namespace {

// The window active, its focus events delivered.
bool activeWindow(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A spin box's arrow.
QPoint arrowOf(QDoubleSpinBox* box, bool up)
{
    return SliderHold::arrowRect(box, up).center();
}

// Closes whatever menu pops up while it lives.
struct MenuCloser
{
    MenuCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        timer.start(50);
    }
    QTimer timer;
};

} // namespace

// A frequency typed into band 2's edit, the edit left by Return, Tab, a click
// on the band's gain edit or another window taking the focus: the typed value
// is committed as by Return, in the record, on the wire and in the edit.
void E2eSliders::typedValueLeft(int channel, Leave how)
{
    MainWindow* w = rig->window;
    QVERIFY(activeWindow(w));
    enter(w, channel);
    auto* freq = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_Freq2"));
    auto* gain = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_DB2"));
    QVERIFY(freq && gain);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({freq, gain}));
    const int band = 1;
    qint32& r = bandField(channel, band, true);
    const int typed = r == 800 ? 900 : 800;
    const int fromPc = rig->tap->framesFromPc().size();
    freq->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(freq->hasFocus());
    freq->selectAll();
    typeInto(freq, QString::number(typed));
    QWidget other;
    switch (how) {
    case Leave::Return: QTest::keyClick(freq, Qt::Key_Return); break;
    case Leave::Tab: QTest::keyClick(freq, Qt::Key_Tab); break;
    case Leave::Click: QTest::mouseClick(gain, Qt::LeftButton); break;
    case Leave::Deactivate:
        other.resize(100, 100);
        other.show();
        QVERIFY(activeWindow(&other));
        break;
    }
    QVERIFY(!freq->hasFocus());
    QVERIFY(settled("edit left"));
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, channel, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(bandFreq(frames.last()), typed);
    QCOMPARE(int(r), typed);
    QVERIFY(letGo({freq, gain}));
    QCOMPARE(freq->text(), QString::number(typed));
    other.hide();
    QVERIFY(activeWindow(w));
}

// Typing begins in band 2's gain or frequency edit, the console changes the
// field, and the operator types on to what the edit showed at the start and
// presses Return: that is the operator's value, in the record, on the wire and
// in the edit.
void E2eSliders::typedStartOverConsole(int channel, bool gain)
{
    MainWindow* w = rig->window;
    QVERIFY(activeWindow(w));
    enter(w, channel);
    auto* edit = visibleChild<QLineEdit>(w->workspace(), gain ? QStringLiteral("lineEdit_EQ_DB2")
                                                              : QStringLiteral("lineEdit_EQ_Freq2"));
    QVERIFY(edit);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({edit}));
    const int band = 1;
    const auto field = [gain, band](int c) -> qint32& { return bandField(c, band, !gain); };
    qint32& r = field(channel);
    const int start = r;
    const QString text = edit->text();
    QVERIFY(text.size() > 1);
    const int console = gain ? (start == 150 ? 90 : 150) : (start == 1550 ? 3100 : 1550);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    typeInto(edit, text.left(1));
    const auto get = [field](int c) { return int(field(c)); };
    const auto set = [field](int c, int v) { field(c) = v; };
    QVERIFY(consoleSets(get, set, 4, channel, band, channel, console));
    QTRY_COMPARE_WITH_TIMEOUT(int(r), console, testtime::ceiling(5000));
    typeInto(edit, text.mid(1));
    QCOMPARE(edit->text(), text);
    const int fromPc = rig->tap->framesFromPc().size();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(settled("typed"));
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, channel, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(gain ? bandGain(frames.last()) : bandFreq(frames.last()), start);
    QCOMPARE(int(r), start);
    QVERIFY(letGo({edit}));
    QCOMPARE(edit->text(), text);
}

// CH3's Q box or gain slider pressed, and the release goes elsewhere: a right
// click whose context menu takes it, a box over a pressed slider or arrow (the
// copy result of two other channels), the control hidden or disabled while
// down. The press is over: a change the console makes later shows on it.
void E2eSliders::pressEndsThenConsole(PressEnd how)
{
    MainWindow* w = rig->window;
    QVERIFY(activeWindow(w));
    enter(w, 2);
    auto* box = visibleChild<QDoubleSpinBox>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    QVERIFY(box && s);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({box, s}));
    InputChannelData& r = AllData::inputData[2];
    const bool onSlider = how == PressEnd::BoxOverSlider || how == PressEnd::SliderHidden;
    if (!onSlider && r.eqQ[1] > 100) {
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Home);
        QVERIFY(settled("Q lowest"));
        QVERIFY(letGo({box}));
    }
    const int boxes = rig->boxes->count(QStringLiteral("复制完成! "));
    switch (how) {
    case PressEnd::RightClickQ: {
        const MenuCloser closer;
        const QPoint at = box->rect().center();
        QTest::mousePress(box, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &menu);
        break;
    }
    case PressEnd::BoxOverSlider:
    case PressEnd::BoxOverArrow:
        if (how == PressEnd::BoxOverSlider)
            s->setSliderDown(true);
        else
            QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, true));
        QVERIFY(rig->emulator.command(QStringLiteral("console f60001")));
        QTRY_COMPARE_WITH_TIMEOUT(rig->boxes->count(QStringLiteral("复制完成! ")), boxes + 1, testtime::ceiling(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), testtime::ceiling(5000));
        break;
    case PressEnd::SliderHidden:
        s->setSliderDown(true);
        s->hide();
        s->show();
        break;
    case PressEnd::ArrowDisabled:
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, true));
        box->setEnabled(false);
        box->setEnabled(true);
        break;
    case PressEnd::MenuOverArrow: {
        const MenuCloser closer;
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, true));
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, box->rect().center(), box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &menu);
        break;
    }
    case PressEnd::WindowOverArrow: {
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, true));
        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(activeWindow(&other));
        // The button let go over the other window.
        QTest::mouseRelease(&other, Qt::LeftButton);
        other.hide();
        QVERIFY(activeWindow(w));
        break;
    }
    case PressEnd::MiddleClickQ:
        QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, arrowOf(box, true));
        break;
    }
    QVERIFY(settled("press lost"));
    QVERIFY(letGo({box, s}));
    if (onSlider) {
        const int v = r.gain == 10 ? 20 : 10;
        Family f = family<qint32>(2, inputField([](InputChannelData& c) -> qint32& { return c.gain; }), 16, -1);
        QVERIFY(consoleSets(f, 2, v));
        QTRY_COMPARE_WITH_TIMEOUT(int(r.gain), v, testtime::ceiling(5000));
        QTRY_COMPARE_WITH_TIMEOUT(s->value(), v, testtime::ceiling(5000));
    } else {
        const int q = r.eqQ[1] == 120 ? 130 : 120;
        const auto get = [](int c) { return int(AllData::inputData[c].eqQ[1]); };
        const auto set = [](int c, int v) { AllData::inputData[c].eqQ[1] = v; };
        QVERIFY(consoleSets(get, set, 4, 2, 1, 2, q));
        QTRY_COMPARE_WITH_TIMEOUT(int(r.eqQ[1]), q, testtime::ceiling(5000));
        QTRY_COMPARE_WITH_TIMEOUT(int(std::lround(box->value() * 10)), q, testtime::ceiling(5000));
    }
    QVERIFY(settled("console change"));
}

namespace {

// Where a press beside the handle pages a slider towards its maximum (up) or minimum.
QPoint besideHandle(const QSlider* s, bool up)
{
    const bool towardsEnd = up != s->invertedAppearance();
    if (s->orientation() == Qt::Horizontal)
        return QPoint(towardsEnd ? s->width() * 7 / 8 : s->width() / 8, s->height() / 2);
    return QPoint(s->width() / 2, towardsEnd ? s->height() / 8 : s->height() * 7 / 8);
}

// The frame of a field with value v, as the editor builds it.
QByteArray frameWith(const std::function<int()>& get, const std::function<void(int)>& set, int type, int channel,
                     int index, int v)
{
    const int kept = get();
    set(v);
    e2e::WireParser frame;
    frame.feed(AllData::buildCommand(type, channel, index, -1));
    set(kept);
    const QList<QByteArray> payloads = frame.frames();
    return payloads.size() == 1 ? payloads.first() : QByteArray();
}

} // namespace

// A slider pressed on its groove pages towards the pointer; then a box from
// the console, a context menu, a hide or a disable takes the release. The
// paging stops where it was: no frame after, the field let go.
void E2eSliders::groovePressLost(Groove on, Lost how)
{
    MainWindow* w = rig->window;
    QVERIFY(activeWindow(w));
    QSlider* s = nullptr;
    int type = 3, channel = 2, index = -1;
    std::function<int()> get;
    std::function<void(int)> set;
    switch (on) {
    case Groove::Fader:
    case Groove::Overview:
        if (on == Groove::Fader) {
            enter(w, 2);
            s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Input"));
        } else {
            if (auto* home = w->findChild<QAbstractButton*>(QStringLiteral("pushButton_home")))
                home->click();
            M_SelectView* overview = w->findChild<M_SelectView*>();
            s = overview && overview->isVisible() ? overview->faderSlider(2) : nullptr;
        }
        get = [] { return int(AllData::inputData[2].fader); };
        set = [](int v) { AllData::inputData[2].fader = v; };
        break;
    case Groove::Dca:
        channel = AllData::FirstDca;
        enter(w, channel);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("DCA"))
                s = top->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"));
        get = [] { return int(AllData::dcaData[0].level); };
        set = [](int v) { AllData::dcaData[0].level = quint8(v); };
        break;
    case Groove::BandGain:
        enter(w, 2);
        s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
        type = 4;
        index = 1;
        get = [] { return int(AllData::inputData[2].eqGain[1]); };
        set = [](int v) { AllData::inputData[2].eqGain[1] = v; };
        break;
    }
    QVERIFY(s);
    QVERIFY(activeWindow(s->window()));
    QVERIFY(settled("opened"));
    QVERIFY(letGo({s}));
    const QByteArray head = frameWith(get, set, type, channel, index, get()).left(index >= 0 ? 3 : 2);
    QVERIFY(!head.isEmpty());
    const auto fieldFrames = [this, &head] {
        QList<QByteArray> out;
        for (const QByteArray& p : rig->tap->framesFromPc())
            if (p.startsWith(head))
                out << p;
        return out;
    };
    const int start = s->value();
    const bool up = start <= (s->minimum() + s->maximum()) / 2;
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, besideHandle(s, up));
    // Paging on its own repeat.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(s->value() - start) >= 2 * s->pageStep(), testtime::ceiling(5000));
    switch (how) {
    case Lost::ConsoleBox: {
        const int boxes = rig->boxes->count(QStringLiteral("复制完成! "));
        QVERIFY(rig->emulator.command(QStringLiteral("console f60001")));
        QTRY_COMPARE_WITH_TIMEOUT(rig->boxes->count(QStringLiteral("复制完成! ")), boxes + 1, testtime::ceiling(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), testtime::ceiling(5000));
        break;
    }
    case Lost::Menu: {
        const QPoint at = s->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, s->mapToGlobal(at));
        QApplication::sendEvent(s, &menu);
        break;
    }
    case Lost::Hidden:
        s->hide();
        s->show();
        break;
    case Lost::Disabled:
        s->setEnabled(false);
        s->setEnabled(true);
        break;
    }
    const int lost = s->value();
    QVERIFY(settled("press lost"));
    const int sent = fieldFrames().size();
    QTest::qWait(testtime::quiet(600));
    QCOMPARE(s->value(), lost);
    QCOMPARE(get(), lost);
    const QList<QByteArray> frames = fieldFrames();
    QCOMPARE(frames.size(), sent);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.last(), frameWith(get, set, type, channel, index, lost));
    QVERIFY(letGo({s}));
    QVERIFY(settled("let go"));
    QVERIFY(activeWindow(w));
}

// Band 2's frequency or Q half typed, then Escape (the record shows, nothing
// goes out), a right click, or a box the console opens: focus, text and cursor
// stay, typing goes on, and the wire carries only the whole number.
void E2eSliders::halfTypedOver(Typed what, Over over)
{
    MainWindow* w = rig->window;
    QVERIFY(activeWindow(w));
    enter(w, 2);
    const int band = 1;
    InputChannelData& r = AllData::inputData[2];
    QDoubleSpinBox* box = nullptr;
    QLineEdit* line = nullptr;
    QString whole;
    int wholeValue = 0;
    // A whole number whose first digit gives neither it nor what the record holds.
    if (what == Typed::Freq) {
        line = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_Freq2"));
        wholeValue = r.eqFreq[band] == 800 || r.eqFreq[band] == 20 ? 900 : 800;
        whole = QString::number(wholeValue);
    } else {
        box = visibleChild<QDoubleSpinBox>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
        line = box ? box->findChild<QLineEdit*>() : nullptr;
        wholeValue = r.eqQ[band] == 15 || r.eqQ[band] == 10 ? 25 : 15;
        whole = QString::number(wholeValue / 10.0, 'f', 1);
    }
    QWidget* edit = box ? static_cast<QWidget*>(box) : line;
    auto* away = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_DB2"));
    QVERIFY(edit && line && away);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({edit}));
    const auto value = [&r, what, band] { return int(what == Typed::Freq ? r.eqFreq[band] : r.eqQ[band]); };
    const auto carried = [what](const QByteArray& f) { return what == Typed::Freq ? bandFreq(f) : bandQ(f); };
    const int before = value();
    const QString part = whole.left(1);
    const int partValue = what == Typed::Freq ? part.toInt() : part.toInt() * 10;
    const int fromPc = rig->tap->framesFromPc().size();
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    line->selectAll();
    typeInto(edit, part);
    QCOMPARE(line->text(), part);
    const auto noPartSent = [&] {
        for (const QByteArray& f : bandFrames(rig->tap->framesFromPc(), fromPc, 2, band))
            if (carried(f) == partValue || (what == Typed::Freq && carried(f) == 20))
                return false;
        return true;
    };
    switch (over) {
    case Over::Escape:
        QTest::keyClick(edit, Qt::Key_Escape);
        if (box)
            QCOMPARE(int(std::lround(box->value() * 10)), before);
        else
            QCOMPARE(line->text(), QString::number(before));
        QTest::mouseClick(away, Qt::LeftButton);
        QVERIFY(!edit->hasFocus());
        QVERIFY(settled("left"));
        QVERIFY(noPartSent());
        // Nothing goes out for the Q after Escape.
        if (box)
            QCOMPARE(bandFrames(rig->tap->framesFromPc(), fromPc, 2, band).size(), 0);
        QCOMPARE(value(), before);
        QVERIFY(letGo({edit}));
        away->clearFocus();
        return;
    case Over::RightClick: {
        const MenuCloser closer;
        const QPoint at = edit->rect().center();
        QTest::mousePress(edit, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &menu);
        QTest::mouseRelease(edit, Qt::RightButton, Qt::NoModifier, at);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        break;
    }
    case Over::CopyBox:
    case Over::FailureBox: {
        const QString text = over == Over::CopyBox ? QStringLiteral("复制完成! ") : QStringLiteral("数据更新异常!");
        const int boxes = rig->boxes->count(text);
        // The failure ends the link: the next row connects anew.
        if (over == Over::FailureBox)
            rigArgs.clear();
        QVERIFY(rig->emulator.command(over == Over::CopyBox ? QStringLiteral("console f60001")
                                                           : QStringLiteral("console f1f27e")));
        QTRY_COMPARE_WITH_TIMEOUT(rig->boxes->count(text), boxes + 1, testtime::ceiling(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), testtime::ceiling(5000));
        break;
    }
    }
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(line->text(), part);
    QCOMPARE(line->cursorPosition(), part.size());
    typeInto(edit, whole.mid(1));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(value(), wholeValue);
    if (over == Over::FailureBox) {
        QVERIFY(noPartSent());
        return;
    }
    QVERIFY(settled("typed"));
    QVERIFY(noPartSent());
    const QList<QByteArray> frames = bandFrames(rig->tap->framesFromPc(), fromPc, 2, band);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(carried(frames.last()), wholeValue);
    QVERIFY(letGo({edit}));
}

// FX1's reverb type turned while the console sends the engine's effect block,
// built before it had the operator's frame: page, record and console end on
// the operator's type.
void E2eSliders::typeCrossesEffectBlock()
{
    MainWindow* w = rig->window;
    enter(w, 15);
    auto* type = visibleChild<QComboBox>(w->workspace(), QStringLiteral("comboBox_Reverb"));
    QVERIFY(type);
    QVERIFY(settled("opened"));
    FxChannelData& r = AllData::fxData[0];
    const int block = 3;
    const int before = r.blockType[block];
    type->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(type, before + 1 < type->count() ? Qt::Key_Down : Qt::Key_Up);
    const int chosen = type->currentIndex();
    QVERIFY(chosen != before);
    QCOMPARE(int(r.blockType[block]), chosen);
    QVERIFY(rig->emulator.command(QStringLiteral("fx-part 15 0")));
    QVERIFY(settled("type and block"));
    QVERIFY(letGo({type}));
    QCOMPARE(int(r.blockType[block]), chosen);
    QCOMPARE(type->currentIndex(), chosen);
}

void E2eSliders::feedbackModeOverRecall()
{
    feedbackModeOverRecallBy(Gesture::KeyHeld);
}

// A frequency gesture on feedback band 1 while the console recalls a scene (a
// key held down, taps or wheel notches within the hold time, a drag): the band
// stays in frequency mode while the gesture goes on, so the rest of it changes
// the frequency, not the gain; once it is over the band follows the recall
// back to its gain.
void E2eSliders::feedbackModeOverRecallBy(Gesture g)
{
    MainWindow* w = rig->window;
    QVERIFY(rig->emulator.command(QStringLiteral("console f30003"))); // store scene 3 on the console
    QVERIFY(settled("scene stored"));
    M_FeedBackDialog* dialog = w->feedbackSuppressor();
    QVERIFY(dialog);
    dialog->show();
    auto* freqButton = dialog->findChild<QPushButton*>(QStringLiteral("lineEdit_EQ_Freq_1"));
    auto* s = dialog->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"));
    QVERIFY(freqButton && s);
    FeedbackUnitData& r = AllData::feedbackData[0];
    freqButton->click();
    QVERIFY(settled("frequency mode"));
    const int gain = r.gain[0];
    if (r.freq[0] > s->maximum() - 150) {
        s->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(s, Qt::Key_PageDown);
        QVERIFY(settled("frequency lowered"));
        QVERIFY(letGo({s}));
    }
    const int freq = r.freq[0];
    s->setFocus(Qt::OtherFocusReason);
    const auto step = [g, s](int i) {
        switch (g) {
        case Gesture::KeyHeld: {
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(s, &again);
            break;
        }
        case Gesture::Taps:
            if (i % 3 == 0)
                QTest::keyClick(s, Qt::Key_Up);
            break;
        case Gesture::Wheel:
            if (i % 3 == 0)
                wheel(s, true);
            break;
        case Gesture::Drag:
            s->setSliderPosition(s->sliderPosition() + 1);
            break;
        }
    };
    if (g == Gesture::KeyHeld)
        QTest::keyPress(s, Qt::Key_Up);
    else if (g == Gesture::Drag)
        s->setSliderDown(true);
    if (g != Gesture::KeyHeld)
        step(0);
    QVERIFY(rig->emulator.command(QStringLiteral("console f30103"))); // recall scene 3 on the console
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(40);
        step(i + 1);
    }
    // The gesture goes on: the band keeps its mode, the steps go on moving the frequency.
    QCOMPARE(r.sliderMode[0], 1);
    if (g == Gesture::KeyHeld)
        QTest::keyRelease(s, Qt::Key_Up);
    else if (g == Gesture::Drag)
        s->setSliderDown(false);
    QVERIFY(settled("steps over the recall"));
    QCOMPARE(r.gain[0], gain);
    QVERIFY2(r.freq[0] > freq, qPrintable(QStringLiteral("%1 from %2").arg(r.freq[0]).arg(freq)));
    // Let go, the band follows the recall back to its gain.
    QVERIFY(letGo({s}));
    QCOMPARE(r.sliderMode[0], 0);
    QCOMPARE(s->value(), r.gain[0]);
    dialog->close();
}

// The console links CH3 with CH4 while 1.5 is half typed into CH4's band 2
// gain edit: CH4 takes CH3's values, the text stays until it is done with, and
// Enter stores it.
void E2eSliders::linkMessageKeepsTyping()
{
    MainWindow* w = rig->window;
    enter(w, 0);
    if (AllData::linkPartnerOf(2) >= 0) {
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT(AllData::linkPartnerOf(2) < 0, testtime::ceiling(5000));
    }
    enter(w, 3);
    auto* edit = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_DB2"));
    QVERIFY(edit);
    QVERIFY(settled("opened"));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    typeInto(edit, QStringLiteral("1.5"));
    QVERIFY(rig->emulator.command(QStringLiteral("console FB0203")));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::linkPartnerOf(3), 2, testtime::ceiling(5000));
    QVERIFY(settled("linked"));
    QCOMPARE(edit->text(), QStringLiteral("1.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(settled("typed"));
    QCOMPARE(AllData::inputData[3].eqGain[1], AllData::dbToRaw(1.5f));
    QCOMPARE(AllData::inputData[2].eqGain[1], AllData::dbToRaw(1.5f));
    QVERIFY(rig->emulator.command(QStringLiteral("console FB0264")));
    QTRY_VERIFY_WITH_TIMEOUT(AllData::linkPartnerOf(2) < 0, testtime::ceiling(5000));
    QVERIFY(settled("unlinked"));
}

namespace {

// The window stays active for a row (focus events need it) and is let go at its end.
struct ActiveWindow
{
    explicit ActiveWindow(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        active = QTest::qWaitForWindowActive(w);
    }
    ~ActiveWindow() { QApplication::setActiveWindow(nullptr); }
    bool active = false;
};

} // namespace

// A console message that reloads CH4's open editor while the operator half
// types its band 2 gain or holds its gain slider's Up key down: the focus stays,
// the text stays until Return stores it, the key's later repeats step the
// slider on from what it showed, and both sides end on what the operator did.
void E2eSliders::reloadKeepsWork(Reload message, Work work)
{
    MainWindow* w = rig->window;
    PromptRecorder prompts;
    enter(w, 0);
    QVERIFY(linkThirdAndFourth(rig->emulator, message == Reload::Unlink));
    if (message == Reload::Recall)
        QVERIFY(rig->emulator.command(QStringLiteral("console f30003"))); // store scene 3 on the console
    enter(w, 3);
    const ActiveWindow activeWindow(w);
    QVERIFY(activeWindow.active);
    auto* edit = visibleChild<QLineEdit>(w->workspace(), QStringLiteral("lineEdit_EQ_DB2"));
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    QVERIFY(edit && s);
    InputChannelData& r = AllData::inputData[3];
    if (work == Work::HeldSlider) {
        s->setFocus(Qt::OtherFocusReason);
        while (s->value() > s->minimum() + 5)
            QTest::keyClick(s, Qt::Key_PageDown);
    }
    QVERIFY(settled("opened"));
    QVERIFY(letGo({edit, s}));
    const QString typed = r.eqGain[1] == AllData::dbToRaw(1.5f) ? QStringLiteral("-1.5") : QStringLiteral("1.5");
    const int start = s->value();
    const int step = s->singleStep();
    const auto repeat = [] {
        QWidget* at = QApplication::focusWidget();
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        if (at)
            QApplication::sendEvent(at, &again);
    };
    if (work == Work::Typing) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        typeInto(edit, typed);
    } else {
        s->setFocus(Qt::OtherFocusReason);
        QTest::keyPress(s, Qt::Key_Up);
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(40);
            repeat();
        }
        // The key stays down; the steps so far are on the console.
        QVERIFY(lineQuiet(rig->emulator));
        QVERIFY2(SliderHold::held(s), "the machine is too slow for this row");
    }
    QWidget* const worked = work == Work::Typing ? static_cast<QWidget*>(edit) : s;
    QCOMPARE(QApplication::focusWidget(), worked);
    const int copies = prompts.texts().count(QStringLiteral("复制完成! "));
    QSignalSpy busy(w, &MainWindow::busyChanged);
    const int fromPc = rig->tap->framesFromPc().size();
    switch (message) {
    case Reload::CopyOthers: // CH1 onto CH2
        QVERIFY(rig->emulator.command(QStringLiteral("console F60001")));
        break;
    case Reload::CopyFromShown: // CH4 onto CH6
        QVERIFY(rig->emulator.command(QStringLiteral("console F60305")));
        break;
    case Reload::LinkOnto:
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0203")));
        QTRY_COMPARE_WITH_TIMEOUT(AllData::linkPartnerOf(3), 2, testtime::ceiling(5000));
        break;
    case Reload::Unlink:
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT(AllData::linkPartnerOf(3) < 0, testtime::ceiling(5000));
        break;
    case Reload::Recall:
        QVERIFY(rig->emulator.command(QStringLiteral("console f30103")));
        break;
    case Reload::WholeDump: // the console asks the editor to load its whole state again
        QVERIFY(rig->emulator.command(QStringLiteral("console f1007f")));
        QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, testtime::ceiling(5000));
        break;
    }
    if (message == Reload::CopyOthers || message == Reload::CopyFromShown)
        QTRY_COMPARE_WITH_TIMEOUT(prompts.texts().count(QStringLiteral("复制完成! ")), copies + 1,
                                  testtime::ceiling(5000));
    QVERIFY(settled("message"));
    QCOMPARE(QApplication::focusWidget(), worked);
    if (work == Work::Typing) {
        QCOMPARE(edit->text(), typed);
        // Nothing of the text went out before the operator commits it.
        QVERIFY(bandFrames(rig->tap->framesFromPc(), fromPc, 3, 1).isEmpty());
        QVERIFY(r.eqGain[1] != AllData::dbToRaw(typed.toFloat()));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(settled("typed"));
        QCOMPARE(r.eqGain[1], AllData::dbToRaw(typed.toFloat()));
        QCOMPARE(edit->text(), typed);
    } else if (message == Reload::WholeDump) {
        // The disabled window took the key's release: the press ended there,
        // and the slider shows the dump.
        QVERIFY(!SliderHold::held(s));
        QTest::keyRelease(s, Qt::Key_Up);
        QVERIFY(settled("held key"));
        QCOMPARE(r.gain, start + 4 * step);
        QCOMPARE(s->value(), r.gain);
        const QByteArray gain = payloadOf(16, 3).left(2);
        for (const QByteArray& p : rig->tap->framesFromPc().mid(fromPc))
            QVERIFY2(!p.startsWith(gain), qPrintable(QString::fromLatin1(p.toHex(' '))));
    } else {
        QVERIFY(SliderHold::held(s));
        const int from = s->value();
        if (message != Reload::Recall)
            QCOMPARE(from, start + 4 * step); // a state steps on from what it brought
        for (int i = 0; i < 3; ++i) {
            repeat();
            QTest::qWait(40);
        }
        QTest::keyRelease(s, Qt::Key_Up);
        QVERIFY(settled("held key"));
        QCOMPARE(r.gain, from + 3 * step);
        QVERIFY(letGo({s}));
        QCOMPARE(s->value(), r.gain);
    }
    enter(w, 0);
    QVERIFY(linkThirdAndFourth(rig->emulator, false));
    QVERIFY(settled("unlinked"));
}

// Four Up keys 30 ms apart on FX1's main send or band 2 gain slider, the
// console's effect block (the whole section or the reverb part) after the
// second: the block lets nothing go, and both sides end four steps up.
void E2eSliders::fxBlockKeepsBurst(int part, bool bandGain)
{
    MainWindow* w = rig->window;
    enter(w, 15);
    QSlider* s = visibleSlider(w->workspace(), bandGain ? QStringLiteral("horizontalSlider_DB2")
                                                        : QStringLiteral("horizontalSlider_MAIN_VOL_SEND"));
    QVERIFY(s);
    FxChannelData& r = AllData::fxData[0];
    qint32& field = bandGain ? r.eqGain[1] : r.assign;
    QVERIFY(settled("opened"));
    QVERIFY(letGo({s}));
    s->setFocus(Qt::OtherFocusReason);
    if (s->value() > s->maximum() - 6 * s->singleStep()) {
        QTest::keyClick(s, Qt::Key_PageDown);
        QTest::keyClick(s, Qt::Key_PageDown);
        QVERIFY(settled("room"));
        QVERIFY(letGo({s}));
    }
    const int start = field;
    QSignalSpy blocks(w, SIGNAL(FxModeChange()));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(s, Qt::Key_Up);
        if (i == 1) {
            QElapsedTimer sinceStep;
            sinceStep.start();
            QVERIFY(rig->emulator.command(QStringLiteral("fx-part 15 %1").arg(part)));
            QVERIFY(blocks.wait(testtime::ceiling(5000)));
            if (sinceStep.elapsed() > SliderHold::StepHoldMs / 2)
                QSKIP("the machine is too slow for this row");
            QVERIFY2(SliderHold::held(s), "the block let the slider go");
            QCOMPARE(s->value(), start + 2 * s->singleStep());
        }
        QTest::qWait(30);
    }
    QCOMPARE(s->value(), start + 4 * s->singleStep());
    QVERIFY(settled("burst and block"));
    QCOMPARE(int(field), start + 4 * s->singleStep());
    QVERIFY(letGo({s}));
    QCOMPARE(s->value(), int(field));
}

// From low on its travel, five Up keys on s 30 ms apart, record the field it
// steps; returns once the echo of an earlier step is in and the last ones are
// still on their way, start the field before the keys.
void E2eSliders::burstAheadOfEchoes(QSlider* s, const std::function<int()>& record, int* start)
{
    s->setFocus(Qt::OtherFocusReason);
    while (s->value() > s->minimum() + 5 * s->singleStep())
        QTest::keyClick(s, Qt::Key_PageDown);
    QVERIFY(settled("low"));
    QVERIFY(letGo({s}));
    *start = record();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(s, Qt::Key_Up);
        QTest::qWait(30);
    }
    QVERIFY2(QTest::qWaitFor([s, &record] { return record() < s->value(); }, testtime::ceiling(1000)),
             "the machine is too slow for this row");
}

// CH5 and CH6 linked, five Up keys on CH6's gain 30 ms apart, then at once
// the operator unlinks: CH5 leaves the link with the gain the console will
// have, as CH6 does.
void E2eSliders::unlinkAfterBurst()
{
    MainWindow* w = rig->window;
    PromptRecorder prompts;
    enter(w, 0);
    if (AllData::linkPartnerOf(4) != 5) {
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0405")));
        QTRY_COMPARE_WITH_TIMEOUT(AllData::linkPartnerOf(4), 5, testtime::ceiling(5000));
    }
    enter(w, 5);
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    auto* link = visibleChild<QToolButton>(w->workspace(), QStringLiteral("toolButton_Link"));
    QVERIFY(s && link);
    int start = 0;
    burstAheadOfEchoes(s, [] { return int(AllData::inputData[5].gain); }, &start);
    if (QTest::currentTestFailed())
        return;
    link->click();
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正在操作Linked？")});
    QCOMPARE(AllData::linkPartnerOf(5), -1);
    QVERIFY(settled("unlinked"));
    QCOMPARE(AllData::inputData[5].gain, start + 5 * s->singleStep());
    QCOMPARE(AllData::inputData[4].gain, AllData::inputData[5].gain);
}

// Five Up keys on the overview's CH3 fader 30 ms apart, then at once a
// whole-state export: the file holds the fader the operator set, as the
// console will have it, not the echo of an earlier step.
void E2eSliders::exportAfterFaderBurst()
{
    MainWindow* w = rig->window;
    PromptRecorder prompts;
    if (auto* home = w->findChild<QAbstractButton*>(QStringLiteral("pushButton_home")))
        home->click();
    M_SelectView* overview = w->findChild<M_SelectView*>();
    QVERIFY(overview && overview->isVisible());
    QSlider* s = overview->faderSlider(2);
    QVERIFY(s);
    int start = 0;
    burstAheadOfEchoes(s, [] { return int(AllData::inputData[2].fader); }, &start);
    if (QTest::currentTestFailed())
        return;
    const QString path = QDir::current().filePath(QStringLiteral("data/after a burst.qv"));
    prompts.fileAnswers << path;
    QVERIFY(e2e::invoke(w, "Actoin_Save"));
    Load_Save* scenes = w->findChild<Load_Save*>();
    QVERIFY(scenes && scenes->isVisible());
    QTest::mouseClick(scenes->modeButton(Load_Save::PcButton), Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("数据保存完成!")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    QVERIFY(settled("exported"));
    QCOMPARE(AllData::inputData[2].fader, start + 5 * s->singleStep());
    QVERIFY(letGo({s}));
    const QByteArray console = AllData::getStateData();
    int at = 0;
    while (at < exported.size() && at < console.size() && exported.at(at) == console.at(at))
        ++at;
    QVERIFY2(exported == console, qPrintable(QStringLiteral("offset %1: %2 exported, the console has %3")
                                                  .arg(at)
                                                  .arg(QString::fromLatin1(exported.mid(at, 1).toHex()))
                                                  .arg(QString::fromLatin1(console.mid(at, 1).toHex()))));
}

// ---- two controls of one setting ----------------------------------------

namespace {

// Where the operator steps a setting: a slider and what to open first.
struct View
{
    std::function<QSlider*(MainWindow*)> open;
};

struct Pair
{
    View a, b;
    std::function<int()> field;
};

using PairFn = std::function<Pair()>;

QSlider* overviewFader(MainWindow* w, int channel, bool dca)
{
    if (auto* home = w->findChild<QAbstractButton*>(QStringLiteral("pushButton_home")))
        home->click();
    M_SelectView* overview = w->findChild<M_SelectView*>();
    if (!overview || !overview->isVisible())
        return nullptr;
    return dca ? overview->dcaFaderSlider(channel) : overview->faderSlider(channel);
}

} // namespace

Q_DECLARE_METATYPE(PairFn)

void E2eSliders::pairs_data()
{
    QTest::addColumn<PairFn>("make");
    QTest::newRow("DCA dialog and overview") << PairFn([] {
        Pair p;
        p.a.open = [](MainWindow* w) {
            enter(w, 37);
            auto* dca = w->findChild<DCA*>();
            return dca && dca->isVisible() ? dca->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA")) : nullptr;
        };
        p.b.open = [](MainWindow* w) {
            if (auto* dca = w->findChild<DCA*>())
                dca->close();
            return overviewFader(w, 37, true);
        };
        p.field = [] { return int(AllData::dcaData[0].level); };
        return p;
    });
    QTest::newRow("workspace and overview strip") << PairFn([] {
        Pair p;
        p.a.open = [](MainWindow* w) {
            enter(w, 2);
            return visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Input"));
        };
        p.b.open = [](MainWindow* w) { return overviewFader(w, 2, false); };
        p.field = [] { return int(AllData::inputData[2].fader); };
        return p;
    });
    QTest::newRow("CH3 and its linked CH4") << PairFn([] {
        Pair p;
        p.a.open = [](MainWindow* w) {
            enter(w, 2);
            return visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
        };
        p.b.open = [](MainWindow* w) {
            enter(w, 3);
            return visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
        };
        p.field = [] { return int(AllData::inputData[2].gain); };
        return p;
    });
}

// Two steps through one view, three through the other, one through the first
// again, all within a second: six steps count, on both sides.
void E2eSliders::pairs()
{
    QFETCH(PairFn, make);
    const Pair p = make();
    MainWindow* w = rig->window;
    const bool linked = QTest::currentDataTag() == QLatin1String("CH3 and its linked CH4");
    enter(w, 0);
    QVERIFY(linkThirdAndFourth(rig->emulator, linked));
    QSlider* a = p.a.open(w);
    QVERIFY(a);
    QVERIFY(settled("opened"));
    QVERIFY(letGo({a}));
    // Room for six steps up.
    while (a->value() > a->maximum() - 8 * a->singleStep()) {
        a->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(a, Qt::Key_PageDown);
    }
    QVERIFY(settled("room"));
    QVERIFY(letGo({a}));
    const int start = p.field();
    const int step = a->singleStep();
    const auto steps = [](QSlider* s, int n) {
        s->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(s, Qt::Key_Up);
            QTest::qWait(40);
        }
    };
    steps(a, 2);
    QSlider* b = p.b.open(w);
    QVERIFY(b);
    steps(b, 3);
    a = p.a.open(w);
    QVERIFY(a);
    steps(a, 1);
    QVERIFY(settled("steps"));
    QCOMPARE(p.field(), start + 6 * step);
    QVERIFY(letGo({a}));
    QCOMPARE(a->value(), p.field());
    if (linked)
        QCOMPARE(AllData::inputData[3].gain, AllData::inputData[2].gain);
    if (auto* dca = w->findChild<DCA*>())
        dca->close();
}

// ---- a sibling field changed on the console during a burst ---------------

namespace {

// A burst on one field of a block frame and the console's change of another
// field of the same block in its middle.
struct Sibling
{
    int channel = 2;                   // the editor opened
    bool linked = false;               // CH3 linked with CH4
    QString stepped;                   // the slider the operator steps
    std::function<int()> steppedField; // its record
    std::function<int()> siblingField; // the record of the field the console changes
    std::function<int(int now)> consoleValue; // the console's new value of it
    QString echo;                      // the emulator's echo command, %1 that value
    QString prepare;                   // an emulator command settled before the burst
    QString before;                    // an emulator command right before the burst
    QString then;                      // a second change of the console 60 ms after the first
    std::function<int()> thenField;    // the record of the field it changes, and its value
    int thenValue = 0;
    bool unlinks = false;              // the change unlinks CH3 and CH4
    bool resetsStepped = false;        // the change writes the stepped field too
};

using SiblingFn = std::function<Sibling()>;

// A third of the range away from now, towards the wider side.
std::function<int(int)> farFrom(int lo, int hi)
{
    return [lo, hi](int now) { return now - lo < hi - now ? now + (hi - lo) / 3 : now - (hi - lo) / 3; };
}

} // namespace

Q_DECLARE_METATYPE(SiblingFn)

void E2eSliders::siblingDuringBurst_data()
{
    QTest::addColumn<SiblingFn>("make");
    QTest::addColumn<int>("changeAfter"); // the operator's steps before the console's change
    InputChannelData* ch3 = &AllData::inputData[2];
    OutputChannelData* main = AllData::recordOf<OutputChannelData>(AllData::MainChannel);
    const auto sibling = [](qint32* stepped, const char* slider, qint32* changed, std::function<int(int)> value,
                            const char* echo) {
        return SiblingFn([=] {
            Sibling s;
            s.stepped = QLatin1String(slider);
            s.steppedField = [stepped] { return int(*stepped); };
            s.siblingField = [changed] { return int(*changed); };
            s.consoleValue = value;
            s.echo = QLatin1String(echo);
            return s;
        });
    };
    const SiblingFn comp = sibling(&ch3->compThreshold, "horizontalSlider_Limiter", &ch3->compRatio, farFrom(0, 100),
                                   "echo 11 2 0 - %1 - -");
    const SiblingFn band = sibling(&ch3->eqGain[1], "horizontalSlider_DB2", &ch3->eqFreq[1],
                                   [](int now) { return now == 700 ? 2500 : 700; }, "echo 9 2 1 - - %1");
    QTest::newRow("CH3 compressor threshold, the console's ratio, in the middle") << comp << 5;
    QTest::newRow("CH3 compressor threshold, the console's ratio, after the last step") << comp << 10;
    QTest::newRow("CH3 EQ band 2 gain, the console's frequency, in the middle") << band << 5;
    QTest::newRow("CH3 EQ band 2 gain, the console's frequency, after the last step") << band << 10;
    QTest::newRow("CH3 gate threshold, the console's hold, after the last step")
        << sibling(&ch3->gateThreshold, "horizontalSlider_Limiter_Gate", &ch3->gateHold, farFrom(0, 100),
                   "echo 13 2 0 - - %1 -") << 10;
    const SiblingFn mainComp = sibling(&main->compThreshold, "horizontalSlider_Limiter", &main->compRatio,
                                       farFrom(0, 100), "echo 11 21 0 - %1 - -");
    QTest::newRow("MAIN compressor threshold, the console's ratio, after the last step") << SiblingFn([mainComp] {
        Sibling s = mainComp();
        s.channel = AllData::MainChannel;
        return s;
    }) << 10;
    const SiblingFn linked = sibling(&ch3->compThreshold, "horizontalSlider_Limiter", &ch3->compRatio,
                                     farFrom(0, 100), "echo 11 3 0 - %1 - -");
    QTest::newRow("CH3 linked, threshold, the console's ratio on CH4, after the last step") << SiblingFn([linked] {
        Sibling s = linked();
        s.linked = true;
        return s;
    }) << 10;
    // The first frame's acknowledgement left out: the link sends it again and
    // the console echoes it twice, its change between the two.
    QTest::newRow("CH3 compressor threshold, one acknowledgement left out, the console's ratio between the echoes")
        << SiblingFn([comp] {
               Sibling s = comp();
               s.before = QStringLiteral("drop-acks 1");
               return s;
           }) << 10;
    // Console messages other than the block's own.
    QTest::newRow("CH3 EQ band 2 gain, the console's EQ reset, in the middle") << SiblingFn([band] {
        Sibling s = band();
        s.prepare = QStringLiteral("echo 9 2 1 - 20 700");
        s.echo = QStringLiteral("console FD02");
        s.consoleValue = [](int) { return 155; };
        s.resetsStepped = true;
        return s;
    }) << 5;
    // The second report carries the ratio a frame built before the first put back.
    QTest::newRow("CH3 compressor threshold, the console's ratio and 60 ms later its attack, in the middle")
        << SiblingFn([comp, ch3] {
               Sibling s = comp();
               const int attack = farFrom(0, 100)(ch3->compAttack);
               s.then = QStringLiteral("echo 11 2 0 - - %1 -").arg(attack);
               s.thenField = [ch3] { return int(ch3->compAttack); };
               s.thenValue = attack;
               return s;
           }) << 5;
    QTest::newRow("CH3 linked, threshold, the console unlinks CH4, in the middle") << SiblingFn([comp] {
        Sibling s = comp();
        s.linked = true;
        s.unlinks = true;
        s.echo = QStringLiteral("console FB0264");
        s.consoleValue = [](int now) { return now; };
        return s;
    }) << 5;
}

// Ten steps 30 ms apart over a line of 40 ms each way, the console's change of
// a sibling field among them or right after the last: the frames built before
// the change reach the console after it, yet both sides end on the console's
// sibling and the operator's last value.
void E2eSliders::siblingDuringBurst()
{
    QFETCH(SiblingFn, make);
    QFETCH(int, changeAfter);
    const Sibling sib = make();
    MainWindow* w = rig->window;
    enter(w, 0);
    QVERIFY(linkThirdAndFourth(rig->emulator, sib.linked));
    enter(w, sib.channel);
    QSlider* s = visibleSlider(w->workspace(), sib.stepped);
    QVERIFY(s);
    QVERIFY(letGo({s}));
    const auto command = [this](const QString& line) {
        QVERIFY(rig->emulator.command(line));
        const QString reply = rig->emulator.output().trimmed().section(QLatin1Char('\n'), -1);
        QVERIFY2(reply.startsWith(QLatin1String("ok")), qPrintable(line + QLatin1String(": ") + reply));
    };
    if (!sib.prepare.isEmpty())
        command(sib.prepare);
    QVERIFY(settled("before the burst"));
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    const int consoleValue = sib.consoleValue(sib.siblingField());
    s->setFocus(Qt::OtherFocusReason);
    if (!sib.before.isEmpty())
        command(sib.before);
    const auto change = [&] {
        command(sib.echo.contains(QLatin1String("%1")) ? sib.echo.arg(consoleValue) : sib.echo);
        if (!sib.then.isEmpty()) {
            QTest::qWait(60);
            command(sib.then);
        }
    };
    for (int i = 0; i < 10; ++i) {
        if (i == changeAfter)
            change();
        key(s, up);
        QTest::qWait(30);
    }
    if (changeAfter >= 10)
        change();
    if (QTest::currentTestFailed())
        return;
    const int operatorValue = s->value();
    QVERIFY(settled("burst"));
    QCOMPARE(sib.siblingField(), consoleValue);
    if (!sib.resetsStepped)
        QCOMPARE(sib.steppedField(), operatorValue);
    QVERIFY(letGo({s}));
    QVERIFY(settled("after the hold"));
    QCOMPARE(sib.siblingField(), consoleValue);
    if (!sib.resetsStepped) {
        QCOMPARE(sib.steppedField(), operatorValue);
        QCOMPARE(s->value(), operatorValue);
    }
    if (sib.thenField)
        QCOMPARE(sib.thenField(), sib.thenValue);
    if (sib.unlinks) {
        QCOMPARE(AllData::linkPartnerOf(2), -1);
    } else if (sib.linked) {
        QCOMPARE(AllData::inputData[3].compRatio, consoleValue);
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT(AllData::linkPartnerOf(2) < 0, testtime::ceiling(5000));
        QVERIFY(settled("unlinked"));
    }
}

QTEST_MAIN(E2eSliders)
#include "tst_e2e_sliders_views.moc"
