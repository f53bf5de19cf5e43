// The editor's window against the console emulator over loopback TCP: the whole
// connect sequence as the console sees it, the tables after the dump, the
// heartbeat, the console's messages landing in the tables, malformed frames,
// the ping, disconnect and close.

#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "mainwindow.h"
#include "tablesnapshot.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

using e2e::hex;

namespace {

QList<e2e::WireEvent> framesOf(const QList<e2e::WireEvent>& events)
{
    QList<e2e::WireEvent> l;
    for (const e2e::WireEvent& e : events)
        if (!e.ack)
            l << e;
    return l;
}

} // namespace

class E2eTcp : public QObject
{
    Q_OBJECT

private slots:
    void connectSequence();
    void consoleMessages_data();
    void consoleMessages();
    void malformedFrames();
    void disconnectAction();
    void disconnectWhileFrameInFlight();
    void closeWindow();
};

void E2eTcp::connectSequence()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--random-state"), QStringLiteral("7")}));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Brelt Control V3.0.2"));
    QVERIFY(rig.connectOnline());

    // What the operator sees once the dump is in.
    const e2e::BoxRecord done = rig.boxes->boxes.first();
    QCOMPARE(done.title, QStringLiteral("Brelt"));
    QCOMPARE(done.icon, QMessageBox::Information);
    QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
    QVERIFY(done.hasParent);
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Brelt Control V3.0.2 (Connect)"));
    QVERIFY(e2e::findAction(rig.window, {QStringLiteral("断开")}));
    QVERIFY(rig.window->isEnabled());
    QVERIFY(!e2e::busyOverlay(rig.window)->isVisible());

    // The tables hold the console's records.
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    // Status reports reach the MP3 bar.
    QTRY_VERIFY_WITH_TIMEOUT(e2e::labelStartingWith(rig.window, QStringLiteral("文件数:")), testtime::ceiling(5000));

    // Two heartbeats about 3000 ms apart.
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(hex("FA")) >= 3, testtime::ceiling(15000));

    const QList<e2e::WireEvent> sent = framesOf(rig.tap->fromPc());
    QVERIFY(sent.size() >= 7);
    QCOMPARE(sent.at(0).payload, hex("FF F7"));
    QCOMPARE(sent.at(1).payload, hex("F0 7F"));
    QCOMPARE(sent.at(2).payload, hex("FF F2 00"));
    QCOMPARE(sent.at(3).payload, hex("F5 7F"));
    QCOMPARE(sent.at(3).id, 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(sent.at(i).id >= 1 && sent.at(i).id <= 250);
    QList<qint64> beats;
    for (int i = 4; i < sent.size(); ++i) {
        QCOMPARE(sent.at(i).payload, hex("FA"));
        beats << sent.at(i).at;
    }
    for (int i = 1; i < beats.size(); ++i) {
        const qint64 gap = beats.at(i) - beats.at(i - 1);
        QVERIFY2(gap > 2000 && gap < 5000, qPrintable(QString::number(gap)));
    }
    // The first heartbeat follows the poll by one period, not at once.
    QVERIFY(beats.first() - sent.at(3).at > 2000);

    // Every console frame that asked for it was acknowledged.
    const QList<e2e::WireEvent> pcEvents = rig.tap->fromPc();
    for (const e2e::WireEvent& c : framesOf(rig.tap->toPc())) {
        if (c.id == 0 || c.at > beats.last() - 1000)
            continue;
        bool acked = false;
        for (const e2e::WireEvent& a : pcEvents)
            acked = acked || (a.ack && a.id == c.id && a.at >= c.at);
        QVERIFY2(acked, qPrintable(QStringLiteral("frame %1 id %2").arg(QString::fromLatin1(c.payload.left(3).toHex())).arg(c.id)));
    }
}

void E2eTcp::consoleMessages_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("field"); // which check below
    QTest::newRow("fader echo, linked partner") << hex("01 02 BE") << 0;
    QTest::newRow("eq band of aux1") << hex("09 11 0E 78 0A 3E 80") << 1;
    QTest::newRow("dca clear") << hex("2A 25 64") << 2;
    QTest::newRow("levels block") << (hex("F2 01 00") + QByteArray(22, char(33)) + QByteArray(6, char(44))) << 3;
    QTest::newRow("effect section") << (hex("F2 A0 10 00") + QByteArray(47, char(5))) << 4;
    QTest::newRow("link mode") << hex("FC 01") << 5;
}

// Messages sent by the console land in the tables.
void E2eTcp::consoleMessages()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, field);
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    AllData::dcaData[0].member[4] = 127;
    QVERIFY(rig.emulator.command(QStringLiteral("send ") + QString::fromLatin1(payload.toHex())));
    const std::function<bool()> checks[] = {
        [] { return AllData::inputData[2].fader == 190 && AllData::inputData[3].fader == 190; },
        [] { return AllData::outputData[0].eqFreq[14] == 16000 && AllData::outputData[0].eqQ[14] == 10; },
        [] { return AllData::dcaData[0].member[4] == 0; },
        [] { return AllData::inputData[14].fader == 33 && AllData::outputData[4].fader == 33 && AllData::dcaData[5].level == 44; },
        [] { return AllData::fxData[1].presetNumber == 5 && AllData::fxData[1].modeFxParams[8] == 5; },
        [] { return AllData::linkMode == 1 && AllData::inputData[2].linkPartner == 100; },
    };
    QVERIFY(QTest::qWaitFor(checks[field], testtime::ceiling(5000)));
}

// Out-of-range indices and short blocks from the console change nothing.
void E2eTcp::malformedFrames()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(e2e::syncWithConsole(rig, 1));
    const TableSnapshot before = TableSnapshot::take();
    const QByteArray bad[] = {
        hex("09 02 05 78 0A 3E 80"), hex("09 11 0F 78 0A 3E 80"), hex("09 23 06 78 0A 3E 80"), hex("14 02 04 10"),
        hex("15 02 09 7F"), hex("13 02 08 01"), hex("11 02 02 10"), hex("1D 0F 05 7F"), hex("20 0F 00 05 7F"),
        hex("20 10 03 0C 7F"), hex("27 0C 00 7F"), hex("28 23 07 7F"), hex("2A 25 16 7F"), hex("2A 2B 00 7F"),
        hex("01 FF 10"), hex("3A 0F 7F"), hex("17 20 01"), hex("FB 04 0C"), hex("FB 0C 0D"), hex("FC 02"),
        hex("F6 03 04 30"), hex("F2 01 00 01 02"), hex("F2 09 02 00 7F 00"), hex("F2 11 00 01"), hex("F2 14 05") + QByteArray(17, 1),
        hex("F2 A0 0F 00 01 02 03"), hex("F2 A0 10 04 01 02"), hex("F2 F5 01 02 03"), hex("F3 01 05 01 02"),
        hex("F2 00 01 02 03"), hex("04 05 01"), hex("0B 02 01 02 03"),
    };
    for (const QByteArray& p : bad)
        QVERIFY(rig.emulator.command(QStringLiteral("send ") + QString::fromLatin1(p.toHex())));
    QVERIFY(e2e::syncWithConsole(rig, 2));
    QCOMPARE(TableSnapshot::take().diff(before), QString());
    QVERIFY(rig.online());
    QVERIFY(rig.boxes->boxes.size() == 1);
}

void E2eTcp::disconnectAction()
{
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());

    // The console's ping is answered with the TCP link type.
    QVERIFY(rig.emulator.command(QStringLiteral("send FFF7")));
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F7 0C 02")), 1, testtime::ceiling(5000));

    rig.connectAction();
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->firstFromPc(hex("F0 00")) >= 0, testtime::ceiling(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Brelt Control V3.0.2"));
    QVERIFY(e2e::findAction(rig.window, {QStringLiteral("连接")}));
    QVERIFY(rig.window->isEnabled());
    // Nothing follows the disconnect request: no heartbeat, no new connection.
    const qint64 off = rig.tap->firstFromPc(hex("F0 00"));
    QTest::qWait(testtime::quiet(4000));
    for (const e2e::WireEvent& e : framesOf(rig.tap->fromPc()))
        QVERIFY(e.at <= off);
    QCOMPARE(rig.tap->connections(), 1);
    QCOMPARE(rig.boxes->boxes.size(), 1);

    // A second connect runs the whole sequence again.
    rig.boxes->boxes.clear();
    QVERIFY(rig.connectOnline());
    QCOMPARE(rig.tap->connections(), 2);
}

// The disconnect request reaches the line although another frame waits for its
// acknowledgement.
void E2eTcp::disconnectWhileFrameInFlight()
{
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());
    rig.tap->setForwardToPc(false);
    // The play-mode button's frame waits for its acknowledgement (and is resent
    // meanwhile, as often as the machine's speed lets the link's ticks come).
    QVERIFY(QMetaObject::invokeMethod(rig.window, "MP3_ButtonSlot", Qt::DirectConnection, Q_ARG(int, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(hex("FE 04 02")) >= 1, testtime::ceiling(3000));
    rig.connectAction();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    QCOMPARE(rig.tap->countFromPc(hex("F0 00")), 1);
}

void E2eTcp::closeWindow()
{
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());
    rig.boxes->boxes.clear();

    rig.boxes->setAnswer(QMessageBox::No);
    QVERIFY(!rig.window->close());
    QCOMPARE(rig.boxes->texts(), QStringList{QStringLiteral("是否要退出程序？")});
    QCOMPARE(rig.boxes->boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(rig.window->isVisible());
    QVERIFY(rig.online());
    QCOMPARE(rig.tap->countFromPc(hex("F0 00")), 0);

    rig.boxes->setAnswer(QMessageBox::Yes);
    // Connected, the window goes once the queue has drained and the link has closed.
    QVERIFY(!rig.window->close());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isVisible(), testtime::ceiling(5000));
    QVERIFY(!communication::CommunicationExecute::getInstance()->isConnect());
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F0 00")), 1, testtime::ceiling(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
}

QTEST_MAIN(E2eTcp)
#include "tst_e2e_tcp.moc"
