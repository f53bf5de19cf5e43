// Single-instance handshake between real processes; each case has a TMPDIR
// of its own, where the local socket lives.

#include <QtTest>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include "shelltest.h"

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
    bool waitForLine(const QString& line, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            output += process.readAllStandardOutput();
            if (QString::fromLatin1(output).split(QLatin1Char('\n')).contains(line))
                return true;
            if (process.state() == QProcess::NotRunning && !process.bytesAvailable())
                return false;
            process.waitForReadyRead(100);
        }
        return false;
    }
    bool finishedWith(int code, int ms = 20000)
    {
        return process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit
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
    void editorSecondStartEnds();

private:
    QString socketPath() const { return QDir(tmp->path()).filePath(kServerName); }

    QTemporaryDir base;
    QScopedPointer<QTemporaryDir> tmp;
    QProcessEnvironment env;
};

void TestSingle::initTestCase()
{
    QVERIFY(base.isValid());
    QVERIFY(QFile::exists(QStringLiteral(SHELL_SINGLE_HELPER)));
}

void TestSingle::init()
{
    tmp.reset(new QTemporaryDir(base.filePath(QStringLiteral("case-XXXXXX"))));
    QVERIFY(tmp->isValid());
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("TMPDIR", tmp->path().toLocal8Bit());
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
    QVERIFY(server.listen(kServerName));
    QCOMPARE(server.fullServerName(), socketPath());

    shelltest::WorkDir dir; // the editor would read its settings here
    Instance second(program, env, args, QDir::currentPath());
    QVERIFY(server.waitForNewConnection(20000));
    QLocalSocket* peer = server.nextPendingConnection();
    QVERIFY(peer);
    QByteArray received;
    QElapsedTimer t;
    t.start();
    while (peer->state() == QLocalSocket::ConnectedState && t.elapsed() < 20000) {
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

void TestSingle::editorSecondStartEnds()
{
    QVERIFY(QFile::exists(QStringLiteral(ORVEK_EDITOR_PATH)));
    shelltest::WorkDir dir;
    Instance first(QStringLiteral(ORVEK_EDITOR_PATH), env, {}, QDir::currentPath());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socketPath()), 30000);

    Instance second(QStringLiteral(ORVEK_EDITOR_PATH), env, {}, QDir::currentPath());
    QVERIFY(second.finishedWith(0, 30000));
    QCOMPARE(first.process.state(), QProcess::Running);
    // The second start wrote nothing to the settings either.
    QCOMPARE(shelltest::WorkDir::iniValue(QStringLiteral("IP")), QStringLiteral("127.0.0.1"));
}

QTEST_GUILESS_MAIN(TestSingle)
#include "tst_shell_single.moc"
