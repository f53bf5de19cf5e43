/*
 * Edits one feedback unit: which inputs feed it, where it is sent, and six bands whose gain,
 * frequency and Q share one slider per band. The record's sliderMode says which of the three
 * fields a slider works on, and bindBandSlider() ties it to that field. An operator's change is
 * stored, drawn and then sent as a frame, while setSynchronized() and refreshAll() redraw from the
 * tables. Two flags separate these paths: sliderGuard makes the slider slot ignore a change
 * altogether, and loading lets it store and draw but not send.
 */
#include "m_feedbackdialog.h"
#include "gesturehold.h"
#include "sliderhold.h"
#include "ui_m_feedbackdialog.h"

#include "alldata.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalMapper>

#include <cstddef>

namespace {

// setStyleSheet() replaces the whole sheet, so both looks spell out radius, background and border
// in full.
const char* const kSelectedLook =
    "border-radius: 3px;background-color: rgb(134, 185, 223);border: 1px solid rgb(0, 179, 255);";
const char* const kPlainLook =
    "border-radius: 3px;background-color: rgb(255, 255, 255);border: 1px solid rgb(130, 130, 130);";

const int kBands = 6;
// One more than the bands: indices 0 to 5 belong to the bands and index 6 is the extra switch.
const int kSwitches = 7;
const int kInputs = 12;
const int kOutputs = 4;

// Gain is stored as a positive count of half-dB cuts, so 24 reads "-12.0" and 120 reads "-60.0".
// The integer is negated before it is multiplied, which keeps zero as "0.0" and not "-0.0".
QString gainText(int v) { return QString::number(-v * 0.5, 'f', 1); }
// Stored in half steps: 7 reads "3.5".
QString qText(int v) { return QString::number(v * 0.5, 'f', 1); }

// The list's length is deduced from the array, so the bounds follow when a button is added. An
// index outside it gives nullptr, which callers that dereference the result must rule out
// beforehand.
template <class T, std::size_t N> T* pick(T* const (&list)[N], int index)
{
    return AllData::indexIn(index, int(N)) >= 0 ? list[index] : nullptr;
}

} // namespace

M_FeedBackDialog::M_FeedBackDialog(int unit, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::M_FeedBackDialog)
    , unit(unit)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);

    // Wires one row of buttons to a slot that receives the button's index. Each call creates a new
    // mapper and overwrites the member, so mapper ends up pointing to the last one; the earlier
    // ones live on as children of the dialog.
    auto family = [this](int count, auto button, const char* slot) {
        mapper = new QSignalMapper(this);
        for (int i = 0; i < count; ++i)
            connectClickMapper((this->*button)(i), mapper, i);
        connect(mapper, SIGNAL(mapped(int)), this, slot);
    };
    family(kInputs, &M_FeedBackDialog::channelButton, SLOT(CHButtonClick_slot(int)));
    family(kOutputs, &M_FeedBackDialog::outputButton, SLOT(OUTButtonClick_slot(int)));
    connect(ui->toolButton_MAIN, SIGNAL(clicked()), this, SLOT(MainButtonClick_Slot()));
    family(kSwitches, &M_FeedBackDialog::bandSwitchButton, SLOT(PEQ_SW_ButtonClick_slot(int)));
    family(kBands, &M_FeedBackDialog::bandGainButton, SLOT(Gain_ButtonClick_slot(int)));
    family(kBands, &M_FeedBackDialog::bandFreqButton, SLOT(Freq_ButtonClick_slot(int)));
    family(kBands, &M_FeedBackDialog::bandQButton, SLOT(QVAL_ButtonClick_slot(int)));

    for (int b = 0; b < kBands; ++b) {
        QSlider* slider = bandSlider(b);
        // The slider is also the context object, so the connection ends with it. The new value is
        // not passed on, as the slot reads it from the slider.
        connect(slider, &QSlider::valueChanged, slider, [this, b] { PEQ_SliderChange_slot(b); });
    }
}

M_FeedBackDialog::~M_FeedBackDialog()
{
    // The sliders' views show into the form: they end before it goes.
    SliderHold::unbindAll(this);
    delete ui;
}

void M_FeedBackDialog::connectClickMapper(QAbstractButton* button, QSignalMapper* mapper, int id)
{
    AllData::connectMapping(button, mapper, id);
}

// Looks the record up on each call and dereferences it untested, so unit must be a number that has
// a FeedbackUnitData record.
FeedbackUnitData& M_FeedBackDialog::record() const
{
    return *AllData::recordOf<FeedbackUnitData>(unit);
}

void M_FeedBackDialog::send(int type, int index)
{
    // getCheck() has no argument that names a frame, so it must follow its own buildCommand()
    // directly.
    const QByteArray data = AllData::buildCommand(type, unit, index, -1);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, data);
}

int M_FeedBackDialog::toggled(int value)
{
    return value == 0 ? 127 : 0;
}

void M_FeedBackDialog::setSwitchLook(QToolButton* button, int on, int radius)
{
    button->setStyleSheet(AllData::switchStyle(on, radius));
}

void M_FeedBackDialog::CHButtonClick_slot(int num)
{
    if (AllData::indexIn(num, kInputs) < 0)
        return;
    // An input's send is kept with the input channel, not in this unit's record, with one slot per
    // feedback unit: the first unit uses slot 0. The reference makes the toggle land in the table
    // before the frame is built.
    qint32& v = AllData::inputData[num].fbSend[unit - AllData::FirstFeedback];
    v = toggled(v);
    setSwitchLook(channelButton(num), v, 3);
    send(46, num);
}

void M_FeedBackDialog::OUTButtonClick_slot(int num)
{
    if (AllData::indexIn(num, kOutputs) < 0)
        return;
    // Toggled in place in the unit's own record, unlike the input sends.
    qint32& v = record().outAssign[num];
    v = toggled(v);
    setSwitchLook(outputButton(num), v, 3);
    send(28, num);
}

void M_FeedBackDialog::MainButtonClick_Slot()
{
    qint32& v = record().mainAssign;
    v = toggled(v);
    setSwitchLook(ui->toolButton_MAIN, v, 3);
    send(26, 0);
}

void M_FeedBackDialog::PEQ_SW_ButtonClick_slot(int num)
{
    // Accepts index 6 as well, so the extra switch takes the same path as the band switches.
    if (AllData::indexIn(num, kSwitches) < 0)
        return;
    qint32& v = record().bandSwitch[num];
    v = toggled(v);
    setSwitchLook(bandSwitchButton(num), v, 4);
    send(47, num);
}

void M_FeedBackDialog::setBandSlider(int band, int minimum, int maximum, int value)
{
    // The range has to come first, because a slider clamps its value to the current range: 5000
    // set while the range is still 0 to 120 would become 120.
    bandSlider(band)->setRange(minimum, maximum);
    bandSlider(band)->setValue(value);
}

// Maps a slider mode to the record field behind it. Only the mode is checked here; band must
// already be within 0 to 5.
qint32* M_FeedBackDialog::modeField(int band, int mode) const
{
    FeedbackUnitData& r = record();
    switch (mode) {
    case GainMode: return &r.gain[band];
    case FreqMode: return &r.freq[band];
    case QMode: return &r.q[band];
    default: return nullptr;
    }
}

int M_FeedBackDialog::modeValue(int band, int mode) const
{
    const qint32* f = modeField(band, mode);
    // Reads what the views show, which can differ from the field while the operator holds it. The
    // cast only removes the const added by the local pointer, as the record itself is not const.
    return f ? FieldHold::shown(FieldHold::Key(*const_cast<qint32*>(f))) : -1;
}

// The band's slider shows the field of its mode; it joins that field.
void M_FeedBackDialog::bindBandSlider(int band)
{
    const int mode = record().sliderMode[band];
    qint32* field = modeField(band, mode);
    // An unknown stored mode has no field, so the slider keeps the binding it had.
    if (!field)
        return;
    SliderHold::followGesture(bandSlider(band));
    // The mode is captured by value, so this callback stays with one field and range; a change of
    // mode needs a new bind. Frequency runs from 20 to 20000, while gain and Q both run from 0 to
    // 120, which reads as 0.0 to -60.0 and 0.0 to 60.0.
    SliderHold::bind(bandSlider(band), *field, [this, band, mode](int v) {
        if (mode == FreqMode)
            setBandSlider(band, 20, 20000, v);
        else
            setBandSlider(band, 0, 120, v);
        refreshBandTexts(band);
    });
}

void M_FeedBackDialog::chooseMode(int band, int mode)
{
    // Checks both arguments for the code below: highlight() indexes by mode without a test, and
    // the button and slider lookups would give nullptr for a bad band.
    if (AllData::indexIn(band, kBands) < 0 || !modeField(band, mode))
        return;
    // Stored first, since bindBandSlider() takes the mode from the record.
    record().sliderMode[band] = mode;
    // refreshAll() may have left a return to gain mode waiting on this slider, so an empty action
    // is handed over before the newly chosen mode is bound.
    SliderHold::afterGesture(bandSlider(band), nullptr);
    bindBandSlider(band);
    SliderHold::show(bandSlider(band));
    highlight(band, mode);
}

void M_FeedBackDialog::Gain_ButtonClick_slot(int num) { chooseMode(num, GainMode); }
void M_FeedBackDialog::Freq_ButtonClick_slot(int num) { chooseMode(num, FreqMode); }
void M_FeedBackDialog::QVAL_ButtonClick_slot(int num) { chooseMode(num, QMode); }

void M_FeedBackDialog::PEQ_SliderChange_slot(int num)
{
    // Returns before anything is stored, so a redraw caused by an echo neither writes to the
    // record nor sends.
    if (sliderGuard || AllData::indexIn(num, kBands) < 0)
        return;
    FeedbackUnitData& r = record();
    const int v = bandSlider(num)->value();
    const int mode = r.sliderMode[num];
    // Storing comes before sending because send() passes only the band, not the value. With band 2
    // in gain mode, moving to 24 sets gain[2] to 24, shows "-12.0" and sends type 4 with index 2.
    storeModeValue(num, mode, v);
    showModeText(num, mode, v);
    // During refreshAll() the value has been stored and drawn by now, but nothing goes to the
    // console.
    if (mode < 0 || mode > 2 || loading)
        return;
    // The band's frame carries the other modes' fields as the operator left them.
    send(4, num);
}

void M_FeedBackDialog::storeModeValue(int band, int mode, int v)
{
    FeedbackUnitData& r = record();
    switch (mode) {
    case GainMode: r.gain[band] = v; break;
    case FreqMode: r.freq[band] = v; break;
    case QMode: r.q[band] = v; break;
    default: break;
    }
}

// Writes the one button that belongs to the mode, from the value passed in; refreshBandTexts()
// redraws all three from the shown fields.
void M_FeedBackDialog::showModeText(int band, int mode, int v)
{
    switch (mode) {
    case GainMode: bandGainButton(band)->setText(gainText(v)); break;
    case FreqMode: bandFreqButton(band)->setText(QString::number(v)); break;
    case QMode: bandQButton(band)->setText(qText(v)); break;
    default: break;
    }
}

void M_FeedBackDialog::highlight(int band, int mode)
{
    // The order must match the SliderMode values, as the mode is the index. A mode outside 0 to 2
    // would read past the array, so callers pass a constant or a mode they have checked.
    QPushButton* const buttons[3] = {bandGainButton(band), bandFreqButton(band), bandQButton(band)};
    for (int m = 0; m < 3; ++m) {
        // Band 4's frequency button takes part like its siblings.
        if (m != mode)
            buttons[m]->setStyleSheet(QLatin1String(kPlainLook));
    }
    buttons[mode]->setStyleSheet(QLatin1String(kSelectedLook));
}

void M_FeedBackDialog::highlightGainButton(int band) { highlight(band, GainMode); }
void M_FeedBackDialog::highlightFreqButton(int band) { highlight(band, FreqMode); }
void M_FeedBackDialog::highlightQButton(int band) { highlight(band, QMode); }

void M_FeedBackDialog::refreshBandTexts(int band)
{
    // Goes through modeValue() and not the record, so the texts agree with a slider that is being
    // held.
    bandGainButton(band)->setText(gainText(modeValue(band, GainMode)));
    bandFreqButton(band)->setText(QString::number(modeValue(band, FreqMode)));
    bandQButton(band)->setText(qText(modeValue(band, QMode)));
}

void M_FeedBackDialog::refreshAll()
{
    // Set for the whole redraw and put back to its former value on return, so slider changes made
    // here are not sent.
    const QScopedValueRollback<bool> guard(loading, true);
    FeedbackUnitData& r = record();
    for (int ch = 0; ch < kInputs; ++ch)
        setSwitchLook(channelButton(ch), AllData::inputData[ch].fbSend[unit - AllData::FirstFeedback], 3);
    for (int i = 0; i < kOutputs; ++i)
        setSwitchLook(outputButton(i), r.outAssign[i], 3);
    setSwitchLook(ui->toolButton_MAIN, r.mainAssign, 3);
    for (int b = 0; b < kBands; ++b) {
        setSwitchLook(bandSwitchButton(b), r.bandSwitch[b], 4);
        refreshBandTexts(b);
        // Every band back to its gain, but a band under the operator's hand
        // keeps its mode until the gesture is over.
        if (!SliderHold::afterGesture(bandSlider(b), [this, b] { chooseMode(b, GainMode); })) {
            bindBandSlider(b);
            SliderHold::show(bandSlider(b));
        }
    }
    // The loop above covers switches 0 to 5, so the seventh is drawn separately.
    setSwitchLook(ui->toolButton_SW_7, r.bandSwitch[6], 4);
}

void M_FeedBackDialog::reload()
{
    // A hidden dialog can be skipped, because showEvent() refreshes everything before it appears.
    if (isVisible())
        refreshAll();
}

void M_FeedBackDialog::setSynchronized(int code, int channel, int index)
{
    // Echoes of both feedback units pass. What is drawn comes from this dialog's own unit, so an
    // echo for the other one only repeats values already held here.
    if (channel != AllData::FirstFeedback && channel != AllData::FirstFeedback + 1)
        return;
    // Moving a slider fires valueChanged at once. With this flag set the slot returns early, so an
    // echo is not sent back to the console as a new edit.
    const QScopedValueRollback<bool> guard(sliderGuard, true);
    const FeedbackUnitData& r = record();
    // Indices come from the console: out-of-range echoes are dropped.
    switch (DeviceCommand(code)) {
    case DeviceCommand::EqBand:
        // Texts and slider show the band's fields, held ones as the operator set them.
        if (AllData::indexIn(index, kBands) >= 0) {
            refreshBandTexts(index);
            // Bound again so that the slider follows the field of the mode now in the record.
            bindBandSlider(index);
            SliderHold::show(bandSlider(index));
        }
        break;
    case DeviceCommand::BusAssign:
        setSwitchLook(ui->toolButton_MAIN, r.mainAssign, 3);
        break;
    // Both codes lead to the same redraw of one output button.
    case DeviceCommand::Param19:
    case DeviceCommand::AuxSendLevel:
        if (AllData::indexIn(index, kOutputs) >= 0)
            setSwitchLook(outputButton(index), r.outAssign[index], 3);
        break;
    case DeviceCommand::FbSend:
        if (AllData::indexIn(index, kInputs) >= 0)
            setSwitchLook(channelButton(index), AllData::inputData[index].fbSend[unit - AllData::FirstFeedback], 3);
        break;
    case DeviceCommand::FbBandSwitch:
        if (AllData::indexIn(index, kSwitches) >= 0)
            setSwitchLook(bandSwitchButton(index), r.bandSwitch[index], 4);
        break;
    default:
        break;
    }
}

void M_FeedBackDialog::retranslate()
{
    // The texts are looked up in the QLabel context, also for the buttons below; plain tr() would
    // search under this class and miss those translations.
    ui->label_T_GAIN->setText(QLabel::tr("增益(dB)："));
    ui->label_T_FREQ->setText(QLabel::tr("频率(Hz)："));
    ui->label_CH->setText(QLabel::tr("开关源"));
    ui->label_FB->setText(QLabel::tr("啸叫点"));
    ui->label_OUT->setText(QLabel::tr("派送开关"));
    for (int ch = 0; ch < kInputs; ++ch)
        channelButton(ch)->setText(QLabel::tr("通道") + QString::number(ch + 1));
    // The last two outputs are pairs, so their captions cannot be computed from the index: index 2
    // reads "3/4".
    const char* const aux[kOutputs] = {"1", "2", "3/4", "5/6"};
    for (int i = 0; i < kOutputs; ++i)
        outputButton(i)->setText(QLabel::tr("辅助") + QLatin1String(aux[i]));
    ui->toolButton_MAIN->setText(QLabel::tr("主输出"));
}

void M_FeedBackDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QDialog::changeEvent(event);
}

void M_FeedBackDialog::closeEvent(QCloseEvent* event)
{
    shown = false;
    QDialog::closeEvent(event);
}

void M_FeedBackDialog::showEvent(QShowEvent* event)
{
    // Values are put on the controls before the base handler runs. This is also where a dialog
    // that reload() skipped while hidden catches up.
    refreshAll();
    shown = true;
    QDialog::showEvent(event);
}

QToolButton* M_FeedBackDialog::channelButton(int index) const
{
    QToolButton* const list[] = {ui->toolButton_CH_1, ui->toolButton_CH_2, ui->toolButton_CH_3, ui->toolButton_CH_4,
                                 ui->toolButton_CH_5, ui->toolButton_CH_6, ui->toolButton_CH_7, ui->toolButton_CH_8,
                                 ui->toolButton_CH_9, ui->toolButton_CH_10, ui->toolButton_CH_11, ui->toolButton_CH_12};
    return pick(list, index);
}

QToolButton* M_FeedBackDialog::outputButton(int index) const
{
    // Holds a fifth entry, the main button at index 4, beyond the four that kOutputs covers. Loops
    // and range checks use kOutputs, and the main button has its own slot and record field.
    QToolButton* const list[] = {ui->toolButton_AUX1, ui->toolButton_AUX2, ui->toolButton_AUX34,
                                 ui->toolButton_AUX56, ui->toolButton_MAIN};
    return pick(list, index);
}

QToolButton* M_FeedBackDialog::bandSwitchButton(int index) const
{
    // The last entry is the extra switch, at index 6.
    QToolButton* const list[] = {ui->toolButton_SW_1, ui->toolButton_SW_2, ui->toolButton_SW_3, ui->toolButton_SW_4,
                                 ui->toolButton_SW_5, ui->toolButton_SW_6, ui->toolButton_SW_7};
    return pick(list, index);
}

QPushButton* M_FeedBackDialog::bandGainButton(int index) const
{
    // These widgets are push buttons despite their lineEdit names: they show the value, and a
    // click selects the slider mode.
    QPushButton* const list[] = {ui->lineEdit_EQ_DB_1, ui->lineEdit_EQ_DB_2, ui->lineEdit_EQ_DB_3,
                                 ui->lineEdit_EQ_DB_4, ui->lineEdit_EQ_DB_5, ui->lineEdit_EQ_DB_6};
    return pick(list, index);
}

QPushButton* M_FeedBackDialog::bandFreqButton(int index) const
{
    QPushButton* const list[] = {ui->lineEdit_EQ_Freq_1, ui->lineEdit_EQ_Freq_2, ui->lineEdit_EQ_Freq_3,
                                 ui->lineEdit_EQ_Freq_4, ui->lineEdit_EQ_Freq_5, ui->lineEdit_EQ_Freq_6};
    return pick(list, index);
}

QPushButton* M_FeedBackDialog::bandQButton(int index) const
{
    QPushButton* const list[] = {ui->lineEdit_EQ_Q_1, ui->lineEdit_EQ_Q_2, ui->lineEdit_EQ_Q_3,
                                 ui->lineEdit_EQ_Q_4, ui->lineEdit_EQ_Q_5, ui->lineEdit_EQ_Q_6};
    return pick(list, index);
}

QSlider* M_FeedBackDialog::bandSlider(int index) const
{
    // The position is the band index used by the record arrays, so slider DB1 edits band 0.
    QSlider* const list[] = {ui->horizontalSlider_DB1, ui->horizontalSlider_DB2, ui->horizontalSlider_DB3,
                             ui->horizontalSlider_DB4, ui->horizontalSlider_DB5, ui->horizontalSlider_DB6};
    return pick(list, index);
}
