// The serial side of the connect sequence: a socat pty offered as a bridge port
// with the emulator on its other end, a silent candidate skipped without a
// message, the fall-back to TCP, and the loss of the serial device; plus the
// rule that picks the bridge ports from the system's list.

#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "mainwindow.h"
#include "portscan.h"

#include <QFile>
#include <QtTest>

using e2e::hex;

class E2eSerial : public QObject
{
    Q_OBJECT

private slots:
    void bridgePorts_data();
    void bridgePorts();
    void onlineOverSerial();
    void silentCandidateSkipped();
    void serialThenTcp();
};

void E2eSerial::bridgePorts_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("hasIds");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("named") << "USB-SERIAL CH340" << false << 0 << 0 << true;
    QTest::newRow("lower case") << "usb-serial ch340" << false << 0 << 0 << false;
    QTest::newRow("other chip") << "FT232R USB UART" << true << 0x0403 << 0x6001 << false;
    QTest::newRow("bridge ids") << "USB Serial" << true << 0x1A86 << 0x7523 << true;
    QTest::newRow("vendor only") << "USB Serial" << true << 0x1A86 << 0x5523 << false;
    QTest::newRow("no ids") << "" << false << 0x1A86 << 0x7523 << false;
}

void E2eSerial::bridgePorts()
{
    QFETCH(QString, description);
    QFETCH(bool, hasIds);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, bridge);
    QCOMPARE(PortScan::isBridgePort(description, hasIds, quint16(vendor), quint16(product)), bridge);
}

// Editor on pty pair 1, a recording relay between the pairs, the emulator on pair 2.
void E2eSerial::onlineOverSerial()
{
    e2e::PtyPair editorPair, consolePair;
    QVERIFY(editorPair.start());
    QVERIFY(consolePair.start());
    e2e::SerialRelay relay(editorPair.b(), consolePair.a());
    QVERIFY(relay.isOpen());
    e2e::Rig rig;
    QVERIFY(rig.emulator.start({QStringLiteral("--random-state"), QStringLiteral("3")}, consolePair.b()));
    QVERIFY(rig.startWithoutConsole(e2e::closedPort()));
    const QString port = editorPair.a();
    const e2e::TtyLine line(port);
    PortScan::setLister([port] { return QStringList{port}; });
    QVERIFY(rig.connectOnline());
    QVERIFY(rig.online());
    QCOMPARE(line.settings(), QStringLiteral("115200 8N1"));

    // The status poll goes out when the dump has ended; the relay may not have passed it on yet.
    QTRY_VERIFY_WITH_TIMEOUT(relay.framesFromPc().size() >= 4, testtime::ceiling(5000));
    QCOMPARE(relay.framesFromPc().mid(0, 4), (QList<QByteArray>{hex("FF F7"), hex("F0 7F"), hex("FF F2 00"), hex("F5 7F")}));
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    // The ping is answered with the serial link type; the heartbeat runs.
    QVERIFY(rig.emulator.command(QStringLiteral("send FFF7")));
    QTRY_COMPARE_WITH_TIMEOUT(relay.countFromPc(hex("F7 0C 01")), 1, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(relay.countFromPc(hex("FA")) >= 1, testtime::ceiling(8000));

    // The bridge goes away.
    editorPair.kill();
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes->texts(), (QStringList{QStringLiteral("数据更新完成!"), QStringLiteral("USB断开 !")}), testtime::ceiling(10000));
    QVERIFY(rig.boxes->boxes.last().hasParent);
    QVERIFY(!rig.online());
    QVERIFY(rig.window->isEnabled());
    QVERIFY(e2e::findAction(rig.window, {QStringLiteral("连接")}));
}

// The first candidate never answers: the next one, the console's own line (which
// takes nothing on other settings than its own), is tried without a message.
void E2eSerial::silentCandidateSkipped()
{
    e2e::PtyPair silent;
    QVERIFY(silent.start());
    e2e::Rig rig;
    QVERIFY(rig.emulator.startOnPty());
    QVERIFY(rig.startWithoutConsole(e2e::closedPort()));
    const QStringList ports{silent.a(), rig.emulator.ptyPath()};
    PortScan::setLister([ports] { return ports; });
    QVERIFY(rig.connectOnline(30000));
    QCOMPARE(rig.boxes->texts(), QStringList{QStringLiteral("数据更新完成!")});
}

// No serial candidate answers: the TCP target from the settings is tried next.
void E2eSerial::serialThenTcp()
{
    e2e::PtyPair silent;
    QVERIFY(silent.start());
    e2e::Rig rig;
    QVERIFY(rig.start());
    const QString port = silent.a();
    PortScan::setLister([port] { return QStringList{port}; });
    QVERIFY(rig.connectOnline(30000));
    QCOMPARE(rig.boxes->texts(), QStringList{QStringLiteral("数据更新完成!")});
    QCOMPARE(rig.tap->connections(), 1);
    QVERIFY(rig.emulator.command(QStringLiteral("send FFF7")));
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F7 0C 02")), 1, testtime::ceiling(5000));
}

QTEST_MAIN(E2eSerial)
#include "tst_e2e_serial.moc"
