/*
 * Edits one DCA group at a time: its member channels, mute and level all live in
 * AllData::dcaData[group], and the widgets only mirror that entry. An operator's action changes
 * the table first, then the widget, then emits a command; mute and level also emit
 * Synchronized_sign for other views. Changes made elsewhere come back through setSynchronized or
 * reload, which redraw from the table. Two flags steer this: ready is false while code fills the
 * widgets, so their signals are not taken for input, and shown lets updates pass only while the
 * dialog is open.
 */
#include "dca.h"
#include "sliderhold.h"
#include "ui_dca.h"

#include "alldata.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QShowEvent>

namespace {

const char* const kMuteOnSheet =
    "QToolButton{    border: 1px solid rgb(50,50,50);    border-radius: 3px;    color: rgb(255,255,255);"
    "    background-color: rgb(160, 51, 51);}QToolButton:hover{    background-color: rgb(180, 58, 58);}"
    "QToolButton:pressed{    background-color: rgb(180, 58, 58);}";
const char* const kGroupSelectedSheet =
    "QToolButton{    background-color: qconicalgradient(cx:0.2, cy:0.2, angle:180, stop:0.49999 rgba(50,50,50, 255),"
    " stop:0.50001 rgba(100,100,100, 255));    color: rgb(185, 89, 43);    border: 2px solid rgb(100, 100, 100, 0);"
    "    border-top: 0px;}"
    "QToolButton:hover{    background-color: qconicalgradient(cx:0.2, cy:0.2, angle:180,"
    " stop:0.49999 rgba(50,50,50, 255), stop:0.50001 rgba(100,100,100, 255));    color: rgb(185, 89, 43);}";

// Channels 0 to 21: twelve inputs, the three without a button, then seven outputs.
const int kMemberCount = 22;

// Channels 12-14 have no member button.
bool hasButton(int channel)
{
    return channel >= 0 && channel < kMemberCount && (channel < 12 || channel > 14);
}

// Members take the program's switch look; the mute button its own red.
void setOnOff(QToolButton* button, int on, const char* onSheet = nullptr)
{
    if (button)
        button->setStyleSheet(on && onSheet ? QString::fromLatin1(onSheet) : AllData::switchStyle(on));
}

} // namespace

DCA::DCA(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DCA)
    , group(0)
    , shown(false)
    , ready(false)
    , groupButtons(nullptr)
{
    // Before the form: new flags on a built dialog resolve its style sheets again.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    for (int ch = 0; ch < kMemberCount; ++ch) {
        // Channels without a button give null here and get no connection. The lambda carries the
        // channel number, so one slot serves all members.
        if (QToolButton* button = channelButton(ch))
            connect(button, &QToolButton::clicked, button, [this, ch] { ButtonClick_slot(ch); });
    }
    groupButtons = new QButtonGroup(this);
    groupButtons->setExclusive(true);
    // The button's id in the group is the group number, which buttonClicked(int) hands to
    // DCA_ButtonObj.
    for (int g = 0; g < AllData::DcaCount; ++g)
        groupButtons->addButton(groupButton(g), g);
    connect(groupButtons, SIGNAL(buttonClicked(int)), this, SLOT(DCA_ButtonObj(int)));
    connect(ui->toolButton_Clean, SIGNAL(clicked()), this, SLOT(CleanButtonClick_slot()));
}

DCA::~DCA()
{
    // The sliders' views show into the form: they end before it goes.
    SliderHold::unbindAll(this);
    delete ui;
}

QToolButton* DCA::channelButton(int channel) const
{
    static const char* const outputs[] = {"FX1", "FX2", "AUX1", "AUX2", "AUX34", "AUX56", "MAIN"};
    if (!hasButton(channel))
        return nullptr;
    // Inputs count from 1 in the form, so channel 0 is toolButton_CH1. Outputs take their name by
    // offset from FirstFx: offset 2 is toolButton_AUX1.
    const QString name = channel < 12 ? QStringLiteral("CH%1").arg(channel + 1)
                                      : QLatin1String(outputs[channel - AllData::FirstFx]);
    return findChild<QToolButton*>(QStringLiteral("toolButton_") + name);
}

QToolButton* DCA::groupButton(int g) const
{
    if (g < 0 || g >= AllData::DcaCount)
        return nullptr;
    return findChild<QToolButton*>(QStringLiteral("toolButton_DCA%1").arg(g + 1));
}

void DCA::retranslate()
{
    // Indexed by channel. The null entries keep the outputs at their channel numbers and are not
    // read, since channelButton returns null for them.
    static const char* const captions[] = {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9",
                                           "CH10", "CH11", "CH12", nullptr, nullptr, nullptr, "FX1", "FX2",
                                           "AUX1", "AUX2", "AUX3/4", "AUX5/6", "MAIN"};
    ui->toolButton_DCA_Mute->setText(QLabel::tr("静音"));
    ui->toolButton_Clean->setText(QLabel::tr("清除"));
    setWindowTitle(QLabel::tr("DCA编组"));
    ui->groupBox_Input->setTitle(QLabel::tr("Input"));
    for (int ch = 0; ch < kMemberCount; ++ch) {
        if (QToolButton* button = channelButton(ch))
            button->setText(QLabel::tr(captions[ch]));
    }
    ui->groupBox_Output->setTitle(QLabel::tr("Output"));
}

void DCA::send(int type, int channel, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index);
    // Must follow the build, as the check goes with the frame just built.
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

// Derives the group from the current channel: FirstDca + 2 gives group 2. A channel outside the
// DCA range falls back to group 0, so group is a valid table index whatever was selected before.
void DCA::selectGroup()
{
    const int g = DeviceState::currentChannel - AllData::FirstDca;
    group = (DeviceState::currentChannel > AllData::FirstDca - 1 && g < AllData::DcaCount) ? g : 0;
    loadGroup();
}

void DCA::reload()
{
    if (shown)
        loadGroup();
}

void DCA::loadGroup()
{
    {
        const QScopedValueRollback<bool> loading(ready, false);
        // All buttons are cleared because group already holds the new number and the one
        // highlighted before is no longer known.
        for (int i = 0; i < AllData::DcaCount; ++i)
            groupButton(i)->setStyleSheet(QString());
        groupButton(group)->setStyleSheet(QLatin1String(kGroupSelectedSheet));
        setOnOff(ui->toolButton_DCA_Mute, AllData::dcaData[group].mute, kMuteOnSheet);
        refreshLevel();
        refreshMemberButtons();
    }
    // From the first load on, the operator's input acts.
    ready = true;
}

// The level slider joins the group's level: the overview's DCA fader is
// another view of the same field.
void DCA::refreshLevel()
{
    // The field handed over belongs to one group, so a change of group needs a new bind. The label
    // is set here as well, because the slider's own slot returns early while ready is false.
    SliderHold::bind(ui->horizontalSlider_DCA, AllData::dcaData[group].level, [this](int level) {
        ui->horizontalSlider_DCA->setValue(level);
        AllData::setFaderLabel(ui->label_DCA_Vol, level);
    });
    SliderHold::show(ui->horizontalSlider_DCA);
}

void DCA::refreshMemberButtons()
{
    for (int ch = 0; ch < kMemberCount; ++ch)
        refreshMemberButton(ch);
}

void DCA::refreshMemberButton(int channel)
{
    if (hasButton(channel))
        setOnOff(channelButton(channel), AllData::dcaData[group].member[channel]);
}

void DCA::DCA_ButtonObj(int g)
{
    if (!ready || g < 0 || g >= AllData::DcaCount)
        return;
    // Set first, because selectGroup reads the group back from the current channel.
    DeviceState::currentChannel = AllData::FirstDca + g;
    selectGroup();
}

void DCA::ButtonClick_slot(int num)
{
    if (!ready || !hasButton(num))
        return;
    DcaGroupData& d = AllData::dcaData[group];
    // Membership is stored as 0 or 127, not as 0 or 1.
    d.member[num] = d.member[num] == 0 ? 127 : 0;
    refreshMemberButton(num);
    send(53, group, num);
    // A stereo pair joins and leaves together; the console is told of num only.
    const int partner = AllData::linkPartnerOf(num);
    if (partner >= 0) {
        // The partner takes the new value instead of being toggled itself: if num was off and its
        // partner on, both end up on, where two toggles would swap them.
        d.member[partner] = d.member[num];
        refreshMemberButton(partner);
    }
}

void DCA::CleanButtonClick_slot()
{
    DcaGroupData& d = AllData::dcaData[group];
    // Clears the whole array, entries without a button included; one command then covers the
    // group.
    for (quint8& m : d.member)
        m = 0;
    refreshMemberButtons();
    if (ready)
        send(54, AllData::FirstDca + group);
}

void DCA::on_toolButton_DCA_Mute_clicked()
{
    if (!ready)
        return;
    DcaGroupData& d = AllData::dcaData[group];
    // The table is updated before the signal and the command, so whoever reads it in response
    // finds the new state.
    d.mute = d.mute == 0 ? 127 : 0;
    setOnOff(ui->toolButton_DCA_Mute, d.mute, kMuteOnSheet);
    emit Synchronized_sign(2, AllData::FirstDca + group, 0);
    send(1, AllData::FirstDca + group);
}

void DCA::on_horizontalSlider_DCA_valueChanged(int value)
{
    if (!ready)
        return;
    // Bounded before the cast, since a quint8 would wrap above 255: 300 is stored as 250, not as
    // 44.
    AllData::dcaData[group].level = quint8(qBound(0, value, 250));
    AllData::setFaderLabel(ui->label_DCA_Vol, value);
    emit Synchronized_sign(1, AllData::FirstDca + group, 0);
    send(3, AllData::FirstDca + group);
}

// The channel is ignored: the group on display is redrawn from the table, which is right whichever
// group changed.
void DCA::setSynchronized(int code, int channel, int index)
{
    Q_UNUSED(channel);
    if (!shown)
        return;
    // Without this, moving the slider from code would run its slot and send the received level out
    // again. The earlier value of ready returns on every way out.
    const QScopedValueRollback<bool> refreshing(ready, false);
    switch (code) {
    case 1:
        refreshLevel();
        break;
    case 2:
        setOnOff(ui->toolButton_DCA_Mute, AllData::dcaData[group].mute, kMuteOnSheet);
        break;
    case 42:
        // Index 100 means all members; another index redraws one button, and a channel without a
        // button is skipped.
        if (index == 100)
            refreshMemberButtons();
        else
            refreshMemberButton(index);
        break;
    default:
        break;
    }
}

void DCA::showEvent(QShowEvent* event)
{
    // Loads the group before the dialog appears, following the channel selected at that moment.
    selectGroup();
    shown = true;
    QDialog::showEvent(event);
}

void DCA::closeEvent(QCloseEvent* event)
{
    shown = false;
    QDialog::closeEvent(event);
}

void DCA::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, such as minimising. The dialog still counts
    // as open then and keeps taking updates.
    if (!event->spontaneous())
        shown = false;
    QDialog::hideEvent(event);
}

void DCA::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QDialog::changeEvent(event);
}
