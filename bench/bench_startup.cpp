// Start-up time (process start to the window painted) and peak RSS of the
// editor against a minimal widgets program, on the platform named by the
// first argument (offscreen, or xcb under xvfb-run). A second argument names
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

Summary measure(const QString& program, const QString& platform)
{
    QVector<double> wall, inMain, hwm;
    startOnce(program, platform); // warm the page cache
    for (int i = 0; i < kRuns; ++i) {
        const Run r = startOnce(program, platform);
        if (r.wallMs < 0)
            continue;
        wall.append(r.wallMs);
        inMain.append(r.inMainMs);
        hwm.append(r.hwmKb);
    }
    return {bench::median(wall), bench::median(inMain), bench::median(hwm) / 1024.0, wall.size()};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString platform = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("offscreen");
    const QString binDir = QStringLiteral(ORVEK_BENCH_DIR);
    const QString editorDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : binDir;
    const Summary editor = measure(editorDir + QStringLiteral("/orvek-startup-editor"), platform);
    const Summary minimal = measure(binDir + QStringLiteral("/orvek-startup-minimal"), platform);

    bench::heading(QStringLiteral("start-up, platform ") + platform);
    if (editor.good == 0 || minimal.good == 0) {
        bench::note(QStringLiteral("a program did not report its window (editor %1, minimal %2 of %3 runs)")
                        .arg(editor.good)
                        .arg(minimal.good)
                        .arg(kRuns));
        return 1;
    }
    bench::figure(QStringLiteral("editor: start to window painted"), editor.wall, QStringLiteral("ms"),
                  QStringLiteral("minimal"), minimal.wall, QStringLiteral("ms"));
    bench::figure(QStringLiteral("editor: main() to window painted"), editor.inMain, QStringLiteral("ms"),
                  QStringLiteral("minimal"), minimal.inMain, QStringLiteral("ms"));
    bench::figure(QStringLiteral("editor: peak RSS at that point"), editor.hwm, QStringLiteral("MB"),
                  QStringLiteral("minimal"), minimal.hwm, QStringLiteral("MB"));
    bench::note(QStringLiteral("medians of %1 and %2 runs after one warm-up start").arg(editor.good).arg(minimal.good));
    return 0;
}
