// The pages: switching overview -> channel editor -> overview against one
// repaint of the overview, and the editor's CPU while the console streams
// status reports to every meter (every strip unmuted, so the main, effect and
// output meters move too), against the same editor connected and idle.

#include "benchcommon.h"
#include "e2esupport.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "stripwidgets.h"

#include <QApplication>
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

// The first entry into each editor against a later one: in the window as it
// runs (editors built in the background once it is on screen), and in a page
// of its own that builds each editor on the spot when its channel is shown.
void firstEntries()
{
    bench::heading(QStringLiteral("first entry into each editor"));
    const int channels[6] = {0, 13, 12, 15, 21, 17};
    const char* const names[6] = {"input", "stereo", "digital", "effects", "main output", "output"};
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

// Unmutes every strip from the overview, as an operator at a live console
// would: the emulator reports no level on a muted effect or output strip,
// the main one included, and its factory state mutes them all.
int unmuteAll(e2e::Rig& rig)
{
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    int acks = 0;
    const QMetaObject::Connection counting = QObject::connect(
        CommunicationExecute::getInstance(), &CommunicationExecute::acknowledged, overview,
        [&acks](const QByteArray&) { ++acks; });
    int sent = 0;
    for (int c = 0; c < 22; ++c) {
        const qint32* mute = StripWidgets::muteOf(c);
        if (mute && *mute != 0 && overview->muteButton(c)) {
            overview->muteButton(c)->click();
            ++sent;
        }
    }
    // One frame per link tick; the console applies each as it acknowledges it.
    QTest::qWaitFor([&] { return acks >= sent; }, 1000 + 300 * sent);
    QObject::disconnect(counting);
    return sent;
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
    const int unmuted = unmuteAll(rig);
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
    QApplication app(argc, argv);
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
