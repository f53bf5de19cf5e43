// The connect sequence as the window's handlers drive it: each console message,
// link result and timer event in each step, and what the operator sees after it;
// the target check before any TCP connect; the status reports with meters and
// the MP3 player's texts; the scene and DCA dialogs when the link goes and when
// the console's whole state comes.

#include "../e2e/e2esupport.h"
#include "testtime.h"
#include "alldata.h"
#include "levelmeter.h"
#include "vumeter2.h"
#include "m_selectview.h"
#include "mainview.h"
#include "inputview.h"
#include "outputview.h"
#include "dca.h"
#include "eff_view.h"
#include "load_save.h"
#include "m_feedbackdialog.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "portscan.h"
#include "promptrecorder.h"
#include "supervision.h"
#include "tablesnapshot.h"

#include <QAction>
#include <QProgressBar>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <QStatusBar>

#include <functional>

using e2e::hex;
using Step = MainWindow::LinkStep;

namespace {

// Places a window in a chosen connection step through MainWindowProbe, hands it one event or a
// script of events, and checks the step, timers, overlay, boxes and tables that result. Events
// take three routes: payloads go through the dispatcher, slots are invoked by name, and
// acknowledgements are emitted from the link's singleton. One window serves nearly all tests, so a
// test sets its own starting step while init resets the shared tables. Console states are made
// either from filler bytes or by writing values into the live tables, taking the image and
// restoring them before the message is sent.
const char* const kConnecting = "正在连接，请稍等。";
const char* const kLoading = "正在初始化数据，请稍等。";
const char* const kDspStarting = "正在初始化DSP，请稍等。";
const char* const kTimeout = "通信超时，请检查相应的接口 !";
const char* const kOffline = "请在联机状态使用!";

// A complete state image of filler. The bytes repeat 0 to 89, so byte 89 is 89 and byte 90 is 0
// again; the places where a test needs a certain value are set afterwards.
QByteArray dump()
{
    QByteArray d(AllData::StateDumpSizeExtra, char(0));
    for (int i = 0; i < d.size(); ++i)
        d[i] = char(i % 90);
    for (int ch = 0; ch < 12; ++ch)
        d[49 + ch] = char(100);
    // The filler would leave 3 here, while the tests use the modes 0 and 1.
    d[3] = 0; // link mode
    return d;
}

// Turns an action's name into its payload; a text that matches no name is read as hex digits.
QByteArray payloadFor(const QByteArray& action)
{
    if (action == "dump")
        return hex("F2 00") + dump();
    // The head is that of a dump but only 100 image bytes follow, so the window must keep waiting.
    if (action == "short dump")
        return hex("F2 00") + dump().left(100);
    // The third byte names scene 7, the scene that a click on mode button 6 recalls.
    if (action == "recalled state")
        return hex("F3 01 07") + dump();
    if (action == "effect section") {
        // Four head bytes and 47 bytes of value 1, 51 in all, so each field stored from it reads
        // 1.
        QByteArray p = hex("F2 A0 0F 00");
        p.append(47, char(1));
        return p;
    }
    return hex(action.constData());
}

// One start situation, one action and what must be seen afterwards. The texts are pointers to
// literals, which live as long as the program.
struct StepRow
{
    const char* name;
    Step from;
    bool serial;
    const char* action; // payload in hex, a named payload, or @slot(arg)
    Step to;
    // In unscaled milliseconds; the test passes it through supervision::ms before comparing.
    int watchdog;       // expected interval while running (real value), 0 stopped
    bool heartbeat;
    const char* overlay; // nullptr: hidden
    const char* box;     // nullptr: none
    // Compared as yes or no, so several emissions also pass; tcpInits below is an exact count.
    bool closes;         // commclose() emitted
    int tcpInits;        // Init(QString,int) emitted
};

// Built on the first call and kept, so steps_data and steps index the same rows.
const QVector<StepRow>& stepRows()
{
    // Rows whose event is ignored show what a step starts with: a watchdog of 6000 when
    // identifying or loading, 3500 when requesting, and the heartbeat without a watchdog when
    // online. A DSP report while loading lengthens the wait to 8000. The kind of link decides a
    // time-out: on TCP it ends in idle with a box, on serial the search goes on and one TCP Init
    // is emitted.
    static const QVector<StepRow> rows = {
        {"identity accepted", Step::Identifying, false, "F7 12 16", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"wrong identity", Step::Identifying, false, "F7 12 15", Step::Idle, 0, false, nullptr, "请检查当前机型!", true, 0},
        {"two-byte identity is wrong", Step::Identifying, true, "F7 12", Step::Idle, 0, false, nullptr, "请检查当前机型!", true, 0},
        {"identity while online", Step::Online, false, "F7 12 16", Step::Online, 0, true, nullptr, nullptr, false, 0},
        {"identity while requesting", Step::Requesting, false, "F7 12 15", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"connected", Step::Requesting, false, "F1 F0 7F", Step::Loading, 6000, false, kLoading, nullptr, false, 0},
        {"connected while online", Step::Online, false, "F1 F0 7F", Step::Online, 0, true, nullptr, nullptr, false, 0},
        {"connected while identifying", Step::Identifying, false, "F1 F0 7F", Step::Identifying, 6000, false, kConnecting, nullptr, false, 0},
        {"refused", Step::Requesting, false, "F1 F0 7E", Step::Idle, 0, false, nullptr, "联机失败!", true, 0},
        {"refused while online", Step::Online, false, "F1 F0 7E", Step::Online, 0, true, nullptr, nullptr, false, 0},
        {"dsp ready while loading", Step::Loading, false, "F1 00 7F", Step::Loading, 8000, false, kLoading, nullptr, false, 0},
        {"dsp ready while online", Step::Online, false, "F1 00 7F", Step::AwaitingState, 8000, true, kLoading, nullptr, false, 0},
        {"dsp ready while idle", Step::Idle, false, "F1 00 7F", Step::Idle, 0, false, nullptr, nullptr, false, 0},
        {"dsp ready while requesting", Step::Requesting, false, "F1 00 7F", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"dsp starting", Step::Loading, false, "F1 00 00", Step::Loading, 8000, false, kDspStarting, nullptr, false, 0},
        {"dsp starting while online", Step::Online, false, "F1 00 00", Step::AwaitingState, 8000, true, kDspStarting, nullptr, false, 0},
        {"dsp starting while idle", Step::Idle, false, "F1 00", Step::Idle, 0, false, nullptr, nullptr, false, 0},
        {"update failed", Step::Online, false, "F1 F2 7E", Step::Idle, 0, false, nullptr, "数据更新异常!", true, 0},
        {"update failed while loading", Step::Loading, false, "F1 F2 7E", Step::Idle, 0, false, nullptr, "数据更新异常!", true, 0},
        {"update failed while requesting", Step::Requesting, false, "F1 F2 7E", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"link lost", Step::Online, false, "F1 05 7E", Step::Idle, 0, false, nullptr, nullptr, true, 0},
        {"link lost while loading", Step::Loading, true, "F1 05 7E", Step::Idle, 0, false, nullptr, nullptr, true, 0},
        {"link lost while identifying", Step::Identifying, false, "F1 05 7E", Step::Identifying, 6000, false, kConnecting, nullptr, false, 0},
        {"end of dump", Step::Loading, false, "dump", Step::Online, 0, true, nullptr, "数据更新完成!", false, 0},
        {"short dump", Step::Loading, false, "short dump", Step::Loading, 6000, false, kLoading, nullptr, false, 0},
        {"second dump", Step::Online, false, "dump", Step::Online, 0, true, nullptr, nullptr, false, 0},
        {"dump while requesting", Step::Requesting, false, "dump", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"effect block while loading", Step::Loading, false, "effect section", Step::Loading, 6000, false, kLoading, nullptr, false, 0},
        {"watchdog while idle", Step::Idle, false, "@CommunicationDetection", Step::Idle, 0, false, nullptr, nullptr, false, 0},
        {"watchdog while online", Step::Online, false, "@CommunicationDetection", Step::Online, 0, true, nullptr, nullptr, false, 0},
        {"watchdog identifying tcp", Step::Identifying, false, "@CommunicationDetection", Step::Idle, 0, false, nullptr, kTimeout, true, 0},
        {"watchdog requesting serial", Step::Requesting, true, "@CommunicationDetection", Step::Searching, 0, false, kConnecting, nullptr, false, 1},
        {"watchdog loading", Step::Loading, false, "@CommunicationDetection", Step::Idle, 0, false, nullptr, kTimeout, true, 0},
        {"give-up online", Step::Online, false, "@CommunicationCheckout(-2)", Step::Idle, 0, false, nullptr, kTimeout, true, 0},
        {"give-up identifying serial", Step::Identifying, true, "@CommunicationCheckout(-2)", Step::Searching, 0, false, kConnecting, nullptr, false, 1},
        {"give-up while idle", Step::Idle, false, "@CommunicationCheckout(-2)", Step::Idle, 0, false, nullptr, nullptr, false, 0},
        {"give-up while searching", Step::Searching, true, "@CommunicationCheckout(-2)", Step::Searching, 0, false, kConnecting, nullptr, false, 0},
        {"serial lost online", Step::Online, true, "@CommunicationCheckout(-3)", Step::Idle, 0, false, nullptr, "USB断开 !", true, 0},
        {"serial lost requesting", Step::Requesting, true, "@CommunicationCheckout(-3)", Step::Requesting, 3500, false, kConnecting, nullptr, false, 0},
        {"tcp failed", Step::Searching, false, "@CommInitStatus(-2)", Step::Idle, 0, false, nullptr, "conn err!", false, 0},
        {"tcp open", Step::Searching, false, "@CommInitStatus(2)", Step::Identifying, 6000, false, kConnecting, nullptr, false, 0},
        {"serial failed goes on", Step::Searching, true, "@CommInitStatus(-1)", Step::Searching, 0, false, kConnecting, nullptr, false, 1},
        {"open while online", Step::Online, false, "@CommInitStatus(2)", Step::Online, 0, true, nullptr, nullptr, false, 0},
    };
    return rows;
}

// Direct invocation means the slot has finished when this returns. The result is false when no
// slot fits the name and argument, so a misspelt row fails instead of passing unnoticed.
bool runAction(QObject* window, const QByteArray& action)
{
    if (!action.startsWith('@'))
        return e2e::dispatch(window, payloadFor(action));
    const int open = action.indexOf('(');
    if (open < 0)
        return QMetaObject::invokeMethod(window, action.mid(1).constData(), Qt::DirectConnection);
    const QByteArray slot = action.mid(1, open - 1);
    // For "@CommunicationCheckout(-2)" the bracket is at 22 and the size is 26, which leaves the 2
    // characters "-2" between the brackets.
    const int arg = action.mid(open + 1, action.size() - open - 2).toInt();
    return QMetaObject::invokeMethod(window, slot.constData(), Qt::DirectConnection, Q_ARG(int, arg));
}

// A status block: meter bytes 1..32, then the MP3 information.
QByteArray statusBlock(const QByteArray& mp3)
{
    // Two head bytes and 32 meter bytes, so the MP3 part starts at offset 34.
    QByteArray p = hex("F2 F5");
    for (int i = 1; i <= 32; ++i)
        p.append(char(i));
    return p + mp3;
}

// Two bytes, high byte first: 200 becomes 00 C8 and 3725 becomes 0E 8D.
QByteArray be(int v)
{
    return QByteArray(1, char(v >> 8)) + char(v & 0xff);
}

// Builds the player part: a leading 01, the status, three two-byte numbers, a two-byte total, the
// length byte and the name. Times are in seconds. A given length replaces the real one, so a block
// can claim more name than it carries.
QByteArray mp3(int status, int files, int file, int time, int total, const QByteArray& name, int length = -1)
{
    QByteArray b = hex("01") + char(status) + be(files) + be(file) + be(time);
    // Status 3, recording, has no total, so the length byte and the name come two bytes earlier.
    if (status != 3)
        b += be(total);
    return b + char(length < 0 ? name.size() : length) + name;
}

// Writes the levels that statusBlock's bytes 1 to 32 must produce. Since a byte's value is its
// position, a level stored in the wrong field shows at once. The values 23 and 32 go into no table
// field.
void expectLevels()
{
    for (int ch = 0; ch < 15; ++ch)
        AllData::inputData[ch].levelL = 1 + ch;
    AllData::fxData[0].levelL = 16;
    AllData::fxData[1].levelL = 17;
    for (int o = 0; o < 5; ++o)
        AllData::outputData[o].levelL = 18 + o;
    // The inputs with a right level are indexes 12 to 14, which take the values 24 to 26.
    for (int ch = 12; ch < 15; ++ch)
        AllData::inputData[ch].levelR = 24 + ch - 12;
    AllData::fxData[0].levelR = 27;
    AllData::fxData[1].levelR = 28;
    // Of the five outputs, those from index 2 on have a right level: 29, 30 and 31.
    for (int o = 2; o < 5; ++o)
        AllData::outputData[o].levelR = 29 + o - 2;
}

// Runs something while the program's file dialog is open, then answers it.
class ChoosingRecorder : public PromptRecorder
{
public:
    QString file(const Prompts::FileRequest& r) override
    {
        // Runs before the answer is given, so the caller gets its file name back after the link
        // has already gone. It is not cleared and would run again for a second file request.
        if (whileChoosing)
            whileChoosing();
        return PromptRecorder::file(r);
    }
    std::function<void()> whileChoosing;
};

// The console acknowledges the last frame the spied dialog sent.
void acknowledgeLast(const QSignalSpy& frames)
{
    // The frame is the signal's second argument. When nothing was sent nothing is acknowledged, so
    // callers need not know whether a message made the window answer.
    if (!frames.isEmpty())
        emit communication::CommunicationExecute::getInstance()->acknowledged(frames.last().at(1).toByteArray());
}

// A whole-state image of the present tables, as an export writes it.
QString stateFile()
{
    QDir().mkpath(QStringLiteral("data"));
    const QString path = QDir::current().filePath(QStringLiteral("data/state.qv"));
    QFile f(path);
    // A file that cannot be opened or written gives a null string. On success the file object
    // closes as it leaves the function, so the reader finds all bytes on disk.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(AllData::getStateData()) < 0)
        return QString();
    return path;
}

} // namespace

// Qt Test runs the private slots in the order declared and takes a slot ending in _data as the row
// source of its namesake. The window keeps its step, pages and dialogs from one test to the next,
// which is why tests enter a step first and close the dialogs they opened.
class DispatchStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void steps_data();
    void steps();
    void supervisionFactor();
    void effectBlockOnlineStopsWatchdog();
    void dspStartingOnlineTimesOut();
    void pingAndHeartbeat_data();
    void pingAndHeartbeat();
    void tcpTarget_data();
    void tcpTarget();
    void status_data();
    void status();
    void metersClearedWhenLinkGoes_data();
    void metersClearedWhenLinkGoes();
    void sceneDialogWhenTheLinkGoes_data();
    void sceneDialogWhenTheLinkGoes();
    void busyUntilTheStateIsApplied_data();
    void busyUntilTheStateIsApplied();
    void busyThroughOtherMessages_data();
    void busyThroughOtherMessages();
    void dumpAgainWhileOnlineIsBusy_data();
    void dumpAgainWhileOnlineIsBusy();
    void linkModeTicksFollowLoads_data();
    void linkModeTicksFollowLoads();
    void dcaDialogOnWholeReload_data();
    void dcaDialogOnWholeReload();
    void feedbackDialogOnWholeReload_data();
    void feedbackDialogOnWholeReload();
    void songNameAsText_data();
    void songNameAsText();
    void lateEditorsWaitWhileBusy();

private:
    e2e::SettingsDir* settings = nullptr;
    MainWindow* window = nullptr;
    e2e::BoxWatcher* boxes = nullptr;
};

// The DCA dialog of group 1, open as a click on its strip opens it.
static DCA* openDcaGroup(MainWindow* window)
{
    DCA* dca = window->dcaGroups();
    // The conditions run from left to right: the dialog must exist before 37, the first group, is
    // entered, and it must really be showing afterwards. A null result stands for failure in any
    // of the three.
    if (!dca || !QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 37)) || !dca->isVisible())
        return nullptr;
    return dca;
}

void DispatchStates::initTestCase()
{
    settings = new e2e::SettingsDir(1);
    QVERIFY(settings->isValid());
    // Set before the window is built: with an empty port list a connect finds no serial candidate
    // on whatever machine the tests run, and goes on to TCP.
    PortScan::setLister([] { return QStringList(); });
    window = new MainWindow;
    // Child widgets count as visible only inside a shown window, and many checks below ask for
    // visibility.
    window->show();
    boxes = new e2e::BoxWatcher(this);
}

// The window is deleted first because it was built while the settings directory existed.
void DispatchStates::cleanupTestCase()
{
    delete window;
    delete settings;
}

void DispatchStates::init()
{
    // This resets the tables but not the window's connection step, which a test sets through its
    // probe.
    AllData::loadDefaults();
    // A target that is never reached: a row that goes on to TCP only emits Init.
    AllData::netTarget.ip = QStringLiteral("127.0.0.1");
    AllData::netTarget.port = QStringLiteral("1");
    boxes->boxes.clear();
}

void DispatchStates::steps_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < stepRows().size(); ++i)
        QTest::newRow(stepRows().at(i).name) << i;
}

void DispatchStates::steps()
{
    QFETCH(int, row);
    const StepRow& r = stepRows().at(row);
    MainWindowProbe probe(window);
    // Entered before the spies exist, so signals emitted on the way into the start step are not
    // counted.
    probe.enter(r.from, r.serial);
    QSignalSpy closes(window, SIGNAL(commclose()));
    QSignalSpy tcpInits(window, SIGNAL(Init(QString,int)));

    QVERIFY(runAction(window, r.action));

    QCOMPARE(int(probe.step()), int(r.to));
    // Connected covers loading, a state awaited again and online. The caption, the icon, the
    // feedback offer and the window title must all agree with it.
    const bool live = r.to == Step::Loading || r.to == Step::AwaitingState || r.to == Step::Online;
    QCOMPARE(probe.connected(), live ? 1 : 0);
    // A stopped watchdog reads as 0, whatever interval it was last given. The timer's set interval
    // is compared, not the time left, so the check does not depend on speed.
    QCOMPARE(probe.watchdogActive() ? probe.watchdogInterval() : 0, supervision::ms(r.watchdog));
    QCOMPARE(probe.heartbeatActive(), r.heartbeat);
    QCOMPARE(probe.overlayShown(), r.overlay != nullptr);
    if (r.overlay)
        QCOMPARE(probe.overlayText(), QString::fromUtf8(r.overlay));
    // The window waits exactly while the overlay is up.
    QCOMPARE(window->isEnabled(), r.overlay == nullptr);
    QCOMPARE(boxes->texts(), r.box ? QStringList{QString::fromUtf8(r.box)} : QStringList());
    QCOMPARE(closes.count() > 0, r.closes);
    QCOMPARE(tcpInits.count(), r.tcpInits);
    QCOMPARE(probe.connectCaption(), live ? QStringLiteral("断开") : QStringLiteral("连接"));
    QCOMPARE(probe.linkIconShown(), live);
    // The feedback suppressor is offered while a console is connected.
    QCOMPARE(probe.feedbackOffered(), live);
    QCOMPARE(window->windowTitle().endsWith(QStringLiteral(" (Connect)")), live);
    // Every step that ends in idle gives the window back to the operator.
    if (r.to == Step::Idle)
        QVERIFY(window->isEnabled());
    // A row that went on to TCP reached the link: the refused loopback port ends it.
    if (r.tcpInits > 0) {
        // The refusal comes back through the event loop. Waiting for it here keeps it from
        // arriving in the middle of the next row.
        QTRY_COMPARE_WITH_TIMEOUT(boxes->count(QStringLiteral("conn err!")), 1, testtime::ceiling(10000));
        QCOMPARE(int(probe.step()), int(Step::Idle));
        QVERIFY(window->isEnabled());
    }
}

// The rows above give the real intervals: a build without the sanitizers keeps
// them, a sanitizer build lengthens them by the suite's time factor.
void DispatchStates::supervisionFactor()
{
#if defined(__SANITIZE_ADDRESS__)
    // Some compilers announce the address sanitizer with this macro, others through __has_feature;
    // the next branch covers those.
    const int expected = ORVEK_TIME_FACTOR;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Tested on its own nested line: a preprocessor without __has_feature could not parse the call
    // if it stood in the #elif above.
    const int expected = ORVEK_TIME_FACTOR;
#else
    const int expected = 1;
#endif
#else
    const int expected = 1;
#endif
    QCOMPARE(supervision::factor, expected);
}

void DispatchStates::effectBlockOnlineStopsWatchdog()
{
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    // The online step starts without a watchdog, so one is started by hand; otherwise the check
    // that it stopped would prove nothing.
    probe.startWatchdog(8000);
    QSignalSpy polls(window, SIGNAL(IoWrite(QByteArray)));
    QVERIFY(e2e::dispatch(window, payloadFor("effect section")));
    QVERIFY(!probe.watchdogActive());
    // The section is answered with one poll through IoWrite, whose payload F5 7F follows the nine
    // header bytes. While loading, by contrast, the same section leaves the watchdog running.
    QCOMPARE(polls.count(), 1);
    QCOMPARE(polls.first().first().toByteArray().mid(9, 2), hex("F5 7F"));
}

// A console that announces its DSP starting and never gets ready does not leave
// the overlay over the window: the watchdog ends the connection.
void DispatchStates::dspStartingOnlineTimesOut()
{
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    QSignalSpy closes(window, SIGNAL(commclose()));
    QVERIFY(e2e::dispatch(window, hex("F1 00 00")));
    QVERIFY(probe.overlayShown());
    // Read before the next line replaces the interval, since that call works on the same timer.
    QCOMPARE(probe.watchdogInterval(), supervision::ms(8000));
    probe.startWatchdog(200); // the same timer, sooner
    QTRY_COMPARE_WITH_TIMEOUT(boxes->texts(), QStringList{QString::fromUtf8(kTimeout)}, testtime::ceiling(5000));
    QCOMPARE(int(probe.step()), int(Step::Idle));
    QVERIFY(!probe.overlayShown());
    QVERIFY(!probe.heartbeatActive());
    QVERIFY(window->isEnabled());
    // Exactly one close is expected here, where the step table only asks whether there was any.
    QCOMPARE(closes.count(), 1);
}

// The last byte of the answer tells the kind of link: 00 when idle, 01 on serial, 02 on TCP. The
// heartbeat is expected from loading on.
void DispatchStates::pingAndHeartbeat_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("beats");
    QTest::newRow("idle") << int(Step::Idle) << false << hex("F7 0C 00") << false;
    QTest::newRow("identifying on serial") << int(Step::Identifying) << true << hex("F7 0C 01") << false;
    QTest::newRow("requesting on tcp") << int(Step::Requesting) << false << hex("F7 0C 02") << false;
    QTest::newRow("loading on serial") << int(Step::Loading) << true << hex("F7 0C 01") << true;
    QTest::newRow("online on tcp") << int(Step::Online) << false << hex("F7 0C 02") << true;
}

// The console's ping is answered in every step; the heartbeat goes out only
// while connected.
void DispatchStates::pingAndHeartbeat()
{
    QFETCH(int, step);
    QFETCH(bool, serial);
    QFETCH(QByteArray, answer);
    QFETCH(bool, beats);
    MainWindowProbe probe(window);
    probe.enter(Step(step), serial);
    QSignalSpy writes(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // Nine header bytes and one trailing byte are cut off, so a frame of 13 bytes gives a payload
    // of 3.
    const auto payload = [&writes](int i) {
        const QByteArray f = writes.at(i).at(1).toByteArray();
        return f.mid(9, f.size() - 10);
    };
    QVERIFY(e2e::dispatch(window, hex("FF F7")));
    QVERIFY(e2e::dispatch(window, hex("FF F2")));
    // Two messages went in and one answer came out: FF F2 is not a ping and gets no reply.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(payload(0), answer);
    QCOMPARE(writes.at(0).at(0).toByteArray(), AllData::getCheck());
    // The heartbeat's slot is called directly, so the test need not wait for its timer.
    QVERIFY(e2e::invoke(window, "timeDetectionConnStatus"));
    QCOMPARE(writes.count(), beats ? 2 : 1);
    if (beats)
        QCOMPARE(payload(1), hex("FA"));
    QCOMPARE(int(probe.step()), step);
}

// The invalid rows sit close to valid ones: one part too few, an octet just past 255, a port just
// past 65535, or a single blank after a good address.
void DispatchStates::tcpTarget_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valid");
    QTest::newRow("loopback") << "127.0.0.1" << "1" << true;
    QTest::newRow("three parts") << "127.0.1" << "8080" << false;
    QTest::newRow("octet 256") << "127.0.0.256" << "8080" << false;
    QTest::newRow("host name") << "localhost" << "8080" << false;
    QTest::newRow("leading zero") << "127.0.0.01" << "8080" << false;
    QTest::newRow("spaces") << "127.0.0.1 " << "8080" << false;
    QTest::newRow("port 0") << "127.0.0.1" << "0" << false;
    QTest::newRow("port 65536") << "127.0.0.1" << "65536" << false;
    QTest::newRow("port text") << "127.0.0.1" << "80x" << false;
    QTest::newRow("empty") << "" << "" << false;
}

// The connect action with no serial candidate: only a valid target is handed to
// the link; an invalid one ends at once in "conn err!".
void DispatchStates::tcpTarget()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(bool, valid);
    MainWindowProbe probe(window);
    probe.enter(Step::Idle);
    AllData::netTarget.ip = ip;
    AllData::netTarget.port = port;
    // Init is overloaded; the parameter list in the signature keeps the serial and the TCP form
    // apart.
    QSignalSpy serialInits(window, SIGNAL(Init(QString)));
    QSignalSpy tcpInits(window, SIGNAL(Init(QString,int)));
    QVERIFY(e2e::invoke(window, "Actoin_Connect"));
    QCOMPARE(serialInits.count(), 0);
    if (valid) {
        QCOMPARE(tcpInits.count(), 1);
        QCOMPARE(tcpInits.first().at(0).toString(), ip);
        QCOMPARE(tcpInits.first().at(1).toInt(), port.toInt());
        // The attempt is still open when the slot returns, so the searching state can be checked
        // before the refusal comes in.
        QCOMPARE(int(probe.step()), int(Step::Searching));
        QVERIFY(!window->isEnabled());
        QCOMPARE(probe.overlayText(), QString::fromUtf8(kConnecting));
        // The refused loopback port answers; the search ends in "conn err!".
        QTRY_COMPARE_WITH_TIMEOUT(boxes->texts(), QStringList{QStringLiteral("conn err!")}, testtime::ceiling(10000));
    } else {
        // Nothing is waited for in this branch: the box must already be there when the slot
        // returns.
        QCOMPARE(tcpInits.count(), 0);
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("conn err!")});
    }
    QCOMPARE(int(probe.step()), int(Step::Idle));
    QVERIFY(window->isEnabled());
    QVERIFY(!probe.overlayShown());
}

// The expected texts include the blank that ends most of them. In rows where the player's part is
// not used, the texts are the ones the test itself has put into the labels.
void DispatchStates::status_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("time"); // empty: hidden
    QTest::addColumn<QString>("song");
    QTest::addColumn<bool>("songShown");

    // The file is shown before the count, so 12 files with file 3 read 3/12; 65 seconds read 01:05
    // and 200 read 03:20.
    QTest::newRow("playing") << statusBlock(mp3(1, 12, 3, 65, 200, "Song")) << true << true << "文件数:3/12 "
                             << "播放时间:01:05/03:20 " << "歌曲:Song " << true;
    // A zero count and a zero total both show as dashes, and the 5 seconds already played are then
    // not shown either.
    QTest::newRow("no files, no total") << statusBlock(mp3(2, 0, 0, 5, 0, "A")) << true << true << "文件数:--"
                                        << "播放时间:--" << "歌曲:A " << true;
    // Recording has its own caption and no total. The song's text is updated but its label stays
    // hidden.
    QTest::newRow("recording") << statusBlock(mp3(3, 4, 4, 65, 0, "Rec")) << true << true << "文件数:4/4 "
                               << "录音时间:01:05 " << "歌曲:Rec " << false;
    // Once stopped, even the song's text is left as it was, although the block carries the name X.
    QTest::newRow("stopped hides time and song") << statusBlock(mp3(4, 2, 1, 9, 9, "X")) << true << true
                                                 << "文件数:1/2 " << "" << "歌曲:Old " << false;
    // The block claims 10 bytes of name and brings 3, so the old song text stays while the rest is
    // applied. Minutes do not turn into hours: 3725 seconds read 62:05.
    QTest::newRow("name longer than the block") << statusBlock(mp3(1, 1, 1, 600, 3725, "abc", 10)) << true << true
                                                << "文件数:1/1 " << "播放时间:10:00/62:05 " << "歌曲:Old " << true;
    QTest::newRow("utf-8 name") << statusBlock(mp3(1, 1, 1, 0, 1, QStringLiteral("歌").toUtf8())) << true << true
                                << "文件数:1/1 " << "播放时间:00:00/00:01 " << "歌曲:歌 " << true;
    // A single 00 after the meters means no player: the meters are still applied and the bar
    // disappears.
    QTest::newRow("player absent") << statusBlock(hex("00")) << true << false << "文件数:--" << "" << "歌曲:Old " << false;
    QTest::newRow("no mp3 part") << statusBlock(QByteArray()) << false << true << "文件数:--" << "" << "歌曲:Old " << false;
    // Cut after 18 of the 32 meter bytes; not even those 18 may reach the tables.
    QTest::newRow("short meters") << statusBlock(QByteArray()).left(20) << false << true << "文件数:--" << ""
                                  << "歌曲:Old " << false;
    // Of the player's part 8 bytes remain: the leading 01, the status, the count, the file and the
    // time. It ends before the total, so the complete meters in front of it are not applied
    // either.
    QTest::newRow("short mp3 part") << statusBlock(mp3(1, 12, 3, 65, 200, "")).left(34 + 8) << false << true
                                    << "文件数:--" << "" << "歌曲:Old " << false;
}

void DispatchStates::status()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, applied);
    QFETCH(bool, bar);
    QFETCH(QString, files);
    QFETCH(QString, time);
    QFETCH(QString, song);
    QFETCH(bool, songShown);

    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    AllData::mp3Enabled = 1;
    QMetaObject::invokeMethod(window, "Mp3ShowMode", Qt::DirectConnection, Q_ARG(bool, true));
    // Replaces the status left by the previous row with -1, which no block here carries.
    probe.setMp3Status(-1);
    // Marker texts: a label that still reads them afterwards was not touched by the message.
    probe.fileCountLabel()->setText(QStringLiteral("文件数:--"));
    probe.songLabel()->setText(QStringLiteral("歌曲:Old "));
    probe.timeLabel()->hide();
    probe.songLabel()->hide();
    probe.separatorLabel()->hide();

    const TableSnapshot before = TableSnapshot::take();
    // The expectation is made in the live tables: the levels are written, the snapshot is taken,
    // and the restore below undoes them before the message arrives. For a rejected block it equals
    // the state before.
    if (applied) {
        expectLevels();
        AllData::mp3Enabled = bar ? 1 : 0;
    }
    const TableSnapshot expected = TableSnapshot::take();
    before.restore();

    QSignalSpy meters(window, SIGNAL(vumeterChange()));
    QVERIFY(e2e::dispatch(window, payload));
    QCOMPARE(TableSnapshot::take().diff(expected), QString());
    QCOMPARE(meters.count(), applied ? 1 : 0);
    QCOMPARE(probe.mp3BarShown(), bar);
    QCOMPARE(probe.fileCountLabel()->text(), files);
    // Asks whether the label itself was hidden, which does not depend on its parents being
    // visible.
    QCOMPARE(!probe.timeLabel()->isHidden(), !time.isEmpty());
    if (!time.isEmpty())
        QCOMPARE(probe.timeLabel()->text(), time);
    QCOMPARE(probe.songLabel()->text(), song);
    QCOMPARE(!probe.songLabel()->isHidden(), songShown);
    QCOMPARE(!probe.separatorLabel()->isHidden(), songShown);
}

void DispatchStates::metersClearedWhenLinkGoes_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("box");
    QTest::newRow("disconnect") << int(Step::Online) << false << QByteArray("@Actoin_Connect") << QString();
    QTest::newRow("link lost") << int(Step::Online) << false << QByteArray("F1 05 7E") << QString();
    QTest::newRow("update failed") << int(Step::Online) << false << QByteArray("F1 F2 7E")
                                   << QStringLiteral("数据更新异常!");
    QTest::newRow("give-up") << int(Step::Online) << false << QByteArray("@CommunicationCheckout(-2)")
                             << QString::fromUtf8(kTimeout);
    QTest::newRow("serial lost") << int(Step::Online) << true << QByteArray("@CommunicationCheckout(-3)")
                                 << QStringLiteral("USB断开 !");
    // The watchdog is ignored while the window is simply online, so the test first sends DSP ready
    // for this row to make it wait for a state.
    QTest::newRow("watchdog after dsp ready") << int(Step::Online) << false << QByteArray("@CommunicationDetection")
                                              << QString::fromUtf8(kTimeout);
}

// Meters showing levels on the level strip, the overview and the workspace, with
// both main meters lit; whichever way the link goes, every meter reads zero.
void DispatchStates::metersClearedWhenLinkGoes()
{
    QFETCH(int, from);
    QFETCH(bool, serial);
    QFETCH(QByteArray, action);
    QFETCH(QString, box);
    MainWindowProbe probe(window);
    probe.enter(Step(from), serial);
    QVERIFY(QMetaObject::invokeMethod(window, "enterSelectWindow"));
    M_SelectView* overview = window->findChild<M_SelectView*>();
    MainView* workspace = window->workspace();
    const QList<LevelMeter*> meters = window->findChildren<LevelMeter*>();
    // The pattern fits six names, left and right with 1 to 3. Twelve hits therefore mean that the
    // names occur twice in the window.
    const QList<QProgressBar*> bars = window->findChildren<QProgressBar*>(QRegularExpression("^progressBar_[LR][123]$"));
    // Exact counts, so a meter added or dropped is noticed here and not passed over by the sums
    // below.
    QCOMPARE(meters.size(), 22 + 30 + 4);
    QCOMPARE(bars.size(), 12);
    // Counts the left and right side of a meter separately. A bar counts as lit when it is off its
    // own minimum, which need not be zero.
    const auto lit = [&] {
        int n = 0;
        for (LevelMeter* m : meters)
            n += (m->leftLevel() != 0) + (m->rightLevel() != 0);
        for (QProgressBar* b : bars)
            n += b->value() != b->minimum();
        return n;
    };
    // All levels are 100 except positions 22 and 31, the two that feed the main meter's bars and
    // no table field. The closing 00 says that no player is there.
    QByteArray loud = hex("F2 F5") + QByteArray(32, char(100)) + hex("00");
    loud[2 + 22] = loud[2 + 31] = char(127);
    // The overview gets the main meter; then the workspace on ST1 with AUX5/6,
    // the stereo meters first, then CH1 to leave its right meter hidden.
    QVERIFY(e2e::dispatch(window, loud));
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 20)));
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 13)));
    QVERIFY(e2e::dispatch(window, loud));
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 0)));
    QVERIFY(e2e::dispatch(window, loud));
    for (QProgressBar* b : bars)
        QVERIFY2(b->value() == b->maximum(), qPrintable(b->parentWidget()->objectName() + b->objectName()));
    // Guards the final check: zero lit meters mean something only if many were lit before.
    QVERIFY(lit() > 40);
    QVERIFY(overview->inputMeter(0)->leftLevel() > 0);
    QVERIFY(workspace->findChild<LevelMeter*>(QStringLiteral("vumeter_in_R"))->leftLevel() > 0);
    // This meter holds a level while hidden. Clearing just the visible meters would let the old
    // level reappear with the next stereo channel.
    QVERIFY(workspace->findChild<LevelMeter*>(QStringLiteral("vumeter_in_R"))->isHidden());
    if (action == "@CommunicationDetection")
        QVERIFY(e2e::dispatch(window, hex("F1 00 7F")));

    QVERIFY(runAction(window, action));

    QCOMPARE(probe.connected(), 0);
    QCOMPARE(boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(lit(), 0);
    // A channel shown later has nothing left over either.
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 13)));
    // Counted a second time because entering another channel shows meters that were hidden during
    // the first count.
    QCOMPARE(lit(), 0);
    // Leaves the overview in front for the tests that follow.
    QVERIFY(QMetaObject::invokeMethod(window, "enterSelectWindow"));
}

void DispatchStates::sceneDialogWhenTheLinkGoes_data()
{
    // 100 opens the dialog for loading and 200 for saving. Buttons 0 to 99 are scenes 1 to 100,
    // and button 100 is the file button, which imports or exports according to the mode.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("loss"); // as the step rows' actions
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("whileChoosing"); // the link goes while the file dialog is open
    QTest::newRow("recall, link lost") << 100 << 6 << QByteArray("F1 05 7E") << false << false;
    QTest::newRow("store, update failed") << 200 << 6 << QByteArray("F1 F2 7E") << false << false;
    QTest::newRow("store, resend given up") << 200 << 99 << QByteArray("@CommunicationCheckout(-2)") << false << false;
    QTest::newRow("import, serial lost") << 100 << 100 << QByteArray("@CommunicationCheckout(-3)") << true << false;
    QTest::newRow("export, disconnected") << 200 << 100 << QByteArray("@Actoin_Connect") << false << false;
    QTest::newRow("import, link lost while choosing") << 100 << 100 << QByteArray("F1 05 7E") << false << true;
    QTest::newRow("export, time-out while choosing") << 200 << 100 << QByteArray("@CommunicationCheckout(-2)") << false
                                                     << true;
}

// When the link goes the scene dialog closes; shown without a link it does
// nothing but say so.
void DispatchStates::sceneDialogWhenTheLinkGoes()
{
    QFETCH(int, mode);
    QFETCH(int, button);
    QFETCH(QByteArray, loss);
    QFETCH(bool, serial);
    QFETCH(bool, whileChoosing);
    MainWindowProbe probe(window);
    probe.enter(Step::Online, serial);
    Load_Save* scenes = window->scenes();
    QVERIFY(scenes);
    AllData::userMode = 3;
    AllData::inputData[0].linkPartner = 1;
    AllData::inputData[1].linkPartner = 0;
    const QString image = stateFile();
    QVERIFY(!image.isEmpty());
    const QString exported = QDir::current().filePath(QStringLiteral("data/exported.qv"));
    // A file left by an earlier row would make the check at the end fail although nothing was
    // exported.
    QFile::remove(exported);
    // A marker: any scene data collected for a store or an export would replace it.
    AllData::sceneData = QByteArrayLiteral("earlier");

    ChoosingRecorder prompts;
    prompts.fileAnswers << (mode == Load_Save::LoadMode ? image : exported);
    QVERIFY(e2e::invoke(window, mode == Load_Save::LoadMode ? "Actoin_Load" : "Actoin_Save"));
    QVERIFY(scenes->isVisible());
    if (whileChoosing) {
        // Only stored here; it runs when the click below makes the dialog ask for a file.
        prompts.whileChoosing = [&] { runAction(window, loss); };
    } else {
        QVERIFY(runAction(window, loss));
        QVERIFY(!scenes->isVisible());
        // The dialog closed when the link went. Showing it again without a link lets the click
        // below test the button itself.
        scenes->show();
    }
    // In the choosing rows the link is still up at this point; it goes during the click.
    QCOMPARE(int(probe.step()), whileChoosing ? int(Step::Online) : int(Step::Idle));

    const TableSnapshot before = TableSnapshot::take();
    QSignalSpy frames(scenes, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // In the choosing rows this one click opens the file question, loses the link inside it and
    // then returns with a valid file name, which must no longer be used.
    QTest::mouseClick(scenes->modeButton(button), Qt::LeftButton);

    QCOMPARE(int(probe.step()), int(Step::Idle));
    QCOMPARE(frames.count(), 0);
    QCOMPARE(TableSnapshot::take().diff(before), QString());
    QCOMPARE(AllData::sceneData, QByteArrayLiteral("earlier"));
    QVERIFY(!QFile::exists(exported));
    const QStringList texts = prompts.texts();
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.last(), QString::fromUtf8(kOffline));
    QVERIFY(!texts.contains(QStringLiteral("保存模式完成！")));
    QVERIFY(!texts.contains(QStringLiteral("数据保存完成!")));
    // The box belongs to the main window, since the scene dialog is closed by then.
    QCOMPARE(prompts.boxes.last().parent, static_cast<QWidget*>(window));
    QVERIFY(!scenes->isVisible());
    QVERIFY(window->isEnabled());
}

void DispatchStates::busyUntilTheStateIsApplied_data()
{
    // The first step recalls a scene ("recall 7"), imports a file, connects
    // ("connect": the console accepts the link and the dump is requested) or is
    // the console asking for its dump again ("again"); then, in order: "ack"
    // (the console acknowledges the request: the scene dialog's last frame, or
    // the dump request), "ack N" (the same, the link having sent it N times),
    // "resent" (the link sends the request once more), "ahead" (a frame queued
    // before it is acknowledged), "state N" (the console's state of scene N),
    // "dump", "wait N" (N ms pass), "settle" (time passes until the wait ends),
    // "edit" (the operator steps CH1's fader and FX1's AUX pan), "focus" (CH1's
    // fader takes the focus), "focused" (it has the focus), or a step row's
    // action; ":online", ":state", ":upload" or ":loading" after a step is the
    // step the session is in after it.
    QTest::addColumn<QStringList>("script");
    // For example "ack 1:online" performs "ack 1" and then requires the online step; an item
    // without a colon is performed without a check of the step.
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("box");
    const QString none;
    const QString timeout = QString::fromUtf8(kTimeout);
    const auto row = [](const char* name, const QStringList& script, Step to, const QString& box) {
        QTest::newRow(name) << script << int(to) << box;
    };
    row("recall", {"recall 7", "ack:state", "state 7"}, Step::Online, none);
    row("import", {"import", "ack:upload", "dump"}, Step::Online, none);
    row("recall, no answer", {"recall 7", "@CommunicationDetection"}, Step::Idle, timeout);
    row("import, no answer", {"import", "@CommunicationDetection"}, Step::Idle, timeout);
    row("recall, resend given up", {"recall 7", "@CommunicationCheckout(-2)"}, Step::Idle, timeout);
    row("import, update failed", {"import", "F1 F2 7E"}, Step::Idle, QStringLiteral("数据更新异常!"));
    // A state block ends only the wait for the scene recalled, once the recall is acknowledged.
    row("recall, the state of another scene", {"recall 7", "ack", "state 5:state", "state 7"}, Step::Online, none);
    // The second answer to the recall arrives when the upload has begun. Taking it for the
    // upload's answer would give the window back before the dump.
    row("upload after a doubly answered recall",
        {"recall 7", "ack", "state 7:online", "import", "state 7:upload", "ack:upload", "dump"}, Step::Online, none);
    // A scene recalled at the console is applied both before and after the acknowledgement, yet
    // the upload goes on waiting for its dump.
    row("console recall during a slow upload", {"import", "state 5:upload", "ack:upload", "state 5:upload", "dump"},
        Step::Online, none);
    // Two recalls in a row: the late second answer for scene 5 must not end the wait for scene 3,
    // whether it comes before or after that request's acknowledgement.
    row("second recall", {"recall 5", "ack", "state 5:online", "recall 3", "state 5:state", "ack:state",
                          "state 5:state", "state 3"},
        Step::Online, none);
    // The console's unasked dump after the upload comes before its answer to the
    // request, which it takes for the answer: the request's answer follows once
    // the window is back.
    row("unasked dump", {"import", "ahead", "dump:upload", "ack 1:online", "dump:online"}, Step::Online, none);
    // Acknowledged after the answer: nothing more comes, the wait ends a moment later.
    row("recall answered before its late acknowledgement", {"recall 7", "state 7:state", "ack:state", "settle"},
        Step::Online, none);
    // Plain "ack" does not say how often the request was sent, so the window waits a little longer
    // and then ends the wait itself. Compare "ack 1" in later rows, which ends it at once.
    row("import answered before its late acknowledgement", {"import", "dump:upload", "ack:upload", "settle"},
        Step::Online, none);
    // The limit counts from the acknowledgement; the frames queued ahead go
    // first, each acknowledged late. Every copy sent was answered before it.
    QStringList aheadLate{"recall 7"};
    // Three rounds of one second: other frames are acknowledged first, 3000 ms in all, while the
    // recall waits its turn.
    for (int i = 0; i < 3; ++i)
        aheadLate << "wait 1000" << "ahead";
    // Three answers come within the next 1000 ms (450 + 450 + 100). "ack 3" then says that three
    // copies were sent, so none is outstanding and the wait ends at once.
    row("recall, every ack 1 s late, 3 queued ahead",
        aheadLate + QStringList{"state 7:state", "wait 450", "state 7:state", "wait 450", "state 7:state", "wait 100",
                                "ack 3:online"},
        Step::Online, none);
    QStringList longQueue{"recall 7"};
    for (int i = 0; i < 7; ++i)
        longQueue << "wait 1000" << "ahead";
    // The queue alone takes 7000 ms, longer than the 6000 of the wait. The row passes only if the
    // frames acknowledged ahead keep the limit from running out.
    row("recall, every ack 1 s late, 7 queued ahead",
        longQueue + QStringList{"state 7:state", "wait 450", "state 7:state", "wait 100", "ack 2:online"}, Step::Online, none);
    QStringList manyAhead{"recall 7"};
    for (int i = 0; i < 12; ++i)
        manyAhead << "wait 400" << "ahead";
    // Many short delays instead of a few long ones: 12 times 400 ms, then 400 more, make 5200 ms
    // until the acknowledgement.
    row("recall, every ack 0.4 s late, 12 queued ahead", manyAhead + QStringList{"state 7:state", "wait 400", "ack 1:online"},
        Step::Online, none);
    QStringList uploadAhead{"import"};
    // Four rounds of one second, then one more second after the dump, so the acknowledgement comes
    // 5000 ms after the upload.
    for (int i = 0; i < 4; ++i)
        uploadAhead << "wait 1000" << "ahead";
    row("import, every ack 1 s late, 3 queued ahead", uploadAhead + QStringList{"dump:upload", "wait 1000", "ack 1:online"},
        Step::Online, none);
    // Sent once and answered before its late acknowledgement: that was the answer.
    row("recall sent once, answered before its late acknowledgement", {"recall 7", "state 7:state", "wait 400", "ack 1:online"},
        Step::Online, none);
    // Sent once and answered once, so nothing can follow, and the acknowledgement itself ends the
    // wait. The 400 ms show that the dump alone did not.
    row("import sent once, answered before its late acknowledgement", {"import", "dump:upload", "wait 400", "ack 1:online"},
        Step::Online, none);
    // Resent: each copy may be answered, the window is given back at the last
    // answer, or a while after the first.
    row("recall resent, answered twice after its acknowledgement",
        {"recall 7", "ack 2:state", "state 7:state", "wait 300:state", "state 7:online", "edit", "wait 2500"}, Step::Online, none);
    // Two copies were sent but one answer came. The window holds out for the second at least 500
    // ms and then gives up waiting without an error box.
    row("recall resent, answered once after its acknowledgement",
        {"recall 7", "ack 2:state", "state 7:state", "wait 500:state", "settle", "edit"}, Step::Online, none);
    row("recall resent, answered before its late acknowledgement",
        {"recall 7", "state 7:state", "ack 2:state", "wait 500:state", "settle", "edit"}, Step::Online, none);
    // The dump request goes out every 2.2 s until it is acknowledged; each copy
    // is answered, the answer to the last after the acknowledgement.
    row("import, dump request acknowledged 2.3 s late",
        {"import", "ahead", "wait 300", "dump:upload", "wait 1900", "resent:upload", "wait 100", "ack 2:upload",
         "wait 300:upload", "dump:online", "edit"},
        Step::Online, none);
    // The copies go out at 0, 2200 and 4400 ms, and the acknowledgement at 4500 says there were
    // three. Dumps at 300 and 2500 answer two of them, so the one at 4800 is the last and ends the
    // wait.
    row("connect, dump request acknowledged 4.5 s late",
        {"connect", "wait 300", "dump:loading", "wait 1900", "resent:loading", "wait 300", "dump:loading",
         "wait 1900", "resent:loading", "wait 100", "ack 3:loading", "wait 300:loading", "dump:online", "edit"},
        Step::Online, QString::fromUtf8("数据更新完成!"));
    // One resend at 2200 ms and the acknowledgement at 2300. The dump at 300 answered the first
    // copy, so one more is due, and it comes 300 ms later.
    row("dump asked again, request acknowledged 2.3 s late",
        {"again", "wait 300", "dump:state", "wait 1900", "resent:state", "wait 100", "ack 2:state",
         "wait 300:state", "dump:online", "edit"},
        Step::Online, none);
    // While the link still sends the request the wait does not time out.
    row("import, dump request acknowledged 6.2 s late",
        {"import", "ahead", "wait 300", "dump:upload", "wait 1900", "resent:upload", "wait 2200", "resent:upload",
         "wait 300", "dump:upload", "wait 1500:upload", "ack 3:upload", "wait 300:upload", "dump:online", "edit"},
        Step::Online, none);
    // 2200 + 2200 + 1800 ms make 6200, past the 6000 of the wait, and still no time-out may come.
    // No dump arrived before, so all three are due and the third gives the window back.
    row("connect, dump request acknowledged 6.2 s late",
        {"connect", "wait 2200", "resent:loading", "wait 2200", "resent:loading", "wait 1800:loading",
         "ack 3:loading", "wait 300:loading", "dump:loading", "dump:loading", "dump:online", "edit"},
        Step::Online, QString::fromUtf8("数据更新完成!"));
    // Answered late after its acknowledgement: the wait for the resent copy's
    // answer ends with the wait's limit.
    row("recall resent, answered just before the limit",
        {"recall 7", "ack 2:state", "wait 5200:state", "state 7:state", "wait 1400:online", "edit"}, Step::Online,
        none);
    // Disabled again while busy, the window still gives the focus back.
    row("recall, dsp starting meanwhile", {"focus", "recall 7", "F1 00 00:state", "dump:online", "focused"},
        Step::Online, none);
}

// From a recall or an upload until the console's state is applied the window is
// busy as while the connect sequence loads the dump; only the answer to the
// window's own request ends the wait, what else comes is applied meanwhile.
void DispatchStates::busyUntilTheStateIsApplied()
{
    QFETCH(QStringList, script);
    QFETCH(int, to);
    QFETCH(QString, box);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    QVERIFY(e2e::invoke(window, "enterSelectWindow"));
    M_SelectView* overview = window->findChild<M_SelectView*>();
    Load_Save* scenes = window->scenes();
    DCA* dca = window->dcaGroups();
    QVERIFY(overview && scenes && dca);
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 37)));
    QVERIFY(dca->isVisible());
    PromptRecorder prompts;
    // Written before any state comes: the console's states below are no file to import.
    const QString file = stateFile();
    QSignalSpy sceneFrames(scenes, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy windowFrames(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // The dump request of "connect" or "again".
    QByteArray asked;
    // A dump request, once there is one, takes precedence; otherwise the last frame of the scene
    // dialog is the request. It is evaluated at each call, so a second recall is followed
    // automatically.
    const auto request = [&] { return asked.isEmpty() ? sceneFrames.last().at(1).toByteArray() : asked; };
    int editedFader = -1;
    int editedPan = -1;
    // A failed check inside this lambda leaves just the lambda, so the loop below asks for a
    // failure after each action.
    const auto act = [&](const QString& action) {
        if (action == "connect" || action == "again") {
            // The console's acceptance counts only while the window is requesting, so that step is
            // entered first. For "again" the window stays online.
            if (action == "connect")
                probe.enter(Step::Requesting);
            // Emptied so that the last frame found is one this message caused, not an earlier one.
            windowFrames.clear();
            QVERIFY(runAction(window, action == "connect" ? "F1 F0 7F" : "F1 00 7F"));
            QVERIFY(!windowFrames.isEmpty());
            asked = windowFrames.last().at(1).toByteArray();
            QCOMPARE(asked.mid(Wire::PayloadOffset, 3), hex("FF F2 00"));
        } else if (action == "resent") {
            // The link's signal is emitted in its place: no frame goes out, the window merely
            // learns that its request was sent again.
            emit communication::CommunicationExecute::getInstance()->resent(request());
        } else if (action == "focus") {
            overview->faderSlider(0)->setFocus();
            QCOMPARE(window->focusWidget(), static_cast<QWidget*>(overview->faderSlider(0)));
        } else if (action == "focused") {
            QCOMPARE(window->focusWidget(), static_cast<QWidget*>(overview->faderSlider(0)));
        } else if (action == "import" || action.startsWith("recall ")) {
            if (action == "import")
                prompts.fileAnswers << file;
            QVERIFY(e2e::invoke(window, "Actoin_Load"));
            const int sent = sceneFrames.count();
            // The number follows the seven characters of "recall ", and the buttons count from 0:
            // "recall 7" clicks button 6.
            QTest::mouseClick(scenes->modeButton(action == "import" ? 100 : action.mid(7).toInt() - 1), Qt::LeftButton);
            QVERIFY(sceneFrames.count() > sent);
        } else if (action == "ack" || action.startsWith("ack ") || action == "ahead") {
            QVERIFY(!sceneFrames.isEmpty() || !asked.isEmpty());
            communication::CommunicationExecute* link = communication::CommunicationExecute::getInstance();
            // The frame for "ahead" is a fixed one that is not the request, so its acknowledgement
            // must not be taken for the request's.
            const QByteArray frame = action == "ahead" ? hex("C5 67 35 31 31 30 01 00 04 02 00 01 03") : request();
            // The count is announced before the plain acknowledgement, so the window knows it when
            // the acknowledgement arrives. Plain "ack" leaves the count out.
            if (action != "ack")
                emit link->acknowledgedAfter(frame, action == "ahead" ? 1 : action.mid(4).toInt());
            emit link->acknowledged(frame);
        } else if (action.startsWith("wait ")) {
            // Scaled like the window's own intervals, so the scripts keep their proportions in
            // slow builds.
            QTest::qWait(supervision::ms(action.mid(5).toInt()));
        } else if (action == "edit") {
            QVERIFY(window->isEnabled());
            QSlider* fader = overview->faderSlider(0);
            QVERIFY(fader && fader->isVisible());
            const int faderBefore = fader->value();
            fader->setFocus();
            // Steps away from the end of the range: a fader at its minimum would not move on a
            // Down key, and the value has to change.
            QTest::keyClick(fader, fader->value() > fader->minimum() ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY(fader->value() != faderBefore);
            editedFader = fader->value();
            QCOMPARE(int(AllData::inputData[0].fader), editedFader);
            // The pan slider is on the effect page, so the workspace is brought up on the first
            // effect before it is looked for.
            QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, int(AllData::FirstFx))));
            EFF_View* effects = window->workspace()->findChild<EFF_View*>();
            QVERIFY(effects);
            QSlider* pan = effects->findChild<QSlider*>(QStringLiteral("horizontalSlider_Pan_AUX1"));
            QVERIFY(pan && pan->isVisible());
            const int panBefore = pan->value();
            pan->setFocus();
            QTest::keyClick(pan, pan->value() > pan->minimum() ? Qt::Key_Left : Qt::Key_Right);
            QVERIFY(pan->value() != panBefore);
            editedPan = pan->value();
            QCOMPARE(int(AllData::fxData[0].auxPan[2]), editedPan);
        } else if (action.startsWith("state ")) {
            QByteArray state = dump();
            // The scene number stands twice in the message: after F3 01 and as byte 0 of the
            // image. The test later reads it back as userMode.
            state[0] = char(action.mid(6).toInt());
            QVERIFY(e2e::dispatch(window, hex("F3 01") + state.left(1) + state));
        } else if (action == "settle") {
            QTRY_COMPARE_WITH_TIMEOUT(int(probe.step()), int(Step::Online), testtime::ceiling(8000));
        } else {
            QVERIFY(runAction(window, action.toLatin1()));
        }
    };

    int first = 0;
    // Leading "focus" items belong to the time before the request, since a disabled window cannot
    // take the focus.
    while (script.at(first) == "focus")
        act(script.at(first++));
    act(script.at(first));
    const QString begun = script.at(first);
    // An import waits for the upload's dump, a connect is loading, and a recall or a dump asked
    // for again waits for a state.
    const Step awaited = begun == "import" ? Step::AwaitingUpload
                       : begun == "connect" ? Step::Loading
                                            : Step::AwaitingState;
    QCOMPARE(int(probe.step()), int(awaited));
    QVERIFY(probe.watchdogActive());
    // The console's own announcement gets 8000, the same as in the step table; the other requests
    // get 6000.
    QCOMPARE(probe.watchdogInterval(), supervision::ms(begun == "again" ? 8000 : 6000));
    QVERIFY(probe.overlayShown());
    QCOMPARE(probe.overlayText(), QString::fromUtf8(kLoading));
    QVERIFY(!window->isEnabled());
    // The heartbeat starts with the first dump.
    QCOMPARE(probe.heartbeatActive(), begun != "connect");
    // An edit meanwhile is refused.
    const TableSnapshot before = TableSnapshot::take();
    QSignalSpy edits(overview, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy dcaEdits(dca, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // Both clicks fall on disabled windows: no frame goes out, no table field changes and no box
    // complains.
    QTest::mouseClick(overview->muteButton(4), Qt::LeftButton);
    QTest::mouseClick(dca->findChild<QToolButton*>(QStringLiteral("toolButton_DCA_Mute")), Qt::LeftButton);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(dcaEdits.count(), 0);
    QCOMPARE(TableSnapshot::take().diff(before), QString());
    QVERIFY(prompts.boxes.isEmpty());

    const QMap<QString, Step> steps{{"online", Step::Online}, {"state", Step::AwaitingState},
                                    {"upload", Step::AwaitingUpload}, {"loading", Step::Loading}};
    for (const QString& item : script.mid(first + 1)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        act(parts.first());
        // Stops at the first failure; the following items would run from a step the script does
        // not expect.
        if (QTest::currentTestFailed())
            return;
        if (parts.size() < 2)
            continue;
        const Step expected = steps.value(parts.at(1));
        QVERIFY2(probe.step() == expected, qPrintable(item + QStringLiteral(": step ") + QString::number(int(probe.step()))));
        // Busy exactly while a state is awaited; a state that ended no wait is applied all the same.
        QCOMPARE(window->isEnabled(), expected == Step::Online);
        QCOMPARE(probe.overlayShown(), expected != Step::Online);
        // Also holds for the state of a scene that was not awaited: it ends no wait, but its
        // number is in the table.
        if (parts.first().startsWith("state "))
            QCOMPARE(AllData::userMode, parts.first().mid(6).toInt());
    }
    QCOMPARE(int(probe.step()), to);
    QVERIFY(!probe.watchdogActive());
    QVERIFY(!probe.overlayShown());
    QVERIFY(window->isEnabled());
    QCOMPARE(probe.heartbeatActive(), to == int(Step::Online));
    // Compares the whole list, so a box too many fails as well as one too few.
    QCOMPARE(prompts.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (script.last().startsWith("state "))
        QCOMPARE(AllData::userMode, script.last().mid(6).toInt());
    // What the operator did once the window was back stays.
    if (editedFader >= 0) {
        // A late answer or a timer that still applied an old state would have overwritten these
        // two values. They are checked in the tables and then on the sliders.
        QCOMPARE(int(AllData::inputData[0].fader), editedFader);
        QCOMPARE(int(AllData::fxData[0].auxPan[2]), editedPan);
        QSlider* pan = window->workspace()->findChild<EFF_View*>()->findChild<QSlider*>(
            QStringLiteral("horizontalSlider_Pan_AUX1"));
        QVERIFY(pan);
        QCOMPARE(pan->value(), editedPan);
        QVERIFY(e2e::invoke(window, "enterSelectWindow"));
        QCOMPARE(overview->faderSlider(0)->value(), editedFader);
    }
    dca->close();
}

void DispatchStates::busyThroughOtherMessages_data()
{
    QTest::addColumn<QByteArray>("wait");       // "connect", "recall" or "import"
    QTest::addColumn<QByteArray>("meanwhile");  // what the console sends before the state, or "editor"
    QTest::addColumn<QByteArray>("end");
    // A single block of 10 bytes: byte 4, the type, is 1 and byte 6 is 0x10. The function tells it
    // from the whole section by its size.
    const QByteArray part = hex("F2 A0 0F 01 01 7F 10 20 30 01");
    const struct { const char* name; QByteArray payload; } others[] = {
        {"effect section", payloadFor("effect section")},
        {"effect block", part},
        {"dsp ready", hex("F1 00 7F")},
        {"an editor enables the window", QByteArray("editor")},
    };
    // Four messages by three kinds of wait give 12 rows.
    for (const auto& o : others) {
        // Once the console asks for its dump again, the dump answers whatever was awaited.
        const bool dumpAgain = o.payload == hex("F1 00 7F");
        QTest::newRow(QByteArray("connect, ").append(o.name).constData()) << QByteArray("connect") << o.payload
                                                                         << QByteArray("dump");
        // A recall normally ends with the scene's state. After DSP ready the window has asked for
        // a dump, so that is what must end the wait.
        QTest::newRow(QByteArray("recall, ").append(o.name).constData())
            << QByteArray("recall") << o.payload << QByteArray(dumpAgain ? "dump" : "recalled state");
        QTest::newRow(QByteArray("import, ").append(o.name).constData()) << QByteArray("import") << o.payload
                                                                        << QByteArray("dump");
    }
}

// While a state is awaited nothing but its arrival or a failure gives the window
// and its dialogs back; what else comes meanwhile is still stored.
void DispatchStates::busyThroughOtherMessages()
{
    QFETCH(QByteArray, wait);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, end);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    DCA* dca = openDcaGroup(window);
    QVERIFY(dca);
    PromptRecorder prompts;
    prompts.fileAnswers << stateFile();
    if (wait == "connect") {
        probe.enter(Step::Loading);
    } else {
        QVERIFY(e2e::invoke(window, "Actoin_Load"));
        // Created after the dialog is open and before the click, so the last frame is the one the
        // click sent.
        QSignalSpy sceneFrames(window->scenes(), SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
        QTest::mouseClick(window->scenes()->modeButton(wait == "recall" ? 6 : 100), Qt::LeftButton);
        acknowledgeLast(sceneFrames);
    }
    const Step awaiting = wait == "connect" ? Step::Loading : wait == "recall" ? Step::AwaitingState : Step::AwaitingUpload;
    QCOMPARE(int(probe.step()), int(awaiting));
    QVERIFY(!window->isEnabled());
    // Cleared so that the values 1 and 0x10 found later can only come from the message.
    AllData::fxData[0].blockType[0] = 0;
    AllData::fxData[0].wahParams[1] = 0;

    QSignalSpy requests(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // The workspace's signal asks for the window to be enabled; during a wait the request must
    // have no effect.
    if (meanwhile == "editor")
        emit window->workspace()->interfaceEnabled(true);
    else
        QVERIFY(e2e::dispatch(window, meanwhile));
    // The dump asked for again is requested, and the console has the request.
    acknowledgeLast(requests);
    QCOMPARE(int(probe.step()), int(awaiting));
    QVERIFY(probe.overlayShown());
    QCOMPARE(probe.overlayText(), QString::fromUtf8(kLoading));
    QVERIFY(!window->isEnabled());
    QVERIFY(!dca->isEnabled());
    QSignalSpy dcaEdits(dca, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QTest::mouseClick(dca->channelButton(3), Qt::LeftButton);
    QTest::mouseClick(dca->findChild<QToolButton*>(QStringLiteral("toolButton_DCA_Mute")), Qt::LeftButton);
    QCOMPARE(dcaEdits.count(), 0);
    // Member 3 belongs to the channel button clicked above, which would have set it in an enabled
    // dialog.
    QCOMPARE(AllData::dcaData[0].member[3], quint8(0));
    if (meanwhile.startsWith(hex("F2 A0"))) {
        QCOMPARE(int(AllData::fxData[0].blockType[0]), 1);
        // The section is all ones, so its parameter is 1; the single block brings 0x10.
        QCOMPARE(int(AllData::fxData[0].wahParams[1]), meanwhile.size() == 10 ? 0x10 : 1);
    }

    QVERIFY(runAction(window, end));
    QCOMPARE(int(probe.step()), int(Step::Online));
    QVERIFY(!probe.overlayShown());
    QVERIFY(window->isEnabled());
    QVERIFY(dca->isEnabled());
    dca->close();
}

// The console asking to send its state again while online (DSP ready, or DSP
// starting) is a state awaited: the window and its dialogs wait for it too.
void DispatchStates::dumpAgainWhileOnlineIsBusy_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("dsp ready") << hex("F1 00 7F");
    QTest::newRow("dsp starting") << hex("F1 00 00");
}

void DispatchStates::dumpAgainWhileOnlineIsBusy()
{
    QFETCH(QByteArray, status);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    DCA* dca = openDcaGroup(window);
    QVERIFY(dca);
    QVERIFY(window->isEnabled());
    QSignalSpy requests(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QVERIFY(e2e::dispatch(window, status));
    // The dump asked for again is requested, and the console has the request.
    acknowledgeLast(requests);
    QVERIFY(probe.overlayShown());
    QVERIFY(!window->isEnabled());
    QVERIFY(!dca->isEnabled());
    QSignalSpy dcaEdits(dca, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // The dialog is a window of its own, so a click on it tests more than the main window's state
    // does.
    QTest::mouseClick(dca->channelButton(3), Qt::LeftButton);
    QCOMPARE(dcaEdits.count(), 0);
    QVERIFY(runAction(window, "dump"));
    QCOMPARE(int(probe.step()), int(Step::Online));
    QVERIFY(window->isEnabled());
    QVERIFY(dca->isEnabled());
    dca->close();
}

void DispatchStates::linkModeTicksFollowLoads_data()
{
    QTest::addColumn<QByteArray>("head"); // the message that carries the state
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("mode");
    QTest::newRow("dump, 1/2 to 1/7") << hex("F2 00") << 0 << 1;
    QTest::newRow("dump, 1/7 to 1/2") << hex("F2 00") << 1 << 0;
    QTest::newRow("recall, 1/2 to 1/7") << hex("F3 01 07") << 0 << 1;
    QTest::newRow("recall, 1/7 to 1/2") << hex("F3 01 07") << 1 << 0;
}

// The link-mode menu ticks the mode of every state the console sends.
void DispatchStates::linkModeTicksFollowLoads()
{
    QFETCH(QByteArray, head);
    QFETCH(int, before);
    QFETCH(int, mode);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    QAction* half = window->findChild<QAction*>(QStringLiteral("linkMode12Action"));
    QAction* seventh = window->findChild<QAction*>(QStringLiteral("linkMode17Action"));
    QVERIFY(half && seventh);
    // The starting mode is set through the console's own message, so menu and table agree before
    // the state comes.
    QVERIFY(e2e::dispatch(window, hex("FC") + char(before)));
    QCOMPARE(seventh->isChecked(), before == 1);

    QByteArray state = dump();
    state[3] = char(mode);
    // With the recall head this is a state nobody asked for; online it is applied at once, as a
    // second dump is.
    QVERIFY(e2e::dispatch(window, head + state));
    QCOMPARE(AllData::linkMode, mode);
    QCOMPARE(half->isChecked(), mode == 0);
    QCOMPARE(seventh->isChecked(), mode == 1);
}

void DispatchStates::dcaDialogOnWholeReload_data()
{
    QTest::addColumn<QByteArray>("via"); // "dump", "recall" or "import"
    QTest::addColumn<bool>("workspace"); // the workspace in front, not the overview
    QTest::addColumn<bool>("open");      // the dialog open when the state comes
    QTest::addColumn<bool>("shown");     // and afterwards
    QTest::newRow("dump, open over the overview") << QByteArray("dump") << false << true << true;
    QTest::newRow("dump, open over the workspace") << QByteArray("dump") << true << true << true;
    QTest::newRow("recall, open over the workspace") << QByteArray("recall") << true << true << true;
    QTest::newRow("recall, open over the overview") << QByteArray("recall") << false << true << true;
    QTest::newRow("import, open over the overview") << QByteArray("import") << false << true << true;
    QTest::newRow("import, closed over the workspace") << QByteArray("import") << true << false << false;
    // A group held on the workspace brings its dialog back after a dump or a recall.
    QTest::newRow("recall, closed over the workspace") << QByteArray("recall") << true << false << true;
    QTest::newRow("dump, closed over the workspace") << QByteArray("dump") << true << false << true;
}

// A whole reload redraws an open DCA dialog from the new state.
void DispatchStates::dcaDialogOnWholeReload()
{
    QFETCH(QByteArray, via);
    QFETCH(bool, workspace);
    QFETCH(bool, open);
    QFETCH(bool, shown);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    DCA* dca = window->dcaGroups();
    QVERIFY(dca);
    dca->close();
    // Groups left by earlier tests would show in the dialog's buttons. After this the second group
    // holds one member, index 2, at level 10.
    for (DcaGroupData& g : AllData::dcaData)
        g = DcaGroupData();
    AllData::dcaData[1].member[2] = 127;
    AllData::dcaData[1].level = 10;
    if (workspace)
        QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 2)));
    else
        QVERIFY(e2e::invoke(window, "enterSelectWindow"));
    // 38 is the second group, index 1 in the tables; 37 is the first.
    QVERIFY(QMetaObject::invokeMethod(window, "enterInterface", Q_ARG(int, 38)));
    QVERIFY(dca->isVisible());
    QSlider* level = dca->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"));
    QToolButton* mute = dca->findChild<QToolButton*>(QStringLiteral("toolButton_DCA_Mute"));
    QVERIFY(level && mute);
    QCOMPARE(level->value(), 10);
    // Closed after the group has been entered, so the group is still the current one although its
    // dialog is gone.
    if (!open)
        dca->close();

    // The console's state: DCA2 muted at 200 with CH1 and AUX1, without CH3.
    const TableSnapshot before = TableSnapshot::take();
    AllData::dcaData[1].mute = 127;
    AllData::dcaData[1].level = 200;
    AllData::dcaData[1].member[0] = 127;
    AllData::dcaData[1].member[2] = 0;
    AllData::dcaData[1].member[17] = 127;
    const QByteArray state = e2e::editorDump();
    // The new state now exists only in the image. The dialog still shows level 10 and can reach
    // 200 through the message alone.
    before.restore();

    QSignalSpy frames(dca, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    PromptRecorder prompts;
    // An image of the old tables. The import uploads it, but what the dialog shows afterwards
    // comes from the console's dump.
    prompts.fileAnswers << stateFile();
    if (via == "dump") {
        QVERIFY(e2e::dispatch(window, hex("F2 00") + state));
    } else {
        QVERIFY(e2e::invoke(window, "Actoin_Load"));
        Load_Save* scenes = window->findChild<Load_Save*>();
        QSignalSpy sceneFrames(scenes, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
        QTest::mouseClick(scenes->modeButton(via == "recall" ? 6 : 100), Qt::LeftButton);
        acknowledgeLast(sceneFrames);
        // A recall is answered by the state of scene 7, the button clicked, and an import by a
        // plain dump.
        QVERIFY(e2e::dispatch(window, (via == "recall" ? hex("F3 01 07") : hex("F2 00")) + state));
    }
    QCOMPARE(int(probe.step()), int(Step::Online));
    QCOMPARE(dca->isVisible(), shown);
    // The reload must not change which channel is current, whether or not the dialog is open.
    QCOMPARE(DeviceState::currentChannel, 38);
    if (shown) {
        QCOMPARE(dca->currentGroup(), 1);
        QCOMPARE(level->value(), 200);
        QVERIFY(mute->styleSheet().contains(QLatin1String("rgb(160, 51, 51)")));
        QCOMPARE(dca->channelButton(0)->styleSheet(), AllData::switchStyle(127));
        QCOMPARE(dca->channelButton(2)->styleSheet(), AllData::switchStyle(0));
        QCOMPARE(dca->channelButton(17)->styleSheet(), AllData::switchStyle(127));
    }
    // Setting the slider and the buttons from the new state must not send these values back to the
    // console.
    QCOMPARE(frames.count(), 0);
    dca->close();
}

void DispatchStates::songNameAsText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("image") << QByteArray("<img src=\"/usr/share/pixmaps/debian-logo.png\">");
    QTest::newRow("link") << QByteArray("<a href=\"file:///etc/passwd\">here</a>");
    QTest::newRow("wide image") << QByteArray("<img src=x width=5000 height=10>");
    QTest::newRow("wide table") << QByteArray("<table width=5000><tr><td>x</td></tr></table>");
    // 250 characters still fit the one-byte length in front of the name, and 'W' is a wide letter,
    // so this name has to be shortened.
    QTest::newRow("long plain name") << QByteArray(250, 'W');
    // Line breaks and other control characters show as blanks, before eliding.
    QTest::newRow("line break, short") << QByteArray("One\nTwo");
    QTest::newRow("line break, long") << (QByteArray("First\n") + QByteArray(200, 'W'));
    // The control bytes are 0D, 09, 1D and 7F: a hex escape takes in all hex digits that follow,
    // so the D belongs to it.
    QTest::newRow("carriage return and tab") << QByteArray("A\rB\tC\x01D\x7f");
    // The literal is split so that the escapes do not swallow the B and the C. The bytes are UTF-8
    // for U+2028 and U+0085.
    QTest::newRow("unicode line separator") << QByteArray("A\xe2\x80\xa8" "B\xc2\x85" "C");
}

// The console's song name is shown as its characters, and never widens the bar.
void DispatchStates::songNameAsText()
{
    QFETCH(QByteArray, name);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    AllData::mp3Enabled = 1;
    QMetaObject::invokeMethod(window, "Mp3ShowMode", Qt::DirectConnection, Q_ARG(bool, true));
    probe.setMp3Status(-1);
    // As wide as the screen lets the window be; the short name fits easily.
    window->resize(1050, window->height());
    // A short name first sets the widths that the bar and the window have to keep.
    QVERIFY(e2e::dispatch(window, statusBlock(mp3(1, 2, 1, 5, 100, "Short"))));
    QApplication::processEvents();
    QStatusBar* bar = window->statusBar();
    QCOMPARE(bar->width(), window->width());
    const int barWidth = bar->width();
    const int windowWidth = window->width();
    QVERIFY(e2e::dispatch(window, statusBlock(mp3(1, 2, 1, 5, 100, name))));
    // Lets the layout react to the new text before the widths are read.
    QApplication::processEvents();
    QLabel* song = probe.songLabel();
    QCOMPARE(song->textFormat(), Qt::PlainText);
    QString shown = QString::fromUtf8(name);
    // Builds the expected text separately from the window: one blank for each control character or
    // line or paragraph separator, so the length does not change.
    for (QChar& c : shown) {
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    const QString full = QStringLiteral("歌曲:") + shown + QLatin1Char(' ');
    // Four pixels of the label's width are kept free, so a name counts as fitting only if it
    // leaves that margin.
    if (song->fontMetrics().horizontalAdvance(full) <= song->maximumWidth() - 4) {
        QCOMPARE(song->text(), full);
    } else {
        // Elided: the start of the name, then the ellipsis.
        QVERIFY2(song->text().endsWith(QChar(0x2026)), qPrintable(song->text()));
        // Without the ellipsis the label must be a true beginning of the text, caption included;
        // nothing is cut out of the middle.
        QVERIFY(full.startsWith(song->text().chopped(1)));
    }
    QVERIFY2(song->sizeHint().width() <= song->maximumWidth(), qPrintable(QString::number(song->sizeHint().width())));
    QVERIFY(song->width() <= song->maximumWidth());
    QVERIFY(song->maximumWidth() < windowWidth / 2);
    QCOMPARE(window->width(), windowWidth);
    QCOMPARE(bar->width(), barWidth);
    // A minimum width above the present one would push the window wider at the next layout, even
    // if it has not grown yet.
    QVERIFY2(bar->minimumSizeHint().width() <= barWidth, qPrintable(QString::number(bar->minimumSizeHint().width())));
}

void DispatchStates::feedbackDialogOnWholeReload_data()
{
    QTest::addColumn<QByteArray>("via");
    QTest::newRow("dump") << QByteArray("dump");
    QTest::newRow("recall") << QByteArray("recall");
}

// An open feedback dialog shows the console's new state after a whole reload,
// so its next click sends what the operator sees.
void DispatchStates::feedbackDialogOnWholeReload()
{
    QFETCH(QByteArray, via);
    MainWindowProbe probe(window);
    probe.enter(Step::Online);
    M_FeedBackDialog* feedback = window->feedbackSuppressor();
    QVERIFY(feedback);
    // One channel on and one off when the dialog is shown, so its buttons supply the two styles to
    // compare with.
    AllData::inputData[0].fbSend[0] = 127;
    AllData::inputData[1].fbSend[0] = 0;
    feedback->show();
    QToolButton* ch1 = feedback->findChild<QToolButton*>(QStringLiteral("toolButton_CH_1"));
    QToolButton* ch2 = feedback->findChild<QToolButton*>(QStringLiteral("toolButton_CH_2"));
    QVERIFY(ch1 && ch2);
    // The styles are taken from the dialog and not written down here, so a changed colour does not
    // break the test. They must differ, or the swap below would go unseen.
    const QString on = ch1->styleSheet();
    const QString off = ch2->styleSheet();
    QVERIFY(on != off);

    // The console's state: CH1 no longer sends to the suppressor, CH2 does.
    const TableSnapshot before = TableSnapshot::take();
    AllData::inputData[0].fbSend[0] = 0;
    AllData::inputData[1].fbSend[0] = 127;
    const QByteArray state = e2e::editorDump();
    // The tables are back to CH1 on and CH2 off; the swapped state is in the image alone.
    before.restore();

    QSignalSpy frames(feedback, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    if (via == "dump") {
        QVERIFY(e2e::dispatch(window, hex("F2 00") + state));
    } else {
        QVERIFY(e2e::invoke(window, "Actoin_Load"));
        QSignalSpy sceneFrames(window->scenes(), SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
        QTest::mouseClick(window->scenes()->modeButton(6), Qt::LeftButton);
        acknowledgeLast(sceneFrames);
        QVERIFY(e2e::dispatch(window, hex("F3 01 07") + state));
    }
    QCOMPARE(AllData::inputData[0].fbSend[0], 0);
    QCOMPARE(ch1->styleSheet(), off);
    QCOMPARE(ch2->styleSheet(), on);
    // Redrawing the buttons must not count as the operator's clicks and send frames.
    QCOMPARE(frames.count(), 0);
    feedback->close();
}

// The generated main stands before the last test's body, which makes no difference: the class
// declares the slot above, and the included moc file at the end knows it.
QTEST_MAIN(DispatchStates)
// The editors built after the first paint wait while the connect sequence has
// the window, so the console's answers never wait for them; then they come.
void DispatchStates::lateEditorsWaitWhileBusy()
{
    // Needs a window of its own: the shared one was shown long ago and already has its editors.
    MainWindow w;
    MainWindowProbe probe(&w);
    // Entered before the window is shown, so the wait is in force at the first paint.
    probe.enter(Step::Searching);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The workspace itself comes even while the window is busy; what has to wait are the editors
    // inside it.
    QTRY_VERIFY_WITH_TIMEOUT(w.findChild<MainView*>(), testtime::ceiling(5000));
    // A quiet time in which the editors could have been built, so that finding none shows they
    // were held back.
    QTest::qWait(testtime::quiet(500));
    QCOMPARE(w.findChildren<InputView*>().size(), 0);
    probe.enter(Step::Online);
    // Once online, building goes on by itself. When the output editor is there, exactly one input
    // editor must be too, so the wait did not start the building twice.
    QTRY_VERIFY_WITH_TIMEOUT(w.findChild<OutputView*>(), testtime::ceiling(10000));
    QCOMPARE(w.findChildren<InputView*>().size(), 1);
    QVERIFY(boxes->boxes.isEmpty());
}

#include "tst_dispatch_states.moc"
