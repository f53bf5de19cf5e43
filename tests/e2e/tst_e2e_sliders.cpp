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
// console took last; a change of another field of the operator's block ends
// on the console's value of it, also when frames built before the change
// reach the console after it, in a single step or amid a burst.

#include "e2esupport.h"
#include "promptrecorder.h"
#include "testtime.h"
#include "../effects/fxtestsupport.h"

#include "alldata.h"
#include "chartview.h"
#include "communicationexecute.h"
#include "dca.h"
#include "m_feedbackdialog.h"
#include "eqsection.h"
#include "mainview.h"
#include "mainwindow.h"
#include "m_selectview.h"
#include "sliderhold.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QMouseEvent>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>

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

// One family: where its slider is, the record field it shows and the frame the
// editor sends for it (AllData::buildCommand's type, channel and index).
struct Family
{
    int channel = 0;      // what is opened: an editor's channel, a DCA group, or -1 the overview
    int other = -1;       // another channel the same slider shows, loaded within the hold
    std::function<QSlider*(MainWindow*, int channel)> slider;
    std::function<int(int channel)> get;
    std::function<void(int channel, int v)> set;
    int type = 0;
    int index = -1;
    std::function<int(int channel)> frameChannel = [](int c) { return c; };
    QString sibling;      // another slider of the same block frame
    // Steps another field of the same block frame (default: the sibling slider).
    std::function<void(MainWindow*)> stepSibling;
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

// The editor of a channel or a DCA group's dialog, as a click on its strip opens it.
void enter(MainWindow* w, int channel)
{
    QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, channel));
    QTest::qWait(0);
}

// The shown one of the children of that name (every editor's form has them).
template <class T> T* visibleChild(QWidget* root, const QString& name)
{
    for (T* c : root->findChildren<T*>(name))
        if (c->isVisible())
            return c;
    return nullptr;
}

QSlider* visibleSlider(QWidget* root, const QString& name)
{
    return visibleChild<QSlider>(root, name);
}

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

template <class T> std::function<int(int)> getter(std::function<T&(int)> f)
{
    return [f](int c) { return int(f(c)); };
}

template <class T> std::function<void(int, int)> setter(std::function<T&(int)> f)
{
    return [f](int c, int v) { f(c) = T(v); };
}

template <class T> Family family(int channel, std::function<T&(int)> field, int type, int index)
{
    Family f;
    f.channel = channel;
    f.get = getter<T>(field);
    f.set = setter<T>(field);
    f.type = type;
    f.index = index;
    return f;
}

// The texts on screen around a slider: labels, buttons and edits.
QMap<QObject*, QString> texts(QWidget* root)
{
    QMap<QObject*, QString> m;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisible())
            m.insert(l, l->text());
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible())
            m.insert(b, b->text());
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->isVisible())
            m.insert(e, e->text());
    return m;
}

void wheel(QWidget* s, bool up)
{
    const QPoint at = s->rect().center();
    QWheelEvent e(at, s->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
}

void key(QSlider* s, bool up)
{
    QTest::keyClick(s, s->singleStep() > 0 ? (up ? Qt::Key_Up : Qt::Key_Down) : (up ? Qt::Key_PageUp : Qt::Key_PageDown));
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

QByteArray payloadOf(int type, int channel)
{
    e2e::WireParser frame;
    frame.feed(AllData::buildCommand(type, channel, -1, -1));
    const QList<QByteArray> payloads = frame.frames();
    return payloads.size() == 1 ? payloads.first() : QByteArray();
}

// A console message that reloads the open editor (CH4's).
enum class Reload { CopyOthers, CopyFromShown, LinkOnto, Unlink, Recall, WholeDump };
// What the operator works on the open editor meanwhile.
enum class Work { Typing, HeldSlider };
// How the operator steps a feedback band.
enum class Gesture { KeyHeld, Taps, Wheel, Drag };

} // namespace

Q_DECLARE_METATYPE(FamilyFn)
Q_DECLARE_METATYPE(ControlFn)
Q_DECLARE_METATYPE(CrossingFn)

namespace {
// How the operator leaves an edit, and how a press loses its release.
enum class Leave { Return, Tab, Click, Deactivate };
enum class PressEnd { RightClickQ, BoxOverSlider, BoxOverArrow, SliderHidden, ArrowDisabled };
} // namespace

class E2eSliders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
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
    void chartHandles_data();
    void chartHandles();
    void crossings_data();
    void crossings();
    void fieldHolds_data();
    void fieldHolds();
    void pairs_data();
    void pairs();
    void siblingDuringBurst_data();
    void siblingDuringBurst();

private:
    // The chart's band and cut handles.
    void bandDragThenKey(bool diagonal);
    void bandHorizontalDragThenKey() { bandDragThenKey(false); }
    void bandDiagonalDragThenKey() { bandDragThenKey(true); }
    void chartStillPressConsoleChange();
    void chartDragThenOtherEditor();
    void cutDragThenKey();
    void cutStillPressConsoleChange();
    void cutDragReleaseLost();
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
    template <PressEnd How> void pressLost() { pressEndsThenConsole(How); }
    void pressEndsThenConsole(PressEnd how);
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
    // CH3's (or another channel's) editor entered and its chart shown, the
    // line quiet; null if it is not.
    Chartview* openChart(int channel);
    // The rig on the emulator with these options, started anew when they change.
    void useRig(const QStringList& emulatorArgs);
    bool settled(const char* step);
    // The console changes the family's value on its own panel (no echo of a
    // frame follows it).
    bool consoleSets(const Family& f, int channel, int v);
    bool consoleSets(const std::function<int(int)>& get, const std::function<void(int, int)>& set, int type,
                     int frameChannel, int index, int channel, int v);
    QSlider* open(const Family& f, int channel);

    e2e::Rig* rig = nullptr;
    QStringList rigArgs;
};

// Every row but the crossings: a console that answers 80 ms late.
const QStringList kSlowEchoes = {QStringLiteral("--echo-delay"), QStringLiteral("80"), QStringLiteral("--status-ms"),
                                 QStringLiteral("0")};

void E2eSliders::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    fxtest::quietStyleWarnings();
    useRig(kSlowEchoes);
}

// The crossing rows and the pairs: a line that delays every byte 40 ms each way.
QStringList slowLine()
{
    return e2e::linkDelayArgs(40) + QStringList{QStringLiteral("--status-ms"), QStringLiteral("0")};
}

void E2eSliders::init()
{
    const QString f = QString::fromLatin1(QTest::currentTestFunction());
    if (f == QLatin1String("crossings") || f == QLatin1String("pairs") || f == QLatin1String("siblingDuringBurst"))
        useRig(slowLine());
    else if (f != QLatin1String("fieldHolds") && f != QLatin1String("chartHandles")) // their rows name their rig
        useRig(kSlowEchoes);
}

void E2eSliders::useRig(const QStringList& emulatorArgs)
{
    if (rig && rigArgs == emulatorArgs)
        return;
    delete rig;
    rig = nullptr;
    auto* started = new e2e::Rig;
    if (!started->start(emulatorArgs) || !started->connectOnline(30000)) {
        delete started;
        QFAIL(qPrintable(QStringLiteral("no rig with %1").arg(emulatorArgs.join(QLatin1Char(' ')))));
    }
    rig = started;
    rigArgs = emulatorArgs;
    QVERIFY(settled("connect"));
}

void E2eSliders::cleanupTestCase()
{
    delete rig;
    rig = nullptr;
}

bool E2eSliders::settled(const char* step)
{
    if (!e2e::linkDrained() || !e2e::consoleQueueHandled(rig->emulator)) {
        qWarning("%s: frames or echoes still on their way", step);
        return false;
    }
    QString why;
    if (!e2e::dumpsAgree(rig->emulator, &why, 8000)) {
        QStringList last;
        const QList<QByteArray> frames = rig->tap->framesFromPc();
        for (int i = qMax(0, frames.size() - 6); i < frames.size(); ++i)
            last << QString::fromLatin1(frames.at(i).toHex(' '));
        qWarning("%s: %s; the editor's last frames: %s", step, qPrintable(why), qPrintable(last.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

Chartview* E2eSliders::openChart(int channel)
{
    enter(rig->window, channel);
    auto* chart = rig->window->findChild<Chartview*>();
    return chart && chart->isVisible() && settled("opened") ? chart : nullptr;
}

bool E2eSliders::consoleSets(const Family& f, int channel, int v)
{
    return consoleSets(f.get, f.set, f.type, f.frameChannel(channel), f.index, channel, v);
}

bool E2eSliders::consoleSets(const std::function<int(int)>& get, const std::function<void(int, int)>& set, int type,
                             int frameChannel, int index, int channel, int v)
{
    const int kept = get(channel);
    set(channel, v);
    e2e::WireParser frame;
    frame.feed(AllData::buildCommand(type, frameChannel, index, -1));
    set(channel, kept);
    const QList<QByteArray> payloads = frame.frames();
    return payloads.size() == 1
        && rig->emulator.command(QStringLiteral("console ") + QString::fromLatin1(payloads.first().toHex()));
}

QSlider* E2eSliders::open(const Family& f, int channel)
{
    QSlider* s = f.slider(rig->window, channel);
    if (s)
        s->setFocus(Qt::OtherFocusReason);
    return s;
}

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

void typeInto(QWidget* edit, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(edit, QString(c));
        QTest::qWait(30);
    }
}

std::function<qint32&(int)> inputField(std::function<qint32&(InputChannelData&)> f)
{
    return [f](int c) -> qint32& { return f(AllData::inputData[c]); };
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
            QStyleOptionSpinBox opt;
            opt.initFrom(box);
            opt.subControls = QStyle::SC_All;
            opt.buttonSymbols = box->buttonSymbols();
            opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
            opt.frame = box->hasFrame();
            const QRect arrow = box->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                             up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, box);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow.center());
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

namespace {

using Scenario = void (E2eSliders::*)();
// The line a row's console is on.
enum class Line { Echoes80, Slow, Echoes400 };
struct ScenarioRow
{
    Scenario run = nullptr;
    Line line = Line::Slow;
};

QStringList lineArgs(Line line)
{
    switch (line) {
    case Line::Echoes80: return kSlowEchoes;
    case Line::Slow: return slowLine();
    case Line::Echoes400: break;
    }
    return {QStringLiteral("--echo-delay"), QStringLiteral("400"), QStringLiteral("--status-ms"), QStringLiteral("0")};
}

// Waits until every watched control is let go (the hold's own time, with a margin).
bool letGo(std::initializer_list<const QObject*> controls)
{
    return QTest::qWaitFor(
        [&controls] {
            for (const QObject* c : controls)
                if (SliderHold::held(c))
                    return false;
            return true;
        },
        testtime::ceiling(SliderHold::StepHoldMs * 5));
}

} // namespace

Q_DECLARE_METATYPE(ScenarioRow)

namespace {

// A band's frequency, gain or Q held, as a drag of its handles holds them.
template <class Record> bool bandHeld(Record& r, int band)
{
    return FieldHold::held(r.eqFreq[band]) || FieldHold::held(r.eqGain[band]) || FieldHold::held(r.eqQ[band]);
}

void chartMouse(QWidget* chart, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(chart->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &e);
}

// A press at from, moves in equal steps 30 ms apart to `to`, and the release
// there unless the button stays down.
enum class Release { Yes, No };
void dragOnChart(QWidget* chart, QPoint from, QPoint to, int moves, Release release = Release::Yes)
{
    chartMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int n = 1; n <= moves; ++n) {
        QTest::qWait(30);
        chartMouse(chart, QEvent::MouseMove, from + (to - from) * n / moves, Qt::LeftButton);
    }
    if (release == Release::Yes)
        chartMouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QPoint bandAt(Chartview* chart, int band)
{
    const EQ_ChartData d = chart->eqData();
    return QPoint(qRound(chart->freqToX(d.freq[band])), qRound(chart->levelToY(d.gain[band])));
}

} // namespace

void E2eSliders::chartHandles_data()
{
    QTest::addColumn<ScenarioRow>("row");
    QTest::newRow("band, horizontal drag, then a key") << ScenarioRow{&E2eSliders::bandHorizontalDragThenKey, Line::Echoes80};
    QTest::newRow("band, diagonal drag, then a key") << ScenarioRow{&E2eSliders::bandDiagonalDragThenKey};
    QTest::newRow("band, still press, console change")
        << ScenarioRow{&E2eSliders::chartStillPressConsoleChange, Line::Echoes80};
    QTest::newRow("band, drag, then another editor") << ScenarioRow{&E2eSliders::chartDragThenOtherEditor, Line::Echoes80};
    QTest::newRow("cut, drag, then a key") << ScenarioRow{&E2eSliders::cutDragThenKey, Line::Echoes80};
    QTest::newRow("cut, still press, console change") << ScenarioRow{&E2eSliders::cutStillPressConsoleChange, Line::Echoes80};
    QTest::newRow("cut, release lost") << ScenarioRow{&E2eSliders::cutDragReleaseLost, Line::Echoes80};
}

void E2eSliders::chartHandles()
{
    QFETCH(ScenarioRow, row);
    useRig(lineArgs(row.line));
    (this->*row.run)();
}

// CH3 band 2 dragged in 20 moves 30 ms apart (along the frequency, or
// diagonally), then a key on the band's gain slider right after the release,
// while the drag's late echoes come in: the band lands where the drag left it,
// one step up.
void E2eSliders::bandDragThenKey(bool diagonal)
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* gain = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
    QVERIFY(chart && gain);
    QVERIFY(letGo({gain}));
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    const QPoint from = bandAt(chart, band);
    const int target = r.eqFreq[band] < 2000 ? 3000 : 500;
    const int before = r.eqGain[band];
    const int rise = !diagonal ? 0 : AllData::rawToDb(r.eqGain[band]) > 0 ? 40 : -40;
    dragOnChart(chart, from, QPoint(qRound(chart->freqToX(target)), from.y() - rise), 20);
    const int freq = int(chart->eqData().freq[band]);
    QVERIFY(qAbs(freq - target) < target / 5);
    const int dragged = AllData::dbToRaw(chart->eqData().gain[band]);
    QCOMPARE(dragged != before, diagonal);
    // The key comes while the drag's late echoes put older values into the record.
    for (int waited = 0; waited < 300 && r.eqFreq[band] == freq && r.eqGain[band] == dragged; waited += 5)
        QTest::qWait(5);
    gain->setFocus(Qt::OtherFocusReason);
    key(gain, true);
    QVERIFY(settled("drag and key"));
    QCOMPARE(r.eqFreq[band], freq);
    QCOMPARE(r.eqGain[band], dragged + gain->singleStep());
    QVERIFY(letGo({gain}));
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().freq[band]), r.eqFreq[band]);
    QCOMPARE(AllData::dbToRaw(chart->eqData().gain[band]), r.eqGain[band]);
    QCOMPARE(gain->value(), r.eqGain[band]);
    QVERIFY(settled("after the hold"));
}

// A handle held still while the console sets the band's Q: after the release
// the chart shows it, and a drag of the frequency keeps it.
void E2eSliders::chartStillPressConsoleChange()
{
    Chartview* chart = openChart(2);
    QVERIFY(chart);
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    const int q = r.eqQ[band] == 40 ? 50 : 40;
    const QPoint at = bandAt(chart, band);
    chartMouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QVERIFY(bandHeld(r, band));
    const auto get = [](int c) { return int(AllData::inputData[c].eqQ[1]); };
    const auto set = [](int c, int v) { AllData::inputData[c].eqQ[1] = v; };
    QVERIFY(consoleSets(get, set, 4, 2, band, 2, q));
    QTRY_COMPARE_WITH_TIMEOUT(r.eqQ[band], q, testtime::ceiling(5000));
    chartMouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QVERIFY(!bandHeld(r, band));
    QCOMPARE(EqSection::qToRaw(chart->eqData().q[band]), q);
    const QPoint to(at.x() + 40, at.y());
    dragOnChart(chart, at, to, 1);
    QVERIFY(settled("drag"));
    QCOMPARE(r.eqQ[band], q);
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    QVERIFY(settled("after the hold"));
}

// CH3 band 2 dragged, then AUX1 opened at once: the chart shows AUX1's curve,
// and a key on AUX1's band 2 gain carries AUX1's frequency and Q, not the drag's.
void E2eSliders::chartDragThenOtherEditor()
{
    MainWindow* w = rig->window;
    enter(w, 17);
    QVERIFY(settled("AUX1 opened"));
    Chartview* chart = openChart(2);
    QVERIFY(chart);
    const int band = 1;
    OutputChannelData& aux = AllData::outputData[17 - AllData::FirstOutput];
    InputChannelData& r = AllData::inputData[2];
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    const int target = r.eqFreq[band] < 2000 ? 3000 : 500;
    QVERIFY(qAbs(aux.eqFreq[band] - target) > target / 5);
    const int auxFreq = aux.eqFreq[band];
    const int auxQ = aux.eqQ[band];
    const QPoint from = bandAt(chart, band);
    const QPoint to(qRound(chart->freqToX(target)), from.y() - 30);
    dragOnChart(chart, from, to, 5);
    enter(w, 17);
    QSlider* gain = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
    QVERIFY(gain);
    QCOMPARE(int(chart->eqData().freq[band]), auxFreq);
    gain->setFocus(Qt::OtherFocusReason);
    const int stepped = gain->value() + gain->singleStep();
    key(gain, true);
    QVERIFY(settled("key on AUX1"));
    QCOMPARE(aux.eqGain[band], stepped);
    QCOMPARE(aux.eqFreq[band], auxFreq);
    QCOMPARE(aux.eqQ[band], auxQ);
    QCOMPARE(int(chart->eqData().freq[band]), auxFreq);
}

namespace {

QPoint lowCutAt(Chartview* chart)
{
    return QPoint(qRound(chart->freqToX(chart->eqData().lowCutFreq)), qRound(chart->levelToY(0)));
}

} // namespace

// CH3's low-cut handle dragged in 20 moves 30 ms apart, then a key on the
// low-cut slider while the drag's late echoes come in: one step on from where
// the drag left it.
void E2eSliders::cutDragThenKey()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    QVERIFY(chart && cut);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(AllData::inputData[2].hpfFreq),
                             testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int target = chart->eqData().lowCutFreq < 200 ? 400 : 40;
    const QPoint from = lowCutAt(chart);
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    dragOnChart(chart, from, to, 20);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    const int dragged = int(chart->eqData().lowCutFreq);
    QVERIFY(qAbs(dragged - target) < target / 4);
    for (int waited = 0; waited < 300 && r.hpfFreq == dragged; waited += 5)
        QTest::qWait(5);
    cut->setFocus(Qt::OtherFocusReason);
    const bool up = target > 100;
    key(cut, up);
    QVERIFY(settled("drag and key"));
    QVERIFY2(up ? r.hpfFreq > dragged : r.hpfFreq < dragged,
             qPrintable(QStringLiteral("dragged to %1 Hz, one key %2 gives %3 Hz")
                            .arg(dragged).arg(up ? "up" : "down").arg(r.hpfFreq)));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(AllData::inputData[2].hpfFreq),
                             testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().lowCutFreq), r.hpfFreq);
    QVERIFY(settled("after the hold"));
}

// The low-cut handle held still while the console sets the low cut: after the
// release the chart, the slider and its label show the console's frequency.
void E2eSliders::cutStillPressConsoleChange()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    auto* label = visibleChild<QLabel>(w->workspace(), QStringLiteral("label_LCut"));
    QVERIFY(chart && cut && label);
    const FieldHold::Key handle(AllData::inputData[2].hpfFreq);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(handle), testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int hz = r.hpfFreq == 200 ? 300 : 200;
    const QPoint at = lowCutAt(chart);
    chartMouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    QVERIFY(FieldHold::held(handle));
    const auto get = [](int c) { return int(AllData::inputData[c].hpfFreq); };
    const auto set = [](int c, int v) { AllData::inputData[c].hpfFreq = v; };
    QVERIFY(consoleSets(get, set, 11, 2, -1, 2, hz));
    QTRY_COMPARE_WITH_TIMEOUT(r.hpfFreq, hz, testtime::ceiling(5000));
    chartMouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QVERIFY(!FieldHold::held(handle));
    QCOMPARE(int(chart->eqData().lowCutFreq), hz);
    QCOMPARE(cut->value(), chart->cutFreqToSliderPos(0));
    QCOMPARE(label->text(), QStringLiteral("%1Hz").arg(hz));
    QVERIFY(settled("after the release"));
}

// A box comes up over the window while the low-cut handle is dragged, so the
// chart never sees the release: the drag ends with the window's deactivation,
// and a change the console makes afterwards shows once the hold is over.
void E2eSliders::cutDragReleaseLost()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    QVERIFY(chart && cut);
    const FieldHold::Key handle(AllData::inputData[2].hpfFreq);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(handle), testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int target = chart->eqData().lowCutFreq < 200 ? 400 : 40;
    const QPoint from = lowCutAt(chart);
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    dragOnChart(chart, from, to, 5, Release::No);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &deactivate);
    QVERIFY(settled("drag"));
    const int hz = r.hpfFreq == 1000 ? 1200 : 1000;
    const auto get = [](int c) { return int(AllData::inputData[c].hpfFreq); };
    const auto set = [](int c, int v) { AllData::inputData[c].hpfFreq = v; };
    QVERIFY(consoleSets(get, set, 11, 2, -1, 2, hz));
    QTRY_COMPARE_WITH_TIMEOUT(r.hpfFreq, hz, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!FieldHold::held(handle), testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().lowCutFreq), hz);
    QCOMPARE(cut->value(), chart->cutFreqToSliderPos(0));
    QVERIFY(settled("after the hold"));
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
    if ((AllData::linkPartnerOf(2) == 3) != c.linked) {
        QVERIFY(rig->emulator.command(c.linked ? QStringLiteral("console FB0203") : QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT((AllData::linkPartnerOf(2) == 3) == c.linked, testtime::ceiling(5000));
    }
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
    QTest::newRow("right click on a Q box") << ScenarioRow{&E2eSliders::pressLost<PressEnd::RightClickQ>};
    QTest::newRow("box over a pressed slider") << ScenarioRow{&E2eSliders::pressLost<PressEnd::BoxOverSlider>};
    QTest::newRow("box over a pressed arrow") << ScenarioRow{&E2eSliders::pressLost<PressEnd::BoxOverArrow>};
    QTest::newRow("pressed slider hidden") << ScenarioRow{&E2eSliders::pressLost<PressEnd::SliderHidden>};
    QTest::newRow("pressed arrow disabled") << ScenarioRow{&E2eSliders::pressLost<PressEnd::ArrowDisabled>};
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

// An EQ band's frequency field of an input, effect or output channel.
qint32& bandFreqField(int channel, int band)
{
    if (channel >= AllData::FirstOutput)
        return AllData::outputData[channel - AllData::FirstOutput].eqFreq[band];
    if (channel >= AllData::FirstFx)
        return AllData::fxData[channel - AllData::FirstFx].eqFreq[band];
    return AllData::inputData[channel].eqFreq[band];
}

// The window active, its focus events delivered.
bool activeWindow(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A spin box's arrow.
QPoint arrowOf(QDoubleSpinBox* box, bool up)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = box->buttonSymbols();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.frame = box->hasFrame();
    return box->style()
        ->subControlRect(QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, box)
        .center();
}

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
    qint32& r = bandFreqField(channel, band);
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
        QTimer closer;
        connect(&closer, &QTimer::timeout, &closer, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        closer.start(50);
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

// Links CH3 with CH4 on the console, or unlinks them.
bool linkThirdAndFourth(e2e::Emulator& emulator, bool linked)
{
    if ((AllData::linkPartnerOf(2) == 3) == linked)
        return true;
    return emulator.command(linked ? QStringLiteral("console FB0203") : QStringLiteral("console FB0264"))
        && QTest::qWaitFor([linked] { return (AllData::linkPartnerOf(2) == 3) == linked; }, testtime::ceiling(5000));
}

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
    s->setFocus(Qt::OtherFocusReason);
    while (s->value() > s->minimum() + 5)
        QTest::keyClick(s, Qt::Key_PageDown);
    QVERIFY(settled("low"));
    QVERIFY(letGo({s}));
    const int start = AllData::inputData[5].gain;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(s, Qt::Key_Up);
        QTest::qWait(30);
    }
    // The echo of an earlier step is in, the last ones are still on their way.
    QVERIFY2(QTest::qWaitFor([s] { return AllData::inputData[5].gain < s->value(); }, testtime::ceiling(1000)),
             "the machine is too slow for this row");
    link->click();
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正在操作Linked？")});
    QCOMPARE(AllData::linkPartnerOf(5), -1);
    QVERIFY(settled("unlinked"));
    QCOMPARE(AllData::inputData[5].gain, start + 5 * s->singleStep());
    QCOMPARE(AllData::inputData[4].gain, AllData::inputData[5].gain);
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
    if ((AllData::linkPartnerOf(2) == 3) != linked) {
        QVERIFY(rig->emulator.command(linked ? QStringLiteral("console FB0203") : QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT((AllData::linkPartnerOf(2) == 3) == linked, testtime::ceiling(5000));
    }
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
    if ((AllData::linkPartnerOf(2) == 3) != sib.linked) {
        QVERIFY(rig->emulator.command(sib.linked ? QStringLiteral("console FB0203") : QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT((AllData::linkPartnerOf(2) == 3) == sib.linked, testtime::ceiling(5000));
    }
    enter(w, sib.channel);
    QSlider* s = visibleSlider(w->workspace(), sib.stepped);
    QVERIFY(s);
    QVERIFY(letGo({s}));
    QVERIFY(settled("before the burst"));
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    const int consoleValue = sib.consoleValue(sib.siblingField());
    s->setFocus(Qt::OtherFocusReason);
    const auto change = [this, &sib, consoleValue] {
        QVERIFY(rig->emulator.command(sib.echo.arg(consoleValue)));
        const QString reply = rig->emulator.output().trimmed().section(QLatin1Char('\n'), -1);
        QVERIFY2(reply.startsWith(QLatin1String("ok ")), qPrintable(reply));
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
    QCOMPARE(sib.steppedField(), operatorValue);
    QVERIFY(letGo({s}));
    QVERIFY(settled("after the hold"));
    QCOMPARE(sib.siblingField(), consoleValue);
    QCOMPARE(sib.steppedField(), operatorValue);
    QCOMPARE(s->value(), operatorValue);
    if (sib.linked) {
        QCOMPARE(AllData::inputData[3].compRatio, consoleValue);
        QVERIFY(rig->emulator.command(QStringLiteral("console FB0264")));
        QTRY_VERIFY_WITH_TIMEOUT(AllData::linkPartnerOf(2) < 0, testtime::ceiling(5000));
        QVERIFY(settled("unlinked"));
    }
}

QTEST_MAIN(E2eSliders)
#include "tst_e2e_sliders.moc"
