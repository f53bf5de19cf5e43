// The connection session: connect and disconnect sequence, watchdog and
// heartbeat, the console's answers that move it on, and close handling.

#include "mainwindow.h"
#include "blockframes.h"
#include "fieldhold.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "dca.h"
#include "echoes.h"
#include "iniconfig.h"
#include "load_save.h"
#include "m_feedbackdialog.h"
#include "m_selectview.h"
#include "mainview.h"
#include "portscan.h"
#include "sliderhold.h"
#include "supervision.h"
#include "titelalllevel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include "prompts.h"
#include <QPixmap>
#include <QStackedLayout>
#include <QThread>
#include <QTimer>

#define LINK_LOG() qDebug().noquote() << QStringLiteral("[mainwindow_link.cpp:%1]").arg(__LINE__)

namespace {

// Time the disconnect request gets to reach the line before the program ends.
const int kDisconnectWaitMs = 500;
// Most time the queued changes and the disconnect request get to be
// acknowledged before the link closes.
const int kDisconnectDrainMs = 2000;

using echoes::byteAt;

bool isDca(int ch) { return AllData::recordOf<DcaGroupData>(ch) != nullptr; }

} // namespace

bool MainWindow::stepUnderWay() const
{
    return linkStep == LinkStep::Identifying || linkStep == LinkStep::Requesting || stateAwaited();
}

bool MainWindow::isConnected() const
{
    return stateAwaited() || linkStep == LinkStep::Online;
}

bool MainWindow::stateAwaited() const
{
    return linkStep == LinkStep::Loading || linkStep == LinkStep::AwaitingState
        || linkStep == LinkStep::AwaitingUpload;
}

void MainWindow::setLinkStep(LinkStep step, const QString& overlay)
{
    const bool changed = step != linkStep;
    linkStep = step;
    // Offline: no field waits for the console any more.
    if (changed && step == LinkStep::Idle) {
        FieldHold::linkClosed();
        BlockFrames::ofTables().reset();
    }
    if (step == LinkStep::Idle || step == LinkStep::Online)
        hideBusy();
    else
        showBusy(overlay.isNull() ? busyOverlay->text() : overlay);
    if (changed)
        emit linkStepChanged(step);
}

void MainWindow::sendCommand(int type, int channel, int index, int value)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, value);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

void MainWindow::sendStatusPoll()
{
    emit IoWrite(AllData::buildCommand(0, 245, 127));
}

// On leaving the program the disconnect request goes straight to the line, ahead
// of anything queued, and gets a bounded moment to leave before the link is closed.
void MainWindow::sendDisconnect()
{
    emit IoWrite(AllData::buildCommand(-1, 240, 0));
    QThread::msleep(kDisconnectWaitMs);
}

void MainWindow::setConnectedTitle(bool on)
{
    QString title = AllData::modelName + QStringLiteral(" Control V") + AllData::appVersion;
    if (on)
        title += QStringLiteral(" (Connect)");
    setWindowTitle(title);
}

// Back to idle: timers stopped, flags reset, link icon and MP3 bar hidden.
void MainWindow::dropConnection()
{
    watchdog->stop();
    lateAnswers->stop();
    heartbeat->stop();
    setLinkStep(LinkStep::Idle);
    connectAction->setText(QLabel::tr("连接"));
    linkIcon->hide();
    feedbackAction->setVisible(false);
    if (sceneDialog)
        sceneDialog->setOnline(false);
    Mp3ShowMode(false);
    setConnectedTitle(false);
    clearMeters();
}

// No console, no signal: every meter of the strip and the pages back to zero.
void MainWindow::clearMeters()
{
    const auto silence = [](auto& records) {
        for (auto& r : records)
            r.levelL = r.levelR = 0;
    };
    silence(AllData::inputData);
    silence(AllData::fxData);
    silence(AllData::outputData);
    levelStrip->setLevelValue();
    selectView->UpdateVumeter();
    selectView->setMainMeterL(0);
    selectView->setMainMeterR(0);
    if (mainView)
        mainView->clearMeters();
}

// The console reported the link lost.
void MainWindow::lostLink()
{
    dropConnection();
    emit commclose();
    // Changes the close dropped are told once it has closed.
    lossUntold = true;
    QMetaObject::invokeMethod(communication::CommunicationExecute::getInstance(), "tellDropped",
                              Qt::QueuedConnection);
}

void MainWindow::tcpFailed()
{
    setLinkStep(LinkStep::Idle);
    Prompts::information(this, AllData::modelName, QLabel::tr("conn err!"), QMessageBox::Ok);
}

void MainWindow::Actoin_Connect()
{
    if (isConnected()) {
        closeAfterQueue();
        return;
    }
    if (draining) {
        // Opening now would drop what is still queued.
        setLinkStep(LinkStep::AwaitingClose, QLabel::tr("正在连接，请稍等。"));
        return;
    }
    startSearch();
}

// The disconnect request goes behind the operator's last changes; the link
// closes itself once they and the request are acknowledged, or when its time is
// up, and then reports what the console never acknowledged; a link that closed
// already reports what its close dropped.
void MainWindow::closeAfterQueue()
{
    communication::CommunicationExecute* link = communication::CommunicationExecute::getInstance();
    dropConnection();
    draining = link->isConnect() || link->framesDroppedAtClose() > 0;
    const QByteArray frame = AllData::buildCommand(-1, 240, 0);
    QMetaObject::invokeMethod(link, "closeAfter", Qt::QueuedConnection, Q_ARG(QByteArray, AllData::getCheck()),
                              Q_ARG(QByteArray, frame), Q_ARG(int, kDisconnectDrainMs));
}

void MainWindow::startSearch()
{
    search.transport = -1;
    search.ports = PortScan::candidatePorts();
    setLinkStep(LinkStep::Searching, QLabel::tr("正在连接，请稍等。"));
    tryNextPort();
}

void MainWindow::linkDrained(int unacknowledged)
{
    const bool told = draining || lossUntold;
    draining = false;
    lossUntold = false;
    if (told && unacknowledged > 0) {
        LINK_LOG() << unacknowledged << "changes not acknowledged before the link closed";
        Prompts::information(this, AllData::modelName, QLabel::tr("通信超时，请检查相应的接口 !"), QMessageBox::Ok);
    }
    if (quit == Quit::Draining) {
        quit = Quit::Closing;
        close();
        return;
    }
    if (told && linkStep == LinkStep::AwaitingClose)
        startSearch();
}

void MainWindow::awaitState(bool upload)
{
    awaitState(upload, QByteArray());
}

// Until the console's state is applied the window is busy as while the connect
// sequence loads the dump; a state that does not come ends the connection.
void MainWindow::awaitState(bool upload, QByteArray request)
{
    if (!isConnected())
        return;
    // The connect sequence's own dump stays awaited as such.
    const LinkStep awaited = linkStep == LinkStep::Loading ? LinkStep::Loading
                           : upload                         ? LinkStep::AwaitingUpload
                                                            : LinkStep::AwaitingState;
    if (awaited != LinkStep::Loading) {
        // The recall's payload: F3 01 and the scene.
        const int sceneAt = Wire::PayloadOffset + 2;
        const int scene = !upload && request.size() > sceneAt ? quint8(request.at(sceneAt)) : -1;
        beginWait(upload ? Answer::Dump : Answer::Scene, scene, request);
    }
    setLinkStep(awaited, QLabel::tr("正在初始化数据，请稍等。"));
    watchdog->start(supervision::dumpMs);
}

void MainWindow::awaitEffects(int channel, QByteArray request)
{
    if (linkStep != LinkStep::Online)
        return;
    beginWait(Answer::Effects, channel, request);
    setLinkStep(LinkStep::AwaitingState, QLabel::tr("正在初始化数据，请稍等。"));
    watchdog->start(supervision::dumpMs);
}

int MainWindow::StateWait::expected() const
{
    // Without a count, an answer before the acknowledgement tells of a late
    // one, so a resent copy may be answered too.
    return transmissions > 0 ? transmissions : (answersBeforeAck > 0 ? 2 : 1);
}

void MainWindow::beginWait(Answer kind, int which, const QByteArray& request)
{
    lateAnswers->stop();
    stateWait = StateWait();
    stateWait.answer = kind;
    stateWait.which = which;
    stateWait.request = request;
    stateWait.resendMs = request.isEmpty() ? 0
        : supervision::ms((communication::CommunicationExecute::timeoutTicksFor(request) + 2)
                          * communication::CommunicationExecute::TickMs);
    stateWait.acknowledged = request.isEmpty();
    if (stateWait.acknowledged)
        stateWait.sinceAck.start();
}

bool MainWindow::awaitsAnswer() const
{
    return linkStep == LinkStep::Loading || linkStep == LinkStep::AwaitingState
        || linkStep == LinkStep::AwaitingUpload;
}

void MainWindow::requestAcknowledged(QByteArray frame)
{
    acknowledgeRequest(frame, 0);
}

void MainWindow::requestAcknowledgedAfter(QByteArray frame, int transmissions)
{
    acknowledgeRequest(frame, transmissions);
}

void MainWindow::requestResent(QByteArray frame)
{
    Q_UNUSED(frame);
    if (awaitsAnswer() && !stateWait.acknowledged && watchdog->isActive())
        watchdog->start();
}

void MainWindow::acknowledgeRequest(const QByteArray& frame, int transmissions)
{
    if (!awaitsAnswer() || stateWait.acknowledged || stateWait.request.isEmpty())
        return;
    if (frame != stateWait.request) {
        // A frame queued ahead of the request is done: the console is working
        // through the queue, the limit starts again.
        if (watchdog->isActive())
            watchdog->start();
        return;
    }
    // The console has the request: the limit counts from now.
    stateWait.acknowledged = true;
    stateWait.transmissions = transmissions;
    stateWait.sinceAck.start();
    watchdog->start();
    if (stateWait.answers > 0)
        awaitFurtherAnswers();
}

void MainWindow::awaitFurtherAnswers()
{
    if (stateWait.answers >= stateWait.expected()) {
        endStateWait();
        return;
    }
    // The next copy went out a resend interval after the one answered last, and
    // none after the acknowledgement.
    const qint64 grace = qMax(stateWait.resendMs - stateWait.sinceAnswer.elapsed(), -stateWait.sinceAck.elapsed())
        + supervision::lateAnswerMs;
    const qint64 limit = watchdog->interval() - stateWait.sinceAck.elapsed();
    const qint64 left = qMin(grace, limit);
    if (left <= 0) {
        endStateWait();
        return;
    }
    // Answered: no time-out any more, only the copies' answers are waited for.
    watchdog->stop();
    lateAnswers->start(int(left));
}

void MainWindow::stateApplied(bool dump, int scene)
{
    answerCame(dump ? Answer::Dump : Answer::Scene, scene);
}

void MainWindow::answerCame(Answer kind, int which)
{
    if (linkStep == LinkStep::Online) {
        // Online a dump gives the window back, should an editor have held it.
        if (kind == Answer::Dump)
            endStateWait();
        return;
    }
    if (!awaitsAnswer())
        return;
    if (kind == Answer::Dump && stateWait.anyDump) {
        endStateWait();
        return;
    }
    const bool answer = kind == stateWait.answer
        && (kind == Answer::Dump || stateWait.which < 0 || which == stateWait.which);
    if (!answer)
        return;
    ++stateWait.answers;
    stateWait.sinceAnswer.start();
    if (stateWait.acknowledged)
        awaitFurtherAnswers();
    else
        stateWait.answersBeforeAck = stateWait.answers;
}

void MainWindow::endStateWait()
{
    const bool connecting = linkStep == LinkStep::Loading;
    watchdog->stop();
    lateAnswers->stop();
    setLinkStep(LinkStep::Online);
    if (connecting)
        Prompts::information(this, AllData::modelName, QLabel::tr("数据更新完成!"), QMessageBox::Yes);
}

void MainWindow::tryNextPort()
{
    setLinkStep(LinkStep::Searching);
    if (!search.ports.isEmpty()) {
        emit Init(search.ports.takeFirst());
        return;
    }
    const QString ip = AllData::netTarget.ip;
    const QString port = AllData::netTarget.port;
    if (!IniConfig::validTarget(ip, port)) {
        LINK_LOG() << "invalid network target" << ip << port;
        emit commclose();
        tcpFailed();
        return;
    }
    emit Init(ip, port.toInt(nullptr, 10));
}

void MainWindow::CommInitStatus(int status)
{
    if (linkStep != LinkStep::Searching)
        return;
    switch (status) {
    case 1:
    case 2:
        search.transport = status == 1 ? 0 : 1;
        FieldHold::linkOpened();
        BlockFrames::ofTables().reset();
        setLinkStep(LinkStep::Identifying);
        watchdog->start(supervision::identifyMs);
        sendCommand(-1, 247, 255);
        break;
    case -1:
        tryNextPort();
        break;
    case -2:
        tcpFailed();
        break;
    default:
        break;
    }
}

void MainWindow::CommunicationDetection()
{
    watchdog->stop();
    LINK_LOG() << "timeout";
    if (stepUnderWay())
        CommunicationCheckout(-2);
}

void MainWindow::timeDetectionConnStatus()
{
    if (isConnected())
        sendCommand(50, 250);
}

void MainWindow::CommunicationCheckout(int code)
{
    switch (code) {
    case -2:
        watchdog->stop();
        // A give-up left over from a device that is no longer in use.
        if (linkStep == LinkStep::Idle || linkStep == LinkStep::AwaitingClose || linkStep == LinkStep::Searching)
            return;
        // On a serial candidate the search goes on with the next one.
        if (!isConnected() && search.transport == 0) {
            tryNextPort();
            return;
        }
        DeviceState::currentChannel = 0;
        dropConnection();
        emit commclose();
        Prompts::information(this, AllData::modelName, QLabel::tr("通信超时，请检查相应的接口 !"), QMessageBox::Ok);
        break;
    case -3:
        if (!isConnected())
            return;
        dropConnection();
        emit commclose();
        Prompts::information(this, AllData::modelName, QLabel::tr("USB断开 !"), QMessageBox::Ok);
        break;
    case -4:
        watchdog->stop();
        setLinkStep(LinkStep::Idle);
        Prompts::information(this, AllData::modelName, QLabel::tr("请检查当前机型!"), QMessageBox::Ok);
        emit commclose();
        break;
    case 0:
        watchdog->stop();
        setLinkStep(LinkStep::Idle);
        Prompts::warning(nullptr, AllData::modelName, QLabel::tr("联机失败!"), QMessageBox::Ok);
        emit commclose();
        break;
    default:
        break;
    }
}

void MainWindow::identityAnswer(const QByteArray& p)
{
    if (linkStep != LinkStep::Identifying)
        return;
    watchdog->start(supervision::requestMs);
    if (byteAt(p, 1) != 18 || byteAt(p, 2) != 22) {
        CommunicationCheckout(-4);
        return;
    }
    setLinkStep(LinkStep::Requesting);
    sendCommand(-1, 240, 127);
    DeviceState::deviceId = QByteArray::fromHex("1216");
    AllData::modelName = QStringLiteral("Brelt");
}

void MainWindow::linkStatus(const QByteArray& p)
{
    const int s = byteAt(p, 1);
    const int v = byteAt(p, 2);
    const bool live = isConnected();
    if (s == 240 && (v == 127 || v == 126)) {
        if (linkStep != LinkStep::Requesting)
            return;
        if (v == 126) {
            CommunicationCheckout(0);
            lostLink();
            return;
        }
        watchdog->start(supervision::dumpMs);
        search.ports.clear();
        setLinkStep(LinkStep::Loading, QLabel::tr("正在初始化数据，请稍等。"));
        QPixmap icon(search.transport == 0 ? QStringLiteral(":/new/prefix1/image/ic_usb.png")
                                           : QStringLiteral(":/new/prefix1/image/Wifi-128.png"));
        if (!icon.isNull())
            linkIcon->setPixmap(icon.scaledToHeight(20, Qt::SmoothTransformation));
        connectAction->setText(QLabel::tr("断开"));
        mp3Status = -1;
        linkIcon->show();
        feedbackAction->setVisible(true);
        setConnectedTitle(true);
        requestDump();
        return;
    }
    if (!live)
        return;
    if (s == 0 && v == 127) {
        // The dump asked for again is awaited: the window waits until it comes.
        requestDump();
        awaitDumpAgain(QLabel::tr("正在初始化数据，请稍等。"));
        watchdog->start(supervision::dspDumpMs);
    } else if (s == 0 && v == 0) {
        // The overlay stays only as long as the console may take to get ready;
        // the dump that follows answers whatever is awaited.
        if (linkStep == LinkStep::Online)
            beginWait(Answer::Dump, -1, QByteArray());
        stateWait.anyDump = true;
        awaitDumpAgain(QLabel::tr("正在初始化DSP，请稍等。"));
        watchdog->start(supervision::dspDumpMs);
    } else if (s == 242 && v == 126) {
        watchdog->stop();
        // No state is awaited any more: the window is the operator's while the
        // box tells why the link ends. A repeat while it is open adds nothing:
        // the link ends when it is closed.
        setLinkStep(LinkStep::Online);
        if (tellOnce(QLabel::tr("数据更新异常!"),
                     [](const QString& text) { Prompts::warning(nullptr, AllData::modelName, text, QMessageBox::Ok); }))
            lostLink();
    } else if (v == 126) {
        lostLink();
    }
}

// A dump asked for again while online is a state awaited; the connect sequence
// and a state already awaited keep their step. overlay: what comes.
void MainWindow::awaitDumpAgain(const QString& overlay)
{
    lateAnswers->stop();
    setLinkStep(linkStep == LinkStep::Online ? LinkStep::AwaitingState : linkStep, overlay);
}

// The dump request, and a wait for its answers (the console asks for it again
// when its DSP is ready: an earlier request was not answered).
void MainWindow::requestDump()
{
    const QByteArray frame = AllData::buildCommand(-1, 242, 255, 0);
    const QByteArray check = AllData::getCheck();
    beginWait(Answer::Dump, -1, frame);
    emit CommunicationWrite(check, frame);
}

bool MainWindow::tellOnce(const QString& text, const std::function<void(const QString&)>& show)
{
    if (openNotices.contains(text))
        return false;
    openNotices << text;
    // The console's notice: nobody asked for it, so it takes no gesture away.
    SliderHold::unaskedBox([&show, &text] { show(text); });
    openNotices.removeOne(text);
    return true;
}

void MainWindow::endOfDump(const QByteArray& p)
{
    QByteArray dump = p.mid(2);
    if (!AllData::parseStateData(dump)) {
        LINK_LOG() << "dump too short:" << p.size() - 2;
        return;
    }
    // Online the console may send its dump again: it wrote every block.
    consoleWroteBlocks();
    const bool upload = linkStep == LinkStep::AwaitingUpload;
    refreshAfterLoad(upload);
    setLinkModeChecks(AllData::linkMode);
    if (pageStack->currentWidget() == mainView)
        mainView->refreshInputLink();
    sendStatusPoll();
    if (!heartbeat->isActive())
        heartbeat->start(supervision::heartbeatMs);
    // The connect sequence's wait tells its end once the last answer is in.
    stateApplied(true, -1);
}

// The workspace's editors again from the tables. While the DCA dialog holds a group
// the editor on screen is reloaded and the group stays current.
void MainWindow::reloadWorkspace()
{
    const int ch = DeviceState::currentChannel;
    if (isDca(ch)) {
        mainView->showChannel(mainView->activeChannel());
        DeviceState::currentChannel = ch;
    } else {
        mainView->showChannel(ch);
    }
}

void MainWindow::refreshAfterLoad(bool afterUpload)
{
    // A new state: every slider shows it, held or not.
    SliderHold::releaseAll();
    if (pageStack->currentWidget() == mainView) {
        reloadWorkspace();
        // A held DCA group's dialog comes up again if it was closed, but not
        // after the operator's own upload.
        if (isDca(DeviceState::currentChannel) && !afterUpload)
            enterInterface(DeviceState::currentChannel);
    } else {
        selectView->refreshAll();
    }
    if (dcaDialog)
        dcaDialog->reload();
    if (feedbackDialog)
        feedbackDialog->reload();
    Mp3PlayMode(AllData::mp3PlayMode);
    Mp3ShowMode(AllData::mp3Enabled != 0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (quit != Quit::No) {
        // Closing waits for the link; then it goes.
        if (quit == Quit::Draining)
            event->ignore();
        else
            event->accept();
        return;
    }
    const QMessageBox::StandardButton answer = Prompts::question(
        this, AllData::modelName, QLabel::tr("是否要退出程序？"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    watchdog->stop();
    heartbeat->stop();
    // Connected, the queue drains as after Disconnect (or the drain under way
    // ends); the window closes once the link has closed.
    if (isConnected() || draining) {
        quit = Quit::Draining;
        if (isConnected())
            closeAfterQueue();
        event->ignore();
        return;
    }
    // Leaving: nothing more is told of a close.
    lossUntold = false;
    if (communication::CommunicationExecute::getInstance()->getConnectionStatus() == 0) {
        sendDisconnect();
        emit commclose();
    }
    event->accept();
}
