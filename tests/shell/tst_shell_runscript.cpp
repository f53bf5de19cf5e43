// The run script's runtime folder and its hand-over, without a session
// runtime folder. The script runs from a copy of the checkout's scripts in a
// folder of its own: installing and building there only leave a mark, and its
// "editor" is the single-instance helper. A start by hand is the editor's.

#include <QtTest>
#include <QLocalServer>
#include <QProcess>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shelltest.h"
#include "testtime.h"

namespace {

// A helper run as the editor; ends with the test.
class Running
{
public:
    Running(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.start(program, args);
    }
    ~Running()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool waitFor(const QByteArray& line)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < testtime::ceiling(20000)) {
            output += process.readAllStandardOutput();
            if (output.split('\n').contains(line))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
        }
        return false;
    }
    QProcess process;
    QByteArray output;
};

} // namespace

class TestRunScript : public QObject
{
    Q_OBJECT

private slots:
    void runtimeFolder_data();
    void runtimeFolder();
};

void TestRunScript::runtimeFolder_data()
{
    QTest::addColumn<QString>("kind");    // the fallback folder before the start
    // "": none; "run": a run's editor; "hand": one started by hand; "build": a
    // run still building; "others": another user's Qt fallback folder too, and
    // their editor listening in the shared temp folder
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("start");   // "script", or the editor started by hand
    QTest::addColumn<QString>("outcome"); // "handed over", "refused" or "under way"

    QTest::newRow("another owner's") << "nobody" << "" << "script" << "refused";
    QTest::newRow("ours, others can write") << "0777" << "" << "script" << "refused";
    QTest::newRow("ours, the group can write") << "0770" << "" << "script" << "refused";
    QTest::newRow("a link") << "link" << "" << "script" << "refused";
    QTest::newRow("hand-over to a run's editor") << "0700" << "run" << "script" << "handed over";
    QTest::newRow("hand-over to an editor started by hand") << "none" << "hand" << "script" << "handed over";
    QTest::newRow("a second start during the first's build") << "0700" << "build" << "script" << "under way";
    QTest::newRow("a by-hand start over another user's folders") << "nobody" << "others" << "hand" << "refused";
}

void TestRunScript::runtimeFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, running);
    QFETCH(QString, start);
    QFETCH(QString, outcome);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir root(tmp.filePath(QStringLiteral("checkout")));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("scripts"))));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("build"))));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::copy(QStringLiteral(ORVEK_SOURCE_DIR "/scripts/run.sh"), root.filePath(QStringLiteral("scripts/run.sh"))));
    QVERIFY(QFile::link(QStringLiteral(SHELL_SINGLE_HELPER), root.filePath(QStringLiteral("build/orvek"))));
    const QString marks = tmp.filePath(QStringLiteral("marks"));
    auto readMarks = [&] {
        QFile f(marks);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A build waits while the file "hold" is there (at most a minute).
    const QString hold = tmp.filePath(QStringLiteral("hold"));
    auto stub = [&](const QString& path, const QByteArray& mark, const QByteArray& then = QByteArray()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho " + mark + " >>'" + QFile::encodeName(marks) + "'\n" + then);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    stub(root.filePath(QStringLiteral("scripts/install-deps.sh")), "installed");
    stub(tmp.filePath(QStringLiteral("bin/cmake")), "built",
         "[ \"$1\" = --build ] || exit 0\nfor i in $(seq 1200); do [ -e '" + QFile::encodeName(hold)
             + "' ] || exit 0; sleep 0.05; done\n");

    const QString folder = tmp.filePath(QStringLiteral("orvek-runtime-%1").arg(::geteuid()));
    const QByteArray name = QFile::encodeName(folder);
    const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (kind != QLatin1String("none")) {
        QVERIFY(shelltest::makeFolderOfKind(folder, kind));
    }
    struct stat before = {};
    ::lstat(name.constData(), &before);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("PATH"), tmp.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":none")); // never opened: the platform is offscreen

    // The running editor: under a run's lock on the folder (this test holds
    // it, as the run would), or started by hand; or a run that is building.
    QScopedPointer<Running> editor;
    QScopedPointer<Running> firstRun;
    QLocalServer others;
    int lock = -1;
    auto unlock = qScopeGuard([&] {
        if (lock >= 0)
            ::close(lock);
        firstRun.reset();
        QFile::remove(hold);
    });
    if (running == QLatin1String("run")) {
        lock = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);
        QProcessEnvironment runs = env;
        runs.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        editor.reset(new Running(QStringLiteral(SHELL_SINGLE_HELPER), {}, runs));
    } else if (running == QLatin1String("hand")) {
        editor.reset(new Running(QStringLiteral(SHELL_SINGLE_HELPER), {}, env));
    } else if (running == QLatin1String("build")) {
        QFile(hold).open(QIODevice::WriteOnly);
        firstRun.reset(new Running(QStringLiteral("bash"), {root.filePath(QStringLiteral("scripts/run.sh"))}, env));
        QTRY_VERIFY_WITH_TIMEOUT(readMarks().count("built") == 2, testtime::ceiling(20000));
        QVERIFY(QFile::resize(marks, 0));
    } else if (running == QLatin1String("others")) {
        // Qt's own fallback is another user's too, and the name in the
        // shared temp folder is listened at.
        const passwd* pw = ::getpwuid(::geteuid());
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        QVERIFY(shelltest::makeFolderOfKind(tmp.filePath(QStringLiteral("runtime-") + user), QStringLiteral("nobody")));
        QVERIFY(others.listen(tmp.filePath(QStringLiteral("QuorvaneOrvek"))));
    }
    if (editor)
        QVERIFY(editor->waitFor("listening"));

    QProcess script;
    script.setProcessEnvironment(env);
    if (start == QLatin1String("script")) {
        script.start(QStringLiteral("bash"), {root.filePath(QStringLiteral("scripts/run.sh"))});
    } else {
        // Where the editor would read its settings: loopback.
        const QString work = tmp.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/translations")));
        QFile ini(work + QStringLiteral("/translations/user.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(shelltest::loopbackIni()) > 0);
        ini.close();
        script.setWorkingDirectory(work);
        script.start(QStringLiteral(ORVEK_EDITOR_PATH), QStringList());
    }
    QVERIFY(script.waitForFinished(testtime::ceiling(30000)));
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(script.readAllStandardError());
    const QString said = out + err;
    const QByteArray marked = readMarks();
    // Nothing installed or built before the folder was checked or the editor found.
    QVERIFY2(marked.isEmpty(), marked.constData());

    if (outcome == QLatin1String("handed over")) {
        QCOMPARE(script.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("second")), qPrintable(said));
        QVERIFY(editor->waitFor("activated"));
        return;
    }
    QCOMPARE(script.exitCode(), 1);
    if (outcome == QLatin1String("under way")) {
        // No editor of its own, none handed over to.
        QVERIFY2(err.contains(QStringLiteral("under way")), qPrintable(said));
        QVERIFY2(!out.contains(QStringLiteral("listening")) && !out.contains(QStringLiteral("second"))
                     && !said.contains(QStringLiteral("handing over")),
                 qPrintable(said));
        return;
    }
    QVERIFY2(err.contains(folder + QLatin1Char(' ')) && err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(said));
    struct stat after = {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    if (others.isListening())
        QVERIFY2(!others.waitForNewConnection(0), "handed over to another user's editor");
}

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_shell_runscript.moc"
