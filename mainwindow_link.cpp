// Connect and disconnect sequence, watchdog and heartbeat, and the dispatcher of
// every message from the console.

#include "mainwindow.h"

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

constexpr int code(DeviceCommand c) { return int(c); }
constexpr int block(DataBlockId b) { return int(b); }

using echoes::be16;
using echoes::byteAt;

bool isDca(int ch) { return AllData::recordOf<DcaGroupData>(ch) != nullptr; }

InputChannelData& input(int ch) { return AllData::inputData[ch]; }
FxChannelData& fx(int ch) { return *AllData::recordOf<FxChannelData>(ch); }
OutputChannelData& output(int ch) { return *AllData::recordOf<OutputChannelData>(ch); }

// Copies a whole input record into another, keeping the fields named by keep.
template <typename Keep>
void copyInput(const InputChannelData& from, InputChannelData& to, Keep keep)
{
    const InputChannelData saved = to;
    to = from;
    keep(saved, to);
}

void keepPerChannel(const InputChannelData& saved, InputChannelData& r)
{
    r.delay = saved.delay;
    r.pan = saved.pan;
    r.assignL = saved.assignL;
    r.assignR = saved.assignR;
}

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

void MainWindow::setLinkStep(LinkStep step)
{
    if (step == linkStep)
        return;
    linkStep = step;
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

// Back to idle: timers stopped, flags reset, link icon, MP3 bar and overlay hidden.
void MainWindow::dropConnection()
{
    watchdog->stop();
    heartbeat->stop();
    setLinkStep(LinkStep::Idle);
    connectAction->setText(QLabel::tr("连接"));
    linkIcon->hide();
    feedbackAction->setVisible(false);
    if (sceneDialog)
        sceneDialog->setOnline(false);
    Mp3ShowMode(false);
    setConnectedTitle(false);
    hideBusy();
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
    setEnabled(true);
}

void MainWindow::tcpFailed()
{
    hideBusy();
    setLinkStep(LinkStep::Idle);
    Prompts::information(this, AllData::modelName, QLabel::tr("conn err!"), QMessageBox::Ok);
    setEnabled(true);
}

void MainWindow::Actoin_Connect()
{
    if (isConnected()) {
        dropConnection();
        // Behind the operator's last changes; the link closes itself once they
        // and the request are acknowledged, or when its time is up.
        const QByteArray frame = AllData::buildCommand(-1, 240, 0);
        QMetaObject::invokeMethod(communication::CommunicationExecute::getInstance(), "closeAfter",
                                  Qt::QueuedConnection, Q_ARG(QByteArray, AllData::getCheck()),
                                  Q_ARG(QByteArray, frame), Q_ARG(int, kDisconnectDrainMs));
        return;
    }
    setEnabled(false);
    transport = -1;
    ports = PortScan::candidatePorts();
    showBusy(QLabel::tr("正在连接，请稍等。"));
    tryNextPort();
}

// Until the console's state is applied the window is busy as while the connect
// sequence loads the dump; a state that does not come ends the connection.
void MainWindow::awaitState(bool upload)
{
    if (!isConnected())
        return;
    // The connect sequence's own dump stays awaited as such.
    if (linkStep != LinkStep::Loading)
        setLinkStep(upload ? LinkStep::AwaitingUpload : LinkStep::AwaitingState);
    setEnabled(false);
    showBusy(QLabel::tr("正在初始化数据，请稍等。"));
    watchdog->start(supervision::dumpMs);
}

void MainWindow::tryNextPort()
{
    setLinkStep(LinkStep::Searching);
    if (!ports.isEmpty()) {
        emit Init(ports.takeFirst());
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
        transport = status == 1 ? 0 : 1;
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
        if (linkStep == LinkStep::Idle || linkStep == LinkStep::Searching)
            return;
        // On a serial candidate the search goes on with the next one.
        if (!isConnected() && transport == 0) {
            tryNextPort();
            return;
        }
        DeviceState::currentChannel = 0;
        dropConnection();
        emit commclose();
        Prompts::information(this, AllData::modelName, QLabel::tr("通信超时，请检查相应的接口 !"), QMessageBox::Ok);
        setEnabled(true);
        break;
    case -3:
        if (!isConnected())
            return;
        dropConnection();
        emit commclose();
        Prompts::information(this, AllData::modelName, QLabel::tr("USB断开 !"), QMessageBox::Ok);
        setEnabled(true);
        break;
    case -4:
        watchdog->stop();
        setLinkStep(LinkStep::Idle);
        hideBusy();
        Prompts::information(this, AllData::modelName, QLabel::tr("请检查当前机型!"), QMessageBox::Ok);
        setEnabled(true);
        emit commclose();
        break;
    case 0:
        hideBusy();
        watchdog->stop();
        setLinkStep(LinkStep::Idle);
        Prompts::warning(nullptr, AllData::modelName, QLabel::tr("联机失败!"), QMessageBox::Ok);
        setEnabled(true);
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
        ports.clear();
        setLinkStep(LinkStep::Loading);
        QPixmap icon(transport == 0 ? QStringLiteral(":/new/prefix1/image/ic_usb.png")
                                    : QStringLiteral(":/new/prefix1/image/Wifi-128.png"));
        if (!icon.isNull())
            linkIcon->setPixmap(icon.scaledToHeight(20, Qt::SmoothTransformation));
        connectAction->setText(QLabel::tr("断开"));
        mp3Status = -1;
        linkIcon->show();
        feedbackAction->setVisible(true);
        setConnectedTitle(true);
        showBusy(QLabel::tr("正在初始化数据，请稍等。"));
        sendCommand(-1, 242, 255, 0);
        return;
    }
    if (!live)
        return;
    if (s == 0 && v == 127) {
        awaitDumpAgain();
        watchdog->start(supervision::dspDumpMs);
        // The dump asked for again is awaited: the window stays as it is until it comes.
        hideBusy();
        showBusy(QLabel::tr("正在初始化数据，请稍等。"));
        sendCommand(-1, 242, 255, 0);
    } else if (s == 0 && v == 0) {
        // The overlay stays only as long as the console may take to get ready.
        awaitDumpAgain();
        watchdog->start(supervision::dspDumpMs);
        showBusy(QLabel::tr("正在初始化DSP，请稍等。"));
    } else if (s == 242 && v == 126) {
        watchdog->stop();
        setEnabled(true);
        hideBusy();
        Prompts::warning(nullptr, AllData::modelName, QLabel::tr("数据更新异常!"), QMessageBox::Ok);
        lostLink();
    } else if (v == 126) {
        lostLink();
    }
}

// A dump asked for again while online is a state awaited; the connect sequence's
// own dump and a state already awaited stay as they are.
void MainWindow::awaitDumpAgain()
{
    if (linkStep == LinkStep::Online)
        setLinkStep(LinkStep::AwaitingState);
}

void MainWindow::endOfDump(const QByteArray& p)
{
    QByteArray dump = p.mid(2);
    if (!AllData::parseStateData(dump)) {
        LINK_LOG() << "dump too short:" << p.size() - 2;
        return;
    }
    watchdog->stop();
    const bool first = linkStep == LinkStep::Loading;
    const bool upload = linkStep == LinkStep::AwaitingUpload;
    setLinkStep(LinkStep::Online);
    refreshAfterLoad(upload);
    setLinkModeChecks(AllData::linkMode);
    if (pageStack->currentWidget() == mainView)
        mainView->refreshInputLink();
    hideBusy();
    setEnabled(true);
    sendStatusPoll();
    if (!heartbeat->isActive())
        heartbeat->start(supervision::heartbeatMs);
    if (first) {
        Prompts::information(this, AllData::modelName, QLabel::tr("数据更新完成!"), QMessageBox::Yes);
    }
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

void MainWindow::CommunicationData(QByteArray payload)
{
    if (payload.size() < 2)
        return;
    const int c = byteAt(payload, 0);
    switch (c) {
    case code(DeviceCommand::Identify):
        identityAnswer(payload);
        return;
    case code(DeviceCommand::LinkStatus):
        linkStatus(payload);
        return;
    case code(DeviceCommand::Ping):
        if (byteAt(payload, 1) == 0xF7)
            sendCommand(255, transport);
        return;
    default:
        break;
    }
    if (!isConnected())
        return;
    switch (c) {
    case code(DeviceCommand::DataBlock):
        dataBlock(payload);
        break;
    case code(DeviceCommand::UserMode): {
        QByteArray dump = payload.mid(3);
        if (payload.size() >= 3 && AllData::parseStateData(dump)) {
            refreshAfterLoad(linkStep == LinkStep::AwaitingUpload);
            setLinkModeChecks(AllData::linkMode);
            if (pageStack->currentWidget() == mainView)
                mainView->refreshInputLink();
            // The recalled state ends a wait for it (not the connect sequence's).
            if (linkStep == LinkStep::AwaitingState || linkStep == LinkStep::AwaitingUpload) {
                watchdog->stop();
                setLinkStep(LinkStep::Online);
                hideBusy();
                setEnabled(true);
            }
        }
        break;
    }
    case code(DeviceCommand::CopyResult):
        copyResult(payload);
        break;
    case code(DeviceCommand::StereoLink):
        stereoLink(payload);
        break;
    case code(DeviceCommand::LinkMode):
        linkModeMessage(payload);
        break;
    case code(DeviceCommand::EqReset):
        eqReset(payload);
        break;
    case code(DeviceCommand::Mp3):
        if (payload.size() >= 3 && byteAt(payload, 1) == 4) {
            AllData::mp3PlayMode = byteAt(payload, 2);
            Mp3PlayMode(AllData::mp3PlayMode);
        }
        break;
    default:
        announce(echoes::parameterEcho(payload));
        break;
    }
}


// Levels, EQ and send blocks only write the tables; the end of the dump, the
// effect data and the status report concern the window too.
void MainWindow::dataBlock(const QByteArray& p)
{
    switch (byteAt(p, 1)) {
    case block(DataBlockId::End):
        endOfDump(p);
        break;
    case block(DataBlockId::Fx):
        fxDataBlock(p);
        break;
    case block(DataBlockId::Status): {
        const QByteArray status = p.mid(2);
        const QByteArray info = status.mid(32);
        int need = 1;
        if (!info.isEmpty() && byteAt(info, 0) != 0)
            need = byteAt(info, 1) == 3 ? 9 : 11;
        if (status.size() < 32 || info.size() < need)
            return;
        parseStatus(status);
        break;
    }
    default:
        announce(echoes::dataBlock(p));
        break;
    }
}

void MainWindow::fxDataBlock(const QByteArray& p)
{
    if (!echoes::fxDataBlock(p))
        return;
    // While a state is awaited, the watchdog keeps guarding it and only the state
    // gives the window back; the block is stored all the same.
    if (!stateAwaited()) {
        watchdog->stop();
        setEnabled(true);
    }
    sendStatusPoll();
    emit FxModeChange();
}

void MainWindow::announce(const std::optional<echoes::Change>& change)
{
    if (change)
        emit setSynchronized_sign(change->code, change->channel, change->index);
}


void MainWindow::parseStatus(const QByteArray& s)
{
    for (int ch = 0; ch < 15; ++ch)
        input(ch).levelL = byteAt(s, ch);
    fx(15).levelL = byteAt(s, 15);
    fx(16).levelL = byteAt(s, 16);
    for (int ch = 17; ch <= 21; ++ch)
        output(ch).levelL = byteAt(s, ch);
    const bool overview = pageStack->currentWidget() == selectView;
    const bool workspace = pageStack->currentWidget() == mainView;
    if (overview)
        selectView->setMainMeterL(byteAt(s, 22));
    else if (workspace)
        mainView->setMainMeterL(byteAt(s, 22));
    for (int ch = 12; ch <= 14; ++ch)
        input(ch).levelR = byteAt(s, 23 + ch - 12);
    fx(15).levelR = byteAt(s, 26);
    fx(16).levelR = byteAt(s, 27);
    for (int ch = 19; ch <= 21; ++ch)
        output(ch).levelR = byteAt(s, 28 + ch - 19);
    if (overview)
        selectView->setMainMeterR(byteAt(s, 31));
    else if (workspace)
        mainView->setMainMeterR(byteAt(s, 31));
    parseMp3Info(s.mid(32));
    emit vumeterChange();
}

void MainWindow::parseMp3Info(const QByteArray& info)
{
    if (info.isEmpty())
        return;
    const int present = byteAt(info, 0);
    if (present != AllData::mp3Enabled) {
        AllData::mp3Enabled = present;
        Mp3ShowMode(present != 0);
    }
    if (AllData::mp3Enabled == 0)
        return;
    const int status = byteAt(info, 1);
    if (status != mp3Status) {
        mp3Status = status;
        Mp3CurrentStatus(status);
    }
    const int files = be16(info, 2);
    const int current = be16(info, 4);
    if (files != 0)
        fileCountLabel->setText(QLabel::tr("文件数:") + QString::number(current) + QLatin1Char('/')
                                + QString::number(files) + QLatin1Char(' '));
    else
        fileCountLabel->setText(QLabel::tr("文件数:--"));
    if (mp3Status == 4) {
        timeLabel->hide();
        separatorLabel->hide();
        songLabel->hide();
        return;
    }
    timeLabel->show();
    const int time = be16(info, 6);
    QString text;
    int nameAt = 0;
    if (mp3Status == 3) {
        separatorLabel->hide();
        songLabel->hide();
        text = QLabel::tr("录音时间:") + AllData::timeText(time) + QLatin1Char(' ');
        nameAt = 8;
    } else {
        separatorLabel->show();
        songLabel->show();
        const int total = be16(info, 8);
        if (total != 0)
            text = QLabel::tr("播放时间:") + AllData::timeText(time) + QLatin1Char('/') + AllData::timeText(total)
                + QLatin1Char(' ');
        else
            text = QLabel::tr("播放时间:--");
        nameAt = 10;
    }
    timeLabel->setText(text);
    const int length = byteAt(info, nameAt);
    if (nameAt < info.size() && info.size() - nameAt - 1 >= length) {
        // Line breaks and other control characters of the console's text show
        // as blanks, so the one line is elided as a whole.
        QString song = QString::fromUtf8(info.mid(nameAt + 1, length));
        for (QChar& c : song) {
            const QChar::Category kind = c.category();
            if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph)
                c = QLatin1Char(' ');
        }
        const QString name = QLabel::tr("歌曲:") + song + QLatin1Char(' ');
        // Border and margins take a few pixels of the room.
        const int room = songLabel->maximumWidth() - 2 * songLabel->margin() - 4;
        songLabel->setText(songLabel->fontMetrics().elidedText(name, Qt::ElideRight, room));
    }
}

void MainWindow::copyResult(const QByteArray& p)
{
    const int src = byteAt(p, 1);
    const QByteArray targets = p.mid(2);
    const bool fromInput = src >= 0 && src < 12;
    const bool fromOutput = src >= 17 && src <= 20;
    if (!fromInput && !fromOutput)
        return;
    for (char t : targets) {
        const int ch = quint8(t);
        if (fromInput ? !(ch >= 0 && ch < 12) : !(ch >= 17 && ch <= 20))
            return;
    }
    for (char t : targets) {
        const int ch = quint8(t);
        if (ch == src)
            continue; // a copy onto itself would overwrite its linked partner
        if (fromInput)
            AllData::copyInputRecord(src, ch);
        else
            AllData::copyOutputRecord(src, ch);
    }
    if (pageStack->currentWidget() == mainView)
        reloadWorkspace();
    else if (pageStack->currentWidget() == selectView)
        selectView->refreshAll();
    Prompts::about(this, AllData::modelName, QLabel::tr("复制完成! "));
}

void MainWindow::stereoLink(const QByteArray& p)
{
    const int ch = byteAt(p, 1);
    const int partner = byteAt(p, 2);
    if (p.size() < 3 || ch >= 12)
        return;
    if (partner != AllData::NoPartner && (partner >= 12 || partner == ch))
        return;
    // The message names the state, not a toggle: the console also echoes the
    // operator's own link. A state the tables already hold is only restyled.
    const int current = AllData::linkPartnerOf(ch);
    if (current < 0 && partner != AllData::NoPartner) {
        const int taken = AllData::linkPartnerOf(partner);
        if (partner != AllData::pairedChannel(ch) || (taken >= 0 && taken != ch))
            return; // not ch's pair under this link mode, or already linked elsewhere
        input(ch).linkPartner = partner;
        copyInput(input(ch), input(partner), [ch](const InputChannelData& saved, InputChannelData& r) {
            keepPerChannel(saved, r);
            r.linkPartner = ch;
        });
    } else if (current >= 0 && partner == AllData::NoPartner) {
        input(ch).linkPartner = AllData::NoPartner;
        copyInput(input(ch), input(current), [](const InputChannelData& saved, InputChannelData& r) {
            keepPerChannel(saved, r);
            r.linkPartner = AllData::NoPartner;
        });
    } else if (current >= 0 && current != partner) {
        return; // linked to another channel than the message names
    }
    if (pageStack->currentWidget() != mainView)
        selectView->refreshAll();
    emit setSynchronized_sign(251, ch, 0);
}

void MainWindow::linkModeMessage(const QByteArray& p)
{
    const int mode = byteAt(p, 1);
    if (mode != 0 && mode != 1)
        return;
    AllData::linkMode = mode;
    for (int ch = 0; ch < 12; ++ch)
        input(ch).linkPartner = AllData::NoPartner;
    setLinkModeChecks(mode);
    if (pageStack->currentWidget() == mainView)
        mainView->refreshInputLink();
    else if (pageStack->currentWidget() == selectView)
        selectView->updateLinkFrames();
}

void MainWindow::eqReset(const QByteArray& p)
{
    const int ch = byteAt(p, 1);
    int partner = -1;
    if (!AllData::resetEq(ch, &partner))
        return;
    if (partner >= 0 && mainView)
        mainView->refreshChannelEq(partner);
    if (pageStack->currentWidget() == mainView)
        mainView->refreshChannelEq(ch);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QMessageBox::StandardButton answer = Prompts::question(
        this, AllData::modelName, QLabel::tr("是否要退出程序？"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    watchdog->stop();
    heartbeat->stop();
    if (communication::CommunicationExecute::getInstance()->getConnectionStatus() == 0) {
        sendDisconnect();
        emit commclose();
    }
    event->accept();
}
