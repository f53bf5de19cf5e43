/*
 * Edits one input channel's record in AllData::inputData through a form of sliders, switches and
 * an EQ section; InputPage holds the part that works on a page widget it is given, InputView is
 * the mono page built on it. An edit runs from widget to slot, passes the acting() test, is stored
 * in the record and sent, and for many fields is then copied to the linked channel's record. In
 * the other direction loadChannel() and setSynchronized() show the record while readyFlag is
 * false, so signals raised by moving the widgets are not taken for edits. EQ edits take the same
 * course inside EqSection, which shares readyFlag and calls back for sending and for the partner
 * copy. setUpShared() has to follow setupUi(), and a channel has to be loaded before rec() is
 * used.
 */
#include "inputview.h"
#include "ui_inputview.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QEvent>
#include <QIntValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalMapper>

#include "alldata.h"
#include "copyview.h"
#include "dlistview.h"
#include "eqsection.h"
#include "shownrecord.h"
#include "sliderhold.h"
#include "prompts.h"

namespace InputEditors {

// Looks of the framed switches (phantom, link, phase); setOnOffLook() picks one of the pair by the
// field's truth value.
const char* const onLook =
    "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    border: 1px solid rgb(50,50,50);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
// The background has alpha 0, so an unlit button shows whatever lies behind it and only its frame
// marks it.
const char* const offLook =
    "QToolButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(150,150,150);"
    "    background-color: rgb(83, 26, 26,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
// Looks of the two main-output assign buttons, picked by setAssignLook(); unlike the pair above,
// the off look has an opaque grey background and no frame.
const char* const assignOnLook =
    "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    background-color: rgb(41, 83, 41);}"
    "QToolButton:hover{    background-color: rgb(49, 100, 49);}QToolButton:pressed{"
    "    background-color: rgb(49, 100, 49);}";
const char* const assignOffLook =
    "QToolButton{    border-radius: 3px;    color: rgb(150,150,150);    background-color: rgb(60, 60,60);}"
    "QToolButton:hover{    background-color: rgb(80, 80,80);    border-right:0px;}QToolButton:pressed{"
    "    background-color: rgb(80, 80,80);    border-right:0px;}";
// Goes to the scroll area's horizontal bar alone, see setUpShared().
const char* const scrollBarLook =
    "QScrollBar:horizontal {border: 0px;background-color: rgb(60, 60,60);height: 12px;}"
    "QScrollBar::handle:horizontal {background: rgb(125,75,53);margin: 1px 0px 0px 0px;"
    "border:1px solid rgb(20,20,20);border-radius:2px;min-width: 20px;}"
    "QScrollBar::handle:horizontal:hover{background: rgb(105,65,40);}"
    "QScrollBar::add-line:horizontal {border: 0px;background-color: rgb(255, 255, 255,0);width: 10px;"
    "subcontrol-position: right;subcontrol-origin: margin;}"
    "QScrollBar::sub-line:horizontal {border:0px;background-color: rgb(255, 255, 255,0);width: 20px;"
    "subcontrol-position: left;subcontrol-origin: margin;}"
    "QScrollBar:left-arrow:horizontal, QScrollBar::right-arrow:horizontal {border: 0px;width: 3px;height: 3px;}"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal {background: none;}";

// One slider step is worth 0.2 ms or 0.5 ms depending on the connected model, so the same record
// value reads differently: 10 gives "2.0ms" on the first and "5.0ms" on the second. The text has
// to be made anew when the device changes.
QString delayText(int value)
{
    // Stays 0 for any other device id, which then reads "0.0ms" whatever the value.
    double step = 0.0;
    if (DeviceState::deviceId == QByteArray("\x11\x16", 2))
        step = 0.2;
    else if (DeviceState::deviceId == QByteArray("\x12\x16", 2))
        step = 0.5;
    return QString::number(step * value, 'f', 1) + QStringLiteral("ms");
}

// which counts the gate sliders in the order of setUpShared(): attack, release, threshold, hold.
// Only the threshold (2) is a level.
QString gateText(int which, int v)
{
    // The threshold moves in 3 dB steps from -135 dB: 0 reads -135dB, 25 reads -60dB, 45 reads
    // 0dB. The three times are shown as stored, in milliseconds.
    return which == 2 ? QString::number(3 * v - 135) + QStringLiteral("dB")
                      : QString::number(v) + QStringLiteral("ms");
}

} // namespace InputEditors

using namespace InputEditors;

namespace {

// Command types of the input pages (AllData::buildCommand).
enum {
    // Not the codes refreshEcho() switches on: 8 here sends the compressor block, while echo code
    // 8 refreshes the EQ switch. Only the link uses 251 in both directions.
    TypeGate = 6, TypeGateSwitch = 7, TypeCompressor = 8, TypeCompSwitch = 9, TypeGain = 16, TypePad = 17,
    TypeDelay = 19, TypePhase = 20, TypePan = 21, TypeAuxPan = 22, TypePhantom = 23, TypeAssignL = 26,
    TypeAssignR = 27, TypeAuxSend = 28, TypeAuxTap = 29, TypeFxSend = 31, TypeFeedback = 32, TypeLink = 251
};

// Any nonzero value counts as on. The button is not tested for null, so a caller with an optional
// button has to test it first.
void setOnOffLook(QToolButton* button, int on)
{
    button->setStyleSheet(QLatin1String(on ? onLook : offLook));
}

// Same rule as setOnOffLook(), for the assign buttons.
void setAssignLook(QToolButton* button, int on)
{
    button->setStyleSheet(QLatin1String(on ? assignOnLook : assignOffLook));
}

// Looks through all descendants of page and gives null when none has both this name and type W.
// Optional controls rely on that null: the pages differ in what their forms contain.
template <class W> W* named(QWidget* page, const char* name)
{
    return page->findChild<W*>(QLatin1String(name));
}

// On is stored as 127, but any nonzero value is taken as on: 127 and 1 both go to 0, and only 0
// goes to 127.
void toggle(qint32& v)
{
    v = v ? 0 : 127;
}

} // namespace

// ---- shared part of the input pages ------------------------------------------

InputPage::InputPage(QWidget* page, Chartview* chart)
    : page(page)
    , chart(chart)
{
}

// eq is not deleted here: setUpShared() creates it with page as its parent object.
InputPage::~InputPage() = default;

// Finds the shared controls by object name, so the form must already be built; called before
// setupUi() it would find nothing. Renaming a widget in a form breaks the link without a compile
// error.
void InputPage::setUpShared(const Sections& strip)
{
    const EqWidgets widgets = EqWidgets::find(page, 5);
    // The section gets the address of readyFlag, so page and section hold back edits with one and
    // the same flag.
    eq = new EqSection(chart, widgets, &readyFlag, page);
    // send() reads channel when it runs, so the sender needs no renewal when another channel is
    // loaded.
    eq->setSender([this](int type, int index) { send(type, index); });
    // The page's eventFilter now receives the focus events of the EQ sliders; filterFocus() hands
    // them back to the section.
    eq->installFocusFilter(page);
    eq->prepareWidgets(page);

    // The position in each table is the index used everywhere else for that control, so a
    // reordered row would tie a widget to another field.
    const char* pans[3][2] = {{"horizontalSlider_Pan", "label_PAN"}, {"horizontalSlider_Pan_AUX1", "label_PAN_AUX1"},
                              {"horizontalSlider_Pan_AUX2", "label_PAN_AUX2"}};
    for (int i = 0; i < 3; ++i) {
        panSlider[i] = named<QSlider>(page, pans[i][0]);
        panLabel[i] = named<QLabel>(page, pans[i][1]);
    }
    // Row i belongs to auxSendLevel[i] and auxSendTap[i]; the last two rows each serve a pair of
    // auxiliaries.
    const char* sends[4][3] = {
        {"horizontalSlider_AUX1_VOL_SEND", "label_AUX1_VOL", "toolButton_auxiliary_Fader1"},
        {"horizontalSlider_AUX2_VOL_SEND", "label_AUX2_VOL", "toolButton_auxiliary_Fader2"},
        {"horizontalSlider_AUX34_VOL_SEND", "label_AUX34_VOL", "toolButton_auxiliary_Fader3_4"},
        {"horizontalSlider_AUX56_VOL_SEND", "label_AUX56_VOL", "toolButton_auxiliary_Fader5_6"}};
    // Compressor rows in the order attack, release, threshold, ratio, as in showDynamics(). The
    // third column is a second label name, tried when the form lacks the first.
    const char* comp[4][3] = {{"horizontalSlider_Start_time", "label_Start_time_Comp", "label_Start_time"},
                              {"horizontalSlider_release", "label_release_Comp", "label_release"},
                              {"horizontalSlider_Limiter", "label_Limiter_Comp", "label_Limiter"},
                              {"horizontalSlider_ratio", "label_ratio_Comp", "label_ratio"}};
    // Gate rows in the order attack, release, threshold, hold; gateText() counts on the threshold
    // being row 2.
    const char* gate[4][2] = {{"horizontalSlider_Start_time_Gate", "label_Start_time_Gate"},
                              {"horizontalSlider_release_Gate", "label_release_Gate"},
                              {"horizontalSlider_Limiter_Gate", "label_Limiter_Gate"},
                              {"horizontalSlider_Hold", "label_Hold"}};
    for (int i = 0; i < 4; ++i) {
        sendSlider[i] = named<QSlider>(page, sends[i][0]);
        sendLabel[i] = named<QLabel>(page, sends[i][1]);
        tap[i] = named<QToolButton>(page, sends[i][2]);
        compSlider[i] = named<QSlider>(page, comp[i][0]);
        compLabel[i] = named<QLabel>(page, comp[i][1]);
        // A form without the "_Comp" label names uses the plain ones. The order matters: the
        // "_Comp" name wins where a form has both.
        if (!compLabel[i])
            compLabel[i] = named<QLabel>(page, comp[i][2]);
        gateSlider[i] = named<QSlider>(page, gate[i][0]);
        gateLabel[i] = named<QLabel>(page, gate[i][1]);
    }
    gainSlider = named<QSlider>(page, "horizontalSlider_Gain");
    gainLabel = named<QLabel>(page, "label_Gain");
    padButton = named<QToolButton>(page, "toolButton_GainSW");
    // The pad button goes by either of two names; with neither it stays null and loadShared() and
    // refreshEcho() leave it out.
    if (!padButton)
        padButton = named<QToolButton>(page, "toolButton_PAD");
    phantomButton = named<QToolButton>(page, "toolButton_48V");
    assignButton[0] = named<QToolButton>(page, "toolButton_to_L");
    assignButton[1] = named<QToolButton>(page, "toolButton_to_R");
    compSwitch = named<QToolButton>(page, "toolButton_comp_sw");
    gateSwitch = named<QToolButton>(page, "toolButton_gate_sw");

    sections = strip;
    // A string-based connect is resolved at run time on page's own class, so a page using this
    // function has to declare a slot named ScrollBarValueChanged(int).
    page->connect(strip.area->horizontalScrollBar(), SIGNAL(valueChanged(int)), page,
                  SLOT(ScrollBarValueChanged(int)));
    strip.area->horizontalScrollBar()->setStyleSheet(QLatin1String(scrollBarLook));
    // first() needs a non-empty list: a strip must bring at least one button.
    strip.buttons.first()->setEnabled(false);
}

// A reference into the shared table, not a copy: writing to it changes the channel for every
// reader. channel must be a valid index, so callers test channel or acting() before they get here.
InputChannelData& InputPage::rec() const
{
    return AllData::inputData[channel];
}

// No value is passed, only type, channel and index, so the caller must have stored the new value
// in the record before it sends.
void InputPage::send(int type, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    // getCheck() is not told which frame it is for, so keep it right after the buildCommand() call
    // it belongs to.
    const QByteArray check = AllData::getCheck();
    emitWrite(check, frame);
}

void InputPage::refreshEq()
{
    eq->refreshBands();
}

// Chart and page meet here: these small forwards let the chart's side reach the section through
// the page.
void InputPage::selectBand(int band)
{
    eq->selectBand(band);
}

void InputPage::applyChartValue(GEQ_Param param)
{
    eq->applyChartValue(param);
}

void InputPage::syncCutSliders()
{
    eq->syncCutSliders();
}

// The label is written from the value showField() passes to the callback, not from the record, so
// the number follows what the slider shows. A form without the gain slider is passed over.
void InputPage::showGain()
{
    if (gainSlider)
        SliderHold::showField(gainSlider, rec().gain, [this](int v) { gainLabel->setText(AllData::inputGainText(v)); });
}

void InputPage::showPans()
{
    showPan(0);
    showPan(1);
    showPan(2);
}

// which is 0 for the main pan and 1 or 2 for the auxiliary pairs, which live in auxPan[2] and
// auxPan[3]; hence the index which + 1.
void InputPage::showPan(int which)
{
    QLabel* label = panLabel[which];
    const auto caption = [label](int v) { label->setText(AllData::panText(v)); };
    if (which == 0)
        SliderHold::showField(panSlider[0], rec().pan, caption);
    else
        SliderHold::showField(panSlider[which], rec().auxPan[which + 1], caption);
}

// All four are shown again even if one changed: the echo that leads here is handled without its
// index.
void InputPage::showSends()
{
    for (int i = 0; i < 4; ++i) {
        QLabel* label = sendLabel[i];
        SliderHold::showField(sendSlider[i], rec().auxSendLevel[i],
                              [label](int v) { AllData::setFaderLabel(label, v); });
    }
}

// The tap buttons are not tested for null, so every form using this part has to contain all four.
void InputPage::showTaps()
{
    for (int i = 0; i < 4; ++i)
        AllData::setPrePostButton(rec().auxSendTap[i], tap[i]);
}

// Shows the four sliders of the gate or of the compressor with their labels. An echo for either
// block comes without a single field to pick, so the whole block is gone through.
void InputPage::showDynamics(bool gate)
{
    InputChannelData& r = rec();
    // These two tables must keep the row order of the name tables in setUpShared(); the index also
    // chooses the unit of the text, so a swapped threshold would read in milliseconds.
    qint32* const comp[4] = {&r.compAttack, &r.compRelease, &r.compThreshold, &r.compRatio};
    qint32* const gat[4] = {&r.gateAttack, &r.gateRelease, &r.gateThreshold, &r.gateHold};
    for (int i = 0; i < 4; ++i) {
        QSlider* s = gate ? gateSlider[i] : compSlider[i];
        // A form may lack a slider of the block; the others are still shown.
        if (!s)
            continue;
        QLabel* label = gate ? gateLabel[i] : compLabel[i];
        SliderHold::showField(s, gate ? *gat[i] : *comp[i], [label, gate, i](int v) {
            label->setText(gate ? gateText(i, v) : AllData::compressorText(i, v));
        });
    }
}

// Expects readyFlag to be false, as loadChannel() sets it, or each slider moved here would act as
// an edit. The chart stays held back until the caller calls eq->finishLoad().
void InputPage::loadShared()
{
    // Needs the old shownChannel, so it comes before the assignment below. The second argument is
    // the record shown so far, or null when shownChannel is no valid input index.
    ShownRecord::load(page,
                      AllData::indexIn(shownChannel, AllData::InputCount) >= 0 ? &AllData::inputData[shownChannel]
                                                                                : nullptr,
                      rec());
    shownChannel = channel;
    // The record goes in before load(), which binds the controls and the chart to the record it
    // finds set.
    eq->setRecord(EqRecord::of(rec()));
    eq->load();
    if (phantomButton)
        refreshRole(PhantomOn);
    if (padButton)
        AllData::setSelectStyle(rec().pad, padButton);
    showGain();
    showPans();
    showTaps();
    showSends();
    refreshRole(AssignL);
    refreshRole(AssignR);
    refreshRole(CompOn);
    showDynamics(false);
    // The gate switch stands for the whole gate block: a form without it gets no gate refresh at
    // all.
    if (gateSwitch) {
        refreshRole(GateOn);
        showDynamics(true);
    }
}

// Null for the EQ and shelf roles, whose buttons belong to the section, as well as for a control
// the form lacks. The tap case relies on Tap0 to Tap3 being consecutive.
QToolButton* InputPage::roleButton(Role role) const
{
    switch (role) {
    case AssignL: return assignButton[0];
    case AssignR: return assignButton[1];
    case CompOn: return compSwitch;
    case Tap0: case Tap1: case Tap2: case Tap3: return tap[role - Tap0];
    case PhantomOn: return phantomButton;
    case GateOn: return gateSwitch;
    default: return nullptr;
    }
}

// Shows the record's state on the button and sends nothing, so it serves loads, echoes and the
// operator's own clicks alike.
void InputPage::refreshRole(Role role)
{
    // Before the first load there is no record to read: rec() would index the table with a
    // negative number.
    if (channel < 0)
        return;
    const InputChannelData& r = rec();
    QToolButton* b = roleButton(role);
    switch (role) {
    case AssignL: setAssignLook(b, r.assignL); break;
    case AssignR: setAssignLook(b, r.assignR); break;
    case EqOn: eq->refreshSwitch(); break;
    case CompOn: AllData::setSwitchButtonState(r.compSwitch, b); break;
    case Tap0: case Tap1: case Tap2: case Tap3: AllData::setPrePostButton(r.auxSendTap[role - Tap0], b); break;
    // Shelf and peak are two buttons over one field (127 shelf, 0 peak), so either role refreshes
    // both.
    case LowShelfOn: case LowPeakOn: eq->refreshShelf(EqSection::LowShelfBand); break;
    case HighShelfOn: case HighPeakOn: eq->refreshShelf(EqSection::HighShelfBand); break;
    // Phantom and gate buttons may be absent, so b is tested in these two cases.
    case PhantomOn: if (b) setOnOffLook(b, r.phantom); break;
    case GateOn: if (b) AllData::setSwitchButtonState(r.gateSwitch, b); break;
    default: break;
    }
}

// Changes the role's field, sends it and refreshes the button. Gives false when nothing was
// changed: an unknown role, or a refused phantom question.
bool InputPage::toggleRole(Role role)
{
    InputChannelData& r = rec();
    switch (role) {
    // The assigns are sent but not copied to the link partner, unlike the compressor, tap, phantom
    // and gate switches below. The index tells the sides apart, 0 for left and 1 for right.
    case AssignL:
        toggle(r.assignL);
        send(TypeAssignL, 0);
        break;
    case AssignR:
        toggle(r.assignR);
        send(TypeAssignR, 1);
        break;
    case EqOn:
        // The section stores, sends, updates the looks and calls the edit hook itself, so this
        // case returns without the refresh at the end.
        eq->toggleEqSwitch();
        return true;
    case CompOn:
        toggle(r.compSwitch);
        send(TypeCompSwitch);
        // Copies the new state instead of toggling the partner too: had the two differed before, a
        // second toggle would keep them apart.
        followPartner([&r](InputChannelData& p) { p.compSwitch = r.compSwitch; });
        break;
    case Tap0: case Tap1: case Tap2: case Tap3: {
        const int i = role - Tap0;
        toggle(r.auxSendTap[i]);
        send(TypeAuxTap, i);
        followPartner([&r, i](InputChannelData& p) { p.auxSendTap[i] = r.auxSendTap[i]; });
        break;
    }
    case LowShelfOn: case LowPeakOn:
        // Sets a state rather than toggling one: the shelf button passes true, the peak button
        // false.
        eq->chooseShelf(EqSection::LowShelfBand, role == LowShelfOn);
        return true;
    case HighShelfOn: case HighPeakOn:
        eq->chooseShelf(EqSection::HighShelfBand, role == HighShelfOn);
        return true;
    case PhantomOn:
        // Asked before anything is stored, so a "No" leaves record, device and partner as they
        // were.
        if (Prompts::question(page, QString(), QLabel::tr("正在操作48V？"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton) != QMessageBox::Yes)
            return false;
        toggle(r.phantom);
        send(TypePhantom);
        followPartner([&r](InputChannelData& p) { p.phantom = r.phantom; });
        break;
    case GateOn:
        toggle(r.gateSwitch);
        send(TypeGateSwitch);
        followPartner([&r](InputChannelData& p) { p.gateSwitch = r.gateSwitch; });
        break;
    default:
        return false;
    }
    refreshRole(role);
    return true;
}

// Shows the field an incoming message has changed, reading it from the record. The caller holds
// readyFlag at false; otherwise moving a slider here would send the value straight back.
void InputPage::refreshEcho(int code, int index)
{
    switch (code) {
    // The code doubles as the cut's number: 4 and 6 give 0, the low cut, and 5 and 7 give 1, the
    // high cut.
    case 4: case 5: eq->refreshCutFreq(code - 4); break;
    case 6: case 7: eq->refreshCutType(code - 6); break;
    case 8: eq->refreshSwitch(); break;
    case 9:
        if (index == 242)
            eq->reload(); // a whole EQ block: switch, cuts and shelves too
        else
            eq->refreshBand(index);
        break;
    case 10: refreshRole(CompOn); break;
    case 11: showDynamics(false); break;
    case 12: refreshRole(GateOn); break;
    case 13: showDynamics(true); break;
    case 15:
        // Any other index is ignored. One role per shelf is enough, since its refresh covers the
        // peak button too.
        if (index == 0 || index == 1)
            refreshRole(index == 0 ? LowShelfOn : HighShelfOn);
        break;
    case 16: showPan(0); break;
    case 18:
        if (index == 0 || index == 1)
            refreshRole(index == 0 ? AssignL : AssignR);
        break;
    case 20: showSends(); break;
    case 21: showTaps(); break;
    case 25: showGain(); break;
    case 43:
        // Both auxiliary pans are refreshed, as the index is not used to tell them apart.
        showPan(1);
        showPan(2);
        break;
    case 58: if (padButton) AllData::setSelectStyle(rec().pad, padButton); break;
    default: break;
    }
}

// Runs the switches through their look setters again after a language change. Before the first
// load there is no state to show.
void InputPage::retranslateSwitches()
{
    if (channel < 0)
        return;
    // The chart is shared between pages, so its bypass is touched only while this page's channel
    // is the one being edited; otherwise another channel's curve would change.
    eq->refreshSwitch(EqSection::editsChannel(channel, page));
    refreshRole(CompOn);
    refreshRole(GateOn);
    showTaps();
}

// Stores, labels and sends a pan. It is not copied to the link partner here, so linked channels
// can keep different pans.
void InputPage::panMoved(int which, int value)
{
    if (!acting() || which < 0 || which > 2)
        return;
    if (which == 0)
        rec().pan = value;
    else
        rec().auxPan[which + 1] = quint8(value);
    // Read back from the record, so the label shows the stored value, which for the auxiliary pans
    // has gone through quint8.
    panLabel[which]->setText(AllData::panText(which == 0 ? rec().pan : rec().auxPan[which + 1]));
    if (which == 0)
        send(TypePan);
    else
        send(TypeAuxPan, which + 1);
}

// The mapper delivers only the slider's index, so the value is taken from the slider itself.
void InputPage::auxSendMoved(int num)
{
    if (!acting() || num < 0 || num > 3)
        return;
    InputChannelData& r = rec();
    r.auxSendLevel[num] = sendSlider[num]->value();
    AllData::setFaderLabel(sendLabel[num], r.auxSendLevel[num]);
    send(TypeAuxSend, num);
    // Reads the level from r after it was stored, so the partner gets exactly what was sent.
    followPartner([&r, num](InputChannelData& p) { p.auxSendLevel[num] = r.auxSendLevel[num]; });
}

// One slider of the gate or compressor block: the whole block is sent.
void InputPage::dynamicsMoved(Field field, int which, int value, bool gate)
{
    // Stops the signals raised while a load or an echo refresh moves the slider.
    if (!acting())
        return;
    // field and which have to name the same control: field picks what is stored, which picks the
    // label and its unit. compThreshold, for example, goes with 2.
    rec().*field = value;
    (gate ? gateLabel : compLabel)[which]->setText(gate ? gateText(which, value) : AllData::compressorText(which, value));
    // No index goes with it: the command stands for the block, so the other three values are taken
    // as they are in the record.
    send(gate ? TypeGate : TypeCompressor);
    followPartner([field, value](InputChannelData& p) { p.*field = value; });
}

// Reached from the slider's valueChanged, which also fires when showGain() moves it; the test
// below keeps those calls out.
void InputPage::gainMoved(int value)
{
    if (!acting())
        return;
    rec().gain = value;
    gainLabel->setText(AllData::inputGainText(value));
    send(TypeGain);
    followPartner([value](InputChannelData& p) { p.gain = value; });
}

// A click is always the operator's: no ready test, but nothing before a load.
void InputPage::padClicked()
{
    // Since readyFlag is not consulted here, this test alone protects rec() from a negative index.
    if (channel < 0)
        return;
    InputChannelData& r = rec();
    r.pad = r.pad ? 0 : 127;
    AllData::setSelectStyle(r.pad, padButton);
    send(TypePad);
    followPartner([&r](InputChannelData& p) { p.pad = r.pad; });
}

// jump() gets the flag's address and can change it, while scrolledTo() passes only its present
// value.
void InputPage::jumpToSection(int num)
{
    sections.jump(num, &readyFlag);
}

void InputPage::scrolledTo(int value)
{
    sections.scrolled(value, readyFlag);
}

// False lets the event go on to the slider; true would keep the focus change from it. The third
// argument of focusEvent() is left at false, so a focus on the high-cut slider selects no chart
// handle.
bool InputPage::filterFocus(QObject* watched, QEvent* event)
{
    eq->focusEvent(watched, event);
    return false;
}

// ---- mono input page -------------------------------------------------------------

namespace {
// The assign buttons have 0 and 1, the rest lie from 100 to 116, which loadChannel() walks through
// in one loop. The four taps take 102 to 105; 106 to 108 belong to no button and end in NoRole. A
// new id above IdPhase would fall outside that loop.
enum { IdLeft = 0, IdRight = 1, IdEq = 100, IdComp = 101, IdTap = 102, IdLowShelf = 109, IdHighShelf = 110,
       IdLowPeak = 111, IdHighPeak = 112, IdPhantom = 113, IdGate = 114, IdLink = 115, IdPhase = 116 };
} // namespace

// The page is its own InputPage: the base gets this as the widget to search, and the constructor
// body then builds the form and connects it.
InputView::InputView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , InputPage(this, chart)
    , copyDialog(nullptr)
    , ui(new Ui::InputView)
    , sectionMapper(nullptr)
    , switchGroup(nullptr)
    , sendMapper(nullptr)
{
    ui->setupUi(this);
    Sections strip;
    strip.area = ui->scrollArea;
    // The order sets the number each button passes to jumpToSection(), and sectionButton() repeats
    // it; change both together.
    strip.buttons = {ui->pushButton_setting, ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_gate,
                     ui->pushButton_comp};
    strip.starts = {ui->frame_EQ, ui->frame_send, ui->frame_Gate, ui->frame_limiter};
    strip.thresholds = {ui->frame_EQ, ui->frame_send, ui->frame_Gate};
    strip.fallback = 3;
    // After setupUi(), as it finds the controls by name, and before the edit hook below, as it
    // creates eq.
    setUpShared(strip);
    // The section calls this after it has stored and sent an edit, so the copy reads the new value
    // from the record.
    eq->setEditHook([this](EqSection::Field field, int band) { copyEqToPartner(field, band); });

    // One slot serves the four send sliders; the number mapped here is the index into sendSlider
    // and auxSendLevel, so the order must match setUpShared().
    sendMapper = new QSignalMapper(this);
    const QSlider* sends[4] = {ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
                               ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND};
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(const_cast<QSlider*>(sends[i]), i);
        connect(sends[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
    }
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSendVOL(int)));

    switchGroup = new QButtonGroup(this);
    // The pad button is not in the group: it has its own clicked slot and follows the looser rule
    // of padClicked().
    const std::pair<QToolButton*, int> ids[] = {
        {ui->toolButton_to_L, IdLeft}, {ui->toolButton_to_R, IdRight}, {ui->toolButton_eq_sw, IdEq},
        {ui->toolButton_comp_sw, IdComp}, {ui->toolButton_auxiliary_Fader1, IdTap},
        {ui->toolButton_auxiliary_Fader2, IdTap + 1}, {ui->toolButton_auxiliary_Fader3_4, IdTap + 2},
        {ui->toolButton_auxiliary_Fader5_6, IdTap + 3}, {ui->toolButton_ls1, IdLowShelf},
        {ui->toolButton_ls5, IdHighShelf}, {ui->toolButton_pass1, IdLowPeak}, {ui->toolButton_pass5, IdHighPeak},
        {ui->toolButton_48V, IdPhantom}, {ui->toolButton_gate_sw, IdGate}, {ui->toolButton_Link, IdLink},
        {ui->toolButton_Phase, IdPhase}};
    for (const auto& id : ids)
        switchGroup->addButton(id.first, id.second);
    // The slot learns of a click only through the id, which roleOf() turns into a role, except for
    // link and phase.
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < strip.buttons.size(); ++i)
        AllData::connectMapping(strip.buttons[i], sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));

    copyDialog = new Copyview(this);
    connect(ui->toolButton_Copy, SIGNAL(clicked()), this, SLOT(Copy_Slot()));
    // The dialog's frames leave through the page's own signal, so whoever listens to the page need
    // not know the dialog.
    connect(copyDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
}

InputView::~InputView()
{
    // Frees only the struct of pointers; the widgets themselves are children of the page and go
    // with it.
    delete ui;
}

// InputPage::send() ends here, as the signal is declared by the page class and not by the shared
// part.
void InputView::emitWrite(const QByteArray& check, const QByteArray& frame)
{
    emit CommunicationWrite(check, frame);
}

// Changes the partner's record only: nothing is sent for it and no widget is refreshed. A negative
// result of linkPartnerOf() means not linked, and copy is then not called.
void InputView::followPartner(const std::function<void(InputChannelData&)>& copy)
{
    const int partner = AllData::linkPartnerOf(channel);
    if (partner >= 0)
        copy(AllData::inputData[partner]);
}

// Mirrors just the field that was edited, so other differences between the two channels stay.
void InputView::copyEqToPartner(int field, int band)
{
    const InputChannelData& r = rec();
    followPartner([&](InputChannelData& p) {
        // For cuts and switches band has no meaning; for band fields a number outside 0 to 4 would
        // write past the arrays and is ignored.
        const bool inBand = band >= 0 && band < 5;
        switch (field) {
        case EqSection::BandGain: if (inBand) p.eqGain[band] = r.eqGain[band]; break;
        case EqSection::BandFreq: if (inBand) p.eqFreq[band] = r.eqFreq[band]; break;
        case EqSection::BandQ: if (inBand) p.eqQ[band] = r.eqQ[band]; break;
        // A chart drag changes gain, frequency and Q together, so all three are copied.
        case EqSection::Band:
            if (inBand) {
                p.eqGain[band] = r.eqGain[band];
                p.eqFreq[band] = r.eqFreq[band];
                p.eqQ[band] = r.eqQ[band];
            }
            break;
        case EqSection::HpfFreq: p.hpfFreq = r.hpfFreq; break;
        case EqSection::LpfFreq: p.lpfFreq = r.lpfFreq; break;
        case EqSection::HpfType: p.hpfType = r.hpfType; break;
        case EqSection::LpfType: p.lpfType = r.lpfType; break;
        case EqSection::EqSwitch: p.eqSwitch = r.eqSwitch; break;
        case EqSection::LowShelf: p.lowShelf = r.lowShelf; break;
        case EqSection::HighShelf: p.highShelf = r.highShelf; break;
        default: break;
        }
    });
}

// Same order as the strip built in the constructor; null outside 0 to 4.
QPushButton* InputView::sectionButton(int i) const
{
    QPushButton* buttons[5] = {ui->pushButton_setting, ui->pushButton_EQ, ui->pushButton_send,
                               ui->pushButton_gate, ui->pushButton_comp};
    return i >= 0 && i < 5 ? buttons[i] : nullptr;
}

// ---- editor contract --------------------------------------------------------

void InputView::loadChannel(int ch)
{
    const bool smallModel = DeviceState::deviceId == QByteArray("\x11\x16", 2);
    const bool largeModel = DeviceState::deviceId == QByteArray("\x12\x16", 2);
    // Phase and feedback controls are shown on the large model and hidden on the small one; with
    // any other device id they stay as they are.
    if (smallModel || largeModel)
        for (QWidget* w : {static_cast<QWidget*>(ui->toolButton_Phase), static_cast<QWidget*>(ui->label_T_FB),
                           static_cast<QWidget*>(ui->label_FB), static_cast<QWidget*>(ui->horizontalSlider_Feedback)})
            w->setVisible(largeModel);
    // A number outside 0 to 11 does not change the page: the channel loaded before is shown again,
    // or nothing happens if there was none.
    if (ch >= 0 && ch < 12)
        channel = ch;
    if (channel < 0)
        return;
    {
        // Puts the old value back when the block ends. That is why readyFlag is set to true after
        // the block: set inside it, the value would be overwritten by the one from before the
        // load.
        const QScopedValueRollback<bool> loading(readyFlag, false);
        loadShared();
        showDelay();
        showFxSends();
        refreshSwitchButton(IdLeft);
        refreshSwitchButton(IdRight);
        // Covers the switches loadShared() has no part in, such as link and phase; refreshing the
        // others once more only shows the same state.
        for (int id = IdEq; id <= IdPhase; ++id)
            refreshSwitchButton(id);
        showFeedback();
        // Comes last because eq->load() has held the chart's redraw back since loadShared().
        eq->finishLoad();
    }
    // From the first load on, the operator's input acts.
    readyFlag = true;
}

// The caption depends on the device id as well as on the value, see delayText().
void InputView::showDelay()
{
    SliderHold::showField(ui->horizontalSlider_Delay, rec().delay,
                          [this](int v) { ui->label_Delay->setText(delayText(v)); });
}

void InputView::showFxSends()
{
    SliderHold::showField(ui->horizontalSlider_EFF1_VOL_SEND, rec().fxSend[0],
                          [this](int v) { AllData::setFaderLabel(ui->label_EFF_VOL_SEND, v); });
    SliderHold::showField(ui->horizontalSlider_EFF2_VOL_SEND, rec().fxSend[1],
                          [this](int v) { AllData::setFaderLabel(ui->label_EFF2_VOL_SEND, v); });
}

void InputView::showFeedback()
{
    SliderHold::showField(ui->horizontalSlider_Feedback, rec().feedback,
                          [this](int v) { ui->label_FB->setText(AllData::feedbackText(v)); });
}

// Link and phase are handled here because they have no role in the shared part; the rest goes
// through roleOf() to refreshRole().
void InputView::refreshSwitchButton(int id)
{
    if (channel < 0)
        return;
    const InputChannelData& r = rec();
    switch (id) {
    case IdLink: {
        setOnOffLook(ui->toolButton_Link, r.linkPartner != AllData::NoPartner);
        // The text names the channel this one would be paired with, linked or not; the look tells
        // whether it is. Channel 0 with pair 1 reads "CH1 < - > CH2 Linked". Without a pair the
        // former text stays.
        const int pair = AllData::pairedChannel(channel);
        if (pair >= 0)
            ui->toolButton_Link->setText(QStringLiteral("CH%1 < - > CH%2 Linked").arg(channel + 1).arg(pair + 1));
        break;
    }
    case IdPhase:
        ui->toolButton_Phase->setText(r.phase ? QLabel::tr("反相") : QLabel::tr("正相"));
        // Lit means normal phase: the button is on while the field is 0.
        setOnOffLook(ui->toolButton_Phase, !r.phase);
        break;
    default:
        refreshRole(roleOf(id));
        break;
    }
}

// Link and phase give NoRole, so callers have to deal with them first. A tap id keeps its offset:
// 104 is IdTap + 2 and gives Tap2.
InputPage::Role InputView::roleOf(int id)
{
    switch (id) {
    case IdLeft: return AssignL;
    case IdRight: return AssignR;
    case IdEq: return EqOn;
    case IdComp: return CompOn;
    case IdTap: case IdTap + 1: case IdTap + 2: case IdTap + 3: return Role(Tap0 + id - IdTap);
    case IdLowShelf: return LowShelfOn;
    case IdHighShelf: return HighShelfOn;
    case IdLowPeak: return LowPeakOn;
    case IdHighPeak: return HighPeakOn;
    case IdPhantom: return PhantomOn;
    case IdGate: return GateOn;
    default: return NoRole;
    }
}

// ---- echoes -----------------------------------------------------------------

void InputView::setSynchronized(int code, int ch, int index)
{
    // A page whose channel is not being edited takes no echoes; it reads the record when it is
    // loaded.
    if (!EqSection::editsChannel(channel, this))
        return;
    const bool own = ch == channel;
    // With a link, a message about the partner also concerns this page: on channel 0, an echo for
    // channel 1 counts if channel 1 has 0 as its partner.
    const bool ownOrPartner = own || (ch >= 0 && ch < AllData::InputCount
                                      && AllData::inputData[ch].linkPartner == channel);
    // Refreshing moves sliders, and their signals must not be sent back as edits; the flag regains
    // its former value on every way out.
    const QScopedValueRollback<bool> refreshing(readyFlag, false);
    switch (code) {
    case 4: case 5: case 6: case 7: case 8: case 9:
        if (ownOrPartner)
            refreshEcho(code, index);
        break;
    // This and the other cases without a channel test may run for another channel's echo. They
    // read this page's own record, so they then show what it already holds.
    case 14: showDelay(); break;
    case 17: showFxSends(); break;
    case 22: refreshSwitchButton(IdPhantom); break;
    case 23:
        if (own)
            showFeedback();
        break;
    case 24: if (own) refreshSwitchButton(IdPhase); break;
    case 251: refreshSwitchButton(IdLink); break;
    default: refreshEcho(code, index); break;
    }
}

// ---- sections and language ----------------------------------------------------

void InputView::allPushButtonSLot(int num)
{
    jumpToSection(num);
}

void InputView::ScrollBarValueChanged(int value)
{
    scrolledTo(value);
}

void InputView::Copy_Slot()
{
    // The page's own channel: a DCA group may hold currentChannel meanwhile.
    if (channel >= 0 && channel < 12)
        copyDialog->execFor(channel);
}

// Receives the events of the sliders eq->installFocusFilter() was given this page for.
bool InputView::eventFilter(QObject* watched, QEvent* event)
{
    return filterFocus(watched, event);
}

void InputView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

// Sets each text by hand from its source string. The switches come first, through their own
// setters, because their text depends on the record.
void InputView::retranslate()
{
    retranslateSwitches();
    // Does nothing before the first load, like the switches above.
    refreshSwitchButton(IdPhase);
    const std::pair<QWidget*, const char*> texts[] = {
        {ui->label_CH, "通道设定"}, {ui->pushButton_setting, "通道设定"}, {ui->pushButton_comp, "压限器"},
        {ui->label_T_COMP, "压限器"}, {ui->pushButton_EQ, "均衡器"}, {ui->label_T_EQ, "均衡器"},
        {ui->pushButton_gate, "噪声门"}, {ui->label_T_GATE, "噪声门"}, {ui->pushButton_send, "音量发送"},
        {ui->toolButton_Copy, "复制"}, {ui->label_T_SEND, "音量派送"}, {ui->label_T_Fx1, "效果1:"},
        {ui->label_T_Fx2, "效果2:"}, {ui->label_T_AUX1, "辅助1："}, {ui->label_T_AUX2, "辅助2："},
        {ui->label_T_AUX3_4, "辅助3/4："}, {ui->label_T_AUX5_6, "辅助5/6："}, {ui->label_T_GAIN, "增益(dB)："},
        {ui->label_T_FREQ, "频率(Hz)："}, {ui->label_T_Q, "Q："}, {ui->label_T_ATTACK, "启动时间："},
        {ui->label_T_ATTACK_2, "启动时间："}, {ui->label_T_HOLD, "保持时间："}, {ui->label_T_RELEASE, "释放时间："},
        {ui->label_T_RELEASE_2, "释放时间："}, {ui->label_T_LIMIT, "压缩阀值："}, {ui->label_T_LIMIT_2, "压缩阀值："},
        {ui->label_T_RATIO, "压缩比率："}, {ui->label_T_HPF, "高通："}, {ui->label_T_LPF, "低通："},
        {ui->label_T_GAIN_2, "增益："}, {ui->label_T_Delay, "延时："}, {ui->label_T_PAN, "主输出声像："},
        {ui->label_T_PAN_AUX1, "辅助3/4声像："}, {ui->label_T_PAN_AUX2, "辅助5/6声像："}};
    // Labels and buttons share no base class with a setText(), but both have a "text" property.
    // The lookup goes through QLabel::tr, so the translations have to be in QLabel's context, for
    // buttons too.
    for (const auto& t : texts)
        t.first->setProperty("text", QLabel::tr(t.second));
    // The colon is added after the translation, so the translated entry must not contain one.
    ui->label_T_FB->setText(QLabel::tr("反馈抑制") + QStringLiteral("："));
}

// ---- EQ section slots -----------------------------------------------------------

void InputView::on_horizontalSlider_DB1_valueChanged(int value) { eq->gainSliderMoved(0, value); }
// Slots named on_<object>_<signal> are connected by setupUi() through these names; renaming a
// widget or a slot cuts the connection with no compile error. The names count bands from 1, the
// section from 0.
void InputView::on_horizontalSlider_DB2_valueChanged(int value) { eq->gainSliderMoved(1, value); }
void InputView::on_horizontalSlider_DB3_valueChanged(int value) { eq->gainSliderMoved(2, value); }
void InputView::on_horizontalSlider_DB4_valueChanged(int value) { eq->gainSliderMoved(3, value); }
void InputView::on_horizontalSlider_DB5_valueChanged(int value) { eq->gainSliderMoved(4, value); }
// editingFinished also comes when the field loses focus, so these calls do not prove that the text
// was changed.
void InputView::on_lineEdit_EQ_DB1_editingFinished() { eq->gainEdited(0); }
void InputView::on_lineEdit_EQ_DB2_editingFinished() { eq->gainEdited(1); }
void InputView::on_lineEdit_EQ_DB3_editingFinished() { eq->gainEdited(2); }
void InputView::on_lineEdit_EQ_DB4_editingFinished() { eq->gainEdited(3); }
void InputView::on_lineEdit_EQ_DB5_editingFinished() { eq->gainEdited(4); }
void InputView::on_lineEdit_EQ_Freq1_editingFinished() { eq->freqEdited(0); }
void InputView::on_lineEdit_EQ_Freq2_editingFinished() { eq->freqEdited(1); }
void InputView::on_lineEdit_EQ_Freq3_editingFinished() { eq->freqEdited(2); }
void InputView::on_lineEdit_EQ_Freq4_editingFinished() { eq->freqEdited(3); }
void InputView::on_lineEdit_EQ_Freq5_editingFinished() { eq->freqEdited(4); }
void InputView::on_doubleSpinBox_Q1_editingFinished() { eq->qEdited(0); }
void InputView::on_doubleSpinBox_Q2_editingFinished() { eq->qEdited(1); }
void InputView::on_doubleSpinBox_Q3_editingFinished() { eq->qEdited(2); }
void InputView::on_doubleSpinBox_Q4_editingFinished() { eq->qEdited(3); }
void InputView::on_doubleSpinBox_Q5_editingFinished() { eq->qEdited(4); }
// For the type combos and the cut sliders below, 0 is the low cut (L) and 1 the high cut (H).
void InputView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void InputView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void InputView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void InputView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }

// ---- switches, link and value slots ----------------------------------------------

void InputView::allButtonSlot_SW(int num)
{
    // No channel loaded or a refresh under way: the click is dropped.
    if (!acting())
        return;
    InputChannelData& r = rec();
    switch (num) {
    case IdLink:
        toggleLink();
        break;
    // Phase belongs to the single channel: it is not copied to the link partner.
    case IdPhase:
        toggle(r.phase);
        send(TypePhase);
        refreshSwitchButton(IdPhase);
        break;
    default:
        toggleRole(roleOf(num));
        break;
    }
}

// Links the channel with its pair or undoes the link. Both records are changed here, but one
// command is sent, for this page's channel.
void InputView::toggleLink()
{
    const int c = channel;
    if (AllData::pairedChannel(c) < 0)
        return; // no pairing for this link mode: nothing to link
    if (Prompts::question(this, tr(""), QLabel::tr("正在操作Linked？"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    // Messages handled while the box was open may have changed the mode or the links.
    const int p = AllData::pairedChannel(c);
    // The pair is worked out again after the question, as the value from before it may no longer
    // hold.
    if (p < 0)
        return;
    const int current = AllData::linkPartnerOf(c);
    const int taken = AllData::linkPartnerOf(p);
    // For channel 0 with pair 1: linked to 1, go on and unlink; linked to 3, stop; not linked and
    // 1 linked to 5, stop; not linked and 1 free or already pointing at 0, go on and link.
    if (current >= 0 ? current != p : taken >= 0 && taken != c)
        return; // linked to another channel, or the pair is taken
    InputChannelData& own = AllData::inputData[c];
    // An existing link is undone, a missing one made; the test above has made sure that an
    // existing one is with p.
    own.linkPartner = current >= 0 ? AllData::NoPartner : p;
    InputChannelData& partner = AllData::inputData[p];
    AllData::mirrorToPartner(own, partner);
    // Set after the mirror, so whatever that copies, the partner ends up pointing at c and not at
    // itself.
    partner.linkPartner = own.linkPartner == AllData::NoPartner ? AllData::NoPartner : c;
    send(TypeLink);
    refreshSwitchButton(IdLink);
}

void InputView::allSendVOL(int num) { auxSendMoved(num); }
void InputView::on_horizontalSlider_Gain_valueChanged(int value) { gainMoved(value); }
void InputView::on_toolButton_GainSW_clicked() { padClicked(); }
void InputView::on_horizontalSlider_Pan_valueChanged(int value) { panMoved(0, value); }
void InputView::on_horizontalSlider_Pan_AUX1_valueChanged(int value) { panMoved(1, value); }
void InputView::on_horizontalSlider_Pan_AUX2_valueChanged(int value) { panMoved(2, value); }

// The delay is not copied to the link partner, and neither is the feedback value below.
void InputView::on_horizontalSlider_Delay_valueChanged(int value)
{
    if (!acting())
        return;
    rec().delay = value;
    ui->label_Delay->setText(delayText(value));
    send(TypeDelay, 0);
}

void InputView::on_horizontalSlider_Feedback_valueChanged(int value)
{
    if (!acting())
        return;
    rec().feedback = value;
    ui->label_FB->setText(AllData::feedbackText(value));
    send(TypeFeedback);
}

void InputView::on_horizontalSlider_EFF1_VOL_SEND_valueChanged(int value)
{
    if (!acting())
        return;
    // Stored before send(), which takes the value from the record.
    rec().fxSend[0] = value;
    AllData::setFaderLabel(ui->label_EFF_VOL_SEND, value);
    send(TypeFxSend, 0);
    // Effect sends follow the link, like the auxiliary sends.
    followPartner([value](InputChannelData& p) { p.fxSend[0] = value; });
}

void InputView::on_horizontalSlider_EFF2_VOL_SEND_valueChanged(int value)
{
    if (!acting())
        return;
    rec().fxSend[1] = value;
    AllData::setFaderLabel(ui->label_EFF2_VOL_SEND, value);
    send(TypeFxSend, 1);
    followPartner([value](InputChannelData& p) { p.fxSend[1] = value; });
}

void InputView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    // In this and the slots below, the number must be the row of the same control in
    // setUpShared(), and the last argument picks gate or compressor.
    dynamicsMoved(&InputChannelData::compAttack, 0, value, false);
}

void InputView::on_horizontalSlider_release_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRelease, 1, value, false);
}

void InputView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compThreshold, 2, value, false);
}

void InputView::on_horizontalSlider_ratio_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRatio, 3, value, false);
}

void InputView::on_horizontalSlider_Start_time_Gate_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateAttack, 0, value, true);
}

void InputView::on_horizontalSlider_release_Gate_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateRelease, 1, value, true);
}

void InputView::on_horizontalSlider_Limiter_Gate_valueChanged(int value)
{
    // Row 2 makes the label read in dB: a slider value of 30 shows as -45dB.
    dynamicsMoved(&InputChannelData::gateThreshold, 2, value, true);
}

void InputView::on_horizontalSlider_Hold_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateHold, 3, value, true);
}
