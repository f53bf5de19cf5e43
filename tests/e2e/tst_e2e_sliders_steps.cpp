// Every family of sliders in the real window against a console emulator that
// answers each frame 80 ms late: the operator's wheel and key steps all count;
// a change made on the console while the operator holds a slider reaches the
// record at once and the slider and its caption once the hold is over, and no
// later frame of the same block puts the old value back; an EQ reset right
// after a band step resets every band; a channel loaded within the hold
// follows its echoes at once. Spin boxes, combo boxes and edits are held by
// the same rule; a block frame carries a held field only until the echo of
// the operator's frame is in; whatever ends a hold shows the record; a link
// made on the console shows on the open editor. The console's records agree
// after each row. Through a line that delays every byte 40 ms each way, a
// change on the console crossing the operator's step ends on whichever the
// console took last.

#include "e2esliders.h"

using namespace e2esliders;

namespace {

// The console's echoes of what the editor sends from here on: the console
// acknowledges a frame at once and echoes it later.
class StepEchoes
{
public:
    explicit StepEchoes(const e2e::TcpTap& tap)
        : tap(tap)
        , from(tap.fromPc().size())
    {
        // Queued into this thread behind the window's own handling of each one.
        QObject::connect(communication::CommunicationExecute::getInstance(),
                         &communication::CommunicationExecute::response, &context,
                         [this](const QByteArray& payload) { seen << payload; });
    }

    // Waits until the window has the echo of every parameter change sent since
    // (system commands, 0xF0 and above, have none).
    bool in()
    {
        return e2e::linkDrained() && QTest::qWaitFor([this] {
            const QList<e2e::WireEvent> sent = tap.fromPc();
            for (int i = from; i < sent.size(); ++i) {
                const e2e::WireEvent& e = sent.at(i);
                if (!e.ack && e.id != 0 && !e.payload.isEmpty() && quint8(e.payload.at(0)) < 0xF0
                    && !seen.contains(e.payload))
                    return false;
            }
            return true;
        }, testtime::ceiling(5000));
    }

private:
    const e2e::TcpTap& tap;
    const int from;
    QObject context;
    QList<QByteArray> seen;
};

// A control of another kind than a slider, its record field in the units the
// frame carries, one operator step and the range of the field.
struct Control
{
    int channel = 0;
    std::function<QWidget*(MainWindow*, int channel)> widget;
    std::function<int(const QWidget*)> shown;
    std::function<void(QWidget*, bool up)> step;
    int perStep = 1;
    int lowest = 0;
    int highest = 0;
    std::function<int(int channel)> get;
    std::function<void(int channel, int v)> set;
    int type = 0;
    int index = -1;
    std::function<int(int channel)> frameChannel = [](int c) { return c; };
};

using ControlFn = std::function<Control()>;

using FamilyFn = std::function<Family()>;

// An editor's slider on the workspace.
std::function<QSlider*(MainWindow*, int)> editorSlider(const QString& name)
{
    return [name](MainWindow* w, int ch) {
        enter(w, ch);
        return visibleSlider(w->workspace(), name);
    };
}

std::function<QSlider*(MainWindow*, int)> overviewSlider(QSlider* (M_SelectView::*which)(int) const)
{
    return [which](MainWindow* w, int ch) {
        if (auto* home = w->findChild<QAbstractButton*>(QStringLiteral("pushButton_home")))
            home->click();
        M_SelectView* overview = w->findChild<M_SelectView*>();
        return overview && overview->isVisible() ? (overview->*which)(ch) : nullptr;
    };
}


// A console change crossing an operator's step on CH3's editor.
struct Crossing
{
    QString stepped;                  // the slider the operator steps
    QString changed;                  // the slider showing the field the console changes
    std::function<int()> steppedField; // the records they show
    std::function<int()> changedField;
    int type = 0;                     // the frame (AllData::buildCommand) carrying both fields
    int code = 0;                     // its wire code
    int changedChannel = 2;           // the channel the console's change names
    QString values;                   // the console's echo values, %1 the new value
    bool linked = false;              // CH3 linked with CH4
};

using CrossingFn = std::function<Crossing()>;

// Payloads of the frames among events, from index from on.
QList<QByteArray> framesFrom(const QList<e2e::WireEvent>& events, int from)
{
    QList<QByteArray> out;
    for (int i = from; i < events.size(); ++i)
        if (!events.at(i).ack)
            out << events.at(i).payload;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(FamilyFn)
Q_DECLARE_METATYPE(ControlFn)
Q_DECLARE_METATYPE(CrossingFn)

class E2eSliders : public SlidersRig
{
    Q_OBJECT

private slots:
    void initTestCase() { startRig(); }
    void cleanupTestCase() { stopRig(); }
    void init() { initRig(); }
    void families_data();
    void stepsAllCount_data() { families_data(); }
    void stepsAllCount();
    void consoleChangeDuringHold_data() { families_data(); }
    void consoleChangeDuringHold();
    void loadWithinHold_data() { families_data(); }
    void loadWithinHold();
    void sameChannelAgainKeepsHold();
    void eqResetAfterBandStep();
    void controlStepsAllCount_data();
    void controlStepsAllCount();
    void typingDuringEchoes_data();
    void typingDuringEchoes();
    void blockFrameAfterConsoleChange_data();
    void blockFrameAfterConsoleChange();
    void releaseShowsRecord_data();
    void releaseShowsRecord();
    void stillPressLetGo();
    void consoleStereoLink_data();
    void consoleStereoLink();
    void crossings_data();
    void crossings();
};

void E2eSliders::families_data()
{
    QTest::addColumn<FamilyFn>("make");
    const auto in = [](std::function<qint32&(InputChannelData&)> f) {
        return std::function<qint32&(int)>([f](int c) -> qint32& { return f(AllData::inputData[c]); });
    };
    const auto out = [](std::function<qint32&(OutputChannelData&)> f) {
        return std::function<qint32&(int)>(
            [f](int c) -> qint32& { return f(AllData::outputData[c - AllData::FirstOutput]); });
    };
    QTest::newRow("CH3 gain") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.gain; }), 16, -1);
        f.other = 4;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Gain"));
        return f;
    });
    QTest::newRow("CH3 compressor attack") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.compAttack; }), 8, -1);
        f.other = 4;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Start_time"));
        f.sibling = QStringLiteral("horizontalSlider_Limiter");
        return f;
    });
    QTest::newRow("CH3 EQ band 2") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.eqGain[1]; }), 4, 1);
        f.other = 4;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_DB2"));
        return f;
    });
    QTest::newRow("ST1 AUX1 send") << FamilyFn([in] {
        Family f = family<qint32>(13, in([](InputChannelData& r) -> qint32& { return r.auxSendLevel[0]; }), 28, 0);
        f.other = 14;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_AUX1_VOL_SEND"));
        return f;
    });
    QTest::newRow("digital pan") << FamilyFn([in] {
        Family f = family<qint32>(12, in([](InputChannelData& r) -> qint32& { return r.pan; }), 21, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Pan"));
        return f;
    });
    QTest::newRow("FX1 AUX1 send") << FamilyFn([] {
        Family f = family<qint32>(15, std::function<qint32&(int)>([](int c) -> qint32& {
                                      return AllData::fxData[c - AllData::FirstFx].auxSendLevel[0];
                                  }),
                                  28, 0);
        f.other = 16;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_AUX1_VOL_SEND"));
        return f;
    });
    QTest::newRow("AUX1 delay") << FamilyFn([out] {
        Family f = family<qint32>(17, out([](OutputChannelData& r) -> qint32& { return r.delayL; }), 19, 0);
        f.other = 18;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Delay"));
        return f;
    });
    QTest::newRow("MAIN compressor threshold") << FamilyFn([out] {
        Family f = family<qint32>(21, out([](OutputChannelData& r) -> qint32& { return r.compThreshold; }), 8, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Limiter"));
        f.sibling = QStringLiteral("horizontalSlider_ratio");
        return f;
    });
    QTest::newRow("overview CH3 fader") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.fader; }), 3, -1);
        f.slider = overviewSlider(&M_SelectView::faderSlider);
        return f;
    });
    QTest::newRow("overview CH4 pan") << FamilyFn([in] {
        Family f = family<qint32>(3, in([](InputChannelData& r) -> qint32& { return r.pan; }), 21, -1);
        f.slider = overviewSlider(&M_SelectView::panSlider);
        return f;
    });
    QTest::newRow("overview DCA2") << FamilyFn([] {
        Family f = family<quint8>(38, std::function<quint8&(int)>([](int c) -> quint8& {
                                      return AllData::dcaData[c - AllData::FirstDca].level;
                                  }),
                                  3, -1);
        f.slider = overviewSlider(&M_SelectView::dcaFaderSlider);
        return f;
    });
    QTest::newRow("workspace input fader") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.fader; }), 3, -1);
        f.other = 4;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Input"));
        return f;
    });
    QTest::newRow("workspace output fader") << FamilyFn([out] {
        Family f = family<qint32>(17, out([](OutputChannelData& r) -> qint32& { return r.fader; }), 3, -1);
        f.other = 18;
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Output"));
        return f;
    });
    QTest::newRow("DCA dialog") << FamilyFn([] {
        Family f = family<quint8>(38, std::function<quint8&(int)>([](int c) -> quint8& {
                                      return AllData::dcaData[c - AllData::FirstDca].level;
                                  }),
                                  3, -1);
        f.other = 39;
        f.slider = [](MainWindow* w, int ch) -> QSlider* {
            enter(w, ch);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || !top->inherits("DCA"))
                    continue;
                // Open already: the operator picks the group in it.
                const QString group = QStringLiteral("toolButton_DCA%1").arg(ch - AllData::FirstDca + 1);
                if (auto* b = top->findChild<QToolButton*>(group))
                    b->click();
                return top->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"));
            }
            return nullptr;
        };
        return f;
    });
    QTest::newRow("feedback band 1") << FamilyFn([] {
        Family f = family<qint32>(35, std::function<qint32&(int)>([](int c) -> qint32& {
                                      return AllData::feedbackData[c - AllData::FirstFeedback].gain[0];
                                  }),
                                  4, 0);
        f.slider = [](MainWindow* w, int) -> QSlider* {
            QAction* a = w->findChild<QAction*>(QStringLiteral("feedbackAction"));
            if (!a)
                return nullptr;
            const QRect entry = w->menuBar()->actionGeometry(a);
            QTest::mouseClick(w->menuBar(), Qt::LeftButton, Qt::NoModifier, entry.center());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("M_FeedBackDialog"))
                    return top->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"));
            return nullptr;
        };
        return f;
    });
}

// 20 wheel notches and 20 key steps 30 ms apart, each one's echo 80 ms late.
void E2eSliders::stepsAllCount()
{
    QFETCH(FamilyFn, make);
    const Family f = make();
    QSlider* s = open(f, f.channel);
    QVERIFY(s);
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    const int start = s->value();
    wheel(s, up);
    const int perNotch = s->value() - start;
    QTest::qWait(30);
    key(s, up);
    const int perKey = s->value() - start - perNotch;
    QVERIFY(perNotch != 0 && perKey != 0);
    const int wanted = start + 20 * perNotch + 20 * perKey;
    QVERIFY2(wanted >= s->minimum() && wanted <= s->maximum(), "the row's slider has not the range for 40 steps");
    for (int n = 1; n < 20; ++n) {
        QTest::qWait(30);
        wheel(s, up);
    }
    for (int n = 1; n < 20; ++n) {
        QTest::qWait(30);
        key(s, up);
    }
    QCOMPARE(s->value(), wanted);
    QVERIFY(settled("steps"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    QCOMPARE(s->value(), wanted);
    QCOMPARE(f.get(f.channel), wanted);
    QVERIFY(settled("after the hold"));
}

// One step, then the console's own change 300 ms later with nothing after it.
void E2eSliders::consoleChangeDuringHold()
{
    QFETCH(FamilyFn, make);
    const Family f = make();
    QSlider* s = open(f, f.channel);
    QVERIFY(s);
    QVERIFY(settled("opened"));
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    // The console goes back to the value before the step: the caption then
    // reads as it does now. Should a stalled machine let the hold run out
    // before the console's change is in, the step is made again.
    int before = 0;
    QMap<QObject*, QString> shownBefore;
    QList<QObject*> captions;
    bool duringHold = false;
    for (int attempt = 0; attempt < 3 && !duringHold; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
        QVERIFY(settled("before the step"));
        before = s->value();
        shownBefore = texts(s->window());
        StepEchoes echoes(*rig->tap);
        key(s, up);
        const int stepped = s->value();
        QVERIFY(stepped != before);
        captions.clear();
        const QMap<QObject*, QString> shownStepped = texts(s->window());
        for (auto it = shownStepped.cbegin(); it != shownStepped.cend(); ++it)
            if (shownBefore.value(it.key()) != it.value())
                captions << it.key();
        QVERIFY2(!captions.isEmpty(), "no caption follows the slider");
        QVERIFY(echoes.in());
        if (!SliderHold::held(s))
            continue;
        QVERIFY(consoleSets(f, f.channel, before));
        QTRY_COMPARE_WITH_TIMEOUT(f.get(f.channel), before, testtime::ceiling(5000));
        if (!SliderHold::held(s))
            continue;
        QCOMPARE(s->value(), stepped); // held: the record has the console's word, the slider waits
        duringHold = true;
    }
    QVERIFY2(duringHold, "the console's change never came within the hold");
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    QCOMPARE(s->value(), before);
    QCOMPARE(f.get(f.channel), before);
    const QMap<QObject*, QString> shownAfter = texts(s->window());
    for (QObject* c : captions)
        QCOMPARE(shownAfter.value(c), shownBefore.value(c));
    QVERIFY(settled("console change"));

    // A later frame of the same block keeps the console's value.
    if (!f.sibling.isEmpty()) {
        QSlider* other = visibleSlider(rig->window->workspace(), f.sibling);
        QVERIFY(other);
        other->setFocus(Qt::OtherFocusReason);
        key(other, other->maximum() - other->value() >= other->value() - other->minimum());
        QVERIFY(settled("block frame"));
        QCOMPARE(f.get(f.channel), before);
        QCOMPARE(s->value(), before);
    }
}

// A step on one channel, then another loaded within the hold: its slider is free.
void E2eSliders::loadWithinHold()
{
    QFETCH(FamilyFn, make);
    const Family f = make();
    if (f.other < 0)
        QSKIP("one channel only");
    QSlider* s = open(f, f.channel);
    QVERIFY(s);
    QVERIFY(settled("opened"));
    key(s, s->maximum() - s->value() >= s->value() - s->minimum());
    QVERIFY(SliderHold::held(s));
    QSlider* t = open(f, f.other);
    QVERIFY(t);
    QCOMPARE(t->value(), f.get(f.other));
    const int v = t->value() == t->minimum() ? t->minimum() + t->pageStep() : t->minimum();
    QVERIFY(consoleSets(f, f.other, v));
    QTRY_COMPARE_WITH_TIMEOUT(f.get(f.other), v, testtime::ceiling(5000));
    QCOMPARE(t->value(), v);
    QVERIFY(settled("other channel"));
}

// The strip's own channel shown again (its enter button) keeps the fader's
// hold: the late echoes of the first notches do not reset it.
void E2eSliders::sameChannelAgainKeepsHold()
{
    MainWindow* w = rig->window;
    enter(w, 2);
    QSlider* fader = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Output"));
    auto* again = w->workspace()->findChild<QAbstractButton*>(QStringLiteral("toolButton_Output_enter"));
    QVERIFY(fader && again);
    QVERIFY(settled("opened"));
    const bool up = fader->maximum() - fader->value() >= fader->value() - fader->minimum();
    const int start = fader->value();
    StepEchoes echoes(*rig->tap);
    for (int n = 0; n < 5; ++n)
        wheel(fader, up);
    const int step = (fader->value() - start) / 5;
    QVERIFY(step != 0);
    again->click();
    QVERIFY(SliderHold::held(fader));
    QVERIFY(echoes.in()); // the console's answers to the first notches come in
    wheel(fader, up);
    QCOMPARE(fader->value(), start + 6 * step);
    QVERIFY(settled("steps"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(fader), testtime::ceiling(5000));
    QCOMPARE(fader->value(), start + 6 * step);
    QVERIFY(settled("after the hold"));
}

// EQ reset 200 ms after a band step: every band at its reset value everywhere.
void E2eSliders::eqResetAfterBandStep()
{
    MainWindow* w = rig->window;
    enter(w, 2);
    QSlider* band = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB3"));
    QVERIFY(band);
    band->setFocus(Qt::OtherFocusReason);
    key(band, band->value() <= (band->maximum() + band->minimum()) / 2);
    key(band, band->value() <= (band->maximum() + band->minimum()) / 2);
    QTest::qWait(testtime::pace(200));
    auto* reset = w->workspace()->findChild<QToolButton*>(QStringLiteral("toolButton_Reset"));
    QVERIFY(reset && reset->isVisible());
    reset->click();
    QVERIFY(settled("reset"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(band), testtime::ceiling(5000));
    int gain[5], freq[5], q[5];
    AllData::setEqDefaults(gain, freq, q, 5);
    for (int b = 0; b < 5; ++b) {
        QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB%1").arg(b + 1));
        QVERIFY(s);
        QCOMPARE(AllData::inputData[2].eqGain[b], gain[b]);
        QCOMPARE(s->value(), gain[b]);
    }
    QVERIFY(settled("after the hold"));
}

namespace {

std::function<QWidget*(MainWindow*, int)> editorWidget(const QString& name)
{
    return [name](MainWindow* w, int ch) {
        enter(w, ch);
        return visibleChild<QWidget>(w->workspace(), name);
    };
}


std::function<qint32&(int)> outputField(std::function<qint32&(OutputChannelData&)> f)
{
    return [f](int c) -> qint32& { return f(AllData::outputData[c - AllData::FirstOutput]); };
}

// An EQ band's Q box: tenths on the wire, key steps.
Control qBox(int channel, int band, std::function<qint32&(int)> field)
{
    Control c;
    c.channel = channel;
    c.widget = editorWidget(QStringLiteral("doubleSpinBox_Q%1").arg(band + 1));
    c.shown = [](const QWidget* w) { return int(std::lround(static_cast<const QDoubleSpinBox*>(w)->value() * 10)); };
    c.step = [](QWidget* w, bool up) { QTest::keyClick(w, up ? Qt::Key_Up : Qt::Key_Down); };
    c.lowest = 3;
    c.highest = 150;
    c.get = getter<qint32>(field);
    c.set = setter<qint32>(field);
    c.type = 4;
    c.index = band;
    return c;
}

} // namespace

void E2eSliders::controlStepsAllCount_data()
{
    QTest::addColumn<ControlFn>("make");
    QTest::newRow("CH3 Q box band 2") << ControlFn([] {
        return qBox(2, 1, inputField([](InputChannelData& r) -> qint32& { return r.eqQ[1]; }));
    });
    QTest::newRow("CH3 Q box band 3 by its arrows") << ControlFn([] {
        Control c = qBox(2, 2, inputField([](InputChannelData& r) -> qint32& { return r.eqQ[2]; }));
        c.step = [](QWidget* w, bool up) {
            auto* box = static_cast<QDoubleSpinBox*>(w);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, SliderHold::arrowRect(box, up).center());
        };
        return c;
    });
    QTest::newRow("AUX1 Q box band 3") << ControlFn([] {
        return qBox(17, 2, outputField([](OutputChannelData& r) -> qint32& { return r.eqQ[2]; }));
    });
    QTest::newRow("FX1 Q box band 2") << ControlFn([] {
        return qBox(15, 1, std::function<qint32&(int)>([](int c) -> qint32& {
                        return AllData::fxData[c - AllData::FirstFx].eqQ[1];
                    }));
    });
    QTest::newRow("FX foot switch turned by the wheel") << ControlFn([] {
        Control c;
        c.channel = 15;
        c.widget = editorWidget(QStringLiteral("comboBox_FootSW"));
        c.shown = [](const QWidget* w) { return static_cast<const QComboBox*>(w)->currentIndex() + 1; };
        c.step = [](QWidget* w, bool up) { wheel(w, !up); }; // the wheel turned down goes to the next item
        c.lowest = 1;
        c.highest = 3;
        c.get = [](int) { return AllData::footSwitch; };
        c.set = [](int, int v) { AllData::footSwitch = v; };
        c.type = 35;
        return c;
    });
}

// 20 steps 30 ms apart, each one's echo 80 ms late, all count; then a change
// made on the console during the hold shows once the hold is over.
void E2eSliders::controlStepsAllCount()
{
    QFETCH(ControlFn, make);
    const Control c = make();
    QWidget* w = c.widget(rig->window, c.channel);
    QVERIFY(w);
    w->setFocus(Qt::OtherFocusReason);
    QVERIFY(settled("opened"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(w), testtime::ceiling(5000));
    int wanted = c.shown(w);
    QCOMPARE(wanted, c.get(c.channel));
    bool up = wanted < c.highest;
    for (int n = 0; n < 20; ++n) {
        if (n > 0)
            QTest::qWait(30);
        if (wanted + (up ? c.perStep : -c.perStep) > c.highest || wanted + (up ? c.perStep : -c.perStep) < c.lowest)
            up = !up;
        c.step(w, up);
        wanted += up ? c.perStep : -c.perStep;
    }
    QCOMPARE(c.shown(w), wanted);
    QVERIFY(settled("steps"));
    QCOMPARE(c.shown(w), wanted);
    QCOMPARE(c.get(c.channel), wanted);

    // The console's own change within the hold of one more step.
    bool duringHold = false;
    int v = 0;
    for (int attempt = 0; attempt < 3 && !duringHold; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(w), testtime::ceiling(5000));
        QVERIFY(settled("before the step"));
        const int before = c.shown(w);
        up = before < c.highest;
        StepEchoes echoes(*rig->tap);
        c.step(w, up);
        const int stepped = c.shown(w);
        QVERIFY(stepped != before);
        QVERIFY(echoes.in());
        v = before == c.lowest ? c.highest : c.lowest;
        if (!SliderHold::held(w))
            continue;
        QVERIFY(consoleSets(c.get, c.set, c.type, c.frameChannel(c.channel), c.index, c.channel, v));
        QTRY_COMPARE_WITH_TIMEOUT(c.get(c.channel), v, testtime::ceiling(5000));
        if (!SliderHold::held(w))
            continue;
        QCOMPARE(c.shown(w), stepped);
        duringHold = true;
    }
    QVERIFY2(duringHold, "the console's change never came within the hold");
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(w), testtime::ceiling(5000));
    QCOMPARE(c.shown(w), v);
    QCOMPARE(c.get(c.channel), v);
    QVERIFY(settled("console change"));
}

void E2eSliders::typingDuringEchoes_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QString>("console");
    QTest::newRow("CH3 band 2 frequency") << QStringLiteral("lineEdit_EQ_Freq2") << QStringLiteral("12345") << 12345
                                          << QStringLiteral("5000");
    QTest::newRow("CH3 band 2 gain") << QStringLiteral("lineEdit_EQ_DB2") << QStringLiteral("-3.5")
                                     << AllData::dbToRaw(-3.5f) << QStringLiteral("6.0");
}

// Typing into an EQ edit while the echoes of the band's gain steps come in:
// the typed text stays, the frame carries it, and a change made on the
// console shows once the hold is over.
void E2eSliders::typingDuringEchoes()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, wanted);
    QFETCH(QString, console);
    MainWindow* w = rig->window;
    enter(w, 2);
    QSlider* gain = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
    auto* e = qobject_cast<QLineEdit*>(visibleChild<QWidget>(w->workspace(), edit));
    QVERIFY(gain && e);
    QVERIFY(settled("opened"));
    const bool isFreq = edit.contains(QLatin1String("Freq"));
    InputChannelData& r = AllData::inputData[2];
    gain->setFocus(Qt::OtherFocusReason);
    const bool up = gain->value() < (gain->maximum() + gain->minimum()) / 2;
    key(gain, up);
    QTest::qWait(30);
    key(gain, up);
    const int gainWanted = gain->value();
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    typeInto(e, typed);
    QCOMPARE(e->text(), typed);
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(settled("typed"));
    QCOMPARE(isFreq ? r.eqFreq[1] : r.eqGain[1], wanted);
    if (isFreq)
        QCOMPARE(r.eqGain[1], gainWanted);

    // The console's change within the hold shows once it is over.
    QVERIFY(SliderHold::held(e));
    const int v = isFreq ? console.toInt() : AllData::dbToRaw(console.toFloat());
    const auto get = [isFreq](int c) { return int(isFreq ? AllData::inputData[c].eqFreq[1] : AllData::inputData[c].eqGain[1]); };
    const auto set = [isFreq](int c, int x) { (isFreq ? AllData::inputData[c].eqFreq[1] : AllData::inputData[c].eqGain[1]) = x; };
    QVERIFY(consoleSets(get, set, 4, 2, 1, 2, v));
    QTRY_COMPARE_WITH_TIMEOUT(get(2), v, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(e), testtime::ceiling(5000));
    QCOMPARE(e->text(), console);
    QVERIFY(settled("console change"));
}

void E2eSliders::blockFrameAfterConsoleChange_data()
{
    QTest::addColumn<FamilyFn>("make");
    const auto in = inputField;
    const auto sliderStep = [](const QString& name) {
        return std::function<void(MainWindow*)>([name](MainWindow* w) {
            QSlider* other = visibleSlider(w->workspace(), name);
            QVERIFY(other);
            other->setFocus(Qt::OtherFocusReason);
            key(other, other->maximum() - other->value() >= other->value() - other->minimum());
        });
    };
    QTest::newRow("CH3 compressor threshold, then ratio") << FamilyFn([in, sliderStep] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.compThreshold; }), 8, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Limiter"));
        f.stepSibling = sliderStep(QStringLiteral("horizontalSlider_ratio"));
        return f;
    });
    QTest::newRow("CH3 gate threshold, then hold") << FamilyFn([in, sliderStep] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.gateThreshold; }), 6, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Limiter_Gate"));
        f.stepSibling = sliderStep(QStringLiteral("horizontalSlider_Hold"));
        return f;
    });
    QTest::newRow("MAIN compressor threshold, then ratio") << FamilyFn([sliderStep] {
        Family f = family<qint32>(21, outputField([](OutputChannelData& r) -> qint32& { return r.compThreshold; }), 8, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Limiter"));
        f.stepSibling = sliderStep(QStringLiteral("horizontalSlider_ratio"));
        return f;
    });
    QTest::newRow("CH3 EQ band 2 gain, then its frequency typed") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.eqGain[1]; }), 4, 1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_DB2"));
        f.stepSibling = [](MainWindow* w) {
            auto* e = qobject_cast<QLineEdit*>(visibleChild<QWidget>(w->workspace(), QStringLiteral("lineEdit_EQ_Freq2")));
            QVERIFY(e);
            e->setFocus(Qt::OtherFocusReason);
            e->selectAll();
            QTest::keyClicks(e, AllData::inputData[2].eqFreq[1] == 700 ? QStringLiteral("800") : QStringLiteral("700"));
            QTest::keyClick(e, Qt::Key_Return);
        };
        return f;
    });
    QTest::newRow("CH3 EQ band 2 gain, then its Q") << FamilyFn([in] {
        Family f = family<qint32>(2, in([](InputChannelData& r) -> qint32& { return r.eqGain[1]; }), 4, 1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_DB2"));
        f.stepSibling = [](MainWindow* w) {
            QWidget* q = visibleChild<QWidget>(w->workspace(), QStringLiteral("doubleSpinBox_Q2"));
            QVERIFY(q);
            q->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(q, Qt::Key_Up);
        };
        return f;
    });
    QTest::newRow("feedback band 1 gain, then its Q") << FamilyFn([] {
        Family f = family<qint32>(35, std::function<qint32&(int)>([](int c) -> qint32& {
                                      return AllData::feedbackData[c - AllData::FirstFeedback].gain[0];
                                  }),
                                  4, 0);
        f.slider = [](MainWindow* w, int) -> QSlider* {
            QAction* a = w->findChild<QAction*>(QStringLiteral("feedbackAction"));
            if (!a)
                return nullptr;
            QTest::mouseClick(w->menuBar(), Qt::LeftButton, Qt::NoModifier, w->menuBar()->actionGeometry(a).center());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("M_FeedBackDialog"))
                    return top->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"));
            return nullptr;
        };
        f.stepSibling = [](MainWindow*) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || !top->inherits("M_FeedBackDialog"))
                    continue;
                auto* mode = top->findChild<QPushButton*>(QStringLiteral("lineEdit_EQ_Q_1"));
                auto* s = top->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"));
                QVERIFY(mode && s);
                mode->click();
                s->setFocus(Qt::OtherFocusReason);
                key(s, s->maximum() - s->value() >= s->value() - s->minimum());
                return;
            }
            QFAIL("no feedback dialog");
        };
        return f;
    });
}

// One step, the console's change 300 ms later, then a step on another field of
// the same block within the hold: the block frame carries the console's value.
void E2eSliders::blockFrameAfterConsoleChange()
{
    QFETCH(FamilyFn, make);
    const Family f = make();
    QSlider* s = open(f, f.channel);
    QVERIFY(s);
    QVERIFY(settled("opened"));
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    int before = 0;
    bool duringHold = false;
    for (int attempt = 0; attempt < 3 && !duringHold; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
        QVERIFY(settled("before the step"));
        before = s->value();
        StepEchoes echoes(*rig->tap);
        key(s, up);
        QVERIFY(s->value() != before);
        QVERIFY(echoes.in());
        if (!SliderHold::held(s))
            continue;
        QVERIFY(consoleSets(f, f.channel, before));
        QTRY_COMPARE_WITH_TIMEOUT(f.get(f.channel), before, testtime::ceiling(5000));
        QTest::qWait(testtime::pace(100));
        if (!SliderHold::held(s))
            continue;
        f.stepSibling(rig->window);
        if (QTest::currentTestFailed())
            return;
        duringHold = true;
    }
    QVERIFY2(duringHold, "the console's change never came within the hold");
    QVERIFY(settled("block frame"));
    QCOMPARE(f.get(f.channel), before);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    if (f.channel != AllData::FirstFeedback) // the feedback slider shows the Q now
        QCOMPARE(s->value(), before);
    QCOMPARE(f.get(f.channel), before);
    QVERIFY(settled("after the hold"));
}

void E2eSliders::releaseShowsRecord_data()
{
    QTest::addColumn<FamilyFn>("make");
    QTest::addColumn<int>("consoleValue");
    QTest::addColumn<QString>("release");
    QTest::newRow("FX1 AUX1 send, effect data block") << FamilyFn([] {
        Family f = family<qint32>(15, std::function<qint32&(int)>([](int c) -> qint32& {
                                      return AllData::fxData[c - AllData::FirstFx].auxSendLevel[0];
                                  }),
                                  28, 0);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_AUX1_VOL_SEND"));
        return f;
    }) << 80 << QStringLiteral("fx block");
    QTest::newRow("CH3 low cut, EQ reset") << FamilyFn([] {
        Family f = family<qint32>(2, inputField([](InputChannelData& r) -> qint32& { return r.hpfFreq; }), 11, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_LCut"));
        return f;
    }) << 200 << QStringLiteral("eq reset");
    QTest::newRow("overview CH3 fader, overview refreshed") << FamilyFn([] {
        Family f = family<qint32>(2, inputField([](InputChannelData& r) -> qint32& { return r.fader; }), 3, -1);
        f.slider = overviewSlider(&M_SelectView::faderSlider);
        return f;
    }) << 40 << QStringLiteral("overview");
    QTest::newRow("CH3 gain, the console's state again") << FamilyFn([] {
        Family f = family<qint32>(2, inputField([](InputChannelData& r) -> qint32& { return r.gain; }), 16, -1);
        f.slider = editorSlider(QStringLiteral("horizontalSlider_Gain"));
        return f;
    }) << 30 << QStringLiteral("state again");
}

// A step, the console's change within the hold, then something that ends the
// hold at once: the control shows the record, and the next step counts from it.
void E2eSliders::releaseShowsRecord()
{
    QFETCH(FamilyFn, make);
    QFETCH(int, consoleValue);
    QFETCH(QString, release);
    const Family f = make();
    QSlider* s = open(f, f.channel);
    QVERIFY(s);
    QVERIFY(settled("opened"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    StepEchoes echoes(*rig->tap);
    key(s, s->value() < (s->maximum() + s->minimum()) / 2);
    const int stepped = s->value();
    QVERIFY(echoes.in());
    QVERIFY(consoleSets(f, f.channel, consoleValue));
    QTRY_COMPARE_WITH_TIMEOUT(f.get(f.channel), consoleValue, testtime::ceiling(5000));
    QVERIFY2(SliderHold::held(s), "the machine is too slow for this row");
    QCOMPARE(s->value(), stepped);
    if (release == QLatin1String("fx block")) {
        QVERIFY(rig->emulator.command(QStringLiteral("fx-part %1 0").arg(f.channel)));
    } else if (release == QLatin1String("eq reset")) {
        auto* reset = rig->window->workspace()->findChild<QToolButton*>(QStringLiteral("toolButton_Reset"));
        QVERIFY(reset && reset->isVisible());
        reset->click();
    } else if (release == QLatin1String("state again")) {
        // The console asks the editor to load its whole state again.
        QVERIFY(rig->emulator.command(QStringLiteral("console f1007f")));
    } else {
        M_SelectView* overview = rig->window->findChild<M_SelectView*>();
        QVERIFY(overview && overview->isVisible());
        overview->refreshAll();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    QVERIFY(settled("released"));
    QCOMPARE(f.get(f.channel), consoleValue);
    const int shown = s->value();
    // The next step goes on from what the console holds.
    key(s, true);
    QVERIFY(settled("next step"));
    QVERIFY2(f.get(f.channel) >= consoleValue, qPrintable(QStringLiteral("%1 after showing %2").arg(f.get(f.channel)).arg(shown)));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    QVERIFY(settled("after the hold"));
}

// A press let go without moving while a refresh waits shows the record at once.
void E2eSliders::stillPressLetGo()
{
    MainWindow* w = rig->window;
    enter(w, 2);
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    QVERIFY(s);
    QVERIFY(settled("opened"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    const int before = s->value();
    const int v = before == s->minimum() ? s->maximum() : s->minimum();
    s->setSliderDown(true);
    Family f = family<qint32>(2, inputField([](InputChannelData& r) -> qint32& { return r.gain; }), 16, -1);
    QVERIFY(consoleSets(f, 2, v));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[2].gain, v, testtime::ceiling(5000));
    QCOMPARE(s->value(), before);
    s->setSliderDown(false);
    QVERIFY(!SliderHold::held(s));
    QCOMPARE(s->value(), v);
    QVERIFY(settled("let go"));
}

void E2eSliders::consoleStereoLink_data()
{
    QTest::addColumn<int>("linked");  // the channel the console's message names
    QTest::addColumn<int>("partner"); // the editor open, whose record the link replaces
    QTest::newRow("CH3 with CH4, CH4 open") << 2 << 3;
    QTest::newRow("CH4 with CH3, CH3 open") << 3 << 2;
}

// The console links a pair while one editor is open: it shows the pair's
// values, and one step builds on them.
void E2eSliders::consoleStereoLink()
{
    QFETCH(int, linked);
    QFETCH(int, partner);
    MainWindow* w = rig->window;
    Family f = family<qint32>(linked, inputField([](InputChannelData& r) -> qint32& { return r.gain; }), 16, -1);
    QVERIFY(AllData::inputData[linked].linkPartner == AllData::NoPartner);
    QVERIFY(consoleSets(f, linked, 20));
    QVERIFY(consoleSets(f, partner, 40));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[partner].gain, 40, testtime::ceiling(5000));
    enter(w, partner);
    QSlider* s = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_Gain"));
    QVERIFY(s);
    QVERIFY(settled("opened"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(s), testtime::ceiling(5000));
    QCOMPARE(s->value(), 40);
    QVERIFY(rig->emulator.command(QStringLiteral("console fb%1%2")
                                      .arg(linked, 2, 16, QLatin1Char('0'))
                                      .arg(partner, 2, 16, QLatin1Char('0'))));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[partner].linkPartner, linked, testtime::ceiling(5000));
    QVERIFY(settled("linked"));
    QCOMPARE(s->value(), 20);
    s->setFocus(Qt::OtherFocusReason);
    key(s, true);
    QVERIFY(settled("step"));
    QCOMPARE(AllData::inputData[partner].gain, 20 + s->singleStep());
    QCOMPARE(AllData::inputData[linked].gain, 20 + s->singleStep());
    QVERIFY(rig->emulator.command(QStringLiteral("console fb%1%2")
                                      .arg(linked, 2, 16, QLatin1Char('0'))
                                      .arg(int(AllData::NoPartner), 2, 16, QLatin1Char('0'))));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[partner].linkPartner, int(AllData::NoPartner), testtime::ceiling(5000));
    QVERIFY(settled("unlinked"));
}

void E2eSliders::crossings_data()
{
    QTest::addColumn<CrossingFn>("make");
    QTest::addColumn<int>("offset"); // ms from the operator's step to the console's change
    InputChannelData* ch3 = &AllData::inputData[2];
    const QList<QPair<const char*, CrossingFn>> kinds = {
        {"gain", CrossingFn([ch3] {
             Crossing c;
             c.stepped = c.changed = QStringLiteral("horizontalSlider_Gain");
             c.steppedField = c.changedField = [ch3] { return int(ch3->gain); };
             c.type = 16;
             c.code = 0x19;
             c.values = QStringLiteral("%1");
             return c;
         })},
        {"compressor", CrossingFn([ch3] {
             Crossing c;
             c.stepped = QStringLiteral("horizontalSlider_ratio");
             c.changed = QStringLiteral("horizontalSlider_Limiter");
             c.steppedField = [ch3] { return int(ch3->compRatio); };
             c.changedField = [ch3] { return int(ch3->compThreshold); };
             c.type = 8;
             c.code = 0x0b;
             c.values = QStringLiteral("%1 - - -");
             return c;
         })},
        {"linked gain", CrossingFn([ch3] {
             Crossing c;
             c.stepped = c.changed = QStringLiteral("horizontalSlider_Gain");
             c.steppedField = c.changedField = [ch3] { return int(ch3->gain); };
             c.type = 16;
             c.code = 0x19;
             c.changedChannel = 3;
             c.values = QStringLiteral("%1");
             c.linked = true;
             return c;
         })},
    };
    for (const auto& k : kinds)
        for (int offset : {-60, -40, -20, 20, 40, 60})
            QTest::newRow(qPrintable(QStringLiteral("%1, console %2 ms %3").arg(QLatin1String(k.first)).arg(qAbs(offset))
                                         .arg(offset < 0 ? QStringLiteral("before") : QStringLiteral("after"))))
                << k.second << offset;
}

// One step on CH3 and a change on the console |offset| ms before or after it,
// over a line of 40 ms each way: whichever of the two the console took last is
// what both sides hold once the hold is over.
void E2eSliders::crossings()
{
    QFETCH(CrossingFn, make);
    QFETCH(int, offset);
    const Crossing c = make();
    MainWindow* w = rig->window;
    // Linked or not from the console while another editor is shown.
    enter(w, 0);
    QVERIFY(linkThirdAndFourth(rig->emulator, c.linked));
    enter(w, 2);
    QSlider* stepped = visibleSlider(w->workspace(), c.stepped);
    QSlider* changed = visibleSlider(w->workspace(), c.changed);
    QVERIFY(stepped && changed);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(stepped) && !SliderHold::held(changed), testtime::ceiling(5000));
    QVERIFY(settled("before the crossing"));
    stepped->setFocus(Qt::OtherFocusReason);
    const bool up = stepped->maximum() - stepped->value() >= stepped->value() - stepped->minimum();
    // Far from the value now and from one step either side of it.
    const int third = (changed->maximum() - changed->minimum()) / 3;
    const int now = changed->value();
    const int value = now - changed->minimum() < changed->maximum() - now ? now + third : now - third;
    const QString change = QStringLiteral("echo %1 %2 0 ").arg(c.code).arg(c.changedChannel) + c.values.arg(value);

    const int fromPc = rig->tap->framesFromPc().size();
    const int toPc = rig->tap->toPc().size();
    QString reply;
    QElapsedTimer t;
    if (offset < 0) {
        QVERIFY(rig->emulator.command(change));
        reply = rig->emulator.output().trimmed().section(QLatin1Char('\n'), -1);
        t.start();
        while (t.elapsed() < -offset)
            QTest::qWait(1);
        key(stepped, up);
    } else {
        key(stepped, up);
        t.start();
        while (t.elapsed() < offset)
            QTest::qWait(1);
        QVERIFY(rig->emulator.command(change));
        reply = rig->emulator.output().trimmed().section(QLatin1Char('\n'), -1);
    }
    QVERIFY2(reply.startsWith(QLatin1String("ok ")), qPrintable(reply));
    const QByteArray changePayload = QByteArray::fromHex(reply.mid(3).toLatin1());
    QVERIFY(settled("crossing"));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(stepped), testtime::ceiling(5000));
    QVERIFY(settled("after the hold"));

    // The operator's frames of the field and the order the console took them in,
    // as its answers came back over the line.
    QList<QByteArray> operatorFrames;
    for (const QByteArray& p : rig->tap->framesFromPc().mid(fromPc))
        if (p.size() >= 2 && quint8(p.at(0)) == c.code && (quint8(p.at(1)) == 2 || (c.linked && quint8(p.at(1)) == 3)))
            operatorFrames << p;
    QVERIFY(!operatorFrames.isEmpty() && operatorFrames.size() <= 2);
    const QList<QByteArray> answers = framesFrom(rig->tap->toPc(), toPc);
    const int stepAt = answers.indexOf(operatorFrames.first());
    const int changeAt = answers.indexOf(changePayload);
    QVERIFY2(stepAt >= 0, "the console never answered the step");
    QVERIFY(changeAt >= 0);
    QByteArray last = stepAt > changeAt ? operatorFrames.first() : changePayload;
    QString order = stepAt > changeAt ? QStringLiteral("the step last") : QStringLiteral("the console's change last");
    if (operatorFrames.size() == 2) {
        // The step's block frame, built before the console's change of another
        // of its fields came in, reached the console after it: the block goes
        // once more, with the console's value of that field.
        QVERIFY2(c.changed != c.stepped && stepAt > changeAt, "a second frame of the step");
        const int at = 2 + c.values.split(QLatin1Char(' ')).indexOf(QStringLiteral("%1"));
        QCOMPARE(operatorFrames.last().at(at), changePayload.at(at));
        last = operatorFrames.last();
        order = QStringLiteral("the step, then the block once more");
    }
    QVERIFY2(payloadOf(c.type, quint8(last.at(1))) == last,
             qPrintable(QStringLiteral("%1 (%2): the records hold %3").arg(order, QString::fromLatin1(last.toHex(' ')),
                                                                           QString::fromLatin1(payloadOf(c.type, quint8(last.at(1))).toHex(' ')))));
    QVERIFY2(stepped->value() == c.steppedField(), qPrintable(order));
    QVERIFY2(changed->value() == c.changedField(), qPrintable(order));
}

QTEST_MAIN(E2eSliders)
#include "tst_e2e_sliders_steps.moc"
