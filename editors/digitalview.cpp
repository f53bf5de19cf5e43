/*
 * Runs the editor page for one fixed channel, number 12. The editing logic sits in InputPage and
 * in the EQ section behind eq; the code here wires the form's widgets to it, turning widget names
 * and button ids into the roles, indexes and record fields those calls take. Operator input
 * arrives through slots linked by name, two signal mappers and a button group. Loads and echoes
 * arrive through loadChannel and setSynchronized, which hold readyFlag false while they write to
 * the widgets. Commands leave through emitWrite.
 */
#include "digitalview.h"
#include "ui_digitalview.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScopedValueRollback>
#include <QSignalMapper>

#include "alldata.h"
#include "eqsection.h"

using namespace InputEditors;

namespace {
// loadChannel ignores other channel numbers, and setSynchronized stays idle until channel holds
// this one.
constexpr int DigitalChannel = 12;
// Ids of the buttons in switchGroup. The four tap buttons take IdTap to IdTap + 3, that is 102 to
// 105, so 106 to 108 belong to no button.
enum { IdLeft = 0, IdRight = 1, IdEq = 100, IdComp = 101, IdTap = 102, IdLowShelf = 109, IdHighShelf = 110,
       IdLowPeak = 111, IdHighPeak = 112 };
} // namespace

// The pointers start as null and are filled in below, after setupUi has created the widgets they
// refer to.
DigitalView::DigitalView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , InputPage(this, chart)
    , ui(new Ui::DigitalView)
    , sectionMapper(nullptr)
    , switchGroup(nullptr)
    , sendMapper(nullptr)
{
    ui->setupUi(this);
    // The position in buttons is the section number: 0 is EQ, 1 the sends, 2 the compressor. The
    // mapper below hands out the same numbers, so a reordering here also changes what
    // jumpToSection receives.
    Sections strip;
    strip.area = ui->scrollArea;
    strip.buttons = {ui->pushButton_EQ, ui->pushButton_send, ui->pushButton_comp};
    strip.starts = {ui->frame_send, ui->frame_limiter};
    strip.thresholds = {ui->frame_send, ui->frame_limiter};
    strip.fallback = 2;
    setUpShared(strip);

    // One slot serves the four send sliders. The mapper passes on the slider's index, 0 to 3, and
    // not its value.
    sendMapper = new QSignalMapper(this);
    QSlider* sends[4] = {ui->horizontalSlider_AUX1_VOL_SEND, ui->horizontalSlider_AUX2_VOL_SEND,
                         ui->horizontalSlider_AUX34_VOL_SEND, ui->horizontalSlider_AUX56_VOL_SEND};
    for (int i = 0; i < 4; ++i) {
        sendMapper->setMapping(sends[i], i);
        connect(sends[i], SIGNAL(valueChanged(int)), sendMapper, SLOT(map()));
    }
    connect(sendMapper, SIGNAL(mapped(int)), this, SLOT(allSendVOL(int)));

    sectionMapper = new QSignalMapper(this);
    for (int i = 0; i < strip.buttons.size(); ++i)
        AllData::connectMapping(strip.buttons[i], sectionMapper, i);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));

    // The group reports a click by id, so an id given here must also have a case in roleOf;
    // without one the button resolves to NoRole.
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
    // Raised last, once the mappers and the group exist. loadChannel and setSynchronized lower it
    // again for as long as they write to the widgets.
    readyFlag = true;
}

DigitalView::~DigitalView()
{
    // The form object is no QObject and has no parent, so it is deleted by hand. The mappers and
    // the group are children of this widget and go with it.
    delete ui;
}

void DigitalView::emitWrite(const QByteArray& check, const QByteArray& frame)
{
    emit CommunicationWrite(check, frame);
}

// The tap ids are mapped by offset: 104 gives Tap0 + 104 - 102, the third tap. This relies on the
// four tap roles following one another in Role. An id without a case gives NoRole.
InputPage::Role DigitalView::roleOf(int id)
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
    default: return NoRole;
    }
}

void DigitalView::loadChannel(int ch)
{
    if (ch != DigitalChannel)
        return; // another channel: the page stays as it is
    // Restores the former value on leaving, so a load started while the flag is already down
    // doesn't raise it too early.
    const QScopedValueRollback<bool> loading(readyFlag, false);
    // Until this assignment has run once, setSynchronized drops its echoes.
    channel = DigitalChannel;
    loadShared();
    refreshSwitchButton(IdLeft);
    refreshSwitchButton(IdRight);
    // Runs over the gap in the ids as well: 106 to 108 come out of roleOf as NoRole.
    for (int id = IdEq; id <= IdLowPeak; ++id)
        refreshSwitchButton(id);
    eq->finishLoad();
}

void DigitalView::refreshSwitchButton(int id)
{
    refreshRole(roleOf(id));
}

// Redraws the part of the page an echo code concerns. It does nothing before the first load or
// when EqSection says the channel isn't being edited on this page.
void DigitalView::setSynchronized(int code, int ch, int index)
{
    if (channel != DigitalChannel || !EqSection::editsChannel(channel, this))
        return;
    const QScopedValueRollback<bool> refreshing(readyFlag, false);
    switch (code) {
    case 10: case 11: case 16: case 18: case 20: case 21: case 43: // any channel
        refreshEcho(code, index);
        break;
    // These codes concern a single channel, so the echo must name this one: code 4 for channel 3
    // is dropped, while code 10 for channel 3 is still redrawn above.
    case 4: case 5: case 6: case 7: case 8: case 9: case 15:
        if (ch == DigitalChannel)
            refreshEcho(code, index);
        break;
    default:
        break;
    }
}

// num is the section number from sectionMapper, the button's position in strip.buttons.
void DigitalView::allPushButtonSLot(int num)
{
    jumpToSection(num);
}

void DigitalView::ScrollBarValueChanged(int value)
{
    scrolledTo(value);
}

// The result of filterFocus decides whether the watched widget still gets the event: true would
// stop it here.
bool DigitalView::eventFilter(QObject* watched, QEvent* event)
{
    return filterFocus(watched, event);
}

// A language change is dealt with here and not handed on to QWidget; other events are.
void DigitalView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void DigitalView::retranslate()
{
    retranslateSwitches();
    // The Chinese texts are the lookup keys and are translated in the QLabel context, for the
    // buttons too. A changed key no longer finds its catalogue entry and appears untranslated.
    const std::pair<QWidget*, const char*> texts[] = {
        {ui->pushButton_comp, "压限器"}, {ui->label_COMP_T, "压限器"}, {ui->pushButton_EQ, "均衡器"},
        {ui->label_EQ_T, "均衡器"}, {ui->pushButton_send, "音量发送"}, {ui->label_T_SEND, "音量派送"},
        {ui->label_T_AUX1, "辅助1："}, {ui->label_T_AUX2, "辅助2："}, {ui->label_T_AUX3_4, "辅助3/4："},
        {ui->label_T_AUX5_6, "辅助5/6："}, {ui->label_Attack_T, "启动时间："}, {ui->label_Limit_T, "阀值："},
        {ui->label_Ratio_T, "比率："}, {ui->label_Release_T, "释放时间："}, {ui->label_GAIN_T, "增益(dB):"},
        {ui->label_FREQ_T, "频率(Hz):"}, {ui->label_Q_T, "Q:"}, {ui->label_HPF_T, "高通："},
        {ui->label_LPF_T, "低通："}, {ui->label_T_PAN, "主输出声像："}, {ui->label_T_PAN_AUX1, "辅助3/4声像："},
        {ui->label_T_PAN_AUX2, "辅助5/6声像："}};
    // Labels and buttons share no setText in a common base, but both have a text property, so one
    // loop can serve both.
    for (const auto& t : texts)
        t.first->setProperty("text", QLabel::tr(t.second));
}

// The slots from here to the cut sliders are connected by name in setupUi, so renaming a widget or
// slot breaks the link without a compile error. Widgets count from 1 and bands from 0: DB5 edits
// band 4.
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
// For the cut filters the first argument picks the side: 0 is the low cut, 1 the high cut.
void DigitalView::on_comboBox_L_currentIndexChanged(int index) { eq->cutTypeChosen(0, index); }
void DigitalView::on_comboBox_H_currentIndexChanged(int index) { eq->cutTypeChosen(1, index); }
void DigitalView::on_horizontalSlider_LCut_valueChanged(int value) { eq->cutSliderMoved(0, value); }
void DigitalView::on_horizontalSlider_HCut_valueChanged(int value) { eq->cutSliderMoved(1, value); }

void DigitalView::allButtonSlot_SW(int num)
{
    if (acting())
        toggleRole(roleOf(num));
}

void DigitalView::allSendVOL(int num) { auxSendMoved(num); }
// Pan index 0 is the main output, 1 is aux 3/4 and 2 is aux 5/6, as the captions in retranslate
// show; the AUX1 and AUX2 in the widget names are not those outputs.
void DigitalView::on_horizontalSlider_Pan_valueChanged(int value) { panMoved(0, value); }
void DigitalView::on_horizontalSlider_Pan_AUX1_valueChanged(int value) { panMoved(1, value); }
void DigitalView::on_horizontalSlider_Pan_AUX2_valueChanged(int value) { panMoved(2, value); }

// The four compressor sliders share dynamicsMoved. The member pointer names the record field, and
// the number beside it counts them: attack 0, release 1, threshold 2, ratio 3.
void DigitalView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compAttack, 0, value, false);
}

void DigitalView::on_horizontalSlider_release_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRelease, 1, value, false);
}

void DigitalView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compThreshold, 2, value, false);
}

void DigitalView::on_horizontalSlider_ratio_valueChanged(int value)
{
    dynamicsMoved(&InputChannelData::compRatio, 3, value, false);
}
