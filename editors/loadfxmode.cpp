/*
 * Recalls one of the console's effect presets, or uploads an effect file from the PC, for the
 * engine of the current channel. Both paths build their frames in send(), which also emits them,
 * then register the wait for the answer in tellWhenAnswered() and emit effectsRequested with the
 * request that the answer belongs to. Buttons are addressed by a zero-based index, while the
 * stored preset number and currentMode count from one.
 */
#include "loadfxmode.h"
#include "ui_loadfxmode.h"

#include "acknotice.h"
#include "alldata.h"
#include "effectblocks.h"
#include "prompts.h"
#include "protocol.h"

#include <QCloseEvent>
#include <QShowEvent>

using EffectBlocks::labelText;

namespace {

const char kHighlight[] =
    "QPushButton{   border: 1px solid rgb(40,40,40);   border-radius: 3px;   color: rgb(255,127,39);"
    "   background-color: rgb(83, 26, 26,0);}QPushButton:hover{   color: rgb(255,255,255);}"
    "QPushButton:pressed{   border: 1px solid rgb(180,180,180);}";

} // namespace

LoadFxMode::LoadFxMode(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::LoadFxMode)
    , notice(new AckNotice(this))
{
    // Before the form: new flags on a built dialog resolve its style sheets again.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    // Runs after setupUi because modeButton() reads the form's widget pointers. The index is
    // captured by value, so each button keeps its own.
    for (int i = 0; i < EffectBlocks::PresetCount; ++i)
        connect(modeButton(i), &QPushButton::clicked, this, [this, i] { Mode(i); });
    connect(ui->Mode_PC, SIGNAL(clicked()), this, SLOT(DownloadFromPC()));
}

LoadFxMode::~LoadFxMode()
{
    delete ui;
}

QPushButton* LoadFxMode::modeButton(int i) const
{
    // The order is the mapping: the button at index i recalls preset i + 1, so Mode1 at index 20
    // is preset 21. Moving an entry changes what its button recalls.
    QPushButton* const buttons[EffectBlocks::PresetCount] = {
        ui->Pre_Room_1, ui->Pre_Room2, ui->Pre_Small_Room_1, ui->Pre_Small_Room_2, ui->Pre_Big_Room,
        ui->Pre_Hall_1, ui->Pre_Hall_2, ui->Pre_Hall3, ui->Pre_Rev_Delay_1, ui->Pre_Rev_Delay_2,
        ui->Pre_Rev_Delay_3, ui->Pre_Rev_Delay_4, ui->Pre_Rev_Delay_5, ui->Pre_Rev_Delay_6,
        ui->Pre_S_Delay_Rev_1, ui->Pre_S_Delay_Rev_2, ui->Pre_S_Delay_Rev_3,
        ui->Pre_Professional, ui->Pre_Strength, ui->Pre_Meeting,
        ui->Mode1, ui->Mode2, ui->Mode3, ui->Mode4, ui->Mode5, ui->Mode6, ui->Mode7, ui->Mode8,
        ui->Mode9, ui->Mode10, ui->Mode11, ui->Mode12, ui->Mode13, ui->Mode14, ui->Mode15,
        ui->Mode16, ui->Mode17, ui->Mode18, ui->Mode19, ui->Mode20
    };
    return (i >= 0 && i < EffectBlocks::PresetCount) ? buttons[i] : nullptr;
}

void LoadFxMode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // opens over the main window
    // Set before highlighting, which returns at once while this flag is false.
    shown = true;
    highlightCurrentMode();
}

void LoadFxMode::closeEvent(QCloseEvent* event)
{
    // A close event arrives accepted, so the dialog closes without the base handler being called.
    Q_UNUSED(event);
    shown = false;
}

void LoadFxMode::highlightCurrentMode()
{
    const FxChannelData* fx = EffectBlocks::engine(DeviceState::currentChannel);
    if (!shown || !fx)
        return;
    // A number outside 1 to 40 leaves the previous mark standing.
    const int n = fx->presetNumber;
    if (n < 1 || n > EffectBlocks::PresetCount)
        return;
    // At first currentMode is -1, so index -2 yields nullptr and there is nothing to clear. Later
    // the old button is cleared before the new one is marked, which also works when both are the
    // same button.
    if (QPushButton* old = modeButton(currentMode - 1))
        old->setStyleSheet(QString());
    currentMode = n;
    modeButton(n - 1)->setStyleSheet(QLatin1String(kHighlight));
}

QByteArray LoadFxMode::send(int type)
{
    // Type 36 is addressed to the current channel, and the other types sent from here to 242.
    // getCheck() takes no frame, so it is called directly after the build, with no other command
    // between.
    const QByteArray frame = AllData::buildCommand(type, type == 36 ? DeviceState::currentChannel : 242);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
    return frame;
}

void LoadFxMode::tellWhenAnswered(const QList<QByteArray>& frames, const char* text)
{
    // The console answers with the engine's whole effect section.
    const int channel = DeviceState::currentChannel;
    // The size is tested first, so the four header bytes can be read without running past a short
    // packet. The channel is a copy taken now: switching channels during the wait does not change
    // which section counts as the answer.
    const auto isSection = [channel](const QByteArray& p) {
        return p.size() >= 4 + AllData::FxSectionSize && quint8(p.at(0)) == DeviceCommand::DataBlock
            && quint8(p.at(1)) == blockByte(DataBlockId::Fx) && quint8(p.at(2)) == channel && p.at(3) == 0;
    };
    notice->followLink();
    // Only the pointer to text is captured, so it must outlive the wait; callers pass string
    // literals. The message has no parent, as the dialog is usually closed by then.
    notice->await(frames, isSection, [text] { Prompts::about(nullptr, AllData::modelName, labelText(text)); });
}

void LoadFxMode::Mode(int i)
{
    FxChannelData* fx = EffectBlocks::engine(DeviceState::currentChannel);
    if (!fx || !modeButton(i))
        return;
    // Stored before the recall frame is built: button index 7 stores preset 8.
    fx->presetNumber = quint8(i + 1);
    // Following the link before the frame goes: its acknowledgement may come at once.
    notice->followLink();
    const QByteArray recall = send(36);
    tellWhenAnswered({recall}, "调用完成!");
    emit SetFxIDText();
    emit effectsRequested(DeviceState::currentChannel, recall);
    shown = false;
    close();
}

void LoadFxMode::DownloadFromPC()
{
    // Without an engine the path stays empty, so no file dialog opens and the slot goes straight
    // to close().
    const QString path = EffectBlocks::engine(DeviceState::currentChannel)
        ? Prompts::getOpenFileName(this, labelText("打开数据"), QStringLiteral("Data"), tr("Text Files(*.fx)"))
        : QString();
    // Closed while the file was chosen: the link went.
    if (!path.isEmpty() && isVisible()) {
        // Only a regular file of the preset's size is read, and only a whole file
        // with every value in range is applied and uploaded.
        QByteArray bytes;
        // The short circuit keeps checkFxFile() from seeing bytes of a failed read.
        const bool ok = AllData::readFormatFile(path, AllData::FxFileSize, &bytes) && AllData::checkFxFile(bytes);
        AllData::fxFileData = bytes;
        // A file refused at either stage ends in the branch that reports the error and empties the
        // buffer.
        if (ok && AllData::loadFxFileData(AllData::fxFileData)) {
            emit updateEffData();
            notice->followLink();
            const QByteArray effects = send(64);
            // Frame 65 goes out while this list is built, so it follows 64. The message waits for
            // both, while listeners get the first as the request.
            tellWhenAnswered({effects, send(65)}, "数据调用完成!");
            emit effectsRequested(DeviceState::currentChannel, effects);
        } else {
            Prompts::information(this, AllData::modelName, labelText("数据错误，请核对数据!"), QMessageBox::Ok);
            AllData::fxFileData.clear();
        }
    }
    // Reached after a cancel and an error as well as after an upload.
    close();
}

void LoadFxMode::retranslate()
{
    setWindowTitle(labelText("效果模式"));
    ui->groupBox_2->setTitle(labelText("预置模式调用"));
    ui->groupBox->setTitle(labelText("用户模式调用"));
    // Captions are looked up by preset number, hence i + 1.
    for (int i = 0; i < EffectBlocks::PresetCount; ++i)
        modeButton(i)->setText(EffectBlocks::presetCaption(i + 1));
    ui->Mode_PC->setText(labelText("从电脑导入"));
}
