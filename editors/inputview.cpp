#include "inputview.h"
#include "ui_inputview.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QEvent>
#include <QIntValidator>
#include <QScrollBar>
#include <QSignalMapper>

#include "alldata.h"
#include "copyview.h"
#include "dlistview.h"
#include "eqsection.h"
#include "itemdelegate.h"
#include "prompts.h"

namespace InputEditors {

const char* const onLook =
    "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    border: 1px solid rgb(50,50,50);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* const offLook =
    "QToolButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(150,150,150);"
    "    background-color: rgb(83, 26, 26,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
const char* const assignOnLook =
    "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    background-color: rgb(41, 83, 41);}"
    "QToolButton:hover{    background-color: rgb(49, 100, 49);}QToolButton:pressed{"
    "    background-color: rgb(49, 100, 49);}";
const char* const assignOffLook =
    "QToolButton{    border-radius: 3px;    color: rgb(150,150,150);    background-color: rgb(60, 60,60);}"
    "QToolButton:hover{    background-color: rgb(80, 80,80);    border-right:0px;}QToolButton:pressed{"
    "    background-color: rgb(80, 80,80);    border-right:0px;}";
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

void prepareEqWidgets(QWidget* page, const EqWidgets& w)
{
    auto* gainValidator = new QDoubleValidator(-99999, 99999, 1, page);
    gainValidator->setNotation(QDoubleValidator::StandardNotation);
    auto* freqValidator = new QIntValidator(0, 99999, page);
    for (QLineEdit* e : w.gainEdits)
        e->setValidator(gainValidator);
    for (QLineEdit* e : w.freqEdits)
        e->setValidator(freqValidator);
    for (QComboBox* combo : {w.lowCutCombo, w.highCutCombo}) {
        auto* view = new DListView(page);
        combo->setView(view);
        QWidget* popup = view->window();
        popup->setAttribute(Qt::WA_TranslucentBackground);
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        view->setStyleSheet(QStringLiteral("QListView{border:1px solid rgb(0, 160, 230); "
                                           "background-color: rgba(0, 160, 230,230);color:rgb(255,255,255)}"));
        view->setItemDelegate(new ItemDelegate(page));
    }
}

void setOnOffLook(QToolButton* button, int on)
{
    button->setStyleSheet(QLatin1String(on ? onLook : offLook));
}

void setAssignLook(QToolButton* button, int on)
{
    button->setStyleSheet(QLatin1String(on ? assignOnLook : assignOffLook));
}

QString delayText(int value)
{
    double step = 0.0;
    if (DeviceState::deviceId == QByteArray("\x11\x16", 2))
        step = 0.2;
    else if (DeviceState::deviceId == QByteArray("\x12\x16", 2))
        step = 0.5;
    return QString::number(step * value, 'f', 1) + QStringLiteral("ms");
}

void showPan(QSlider* slider, QLabel* label, int value)
{
    label->setText(AllData::panText(value));
    slider->setValue(value);
}

QString compressorText(int which, int v)
{
    switch (which) {
    case 0: return QString::number(v * 500 / 127) + QStringLiteral("ms");
    case 1: return QString::number(v * 2000 / 127) + QStringLiteral("ms");
    case 2: return AllData::thresholdText(v);
    default: return AllData::ratioText(v);
    }
}

QString gateText(int which, int v)
{
    return which == 2 ? QString::number(3 * v - 135) + QStringLiteral("dB")
                      : QString::number(v) + QStringLiteral("ms");
}

void showCompressor(const Dynamics& d, const InputChannelData& r)
{
    const int v[4] = {r.compAttack, r.compRelease, r.compThreshold, r.compRatio};
    for (int i = 0; i < 4; ++i) {
        d.slider[i]->setValue(v[i]);
        d.label[i]->setText(compressorText(i, v[i]));
    }
}

void showGate(const Dynamics& d, const InputChannelData& r)
{
    const int v[4] = {r.gateAttack, r.gateRelease, r.gateThreshold, r.gateHold};
    for (int i = 0; i < 4; ++i) {
        d.slider[i]->setValue(v[i]);
        d.label[i]->setText(gateText(i, v[i]));
    }
}

void showSends(const Sends& s, const InputChannelData& r)
{
    for (int i = 0; i < 4; ++i) {
        s.slider[i]->setValue(r.auxSendLevel[i]);
        AllData::setFaderLabel(s.label[i], r.auxSendLevel[i]);
    }
}

namespace {
int margin(const Sections& s)
{
    QLayout* layout = s.area->widget() ? s.area->widget()->layout() : nullptr;
    return layout ? layout->contentsMargins().left() : 0;
}

void disableOnly(const Sections& s, int num)
{
    for (QPushButton* b : s.buttons)
        b->setEnabled(true);
    if (num >= 0 && num < s.buttons.size())
        s.buttons[num]->setEnabled(false);
}
} // namespace

void jumpToSection(const Sections& s, int num)
{
    QScrollBar* bar = s.area->horizontalScrollBar();
    const int max = bar->maximum();
    disableOnly(s, num);
    if (num == 0) {
        bar->setValue(0);
    } else if (num > 0 && num <= s.starts.size()) {
        const int x = s.starts[num - 1]->x();
        bar->setValue(x < max ? x - margin(s) : max);
    }
}

void markSectionInView(const Sections& s, int value)
{
    const int max = s.area->horizontalScrollBar()->maximum();
    int num = s.fallback;
    if (value == max) {
        num = s.buttons.size() - 1;
    } else {
        for (int k = 0; k < s.thresholds.size(); ++k) {
            if (value < s.thresholds[k]->x() - margin(s)) {
                num = k;
                break;
            }
        }
    }
    disableOnly(s, num);
}

} // namespace InputEditors

using namespace InputEditors;

namespace {
// Command types of the page (AllData::buildCommand).
enum {
    TypeGate = 6, TypeGateSwitch = 7, TypeCompressor = 8, TypeCompSwitch = 9, TypeGain = 16, TypePad = 17,
    TypeDelay = 19, TypePhase = 20, TypePan = 21, TypeAuxPan = 22, TypePhantom = 23, TypeAssignL = 26,
    TypeAssignR = 27, TypeAuxSend = 28, TypeAuxTap = 29, TypeFxSend = 31, TypeFeedback = 32, TypeLink = 251
};
enum { IdLeft = 0, IdRight = 1, IdEq = 100, IdComp = 101, IdTap = 102, IdLowShelf = 109, IdHighShelf = 110,
       IdLowPeak = 111, IdHighPeak = 112, IdPhantom = 113, IdGate = 114, IdLink = 115, IdPhase = 116 };
} // namespace

InputView::InputView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , copyDialog(nullptr)
    , ui(new Ui::InputView)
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
    eq->setEditHook([this](EqSection::Field field, int band) { copyEqToPartner(field, band); });
    eq->installFocusFilter(this);
    prepareEqWidgets(this, widgets);

    sendMapper = new QSignalMapper(this);
    const Sends s = sends();
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(s.slider[i], i);
        connect(s.slider[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
    }
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSendVOL(int)));

    switchGroup = new QButtonGroup(this);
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
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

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
    ui->pushButton_setting->setEnabled(false);

    copyDialog = new Copyview(this);
    connect(ui->toolButton_Copy, SIGNAL(clicked()), this, SLOT(Copy_Slot()));
    connect(copyDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(scrollBarLook));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this,
            SLOT(ScrollBarValueChanged(int)));
}

InputView::~InputView()
{
    delete ui;
}

InputChannelData& InputView::rec() const
{
    return AllData::inputData[channel];
}

bool InputView::acting() const
{
    return readyFlag && channel >= 0;
}

void InputView::send(int type, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

template <class F> void InputView::toPartner(F copy)
{
    const int partner = AllData::linkPartnerOf(channel);
    if (partner >= 0)
        copy(AllData::inputData[partner]);
}

void InputView::copyEqToPartner(int field, int band)
{
    const InputChannelData& r = rec();
    toPartner([&](InputChannelData& p) {
        const bool inBand = band >= 0 && band < 5;
        switch (field) {
        case EqSection::BandGain: if (inBand) p.eqGain[band] = r.eqGain[band]; break;
        case EqSection::BandFreq: if (inBand) p.eqFreq[band] = r.eqFreq[band]; break;
        case EqSection::BandQ: if (inBand) p.eqQ[band] = r.eqQ[band]; break;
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

Dynamics InputView::compressor() const
{
    return {{ui->horizontalSlider_Start_time, ui->horizontalSlider_release, ui->horizontalSlider_Limiter,
             ui->horizontalSlider_ratio},
            {ui->label_Start_time_Comp, ui->label_release_Comp, ui->label_Limiter_Comp, ui->label_ratio_Comp}};
}

Dynamics InputView::gate() const
{
    return {{ui->horizontalSlider_Start_time_Gate, ui->horizontalSlider_release_Gate,
             ui->horizontalSlider_Limiter_Gate, ui->horizontalSlider_Hold},
            {ui->label_Start_time_Gate, ui->label_release_Gate, ui->label_Limiter_Gate, ui->label_Hold}};
}

Sends InputView::sends() const
{
    return {{ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
             ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND},
            {ui->label_AUX1_VOL, ui->label_AUX2_VOL, ui->label_AUX34_VOL, ui->label_AUX56_VOL}};
}

QToolButton* InputView::tapButton(int i) const
{
    QToolButton* taps[4] = {ui->toolButton_auxiliary_Fader1, ui->toolButton_auxiliary_Fader2,
                            ui->toolButton_auxiliary_Fader3_4, ui->toolButton_auxiliary_Fader5_6};
    return i >= 0 && i < 4 ? taps[i] : nullptr;
}

QPushButton* InputView::sectionButton(int i) const
{
    return i >= 0 && i < sections.buttons.size() ? sections.buttons[i] : nullptr;
}

// ---- editor contract --------------------------------------------------------

void InputView::loadChannel(int ch)
{
    const bool smallModel = DeviceState::deviceId == QByteArray("\x11\x16", 2);
    const bool largeModel = DeviceState::deviceId == QByteArray("\x12\x16", 2);
    if (smallModel || largeModel)
        for (QWidget* w : {static_cast<QWidget*>(ui->toolButton_Phase), static_cast<QWidget*>(ui->label_T_FB),
                           static_cast<QWidget*>(ui->label_FB), static_cast<QWidget*>(ui->horizontalSlider_Feedback)})
            w->setVisible(largeModel);
    readyFlag = false;
    setFocus(Qt::OtherFocusReason);
    if (ch >= 0 && ch < 12)
        channel = ch;
    if (channel < 0)
        return;
    const InputChannelData& r = rec();
    eq->setRecord(EqRecord::of(AllData::inputData[channel]));
    eq->load();
    setOnOffLook(ui->toolButton_48V, r.phantom);
    AllData::setSelectStyle(r.pad, ui->toolButton_GainSW);
    ui->label_Gain->setText(AllData::inputGainText(r.gain));
    ui->horizontalSlider_Gain->setValue(r.gain);
    showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan);
    showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
    showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
    ui->label_Delay->setText(delayText(r.delay));
    ui->horizontalSlider_Delay->setValue(r.delay);
    showSends(sends(), r);
    AllData::setFaderLabel(ui->label_EFF_VOL_SEND, r.fxSend[0]);
    ui->horizontalSlider_EFF1_VOL_SEND->setValue(r.fxSend[0]);
    AllData::setFaderLabel(ui->label_EFF2_VOL_SEND, r.fxSend[1]);
    ui->horizontalSlider_EFF2_VOL_SEND->setValue(r.fxSend[1]);
    refreshSwitchButton(IdLeft);
    refreshSwitchButton(IdRight);
    for (int id = IdEq; id <= IdPhase; ++id)
        refreshSwitchButton(id);
    showCompressor(compressor(), r);
    showGate(gate(), r);
    ui->horizontalSlider_Feedback->setValue(r.feedback);
    ui->label_FB->setText(AllData::feedbackText(r.feedback));
    eq->finishLoad();
    readyFlag = true;
}

void InputView::refreshEq()
{
    eq->refreshBands();
}

void InputView::selectBand(int band)
{
    eq->selectBand(band);
}

void InputView::applyChartValue(GEQ_Param param)
{
    eq->applyChartValue(param);
}

void InputView::syncCutSliders()
{
    eq->syncCutSliders();
}

void InputView::refreshSwitchButton(int id)
{
    if (channel < 0)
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
    case IdPhantom: setOnOffLook(ui->toolButton_48V, r.phantom); break;
    case IdGate: AllData::setSwitchButtonState(r.gateSwitch, ui->toolButton_gate_sw); break;
    case IdLink: {
        setOnOffLook(ui->toolButton_Link, r.linkPartner != AllData::NoPartner);
        int shown = -1;
        if (AllData::linkMode == 0)
            shown = channel % 2 ? channel : channel + 2;
        else if (AllData::linkMode == 1)
            shown = channel < 6 ? channel + 7 : channel - 5;
        if (shown >= 0)
            ui->toolButton_Link->setText(QStringLiteral("CH%1 < - > CH%2 Linked").arg(channel + 1).arg(shown));
        break;
    }
    case IdPhase:
        ui->toolButton_Phase->setText(r.phase ? QLabel::tr("反相") : QLabel::tr("正相"));
        setOnOffLook(ui->toolButton_Phase, !r.phase);
        break;
    default: break;
    }
}

// ---- echoes -----------------------------------------------------------------

void InputView::setSynchronized(int code, int ch, int index)
{
    if (channel < 0 || channel != DeviceState::currentChannel)
        return;
    const bool own = ch == channel;
    const bool ownOrPartner = own || (ch >= 0 && ch < AllData::InputCount
                                      && AllData::inputData[ch].linkPartner == channel);
    const InputChannelData& r = rec();
    readyFlag = false;
    switch (code) {
    case 4: case 5: if (ownOrPartner) eq->refreshCutFreq(code - 4); break;
    case 6: case 7: if (ownOrPartner) eq->refreshCutType(code - 6); break;
    case 8: if (ownOrPartner) refreshSwitchButton(IdEq); break;
    case 9:
        if (!ownOrPartner)
            break;
        if (index == 242)
            eq->reload(); // a whole EQ block: switch, cuts and shelves too
        else
            eq->refreshBand(index);
        break;
    case 10: refreshSwitchButton(IdComp); break;
    case 11: showCompressor(compressor(), r); break;
    case 12: refreshSwitchButton(IdGate); break;
    case 13: showGate(gate(), r); break;
    case 14:
        ui->label_Delay->setText(delayText(r.delay));
        ui->horizontalSlider_Delay->setValue(r.delay);
        break;
    case 15: if (index == 0 || index == 1) refreshSwitchButton(IdLowShelf + index); break;
    case 16: showPan(ui->horizontalSlider_Pan, ui->label_PAN, r.pan); break;
    case 17:
        AllData::setFaderLabel(ui->label_EFF_VOL_SEND, r.fxSend[0]);
        ui->horizontalSlider_EFF1_VOL_SEND->setValue(r.fxSend[0]);
        AllData::setFaderLabel(ui->label_EFF2_VOL_SEND, r.fxSend[1]);
        ui->horizontalSlider_EFF2_VOL_SEND->setValue(r.fxSend[1]);
        break;
    case 18: if (index == 0 || index == 1) refreshSwitchButton(index); break;
    case 20: showSends(sends(), r); break;
    case 21:
        for (int i = 0; i < 4; ++i)
            AllData::setPrePostButton(r.auxSendTap[i], tapButton(i));
        break;
    case 22: refreshSwitchButton(IdPhantom); break;
    case 23:
        if (own) {
            ui->label_FB->setText(AllData::feedbackText(r.feedback));
            ui->horizontalSlider_Feedback->setValue(r.feedback);
        }
        break;
    case 24: if (own) refreshSwitchButton(IdPhase); break;
    case 25:
        ui->label_Gain->setText(AllData::inputGainText(r.gain));
        ui->horizontalSlider_Gain->setValue(r.gain);
        break;
    case 43:
        showPan(ui->horizontalSlider_Pan_AUX1, ui->label_PAN_AUX1, r.auxPan[2]);
        showPan(ui->horizontalSlider_Pan_AUX2, ui->label_PAN_AUX2, r.auxPan[3]);
        break;
    case 58: AllData::setSelectStyle(r.pad, ui->toolButton_GainSW); break;
    case 251: refreshSwitchButton(IdLink); break;
    default: break;
    }
    readyFlag = true;
}

// ---- sections and language ----------------------------------------------------

void InputView::allPushButtonSLot(int num)
{
    readyFlag = false;
    jumpToSection(sections, num);
    readyFlag = true;
}

void InputView::ScrollBarValueChanged(int value)
{
    if (readyFlag)
        markSectionInView(sections, value);
}

void InputView::Copy_Slot()
{
    copyDialog->exec();
}

bool InputView::eventFilter(QObject* watched, QEvent* event)
{
    eq->focusEvent(watched, event);
    return false;
}

void InputView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void InputView::retranslate()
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
        {ui->toolButton_Copy, "复制"}, {ui->label_T_SEND, "音量派送"}, {ui->label_T_Fx1, "效果1:"},
        {ui->label_T_Fx2, "效果2:"}, {ui->label_T_AUX1, "辅助1："}, {ui->label_T_AUX2, "辅助2："},
        {ui->label_T_AUX3_4, "辅助3/4："}, {ui->label_T_AUX5_6, "辅助5/6："}, {ui->label_T_GAIN, "增益(dB)："},
        {ui->label_T_FREQ, "频率(Hz)："}, {ui->label_T_Q, "Q："}, {ui->label_T_ATTACK, "启动时间："},
        {ui->label_T_ATTACK_2, "启动时间："}, {ui->label_T_HOLD, "保持时间："}, {ui->label_T_RELEASE, "释放时间："},
        {ui->label_T_RELEASE_2, "释放时间："}, {ui->label_T_LIMIT, "压缩阀值："}, {ui->label_T_LIMIT_2, "压缩阀值："},
        {ui->label_T_RATIO, "压缩比率："}, {ui->label_T_HPF, "高通："}, {ui->label_T_LPF, "低通："},
        {ui->label_T_GAIN_2, "增益："}, {ui->label_T_Delay, "延时："}, {ui->label_T_PAN, "主输出声像："},
        {ui->label_T_PAN_AUX1, "辅助3/4声像："}, {ui->label_T_PAN_AUX2, "辅助5/6声像："}};
    for (const auto& t : texts)
        t.first->setProperty("text", QLabel::tr(t.second));
    ui->label_T_FB->setText(QLabel::tr("反馈抑制") + QStringLiteral("："));
}

// ---- EQ section slots -----------------------------------------------------------

void InputView::on_horizontalSlider_DB1_valueChanged(int value) { eq->gainSliderMoved(0, value); }
void InputView::on_horizontalSlider_DB2_valueChanged(int value) { eq->gainSliderMoved(1, value); }
void InputView::on_horizontalSlider_DB3_valueChanged(int value) { eq->gainSliderMoved(2, value); }
void InputView::on_horizontalSlider_DB4_valueChanged(int value) { eq->gainSliderMoved(3, value); }
void InputView::on_horizontalSlider_DB5_valueChanged(int value) { eq->gainSliderMoved(4, value); }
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
void InputView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void InputView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void InputView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void InputView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }

// ---- switches, link and value slots ----------------------------------------------

void InputView::allButtonSlot_SW(int num)
{
    if (!acting())
        return;
    InputChannelData& r = rec();
    auto toggle = [](qint32& v) { v = v ? 0 : 127; };
    switch (num) {
    case IdLeft:
        toggle(r.assignL);
        send(TypeAssignL, 0);
        break;
    case IdRight:
        toggle(r.assignR);
        send(TypeAssignR, 1);
        break;
    case IdEq: eq->toggleEqSwitch(); return;
    case IdComp:
        toggle(r.compSwitch);
        send(TypeCompSwitch);
        toPartner([&](InputChannelData& p) { p.compSwitch = r.compSwitch; });
        break;
    case IdTap: case IdTap + 1: case IdTap + 2: case IdTap + 3: {
        const int i = num - IdTap;
        toggle(r.auxSendTap[i]);
        send(TypeAuxTap, i);
        toPartner([&](InputChannelData& p) { p.auxSendTap[i] = r.auxSendTap[i]; });
        break;
    }
    case IdLowShelf: case IdLowPeak: eq->chooseShelf(EqSection::LowShelfBand, num == IdLowShelf); return;
    case IdHighShelf: case IdHighPeak: eq->chooseShelf(EqSection::HighShelfBand, num == IdHighShelf); return;
    case IdPhantom:
        if (Prompts::question(this, tr(""), QLabel::tr("正在操作48V？"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton) != QMessageBox::Yes)
            return;
        toggle(r.phantom);
        send(TypePhantom);
        toPartner([&](InputChannelData& p) { p.phantom = r.phantom; });
        break;
    case IdGate:
        toggle(r.gateSwitch);
        send(TypeGateSwitch);
        toPartner([&](InputChannelData& p) { p.gateSwitch = r.gateSwitch; });
        break;
    case IdLink: toggleLink(); return;
    case IdPhase:
        toggle(r.phase);
        send(TypePhase);
        break;
    default: break;
    }
    refreshSwitchButton(num);
}

void InputView::toggleLink()
{
    const int c = channel;
    const int p = AllData::pairedChannel(c);
    if (p < 0)
        return; // no pairing for this link mode: nothing to link
    if (Prompts::question(this, tr(""), QLabel::tr("正在操作Linked？"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    InputChannelData& own = AllData::inputData[c];
    own.linkPartner = own.linkPartner == AllData::NoPartner ? p : AllData::NoPartner;
    InputChannelData& partner = AllData::inputData[p];
    const qint32 kept[4] = {partner.delay, partner.pan, partner.assignL, partner.assignR};
    partner = own;
    partner.linkPartner = own.linkPartner == AllData::NoPartner ? AllData::NoPartner : c;
    partner.delay = kept[0];
    partner.pan = kept[1];
    partner.assignL = kept[2];
    partner.assignR = kept[3];
    send(TypeLink);
    refreshSwitchButton(IdLink);
}

void InputView::allSendVOL(int num)
{
    if (!acting() || num < 0 || num > 3)
        return;
    InputChannelData& r = rec();
    const Sends s = sends();
    r.auxSendLevel[num] = s.slider[num]->value();
    AllData::setFaderLabel(s.label[num], r.auxSendLevel[num]);
    send(TypeAuxSend, num);
    toPartner([&](InputChannelData& p) { p.auxSendLevel[num] = r.auxSendLevel[num]; });
}

void InputView::on_horizontalSlider_Gain_valueChanged(int value)
{
    if (!acting())
        return;
    rec().gain = value;
    ui->label_Gain->setText(AllData::inputGainText(value));
    send(TypeGain);
    toPartner([&](InputChannelData& p) { p.gain = value; });
}

void InputView::on_toolButton_GainSW_clicked()
{
    if (channel < 0)
        return; // nothing loaded yet
    InputChannelData& r = rec();
    r.pad = r.pad ? 0 : 127;
    AllData::setSelectStyle(r.pad, ui->toolButton_GainSW);
    send(TypePad);
    toPartner([&](InputChannelData& p) { p.pad = r.pad; });
}

void InputView::on_horizontalSlider_Pan_valueChanged(int value)
{
    if (!acting())
        return;
    rec().pan = value;
    ui->label_PAN->setText(AllData::panText(value));
    send(TypePan);
}

void InputView::on_horizontalSlider_Pan_AUX1_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[2] = quint8(value);
    ui->label_PAN_AUX1->setText(AllData::panText(rec().auxPan[2]));
    send(TypeAuxPan, 2);
}

void InputView::on_horizontalSlider_Pan_AUX2_valueChanged(int value)
{
    if (!acting())
        return;
    rec().auxPan[3] = quint8(value);
    ui->label_PAN_AUX2->setText(AllData::panText(rec().auxPan[3]));
    send(TypeAuxPan, 3);
}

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
    rec().fxSend[0] = value;
    AllData::setFaderLabel(ui->label_EFF_VOL_SEND, value);
    send(TypeFxSend, 0);
    toPartner([&](InputChannelData& p) { p.fxSend[0] = value; });
}

void InputView::on_horizontalSlider_EFF2_VOL_SEND_valueChanged(int value)
{
    if (!acting())
        return;
    rec().fxSend[1] = value;
    AllData::setFaderLabel(ui->label_EFF2_VOL_SEND, value);
    send(TypeFxSend, 1);
    toPartner([&](InputChannelData& p) { p.fxSend[1] = value; });
}

// One slider of the gate or compressor block: the whole block is sent.
void InputView::setDynamics(Field field, int which, int value, bool isGate)
{
    if (!acting())
        return;
    rec().*field = value;
    (isGate ? gate() : compressor()).label[which]->setText(isGate ? gateText(which, value)
                                                                  : compressorText(which, value));
    send(isGate ? TypeGate : TypeCompressor);
    toPartner([&](InputChannelData& p) { p.*field = value; });
}

void InputView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    setDynamics(&InputChannelData::compAttack, 0, value, false);
}

void InputView::on_horizontalSlider_release_valueChanged(int value)
{
    setDynamics(&InputChannelData::compRelease, 1, value, false);
}

void InputView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    setDynamics(&InputChannelData::compThreshold, 2, value, false);
}

void InputView::on_horizontalSlider_ratio_valueChanged(int value)
{
    setDynamics(&InputChannelData::compRatio, 3, value, false);
}

void InputView::on_horizontalSlider_Start_time_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateAttack, 0, value, true);
}

void InputView::on_horizontalSlider_release_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateRelease, 1, value, true);
}

void InputView::on_horizontalSlider_Limiter_Gate_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateThreshold, 2, value, true);
}

void InputView::on_horizontalSlider_Hold_valueChanged(int value)
{
    setDynamics(&InputChannelData::gateHold, 3, value, true);
}
