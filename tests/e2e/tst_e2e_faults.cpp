// Failure paths of the connect sequence against the emulator over loopback TCP:
// wrong console, refused link, refused TCP target, every stalled step ended by
// the watchdog, the resend give-up, a lost link, late acknowledgements of the MP3 buttons, the console's lost-link and
// update-failed reports, stray or short console messages, and a disconnect
// with changes still queued.

#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "mainwindow.h"
#include "../dispatch/mainwindowprobe.h"

#include <QLabel>
#include <algorithm>
#include <QtTest>

using e2e::hex;

namespace {

const QString kTimeout = QStringLiteral("通信超时，请检查相应的接口 !");

// The window is back in idle and the link is closed.
void verifyIdle(e2e::Rig& rig)
{
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Brelt Control V3.0.2"));
    QVERIFY(e2e::findAction(rig.window, {QStringLiteral("连接")}));
    QVERIFY(rig.window->isEnabled());
    QVERIFY(!e2e::busyOverlay(rig.window)->isVisible());
    if (rig.tap)
        QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
}

bool sent(e2e::Rig& rig, const QByteArray& payload, int times = 1, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return rig.tap->countFromPc(payload) >= times; }, timeoutMs);
}

qint64 nthFromPc(e2e::Rig& rig, const QByteArray& payload, int n)
{
    for (const e2e::WireEvent& e : rig.tap->fromPc())
        if (!e.ack && e.payload == payload && --n == 0)
            return e.at;
    return -1;
}

bool consoleSends(e2e::Rig& rig, const QByteArray& payload)
{
    return rig.emulator.command(QStringLiteral("send ") + QString::fromLatin1(payload.toHex()));
}

} // namespace

class E2eFaults : public QObject
{
    Q_OBJECT

private slots:
    void rejected_data();
    void rejected();
    void tcpRefused();
    void stalledStep_data();
    void stalledStep();
    void resendGiveUp();
    void lostLink();
    void consoleReportsLoss_data();
    void consoleReportsLoss();
    void strayMessagesOnline();
    void updateFailedBeforeAccepted();
    void mp3LateAcknowledgements();
    void consoleVariants_data();
    void consoleVariants();
    void disconnectBehindChanges();
};

void E2eFaults::rejected_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("parent");
    QTest::addColumn<bool>("connectSent");
    QTest::newRow("wrong console") << QStringList{"--identity", "1215"} << "请检查当前机型!"
                                   << int(QMessageBox::Information) << true << false;
    QTest::newRow("two identity bytes missing") << QStringList{"--identity", "12"} << "请检查当前机型!"
                                                << int(QMessageBox::Information) << true << false;
    QTest::newRow("link refused") << QStringList{"--refuse-link"} << "联机失败!" << int(QMessageBox::Warning) << false << true;
}

void E2eFaults::rejected()
{
    QFETCH(QStringList, args);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(bool, parent);
    QFETCH(bool, connectSent);
    e2e::Rig rig;
    QVERIFY(rig.start(args));
    rig.connectAction();
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes->texts(), QStringList{text}, testtime::ceiling(10000));
    const e2e::BoxRecord box = rig.boxes->boxes.first();
    QCOMPARE(box.title, QStringLiteral("Brelt"));
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.hasParent, parent);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    verifyIdle(rig);
    QCOMPARE(rig.tap->countFromPc(hex("F0 7F")), connectSent ? 1 : 0);
    QCOMPARE(rig.tap->countFromPc(hex("FF F2 00")), 0);
    // The search ended: nothing else is tried.
    QTest::qWait(1000);
    QCOMPARE(rig.tap->connections(), 1);
    QCOMPARE(rig.boxes->boxes.size(), 1);
}

void E2eFaults::tcpRefused()
{
    e2e::Rig rig;
    QVERIFY(rig.startWithoutConsole(e2e::closedPort()));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        rig.connectAction();
        QVERIFY(!rig.window->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes->boxes.size(), attempt, testtime::ceiling(10000));
        QCOMPARE(rig.boxes->boxes.last().text, QStringLiteral("conn err!"));
        QCOMPARE(rig.boxes->boxes.last().icon, QMessageBox::Information);
        QVERIFY(rig.boxes->boxes.last().hasParent);
        verifyIdle(rig);
    }
}

void E2eFaults::stalledStep_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("waitFor");  // editor frame after which the console injects
    QTest::addColumn<QByteArray>("inject");   // console payload, or empty
    QTest::addColumn<QByteArray>("measureFrom");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("polls"); // status polls sent meanwhile
    QTest::newRow("identity") << QStringList{"--stall", "identity"} << QByteArray() << QByteArray() << hex("FF F7") << 1 << 6000 << 0;
    QTest::newRow("connect") << QStringList{"--stall", "connect"} << QByteArray() << QByteArray() << hex("F0 7F") << 1 << 3500 << 0;
    QTest::newRow("dump") << QStringList{"--stall", "dump"} << QByteArray() << QByteArray() << hex("FF F2 00") << 1 << 6000 << 0;
    QTest::newRow("dump after dsp ready") << QStringList{"--stall", "dump"} << hex("FF F2 00") << hex("F1 00 7F")
                                          << hex("FF F2 00") << 2 << 8000 << 0;
    // The effect block still asks for status reports, but no longer ends the watchdog.
    QTest::newRow("effect block during the dump") << QStringList{"--stall", "dump"} << hex("FF F2 00")
                                                  << (hex("F2 A0 0F 00") + QByteArray(47, char(1))) << hex("FF F2 00") << 1
                                                  << 6000 << 1;
    QTest::newRow("short dump") << QStringList{"--short-dump"} << QByteArray() << QByteArray() << hex("FF F2 00") << 1 << 6000 << 0;
}

// A step the console never completes ends after its watchdog interval in the
// time-out box; nothing claims the dump was loaded.
void E2eFaults::stalledStep()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, waitFor);
    QFETCH(QByteArray, inject);
    QFETCH(QByteArray, measureFrom);
    QFETCH(int, occurrence);
    QFETCH(int, interval);
    QFETCH(int, polls);
    e2e::Rig rig;
    QVERIFY(rig.start(args));
    rig.connectAction();
    if (!waitFor.isEmpty()) {
        QVERIFY(sent(rig, waitFor));
        QVERIFY(consoleSends(rig, inject));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->boxes.isEmpty(), testtime::ceiling(interval + 15000));
    QCOMPARE(rig.boxes->texts(), QStringList{kTimeout});
    QVERIFY(rig.boxes->boxes.first().hasParent);
    const qint64 from = nthFromPc(rig, measureFrom, occurrence);
    QVERIFY(from >= 0);
    const qint64 waited = rig.boxes->boxes.first().at - from;
    QVERIFY2(waited > interval - 500 && waited < interval + 5000, qPrintable(QString::number(waited)));
    QCOMPARE(rig.tap->countFromPc(hex("F5 7F")), polls);
    QCOMPARE(rig.tap->countFromPc(hex("FA")), 0);
    QVERIFY(!rig.boxes->texts().contains(QStringLiteral("数据更新完成!")));
    verifyIdle(rig);
    QCOMPARE(rig.tap->connections(), 1);
}

// The console never acknowledges: the link gives up after the third
// transmission of the identity query.
void E2eFaults::resendGiveUp()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--no-ack")}));
    rig.connectAction();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->boxes.isEmpty(), testtime::ceiling(15000));
    QCOMPARE(rig.boxes->texts(), QStringList{kTimeout});
    QCOMPARE(rig.tap->countFromPc(hex("FF F7")), 3);
    const qint64 waited = rig.boxes->boxes.first().at - rig.tap->firstFromPc(hex("FF F7"));
    QVERIFY2(waited > 1000 && waited < 5500, qPrintable(QString::number(waited)));
    verifyIdle(rig);
}

// The TCP connection breaks while online: the unacknowledged heartbeat ends it.
void E2eFaults::lostLink()
{
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());
    rig.boxes->boxes.clear();
    rig.tap->dropClient();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->boxes.isEmpty(), testtime::ceiling(15000));
    QCOMPARE(rig.boxes->texts(), QStringList{kTimeout});
    verifyIdle(rig);
    QVERIFY(!MainWindowProbe(rig.window).mp3BarShown());
}

void E2eFaults::consoleReportsLoss_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("box");
    QTest::newRow("lost while loading") << QStringList{"--stall", "dump"} << false << hex("F1 05 7E") << QString();
    QTest::newRow("lost online") << QStringList() << true << hex("F1 05 7E") << QString();
    QTest::newRow("update failed online") << QStringList() << true << hex("F1 F2 7E") << "数据更新异常!";
    QTest::newRow("update failed while loading") << QStringList{"--stall", "dump"} << false << hex("F1 F2 7E")
                                                 << "数据更新异常!";
}

// After the console reports the link lost, nothing goes on by itself: no
// heartbeat, no watchdog, no new connection.
void E2eFaults::consoleReportsLoss()
{
    QFETCH(QStringList, args);
    QFETCH(bool, online);
    QFETCH(QByteArray, report);
    QFETCH(QString, box);
    e2e::Rig rig;
    QVERIFY(rig.start(args));
    if (online) {
        QVERIFY(rig.connectOnline());
        rig.boxes->boxes.clear();
    } else {
        rig.connectAction();
        QVERIFY(sent(rig, hex("FF F2 00")));
    }
    QVERIFY(consoleSends(rig, report));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.online(), testtime::ceiling(5000));
    if (!box.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes->texts(), QStringList{box}, testtime::ceiling(5000));
        QCOMPARE(rig.boxes->boxes.first().icon, QMessageBox::Warning);
        QVERIFY(!rig.boxes->boxes.first().hasParent);
    }
    verifyIdle(rig);
    const int frames = rig.tap->framesFromPc().size();
    // Longer than the dump watchdog and two heartbeat periods.
    QTest::qWait(8000);
    QCOMPARE(rig.tap->framesFromPc().size(), frames);
    QCOMPARE(rig.tap->connections(), 1);
    QCOMPARE(rig.boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box});
    verifyIdle(rig);
}

// Identity answers and link states that no step waits for leave a live
// connection alone.
void E2eFaults::strayMessagesOnline()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(sent(rig, hex("F5 7F")));
    const int frames = rig.tap->framesFromPc().size();
    for (const QByteArray& p : {hex("F7 12 16"), hex("F7 12 15"), hex("F1 F0 7F"), hex("F1 F0 7E")})
        QVERIFY(consoleSends(rig, p));
    QVERIFY(consoleSends(rig, hex("01 15 63")));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::outputData[4].fader, 0x63, testtime::ceiling(5000));
    for (const QByteArray& p : rig.tap->framesFromPc().mid(frames))
        QCOMPARE(p, hex("FA"));
    QVERIFY(rig.online());
    QVERIFY(rig.window->isEnabled());
    QVERIFY(!e2e::busyOverlay(rig.window)->isVisible());
    QCOMPARE(rig.boxes->boxes.size(), 1);
    QVERIFY(rig.tap->clientConnected());
}

// A failed-update report before the console accepted the link is not taken as
// a connection; the connect step still times out.
void E2eFaults::updateFailedBeforeAccepted()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--stall"), QStringLiteral("connect")}));
    rig.connectAction();
    QVERIFY(sent(rig, hex("F0 7F")));
    QVERIFY(consoleSends(rig, hex("F1 F2 7E")));
    QVERIFY(consoleSends(rig, hex("F1 05 7E")));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes->boxes.isEmpty(), testtime::ceiling(15000));
    QCOMPARE(rig.boxes->texts(), QStringList{kTimeout});
    QVERIFY(!rig.online());
    verifyIdle(rig);
}

// The player status of the latest status report the console sent.
int playerStatus(e2e::Rig& rig)
{
    const QList<e2e::WireEvent> events = rig.tap->toPc();
    for (int i = events.size() - 1; i >= 0; --i)
        if (events.at(i).payload.startsWith(hex("F2 F5")) && events.at(i).payload.size() > 35)
            return quint8(events.at(i).payload.at(35));
    return -1;
}

// The console acknowledges MP3 frames later than the editor resends. A press
// still moves one song and a play is not undone; the play mode, an absolute
// value, may be resent and stays what was chosen.
void E2eFaults::mp3LateAcknowledgements()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--ack-delay"), QStringLiteral("700"), QStringLiteral("--ack-delay-code"),
                       QStringLiteral("FE"), QStringLiteral("--status-ms"), QStringLiteral("100")}));
    QVERIFY(rig.connectOnline());
    QTRY_VERIFY_WITH_TIMEOUT(e2e::labelStartingWith(rig.window, QStringLiteral("文件数:1/9")), testtime::ceiling(5000));
    QVERIFY(QMetaObject::invokeMethod(rig.window, "MP3_ButtonSlot", Qt::DirectConnection, Q_ARG(int, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(e2e::labelStartingWith(rig.window, QStringLiteral("文件数:2/9")), testtime::ceiling(5000));
    QVERIFY(QMetaObject::invokeMethod(rig.window, "MP3_ButtonSlot", Qt::DirectConnection, Q_ARG(int, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(playerStatus(rig), 1, testtime::ceiling(5000));
    QTest::qWait(2000);
    QVERIFY(e2e::labelStartingWith(rig.window, QStringLiteral("文件数:2/9")));
    QCOMPARE(playerStatus(rig), 1);
    QCOMPARE(rig.tap->countFromPc(hex("FE 01")), 1);
    QCOMPARE(rig.tap->countFromPc(hex("FE 02")), 1);

    QVERIFY(QMetaObject::invokeMethod(rig.window, "MP3_ButtonSlot", Qt::DirectConnection, Q_ARG(int, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(hex("FE 04 02")) >= 2, testtime::ceiling(5000));
    QTest::qWait(1000);
    QCOMPARE(AllData::mp3PlayMode, 2);
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QVERIFY(rig.online());
    QCOMPARE(rig.boxes->boxes.size(), 1);
}

void E2eFaults::consoleVariants_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("dumpRequests");
    QTest::newRow("DSP starting, then ready") << "--dsp-start" << 2;
    QTest::newRow("effect block inside the dump") << "--fx-during-dump" << 1;
}

// Console behaviours the editor meets rarely: it still comes online with the
// console's records.
void E2eFaults::consoleVariants()
{
    QFETCH(QString, option);
    QFETCH(int, dumpRequests);
    e2e::Rig rig;
    QVERIFY(rig.start({option}));
    QVERIFY(rig.connectOnline());
    QCOMPARE(rig.tap->countFromPc(hex("FF F2 00")), dumpRequests);
    QCOMPARE(rig.boxes->texts(), QStringList{QStringLiteral("数据更新完成!")});
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
}

// The operator's last changes reach the console before the disconnect request,
// and the link closes once the console has taken them all.
void E2eFaults::disconnectBehindChanges()
{
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());
    QList<QByteArray> changes;
    for (int ch = 0; ch < 8; ++ch) {
        const QByteArray frame = AllData::buildCommand(3, ch, 0, 40 + ch);
        changes << frame.mid(9, frame.size() - 10);
        QVERIFY(QMetaObject::invokeMethod(rig.window, "CommunicationWrite", Qt::DirectConnection,
                                          Q_ARG(QByteArray, AllData::getCheck()), Q_ARG(QByteArray, frame)));
    }
    rig.connectAction();
    QVERIFY(!rig.online());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    QList<QByteArray> frames = rig.tap->framesFromPc();
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&](const QByteArray& p) { return !changes.contains(p) && p != hex("F0 00"); }),
                 frames.end());
    QCOMPARE(frames, changes + QList<QByteArray>{hex("F0 00")});
    QCOMPARE(rig.boxes->boxes.size(), 1);
    verifyIdle(rig);
}

QTEST_MAIN(E2eFaults)
#include "tst_e2e_faults.moc"
