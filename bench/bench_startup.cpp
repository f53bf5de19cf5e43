// Start-up time (process start to the window painted) and peak RSS of the
// editor against a minimal widgets program, and of the overview page alone,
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
    double hwmKb = -1;
};

// One start of the program in a fresh working directory whose settings point
// at loopback only (the editor connects nowhere until asked, but never to the
// built-in default).
Run startOnce(const QString& program, const QString& platform, int settleMs = 0)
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
    if (settleMs > 0)
        env.insert(QStringLiteral("ORVEK_PROBE_SETTLE_MS"), QString::number(settleMs));
    else
        env.remove(QStringLiteral("ORVEK_PROBE_SETTLE_MS"));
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
    if (w.size() == 4 && w.at(0) == "shown") {
        r.wallMs = t1 - t0;
        r.inMainMs = w.at(1).toDouble();
        r.hwmKb = w.at(3).toDouble();
    }
    return r;
}

struct Summary
{
    double wall = 0, inMain = 0, hwm = 0;
    int good = 0;
};

struct Samples
{
    QVector<double> wall, inMain, hwm;
    void add(const Run& r)
    {
        if (r.wallMs < 0)
            return;
        wall.append(r.wallMs);
        inMain.append(r.inMainMs);
        hwm.append(r.hwmKb);
    }
    Summary summary() const
    {
        return {bench::median(wall), bench::median(inMain), bench::median(hwm) / 1024.0, int(wall.size())};
    }
};

// Each round starts every program once, so a change in the machine's load
// falls on all of them alike.
QVector<Summary> measure(const QStringList& programs, const QString& platform, int settleMs = 0)
{
    QVector<Samples> samples(programs.size());
    for (const QString& p : programs)
        startOnce(p, platform, settleMs); // warm the page cache
    for (int i = 0; i < kRuns; ++i)
        for (int k = 0; k < programs.size(); ++k)
            samples[k].add(startOnce(programs.at(k), platform, settleMs));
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
    };
    pair(QStringLiteral("editor"), editor);
    pair(QStringLiteral("overview alone"), overview);
    bench::note(QStringLiteral("medians of %1, %2 and %3 interleaved runs after one warm-up start")
                    .arg(editor.good)
                    .arg(overview.good)
                    .arg(minimal.good));

    // This build's editor once the workspace and its editors, built after the
    // first paint, are there (the dialogs are built when first opened).
    const QString thisEditor = binDir + QStringLiteral("/orvek-startup-editor");
    const double atPaint = editorDir == binDir ? editor.hwm : measure({thisEditor}, platform).at(0).hwm;
    const QVector<Summary> later = measure({thisEditor}, platform, 1500);
    if (later.at(0).good > 0)
        bench::figure(QStringLiteral("this build: peak RSS 1.5 s after the paint, dialogs not opened"), later.at(0).hwm,
                      QStringLiteral("MB"), QStringLiteral("at the paint"), atPaint, QStringLiteral("MB"));
    return 0;
}
