/*
 * Edits the records of channels 13 and 14 on one scrolling page. Slots do little themselves: they
 * turn a control into a band number, a role or a record member and hand it to the shared page
 * helpers or to the EQ object. In the other direction loadChannel and setSynchronized bring the
 * controls up to date, with readyFlag cleared meanwhile. No record is shown until loadChannel has
 * been given one of the two channels.
 */
#include "stereoview.h"
#include "ui_stereoview.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScopedValueRollback>
#include <QSignalMapper>

#include "alldata.h"
#include "eqsection.h"

using namespace InputEditors;

namespace {
// These are the button ids in switchGroup. The ids from IdLowShelf to IdGate must stay without
// gaps, because loadChannel walks through them by counting from 109 to 114.
enum { IdLeft = 0, IdRight = 1, IdEq = 2, IdComp = 3, IdLowShelf = 109, IdHighShelf = 110, IdLowPeak = 111,
       IdHighPeak = 112, IdPhantom = 113, IdGate = 114 };
} // namespace

StereoView::StereoView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , InputPage(this, chart)
    , ui(new Ui::StereoView)
    , sectionMapper(nullptr)
    , prePostMapper(nullptr)
    , switchGroup(nullptr)
    , sendMapper(nullptr)
{
    ui->setupUi(this);
    Sections strip;
    strip.area = ui->scrollArea;
    strip.buttons = {ui->pushButton_setting, ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_gate,
                     ui->pushButton_comp};
    strip.starts = {ui->frame_EQ, ui->frame_send, ui->frame_Gate, ui->frame_limiter};
    // Three thresholds serve five buttons. By SectionStrip's rule a position before the EQ frame
    // marks button 0, before the send frame 1, before the gate frame 2, and anything later the
    // fallback 3. Button 4 is marked only at the very end of the scroll range.
    strip.thresholds = {ui->frame_EQ, ui->frame_send, ui->frame_Gate};
    strip.fallback = 3;
    setUpShared(strip);

    switchGroup = new QButtonGroup(this);
    switchGroup->addButton(ui->toolButton_to_L, IdLeft);
    switchGroup->addButton(ui->toolButton_to_R, IdRight);
    switchGroup->addButton(ui->toolButton_eq_sw, IdEq);
    switchGroup->addButton(ui->toolButton_comp_sw, IdComp);

    sendMapper = new QSignalMapper(this);
    QSlider* sends[4] = {ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
                         ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND};
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(sends[i], i);
        // The mapper passes on the index and drops the slider's value, so whoever handles
        // allSendVOL has to read the slider itself.
        connect(sends[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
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
    QToolButton* taps[4] = {ui->toolButton_auxiliary_Fader1, ui->toolButton_auxiliary_Fader2,
                            ui->toolButton_auxiliary_Fader3_4, ui->toolButton_auxiliary_Fader5_6};
    for (int i = 0; i < 4; ++i)
        AllData::connectMapping(taps[i], prePostMapper, i);
    connect(prePostMapper, SIGNAL(mapped(int)), this, SLOT(OutSend_ToolButton_ButtonClick_slot(int)));

    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < strip.buttons.size(); ++i)
        AllData::connectMapping(strip.buttons[i], sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));

    ui->toolButton_PAD->hide();
    // Turned on last, when the button group and the mappers exist and are connected, so code that
    // asks for the flag finds a complete page.
    readyFlag = true;
}

StereoView::~StereoView()
{
    // The Ui object has no Qt parent and needs this delete. The widgets it points to are children
    // of the page and go with the QWidget base.
    delete ui;
}

void StereoView::emitWrite(const QByteArray& check, const QByteArray& frame)
{
    emit CommunicationWrite(check, frame);
}

// Loading, refreshing and clicking all translate ids here, so a button shows the same role that a
// click on it toggles. An id without a role gives NoRole, which the callers pass on unchecked.
InputPage::Role StereoView::roleOf(int id)
{
    switch (id) {
    case IdLeft: return AssignL;
    case IdRight: return AssignR;
    case IdEq: return EqOn;
    case IdComp: return CompOn;
    case IdLowShelf: return LowShelfOn;
    case IdHighShelf: return HighShelfOn;
    case IdLowPeak: return LowPeakOn;
    case IdHighPeak: return HighPeakOn;
    case IdPhantom: return PhantomOn;
    case IdGate: return GateOn;
    default: return NoRole;
    }
}

// A channel other than 13 or 14 does not change the selection but still reloads the current one:
// loadChannel(5) while 13 is shown loads 13 again. While no channel has been chosen and the number
// is negative, nothing happens.
void StereoView::loadChannel(int ch)
{
    if (ch == 13 || ch == 14)
        channel = ch;
    if (channel < 0)
        return;
    // Filling sliders and boxes fires their valueChanged signals. The cleared flag marks those as
    // the page's own, and the rollback restores it only after finishLoad() at the end.
    const QScopedValueRollback<bool> loading(readyFlag, false);
    loadShared();
    for (int id : {int(IdLeft), int(IdRight), int(IdEq), int(IdComp)})
        refreshSwitchButton(id);
    for (int id = IdLowShelf; id <= IdGate; ++id)
        refreshSwitchButton(id);
    eq->finishLoad();
}

void StereoView::refreshSwitchButton(int id)
{
    refreshRole(roleOf(id));
}

void StereoView::setSynchronized(int code, int ch, int index)
{
    if (!EqSection::editsChannel(channel, this))
        return;
    const QScopedValueRollback<bool> refreshing(readyFlag, false);
    // The first group is refreshed whatever channel the message names, the second only for the
    // channel on screen. With 13 shown, a message for 14 with code 20 is taken and one with code 9
    // is skipped.
    switch (code) {
    case 8: case 20: case 21: case 43: case 58: // any channel
        refreshEcho(code, index);
        break;
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13: case 15: case 16: case 18: case 25:
        if (ch == channel)
            refreshEcho(code, index);
        break;
    default: // 14, 17, 22, 23, 24, 251: nothing on this page
        break;
    }
}

void StereoView::allPushButtonSLot(int num)
{
    jumpToSection(num);
}

void StereoView::ScrollBarValueChanged(int value)
{
    scrolledTo(value);
}

bool StereoView::eventFilter(QObject* watched, QEvent* event)
{
    return filterFocus(watched, event);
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
    retranslateSwitches();
    // The texts are lookup keys in the QLabel translation context, for the buttons too, so
    // changing one here loses its translation. Labels and buttons share the table because both
    // have a text property.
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

// Widget names count bands from 1, the EQ object from 0, so DB1 is band 0 and DB5 band 4.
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
// The first argument picks the cut filter: 0 for the L controls, 1 for the H ones.
void StereoView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void StereoView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void StereoView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void StereoView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }

void StereoView::allButtonSlot_SW(int num)
{
    if (acting())
        toggleRole(roleOf(num));
}

void StereoView::OutSend_ToolButton_ButtonClick_slot(int num)
{
    // The four tap roles must follow each other in Role, since the button number is added to Tap0:
    // button 2, the one for AUX 3/4, becomes Tap0 + 2. The range check keeps other numbers from
    // turning into an unrelated role.
    if (acting() && num >= 0 && num < 4)
        toggleRole(Role(Tap0 + num));
}

void StereoView::allSendVOL(int num) { auxSendMoved(num); }
void StereoView::on_horizontalSlider_Gain_valueChanged(int value) { gainMoved(value); }
void StereoView::on_toolButton_PAD_clicked() { padClicked(); }
void StereoView::on_horizontalSlider_Pan_valueChanged(int value) { panMoved(0, value); }
// Pan 1 is the AUX 3/4 pan and pan 2 the AUX 5/6 pan, as the labels in retranslate() show,
// whatever the slider names suggest.
void StereoView::on_horizontalSlider_Pan_AUX1_valueChanged(int value) { panMoved(1, value); }
void StereoView::on_horizontalSlider_Pan_AUX2_valueChanged(int value) { panMoved(2, value); }

void StereoView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    // Each dynamics slider names the record member it edits and its place, 0 to 3, among the four
    // values of its section. The last argument is true for the gate and false for the compressor,
    // so the places repeat between the two.
    dynamicsMoved(&InputChannelData::compAttack, 0, value, false);
}

void StereoView::on_horizontalSlider_release_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRelease, 1, value, false);
}

void StereoView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compThreshold, 2, value, false);
}

void StereoView::on_horizontalSlider_ratio_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRatio, 3, value, false);
}

void StereoView::on_horizontalSlider_Start_time_Gate_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateAttack, 0, value, true);
}

void StereoView::on_horizontalSlider_release_Gate_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateRelease, 1, value, true);
}

void StereoView::on_horizontalSlider_Limiter_Gate_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateThreshold, 2, value, true);
}

void StereoView::on_horizontalSlider_Hold_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::gateHold, 3, value, true);
}
