// The link on a serial line: a socat pty pair, the test holding the console's end.

#include <QtTest>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "linkpeer.h"
#include "testtime.h"

class TestLinkSerial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void missingPort();
    void exchange();
    void lineLost();
    void lineLostWithOutputPending();

private:
    // Starts socat and opens the link on one end and the peer on the other.
    void openPair();
    // The console's end goes; the line stays.
    void dropConsole();

    LinkSignals* sig = nullptr;
    QTemporaryDir dir;
    QProcess socat;
    QSerialPort* console = nullptr;
    LinkPeer* peer = nullptr;
};

void TestLinkSerial::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("socat").isEmpty(), "socat is needed");
    QVERIFY(dir.isValid());
    sig = new LinkSignals;
}

void TestLinkSerial::dropConsole()
{
    delete peer;
    peer = nullptr;
    delete console;
    console = nullptr;
}

void TestLinkSerial::cleanup()
{
    linkClose();
    dropConsole();
    if (socat.state() != QProcess::NotRunning) {
        socat.kill();
        socat.waitForFinished(5000);
    }
    sig->clear();
}

void TestLinkSerial::openPair()
{
    const QString a = dir.filePath("link"), b = dir.filePath("console");
    QFile::remove(a);
    QFile::remove(b);
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    QVERIFY(socat.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(a) && QFile::exists(b), testtime::ceiling(10000));

    linkOpenSerial(a);
    QCOMPARE(sig->waitInit(), 1);
    QVERIFY(link()->isConnect());
    QCOMPARE(link()->getConnectionStatus(), 0);

    console = new QSerialPort(b);
    QVERIFY2(console->open(QIODevice::ReadWrite), qPrintable(console->errorString()));
    peer = new LinkPeer(console);
}

void TestLinkSerial::missingPort()
{
    linkOpenSerial(dir.filePath("absent"));
    QCOMPARE(sig->waitInit(), -1);
    QVERIFY(!link()->isConnect());
    QCOMPARE(link()->getConnectionStatus(), -1);
}

// Frames both ways, acknowledgements both ways.
void TestLinkSerial::exchange()
{
    openPair();
    linkSend(frame(2, "fff7"));
    linkSend(frame(3, "f07f"));
    QVERIFY(peer->waitItems(1));
    peer->send(frame(9, "f71216") + Wire::ack(2));
    QVERIFY(peer->waitItems(3));
    QCOMPARE(peer->joined(), QString("F02:fff7 A09 F03:f07f"));
    QTRY_COMPARE_WITH_TIMEOUT(sig->responseHex(), QStringList{"f71216"}, testtime::ceiling(5000));
    peer->send(Wire::ack(3));
    QTest::qWait(testtime::quiet(800));
    QCOMPARE(peer->seen.size(), 3);
    QCOMPARE(sig->exceptions.size(), 0);
}

// The line going away closes the link with -3.
void TestLinkSerial::lineLost()
{
    openPair();
    dropConsole();
    socat.kill();
    QVERIFY(socat.waitForFinished(5000));
    QVERIFY(sig->exceptions.wait(testtime::ceiling(10000)));
    QCOMPARE(sig->exceptions.first().at(0).toInt(), -3);
    QVERIFY(!link()->isConnect());
    QCOMPARE(link()->getConnectionStatus(), -1);
}

// The far end stops reading, a large write backs up, then the line goes: the
// link closes once, with one -3, and survives the failing flush.
void TestLinkSerial::lineLostWithOutputPending()
{
    openPair();
    dropConsole();
    // Held open, never read.
    QFile stalled(dir.filePath("console"));
    QVERIFY(stalled.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    linkSend(Wire::frame(2, hex("f200") + QByteArray(Wire::MaxLength - 3, char(0x11))));
    linkRawWrite(QByteArray(256 * 1024, char(0x22)));
    linkSync(); // both writes made: the output backs up
    socat.kill();
    QVERIFY(socat.waitForFinished(5000));
    QVERIFY(sig->exceptions.wait(testtime::ceiling(10000)));
    QTest::qWait(testtime::quiet(1000));
    QCOMPARE(sig->exceptions.size(), 1);
    QCOMPARE(sig->exceptions.first().at(0).toInt(), -3);
    QVERIFY(!link()->isConnect());

    // The link is usable again afterwards.
    stalled.close();
    sig->clear();
    openPair();
    linkSend(frame(3, "fff7"));
    QVERIFY(peer->waitItems(1));
    QCOMPARE(peer->joined(), QString("F03:fff7"));
}

QTEST_GUILESS_MAIN(TestLinkSerial)
#include "tst_link_serial.moc"
