// The dispatcher of every message from the console and the window's reactions
// to them: tables, pages, meters and the MP3 bar.

#include "mainwindow.h"

#include "alldata.h"
#include "blockframes.h"
#include "echoes.h"
#include "m_selectview.h"
#include "mainview.h"

#include <QLabel>
#include <QMessageBox>
#include "prompts.h"
#include <QStackedLayout>
#include <QTimer>

namespace {

constexpr int code(DeviceCommand c) { return int(c); }
constexpr int block(DataBlockId b) { return int(b); }

using echoes::be16;
using echoes::byteAt;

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
            sendCommand(255, search.transport);
        return;
    default:
        break;
    }
    if (!isConnected())
        return;
    switch (c) {
    case code(DeviceCommand::DataBlock):
        // endOfDump notes the whole dump as the console's write of every block.
        dataBlock(payload);
        if (byteAt(payload, 1) != block(DataBlockId::Eq))
            return;
        break;
    case code(DeviceCommand::UserMode): {
        QByteArray dump = payload.mid(3);
        if (payload.size() >= 3 && AllData::parseStateData(dump)) {
            consoleWroteBlocks();
            refreshAfterLoad(linkStep == LinkStep::AwaitingUpload);
            setLinkModeChecks(AllData::linkMode);
            if (pageStack->currentWidget() == mainView)
                mainView->refreshInputLink();
            // It ends only a recall's wait for this scene.
            stateApplied(false, byteAt(payload, 2));
        }
        return;
    }
    case code(DeviceCommand::CopyResult):
        copyResult(payload);
        return;
    case code(DeviceCommand::StereoLink):
        stereoLink(payload);
        break;
    case code(DeviceCommand::LinkMode):
        linkModeMessage(payload);
        resendBlocks();
        return;
    case code(DeviceCommand::EqReset):
        eqReset(payload);
        break;
    case code(DeviceCommand::Mp3):
        if (payload.size() >= 3 && byteAt(payload, 1) == 4) {
            AllData::mp3PlayMode = byteAt(payload, 2);
            Mp3PlayMode(AllData::mp3PlayMode);
        }
        return;
    default:
        announce(echoes::parameterEcho(payload));
        resendBlocks();
        return;
    }
    consoleWroteBlocks();
}

// The console wrote blocks by a message other than their own. Noted before
// anything can re-enter the dispatcher (a box), so that echoes of frames built
// before the write come after it.
void MainWindow::consoleWroteBlocks()
{
    BlockFrames::ofTables().consoleWrote();
    resendBlocks();
}

void MainWindow::resendBlocks()
{
    for (const BlockFrames::Resend& r : BlockFrames::ofTables().takeResends())
        sendCommand(r.type, r.channel, r.index);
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
    if (!echoes::fxDataBlock(p, [this](int engine, const QByteArray& section) { parseFxBlock(engine, section); }))
        return;
    // Online the block gives the window back, should an editor have held it.
    // While a state is awaited, the watchdog keeps guarding it and only the state
    // gives the window back; the block is stored all the same.
    if (linkStep == LinkStep::Online) {
        watchdog->stop();
        setLinkStep(LinkStep::Online);
    }
    sendStatusPoll();
    emit FxModeChange();
    // The whole section answers a preset recalled or uploaded.
    if (byteAt(p, 3) == 0)
        answerCame(Answer::Effects, byteAt(p, 2));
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
    consoleWroteBlocks();
    if (pageStack->currentWidget() == mainView)
        reloadWorkspace();
    else if (pageStack->currentWidget() == selectView)
        selectView->refreshAll();
    tellOnce(QLabel::tr("复制完成! "), [this](const QString& text) { Prompts::about(this, AllData::modelName, text); });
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
    int copiedTo = -1;
    if (current < 0 && partner != AllData::NoPartner) {
        const int taken = AllData::linkPartnerOf(partner);
        if (partner != AllData::pairedChannel(ch) || (taken >= 0 && taken != ch))
            return; // not ch's pair under this link mode, or already linked elsewhere
        input(ch).linkPartner = partner;
        copyInput(input(ch), input(partner), [ch](const InputChannelData& saved, InputChannelData& r) {
            keepPerChannel(saved, r);
            r.linkPartner = ch;
        });
        copiedTo = partner;
    } else if (current >= 0 && partner == AllData::NoPartner) {
        input(ch).linkPartner = AllData::NoPartner;
        copyInput(input(ch), input(current), [](const InputChannelData& saved, InputChannelData& r) {
            keepPerChannel(saved, r);
            r.linkPartner = AllData::NoPartner;
        });
        // Frames on the line reach one channel only; the other keeps the block as it was.
        BlockFrames::ofTables().unlinked(ch, current);
        copiedTo = current;
    } else if (current >= 0 && current != partner) {
        return; // linked to another channel than the message names
    }
    if (pageStack->currentWidget() != mainView) {
        selectView->refreshAll();
    } else if (copiedTo >= 0) {
        // The record that took the copy is shown again; its held fields and
        // half-typed text stay. The channel the copy came from is unchanged
        // but for its link, which the announcement below restyles.
        const int now = DeviceState::currentChannel;
        const int shown = AllData::recordOf<DcaGroupData>(now) ? mainView->activeChannel() : now;
        if (shown == copiedTo)
            reloadWorkspace();
    }
    emit setSynchronized_sign(251, ch, 0);
}

void MainWindow::linkModeMessage(const QByteArray& p)
{
    const int mode = byteAt(p, 1);
    if (mode != 0 && mode != 1)
        return;
    AllData::linkMode = mode;
    QVector<QPair<int, int>> pairs;
    for (int ch = 0; ch < 12; ++ch) {
        const int partner = AllData::linkPartnerOf(ch);
        if (partner > ch)
            pairs.append({ch, partner});
        input(ch).linkPartner = AllData::NoPartner;
    }
    // Frames on the line reach one channel of each pair only.
    for (const QPair<int, int>& pair : qAsConst(pairs))
        BlockFrames::ofTables().unlinked(pair.first, pair.second);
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
