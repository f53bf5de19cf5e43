// The pages: switching overview -> channel editor -> overview against one
// repaint of the overview, the first entry into an editor (also while the
// window still builds them) against a later one, and the editor's CPU while the console streams
// status reports to every meter (every strip unmuted, so the main, effect and
// output meters move too), against the same editor connected and idle.

#include "benchcommon.h"
#include "benchrig.h"
#include "e2esupport.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "digitalview.h"
#include "eff_view.h"
#include "inputview.h"
#include "m_selectview.h"
#include "mainoutputview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "outputview.h"
#include "portscan.h"
#include "stereoview.h"
#include "stripwidgets.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label)
#endif

using communication::CommunicationExecute;

namespace {

// Times the queued calls that the window and its workspace make to
// themselves (the late build's steps), outermost only.
class StepClock : public QApplication
{
public:
    using QApplication::QApplication;

    struct Step
    {
        double ms;
        QString built;
    };
    // What is built so far, in the order it appeared; no timing without.
    std::function<QStringList()> inventory;
    // Called after a step that built something, with what it built.
    std::function<void(const QString&)> afterStep;
    QVector<Step> steps;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!inventory || inside || event->type() != QEvent::MetaCall
            || !(qobject_cast<MainView*>(receiver) || qobject_cast<MainWindow*>(receiver)))
            return QApplication::notify(receiver, event);
        inside = true;
        const QStringList before = inventory();
        const double t0 = bench::nowMs();
        const bool done = QApplication::notify(receiver, event);
        const double ms = bench::nowMs() - t0;
        const QStringList after = inventory();
        inside = false;
        if (after != before) {
            steps << Step{ms, after.mid(before.size()).join(QLatin1String(", "))};
            if (afterStep)
                afterStep(steps.last().built);
        }
        return done;
    }

private:
    bool inside = false;
};

StepClock* clock() { return static_cast<StepClock*>(QCoreApplication::instance()); }

// The workspace and its editors in the window, in the order they appeared.
QStringList builtIn(MainWindow* window, QStringList* seen)
{
    MainView* page = window->findChild<MainView*>();
    const std::pair<const char*, bool> pieces[] = {
        {"workspace", page != nullptr},
        {"input", page && page->findChild<InputView*>()},
        {"stereo", page && page->findChild<StereoView*>()},
        {"digital", page && page->findChild<DigitalView*>()},
        {"effects", page && page->findChild<EFF_View*>()},
        {"main output", page && page->findChild<MainOutputView*>()},
        {"output", page && page->findChild<OutputView*>()},
    };
    for (const auto& piece : pieces)
        if (piece.second && !seen->contains(QLatin1String(piece.first)))
            *seen << QLatin1String(piece.first);
    return *seen;
}

int editorsIn(MainWindow* window)
{
    MainView* page = window->findChild<MainView*>();
    QWidget* area = page ? page->findChild<QWidget*>(QStringLiteral("widget_control")) : nullptr;
    return area && area->layout() ? area->layout()->count() : 0;
}

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void switching()
{
    bench::heading(QStringLiteral("page switch"));
    e2e::Rig rig;
    if (!rig.startWithoutConsole(e2e::closedPort())) {
        bench::note(QStringLiteral("the window did not open"));
        return;
    }
    if (!QTest::qWaitForWindowExposed(rig.window))
        bench::note(QStringLiteral("the window was not exposed"));
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    MainView* workspace = rig.window->workspace();
    QPushButton* home = workspace->findChild<QPushButton*>(QStringLiteral("pushButton_home"));
    settle();

    QVector<double> repaint, toEditor, back;
    for (int i = 0; i < 40; ++i) {
        double t = bench::nowMs();
        overview->repaint();
        repaint << bench::nowMs() - t;

        t = bench::nowMs();
        overview->enterButton(i % 22)->click();
        rig.window->repaint();
        toEditor << bench::nowMs() - t;

        t = bench::nowMs();
        home->click();
        rig.window->repaint();
        back << bench::nowMs() - t;
        settle();
    }
    const double ref = bench::median(repaint);
    bench::figure(QStringLiteral("overview -> editor, shown (median)"), bench::median(toEditor), QStringLiteral("ms"),
                  QStringLiteral("overview repaint"), ref, QStringLiteral("ms"));
    bench::figure(QStringLiteral("editor -> overview, shown (median)"), bench::median(back), QStringLiteral("ms"),
                  QStringLiteral("overview repaint"), ref, QStringLiteral("ms"));
    bench::figure(QStringLiteral("overview -> editor -> overview (median of sums)"),
                  bench::median(toEditor) + bench::median(back), QStringLiteral("ms"),
                  QStringLiteral("overview repaint"), ref, QStringLiteral("ms"));
}

// One window from its start until its editors are built, with the output
// editor asked for in the turn after the window built its workspace behind
// the paint (before the first editor) or not at all. The time of each step of
// the late build goes to stepMs, by what it built; false if the window did
// not build them.
bool lateBuildRound(bool askOutput, double* firstMs, double* laterMs, QStringList* order,
                    QMap<QString, QVector<double>>* stepMs, int* builtBeforeTheEntry)
{
    e2e::SettingsDir settings(e2e::closedPort());
    if (!settings.isValid())
        return false;
    PortScan::setLister([] { return QStringList(); });
    QStringList seen;
    MainWindow window;
    clock()->steps.clear();
    clock()->inventory = [&window, &seen] { return builtIn(&window, &seen); };
    bool asked = false;
    clock()->afterStep = [&](const QString& built) {
        if (!askOutput || asked || !built.contains(QLatin1String("workspace")))
            return;
        asked = true;
        *builtBeforeTheEntry = editorsIn(&window);
        const double t0 = bench::nowMs();
        window.findChild<M_SelectView*>()->enterButton(17)->click();
        window.repaint();
        *firstMs = bench::nowMs() - t0;
    };
    window.show();
    const bool built = QTest::qWaitFor([&] { return asked || !askOutput; }, 5000)
                       && QTest::qWaitFor([&] { return editorsIn(&window) == 6; }, 5000);
    clock()->inventory = nullptr;
    clock()->afterStep = nullptr;
    if (!built)
        return false;
    for (const StepClock::Step& step : qAsConst(clock()->steps)) {
        if (!order->contains(step.built))
            *order << step.built;
        (*stepMs)[step.built] << step.ms;
    }
    if (!askOutput)
        return true;
    QPushButton* home = window.workspace()->findChild<QPushButton*>(QStringLiteral("pushButton_home"));
    home->click();
    window.repaint();
    settle();
    const double t0 = bench::nowMs();
    window.findChild<M_SelectView*>()->enterButton(17)->click();
    window.repaint();
    *laterMs = bench::nowMs() - t0;
    return true;
}

// The output editor asked for right after the window's first paint, while
// the editors are still to be built, against a later entry once all are;
// and how long each step of the late build holds the event loop, with and
// without that entry.
void duringTheLateBuild()
{
    const int rounds = 7;
    for (bool askOutput : {true, false}) {
        QVector<double> first, later;
        QStringList order;
        QMap<QString, QVector<double>> stepMs;
        int builtBefore = -1;
        for (int round = 0; round < rounds; ++round) {
            double f = 0;
            double l = 0;
            if (!lateBuildRound(askOutput, &f, &l, &order, &stepMs, &builtBefore)) {
                bench::note(QStringLiteral("the window did not build its editors"));
                return;
            }
            first << f;
            later << l;
        }
        const QString when = askOutput ? QStringLiteral("output asked for first") : QStringLiteral("nothing asked for");
        if (askOutput) {
            bench::note(QStringLiteral("editors built when the output editor was asked for: %1").arg(builtBefore));
            bench::figure(QStringLiteral("window: first entry during the late build, output editor asked for right "
                                         "after the paint (median of %1)").arg(rounds),
                          bench::median(first), QStringLiteral("ms"), QStringLiteral("later entry"),
                          bench::median(later), QStringLiteral("ms"));
        }
        for (const QString& step : qAsConst(order))
            bench::figure(QStringLiteral("late build step (%1), %2 (median, max of %3)")
                              .arg(when, step)
                              .arg(stepMs[step].size()),
                          bench::median(stepMs[step]), QStringLiteral("ms"), QStringLiteral("max"),
                          bench::maxOf(stepMs[step]), QStringLiteral("ms"));
    }
}

// The first entry into each editor against a later one: in the window as it
// runs (editors built in the background once it is on screen), and in a page
// of its own that builds each editor on the spot when its channel is shown.
void firstEntries()
{
    bench::heading(QStringLiteral("first entry into each editor"));
    const int channels[6] = {0, 13, 12, 15, 21, 17};
    const char* const names[6] = {"input", "stereo", "digital", "effects", "main output", "output"};
    duringTheLateBuild();
    {
        e2e::Rig rig;
        if (!rig.startWithoutConsole(e2e::closedPort())) {
            bench::note(QStringLiteral("the window did not open"));
            return;
        }
        if (!QTest::qWaitForWindowExposed(rig.window)) {
            bench::note(QStringLiteral("the window was not shown"));
            return;
        }
        QTest::qWait(2000);
        M_SelectView* overview = rig.window->findChild<M_SelectView*>();
        QPushButton* home = rig.window->workspace()->findChild<QPushButton*>(QStringLiteral("pushButton_home"));
        for (int k = 0; k < 6; ++k) {
            double t[2];
            for (double& v : t) {
                settle();
                const double t0 = bench::nowMs();
                overview->enterButton(channels[k])->click();
                rig.window->repaint();
                v = bench::nowMs() - t0;
                home->click();
                rig.window->repaint();
            }
            bench::figure(QStringLiteral("window: first entry, %1 editor").arg(QLatin1String(names[k])), t[0],
                          QStringLiteral("ms"), QStringLiteral("later entry"), t[1], QStringLiteral("ms"));
        }
    }
    MainView page;
    page.resize(958, 656);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        bench::note(QStringLiteral("the page was not shown"));
        return;
    }
    for (int k = 0; k < 6; ++k) {
        double t[2];
        for (double& v : t) {
            settle();
            const double t0 = bench::nowMs();
            page.showChannel(channels[k]);
            page.repaint();
            v = bench::nowMs() - t0;
            page.showChannel(k == 0 ? 1 : 0); // away, to an editor built already
            page.repaint();
        }
        bench::figure(QStringLiteral("built on the spot: first entry, %1 editor").arg(QLatin1String(names[k])), t[0],
                      QStringLiteral("ms"), QStringLiteral("later entry"), t[1], QStringLiteral("ms"));
    }
}

// The measured window of a meters run. Under callgrind (bench/callgrind-meters.sh)
// each window is counted alone and written out as a part of its own.
Q_NEVER_INLINE void measureWindow(int ms, const QByteArray& label)
{
    CALLGRIND_ZERO_STATS;
    QTest::qWait(ms);
    CALLGRIND_DUMP_STATS_AT(label.constData());
}

// CPU of this process over a window of seconds, connected to the emulator,
// every strip unmuted.
double cpuShare(const QStringList& args, int seconds, bool workspace, const QString& label)
{
    e2e::Rig rig;
    if (!rig.start(args) || !rig.connectOnline())
        return -1;
    const int unmuted = bench::unmuteAll(rig);
    static bool told = false;
    if (!told) {
        told = true;
        bench::note(QStringLiteral("%1 strips unmuted before measuring").arg(unmuted));
    }
    if (workspace)
        rig.window->findChild<M_SelectView*>()->enterButton(13)->click();
    QTest::qWait(1000);
    const double c0 = cpuMs();
    const double t0 = bench::nowMs();
    measureWindow(seconds * 1000, label.toUtf8());
    return 100.0 * (cpuMs() - c0) / (bench::nowMs() - t0);
}

void meters()
{
    bench::heading(QStringLiteral("meters under status reports"));
    const int seconds = 10;
    for (bool workspace : {false, true}) {
        const QString page = workspace ? QStringLiteral("workspace") : QStringLiteral("overview");
        const double idle = cpuShare({QStringLiteral("--status-ms"), QStringLiteral("0")}, seconds, workspace,
                                     page + QStringLiteral(", no reports"));
        for (int period : {200, 100}) {
            const double busy = cpuShare({QStringLiteral("--status-ms"), QString::number(period)}, seconds, workspace,
                                         page + QStringLiteral(", every %1 ms").arg(period));
            bench::figure(page + QStringLiteral(": CPU, status report every %1 ms").arg(period), busy,
                          QStringLiteral("% of a core"), QStringLiteral("connected, no reports"), idle,
                          QStringLiteral("% of a core"));
            bench::note(page + QStringLiteral(": reports every %1 ms cost %2 % of one core")
                                   .arg(period)
                                   .arg(busy - idle, 0, 'f', 2));
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StepClock app(argc, argv);
    bench::QuietDebug quiet;
    // Optional argument: "switch", "first" or "meters" runs that part alone.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("switch"))
        switching();
    if (only.isEmpty() || only == QLatin1String("first"))
        firstEntries();
    if (only.isEmpty() || only == QLatin1String("meters"))
        meters();
    return 0;
}
