// Single-instance handshake between real processes; each case has a runtime
// directory of its own, where the local socket lives, and a TMPDIR of its own
// that stands for the temp directory all users share.

#include <QtTest>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "shelltest.h"
#include "testtime.h"

namespace {

const QString kServerName = QStringLiteral("QuorvaneOrvek");

// A process of the helper or of the editor with the case's environment.
class Instance
{
public:
    Instance(const QString& program, const QProcessEnvironment& env, const QStringList& args = {},
             const QString& workDir = QString())
    {
        process.setProgram(program);
        process.setArguments(args);
        process.setProcessEnvironment(env);
        if (!workDir.isEmpty())
            process.setWorkingDirectory(workDir);
        process.start();
    }
    ~Instance()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for a line of output; false on time-out or exit.
    bool waitForLine(const QString& line, int ms = 20000) { return !waitForAnyLine({line}, ms).isEmpty(); }
    // Waits for one of the lines; returns it, or "" on time-out or exit.
    QString waitForAnyLine(const QStringList& lines, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < testtime::ceiling(ms)) {
            output += process.readAllStandardOutput();
            const QStringList seen = QString::fromLatin1(output).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                if (seen.contains(line))
                    return line;
            }
            if (process.state() == QProcess::NotRunning && !process.bytesAvailable())
                return QString();
            process.waitForReadyRead(100);
        }
        return QString();
    }
    bool finishedWith(int code, int ms = 20000)
    {
        return process.waitForFinished(testtime::ceiling(ms)) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == code;
    }

    QProcess process;
    QByteArray output;
};

} // namespace

class TestSingle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void secondStartActivatesFirst_data();
    void secondStartActivatesFirst();
    void lastArgumentIsSent_data();
    void lastArgumentIsSent();
    void staleSocketDoesNotBlock();
    void simultaneousStartsListenOnce();
    void sharedTempEndpointDoesNotBlock();
    void editorSecondStartEnds();
    void fallbackRuntimeFolder_data();
    void fallbackRuntimeFolder();

private:
    QString runtimeDir() const { return QDir(tmp->path()).filePath(QStringLiteral("run")); }
    QString socketPath() const { return QDir(runtimeDir()).filePath(kServerName); }

    QTemporaryDir base;
    QScopedPointer<QTemporaryDir> tmp;
    QProcessEnvironment env;
};

void TestSingle::initTestCase()
{
    QVERIFY(base.isValid());
    QVERIFY(QFile::exists(QStringLiteral(SHELL_SINGLE_HELPER)));
    // The cases' sockets must fit the system's limit on a socket's path, or no
    // handshake can work: said here rather than as a wait for each case.
    const QByteArray longest = QFile::encodeName(base.filePath(QStringLiteral("case-XXXXXX/orvek-runtime-%1/").arg(::geteuid()) + kServerName));
    QVERIFY2(size_t(longest.size()) < sizeof(sockaddr_un::sun_path),
             qPrintable(QStringLiteral("TMPDIR is too long for the single-instance socket %1: at most %2 bytes")
                            .arg(QFile::decodeName(longest)).arg(sizeof(sockaddr_un::sun_path) - 1)));
}

void TestSingle::init()
{
    tmp.reset(new QTemporaryDir(base.filePath(QStringLiteral("case-XXXXXX"))));
    QVERIFY(tmp->isValid());
    QVERIFY(QDir().mkpath(runtimeDir()));
    QVERIFY(QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("TMPDIR", tmp->path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toLocal8Bit());
}

void TestSingle::secondStartActivatesFirst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("several arguments") << QStringList{"one", "two", "three"};
}

void TestSingle::secondStartActivatesFirst()
{
    QFETCH(QStringList, args);
    Instance first(QStringLiteral(SHELL_SINGLE_HELPER), env);
    QVERIFY(first.waitForLine(QStringLiteral("listening")));

    for (int round = 0; round < 2; ++round) {
        first.output.clear();
        Instance second(QStringLiteral(SHELL_SINGLE_HELPER), env, args);
        QVERIFY(second.finishedWith(0));
        QVERIFY(second.waitForLine(QStringLiteral("second")) || second.output.contains("second"));
        QVERIFY(first.waitForLine(QStringLiteral("activated")));
    }
    QCOMPARE(first.process.state(), QProcess::Running);
}

void TestSingle::lastArgumentIsSent_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("helper, several") << SHELL_SINGLE_HELPER << QStringList{"a", "b", "last"} << QByteArray("last");
    QTest::newRow("helper, none") << SHELL_SINGLE_HELPER << QStringList() << QByteArray();
    QTest::newRow("editor, several") << ORVEK_EDITOR_PATH << QStringList{"x", "file.qv"} << QByteArray("file.qv");
}

void TestSingle::lastArgumentIsSent()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);

    // This test plays the running instance.
    QLocalServer server;
    QVERIFY(server.listen(socketPath()));

    shelltest::WorkDir dir; // the editor would read its settings here
    Instance second(program, env, args, QDir::currentPath());
    QVERIFY(server.waitForNewConnection(testtime::ceiling(20000)));
    QLocalSocket* peer = server.nextPendingConnection();
    QVERIFY(peer);
    QByteArray received;
    QElapsedTimer t;
    t.start();
    while (peer->state() == QLocalSocket::ConnectedState && t.elapsed() < testtime::ceiling(20000)) {
        peer->waitForReadyRead(100);
        received += peer->readAll();
    }
    received += peer->readAll();
    QCOMPARE(received, message);
    QVERIFY(second.finishedWith(0));
}

void TestSingle::staleSocketDoesNotBlock()
{
    {
        Instance killed(QStringLiteral(SHELL_SINGLE_HELPER), env);
        QVERIFY(killed.waitForLine(QStringLiteral("listening")));
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(5000));
    }
    QVERIFY2(QFile::exists(socketPath()), "the killed instance left no endpoint behind");

    Instance next(QStringLiteral(SHELL_SINGLE_HELPER), env);
    QVERIFY(next.waitForLine(QStringLiteral("listening")));
    Instance later(QStringLiteral(SHELL_SINGLE_HELPER), env);
    QVERIFY(later.finishedWith(0));
    QVERIFY(next.waitForLine(QStringLiteral("activated")));
}

// Starts at the same moment: exactly one of them listens, and every other
// one reaches it.
void TestSingle::simultaneousStartsListenOnce()
{
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<Instance>> starts;
        for (int i = 0; i < 4; ++i)
            starts.push_back(std::make_unique<Instance>(QStringLiteral(SHELL_SINGLE_HELPER), env));
        Instance* first = nullptr;
        int listening = 0;
        for (auto& start : starts) {
            const QString line = start->waitForAnyLine({QStringLiteral("listening"), QStringLiteral("second")});
            QVERIFY2(!line.isEmpty(), "a start neither listened nor handed over");
            if (line == QLatin1String("listening")) {
                ++listening;
                first = start.get();
            }
        }
        QCOMPARE(listening, 1);
        // All the others were seen by the one that listens.
        QElapsedTimer t;
        t.start();
        while (first->output.count("activated") < 3 && t.elapsed() < testtime::ceiling(10000)) {
            first->process.waitForReadyRead(100);
            first->output += first->process.readAllStandardOutput();
        }
        QCOMPARE(first->output.count("activated"), 3);
    } // the listener is killed: the next round starts from a stale endpoint
}

// What sits under the name in the shared temp directory (here: something
// that can neither be connected to nor replaced, as another user's socket)
// does not matter: the endpoint is in the user's own runtime directory.
void TestSingle::sharedTempEndpointDoesNotBlock()
{
    QVERIFY(QDir(tmp->path()).mkpath(kServerName + QStringLiteral("/blocked")));

    Instance first(QStringLiteral(SHELL_SINGLE_HELPER), env);
    QVERIFY(first.waitForLine(QStringLiteral("listening")));
    QVERIFY(QFileInfo(socketPath()).exists());
    Instance second(QStringLiteral(SHELL_SINGLE_HELPER), env);
    QVERIFY(second.finishedWith(0));
    QVERIFY(first.waitForLine(QStringLiteral("activated")));
}

void TestSingle::editorSecondStartEnds()
{
    QVERIFY(QFile::exists(QStringLiteral(ORVEK_EDITOR_PATH)));
    shelltest::WorkDir dir;
    Instance first(QStringLiteral(ORVEK_EDITOR_PATH), env, {}, QDir::currentPath());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socketPath()), testtime::ceiling(30000));

    Instance second(QStringLiteral(ORVEK_EDITOR_PATH), env, {}, QDir::currentPath());
    QVERIFY(second.finishedWith(0, 30000));
    QCOMPARE(first.process.state(), QProcess::Running);
    // The second start wrote nothing to the settings either.
    QCOMPARE(shelltest::WorkDir::iniValue(QStringLiteral("IP")), QStringLiteral("127.0.0.1"));
}

// Where the session has no runtime folder, every start by hand uses the one
// the run script uses, private to the user; a name there that is not a
// private folder of the user's own is said and not used.
void TestSingle::fallbackRuntimeFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kind");   // what is there before the start
    QTest::addColumn<bool>("used");

    QTest::newRow("nothing yet") << SHELL_SINGLE_HELPER << "none" << true;
    QTest::newRow("the editor, nothing yet") << ORVEK_EDITOR_PATH << "none" << true;
    QTest::newRow("ours, others can read") << SHELL_SINGLE_HELPER << "0755" << true;
    QTest::newRow("ours, others can write") << SHELL_SINGLE_HELPER << "0777" << false;
    QTest::newRow("ours, the group can write") << SHELL_SINGLE_HELPER << "0770" << false;
    QTest::newRow("another owner's") << SHELL_SINGLE_HELPER << "nobody" << false;
    QTest::newRow("a link to a folder of ours") << SHELL_SINGLE_HELPER << "link" << false;
    QTest::newRow("a file") << SHELL_SINGLE_HELPER << "file" << false;
    // The socket's path is over the system's limit: said, naming it.
    QTest::newRow("a long TMPDIR") << ORVEK_EDITOR_PATH << "long TMPDIR" << true;
}

void TestSingle::fallbackRuntimeFolder()
{
    QFETCH(QString, program);
    QFETCH(QString, kind);
    QFETCH(bool, used);

    QString tmpDir = tmp->path();
    if (kind == QLatin1String("long TMPDIR")) {
        tmpDir += QLatin1Char('/') + QString(int(sizeof(sockaddr_un::sun_path)), QLatin1Char('t'));
        QVERIFY(QDir().mkpath(tmpDir));
    }
    const QString folder = QDir(tmpDir).filePath(QStringLiteral("orvek-runtime-%1").arg(::geteuid()));
    const QByteArray name = QFile::encodeName(folder);
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(runtimeDir()));
        QVERIFY(QFile::link(runtimeDir(), folder));
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind != QLatin1String("none") && kind != QLatin1String("long TMPDIR")) {
        QVERIFY(shelltest::makeFolderOfKind(folder, kind));
    }
    struct stat before = {};
    ::lstat(name.constData(), &before);
    QProcessEnvironment noRuntime = env;
    noRuntime.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    noRuntime.insert(QStringLiteral("TMPDIR"), tmpDir);
    const QString socket = QDir(folder).filePath(kServerName);

    shelltest::WorkDir dir;
    Instance first(program, noRuntime, {}, QDir::currentPath());
    if (kind == QLatin1String("long TMPDIR")) {
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += first.process.readAllStandardError()).contains(QFile::encodeName(socket))
                                      && said.contains("single-instance socket"),
                                  said.constData(), testtime::ceiling(30000));
        QVERIFY(!QFileInfo::exists(socket));
        return;
    }
    if (used) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists(), testtime::ceiling(30000));
        struct stat st;
        QCOMPARE(::lstat(name.constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        // A second start by hand finds the first there.
        Instance second(program, noRuntime, {}, QDir::currentPath());
        QVERIFY(second.finishedWith(0, 30000));
        QCOMPARE(first.process.state(), QProcess::Running);
        return;
    }
    QVERIFY(first.waitForLine(QStringLiteral("listening")));
    const QString said = QString::fromLocal8Bit(first.process.readAllStandardError());
    QVERIFY2(said.contains(folder + QLatin1Char(' ')) && said.contains(QStringLiteral("XDG_RUNTIME_DIR")),
             qPrintable(said));
    // Left as it was, and nothing of ours put there.
    struct stat after = {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QVERIFY(!QFileInfo::exists(socket));
    if (kind == QLatin1String("link"))
        QVERIFY(!QFileInfo::exists(socketPath()));
}

QTEST_GUILESS_MAIN(TestSingle)
#include "tst_shell_single.moc"
