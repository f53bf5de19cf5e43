// The pages: switching overview -> channel editor -> overview against one
// repaint of the overview, and the editor's CPU while the console streams
// status reports to every meter, against the same editor connected and idle.

#include "benchcommon.h"
#include "e2esupport.h"

#include "alldata.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <ctime>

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
    MainView* workspace = rig.window->findChild<MainView*>();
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

// CPU of this process over a window of seconds, connected to the emulator.
double cpuShare(const QStringList& args, int seconds, bool workspace)
{
    e2e::Rig rig;
    if (!rig.start(args) || !rig.connectOnline())
        return -1;
    if (workspace)
        rig.window->findChild<M_SelectView*>()->enterButton(13)->click();
    QTest::qWait(1000);
    const double c0 = cpuMs();
    const double t0 = bench::nowMs();
    QTest::qWait(seconds * 1000);
    return 100.0 * (cpuMs() - c0) / (bench::nowMs() - t0);
}

void meters()
{
    bench::heading(QStringLiteral("meters under status reports"));
    const int seconds = 10;
    for (bool workspace : {false, true}) {
        const QString page = workspace ? QStringLiteral("workspace") : QStringLiteral("overview");
        const double idle = cpuShare({QStringLiteral("--status-ms"), QStringLiteral("0")}, seconds, workspace);
        for (int period : {200, 100}) {
            const double busy = cpuShare({QStringLiteral("--status-ms"), QString::number(period)}, seconds, workspace);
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
    switching();
    meters();
    return 0;
}
