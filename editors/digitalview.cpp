#include "digitalview.h"
#include "ui_digitalview.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScrollBar>
#include <QSignalMapper>

#include "alldata.h"
#include "eqsection.h"

using namespace InputEditors;

namespace {
constexpr int DigitalChannel = 12;
enum { TypeCompressor = 8, TypeCompSwitch = 9, TypePan = 21, TypeAuxPan = 22, TypeAssignL = 26,
       TypeAssignR = 27, TypeAuxSend = 28, TypeAuxTap = 29 };
enum { IdLeft = 0, IdRight = 1, IdEq = 100, IdComp = 101, IdTap = 102, IdLowShelf = 109, IdHighShelf = 110,
       IdLowPeak = 111, IdHighPeak = 112 };
} // namespace

DigitalView::DigitalView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , ui(new Ui::DigitalView)
    , sectionMapper(nullptr)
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

    sendMapper = new QSignalMapper(this);
    const Sends s = sends();
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(s.slider[i], i);
        connect(s.slider[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
    }
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSendVOL(int)));

    sections.area = ui->scrollArea;
    sections.buttons = {ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_comp};
    sections.starts = {ui->frame_send, ui->frame_limiter};
    sections.thresholds = {ui->frame_send, ui->frame_limiter};
    sections.fallback = 2;
    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < sections.buttons.size(); ++i)
        AllData::connectMapping(sections.buttons[i], sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this,
            SLOT(ScrollBarValueChanged(int)));

    switchGroup = new QButtonGroup(this);
    const std::pair<QToolButton*, int> ids[] = {
        {ui->toolButton_to_L, IdLeft}, {ui->toolButton_to_R, IdRight}, {ui->toolButton_eq_sw, IdEq},
        {ui->toolButton_comp_sw, IdComp}, {ui->toolButton_auxiliary_Fader1, IdTap},
        {ui->toolButton_auxiliary_Fader2, IdTap + 1}, {ui->toolButton_auxiliary_Fader3_4, IdTap + 2},
        {ui->toolButton_auxiliary_Fader5_6, IdTap + 3}, {ui->toolButton_ls1, IdLowShelf},
        {ui->toolButton_ls5, IdHighShelf}, {ui->toolButton_pass1, IdLowPeak}, {ui->toolButton_pass5, IdHighPeak}};
    for (const auto& id : ids)
        switchGroup->addButton(id.first, id.second);
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

    ui->pushButton_EQ->setEnabled(false);
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(scrollBarLook));
    readyFlag = true;
}

DigitalView::~DigitalView()
{
    delete ui;
}

InputChannelData& DigitalView::rec() const
{
    return AllData::inputData[DigitalChannel];
}

bool DigitalView::acting() const
{
    return readyFlag && channel == DigitalChannel;
}

void DigitalView::send(int type, int index)
{
    const QByteArray frame = AllData::buildCommand(type, DigitalChannel, index, -1);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

Dynamics DigitalView::compressor() const
{
    return {{ui->horizontalSlider_Start_time, ui->horizontalSlider_release, ui->horizontalSlider_Limiter,
             ui->horizontalSlider_ratio},
            {ui->label_Start_time, ui->label_release, ui->label_Limiter, ui->label_ratio}};
}

Sends DigitalView::sends() const
{
    return {{ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
             ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND},
            {ui->label_AUX1_VOL, ui->label_AUX2_VOL, ui->label_AUX34_VOL, ui->label_AUX56_VOL}};
}

QToolButton* DigitalView::tapButton(int i) const
{
    QToolButton* taps[4] = {ui->toolButton_auxiliary_Fader1, ui->toolButton_auxiliary_Fader2,
                            ui->toolButton_auxiliary_Fader3_4, ui->toolButton_auxiliary_Fader5_6};
    return i >= 0 && i < 4 ? taps[i] : nullptr;
}

void DigitalView::loadChannel(int ch)
{
    if (ch != DigitalChannel)
        return; // another channel: the page stays as it is
    readyFlag = false;
    setFocus(Qt::OtherFocusReason);
    channel = DigitalChannel;
    const InputChannelData& r = rec();
    eq->setRecord(EqRecord::of(AllData::inputData[DigitalChannel]));
    eq->load();
    showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan);
    showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
    showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
    showSends(sends(), r);
    refreshSwitchButton(IdLeft);
    refreshSwitchButton(IdRight);
    for (int id = IdEq; id <= IdLowPeak; ++id)
        refreshSwitchButton(id);
    showCompressor(compressor(), r);
    eq->finishLoad();
    readyFlag = true;
}

void DigitalView::refreshEq()
{
    eq->refreshBands();
}

void DigitalView::selectBand(int band)
{
    eq->selectBand(band);
}

void DigitalView::applyChartValue(GEQ_Param param)
{
    eq->applyChartValue(param);
}

void DigitalView::syncCutSliders()
{
    eq->syncCutSliders();
}

void DigitalView::refreshSwitchButton(int id)
{
    if (channel != DigitalChannel)
        return;
    const InputChannelData& r = rec();
    switch (id) {
    case IdLeft: setAssignLook(ui->toolButton_to_L, r.assignL); break;
    case IdRight: setAssignLook(ui->toolButton_to_R, r.assignR); break;
    case IdEq: eq->refreshSwitch(); break;
    case IdComp: AllData::setSwitchButtonState(r.compSwitch, ui->toolButton_comp_sw); break;
    case IdTap: case IdTap + 1: case IdTap + 2: case IdTap + 3:
        AllData::setPrePostButton(r.auxSendTap[id - IdTap], tapButton(id - IdTap));
        break;
    case IdLowShelf: case IdLowPeak: eq->refreshShelf(EqSection::LowShelfBand); break;
    case IdHighShelf: case IdHighPeak: eq->refreshShelf(EqSection::HighShelfBand); break;
    default: break;
    }
}

void DigitalView::setSynchronized(int code, int ch, int index)
{
    if (channel != DigitalChannel || channel != DeviceState::currentChannel)
        return;
    const bool own = ch == DigitalChannel;
    const InputChannelData& r = rec();
    readyFlag = false;
    switch (code) {
    case 4: case 5: if (own) eq->refreshCutFreq(code - 4); break;
    case 6: case 7: if (own) eq->refreshCutType(code - 6); break;
    case 8: if (own) refreshSwitchButton(IdEq); break;
    case 9:
        if (!own)
            break;
        if (index == 242)
            eq->reload(); // a whole EQ block: switch, cuts and shelves too
        else
            eq->refreshBand(index);
        break;
    case 10: refreshSwitchButton(IdComp); break;
    case 11: showCompressor(compressor(), r); break;
    case 15: if (own && (index == 0 || index == 1)) refreshSwitchButton(IdLowShelf + index); break;
    case 16: showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan); break;
    case 18: if (index == 0 || index == 1) refreshSwitchButton(index); break;
    case 20: showSends(sends(), r); break;
    case 21:
        for (int i = 0; i < 4; ++i)
            AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
        break;
    case 43:
        showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
        showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
        break;
    default: break;
    }
    readyFlag = true;
}

void DigitalView::allPushButtonSLot(int num)
{
    readyFlag = false;
    jumpToSection(sections, num);
    readyFlag = true;
}

void DigitalView::ScrollBarValueChanged(int value)
{
    if (readyFlag)
        markSectionInView(sections, value);
}

bool DigitalView::eventFilter(QObject* watched, QEvent* event)
{
    eq->focusEvent(watched, event);
    return false;
}

void DigitalView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void DigitalView::retranslate()
{
    if (channel == DigitalChannel) {
        const InputChannelData& r = rec();
        eq->refreshSwitch();
        AllData::setSwitchButtonState(r.compSwitch, ui->toolButton_comp_sw);
        for (int i = 0; i < 4; ++i)
            AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
    }
    const std::pair<QWidget*, const char*> texts[] = {
        {ui->pushButton_comp, "压限器"}, {ui->label_COMP_T, "压限器"}, {ui->pushButton_EQ, "均衡器"},
        {ui->label_EQ_T, "均衡器"}, {ui->pushButton_send, "音量发送"}, {ui->label_T_SEND, "音量派送"},
        {ui->label_T_AUX1, "辅助1："}, {ui->label_T_AUX2, "辅助2："}, {ui->label_T_AUX3_4, "辅助3/4："},
        {ui->label_T_AUX5_6, "辅助5/6："}, {ui->label_Attack_T, "启动时间："}, {ui->label_Limit_T, "阀值："},
        {ui->label_Ratio_T, "比率："}, {ui->label_Release_T, "释放时间："}, {ui->label_GAIN_T, "增益(dB):"},
        {ui->label_FREQ_T, "频率(Hz):"}, {ui->label_Q_T, "Q:"}, {ui->label_HPF_T, "高通："},
        {ui->label_LPF_T, "低通："}, {ui->label_T_PAN, "主输出声像："}, {ui->label_T_PAN_AUX1, "辅助3/4声像："},
        {ui->label_T_PAN_AUX2, "辅助5/6声像："}};
    for (const auto& t : texts)
        t.first->setProperty("text", QLabel::tr(t.second));
}

void DigitalView::on_horizontalSlider_DB1_valueChanged(int value) { eq->gainSliderMoved(0, value); }
void DigitalView::on_horizontalSlider_DB2_valueChanged(int value) { eq->gainSliderMoved(1, value); }
void DigitalView::on_horizontalSlider_DB3_valueChanged(int value) { eq->gainSliderMoved(2, value); }
void DigitalView::on_horizontalSlider_DB4_valueChanged(int value) { eq->gainSliderMoved(3, value); }
void DigitalView::on_horizontalSlider_DB5_valueChanged(int value) { eq->gainSliderMoved(4, value); }
void DigitalView::on_lineEdit_EQ_DB1_editingFinished() { eq->gainEdited(0); }
void DigitalView::on_lineEdit_EQ_DB2_editingFinished() { eq->gainEdited(1); }
void DigitalView::on_lineEdit_EQ_DB3_editingFinished() { eq->gainEdited(2); }
void DigitalView::on_lineEdit_EQ_DB4_editingFinished() { eq->gainEdited(3); }
void DigitalView::on_lineEdit_EQ_DB5_editingFinished() { eq->gainEdited(4); }
void DigitalView::on_lineEdit_EQ_Freq1_editingFinished() { eq->freqEdited(0); }
void DigitalView::on_lineEdit_EQ_Freq2_editingFinished() { eq->freqEdited(1); }
void DigitalView::on_lineEdit_EQ_Freq3_editingFinished() { eq->freqEdited(2); }
void DigitalView::on_lineEdit_EQ_Freq4_editingFinished() { eq->freqEdited(3); }
void DigitalView::on_lineEdit_EQ_Freq5_editingFinished() { eq->freqEdited(4); }
void DigitalView::on_doubleSpinBox_Q1_editingFinished() { eq->qEdited(0); }
void DigitalView::on_doubleSpinBox_Q2_editingFinished() { eq->qEdited(1); }
void DigitalView::on_doubleSpinBox_Q3_editingFinished() { eq->qEdited(2); }
void DigitalView::on_doubleSpinBox_Q4_editingFinished() { eq->qEdited(3); }
void DigitalView::on_doubleSpinBox_Q5_editingFinished() { eq->qEdited(4); }
void DigitalView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void DigitalView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void DigitalView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void DigitalView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }
void DigitalView::allButtonSlot_SW(int num)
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
    case IdTap: case IdTap + 1: case IdTap + 2: case IdTap + 3:
        toggle(r.auxSendTap[num - IdTap]);
        send(TypeAuxTap, num - IdTap);
        break;
    case IdLowShelf: case IdLowPeak: eq->chooseShelf(EqSection::LowShelfBand, num == IdLowShelf); return;
    case IdHighShelf: case IdHighPeak: eq->chooseShelf(EqSection::HighShelfBand, num == IdHighShelf); return;
    default: return;
    }
    refreshSwitchButton(num);
}

void DigitalView::allSendVOL(int num)
{
    if (!acting() || num < 0 || num > 3)
        return;
    const Sends s = sends();
    rec().auxSendLevel[num] = s.slider[num]->value();
    AllData::setFaderLabel(s.label[num], rec().auxSendLevel[num]);
    send(TypeAuxSend, num);
}

void DigitalView::on_horizontalSlider_Pan_valueChanged(int value)
{
    if (!acting())
        return;
    rec().pan = value;
    ui->label_PAN->setText(AllData::panText(value));
    send(TypePan);
}

void DigitalView::on_horizontalSlider_Pan_AUX1_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[2] = quint8(value);
    ui->label_PAN_AUX1->setText(AllData::panText(rec().auxPan[2]));
    send(TypeAuxPan, 2);
}

void DigitalView::on_horizontalSlider_Pan_AUX2_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[3] = quint8(value);
    ui->label_PAN_AUX2->setText(AllData::panText(rec().auxPan[3]));
    send(TypeAuxPan, 3);
}

void DigitalView::setCompressor(Field field, int which, int value)
{
    if (!acting())
        return;
    rec().*field = value;
    compressor().label[which]->setText(compressorText(which, value));
    send(TypeCompressor);
}

void DigitalView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    setCompressor(&InputChannelData::compAttack, 0, value);
}

void DigitalView::on_horizontalSlider_release_valueChanged(int value)
{
    setCompressor(&InputChannelData::compRelease, 1, value);
}

void DigitalView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    setCompressor(&InputChannelData::compThreshold, 2, value);
}

void DigitalView::on_horizontalSlider_ratio_valueChanged(int value)
{
    setCompressor(&InputChannelData::compRatio, 3, value);
}
