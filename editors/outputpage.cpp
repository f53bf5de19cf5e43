/*
 * Keeps the widgets of an output page, the shared record of the shown output and the device in
 * step. A user's move is stored in the record, shown in its label and then sent; an echo or a load
 * runs the other way, from record to widgets. The ready flag, owned by the page and reached by
 * pointer, separates the two directions. beginLoad has to run before anything that reads the
 * record, and the loaded tests cover the time before it. EQ work is passed on to EqSection and
 * scrolling to the section strip.
 */
#include "outputpage.h"

#include <QScopedValueRollback>

#include "alldata.h"
#include "chartview.h"
#include "dlistview.h"
#include "eqsection.h"
#include "sliderhold.h"
#include "shownrecord.h"
#include "pagelooks.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace {

// Command types handed to send; the EQ section supplies its own types through the sender callback.
enum { TypeCompressor = 8, TypeCompSwitch = 9, TypeDelay = 19, TypePhase = 20, TypeAssignL = 26, TypeAssignR = 27 };

} // namespace

// The widgets are looked up by object name, so the form must be built already. ready and
// outputIndex are kept as pointers and must outlive this object.
OutputPage::OutputPage(QWidget* page, Chartview* chart, bool* ready, int* outputIndex, const QString& leftDelay,
                       const QVector<QPushButton*>& sections, const QVector<QFrame*>& sectionFrames)
    : QObject(page)
    , page(page)
    , chart(chart)
    , ready(ready)
    , outputIndex(outputIndex)
{
    section = new EqSection(chart, EqWidgets::find(page, Bands), ready, this);
    // EQ edits leave through send as well, so they carry the channel shown at that moment.
    section->setSender([this](int type, int index) { send(type, index); });
    section->installFocusFilter(page);

    // The stem covers both namings: "Delay" finds horizontalSlider_Delay, "Delay_L" finds
    // horizontalSlider_Delay_L.
    delaySlider[0] = findSlider(QStringLiteral("horizontalSlider_") + leftDelay);
    delayLabel[0] = findLabel(QStringLiteral("label_") + leftDelay);
    delaySlider[1] = findSlider(QStringLiteral("horizontalSlider_Delay_R"));
    delayLabel[1] = findLabel(QStringLiteral("label_Delay_R"));
    // Plain sliders: their wheel and key steps hold them like the others.
    for (QSlider* s : delaySlider)
        SliderHold::watchSteps(s);
    attack = findSlider(QStringLiteral("horizontalSlider_Start_time"));
    release = findSlider(QStringLiteral("horizontalSlider_release"));
    threshold = findSlider(QStringLiteral("horizontalSlider_Limiter"));
    ratio = findSlider(QStringLiteral("horizontalSlider_ratio"));
    phaseButton = page->findChild<QToolButton*>(QStringLiteral("toolButton_Phase"));
    compButton = page->findChild<QToolButton*>(QStringLiteral("toolButton_comp_sw"));
    // The assign buttons may be missing on a form, so they are left out of the asserts and tested
    // for null at each use.
    assignButton[0] = page->findChild<QToolButton*>(QStringLiteral("toolButton_to_L"));
    assignButton[1] = page->findChild<QToolButton*>(QStringLiteral("toolButton_to_R"));
    scroll = page->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    Q_ASSERT(delaySlider[0] && delayLabel[0] && delaySlider[1] && delayLabel[1]);
    const char* const compLabels[] = {"label_Start_time", "label_release", "label_Limiter", "label_ratio"};
    // The order attack, release, threshold, ratio is also the index used in setCompressorLabel.
    for (int i = 0; i < 4; ++i)
        compLabel[i] = findLabel(QLatin1String(compLabels[i]));
    Q_ASSERT(attack && release && threshold && ratio && phaseButton && compButton && scroll);
    Q_ASSERT(compLabel[0] && compLabel[1] && compLabel[2] && compLabel[3]);

    section->prepareWidgets(page);
    scroll->horizontalScrollBar()->setStyleSheet(QLatin1String(kPageScrollBarLook));
    strip.area = scroll;
    strip.buttons = sections;
    // The first section gets no start of its own. With three frames, starts holds frames 1 and 2,
    // and fallback is 2 when there are three buttons.
    for (int i = 1; i < sectionFrames.size(); ++i)
        strip.starts << sectionFrames[i];
    strip.thresholds = strip.starts;
    strip.fallback = sections.size() - 1;
}

QSlider* OutputPage::findSlider(const QString& name) const
{
    return page->findChild<QSlider*>(name);
}

QLabel* OutputPage::findLabel(const QString& name) const
{
    return page->findChild<QLabel*>(name);
}

// NoChannel (-100) lies outside the output range, so this stays false until the first beginLoad.
bool OutputPage::loaded() const
{
    return AllData::indexIn(*outputIndex, AllData::OutputCount) >= 0;
}

// Undoes the subtraction made when a channel is loaded; the result means nothing before that.
int OutputPage::channel() const
{
    return *outputIndex + AllData::FirstOutput;
}

// Returns a reference into the shared output table, so writing through it changes the data itself
// and not a copy. Callers test loaded() first, because the assert is absent from release builds.
OutputChannelData& OutputPage::record() const
{
    Q_ASSERT(loaded());
    return AllData::outputData[*outputIndex];
}

bool OutputPage::isCurrent() const
{
    // loaded() comes first so that no channel number is made from NoChannel.
    return loaded() && EqSection::editsChannel(channel(), page);
}

void OutputPage::send(int type, int index)
{
    // The command is built before its check is fetched: getCheck is given no data, so keep the two
    // calls in this order.
    const QByteArray data = AllData::buildCommand(type, channel(), index, -1);
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, data);
}

double OutputPage::delayStep()
{
    if (DeviceState::deviceId == QByteArray("\x11\x16", 2))
        return 0.3;
    if (DeviceState::deviceId == QByteArray("\x12\x16", 2))
        return 0.8;
    return 0.0;
}

// A slider value of 10 reads "3.0ms" with a step of 0.3 and "8.0ms" with 0.8; for other device ids
// every value reads "0.0ms".
QString OutputPage::delayText(int v)
{
    return QString::number(v * delayStep(), 'f', 1) + QStringLiteral("ms");
}

void OutputPage::showDelay(int side)
{
    if (!loaded())
        return;
    qint32& v = side == 0 ? record().delayL : record().delayR;
    QLabel* label = delayLabel[side];
    // The label is set from the value showField reports, not straight from the record.
    SliderHold::showField(delaySlider[side], v, [label](int shown) { label->setText(delayText(shown)); });
}

// Finds the record field behind a slider, for both display and edit. It needs a loaded record and
// returns null for a slider that is not one of the four.
qint32* OutputPage::compressorField(QSlider* slider) const
{
    OutputChannelData& r = record();
    if (slider == attack)
        return &r.compAttack;
    if (slider == release)
        return &r.compRelease;
    if (slider == threshold)
        return &r.compThreshold;
    if (slider == ratio)
        return &r.compRatio;
    return nullptr;
}

void OutputPage::setCompressorLabel(QSlider* slider, int v)
{
    // Same order as compLabel; i also selects the text format in compressorText, so the three must
    // change together.
    const QSlider* const sliders[] = {attack, release, threshold, ratio};
    for (int i = 0; i < 4; ++i)
        if (slider == sliders[i])
            compLabel[i]->setText(AllData::compressorText(i, v));
}

void OutputPage::showCompressor()
{
    if (!loaded())
        return;
    for (QSlider* s : {attack, release, threshold, ratio}) {
        // Dereferenced without a test because the list holds just the four sliders compressorField
        // knows.
        qint32& v = *compressorField(s);
        SliderHold::showField(s, v, [this, s](int shown) { setCompressorLabel(s, shown); });
    }
}

void OutputPage::refreshSwitchButton(int id)
{
    if (!loaded())
        return;
    OutputChannelData& r = record();
    switch (id) {
    case AssignL:
    case AssignR:
        // AssignL and AssignR are 0 and 1, so the id doubles as the array index.
        if (assignButton[id])
            assignButton[id]->setStyleSheet(AllData::switchStyle(id == AssignL ? r.assignL : r.assignR));
        break;
    case EqSwitchId:
        section->refreshSwitch(isCurrent());
        break;
    case CompSwitchId:
        AllData::setSwitchButtonState(r.compSwitch, compButton);
        break;
    case PhaseId:
        phaseButton->setText(r.phase == 0 ? QLabel::tr("正相") : QLabel::tr("反相"));
        // Phase is styled the opposite way to the assign switches: 0 passes true, while a flipped
        // phase of 127 passes false.
        phaseButton->setStyleSheet(AllData::switchStyle(r.phase == 0));
        break;
    default:
        break;
    }
}

void OutputPage::beginLoad(int index)
{
    // Taken before the index changes, since record() follows the index. It is null on the first
    // load, when no earlier record was on show.
    const OutputChannelData* shown = loaded() ? &record() : nullptr;
    *outputIndex = index;
    ShownRecord::load(page, shown, record());
    // The section must point at the new record before it loads, or it would load from the previous
    // one.
    section->setRecord(EqRecord::of(record()));
    section->load();
}

void OutputPage::finishLoad()
{
    section->finishLoad();
}

// Flips the field in the record, sends it, then redraws the button from the record. False means
// nothing was changed or sent.
bool OutputPage::toggleSwitch(int id)
{
    // Clicks before the first load have no record to change.
    if (!loaded())
        return false;
    OutputChannelData& r = record();
    // 0 becomes 127 and any other value becomes 0, so a stored 1 also switches off.
    auto flip = [](qint32& v) { v = v == 0 ? 127 : 0; };
    switch (id) {
    case AssignL:
        // Tested before the flip, so a page without this button leaves the record alone.
        if (!assignButton[AssignL])
            return false;
        flip(r.assignL);
        send(TypeAssignL, 0);
        break;
    case AssignR:
        if (!assignButton[AssignR])
            return false;
        flip(r.assignR);
        send(TypeAssignR, 1);
        break;
    case EqSwitchId: {
        // The section toggles only while ready; a click always acts.
        const QScopedValueRollback<bool> acting(*ready, true);
        // The section does the whole toggle, so this case returns past the common refresh; the
        // rollback then restores the earlier ready state.
        section->toggleEqSwitch();
        return true;
    }
    case CompSwitchId:
        flip(r.compSwitch);
        send(TypeCompSwitch);
        break;
    case PhaseId:
        flip(r.phase);
        send(TypePhase);
        break;
    default:
        return false;
    }
    refreshSwitchButton(id);
    return true;
}

void OutputPage::compressorMoved(QSlider* slider, int value)
{
    // Moved by the page itself (load, echo): nothing to store or send.
    if (!*ready || !loaded())
        return;
    qint32* field = compressorField(slider);
    if (!field)
        return;
    *field = value;
    setCompressorLabel(slider, value);
    // send takes no value, so the field has to hold the new one by now.
    send(TypeCompressor);
}

// The delay counterpart of compressorMoved; side picks the field and the label and also goes out
// as the command index.
void OutputPage::delayMoved(int side, int value)
{
    if (!*ready || !loaded())
        return;
    (side == 0 ? record().delayL : record().delayR) = value;
    delayLabel[side]->setText(delayText(value));
    send(TypeDelay, side);
}

void OutputPage::refreshEq()
{
    if (!loaded())
        return;
    if (isCurrent()) {
        section->refreshBands();
        return;
    }
    // Another editor owns the chart: only this page's widgets follow the record.
    section->showControls();
}

// Redraws the widgets belonging to one echoed code from the record. Cut 0 is the high-pass and cut
// 1 the low-pass; an unknown code falls to the default and is left to the page.
bool OutputPage::applyEcho(int code, int index)
{
    switch (DeviceCommand(code)) {
    case DeviceCommand::HpfFreq: section->refreshCutFreq(0); return true;
    case DeviceCommand::LpfFreq: section->refreshCutFreq(1); return true;
    case DeviceCommand::HpfType: section->refreshCutType(0); return true;
    case DeviceCommand::LpfType: section->refreshCutType(1); return true;
    case DeviceCommand::EqSwitch: refreshSwitchButton(EqSwitchId); return true;
    case DeviceCommand::EqBand:
        // 242 is the whole EQ block, cuts and switch too; bands without
        // widgets are only in the record.
        if (index == 242)
            section->reload();
        else
            section->refreshBand(index);
        return true;
    case DeviceCommand::CompSwitch: refreshSwitchButton(CompSwitchId); return true;
    case DeviceCommand::Compressor: showCompressor(); return true;
    case DeviceCommand::Phase: refreshSwitchButton(PhaseId); return true;
    default: return false;
    }
}

void OutputPage::echo(int code, int channel, int index, const std::function<void(int, int)>& pageCodes)
{
    if (!isCurrent())
        return;
    // Setting widgets below fires their valueChanged slots. With the flag clear those return
    // early, so an echo is not sent back to the device; pageCodes runs under the same cover.
    const QScopedValueRollback<bool> refreshing(*ready, false);
    // An echo for another channel reaches neither applyEcho nor pageCodes.
    if (channel == this->channel() && !applyEcho(code, index))
        pageCodes(code, index);
}

QPushButton* OutputPage::sectionButton(int i) const
{
    return AllData::indexIn(i, strip.buttons.size()) >= 0 ? strip.buttons[i] : nullptr;
}

void OutputPage::scrollToSection(int i)
{
    // The strip gets the address of the flag here but just its value in scrollValueChanged, so a
    // jump is able to change it while scrolling.
    if (sectionButton(i))
        strip.jump(i, ready);
}

void OutputPage::scrollValueChanged(int v)
{
    strip.scrolled(v, *ready);
}

void OutputPage::focusEvent(QObject* watched, QEvent* event)
{
    // The output pages select the high-cut handle as well.
    section->focusEvent(watched, event, true);
}

void OutputPage::retranslateCaptions()
{
    // QT_TRANSLATE_NOOP only marks the texts for the translation tools, under the context QLabel;
    // the lookup happens in the loop through QLabel::tr, so both must name the same context.
    const struct { const char* name; const char* text; } captions[] = {
        {"label_T_EQ", QT_TRANSLATE_NOOP("QLabel", "均衡器")},
        {"label_T_COMP", QT_TRANSLATE_NOOP("QLabel", "压限器")},
        {"label_T_GAIN", QT_TRANSLATE_NOOP("QLabel", "增益(dB)：")},
        {"label_T_FREQ", QT_TRANSLATE_NOOP("QLabel", "频率(Hz)：")},
        {"label_T_Q", QT_TRANSLATE_NOOP("QLabel", "Q：")},
        {"label_T_ATTACK", QT_TRANSLATE_NOOP("QLabel", "启动时间：")},
        {"label_T_RATIO", QT_TRANSLATE_NOOP("QLabel", "压缩比率：")},
        {"label_T_RELEASE", QT_TRANSLATE_NOOP("QLabel", "释放时间：")},
        {"label_T_LIMIT", QT_TRANSLATE_NOOP("QLabel", "压缩阀值：")},
        {"label_T_HPF", QT_TRANSLATE_NOOP("QLabel", "高通：")},
        {"label_T_LPF", QT_TRANSLATE_NOOP("QLabel", "低通：")},
    };
    for (const auto& c : captions)
        if (QLabel* label = findLabel(QLatin1String(c.name)))
            label->setText(QLabel::tr(c.text));
}

// This and the methods below work through common, which the page's constructor must set before
// they are called.
void OutputEditorApi::refreshEq()
{
    common->refreshEq();
}

void OutputEditorApi::selectBand(int band)
{
    common->eq()->selectBand(band);
}

void OutputEditorApi::applyChartValue(GEQ_Param param)
{
    // Without a loaded channel there is no record for a chart drag to change.
    if (common->loaded())
        common->eq()->applyChartValue(param);
}

void OutputEditorApi::syncCutSliders()
{
    if (common->loaded())
        common->eq()->syncCutSliders();
}

void OutputEditorApi::setBandGainWidgets(int band, float dB)
{
    common->eq()->setBandGainWidgets(band, dB);
}

void OutputEditorApi::setBandFreqText(int band, float hz)
{
    common->eq()->setBandFreqText(band, hz);
}

void OutputEditorApi::setBandQText(int band, float q)
{
    common->eq()->setBandQText(band, q);
}

QSlider* OutputEditorApi::bandGainSlider(int band) const
{
    return AllData::indexIn(band, OutputPage::Bands) >= 0 ? common->eq()->widgets().gainSliders[band] : nullptr;
}

QLineEdit* OutputEditorApi::bandGainEdit(int band) const
{
    return AllData::indexIn(band, OutputPage::Bands) >= 0 ? common->eq()->widgets().gainEdits[band] : nullptr;
}

QLineEdit* OutputEditorApi::bandFreqEdit(int band) const
{
    return AllData::indexIn(band, OutputPage::Bands) >= 0 ? common->eq()->widgets().freqEdits[band] : nullptr;
}

DDoubleSpinBox* OutputEditorApi::bandQSpinBox(int band) const
{
    return AllData::indexIn(band, OutputPage::Bands) >= 0 ? common->eq()->widgets().qBoxes[band] : nullptr;
}

QPushButton* OutputEditorApi::sectionButton(int i) const
{
    return common->sectionButton(i);
}
