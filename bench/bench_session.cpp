// A long connected session, as an operator runs one: the console reports its
// levels every 100 ms, a fader is moved every 250 ms, and every 20 s a
// channel's editor is entered from the overview (and left again 10 s later).
// Records the process's resident memory and its heap at the start, after the
// first minute and at the end, with the heap's growth after the first minute.
//
//     bench_session [seconds]     default 600 (ten minutes)
//     bench_session --short       90 s, a quick check

#include "benchcommon.h"
#include "benchrig.h"
#include "e2esupport.h"

#include "communicationexecute.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "stripwidgets.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using communication::CommunicationExecute;

namespace {

struct Sample
{
    double atS;
    double rssMb;
    double heapMb; // -1 where the heap's figures are not to be had
};

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double heapMb()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
#else
    return -1;
#endif
}

void session(int seconds)
{
    bench::heading(QStringLiteral("connected session of %1 s: reports every 100 ms, an edit every 250 ms, "
                                  "an editor entered every 20 s")
                       .arg(seconds));
    // The window straight on the emulator: a recording tap in between would
    // keep every frame of the session in this process.
    e2e::Rig rig;
    if (!rig.emulator.start({QStringLiteral("--status-ms"), QStringLiteral("100")})
        || !rig.startWithoutConsole(rig.emulator.port()) || !rig.connectOnline()) {
        bench::note(QStringLiteral("the window did not come online"));
        return;
    }
    bench::unmuteAll(rig);
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    MainView* workspace = rig.window->workspace();
    QPushButton* home = workspace->findChild<QPushButton*>(QStringLiteral("pushButton_home"));
    QSlider* workspaceFader = workspace->findChild<QSlider*>(QStringLiteral("horizontalSlider_Input"));
    if (!overview || !home || !workspaceFader) {
        bench::note(QStringLiteral("the pages' controls were not found"));
        return;
    }

    int acks = 0;
    QObject::connect(CommunicationExecute::getInstance(), &CommunicationExecute::acknowledged, overview,
                     [&acks](const QByteArray&) { ++acks; });
    int edits = 0;
    int entries = 0;
    int channel = 0;
    bool inEditor = false;
    const double t0 = bench::nowMs();
    const auto elapsedS = [t0] { return (bench::nowMs() - t0) / 1000.0; };

    QTimer edit;
    QObject::connect(&edit, &QTimer::timeout, [&] {
        // The shown page's fader of the channel at hand, between two values.
        QSlider* fader = inEditor ? workspaceFader : overview->faderSlider(channel);
        if (!fader || !fader->isEnabled())
            return;
        fader->setValue(edits % 2 ? 150 : 160);
        ++edits;
    });
    QTimer leave;
    leave.setSingleShot(true);
    QObject::connect(&leave, &QTimer::timeout, [&] {
        home->click();
        inEditor = false;
    });
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
        channel = (channel + 5) % 17; // the input-type and effect strips: their faders sit on the workspace
        if (QToolButton* button = overview->enterButton(channel)) {
            button->click();
            inEditor = true;
            ++entries;
            leave.start(10000);
        }
    });

    QVector<Sample> samples;
    const auto sample = [&] { samples << Sample{elapsedS(), rssMb(), heapMb()}; };
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, sample);
    sample();
    edit.start(250);
    enter.start(20000);
    sampling.start(10000);
    QTest::qWait(seconds * 1000);
    sample();
    edit.stop();
    enter.stop();
    leave.stop();
    sampling.stop();

    for (const Sample& s : qAsConst(samples)) {
        if (int(s.atS) % 60 < 10 || &s == &samples.last())
            bench::note(QStringLiteral("at %1 s: RSS %2 MB, heap %3 MB")
                            .arg(s.atS, 0, 'f', 0)
                            .arg(s.rssMb, 0, 'f', 1)
                            .arg(s.heapMb, 0, 'f', 1));
    }
    bench::note(QStringLiteral("%1 edits (%2 frames acknowledged), %3 editors entered; window online at the end: %4")
                    .arg(edits)
                    .arg(acks)
                    .arg(entries)
                    .arg(rig.online() ? QStringLiteral("yes") : QStringLiteral("no")));

    const Sample& first = samples.first();
    const Sample& last = samples.last();
    // The first sample at a minute or later.
    Sample minute = last;
    for (const Sample& s : qAsConst(samples)) {
        if (s.atS >= 60) {
            minute = s;
            break;
        }
    }
    bench::figure(QStringLiteral("RSS at the start / at the end"), first.rssMb, QStringLiteral("MB"),
                  QStringLiteral("end"), last.rssMb, QStringLiteral("MB"));
    if (first.heapMb < 0) {
        bench::note(QStringLiteral("the heap's figures are not to be had here"));
        return;
    }
    bench::figure(QStringLiteral("heap at the start / at the end"), first.heapMb, QStringLiteral("MB"),
                  QStringLiteral("end"), last.heapMb, QStringLiteral("MB"));
    if (last.atS - minute.atS < 20) {
        bench::note(QStringLiteral("too short for the growth after the first minute"));
        return;
    }
    const double growth = last.heapMb - minute.heapMb;
    bench::figure(QStringLiteral("heap growth after the first minute (%1 s to %2 s)")
                      .arg(minute.atS, 0, 'f', 0)
                      .arg(last.atS, 0, 'f', 0),
                  growth, QStringLiteral("MB"), QStringLiteral("in the first minute"), minute.heapMb - first.heapMb,
                  QStringLiteral("MB"));
    double low = minute.heapMb;
    double high = minute.heapMb;
    for (const Sample& s : qAsConst(samples)) {
        if (s.atS >= minute.atS) {
            low = qMin(low, s.heapMb);
            high = qMax(high, s.heapMb);
        }
    }
    bench::figure(QStringLiteral("heap after the first minute, lowest / highest sample"), low, QStringLiteral("MB"),
                  QStringLiteral("highest"), high, QStringLiteral("MB"));
    bench::figure(QStringLiteral("heap growth per minute after the first minute"),
                  growth * 60.0 / (last.atS - minute.atS), QStringLiteral("MB/min"));
    bench::figure(QStringLiteral("RSS growth after the first minute"), last.rssMb - minute.rssMb, QStringLiteral("MB"));
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::QuietDebug quiet;
    int seconds = 600;
    const QString arg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (arg == QLatin1String("--short")) {
        seconds = 90;
    } else if (!arg.isEmpty()) {
        bool ok = false;
        seconds = arg.toInt(&ok);
        if (!ok || seconds < 1) {
            fprintf(stderr, "usage: bench_session [seconds | --short]\n");
            return 2;
        }
    }
    session(seconds);
    return 0;
}
