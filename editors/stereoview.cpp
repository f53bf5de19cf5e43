#include "stereoview.h"
#include "ui_stereoview.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScrollBar>
#include <QSignalMapper>

#include "alldata.h"
#include "eqsection.h"
#include "prompts.h"

using namespace InputEditors;

namespace {
enum {
    TypeGate = 6, TypeGateSwitch = 7, TypeCompressor = 8, TypeCompSwitch = 9, TypeGain = 16, TypePad = 17,
    TypePan = 21, TypeAuxPan = 22, TypePhantom = 23, TypeAssignL = 26, TypeAssignR = 27, TypeAuxSend = 28,
    TypeAuxTap = 29
};
enum { IdLeft = 0, IdRight = 1, IdEq = 2, IdComp = 3, IdLowShelf = 109, IdHighShelf = 110, IdLowPeak = 111,
       IdHighPeak = 112, IdPhantom = 113, IdGate = 114 };
} // namespace

StereoView::StereoView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , ui(new Ui::StereoView)
    , sectionMapper(nullptr)
    , prePostMapper(nullptr)
    , switchGroup(nullptr)
    , sendMapper(nullptr)
    , channel(-100)
    , readyFlag(false)
    , eq(nullptr)
{
    ui->setupUi(this);
    const EqWidgets widgets = EqWidgets::find(this, 5);
    eq = new EqSection(chart, widgets, &readyFlag, this);
    eq->setSender([this](int type, int index) { send(type, index); });
    eq->installFocusFilter(this);
    prepareEqWidgets(this, widgets);

    switchGroup = new QButtonGroup(this);
    switchGroup->addButton(ui->toolButton_to_L, IdLeft);
    switchGroup->addButton(ui->toolButton_to_R, IdRight);
    switchGroup->addButton(ui->toolButton_eq_sw, IdEq);
    switchGroup->addButton(ui->toolButton_comp_sw, IdComp);

    sendMapper = new QSignalMapper(this);
    const Sends s = sends();
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(s.slider[i], i);
        connect(s.slider[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
    }
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSendVOL(int)));

    switchGroup->addButton(ui->toolButton_ls1, IdLowShelf);
    switchGroup->addButton(ui->toolButton_ls5, IdHighShelf);
    switchGroup->addButton(ui->toolButton_pass1, IdLowPeak);
    switchGroup->addButton(ui->toolButton_pass5, IdHighPeak);
    switchGroup->addButton(ui->toolButton_48V, IdPhantom);
    switchGroup->addButton(ui->toolButton_gate_sw, IdGate);
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

    prePostMapper = new QSignalMapper(this);
    for (int i = 0; i < 4; ++i)
        AllData::connectMapping(tapButton(i), prePostMapper, i);
    connect(prePostMapper, SIGNAL(mapped(int)), this, SLOT(OutSend_ToolButton_ButtonClick_slot(int)));

    sections.area = ui->scrollArea;
    sections.buttons = {ui->pushButton_setting, ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_gate,
                        ui->pushButton_comp};
    sections.starts = {ui->frame_EQ, ui->frame_send, ui->frame_Gate, ui->frame_limiter};
    sections.thresholds = {ui->frame_EQ, ui->frame_send, ui->frame_Gate};
    sections.fallback = 3;
    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < sections.buttons.size(); ++i)
        AllData::connectMapping(sections.buttons[i], sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this,
            SLOT(ScrollBarValueChanged(int)));

    ui->pushButton_setting->setEnabled(false);
    ui->toolButton_PAD->hide();
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(scrollBarLook));
    readyFlag = true;
}

StereoView::~StereoView()
{
    delete ui;
}

InputChannelData& StereoView::rec() const
{
    return AllData::inputData[channel];
}

bool StereoView::acting() const
{
    return readyFlag && channel >= 0;
}

void StereoView::send(int type, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

Dynamics StereoView::compressor() const
{
    return {{ui->horizontalSlider_Start_time, ui->horizontalSlider_release, ui->horizontalSlider_Limiter,
             ui->horizontalSlider_ratio},
            {ui->label_Start_time, ui->label_release, ui->label_Limiter, ui->label_ratio}};
}

Dynamics StereoView::gate() const
{
    return {{ui->horizontalSlider_Start_time_Gate, ui->horizontalSlider_release_Gate,
             ui->horizontalSlider_Limiter_Gate, ui->horizontalSlider_Hold},
            {ui->label_Start_time_Gate, ui->label_release_Gate, ui->label_Limiter_Gate, ui->label_Hold}};
}

Sends StereoView::sends() const
{
    return {{ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
             ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND},
            {ui->label_AUX1_VOL, ui->label_AUX2_VOL, ui->label_AUX34_VOL, ui->label_AUX56_VOL}};
}

QToolButton* StereoView::tapButton(int i) const
{
    QToolButton* taps[4] = {ui->toolButton_auxiliary_Fader1, ui->toolButton_auxiliary_Fader2,
                            ui->toolButton_auxiliary_Fader3_4, ui->toolButton_auxiliary_Fader5_6};
    return i >= 0 && i < 4 ? taps[i] : nullptr;
}

void StereoView::loadChannel(int ch)
{
    readyFlag = false;
    setFocus(Qt::OtherFocusReason);
    if (ch == 13 || ch == 14)
        channel = ch;
    if (channel < 0) {
        readyFlag = true;
        return;
    }
    const InputChannelData& r = rec();
    eq->setRecord(EqRecord::of(AllData::inputData[channel]));
    eq->load();
    setOnOffLook(ui->toolButton_48V, r.phantom);
    AllData::setSelectStyle(r.pad, ui->toolButton_PAD);
    ui->label_Gain->setText(AllData::inputGainText(r.gain));
    ui->horizontalSlider_Gain->setValue(r.gain);
    showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan);
    showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
    showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
    for (int i = 0; i < 4; ++i)
        AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
    showSends(sends(), r);
    for (int id : {int(IdLeft), int(IdRight), int(IdEq), int(IdComp)})
        refreshSwitchButton(id);
    for (int id = IdLowShelf; id <= IdGate; ++id)
        refreshSwitchButton(id);
    showCompressor(compressor(), r);
    showGate(gate(), r);
    eq->finishLoad();
    readyFlag = true;
}

void StereoView::refreshEq()
{
    eq->refreshBands();
}

void StereoView::selectBand(int band)
{
    eq->selectBand(band);
}

void StereoView::applyChartValue(GEQ_Param param)
{
    eq->applyChartValue(param);
}

void StereoView::syncCutSliders()
{
    eq->syncCutSliders();
}

void StereoView::refreshSwitchButton(int id)
{
    if (channel < 0)
        return;
    const InputChannelData& r = rec();
    switch (id) {
    case IdLeft: setAssignLook(ui->toolButton_to_L, r.assignL); break;
    case IdRight: setAssignLook(ui->toolButton_to_R, r.assignR); break;
    case IdEq: eq->refreshSwitch(); break;
    case IdComp: AllData::setSwitchButtonState(r.compSwitch, ui->toolButton_comp_sw); break;
    case IdLowShelf: case IdLowPeak: eq->refreshShelf(EqSection::LowShelfBand); break;
    case IdHighShelf: case IdHighPeak: eq->refreshShelf(EqSection::HighShelfBand); break;
    case IdPhantom: setOnOffLook(ui->toolButton_48V, r.phantom); break;
    case IdGate: AllData::setSwitchButtonState(r.gateSwitch, ui->toolButton_gate_sw); break;
    default: break;
    }
}

void StereoView::setSynchronized(int code, int ch, int index)
{
    if (channel < 0 || channel != DeviceState::currentChannel)
        return;
    const bool own = ch == channel;
    const InputChannelData& r = rec();
    readyFlag = false;
    switch (code) {
    case 4: case 5: if (own) eq->refreshCutFreq(code - 4); break;
    case 6: case 7: if (own) eq->refreshCutType(code - 6); break;
    case 8: refreshSwitchButton(IdEq); break;
    case 9:
        if (!own)
            break;
        if (index == 242)
            eq->reload(); // a whole EQ block: switch, cuts and shelves too
        else
            eq->refreshBand(index);
        break;
    case 10: if (own) refreshSwitchButton(IdComp); break;
    case 11: if (own) showCompressor(compressor(), r); break;
    case 12: if (own) refreshSwitchButton(IdGate); break;
    case 13: if (own) showGate(gate(), r); break;
    case 15: if (own && (index == 0 || index == 1)) refreshSwitchButton(IdLowShelf + index); break;
    case 16: if (own) showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan); break;
    case 18: if (own && (index == 0 || index == 1)) refreshSwitchButton(index); break;
    case 20: showSends(sends(), r); break;
    case 21:
        for (int i = 0; i < 4; ++i)
            AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
        break;
    case 25:
        if (own) {
            ui->label_Gain->setText(AllData::inputGainText(r.gain));
            ui->horizontalSlider_Gain->setValue(r.gain);
        }
        break;
    case 43:
        showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
        showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
        break;
    case 58: AllData::setSelectStyle(r.pad, ui->toolButton_PAD); break;
    default: break;
    }
    readyFlag = true;
}

void StereoView::allPushButtonSLot(int num)
{
    readyFlag = false;
    jumpToSection(sections, num);
    readyFlag = true;
}

void StereoView::ScrollBarValueChanged(int value)
{
    if (readyFlag)
        markSectionInView(sections, value);
}

bool StereoView::eventFilter(QObject* watched, QEvent* event)
{
    eq->focusEvent(watched, event);
    return false;
}

void StereoView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void StereoView::retranslate()
{
    if (channel >= 0) {
        const InputChannelData& r = rec();
        eq->refreshSwitch();
        AllData::setSwitchButtonState(r.compSwitch, ui->toolButton_comp_sw);
        AllData::setSwitchButtonState(r.gateSwitch, ui->toolButton_gate_sw);
        for (int i = 0; i < 4; ++i)
            AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
    }
    const std::pair<QWidget*, const char*> texts[] = {
        {ui->label_CH, "通道设定"}, {ui->pushButton_setting, "通道设定"}, {ui->pushButton_comp, "压限器"},
        {ui->label_T_COMP, "压限器"}, {ui->pushButton_EQ, "均衡器"}, {ui->label_T_EQ, "均衡器"},
        {ui->pushButton_gate, "噪声门"}, {ui->label_T_GATE, "噪声门"}, {ui->pushButton_send, "音量发送"},
        {ui->label_T_SEND, "音量派送"}, {ui->label_T_AUX1, "辅助1："}, {ui->label_T_AUX2, "辅助2："},
        {ui->label_T_AUX3_4, "辅助3/4："}, {ui->label_T_AUX5_6, "辅助5/6："}, {ui->label_T_GAIN, "增益(dB)："},
        {ui->label_T_FREQ, "频率(Hz)："}, {ui->label_T_Q, "Q："}, {ui->label_T_ATTACK_2, "启动时间："},
        {ui->label_T_ATTACK, "启动时间："}, {ui->label_T_HOLD, "保持时间："}, {ui->label_T_RELEASE_2, "释放时间："},
        {ui->label_T_RELEASE, "释放时间："}, {ui->label_T_LIMIT_2, "压缩阀值："}, {ui->label_T_LIMIT, "压缩阀值："},
        {ui->label_T_RATIO, "压缩比率："}, {ui->label_T_HPF, "高通："}, {ui->label_T_LPF, "低通："},
        {ui->label_T_GAIN_2, "增益："}, {ui->label_T_PAN, "主输出声像："}, {ui->label_T_PAN_AUX1, "辅助3/4声像："},
        {ui->label_T_PAN_AUX2, "辅助5/6声像："}};
    for (const auto& t : texts)
        t.first->setProperty("text", QLabel::tr(t.second));
}

void StereoView::on_horizontalSlider_DB1_valueChanged(int value) { eq->gainSliderMoved(0, value); }
void StereoView::on_horizontalSlider_DB2_valueChanged(int value) { eq->gainSliderMoved(1, value); }
void StereoView::on_horizontalSlider_DB3_valueChanged(int value) { eq->gainSliderMoved(2, value); }
void StereoView::on_horizontalSlider_DB4_valueChanged(int value) { eq->gainSliderMoved(3, value); }
void StereoView::on_horizontalSlider_DB5_valueChanged(int value) { eq->gainSliderMoved(4, value); }
void StereoView::on_lineEdit_EQ_DB1_editingFinished() { eq->gainEdited(0); }
void StereoView::on_lineEdit_EQ_DB2_editingFinished() { eq->gainEdited(1); }
void StereoView::on_lineEdit_EQ_DB3_editingFinished() { eq->gainEdited(2); }
void StereoView::on_lineEdit_EQ_DB4_editingFinished() { eq->gainEdited(3); }
void StereoView::on_lineEdit_EQ_DB5_editingFinished() { eq->gainEdited(4); }
void StereoView::on_lineEdit_EQ_Freq1_editingFinished() { eq->freqEdited(0); }
void StereoView::on_lineEdit_EQ_Freq2_editingFinished() { eq->freqEdited(1); }
void StereoView::on_lineEdit_EQ_Freq3_editingFinished() { eq->freqEdited(2); }
void StereoView::on_lineEdit_EQ_Freq4_editingFinished() { eq->freqEdited(3); }
void StereoView::on_lineEdit_EQ_Freq5_editingFinished() { eq->freqEdited(4); }
void StereoView::on_doubleSpinBox_Q1_editingFinished() { eq->qEdited(0); }
void StereoView::on_doubleSpinBox_Q2_editingFinished() { eq->qEdited(1); }
void StereoView::on_doubleSpinBox_Q3_editingFinished() { eq->qEdited(2); }
void StereoView::on_doubleSpinBox_Q4_editingFinished() { eq->qEdited(3); }
void StereoView::on_doubleSpinBox_Q5_editingFinished() { eq->qEdited(4); }
void StereoView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void StereoView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void StereoView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void StereoView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }
void StereoView::allButtonSlot_SW(int num)
{
    if (!acting())
        return;
    InputChannelData& r = rec();
    auto toggle = [](qint32& v) { v = v ? 0 : 127; };
    switch (num) {
    case IdLeft: toggle(r.assignL); send(TypeAssignL, 0); break;
    case IdRight: toggle(r.assignR); send(TypeAssignR, 1); break;
    case IdEq: eq->toggleEqSwitch(); return;
    case IdComp: toggle(r.compSwitch); send(TypeCompSwitch); break;
    case IdLowShelf: case IdLowPeak: eq->chooseShelf(EqSection::LowShelfBand, num == IdLowShelf); return;
    case IdHighShelf: case IdHighPeak: eq->chooseShelf(EqSection::HighShelfBand, num == IdHighShelf); return;
    case IdPhantom:
        if (Prompts::question(this, tr(""), QLabel::tr("正在操作48V？"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton) != QMessageBox::Yes)
            return;
        toggle(r.phantom);
        send(TypePhantom);
        break;
    case IdGate: toggle(r.gateSwitch); send(TypeGateSwitch); break;
    default: return;
    }
    refreshSwitchButton(num);
}

void StereoView::OutSend_ToolButton_ButtonClick_slot(int num)
{
    if (!acting() || num < 0 || num > 3)
        return;
    InputChannelData& r = rec();
    r.auxSendTap[num] = r.auxSendTap[num] ? 0 : 127;
    AllData::setPrePostButton(r.auxSendTap[num], tapButton(num));
    send(TypeAuxTap, num);
}

void StereoView::allSendVOL(int num)
{
    if (!acting() || num < 0 || num > 3)
        return;
    const Sends s = sends();
    rec().auxSendLevel[num] = s.slider[num]->value();
    AllData::setFaderLabel(s.label[num], rec().auxSendLevel[num]);
    send(TypeAuxSend, num);
}

void StereoView::on_horizontalSlider_Gain_valueChanged(int value)
{
    if (!acting())
        return;
    rec().gain = value;
    ui->label_Gain->setText(AllData::inputGainText(value));
    send(TypeGain);
}

void StereoView::on_toolButton_PAD_clicked()
{
    if (channel < 0)
        return; // nothing loaded yet
    InputChannelData& r = rec();
    r.pad = r.pad ? 0 : 127;
    AllData::setSelectStyle(r.pad, ui->toolButton_PAD);
    send(TypePad);
}

void StereoView::on_horizontalSlider_Pan_valueChanged(int value)
{
    if (!acting())
        return;
    rec().pan = value;
    ui->label_PAN->setText(AllData::panText(value));
    send(TypePan);
}

void StereoView::on_horizontalSlider_Pan_AUX1_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[2] = quint8(value);
    ui->label_PAN_AUX1->setText(AllData::panText(rec().auxPan[2]));
    send(TypeAuxPan, 2);
}

void StereoView::on_horizontalSlider_Pan_AUX2_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[3] = quint8(value);
    ui->label_PAN_AUX2->setText(AllData::panText(rec().auxPan[3]));
    send(TypeAuxPan, 3);
}

void StereoView::setDynamics(Field field, int which, int value, bool isGate)
{
    if (!acting())
        return;
    rec().*field = value;
    (isGate ? gate() : compressor()).label[which]->setText(isGate ? gateText(which, value)
                                                                  : compressorText(which, value));
    send(isGate ? TypeGate : TypeCompressor);
}

void StereoView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    setDynamics(&InputChannelData::compAttack, 0, value, false);
}

void StereoView::on_horizontalSlider_release_valueChanged(int value)
{
    setDynamics(&InputChannelData::compRelease, 1, value, false);
}

void StereoView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    setDynamics(&InputChannelData::compThreshold, 2, value, false);
}

void StereoView::on_horizontalSlider_ratio_valueChanged(int value)
{
    setDynamics(&InputChannelData::compRatio, 3, value, false);
}

void StereoView::on_horizontalSlider_Start_time_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateAttack, 0, value, true);
}

void StereoView::on_horizontalSlider_release_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateRelease, 1, value, true);
}

void StereoView::on_horizontalSlider_Limiter_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateThreshold, 2, value, true);
}

void StereoView::on_horizontalSlider_Hold_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateHold, 3, value, true);
}
