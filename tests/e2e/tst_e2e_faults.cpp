// Failure paths of the connect sequence against the emulator over loopback TCP:
// wrong console, refused link, refused TCP target, every stalled step ended by
// the watchdog, the resend give-up, a lost link, late acknowledgements of the MP3 buttons and of a dragged
// slider's frames (its echoes come back while the drag goes on), the console's lost-link and
// update-failed reports, stray or short console messages, a disconnect
// with changes still queued, and what is told of them while the link drains.

#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "eff_view.h"
#include "load_save.h"
#include "loadfxmode.h"
#include "m_selectview.h"
#include "mainoutputview.h"
#include "promptrecorder.h"
#include "levelmeter.h"
#include "mainwindow.h"
#include "outputview.h"
#include "supervision.h"
#include "mainwindowprobe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QProgressBar>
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

// Meters of the level strip and the pages that show anything, main meter segments included.
int litMeters(QWidget* window)
{
    int n = 0;
    for (LevelMeter* m : window->findChildren<LevelMeter*>())
        n += (m->leftLevel() != 0) + (m->rightLevel() != 0);
    for (QProgressBar* b : window->findChildren<QProgressBar*>())
        n += b->objectName().startsWith(QLatin1String("progressBar_")) && b->value() != b->minimum();
    return n;
}

bool consoleSends(e2e::Rig& rig, const QByteArray& payload)
{
    return rig.emulator.command(QStringLiteral("send ") + QString::fromLatin1(payload.toHex()));
}

// The last frame from the PC whose payload starts with prefix; empty when none.
QByteArray lastFromPc(e2e::Rig& rig, const QByteArray& prefix)
{
    QByteArray last;
    for (const QByteArray& p : rig.tap->framesFromPc())
        if (p.startsWith(prefix))
            last = p;
    return last;
}

// Notes with each box whether the console had acknowledged, on the wire, the
// frame of the action the box tells done.
class ToldWhenAcknowledged : public PromptRecorder
{
public:
    explicit ToldWhenAcknowledged(e2e::Rig& r) : rig(r) {}
    QMessageBox::StandardButton box(const Prompts::Box& b) override
    {
        const QByteArray prefix = awaited.value(b.text);
        if (!prefix.isEmpty()) {
            const QByteArray frame = lastFromPc(rig, prefix);
            acked << (!frame.isEmpty() && rig.tap->acknowledged(frame));
        }
        overWindow << rig.window->isVisible();
        return PromptRecorder::box(b);
    }
    QMap<QString, QByteArray> awaited; // text of a done box, prefix of its frame
    QList<bool> acked;
    QList<bool> overWindow; // for each box: the window was still shown

private:
    e2e::Rig& rig;
};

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
    void dragWithLateEchoes_data();
    void dragWithLateEchoes();
    void consoleVariants_data();
    void consoleVariants();
    void disconnectBehindChanges();
    void disconnectDrain_data();
    void disconnectDrain();
    void presetDialogAfterLinkLost();
    void storeQueuedWhenConsoleEndsLink();
    void metersZeroWhenLinkGoes_data();
    void metersZeroWhenLinkGoes();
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
    QTest::qWait(testtime::quiet(1000));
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
    QTest::addColumn<int>("interval"); // the real value; a sanitizer build lengthens it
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
    interval = supervision::ms(interval);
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
    // Measured from the frame on the wire, which leaves up to a tick (and on a
    // loaded machine some scheduling) after the watchdog starts.
    const qint64 waited = rig.boxes->boxes.first().at - from;
    QVERIFY2(waited > interval - testtime::ceiling(500) && waited < interval + testtime::ceiling(5000),
             qPrintable(QString::number(waited)));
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
    QTest::qWait(supervision::ms(8000));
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
    QTest::qWait(testtime::quiet(2000));
    QVERIFY(e2e::labelStartingWith(rig.window, QStringLiteral("文件数:2/9")));
    QCOMPARE(playerStatus(rig), 1);
    QCOMPARE(rig.tap->countFromPc(hex("FE 01")), 1);
    QCOMPARE(rig.tap->countFromPc(hex("FE 02")), 1);

    QVERIFY(QMetaObject::invokeMethod(rig.window, "MP3_ButtonSlot", Qt::DirectConnection, Q_ARG(int, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(hex("FE 04 02")) >= 2, testtime::ceiling(5000));
    QTest::qWait(testtime::quiet(1000));
    QCOMPARE(AllData::mp3PlayMode, 2);
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QVERIFY(rig.online());
    QCOMPARE(rig.boxes->boxes.size(), 1);
}

void E2eFaults::dragWithLateEchoes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QByteArray>("prefix"); // the frames of this slider start so
    QTest::addColumn<int>("offset");        // where their value is
    QTest::newRow("AUX1 attack") << 17 << "horizontalSlider_Start_time" << hex("0B 11") << 4;
    QTest::newRow("AUX1 delay") << 17 << "horizontalSlider_Delay" << hex("0E 11 00") << 3;
    QTest::newRow("MAIN right delay") << 21 << "horizontalSlider_Delay_R" << hex("0E 15 01") << 3;
}

// The console acknowledges late, so the echo of each applied value comes back
// while the operator's drag has moved on. The drag ends where it was let go, on
// the console and in the tables, and the editor never sends a value back.
void E2eFaults::dragWithLateEchoes()
{
    QFETCH(int, channel);
    QFETCH(QString, slider);
    QFETCH(QByteArray, prefix);
    QFETCH(int, offset);
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--ack-delay"), QStringLiteral("120"), QStringLiteral("--ack-delay-code"),
                       QString::fromLatin1(prefix.left(1).toHex()), QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    // The operator works in the window: it is active, the slider takes the focus.
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window));
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Qt::DirectConnection, Q_ARG(int, channel)));
    QWidget* page = channel == 21 ? static_cast<QWidget*>(rig.window->findChild<MainOutputView*>())
                                  : static_cast<QWidget*>(rig.window->findChild<OutputView*>());
    QVERIFY(page && page->isVisible());
    QSlider* s = page->findChild<QSlider*>(slider);
    QVERIFY(s && s->isVisible());

    const int start = s->value();
    const int step = start + 40 <= s->maximum() ? 1 : -1;
    const int to = start + 40 * step;
    auto ownFrames = [&](const QList<e2e::WireEvent>& events, qint64 before) {
        QList<int> values;
        for (const e2e::WireEvent& e : events)
            if (!e.ack && e.payload.startsWith(prefix) && e.payload.size() > offset && (before < 0 || e.at < before))
                values << quint8(e.payload.at(offset));
        return values;
    };

    s->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(s->hasFocus());
    s->setSliderDown(true);
    for (int v = start + step; v != to + step; v += step) {
        s->setSliderPosition(v);
        QTest::qWait(25); // the operator's hand; echoes come in meanwhile
    }
    const qint64 released = e2e::now();
    s->setSliderDown(false);
    QVERIFY2(!ownFrames(rig.tap->toPc(), released).isEmpty(), "no echo came back during the drag");

    // Wait until the editor has sent nothing more for a while and the console has taken its last frame.
    int seen = -1;
    QVERIFY(QTest::qWaitFor([&] {
        const int n = ownFrames(rig.tap->fromPc(), -1).size();
        const bool quiet = n == seen && rig.emulator.stats().value(QStringLiteral("pending"), -1) == 0;
        seen = n;
        if (!quiet)
            QTest::qWait(testtime::quiet(600));
        return quiet;
    }, testtime::ceiling(30000)));
    QVERIFY(e2e::syncWithConsole(rig, 77));

    // Only the operator's values went out, in the drag's order, the last one the released value.
    const QList<int> sentValues = ownFrames(rig.tap->fromPc(), -1);
    QVERIFY(!sentValues.isEmpty());
    QCOMPARE(sentValues.last(), to);
    for (int i = 1; i < sentValues.size(); ++i)
        QVERIFY2((sentValues[i] - sentValues[i - 1]) * step >= 0, qPrintable(QStringLiteral("sent back: %1 after %2")
                                                                              .arg(sentValues[i]).arg(sentValues[i - 1])));
    QCOMPARE(s->value(), to);
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    const OutputChannelData& r = AllData::outputData[channel - 17];
    const int stored = slider.endsWith(QLatin1String("Start_time")) ? r.compAttack
                     : slider.endsWith(QLatin1String("_R"))         ? r.delayR
                                                                    : r.delayL;
    QCOMPARE(stored, to);
    QVERIFY(rig.online());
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

void E2eFaults::disconnectDrain_data()
{
    QTest::addColumn<QStringList>("args"); // how the console acknowledges the mute
    QTest::addColumn<QString>("then");     // what the operator does while the link drains
    QTest::addColumn<QStringList>("acked");
    QTest::addColumn<QStringList>("told");
    // Acknowledged once the link resends it, about 450 ms after it went out.
    const QStringList onResend{"--ack-delay", "5000", "--ack-delay-code", "02", "--ack-on-resend"};
    // Acknowledged after the link has given up.
    const QStringList tooLate{"--ack-delay", "8000", "--ack-delay-code", "02"};
    const QStringList all{"mute", "fader", "store", "fx store"};
    const QString sceneDone = QStringLiteral("保存模式完成！");
    const QString fxDone = QStringLiteral("成功保存到效果模式1!");
    const QString connectFirst = QStringLiteral("请先连接到设备!");
    QTest::newRow("the drain completes") << onResend << QString() << all << QStringList{sceneDone, fxDone};
    QTest::newRow("the drain runs out") << tooLate << QString() << QStringList() << QStringList{kTimeout};
    QTest::newRow("connect during the drain") << onResend << "connect" << all
                                              << QStringList{sceneDone, fxDone, QStringLiteral("数据更新完成!")};
    QTest::newRow("an effect action during the drain")
        << onResend << "effect" << all << QStringList{connectFirst, connectFirst, sceneDone, fxDone};
    // The window closed instead of Disconnect: it goes once the link has closed.
    const QString quit = QStringLiteral("是否要退出程序？");
    QTest::newRow("quit, the drain completes") << onResend << "quit" << all << QStringList{quit, sceneDone, fxDone};
    QTest::newRow("quit, the drain runs out") << tooLate << "quit" << QStringList() << QStringList{quit, kTimeout};
}

// CH1 muted (its acknowledgement slow), the CH3 fader moved, scene 9 and FX1's
// user mode 1 stored, then Disconnect: until the link has closed, each store is
// told done when the console has acknowledged it, and a close with changes
// never acknowledged says so. Connect waits for the close; the effects page
// takes nothing once the window is offline.
void E2eFaults::disconnectDrain()
{
    QFETCH(QStringList, args);
    QFETCH(QString, then);
    QFETCH(QStringList, acked);
    QFETCH(QStringList, told);
    e2e::Rig rig;
    QVERIFY(rig.start(args + QStringList{"--status-ms", "0"}));
    QVERIFY(rig.connectOnline());
    // FX1's page loaded, then back to the overview.
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Qt::DirectConnection, Q_ARG(int, 15)));
    EFF_View* fx = rig.window->findChild<EFF_View*>();
    QVERIFY(fx && fx->isVisible() && fx->saveMenu());
    QVERIFY(e2e::invoke(rig.window, "enterSelectWindow"));
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    QVERIFY(overview && overview->isVisible());
    const int preset = AllData::fxData[0].presetNumber;
    const QString presetCaption = fx->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"))->text();

    const QMap<QString, QByteArray> prefixes{{"mute", hex("02 00")},
                                             {"fader", hex("01 02")},
                                             {"store", hex("F3 00 09")},
                                             {"fx store", hex("21 0F 15")}};
    ToldWhenAcknowledged prompts(rig);
    prompts.awaited.insert(QStringLiteral("保存模式完成！"), prefixes.value("store"));
    prompts.awaited.insert(QStringLiteral("成功保存到效果模式1!"), prefixes.value("fx store"));

    // The scene dialog open first: from the mute on, the actions follow each
    // other within the mute's wait for its acknowledgement.
    QVERIFY(e2e::invoke(rig.window, "Actoin_Save"));
    Load_Save* scenes = rig.window->findChild<Load_Save*>();
    QVERIFY(scenes && scenes->isVisible());
    QTest::mouseClick(overview->muteButton(0), Qt::LeftButton);
    QVERIFY(sent(rig, prefixes.value("mute").left(2) + char(AllData::inputData[0].mute)));
    e2e::dragSlider(overview->faderSlider(2), 123);
    QCOMPARE(AllData::inputData[2].fader, 123);
    QTest::mouseClick(scenes->modeButton(8), Qt::LeftButton);
    for (QAction* a : fx->saveMenu()->actions())
        if (a->text() == QStringLiteral("User-1"))
            a->trigger();
    QTest::qWait(50);
    if (then == QLatin1String("quit")) {
        QVERIFY(!rig.window->close());
        // Shown until the link has closed.
        QVERIFY(rig.window->isVisible());
    } else {
        rig.connectAction();
    }
    QVERIFY(!rig.online());

    auto* link = communication::CommunicationExecute::getInstance();
    if (then == QLatin1String("connect")) {
        // The disconnect request taken by the link, which still drains.
        QMetaObject::invokeMethod(link, [] {}, Qt::BlockingQueuedConnection);
        QVERIFY2(link->isConnect(), "the link no longer drains");
        rig.connectAction();
        // The connect waits for the close, and the window with it.
        QVERIFY(!rig.window->isEnabled());
        QVERIFY(e2e::busyOverlay(rig.window)->isVisible());
        QCOMPARE(e2e::busyOverlay(rig.window)->text(), QStringLiteral("正在连接，请稍等。"));
    } else if (then == QLatin1String("effect")) {
        QTest::qWait(50);
        QVERIFY2(link->isConnect(), "the link no longer drains");
        for (QAction* a : fx->saveMenu()->actions())
            if (a->text() == QStringLiteral("User-2"))
                a->trigger();
        LoadFxMode* dialog = fx->presetDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->modeButton(4)->click();
        });
        fx->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"))->click();
    }
    if (then == QLatin1String("connect")) {
        QTRY_VERIFY_WITH_TIMEOUT(prompts.texts().contains(QStringLiteral("数据更新完成!")), testtime::ceiling(20000));
        QVERIFY(rig.online());
        QCOMPARE(rig.tap->connections(), 2);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!link->isConnect(), testtime::ceiling(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
        // Anything told of the close has been told.
        QTest::qWait(testtime::quiet(300));
    }
    if (then == QLatin1String("quit")) {
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isVisible(), testtime::ceiling(5000));
        // Every box came while the window was still there.
        QVERIFY(!prompts.overWindow.contains(false));
    }
    QCOMPARE(prompts.texts(), told);
    QVERIFY(!prompts.acked.contains(false));
    QStringList consoleAcked;
    for (const QString& name : QStringList{"mute", "fader", "store", "fx store"}) {
        const QByteArray frame = lastFromPc(rig, prefixes.value(name));
        if (!frame.isEmpty() && rig.tap->acknowledged(frame))
            consoleAcked << name;
    }
    QCOMPARE(consoleAcked, acked);
    QVERIFY(rig.tap->countFromPc(hex("F0 00")) >= 1);
    // The effects page sent nothing while the link drained, nor shows a preset the console never got.
    QCOMPARE(rig.tap->countFromPc(hex("21 0F 16")), 0);
    QCOMPARE(int(AllData::fxData[0].presetNumber), preset);
    QCOMPARE(fx->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"))->text(), presetCaption);
    if (then == QLatin1String("connect")) {
        // The new connection's dump keeps the operator's fader move: the console had it.
        QCOMPARE(AllData::inputData[2].fader, 123);
        QString why;
        QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    } else {
        verifyIdle(rig);
    }
}

// FX1's preset dialog is open when the console reports the link lost: the
// dialog closes, and no preset is shown on the page as the console's.
void E2eFaults::presetDialogAfterLinkLost()
{
    e2e::Rig rig;
    QVERIFY(rig.start({"--status-ms", "0"}));
    QVERIFY(rig.connectOnline());
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Qt::DirectConnection, Q_ARG(int, 15)));
    EFF_View* fx = rig.window->findChild<EFF_View*>();
    QVERIFY(fx && fx->isVisible());
    QToolButton* presetButton = fx->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"));
    QVERIFY(presetButton);
    const int preset = AllData::fxData[0].presetNumber;
    const QString presetCaption = presetButton->text();
    PromptRecorder prompts;
    LoadFxMode* dialog = fx->presetDialog();
    bool offline = false;
    QTimer::singleShot(0, dialog, [&] {
        if (!dialog->isVisible() || !consoleSends(rig, hex("F1 00 7E")))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!rig.online(), testtime::ceiling(5000));
        offline = true;
        if (dialog->isVisible())
            dialog->modeButton(4)->click();
    });
    presetButton->click();
    QVERIFY(offline);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(int(AllData::fxData[0].presetNumber), preset);
    QCOMPARE(presetButton->text(), presetCaption);
}

// CH1 muted (its acknowledgement slow), scene 9 stored behind it, then the
// console reports the link lost: the store never reaches the console, and the
// operator is told so.
void E2eFaults::storeQueuedWhenConsoleEndsLink()
{
    e2e::Rig rig;
    QVERIFY(rig.start({"--status-ms", "0", "--ack-delay", "5000", "--ack-delay-code", "02"}));
    QVERIFY(rig.connectOnline());
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    QVERIFY(overview && overview->isVisible());
    PromptRecorder prompts;
    QVERIFY(e2e::invoke(rig.window, "Actoin_Save"));
    Load_Save* scenes = rig.window->findChild<Load_Save*>();
    QVERIFY(scenes && scenes->isVisible());
    QTest::mouseClick(overview->muteButton(0), Qt::LeftButton);
    QVERIFY(sent(rig, hex("02 00") + char(AllData::inputData[0].mute)));
    QTest::mouseClick(scenes->modeButton(8), Qt::LeftButton);
    QVERIFY(consoleSends(rig, hex("F1 00 7E")));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.online(), testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    QCOMPARE(rig.tap->countFromPc(hex("F3 00 09")), 0);
    const QStringList timedOut{QStringLiteral("通信超时，请检查相应的接口 !")};
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), timedOut, testtime::ceiling(5000));
}

void E2eFaults::metersZeroWhenLinkGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("box");
    QTest::newRow("disconnect") << "disconnect" << QString();
    QTest::newRow("console reports the link lost") << "report" << QString();
    QTest::newRow("connection broken") << "drop" << kTimeout;
}

// Status reports light the meters; once the link goes, every meter reads zero
// and stays there.
void E2eFaults::metersZeroWhenLinkGoes()
{
    QFETCH(QString, how);
    QFETCH(QString, box);
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("100")}));
    QVERIFY(rig.connectOnline());
    rig.boxes->boxes.clear();
    QTRY_VERIFY_WITH_TIMEOUT(litMeters(rig.window) > 10, testtime::ceiling(5000));

    if (how == QLatin1String("disconnect"))
        rig.connectAction();
    else if (how == QLatin1String("report"))
        QVERIFY(consoleSends(rig, hex("F1 05 7E")));
    else
        rig.tap->dropClient();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.online(), testtime::ceiling(15000));
    QTRY_COMPARE_WITH_TIMEOUT(rig.boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box}, testtime::ceiling(15000));
    QCOMPARE(litMeters(rig.window), 0);
    // Reports still on their way are dropped.
    QTest::qWait(testtime::quiet(500));
    QCOMPARE(litMeters(rig.window), 0);
    verifyIdle(rig);
}

QTEST_MAIN(E2eFaults)
#include "tst_e2e_faults.moc"
