// Start-up time (process start to the window painted), peak RSS at the paint
// and over the whole start-up (for the editor: until the workspace's editors,
// built after the paint, are there) of the editor against a minimal widgets
// program, and of the overview page alone,
// on the platform named by the first argument (offscreen, or xcb under
// xvfb-run). The programs' runs are interleaved. A second argument names
// another folder to take the editor's program from (an earlier build, to
// compare in the same session).

#include "benchcommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

const int kRuns = 10;

struct Run
{
    double wallMs = -1;   // from QProcess::start to the report
    double inMainMs = -1; // from main() to the report
    double hwmKb = -1;    // peak RSS at the paint
    double peakKb = -1;   // peak RSS at the end of the start-up
    bool otherInstance = false;
};

// One start of the program in a fresh working directory whose settings point
// at loopback only (the editor connects nowhere until asked, but never to the
// built-in default). Its temporary folder is that directory too, so its
// single-instance endpoint is its own: an editor the user runs meanwhile
// neither answers it nor is answered.
Run startOnce(const QString& program, const QString& platform)
{
    Run r;
    QTemporaryDir dir;
    if (!dir.isValid())
        return r;
    QDir(dir.path()).mkpath(QStringLiteral("translations"));
    QFile ini(dir.path() + QStringLiteral("/translations/user.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return r;
    ini.write("[config]\nlanguage=0\nIP=127.0.0.1\nPORT=1\n");
    ini.close();

    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(ORVEK_SOURCE_DIR "/resources/fonts.conf"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(dir.path());
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.setStandardErrorFile(QProcess::nullDevice());
    const double t0 = bench::nowMs();
    proc.start(program, QStringList());
    QByteArray out;
    while (!out.contains('\n') && proc.waitForReadyRead(30000))
        out += proc.readAllStandardOutput();
    const double t1 = bench::nowMs();
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(2000);
    }
    const QList<QByteArray> w = out.trimmed().split(' ');
    if (w.size() == 8 && w.at(0) == "shown" && w.at(4) == "done") {
        // The report comes at the end of the start-up; the paint was that much earlier.
        r.wallMs = t1 - t0 - (w.at(5).toDouble() - w.at(1).toDouble());
        r.inMainMs = w.at(1).toDouble();
        r.hwmKb = w.at(3).toDouble();
        r.peakKb = w.at(7).toDouble();
    }
    r.otherInstance = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 2;
    return r;
}

struct Summary
{
    double wall = 0, inMain = 0, hwm = 0, peak = 0;
    int good = 0;
    int otherInstance = 0;
};

struct Samples
{
    QVector<double> wall, inMain, hwm, peak;
    int otherInstance = 0;
    void add(const Run& r)
    {
        otherInstance += r.otherInstance ? 1 : 0;
        if (r.wallMs < 0)
            return;
        wall.append(r.wallMs);
        inMain.append(r.inMainMs);
        hwm.append(r.hwmKb);
        peak.append(r.peakKb);
    }
    Summary summary() const
    {
        return {bench::median(wall), bench::median(inMain), bench::median(hwm) / 1024.0,
                bench::median(peak) / 1024.0, int(wall.size()), otherInstance};
    }
};

// Each round starts every program once, so a change in the machine's load
// falls on all of them alike.
QVector<Summary> measure(const QStringList& programs, const QString& platform)
{
    QVector<Samples> samples(programs.size());
    for (const QString& p : programs)
        startOnce(p, platform); // warm the page cache
    for (int i = 0; i < kRuns; ++i)
        for (int k = 0; k < programs.size(); ++k)
            samples[k].add(startOnce(programs.at(k), platform));
    QVector<Summary> out;
    for (const Samples& s : samples)
        out.append(s.summary());
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString platform = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("offscreen");
    const QString binDir = QStringLiteral(ORVEK_BENCH_DIR);
    const QString editorDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : binDir;
    const QStringList programs = {editorDir + QStringLiteral("/orvek-startup-editor"),
                                  binDir + QStringLiteral("/orvek-startup-overview"),
                                  binDir + QStringLiteral("/orvek-startup-minimal")};
    const QVector<Summary> first = measure(programs, platform);
    const Summary& editor = first.at(0);
    const Summary& overview = first.at(1);
    const Summary& minimal = first.at(2);

    bench::heading(QStringLiteral("start-up, platform ") + platform);
    if (editor.good < kRuns || overview.good < kRuns || minimal.good < kRuns)
        bench::note(QStringLiteral("runs left out: editor %1, overview %2, minimal %3 of %4 (%5 found another instance)")
                        .arg(kRuns - editor.good)
                        .arg(kRuns - overview.good)
                        .arg(kRuns - minimal.good)
                        .arg(kRuns)
                        .arg(editor.otherInstance));
    if (editor.good == 0 || overview.good == 0 || minimal.good == 0) {
        bench::note(QStringLiteral("a program did not report its window (editor %1, overview %2, minimal %3 of %4 runs)")
                        .arg(editor.good)
                        .arg(overview.good)
                        .arg(minimal.good)
                        .arg(kRuns));
        return 1;
    }
    const auto pair = [&](const QString& what, const Summary& s) {
        bench::figure(what + QStringLiteral(": start to window painted"), s.wall, QStringLiteral("ms"),
                      QStringLiteral("minimal"), minimal.wall, QStringLiteral("ms"));
        bench::figure(what + QStringLiteral(": main() to window painted"), s.inMain, QStringLiteral("ms"),
                      QStringLiteral("minimal"), minimal.inMain, QStringLiteral("ms"));
        bench::figure(what + QStringLiteral(": peak RSS at that point"), s.hwm, QStringLiteral("MB"),
                      QStringLiteral("minimal"), minimal.hwm, QStringLiteral("MB"));
        bench::figure(what + QStringLiteral(": peak RSS over the whole start-up"), s.peak, QStringLiteral("MB"),
                      QStringLiteral("minimal"), minimal.peak, QStringLiteral("MB"));
    };
    pair(QStringLiteral("editor"), editor);
    pair(QStringLiteral("overview alone"), overview);
    bench::note(QStringLiteral("medians of %1, %2 and %3 interleaved runs after one warm-up start")
                    .arg(editor.good)
                    .arg(overview.good)
                    .arg(minimal.good));
    return 0;
}
