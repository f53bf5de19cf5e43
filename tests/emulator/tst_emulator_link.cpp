// The emulator against the program's own link object: the connect sequence,
// the dump and the bulk uploads travel both ways with acknowledgements.

#include "alldata.h"
#include "testtime.h"
#include "communicationexecute.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

// One emulator process and one link serve all the tests, which run in declaration order, so state
// left by one test is there for the next. Requests go out through write() or a queued onWrite
// call; answers are gathered in received, and await() picks them out by their first bytes.
class TestEmulatorLink : public QObject
{
    Q_OBJECT

    QProcess emu;
    communication::CommunicationExecute* link = nullptr;
    // Payloads not yet claimed, in order of arrival. The lambda connected in initTestCase()
    // appends them and await() removes them.
    QList<QByteArray> received;

    // Waits in slices of up to 100 ms until a whole line is there. On a timeout it returns
    // whatever was read, possibly nothing, so the caller has to check the text.
    QString emulatorLine()
    {
        QElapsedTimer t;
        t.start();
        while (!emu.canReadLine() && t.elapsed() < testtime::ceiling(10000))
            emu.waitForReadyRead(100);
        return QString::fromUtf8(emu.readLine()).trimmed();
    }

    // Builds a frame as a control does and hands it to the link.
    void write(int type, int channel, int index = -1, int value = -1)
    {
        // Built before the call is queued, so AllData must hold the new values before write() is
        // called.
        const QByteArray frame = AllData::buildCommand(type, channel, index, value);
        QMetaObject::invokeMethod(link, "onWrite", Qt::QueuedConnection, Q_ARG(QByteArray, AllData::getCheck()),
                                  Q_ARG(QByteArray, frame));
    }

    // Waits for a received payload that starts with prefix and returns it.
    QByteArray await(const QByteArray& prefix, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < testtime::ceiling(timeoutMs)) {
            // The oldest match is removed and the others stay, so waiting twice for one prefix
            // needs two arrivals.
            for (int i = 0; i < received.size(); ++i)
                if (received.at(i).startsWith(prefix))
                    return received.takeAt(i);
            // Runs the event loop, without which queued responses would not reach received.
            QTest::qWait(20);
        }
        return QByteArray();
    }

private slots:
    void initTestCase()
    {
        emu.setProgram(QStringLiteral(ORVEK_EMULATOR_PATH));
        emu.setArguments({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--random-state"),
                          QStringLiteral("5"), QStringLiteral("--status-ms"), QStringLiteral("150")});
        emu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        emu.start();
        QVERIFY(emu.waitForStarted(5000));
        const QString line = emulatorLine();
        QVERIFY2(line.startsWith(QLatin1String("tcp 127.0.0.1 ")), qPrintable(line));
        const int port = line.section(QLatin1Char(' '), 2, 2).toInt();

        AllData::loadDefaults();
        link = communication::CommunicationExecute::getInstance();
        connect(link, &communication::CommunicationExecute::response, this,
                [this](const QByteArray& p) { received << p; });
        // The spy must exist before init is queued, or a quick status could be missed.
        QSignalSpy opened(link, SIGNAL(InitStatus(int)));
        QMetaObject::invokeMethod(link, "init", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("127.0.0.1")),
                                  Q_ARG(int, port));
        QVERIFY(opened.wait(testtime::ceiling(5000)));
        QCOMPARE(opened.first().first().toInt(), 2);
    }

    void cleanupTestCase()
    {
        // The link is still null if initTestCase() failed before fetching it. The blocking call
        // needs the link to live in another thread, and makes Close finish before the emulator is
        // killed.
        if (link)
            QMetaObject::invokeMethod(link, "Close", Qt::BlockingQueuedConnection);
        emu.kill();
        emu.waitForFinished(3000);
    }

    void connectSequenceAndDump()
    {
        QSignalSpy failures(link, SIGNAL(exception_signals(int)));
        write(-1, 247, 255);
        QCOMPARE(await(hex("f7")), hex("f71216"));
        write(-1, 240, 127);
        QCOMPARE(await(hex("f1")), hex("f1f07f"));
        write(-1, 242, 255, 0);
        // Drops the two prefix bytes. A timeout leaves an empty array, which fails the size check
        // below.
        QByteArray dump = await(hex("f200")).mid(2);
        QCOMPARE(dump.size(), int(AllData::StateDumpSizeExtra));
        QVERIFY(AllData::parseStateData(dump));

        // Status reports come unacknowledged and keep coming.
        QMetaObject::invokeMethod(link, "onWrite", Qt::QueuedConnection,
                                  Q_ARG(QByteArray, AllData::buildCommand(0, 245, 127)));
        QVERIFY(!await(hex("f2f5")).isEmpty());
        // The first report was taken out of received, so this one proves that a second arrived.
        QVERIFY(!await(hex("f2f5")).isEmpty());
        QCOMPARE(failures.count(), 0);
    }

    // Parameter frames are echoed; bulk frames arrive whole and are applied.
    void uploadsAndEchoes()
    {
        received.clear();
        AllData::inputData[4].fader = 190;
        write(3, 4);
        // Channel 4 and fader 190, which is 0xbe, give 01 04 be.
        QCOMPARE(await(hex("0104")), hex("0104be"));

        AllData::sceneData = AllData::getStateData();
        AllData::sceneData[0] = char(0x21); // gain of CH1
        write(51, 242);
        write(-1, 242, 255, 0);
        QByteArray dump = await(hex("f200"));
        QVERIFY(!dump.isEmpty());
        dump.remove(0, 2);
        // Parsing the fresh dump overwrites the local records, so the gain checked next comes from
        // the emulator.
        QVERIFY(AllData::parseStateData(dump));
        QCOMPARE(AllData::inputData[0].gain, 0x21);

        DeviceState::currentChannel = 17;
        AllData::outputData[0].eqGain[2] = 77;
        write(65, 242);
        // Channel 17 appears as 0x11 in the prefix.
        const QByteArray eq = await(hex("f2091100"));
        QCOMPARE(eq.size(), 4 + 27);
        // After the 4 prefix bytes, gain index 2 lies at 7 + 2 * 4 = 15 of the 27 data bytes, byte
        // 19 of the payload.
        QCOMPARE(quint8(eq.at(4 + 7 + 2 * 4)), quint8(77));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorLink)
#include "tst_emulator_link.moc"
