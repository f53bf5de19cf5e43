/*
 * Edits one effects engine: its EQ, send levels, pans, effect blocks and presets. An operator's
 * change goes from the slot into the engine's record in AllData::fxData, then to the label and out
 * as a command through send. Loads and echoes go the other way, from record to widgets, with ready
 * held false so that the widgets' own change signals are not taken for edits. fxIndex picks the
 * record, and the engine's channel number is fxIndex + 15. It names no engine until loadChannel
 * has run, so entry points ask isLoaded before they use record().
 */
#include "eff_view.h"
#include "combowidthfit.h"
#include "ui_eff_view.h"

#include "acknotice.h"
#include "alldata.h"
#include "communicationexecute.h"
#include "dlistview.h"
#include "effectblocks.h"
#include "shownrecord.h"
#include "eqsection.h"
#include "sliderhold.h"
#include "loadfxmode.h"
#include "pagelooks.h"
#include "prompts.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QEvent>
#include <QFile>
#include <QIntValidator>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalMapper>

#include <cmath>
#include <memory>

using EffectBlocks::labelText;

namespace {

// The shelf switches come in pairs for one band: 108 and 110 belong to the low one, 109 and 111 to
// the high one.
enum { Bands = 5, EqSwitchId = 100, LowShelfId = 108, HighShelfId = 109, LowPeakId = 110, HighPeakId = 111 };
// Lies above the user slots 21 to 40, so one mapper can serve the whole save menu.
enum { SaveToPc = 50 };

} // namespace

EFF_View::EFF_View(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , ui(new Ui::EFF_View)
{
    ui->setupUi(this);

    // The section gets the address of ready, not a copy, so it sees the flag change during loads
    // and refreshes.
    eq = new EqSection(chart, EqWidgets::find(this, Bands), &ready, this);
    // The section's commands go out through this page's send, which adds the engine's channel
    // number.
    eq->setSender([this](int type, int index) { send(type, index); });
    eq->installFocusFilter(this);

    eq->prepareWidgets(this);

    // The blocks need a mapper apiece because their element numbers overlap: element 1 exists in
    // more than one block, and the number alone would not tell which.
    sendMapper = new QSignalMapper(this);
    wahWahMapper = new QSignalMapper(this);
    distortionMapper = new QSignalMapper(this);
    pitchShiftMapper = new QSignalMapper(this);
    reverbDelayMapper = new QSignalMapper(this);
    modeFxMapper = new QSignalMapper(this);
    // Id 0 is the main send and ids 1 to 4 are the aux sends; allSliderSlot_Vol takes the 1 off
    // again.
    connectValueMapper(ui->horizontalSlider_MAIN_VOL_SEND, sendMapper, 0);
    for (int i = 0; i < 4; ++i)
        connectValueMapper(sendLevelSlider(i), sendMapper, i + 1);
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSliderSlot_Vol(int)));
    int count = 0;
    // The table in EffectBlocks names the slider and value label of each parameter. Row k of the
    // table and entry k of paramWidgets belong together, which widgetsOf relies on.
    const EffectBlocks::Param* params = EffectBlocks::params(&count);
    paramWidgets.resize(count);
    for (int k = 0; k < count; ++k) {
        paramWidgets[k] = {findChild<QAbstractSlider*>(QLatin1String(params[k].slider)),
                           findChild<QLabel*>(QLatin1String(params[k].valueLabel))};
        // findChild gives null when the form has no widget of that name and type, so a table row
        // that doesn't match the form stops a debug build here.
        Q_ASSERT(paramWidgets[k].slider && paramWidgets[k].label);
        connectValueMapper(paramWidgets[k].slider, blockMapper(params[k].block), params[k].element);
    }
    connect(wahWahMapper, SIGNAL(mapped(int)), this, SLOT(allWahWahSlot_vol(int)));
    connect(distortionMapper, SIGNAL(mapped(int)), this, SLOT(allDistortionSlot_vol(int)));
    connect(pitchShiftMapper, SIGNAL(mapped(int)), this, SLOT(allPitchShiftSlot_vol(int)));
    connect(reverbDelayMapper, SIGNAL(mapped(int)), this, SLOT(allReverbDelaySlot_vol(int)));
    connect(modeFxMapper, SIGNAL(mapped(int)), this, SLOT(allModeFxSlot_vol(int)));

    for (QComboBox* box : { static_cast<QComboBox*>(ui->comboBox_FootSW), static_cast<QComboBox*>(ui->comboBox_Reverb),
                            static_cast<QComboBox*>(ui->comboBox_Mode) })
        attachPopupList(box, this);
    ComboWidthFit::install(ui->comboBox_FootSW);

    // The order matters: the item index plus 1 is the stored foot switch value, so FX1 + FX2 is 3.
    footSwitchItems << QStringLiteral("FX1") << QStringLiteral("FX2") << QStringLiteral("FX1 + FX2");

    switchGroup = new QButtonGroup(this);
    switchGroup->addButton(ui->toolButton_eq_sw, EqSwitchId);
    switchGroup->addButton(ui->toolButton_ls1, LowShelfId);
    switchGroup->addButton(ui->toolButton_ls5, HighShelfId);
    switchGroup->addButton(ui->toolButton_pass1, LowPeakId);
    switchGroup->addButton(ui->toolButton_pass5, HighPeakId);
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));
    blockSwitchGroup = new QButtonGroup(this);
    // The button id is the block number, so blockSwitchGroup->button(b) finds a block's switch and
    // a click reports its block.
    for (int b = 0; b < EffectBlocks::BlockCount; ++b)
        blockSwitchGroup->addButton(findChild<QToolButton*>(QLatin1String(EffectBlocks::switchButton(b))), b);
    connect(blockSwitchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_Mode_SW(int)));
    distortionTypeGroup = new QButtonGroup(this);
    // The ids 0 to 6 follow the order of the list and are stored as the distortion type itself.
    // Moving a button in the list changes the type it selects.
    int id = 0;
    for (QAbstractButton* b : { ui->radioButton_Raw, ui->radioButton_Hyperbolic, ui->radioButton_Tubel1, ui->radioButton_Tubel2,
                                ui->radioButton_Tubel3, ui->radioButton_Parabolic1, ui->radioButton_Parabolic2 })
        distortionTypeGroup->addButton(b, id++);
    connect(distortionTypeGroup, SIGNAL(buttonClicked(int)), this, SLOT(CheckBoxSlot_Mode(int)));
    wahTypeGroup = new QButtonGroup(this);
    // As with the distortion types, the id is the stored value: 0 for LPF, 1 for BPF.
    wahTypeGroup->addButton(ui->radioButton_LPF, 0);
    wahTypeGroup->addButton(ui->radioButton_BPF, 1);
    connect(wahTypeGroup, SIGNAL(buttonClicked(int)), this, SLOT(CheckBoxSlot_Type(int)));

    ui->pushButton_EQ->setEnabled(false);

    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < 3; ++i)
        AllData::connectMapping(sectionButton(i), sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(ScrollBarValueChanged(int)));
    // The buttons stand in the same order as in sectionButton, so the number the mapper reports is
    // the section that jump expects.
    strip.area = ui->scrollArea;
    strip.buttons = {ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_Fx};
    strip.starts = {ui->frame_send, ui->frame_limiter};
    strip.thresholds = strip.starts;
    strip.fallback = 2;

    // No engine has this index. record() does no range check and must not be called while it
    // stands.
    fxIndex = -100;
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(kPageScrollBarLook));

    loadFxMode = new LoadFxMode(this);
    // The dialog's commands leave through this page's own signal, so whoever listens to the page
    // receives them too. After a preset is loaded, updateEffData brings the page up to date.
    connect(loadFxMode, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    connect(loadFxMode, SIGNAL(SetFxIDText()), this, SLOT(SetFxIDText()));
    connect(loadFxMode, SIGNAL(updateEffData()), this, SLOT(onParamInit()));

    // Also here: a catalogue that never sends a language change must not leave the button without its menu.
    buildSaveMenu();
    // Raised last, so that changes to the widgets during construction are not stored or sent.
    ready = true;
}

EFF_View::~EFF_View()
{
    // The form object has no parent to delete it; the mappers, groups and dialog are children of
    // this widget.
    delete ui;
}

// A reference into the live table: assigning through it changes the stored engine. There is no
// bounds check, so callers make sure a channel is loaded.
FxChannelData& EFF_View::record() const
{
    return AllData::fxData[fxIndex];
}

// Returns the frame it has emitted, so that SaveMenu_slot can wait for the answer to that very
// frame.
QByteArray EFF_View::send(int type, int index, int value)
{
    const QByteArray frame = AllData::buildCommand(type, fxIndex + 15, index, value);
    // Read straight after buildCommand: getCheck takes no frame, so another command built in
    // between could change its answer.
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
    return frame;
}

void EFF_View::setOnline(bool on)
{
    online = on;
    // The preset dialog needs the device, so it is closed when the link goes.
    if (!on && loadFxMode && loadFxMode->isVisible())
        loadFxMode->close();
}

// On false the operator has already seen the warning, so callers just return.
bool EFF_View::linkOpen()
{
    // A link that drains after a disconnect is still open but takes nothing.
    if (online && communication::CommunicationExecute::getInstance()->isConnect())
        return true;
    Prompts::warning(this, AllData::modelName, labelText("请先连接到设备!"), QMessageBox::Ok);
    return false;
}

bool EFF_View::chartIsOurs() const
{
    return chart && isLoaded() && EqSection::editsChannel(fxIndex + 15, this);
}

// The mapper passes on the id and not the slider's value, so the mapped slots read the value back
// from the slider.
void EFF_View::connectValueMapper(QAbstractSlider* slider, QSignalMapper* mapper, int id)
{
    mapper->setMapping(slider, id);
    connect(slider, SIGNAL(valueChanged(int)), mapper, SLOT(map()));
}

void EFF_View::connectActionMapper(QAction* action, QSignalMapper* mapper, int id)
{
    mapper->setMapping(action, id);
    connect(action, SIGNAL(triggered(bool)), mapper, SLOT(map()));
}

// Indexes 0 to 3 stand for aux 1, aux 2, aux 3/4 and aux 5/6, in the order of auxSendLevel.
// Anything else gives null, which callers don't test for.
QSlider* EFF_View::sendLevelSlider(int i) const
{
    QSlider* const s[4] = { ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
                            ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND };
    return (i >= 0 && i < 4) ? s[i] : nullptr;
}

QLabel* EFF_View::sendLevelLabel(int i) const
{
    QLabel* const l[4] = { ui->label_AUX1_VOL, ui->label_AUX2_VOL, ui->label_AUX34_VOL, ui->label_AUX56_VOL };
    return (i >= 0 && i < 4) ? l[i] : nullptr;
}

QPushButton* EFF_View::sectionButton(int i) const
{
    QPushButton* const b[3] = { ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_Fx };
    return (i >= 0 && i < 3) ? b[i] : nullptr;
}

// ---- loading ---------------------------------------------------------------

// The foot switch's combo shows AllData::footSwitch 1..3 as items 0..2.
void EFF_View::showFootSwitch()
{
    // The first function turns the stored value into an item, the second an item back into a
    // value: 3 shows item 2, and item 2 reads as 3.
    SliderHold::bind(
        ui->comboBox_FootSW, AllData::footSwitch, [this](int v) { ui->comboBox_FootSW->setCurrentIndex(v - 1); },
        [](int index) { return index + 1; });
    SliderHold::show(ui->comboBox_FootSW);
}

void EFF_View::showAuxPans()
{
    // The widget names count from 1, but the slider named AUX1 is captioned aux 3/4 and belongs to
    // auxPan[2]; the one named AUX2 is aux 5/6 and belongs to auxPan[3].
    SliderHold::showField(ui->horizontalSlider_Pan_AUX1, record().auxPan[2],
                          [this](int v) { ui->label_PAN_AUX1->setText(AllData::panText(v)); });
    SliderHold::showField(ui->horizontalSlider_Pan_AUX2, record().auxPan[3],
                          [this](int v) { ui->label_PAN_AUX2->setText(AllData::panText(v)); });
}

// Switches the page to another engine or reloads the one shown. A channel for which EffectBlocks
// has no engine leaves the page untouched.
void EFF_View::loadChannel(int channel)
{
    if (!EffectBlocks::engine(channel))
        return;
    // Filling the combos and sliders below fires their change signals. With ready down, the slots
    // of this page neither store nor send them; the former value comes back on return.
    const QScopedValueRollback<bool> loading(ready, false);
    // Taken before fxIndex changes. Afterwards record() already means the new engine, and a reload
    // could no longer be told from a switch.
    const FxChannelData* shown = isLoaded() ? &record() : nullptr;
    fxIndex = channel - 15;
    // The same record address means the same engine. A hidden page doesn't count as a reload, so
    // it opens on the first tab.
    const bool again = shown == &record() && isVisible();
    ShownRecord::load(this, shown, record());
    eq->setRecord(EqRecord::of(record()));
    SetFxIDText();
    // Clearing and refilling moves the current index, to -1 and then to the first item.
    // showFootSwitch puts the stored choice back afterwards.
    ui->comboBox_FootSW->clear();
    ui->comboBox_FootSW->addItems(footSwitchItems);
    showFootSwitch();
    // A reload of the engine shown stays on the operator's tab.
    if (!again)
        ui->tabWidget->setCurrentIndex(0);
    refreshEffects();
    eq->load();
    SliderHold::showField(ui->horizontalSlider_MAIN_VOL_SEND, record().assign,
                          [this](int v) { AllData::setFaderLabel(ui->label_MAIN_VOL_SEND, v); });
    refreshSends();
    refreshSwitchButton(EqSwitchId);
    eq->finishLoad();
    showAuxPans();
}

// Runs when the preset dialog reports new effect data. The holds are ended first, because a slider
// still held would otherwise keep its old position during the refresh.
void EFF_View::onParamInit()
{
    if (!isLoaded())
        return;
    // A recalled or loaded effect: every slider shows it, held or not.
    FieldHold::endRecord(record());
    showConsoleBlock();
}

// Redraws blocks, preset caption and EQ from the record. Unlike onParamInit it leaves the holds in
// place.
void EFF_View::showConsoleBlock()
{
    if (!isLoaded())
        return;
    // The record has the console's block; held controls show it once let go.
    const QScopedValueRollback<bool> refreshing(ready, false);
    refreshEffects();
    SetFxIDText();
    refreshEq();
}

// ---- EQ and cut filters ------------------------------------------------------

void EFF_View::refreshEq()
{
    // The chart belongs to the page of the current channel; loading redraws the rest.
    if (!chartIsOurs())
        return;
    {
        // The inner scope ends before syncCutSliders, so that call runs with ready back at the
        // value the caller had, which is still false when showConsoleBlock is the caller.
        const QScopedValueRollback<bool> refreshing(ready, false);
        eq->reload();
    }
    eq->syncCutSliders();
}

void EFF_View::selectBand(int band)
{
    eq->selectBand(band);
}

// An edit made on the chart is taken up only when an engine is loaded, since the section would
// have no record of this page to write to.
void EFF_View::applyChartValue(GEQ_Param param)
{
    if (isLoaded())
        eq->applyChartValue(param);
}

void EFF_View::syncCutSliders()
{
    if (isLoaded())
        eq->syncCutSliders();
}

// Either id of a pair redraws the same shelf, so the shelf and peak buttons change together.
void EFF_View::refreshSwitchButton(int id)
{
    if (!isLoaded())
        return;
    if (id == EqSwitchId)
        eq->refreshSwitch();
    else if (id == LowShelfId || id == LowPeakId)
        eq->refreshShelf(EqSection::LowShelfBand);
    else if (id == HighShelfId || id == HighPeakId)
        eq->refreshShelf(EqSection::HighShelfBand);
}

void EFF_View::allButtonSlot_SW(int num)
{
    if (!isLoaded())
        return;
    // The second argument of chooseShelf is true for the shelf button and false for the peak
    // button of the same band.
    switch (num) {
    case EqSwitchId: eq->toggleEqSwitch(); return;
    case LowShelfId: eq->chooseShelf(EqSection::LowShelfBand, true); return;
    case LowPeakId: eq->chooseShelf(EqSection::LowShelfBand, false); return;
    case HighShelfId: eq->chooseShelf(EqSection::HighShelfBand, true); return;
    case HighPeakId: eq->chooseShelf(EqSection::HighShelfBand, false); return;
    default: return;
    }
}

// Sends what the record holds, not what a widget shows. The band is checked because it indexes the
// record's array.
void EFF_View::sendBandFreqFromModel(int band, bool toChart)
{
    if (isLoaded() && band >= 0 && band < Bands)
        eq->sendBandFreq(band, record().eqFreq[band], toChart);
}

void EFF_View::sendBandQFromModel(int band, bool toChart)
{
    // The record keeps Q in tenths: a stored 14 is sent as 1.4.
    if (isLoaded() && band >= 0 && band < Bands)
        eq->sendBandQ(band, record().eqQ[band] / 10.0f, toChart);
}

// The EQ slots down to the cut sliders are linked by name in setupUi, so a renamed widget or slot
// loses its connection without a compile error. The widget number less 1 is the band: DB1 is band
// 0.
void EFF_View::on_horizontalSlider_DB1_valueChanged(int value) { eq->gainSliderMoved(0, value); }
void EFF_View::on_horizontalSlider_DB2_valueChanged(int value) { eq->gainSliderMoved(1, value); }
void EFF_View::on_horizontalSlider_DB3_valueChanged(int value) { eq->gainSliderMoved(2, value); }
void EFF_View::on_horizontalSlider_DB4_valueChanged(int value) { eq->gainSliderMoved(3, value); }
void EFF_View::on_horizontalSlider_DB5_valueChanged(int value) { eq->gainSliderMoved(4, value); }
void EFF_View::on_lineEdit_EQ_DB1_editingFinished() { eq->gainEdited(0); }
void EFF_View::on_lineEdit_EQ_DB2_editingFinished() { eq->gainEdited(1); }
void EFF_View::on_lineEdit_EQ_DB3_editingFinished() { eq->gainEdited(2); }
void EFF_View::on_lineEdit_EQ_DB4_editingFinished() { eq->gainEdited(3); }
void EFF_View::on_lineEdit_EQ_DB5_editingFinished() { eq->gainEdited(4); }
void EFF_View::on_lineEdit_EQ_Freq1_editingFinished() { eq->freqEdited(0); }
void EFF_View::on_lineEdit_EQ_Freq2_editingFinished() { eq->freqEdited(1); }
void EFF_View::on_lineEdit_EQ_Freq3_editingFinished() { eq->freqEdited(2); }
void EFF_View::on_lineEdit_EQ_Freq4_editingFinished() { eq->freqEdited(3); }
void EFF_View::on_lineEdit_EQ_Freq5_editingFinished() { eq->freqEdited(4); }
void EFF_View::on_doubleSpinBox_Q1_editingFinished() { eq->qEdited(0); }
void EFF_View::on_doubleSpinBox_Q2_editingFinished() { eq->qEdited(1); }
void EFF_View::on_doubleSpinBox_Q3_editingFinished() { eq->qEdited(2); }
void EFF_View::on_doubleSpinBox_Q4_editingFinished() { eq->qEdited(3); }
void EFF_View::on_doubleSpinBox_Q5_editingFinished() { eq->qEdited(4); }
// For the cut filters 0 means the low side and 1 the high side, as in the calls to refreshCutFreq
// and refreshCutType.
void EFF_View::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void EFF_View::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void EFF_View::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void EFF_View::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }

// ---- effect blocks ---------------------------------------------------------

QSignalMapper* EFF_View::blockMapper(int block) const
{
    // The constructor calls this for each row of the parameter table, so a new block in the table
    // needs its own mapper and a case here.
    switch (block) {
    case EffectBlocks::WahWah: return wahWahMapper;
    case EffectBlocks::Distortion: return distortionMapper;
    case EffectBlocks::PitchShift: return pitchShiftMapper;
    case EffectBlocks::ReverbDelay: return reverbDelayMapper;
    case EffectBlocks::ModFx: return modeFxMapper;
    default: return nullptr;
    }
}

// Shows one stored parameter byte on its slider and label. A block or element missing from the
// table is skipped.
void EFF_View::showBlockParam(int block, int element)
{
    const EffectBlocks::Param* p = EffectBlocks::param(block, element);
    quint8* bytes = AllData::fxBlock(record(), block);
    if (!p || !bytes)
        return;
    QLabel* label = widgetsOf(p).label;
    // The callback takes copies of the label pointer and the law, so it remains usable if a held
    // slider is shown after this method has returned.
    const auto law = p->law;
    SliderHold::showField(widgetsOf(p).slider, bytes[element],
                          [label, law](int v) { label->setText(EffectBlocks::valueText(law, v)); });
}

// p must point into the table returned by EffectBlocks::params, because its distance from the
// start is the row number: the fifth entry gives 4 and so paramWidgets[4]. A pointer to a copied
// Param would give a meaningless index.
const EFF_View::ParamWidgets& EFF_View::widgetsOf(const EffectBlocks::Param* p) const
{
    int count = 0;
    return paramWidgets[int(p - EffectBlocks::params(&count))];
}

// Byte 0 of a block is its on/off switch; the parameters follow from byte 1.
void EFF_View::refreshBlockSwitches()
{
    for (int b = 0; b < EffectBlocks::BlockCount; ++b)
        AllData::setSwitchButtonState(AllData::fxBlock(record(), b)[0], static_cast<QToolButton*>(blockSwitchGroup->button(b)));
}

void EFF_View::refreshEffects()
{
    int count = 0;
    const EffectBlocks::Param* params = EffectBlocks::params(&count);
    // The type-dependent blocks are shown below, with their enabling.
    for (int k = 0; k < count; ++k)
        if (params[k].block != EffectBlocks::ReverbDelay && params[k].block != EffectBlocks::ModFx)
            showBlockParam(params[k].block, params[k].element);
    // The switches and the two type groups are set directly from the record; setting them in code
    // emits no buttonClicked, so no command results.
    refreshBlockSwitches();
    checkWahType(record().wahParams[EffectBlocks::WahTypeElement]);
    checkDistortionType(record().distortionParams[EffectBlocks::DistortionTypeElement]);
    for (QComboBox* box : {ui->comboBox_Reverb, ui->comboBox_Mode}) {
        // The combo's index is the stored type itself. Comparing box with the reverb combo picks
        // which of the two blocks is read.
        SliderHold::bind(box, record().blockType[box == ui->comboBox_Reverb ? EffectBlocks::ReverbDelay : EffectBlocks::ModFx],
                         [box](int type) { box->setCurrentIndex(type); });
        SliderHold::show(box);
    }
    // These two blocks were left out of the loop above; here they get their values and, by type,
    // their enabled sliders in one go.
    refreshTypeDependentSliders(EffectBlocks::ReverbDelay, record().blockType[EffectBlocks::ReverbDelay]);
    refreshTypeDependentSliders(EffectBlocks::ModFx, record().blockType[EffectBlocks::ModFx]);
}

// Shows all parameters of the block, then enables the sliders the type uses. Blocks other than the
// reverb/delay and modulation ones are ignored.
void EFF_View::refreshTypeDependentSliders(int block, int type)
{
    if (block != EffectBlocks::ReverbDelay && block != EffectBlocks::ModFx)
        return;
    const int n = EffectBlocks::paramCount(block);
    for (int e = 1; e <= n; ++e)
        showBlockParam(block, e);
    const int enabled = EffectBlocks::enabledElements(block, type);
    // A negative mask leaves the enabled states as they were, although the values above have been
    // refreshed.
    if (enabled < 0)
        return;
    // Bit e stands for element e: a mask of 6 has bits 1 and 2 set and enables elements 1 and 2.
    // Bit 0 has no slider, since element 0 is the block's switch.
    for (int e = 1; e <= n; ++e)
        widgetsOf(EffectBlocks::param(block, e)).slider->setEnabled(enabled & (1 << e));
}

// A type with no button leaves the earlier choice checked. setChecked doesn't emit buttonClicked,
// so CheckBoxSlot_Mode isn't called.
void EFF_View::checkDistortionType(int type)
{
    if (QAbstractButton* b = distortionTypeGroup->button(type))
        b->setChecked(true);
}

void EFF_View::checkWahType(int type)
{
    if (QAbstractButton* b = wahTypeGroup->button(type))
        b->setChecked(true);
}

// The common path of the block sliders: store the byte, show it, send it. It stops while the page
// is being filled, when no engine is loaded, or when the table has no such element.
void EFF_View::blockParamChanged(int block, int element)
{
    if (!ready || !isLoaded())
        return;
    const EffectBlocks::Param* p = EffectBlocks::param(block, element);
    if (!p)
        return;
    quint8* bytes = AllData::fxBlock(record(), block);
    // Stored in one byte, so the slider's range has to stay within 0 to 255; 256 would wrap to 0.
    bytes[element] = quint8(widgetsOf(p).slider->value());
    widgetsOf(p).label->setText(EffectBlocks::valueText(p->law, bytes[element]));
    // The command counts parameters from 0, whereas byte 0 of the block is its switch. Element 3
    // therefore goes out as 2.
    send(41, block, element - 1);
}

void EFF_View::allWahWahSlot_vol(int num) { blockParamChanged(EffectBlocks::WahWah, num); }
void EFF_View::allDistortionSlot_vol(int num) { blockParamChanged(EffectBlocks::Distortion, num); }
void EFF_View::allPitchShiftSlot_vol(int num) { blockParamChanged(EffectBlocks::PitchShift, num); }
void EFF_View::allReverbDelaySlot_vol(int num) { blockParamChanged(EffectBlocks::ReverbDelay, num); }
void EFF_View::allModeFxSlot_vol(int num) { blockParamChanged(EffectBlocks::ModFx, num); }

// Doesn't ask for ready: the group emits buttonClicked on a click, not when a refresh sets the
// button.
void EFF_View::allButtonSlot_Mode_SW(int num)
{
    quint8* bytes = isLoaded() ? AllData::fxBlock(record(), num) : nullptr;
    if (!bytes)
        return;
    // On is stored as 127, but any value other than 0 counts as on and is turned to 0 by the
    // click.
    bytes[0] = bytes[0] == 0 ? 127 : 0;
    AllData::setSwitchButtonState(bytes[0], static_cast<QToolButton*>(blockSwitchGroup->button(num)));
    send(52, num);
}

void EFF_View::CheckBoxSlot_Mode(int num)
{
    if (!ready || !isLoaded() || num < 0 || num >= EffectBlocks::DistortionTypes)
        return;
    quint8& type = record().distortionParams[EffectBlocks::DistortionTypeElement];
    // A second click on the type already chosen sends nothing.
    if (num == type)
        return;
    type = quint8(num);
    // The type is one of the block's elements, so it travels as an ordinary parameter with the
    // same shift by 1.
    send(41, EffectBlocks::Distortion, EffectBlocks::DistortionTypeElement - 1);
}

void EFF_View::CheckBoxSlot_Type(int num)
{
    if (!ready || !isLoaded() || num < 0 || num >= EffectBlocks::WahTypes)
        return;
    // A reference, so the assignment below writes into the record before the command is built.
    quint8& type = record().wahParams[EffectBlocks::WahTypeElement];
    if (num == type)
        return;
    type = quint8(num);
    send(41, EffectBlocks::WahWah, EffectBlocks::WahTypeElement - 1);
}

// Handles both type combos. An index of -1, which a combo reports when nothing is selected, is
// dropped before it could be stored as 255.
void EFF_View::typeChanged(int block, int type)
{
    if (!ready || !isLoaded() || type < 0)
        return;
    record().blockType[block] = quint8(type);
    {
        // Refreshing the sliders may change their values; with ready down, blockParamChanged
        // doesn't store or send them. The scope ends before the new type is sent.
        const QScopedValueRollback<bool> refreshing(ready, false);
        refreshTypeDependentSliders(block, type);
    }
    send(37, block);
}

void EFF_View::on_comboBox_Reverb_currentIndexChanged(int index) { typeChanged(EffectBlocks::ReverbDelay, index); }
void EFF_View::on_comboBox_Mode_currentIndexChanged(int index) { typeChanged(EffectBlocks::ModFx, index); }

// ---- sends, pans, foot switch -----------------------------------------------

void EFF_View::refreshSends()
{
    // Each callback captures its own label by value, as label is gone when the loop moves on.
    for (int i = 0; i < 4; ++i) {
        QLabel* label = sendLevelLabel(i);
        SliderHold::showField(sendLevelSlider(i), record().auxSendLevel[i],
                              [label](int v) { AllData::setFaderLabel(label, v); });
    }
}

// num is the mapper id, 0 for the main send and 1 to 4 for the aux sends: 3 gives i = 2, the aux
// 3/4 slider and auxSendLevel[2].
void EFF_View::allSliderSlot_Vol(int num)
{
    if (!ready || !isLoaded())
        return;
    if (num == 0) {
        record().assign = ui->horizontalSlider_MAIN_VOL_SEND->value();
        AllData::setFaderLabel(ui->label_MAIN_VOL_SEND, record().assign);
        send(26, 0);
    } else if (num >= 1 && num <= 4) {
        const int i = num - 1;
        record().auxSendLevel[i] = sendLevelSlider(i)->value();
        AllData::setFaderLabel(sendLevelLabel(i), record().auxSendLevel[i]);
        send(28, i);
    }
}

// which is an index into auxPan and must be 2 or 3, since any value but 2 selects the second
// slider. The two callers check ready and isLoaded first.
void EFF_View::setPan(int which)
{
    QSlider* slider = which == 2 ? ui->horizontalSlider_Pan_AUX1 : ui->horizontalSlider_Pan_AUX2;
    QLabel* label = which == 2 ? ui->label_PAN_AUX1 : ui->label_PAN_AUX2;
    record().auxPan[which] = quint8(slider->value());
    label->setText(AllData::panText(record().auxPan[which]));
    send(22, which);
}

void EFF_View::on_horizontalSlider_Pan_AUX1_valueChanged(int value)
{
    // setPan reads the slider itself, so the argument isn't needed.
    Q_UNUSED(value);
    if (ready && isLoaded())
        setPan(2);
}

void EFF_View::on_horizontalSlider_Pan_AUX2_valueChanged(int value)
{
    Q_UNUSED(value);
    if (ready && isLoaded())
        setPan(3);
}

// Clearing the combo in loadChannel reports index -1, which is dropped here along with changes
// made while ready is down.
void EFF_View::on_comboBox_FootSW_currentIndexChanged(int index)
{
    if (!ready || !isLoaded() || index < 0)
        return;
    AllData::footSwitch = index + 1;
    // The foot switch is a single value in AllData, not part of an engine's record, so the command
    // carries a fixed 15 in place of this engine's channel.
    const QByteArray frame = AllData::buildCommand(35, 15);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

// ---- presets -----------------------------------------------------------------

QString EFF_View::fxModeName(int n)
{
    // A number without a factory preset falls back to the name of preset 1, so that one has to
    // exist.
    const char* name = EffectBlocks::factoryPresetName(n);
    return labelText(name ? name : EffectBlocks::factoryPresetName(1));
}

void EFF_View::SetFxIDText()
{
    if (isLoaded())
        ui->toolButton_LoadMode->setText(EffectBlocks::presetCaption(record().presetNumber));
}

void EFF_View::on_toolButton_LoadMode_clicked()
{
    // linkOpen comes first, so without a link the operator gets the warning even when no engine is
    // loaded.
    if (!linkOpen() || !isLoaded())
        return;
    // The dialog acts on the current channel; make it this page's engine.
    DeviceState::currentChannel = fxIndex + 15;
    // Blocks in its own event loop until the dialog closes. setOnline can close it meanwhile when
    // the connection is lost.
    loadFxMode->exec();
}

// Called by the constructor and again by retranslate, as the export entry gets its translated text
// when it is created. Deleting the old menu and mapper first keeps them from piling up as children
// of the page.
void EFF_View::buildSaveMenu()
{
    delete saveMenuObject;
    delete saveMapper;
    saveMenuObject = new QMenu(this);
    saveMapper = new QSignalMapper(this);
    // The ids are preset numbers: 21 is shown as User-1 and 40 as User-20.
    for (int num = 21; num <= 40; ++num)
        connectActionMapper(saveMenuObject->addAction(QStringLiteral("User-%1").arg(num - 20)), saveMapper, num);
    connectActionMapper(saveMenuObject->addAction(labelText("导出到电脑")), saveMapper, SaveToPc);
    connect(saveMapper, SIGNAL(mapped(int)), this, SLOT(SaveMenu_slot(int)));
    ui->toolButton_Save->setMenu(saveMenuObject);
    // A click on the button opens the menu at once, so the button has no action of its own.
    ui->toolButton_Save->setPopupMode(QToolButton::InstantPopup);
}

void EFF_View::SaveMenu_slot(int num)
{
    if (!linkOpen() || !isLoaded())
        return;
    // Ids up to 40 are user slots on the device; the export to a file follows below.
    if (num <= 40) {
        // Created at the first save and kept for later ones.
        if (!notice) {
            notice = new AckNotice(this);
            notice->followLink();
        }
        // The success message is handed over with the frame and not shown here, since sending
        // alone doesn't prove that the device has stored the preset. For num 21 it names slot 1.
        notice->await({send(63, num)}, [this, num] {
            Prompts::information(this, AllData::modelName, labelText("成功保存到效果模式%1!").arg(num - 20),
                                 QMessageBox::Ok);
        });
        return;
    }
    if (num != SaveToPc)
        return;
    // An empty path means the operator cancelled, and nothing is read or written.
    const QString path = Prompts::getSaveFileName(this, labelText("保存数据"), QStringLiteral("Data"),
                                                  tr("Text Files(*.fx)"), QStringLiteral("fx"));
    if (path.isEmpty())
        return;
    // The image is built from the current channel; make it this page's engine.
    DeviceState::currentChannel = fxIndex + 15;
    const QByteArray image = AllData::getFxFileData();
    // The size is tested first, so checkFxFile and the question are reached only with a full
    // image. An image of another size asks nothing and ends in the error message below. No is the
    // default button, and any answer but Yes gives up the save.
    if (image.size() == AllData::FxFileSize && !AllData::checkFxFile(image)
        && Prompts::question(this, AllData::modelName, labelText("调音台中有本程序无法再导入的数值，仍要保存吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // A failed write leaves an earlier file of that name as it was.
    const bool saved = image.size() == AllData::FxFileSize && AllData::saveFormatFile(path, image);
    if (saved)
        Prompts::about(nullptr, AllData::modelName, labelText("数据保存完成!"));
    else
        Prompts::information(this, AllData::modelName, labelText("数据保存中，出现未知错误!"), QMessageBox::Ok);
}

// ---- echoes, sections, focus, language --------------------------------------

void EFF_View::setSynchronized(int code, int channel, int index)
{
    // Echoes are ignored when no engine is loaded or the engine isn't the one being edited here;
    // loadChannel draws everything from the record anyway.
    if (!isLoaded() || !EqSection::editsChannel(fxIndex + 15, this))
        return;
    // The widgets now follow the record, so their change signals must not go back out as new
    // commands.
    const QScopedValueRollback<bool> refreshing(ready, false);
    // Codes 20, 29 and 34 are redrawn without this test, straight from this page's own record or
    // from AllData; the others must name this engine's channel.
    const bool own = channel == fxIndex + 15;
    switch (code) {
    case 4:
    case 5:
        if (own)
            eq->refreshCutFreq(code == 4 ? 0 : 1);
        break;
    case 6:
    case 7:
        if (own)
            eq->refreshCutType(code == 6 ? 0 : 1);
        break;
    case 8:
        if (own)
            eq->refreshSwitch();
        break;
    case 9:
        // Index 242 stands for the whole EQ; any other index is taken as the single band to
        // redraw.
        if (own && index == 242)
            refreshEq();
        else if (own)
            eq->refreshBand(index);
        break;
    case 15:
        // Here the index is the side, 0 for the low shelf and 1 for the high one; other values are
        // dropped.
        if (own && (index == 0 || index == 1))
            eq->refreshShelf(index == 0 ? EqSection::LowShelfBand : EqSection::HighShelfBand);
        break;
    case 18:
        if (own)
            SliderHold::showField(ui->horizontalSlider_MAIN_VOL_SEND, record().assign,
                                  [this](int v) { AllData::setFaderLabel(ui->label_MAIN_VOL_SEND, v); });
        break;
    case 20:
        refreshSends();
        break;
    case 29:
        refreshBlockSwitches();
        break;
    case 32:
        if (own)
            refreshEffects();
        break;
    case 34:
        showFootSwitch();
        break;
    case 43:
        if (own)
            showAuxPans();
        break;
    default:
        break;
    }
}

void EFF_View::allPushButtonSLot(int section)
{
    // The strip gets the address of ready here, so it can change the flag as well as read it;
    // scrolled below receives just its present value.
    strip.jump(section, &ready);
}

void EFF_View::ScrollBarValueChanged(int value)
{
    strip.scrolled(value, ready);
}

// The EQ section looks at the event, and false then lets it go on to the watched widget, so normal
// focus handling isn't cut off.
bool EFF_View::eventFilter(QObject* watched, QEvent* event)
{
    eq->focusEvent(watched, event, true);
    return false;
}

void EFF_View::changeEvent(QEvent* event)
{
    // A language change ends here; other events go on to QWidget.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        return;
    }
    QWidget::changeEvent(event);
}

void EFF_View::retranslate()
{
    // These texts depend on the record, so they wait until an engine is loaded. The fixed captions
    // below don't need one.
    if (isLoaded()) {
        AllData::setSwitchButton(record().eqSwitch, ui->toolButton_eq_sw);
        refreshBlockSwitches();
        SetFxIDText();
    }
    loadFxMode->retranslate();
    buildSaveMenu();
    // The Chinese texts are the keys that labelText looks up, so they must match the catalogue
    // exactly.
    const struct { QWidget* w; const char* text; } captions[] = {
        { ui->pushButton_EQ, "均衡器" }, { ui->pushButton_send, "音量发送" }, { ui->pushButton_Fx, "效果参数" },
        { ui->label_FootSW, "脚踏开关" }, { ui->label_T_EQ, "均衡器" }, { ui->label_T_SEND, "音量派送" },
        { ui->label_T_AUX1, "辅助1：" }, { ui->label_T_AUX2, "辅助2：" }, { ui->label_T_AUX3_4, "辅助3/4：" },
        { ui->label_T_AUX5_6, "辅助5/6：" }, { ui->label_T_GAIN, "增益(dB)：" }, { ui->label_T_FREQ, "频率(Hz)：" },
        { ui->label_T_Q, "Q：" }, { ui->toolButton_Save, "效果保存" }, { ui->label_FxMode_T, "效果模式" },
        { ui->label_T_MAIN, "主输出：" }, { ui->label_T_HPF, "高通：" }, { ui->label_T_LPF, "低通：" },
        { ui->label_T_PAN_AUX1, "辅助3/4声像：" }, { ui->label_T_PAN_AUX2, "辅助5/6声像：" },
    };
    // QLabel and QAbstractButton have no common base with setText, so the cast picks the right
    // one; a widget of another kind in the table would be passed over.
    for (const auto& c : captions) {
        if (auto* label = qobject_cast<QLabel*>(c.w))
            label->setText(labelText(c.text));
        else if (auto* button = qobject_cast<QAbstractButton*>(c.w))
            button->setText(labelText(c.text));
    }
}
