/*
 * Drives a page of mixer strips: it shows the values held in AllData and turns what the operator
 * does into commands for the console. The constructor finds the form's widgets by object name and
 * files them in arrays by channel number, and the slots, refreshes and accessors work through
 * those arrays. A mute, PFL, 48V, fader, pan or assign change is first written to AllData and then
 * leaves through send() as CommunicationWrite. In the other direction refreshAll() and
 * setSynchronized() bring the widgets in line with AllData and send nothing. The ready flag keeps
 * the two directions apart: it is false until the first refreshAll() has run and while the page
 * moves its own sliders, so their valueChanged is not taken for operator input.
 */
#include "m_selectview.h"
#include "sliderhold.h"
#include "ui_m_selectview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include "alldata.h"
#include "prompts.h"
#include "stripwidgets.h"

namespace {

// Object-name parts of the strips, by channel 0-21.
const char* const kMuteNames[22] = {
    "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "CH11", "CH12",
    "digital", "ST1", "ST2", "EFF1", "EFF2", "AUX1", "AUX2", "AUX34", "AUX56", "Main"};
// The spelling differs from the mute names at channel 12 alone, and object names are matched by
// case: "toolButton_mute_digital" but "toolButton_PFL_Digital". The tables cannot be merged
// without renaming widgets in the form.
const char* const kFaderNames[22] = {
    "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "CH11", "CH12",
    "Digital", "ST1", "ST2", "EFF1", "EFF2", "AUX1", "AUX2", "AUX34", "AUX56", "Main"};
// Pan and assign names; nullptr where the channel has none.
const char* const kPanNames[22] = {
    "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "CH11", "CH12",
    "DIGITAL", "ST1", "ST2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "MAIN"};
// Channels 15, 16 and 21 have no assign buttons, so their entries in assigns stay null and code
// that walks all channels must allow for that.
const char* const kAssignNames[22] = {
    "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "CH11", "CH12",
    "DIGITAL", "ST1", "ST2", nullptr, nullptr, "AUX1", "AUX2", "AUX34", "AUX56", nullptr};
const char* const kLeftMeters[22] = {
    "vumeter_in_L_0", "vumeter_in_L_1", "vumeter_in_L_2", "vumeter_in_L_3", "vumeter_in_L_4",
    "vumeter_in_L_5", "vumeter_in_L_6", "vumeter_in_L_7", "vumeter_in_L_8", "vumeter_in_L_9",
    "vumeter_in_L_10", "vumeter_in_L_11", "vumeter_in_L_DIG", "vumeter_in_L_ST1", "vumeter_in_L_ST2",
    "vumeter_in_L_Fx1", "vumeter_in_L_Fx2", "vumeter_out_L_AUX1", "vumeter_out_L_AUX2",
    "vumeter_out_L_AUX34", "vumeter_out_L_AUX56", "vumeter_out_L_MAIN"};
// Channels 0-11, 17 and 18 have a single meter, the one in kLeftMeters.
const char* const kRightMeters[22] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "vumeter_in_R_DIG", "vumeter_in_R_ST1", "vumeter_in_R_ST2", "vumeter_in_R_Fx1", "vumeter_in_R_Fx2",
    nullptr, nullptr, "vumeter_out_R_AUX34", "vumeter_out_R_AUX56", "vumeter_out_R_MAIN"};
// Output selector buttons and stack pages of 17-21.
const char* const kSelectors[5] = {
    "toolButton_AUX1_S", "toolButton_AUX2_S", "toolButton_AUX3_S", "toolButton_AUX4_S", "toolButton_MAIN_S"};
// Both tables are indexed by channel minus 17 and must keep the same order: channel 19 gives entry
// 2, so toolButton_AUX3_S opens page_AUX34.
const char* const kPages[5] = {"page_AUX1", "page_AUX2", "page_AUX34", "page_AUX56", "page_MAIN"};

const char kAssignOn[] =
    "QToolButton{border-radius:3px;color: rgb(150,150,150);background-color: rgb(41, 83, 41);}"
    "QToolButton:hover,QToolButton:pressed{background-color: rgb(49, 100, 49);}";
const char kAssignOff[] =
    "QToolButton{border-radius:3px;color: rgb(150,150,150);background-color: rgb(60, 60,60);}"
    "QToolButton:hover,QToolButton:pressed{background-color: rgb(80, 80,80);border-right:0px;}";
const char kOutputSelected[] =
    "QToolButton{border:0px;border-bottom:1px solid rgb(80,80,80);color: rgb(220,220, 220);"
    "background-color: rgba(0, 47, 83, 0);}";
const char kHorizontalBar[] =
    "QScrollBar:horizontal{border:0px;background-color: rgb(60, 60,60);height:12px;}"
    "QScrollBar::handle:horizontal{background-color: rgb(125,75,53);margin:1px 0 0 0;"
    "border:1px solid rgb(20,20,20);border-radius:2px;min-width:20px;}"
    "QScrollBar::handle:horizontal:hover{background-color: rgb(105,65,40);}"
    "QScrollBar::add-line:horizontal{border:0px;background-color: rgba(255, 255, 255, 0);width:10px;"
    "subcontrol-position:right;subcontrol-origin:margin;}"
    "QScrollBar::sub-line:horizontal{border:0px;background-color: rgba(255, 255, 255, 0);width:20px;"
    "subcontrol-position:left;subcontrol-origin:margin;}"
    "QScrollBar::left-arrow:horizontal,QScrollBar::right-arrow:horizontal{border:0px;width:3px;height:3px;}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}";
const char kVerticalBar[] =
    "QScrollBar:vertical{border-left:1px solid rgb(80,80,80);background-color: rgb(60,60,60);"
    "width:5px;margin:0px;}"
    "QScrollBar::handle:vertical{background-color: rgb(125,75,53);min-height:20px;}"
    "QScrollBar::handle:vertical:hover{background-color: rgb(105,65,40);}"
    "QScrollBar::add-line:vertical{border:0px;background-color: rgba(255, 255, 255, 0);height:10px;"
    "subcontrol-position:right;subcontrol-origin:margin;}"
    "QScrollBar::sub-line:vertical{border:0px;background-color: rgba(255, 255, 255, 0);height:20px;"
    "subcontrol-position:left;subcontrol-origin:margin;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}";

// Valid index into the per-channel arrays, the main output included; DCA numbers are not.
bool isChannel(int c) { return c >= 0 && c <= AllData::MainChannel; }
// Inputs and outputs do not cover all channels: EFF1 and EFF2 (15 and 16) are neither, so code for
// pans and assigns skips them.
bool isInput(int c) { return c >= 0 && c < AllData::InputCount; }
bool isOutput(int c) { return c >= AllData::FirstOutput && c <= AllData::MainChannel; }
// Turns a channel number as used in signals and commands into a 0-based DCA index; callers take a
// negative result to mean that the number is no DCA.
int dcaIndex(int c) { return AllData::indexIn(c - AllData::FirstDca, AllData::DcaCount); }

// Widgets of the form by object name, read in one pass over the tree.
class NameIndex
{
public:
    // A snapshot: widgets created or renamed after this point are not found.
    explicit NameIndex(QWidget* root)
    {
        // findChildren searches all levels below root. With two widgets of one name the later one
        // replaces the earlier, so the names used here have to be unique in the form.
        for (QWidget* w : root->findChildren<QWidget*>())
            widgets.insert(w->objectName(), w);
    }
    // Gives nullptr both for an unknown name and for a widget of another type. A rename in the
    // form therefore still compiles and shows up only at run time.
    template <typename T> T* get(const QString& name) const { return qobject_cast<T*>(widgets.value(name)); }

private:
    // The pointers are borrowed; the widgets belong to their Qt parents.
    QHash<QString, QWidget*> widgets;
};

} // namespace

M_SelectView::M_SelectView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::M_SelectView)
    , currentOutput(-1)
    , ready(false)
{
    // Has to come before the index is built, as it creates the widgets that are looked up.
    ui->setupUi(this);

    const NameIndex index(this);
    for (int c = 0; c < Channels; ++c) {
        const QString m = QLatin1String(kMuteNames[c]);
        const QString f = QLatin1String(kFaderNames[c]);
        mutes[c] = index.get<QToolButton>(QStringLiteral("toolButton_mute_") + m);
        enters[c] = index.get<QToolButton>(QStringLiteral("toolButton_enter_") + m);
        pfls[c] = index.get<QToolButton>(QStringLiteral("toolButton_PFL_") + f);
        faders[c] = index.get<QSlider>(QStringLiteral("horizontalSlider_") + f);
        faderLabels[c] = index.get<QLabel>(QStringLiteral("label_") + m);
        // Set explicitly, because channels 15-20 have no pan and panSlider() must return null for
        // them rather than an unset pointer.
        pans[c] = nullptr;
        panLabels[c] = nullptr;
        if (kPanNames[c]) {
            const QString p = QLatin1String(kPanNames[c]);
            pans[c] = index.get<QSlider>(QStringLiteral("horizontalSlider_%1_Pan").arg(p));
            panLabels[c] = index.get<QLabel>(QStringLiteral("label_%1_PAN").arg(p));
        }
        // Side 0 is left and side 1 is right, here and wherever a side is passed.
        for (int side = 0; side < 2; ++side) {
            assigns[side][c] = kAssignNames[c]
                ? index.get<QToolButton>(QStringLiteral("toolButton_%1_%2")
                                               .arg(QLatin1String(kAssignNames[c]), side ? "R" : "L"))
                : nullptr;
        }
        leftMeters[c] = index.get<Vumeter2>(QLatin1String(kLeftMeters[c]));
        rightMeters[c] = kRightMeters[c] ? index.get<Vumeter2>(QLatin1String(kRightMeters[c])) : nullptr;
        // The literal 17 is the channel of the first table entry and has to stay equal to
        // AllData::FirstOutput; otherwise the wrong button is picked or the table is read out of
        // bounds.
        selectors[c] = isOutput(c) ? index.get<QToolButton>(QLatin1String(kSelectors[c - 17])) : nullptr;
        pages[c] = isOutput(c) ? index.get<QWidget>(QLatin1String(kPages[c - 17])) : nullptr;
    }
    for (int k = 0; k < 12; ++k)
        phantoms[k] = index.get<QToolButton>(QStringLiteral("toolButton_48V_CH%1").arg(k + 1));
    for (int g = 0; g < Dcas; ++g) {
        // The widgets are numbered from 1 and the arrays from 0: horizontalSlider_DCA1 becomes
        // dcaFaders[0].
        const QString n = QString::number(g + 1);
        dcaFaders[g] = index.get<QSlider>(QStringLiteral("horizontalSlider_DCA") + n);
        dcaLabels[g] = index.get<QLabel>(QStringLiteral("label_DCA") + n);
        dcaMutes[g] = index.get<QToolButton>(QStringLiteral("toolButton_mute_DCA") + n);
        dcaClears[g] = index.get<QToolButton>(QStringLiteral("toolButton_Clear_DCA") + n);
        dcaEnters[g] = index.get<QToolButton>(QStringLiteral("toolButton_enter_DCA") + n);
    }
    for (int k = 0; k < 6; ++k) {
        linkFrames[k] = index.get<QFrame>(QStringLiteral("frame_Link_%1").arg(k + 1));
        linkLabels[k] = index.get<QLabel>(QStringLiteral("label_Link_%1").arg(k + 1));
    }

    for (int i = 0; i < Channels; ++i) {
        // The loop variable is captured by value, so each button keeps its own channel number
        // after the loop has ended.
        connect(enters[i], &QToolButton::clicked, this, [this, i] { emit enterInterface(i); });
        connect(mutes[i], &QToolButton::clicked, this, [this, i] { all_Button_mute_slot(i); });
        connect(pfls[i], &QToolButton::clicked, this, [this, i] { all_Button_PFL_slot(i); });
        connect(faders[i], &QSlider::valueChanged, this, [this, i](int v) { all_Slider_Fader_slot(v, i); });
    }
    // DCA slots get the channel number j, not the array index g, since signals and commands use
    // the same numbering for DCAs and channels.
    for (int j = AllData::FirstDca; j < AllData::FirstDca + Dcas; ++j) {
        const int g = j - AllData::FirstDca;
        connect(dcaMutes[g], &QToolButton::clicked, this, [this, j] { all_DCA_Button_mute_slot(j); });
        connect(dcaClears[g], &QToolButton::clicked, this, [this, j] { all_DCA_Button_Clean_slot(j); });
        connect(dcaEnters[g], &QToolButton::clicked, this, [this, j] { emit enterInterface(j); });
        connect(dcaFaders[g], &QSlider::valueChanged, this, [this, j](int v) { all_Slider_Fader_slot(v, j); });
    }
    for (int k = 0; k < 12; ++k)
        connect(phantoms[k], &QToolButton::clicked, this, [this, k] { all_Button_48V_slot(k); });
    // Only inputs are wired here: pans and assigns are null for channels 15 and 16.
    for (int l = 0; l < AllData::InputCount; ++l) {
        connect(pans[l], &QSlider::valueChanged, this, [this, l](int v) { all_Slider_PAN_slot(v, l); });
        connect(assigns[0][l], &QToolButton::clicked, this, [this, l] { all_Button_send_L_slot(l); });
        connect(assigns[1][l], &QToolButton::clicked, this, [this, l] { all_Button_send_R_slot(l); });
    }
    // The main output has a pan but no assign buttons, so neither loop covers it.
    connect(ui->horizontalSlider_MAIN_Pan, &QSlider::valueChanged, this,
            [this](int v) { all_Slider_PAN_slot(v, AllData::MainChannel); });
    // Stops before the main output, which has a selector but no assign buttons; its selector is
    // connected below.
    for (int m = AllData::FirstOutput; m < AllData::MainChannel; ++m) {
        connect(assigns[0][m], &QToolButton::clicked, this, [this, m] { all_Button_send_L_slot(m); });
        connect(assigns[1][m], &QToolButton::clicked, this, [this, m] { all_Button_send_R_slot(m); });
        connect(selectors[m], &QToolButton::clicked, this, [this, m] { all_Button_allOut_slot(m); });
    }
    connect(ui->toolButton_MAIN_S, &QToolButton::clicked, this,
            [this] { all_Button_allOut_slot(AllData::MainChannel); });

    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(kHorizontalBar));
    ui->scrollArea_send->verticalScrollBar()->setStyleSheet(QLatin1String(kVerticalBar));
    // raise() puts a widget on top of its siblings, so among widgets with the same parent the last
    // one raised ends up in front. The order of the four calls matters.
    ui->QWidget_Level_R56->raise();
    ui->QWidget_Level_L56->raise();
    ui->QWidget_Level_R34->raise();
    ui->QWidget_Level_L34->raise();
}

M_SelectView::~M_SelectView()
{
    // Frees only the struct of pointers; the widgets are children of this page and go with it.
    delete ui;
}

// ------------------------------------------------------------- accessors ----

QLabel* M_SelectView::faderLabel(int c) const { return isChannel(c) ? faderLabels[c] : nullptr; }
// Like the accessors around it, returns nullptr for a number out of range, so callers can pass a
// channel unchecked but have to test the result.
QSlider* M_SelectView::faderSlider(int c) const { return isChannel(c) ? faders[c] : nullptr; }
QToolButton* M_SelectView::muteButton(int c) const { return isChannel(c) ? mutes[c] : nullptr; }
QToolButton* M_SelectView::pflButton(int c) const { return isChannel(c) ? pfls[c] : nullptr; }
QToolButton* M_SelectView::enterButton(int c) const { return isChannel(c) ? enters[c] : nullptr; }
// Takes 0-11, because only the first twelve inputs have a 48V button.
QToolButton* M_SelectView::phantomButton(int c) const { return AllData::indexIn(c, 12) >= 0 ? phantoms[c] : nullptr; }
// Null also for valid channels without a pan, 15-20. all_Slider_PAN_slot() relies on this as its
// range check.
QSlider* M_SelectView::panSlider(int c) const { return isChannel(c) ? pans[c] : nullptr; }
QLabel* M_SelectView::panLabel(int c) const { return isChannel(c) ? panLabels[c] : nullptr; }
QToolButton* M_SelectView::assignButton(int side, int c) const
{
    return (side == 0 || side == 1) && isChannel(c) ? assigns[side][c] : nullptr;
}
// Covers channels 0-11 only. Channels 12-16 have meters too, but neither this accessor nor
// outputMeter() hands them out.
Vumeter2* M_SelectView::inputMeter(int c) const { return AllData::indexIn(c, 12) >= 0 ? leftMeters[c] : nullptr; }
Vumeter2* M_SelectView::outputMeter(int c) const { return isOutput(c) ? leftMeters[c] : nullptr; }
// Link pairs are counted from 1 here, while the array and updateLinkFrames() count from 0:
// linkFrame(1) is linkFrames[0].
QFrame* M_SelectView::linkFrame(int k) const { return k >= 1 && k <= 6 ? linkFrames[k - 1] : nullptr; }
QLabel* M_SelectView::linkLabel(int k) const { return k >= 1 && k <= 6 ? linkLabels[k - 1] : nullptr; }
QToolButton* M_SelectView::outputSelectButton(int c) const { return isOutput(c) ? selectors[c] : nullptr; }
// The DCA accessors expect the channel number, AllData::FirstDca for the first DCA, and not an
// index from 0.
QSlider* M_SelectView::dcaFaderSlider(int c) const { return dcaIndex(c) >= 0 ? dcaFaders[dcaIndex(c)] : nullptr; }
QLabel* M_SelectView::dcaFaderLabel(int c) const { return dcaIndex(c) >= 0 ? dcaLabels[dcaIndex(c)] : nullptr; }
QToolButton* M_SelectView::dcaMuteButton(int c) const { return dcaIndex(c) >= 0 ? dcaMutes[dcaIndex(c)] : nullptr; }
QToolButton* M_SelectView::dcaClearButton(int c) const { return dcaIndex(c) >= 0 ? dcaClears[dcaIndex(c)] : nullptr; }
QToolButton* M_SelectView::dcaEnterButton(int c) const { return dcaIndex(c) >= 0 ? dcaEnters[dcaIndex(c)] : nullptr; }

QWidget* M_SelectView::outputPage(int c) const { return isOutput(c) ? pages[c] : nullptr; }

void M_SelectView::setMuteButtonStyle(QWidget* button, int on) { StripWidgets::setMuteStyle(button, on); }
void M_SelectView::setPflButtonStyle(QWidget* button, int on) { StripWidgets::setPflStyle(button, on); }
void M_SelectView::setPhantomButtonStyle(QWidget* button, int on) { StripWidgets::setPhantomStyle(button, on); }

// --------------------------------------------------------------- helpers ----

void M_SelectView::send(int type, int channel, int index)
{
    // The new value is not passed on, only the type and the numbers, so callers write AllData
    // before they call send().
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    // An empty frame means there is nothing to send, and no signal goes out.
    if (frame.isEmpty())
        return;
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

// Strips join the fields they show: an echo never moves a fader the operator
// holds, through this strip or any other view of it. A show sends nothing.
void M_SelectView::showFader(int c)
{
    // Doubles as the range check: without a field for c the arrays below are not touched.
    qint32* fader = StripWidgets::faderOf(c);
    if (!fader)
        return;
    QSlider* slider = faders[c];
    QLabel* label = faderLabels[c];
    // The closure holds copies of the two pointers, not of c or this, because it is kept by the
    // binding and can run after this call has returned.
    SliderHold::bind(slider, *fader, [slider, label](int v) {
        slider->setValue(v);
        AllData::setFaderLabel(label, v);
    });
    // Binding alone is not relied on to update the widget; the show that follows brings slider and
    // label to the field's value.
    SliderHold::show(slider);
}

void M_SelectView::showDca(int c)
{
    const int g = dcaIndex(c);
    if (g < 0)
        return;
    // The mute is shown together with the level, so a code 1 refresh in setSynchronized() restyles
    // the DCA mutes as well.
    setMuteButtonStyle(dcaMutes[g], AllData::dcaData[g].mute);
    QSlider* slider = dcaFaders[g];
    QLabel* label = dcaLabels[g];
    SliderHold::bind(slider, AllData::dcaData[g].level, [slider, label](int v) {
        AllData::setFaderLabel(label, v);
        slider->setValue(v);
    });
    SliderHold::show(slider);
}

void M_SelectView::showPan(int c)
{
    // Inputs and the main output keep their pan in different records; the pointer lets both share
    // the code below and is null for the channels without a pan.
    const qint32* pan = isInput(c) ? &AllData::inputData[c].pan
        : c == AllData::MainChannel ? &AllData::recordOf<OutputChannelData>(c)->pan
                                    : nullptr;
    if (!pan)
        return;
    QLabel* label = panLabels[c];
    SliderHold::showField(pans[c], *pan, [label](int v) { label->setText(AllData::panText(v)); });
}

void M_SelectView::toggleInputAssign(int side, int c)
{
    if (!isInput(c))
        return;
    // A reference, so that the toggle changes the record itself before sendAssign() runs.
    qint32& v = side ? AllData::inputData[c].assignR : AllData::inputData[c].assignL;
    v = StripWidgets::toggled(v);
    sendAssign(side, c);
}

void M_SelectView::toggleOutputAssign(int side, int c)
{
    // The main output is left out: it has no assign buttons.
    if (c < AllData::FirstOutput || c >= AllData::MainChannel)
        return;
    OutputChannelData& r = *AllData::recordOf<OutputChannelData>(c);
    qint32& v = side ? r.assignR : r.assignL;
    v = StripWidgets::toggled(v);
    sendAssign(side, c);
}

void M_SelectView::sendAssign(int side, int c)
{
    // The side goes out twice, in the command type (26 for left, 27 for right) and as the index:
    // the right button of channel 3 sends type 27, channel 3, index 1.
    send(side ? 27 : 26, c, side);
}

void M_SelectView::setInputAssignStyle(int side, int c)
{
    // side arrives unchecked as sub from setSynchronized(), so it is tested here before it indexes
    // assigns.
    if (!isInput(c) || (side != 0 && side != 1))
        return;
    const qint32 v = side ? AllData::inputData[c].assignR : AllData::inputData[c].assignL;
    StripWidgets::setSheet(assigns[side][c], QLatin1String(v ? kAssignOn : kAssignOff));
}

void M_SelectView::setOutputAssignStyle(int side, int c)
{
    if (c < AllData::FirstOutput || c >= AllData::MainChannel || (side != 0 && side != 1))
        return;
    const OutputChannelData& r = *AllData::recordOf<OutputChannelData>(c);
    StripWidgets::setSheet(assigns[side][c], QLatin1String((side ? r.assignR : r.assignL) ? kAssignOn : kAssignOff));
}

void M_SelectView::setOutputSelectStyle(int c, bool selected)
{
    // Also catches currentOutput == -1, which all_Button_allOut_slot() passes when no output has
    // been selected yet.
    if (!isOutput(c))
        return;
    StripWidgets::setSheet(selectors[c], selected ? QLatin1String(kOutputSelected) : QString());
}

// -------------------------------------------------------- operator slots ----

void M_SelectView::all_Button_enter_slot(int num)
{
    emit enterInterface(num);
}

void M_SelectView::all_Button_mute_slot(int num)
{
    qint32* mute = StripWidgets::muteOf(num);
    // Before the first refresh the widgets do not show AllData yet, so a click must not change it
    // or reach the console.
    if (!ready || !mute)
        return;
    *mute = StripWidgets::toggled(*mute);
    setMuteButtonStyle(mutes[num], *mute);
    // A linked partner takes over the new value instead of being toggled itself, so a pair that
    // had drifted apart agrees again after one click.
    const int p = AllData::linkPartnerOf(num);
    if (p >= 0) {
        AllData::inputData[p].mute = *mute;
        setMuteButtonStyle(mutes[p], *mute);
    }
    // One command for the strip that was clicked; none is sent for the partner.
    send(1, num);
}

void M_SelectView::all_Button_PFL_slot(int num)
{
    qint32* pfl = StripWidgets::pflOf(num);
    if (!ready || !pfl)
        return;
    *pfl = StripWidgets::toggled(*pfl);
    setPflButtonStyle(pfls[num], *pfl);
    // Same rule as for mute: the partner copies the result, and only num is sent.
    const int p = AllData::linkPartnerOf(num);
    if (p >= 0) {
        AllData::inputData[p].pfl = *pfl;
        setPflButtonStyle(pfls[p], *pfl);
    }
    send(2, num);
}

void M_SelectView::all_Button_48V_slot(int num)
{
    if (!ready || AllData::indexIn(num, 12) < 0)
        return;
    // Asked before anything is changed, so any answer but Yes leaves field, button and console as
    // they were. The button's look comes from the stored value, not from the click.
    if (Prompts::question(this, QString(), QLabel::tr("正在操作48V？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read only after the question is answered, so the toggle starts from the value held at that
    // moment.
    qint32& phantom = AllData::inputData[num].phantom;
    phantom = StripWidgets::toggled(phantom);
    setPhantomButtonStyle(phantoms[num], phantom);
    const int p = AllData::linkPartnerOf(num);
    if (p >= 0) {
        AllData::inputData[p].phantom = phantom;
        setPhantomButtonStyle(phantoms[p], phantom);
    }
    send(23, num);
}

void M_SelectView::all_Slider_Fader_slot(int value, int num)
{
    if (!ready)
        return;
    // num may be a channel or a DCA, as both kinds of slider are connected to this slot. The
    // channel field is tried first; a number that is neither is dropped.
    const int g = dcaIndex(num);
    qint32* fader = StripWidgets::faderOf(num);
    if (!fader && g < 0)
        return;
    // Moving the partner's slider below raises its valueChanged, which enters this slot again.
    // With ready false that nested call returns at once; otherwise it would write back to this
    // strip and send a second command.
    const QScopedValueRollback<bool> acting(ready, false);
    if (fader) {
        *fader = value;
        AllData::setFaderLabel(faderLabels[num], value);
        // The pair moves as one; the partner's strip follows its field's hold.
        const int p = AllData::linkPartnerOf(num);
        if (p >= 0) {
            // Written to the field even if the partner's slider is being held; only the widget's
            // movement is subject to the hold.
            AllData::inputData[p].fader = value;
            SliderHold::show(faders[p]);
        }
    } else {
        AllData::dcaData[g].level = quint8(value);
        AllData::setFaderLabel(dcaLabels[g], value);
        // Code 1 is the fader code of setSynchronized(). It is raised for a DCA only, and after
        // the level is stored, so a receiver reads the new value.
        emit Synchronized_sign(1, num, 0);
    }
    // send() does not look at ready, so the command goes out although the flag is down here.
    send(3, num);
}

void M_SelectView::all_Slider_PAN_slot(int vlaue, int num)
{
    // The null test lets through inputs and the main output only, which makes the two-way choice
    // below complete.
    if (!ready || !panSlider(num))
        return;
    if (num == AllData::MainChannel)
        AllData::recordOf<OutputChannelData>(num)->pan = vlaue;
    else
        AllData::inputData[num].pan = vlaue;
    // Pan is not copied to a linked partner, unlike fader, mute, PFL and 48V.
    panLabels[num]->setText(AllData::panText(vlaue));
    send(21, num);
}

void M_SelectView::all_Button_send_L_slot(int num)
{
    toggleAssign(0, num);
}

void M_SelectView::all_Button_send_R_slot(int num)
{
    toggleAssign(1, num);
}

void M_SelectView::toggleAssign(int side, int num)
{
    if (!ready)
        return;
    // Anything that is no input goes to the output branch, where both calls ignore numbers without
    // assign buttons.
    if (isInput(num)) {
        toggleInputAssign(side, num);
        setInputAssignStyle(side, num);
    } else {
        toggleOutputAssign(side, num);
        setOutputAssignStyle(side, num);
    }
}

void M_SelectView::all_DCA_Button_mute_slot(int num)
{
    const int g = dcaIndex(num);
    if (!ready || g < 0)
        return;
    quint8& mute = AllData::dcaData[g].mute;
    mute = quint8(StripWidgets::toggled(mute));
    setMuteButtonStyle(dcaMutes[g], mute);
    // Code 2 is the mute code of setSynchronized(), while the command sent next uses type 1 for
    // mute; the two numberings are separate.
    emit Synchronized_sign(2, num, 0);
    send(1, num);
}

void M_SelectView::all_DCA_Button_Clean_slot(int num)
{
    const int g = dcaIndex(num);
    if (!ready || g < 0)
        return;
    // The loop variable is a reference, so the record's own entries are cleared. This empties the
    // DCA's whole member list at once.
    for (quint8& m : AllData::dcaData[g].member)
        m = 0;
    // setSynchronized() has no case for code 42, so this page itself has nothing to update for it.
    emit Synchronized_sign(42, num, 100);
    send(54, num);
}

void M_SelectView::all_Button_allOut_slot(int num)
{
    // A click on the selected output does nothing. The ready flag is not tested, as choosing an
    // output changes only the view and sends no command.
    if (num == currentOutput || !isOutput(num))
        return;
    {
        // showFader() may move the slider, and that must not count as an operator move.
        const QScopedValueRollback<bool> loading(ready, false);
        setOutputSelectStyle(currentOutput, false);
        currentOutput = num;
        // Done before the page is switched, so the new page comes up with its fader already in
        // place.
        showFader(num);
        ui->stackedWidget->setCurrentWidget(outputPage(num));
    }
    setOutputSelectStyle(currentOutput, true);
}

// --------------------------------------------------------------- refresh ----

void M_SelectView::refreshAll()
{
    {
        // The rollback puts the old value back when this block ends. The block has to close before
        // ready is set to true below, or its end would turn the flag off again on the first load.
        const QScopedValueRollback<bool> loading(ready, false);
        for (int c = 0; c < Channels; ++c) {
            setPflButtonStyle(pfls[c], *StripWidgets::pflOf(c));
            setMuteButtonStyle(mutes[c], *StripWidgets::muteOf(c));
            showFader(c);
        }
        for (int j = AllData::FirstDca; j < AllData::FirstDca + Dcas; ++j)
            showDca(j);
        for (int c = 0; c < 12; ++c)
            setPhantomButtonStyle(phantoms[c], AllData::inputData[c].phantom);
        for (int c = 0; c < AllData::InputCount; ++c) {
            showPan(c);
            setInputAssignStyle(0, c);
            setInputAssignStyle(1, c);
        }
        showPan(AllData::MainChannel);
        for (int m = AllData::FirstOutput; m < AllData::MainChannel; ++m) {
            setOutputAssignStyle(0, m);
            setOutputAssignStyle(1, m);
        }
        // True only if no output has been chosen yet; later refreshes keep the operator's
        // selection.
        if (currentOutput == -1) {
            currentOutput = AllData::MainChannel;
            ui->stackedWidget->setCurrentWidget(ui->page_MAIN);
            setOutputSelectStyle(AllData::MainChannel, true);
        }
        updateLinkFrames();
    }
    // From the first load on, the operator's input acts.
    ready = true;
}

void M_SelectView::updateLinkFrames()
{
    // In any other link mode the frames stay as they were last drawn.
    if (AllData::linkMode != 0 && AllData::linkMode != 1)
        return;
    for (int k = 0; k < 6; ++k) {
        // Mode 1 turns all frames dark, even where partners are stored. In mode 0 the first
        // channel of a pair decides: k = 2 reads channel 4, the strip CH5.
        const bool lit = AllData::linkMode == 0
            && AllData::inputData[2 * k].linkPartner != AllData::NoPartner;
        // The selector with the object name limits the sheet to the frame itself; a bare
        // declaration would also apply to the widgets inside it.
        StripWidgets::setSheet(linkFrames[k], QStringLiteral("#%1{border:0px;background-color: %2;}")
                                         .arg(linkFrames[k]->objectName(),
                                              lit ? QLatin1String("rgb(185, 107, 28)")
                                                  : QLatin1String("rgba(185, 107, 28, 0)")));
        linkLabels[k]->setVisible(lit);
    }
}

void M_SelectView::setSynchronized(int code, int channel, int sub)
{
    // Shown values raise valueChanged on the sliders; without this an echo would go back out as a
    // new command. Restoring the old value, not true, also keeps an early echo from enabling the
    // operator's input before the first load.
    const QScopedValueRollback<bool> refreshing(ready, false);
    // These codes name what has changed and are not the command types of send(): code 1 is faders
    // and code 2 mute, whereas type 1 is mute and type 3 a fader.
    switch (code) {
    case 1:
        // Refreshes every fader whatever channel was named, so partners and DCAs need no handling
        // of their own.
        for (int c = 0; c < Channels; ++c)
            showFader(c);
        for (int j = AllData::FirstDca; j < AllData::FirstDca + Dcas; ++j)
            showDca(j);
        break;
    case 2:
        if (const qint32* mute = StripWidgets::muteOf(channel)) {
            setMuteButtonStyle(mutes[channel], *mute);
            // The partner's field is brought in line here as well as its button, so the pair
            // agrees in AllData after an echo that names one side.
            const int p = AllData::linkPartnerOf(channel);
            if (p >= 0) {
                AllData::inputData[p].mute = *mute;
                setMuteButtonStyle(mutes[p], *mute);
            }
        } else if (dcaIndex(channel) >= 0) {
            setMuteButtonStyle(dcaMutes[dcaIndex(channel)], AllData::dcaData[dcaIndex(channel)].mute);
        }
        break;
    case 3:
        if (const qint32* pfl = StripWidgets::pflOf(channel)) {
            setPflButtonStyle(pfls[channel], *pfl);
            // The echo has set the partner's PFL too.
            const int p = AllData::linkPartnerOf(channel);
            if (p >= 0)
                setPflButtonStyle(pfls[p], AllData::inputData[p].pfl);
        }
        break;
    case 16:
        showPan(channel);
        break;
    case 18:
        // sub is the side, 0 or 1. Channels without assign buttons fall through to the output
        // branch and are ignored there.
        if (isInput(channel))
            setInputAssignStyle(sub, channel);
        else
            setOutputAssignStyle(sub, channel);
        break;
    case 22:
        // Only channels 0-11 have phantom power; the check also protects the array access below.
        if (AllData::indexIn(channel, 12) >= 0) {
            const qint32 v = AllData::inputData[channel].phantom;
            setPhantomButtonStyle(phantoms[channel], v);
            const int p = AllData::linkPartnerOf(channel);
            if (p >= 0) {
                AllData::inputData[p].phantom = v;
                setPhantomButtonStyle(phantoms[p], v);
            }
        }
        break;
    default:
        break;
    }
}

void M_SelectView::UpdateVumeter()
{
    for (int c = 0; c < Channels; ++c) {
        // Left unset on purpose of the call below: levelsOf() has to write both for every channel
        // before they are used.
        double left;
        double right;
        StripWidgets::levelsOf(c, &left, &right);
        leftMeters[c]->setLeftValue(left);
        // The right meter is a widget of its own and is fed through its left value too. Where
        // there is none, the right level is dropped.
        if (rightMeters[c])
            rightMeters[c]->setLeftValue(right);
    }
}

void M_SelectView::setMainMeterL(int level)
{
    // One level is spread over three progress bars, so the bars have to be passed in this order
    // for both sides.
    StripWidgets::setMainMeter(ui->progressBar_L1, ui->progressBar_L2, ui->progressBar_L3, level);
}

void M_SelectView::setMainMeterR(int level)
{
    StripWidgets::setMainMeter(ui->progressBar_R1, ui->progressBar_R2, ui->progressBar_R3, level);
}

// The form hands the scroll areas their contents empty, so that the page is
// polished once, after its first refresh; they are laid out when the page
// is polished, as filled contents would have been when handed over, and
// show their bars from the first paint.
bool M_SelectView::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        for (QScrollArea* area : {ui->scrollArea, ui->scrollArea_send}) {
            // sendEvent() delivers at once and does not take ownership, so the event can live on
            // the stack; postEvent() would need one from the heap.
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area, &request);
        }
    }
    // The polish itself still goes to the base class, after the scroll areas have been laid out.
    return QWidget::event(event);
}

// ------------------------------------------------------------- language ----

void M_SelectView::changeEvent(QEvent* event)
{
    // A language change is handled here alone and not passed on to the base class.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void M_SelectView::retranslate()
{
    // QLabel::tr and QToolButton::tr look texts up in the contexts "QLabel" and "QToolButton", so
    // the translations have to be filed there and not under this class.
    const QString channel = QLabel::tr("通道");
    QLabel* const titles[12] = {ui->label_T_CH1, ui->label_T_CH2, ui->label_T_CH3, ui->label_T_CH4,
                                ui->label_T_CH5, ui->label_T_CH6, ui->label_T_CH7, ui->label_T_CH8,
                                ui->label_T_CH9, ui->label_T_CH10, ui->label_T_CH11, ui->label_T_CH12};
    // Numbers are appended after translation, so one catalogue entry serves all twelve titles;
    // index 0 gets the number 1.
    for (int k = 0; k < 12; ++k)
        titles[k]->setText(channel + QString::number(k + 1));
    ui->label_T_Digital->setText(QLabel::tr("数字通道"));
    const QString stereo = QLabel::tr("立体声");
    ui->label_T_ST1->setText(stereo + QLatin1String("1"));
    ui->label_T_ST2->setText(stereo + QLatin1String("2"));
    const QString fx = QLabel::tr("效果");
    ui->label_T_Fx1->setText(fx + QLatin1String("1"));
    ui->label_T_Fx2->setText(fx + QLatin1String("2"));
    const QString aux = QLabel::tr("辅助");
    ui->label_T_AUX1->setText(aux + QLatin1String("1"));
    ui->label_T_AUX2->setText(aux + QLatin1String("2"));
    ui->label_T_AUX34->setText(aux + QLatin1String("3/4"));
    ui->label_T_AUX56->setText(aux + QLatin1String("5/6"));
    ui->label_T_MAIN->setText(QLabel::tr("主输出"));
    ui->toolButton_MAIN_S->setText(QLabel::tr("主"));
    ui->toolButton_AUX1_S->setText(aux + QLatin1String("\n1"));
    ui->toolButton_AUX2_S->setText(aux + QLatin1String("\n2"));
    // The AUX3 button stands for the pair 3/4 and AUX4 for 5/6, in line with the pages they open.
    ui->toolButton_AUX3_S->setText(aux + QLatin1String("\n3/4"));
    ui->toolButton_AUX4_S->setText(aux + QLatin1String("\n5/6"));
    const QString mute = QToolButton::tr("静音");
    const QString pfl = QToolButton::tr("监听");
    const QString enter = QToolButton::tr("进入");
    // Dereferences every entry without a test, so each channel needs its mute, PFL and enter
    // button in the form.
    for (int c = 0; c < Channels; ++c) {
        mutes[c]->setText(mute);
        pfls[c]->setText(pfl);
        enters[c]->setText(enter);
    }
    const QString clear = QToolButton::tr("清除");
    for (int g = 0; g < Dcas; ++g) {
        dcaMutes[g]->setText(mute);
        dcaEnters[g]->setText(enter);
        dcaClears[g]->setText(clear);
    }
}
