#include "eqsection.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "sliderhold.h"
#include <QToolButton>
#include <QWidget>

#include <cmath>

#include "alldata.h"
#include "ddoublespinbox.h"
#include "dlistview.h"

namespace {

// Command types of the section (AllData::buildCommand).
enum {
    TypeBand = 4, TypeEqSwitch = 5, TypeLpfFreq = 10, TypeHpfFreq = 11, TypeLpfType = 12,
    TypeHpfType = 14, TypeHighShelf = 24, TypeLowShelf = 25
};

// Clears the editor's ready flag for the scope and puts it back afterwards.
class HoldReady
{
public:
    explicit HoldReady(bool* flag) : flag(flag), saved(*flag) { *flag = false; }
    ~HoldReady() { *flag = saved; }
    HoldReady(const HoldReady&) = delete;
    HoldReady& operator=(const HoldReady&) = delete;
private:
    bool* flag;
    bool saved;
};

QString hzText(double hz)
{
    return QString::number(hz, 'g', 6) + QStringLiteral("Hz");
}

template <class T> T* child(QWidget* page, const QString& name)
{
    return page->findChild<T*>(name);
}

template <class R> EqRecord recordOf(R& r)
{
    EqRecord e;
    e.gain = r.eqGain;
    e.q = r.eqQ;
    e.freq = r.eqFreq;
    e.hpfFreq = &r.hpfFreq;
    e.lpfFreq = &r.lpfFreq;
    e.hpfType = &r.hpfType;
    e.lpfType = &r.lpfType;
    e.eqSwitch = &r.eqSwitch;
    return e;
}

} // namespace

const char* const EqSection::shelfChosenLook =
    "QToolButton{    border-radius: 4px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* const EqSection::shelfUnchosenLook =
    "QToolButton{    border-radius: 4px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(222, 222, 222,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";

bool EqRecord::isValid() const
{
    return gain && q && freq && hpfFreq && lpfFreq && hpfType && lpfType && eqSwitch;
}

EqRecord EqRecord::of(InputChannelData& r)
{
    EqRecord e = recordOf(r);
    e.lowShelf = &r.lowShelf;
    e.highShelf = &r.highShelf;
    return e;
}

EqRecord EqRecord::of(FxChannelData& r)
{
    EqRecord e = recordOf(r);
    e.lowShelf = &r.lowShelf;
    e.highShelf = &r.highShelf;
    return e;
}

EqRecord EqRecord::of(OutputChannelData& r)
{
    return recordOf(r);
}

EqWidgets EqWidgets::find(QWidget* page, int bands)
{
    EqWidgets w;
    for (int n = 1; n <= bands; ++n) {
        const QString s = QString::number(n);
        w.gainSliders << child<QSlider>(page, QStringLiteral("horizontalSlider_DB") + s);
        w.gainEdits << child<QLineEdit>(page, QStringLiteral("lineEdit_EQ_DB") + s);
        w.freqEdits << child<QLineEdit>(page, QStringLiteral("lineEdit_EQ_Freq") + s);
        w.qBoxes << child<DDoubleSpinBox>(page, QStringLiteral("doubleSpinBox_Q") + s);
    }
    w.lowCutSlider = child<QSlider>(page, QStringLiteral("horizontalSlider_LCut"));
    w.highCutSlider = child<QSlider>(page, QStringLiteral("horizontalSlider_HCut"));
    w.lowCutLabel = child<QLabel>(page, QStringLiteral("label_LCut"));
    w.highCutLabel = child<QLabel>(page, QStringLiteral("label_HCut"));
    w.lowCutCombo = child<QComboBox>(page, QStringLiteral("comboBox_L"));
    w.highCutCombo = child<QComboBox>(page, QStringLiteral("comboBox_H"));
    w.eqSwitch = child<QToolButton>(page, QStringLiteral("toolButton_eq_sw"));
    w.lowShelfButton = child<QToolButton>(page, QStringLiteral("toolButton_ls1"));
    w.lowPeakButton = child<QToolButton>(page, QStringLiteral("toolButton_pass1"));
    w.highShelfButton = child<QToolButton>(page, QStringLiteral("toolButton_ls5"));
    w.highPeakButton = child<QToolButton>(page, QStringLiteral("toolButton_pass5"));
    return w;
}

EqSection::EqSection(Chartview* chart, const EqWidgets& widgets, bool* ready, QObject* parent)
    : QObject(parent)
    , chart(chart)
    , w(widgets)
    , ready(ready)
    , bands(qMin(widgets.gainSliders.size(), int(EQ_ChartData::MaxBands)))
{
    Q_ASSERT(chart && ready);
    Q_ASSERT(w.gainEdits.size() >= bands && w.freqEdits.size() >= bands && w.qBoxes.size() >= bands);
    Q_ASSERT(w.lowCutSlider && w.highCutSlider && w.lowCutLabel && w.highCutLabel);
    Q_ASSERT(w.lowCutCombo && w.highCutCombo && w.eqSwitch);
}

void EqSection::setRecord(const EqRecord& record)
{
    if (record.gain != rec.gain)
        releaseChartHolds();
    rec = record;
}

// The chart is shared by every editor's section: a drag's hold belongs to the
// curve it was made on.
void EqSection::releaseChartHolds()
{
    for (int b = 0; b < EQ_ChartData::MaxBands; ++b)
        SliderHold::release(chart->bandHold(b));
    SliderHold::release(chart->bandHold(Chartview::LowCutPoint));
    SliderHold::release(chart->bandHold(Chartview::HighCutPoint));
}

bool EqSection::editsChannel(int channel, const QWidget* page)
{
    if (channel < 0)
        return false;
    const int current = DeviceState::currentChannel;
    if (channel == current)
        return true;
    return current >= AllData::FirstDca && current < AllData::FirstDca + AllData::DcaCount && page && page->isVisible();
}

int EqSection::qToRaw(float q)
{
    const float raw = q * 10.0f;
    if (!(raw > -1.0e9f && raw < 1.0e9f))
        return 0;
    return int(std::lround(raw));
}

// The edit's number in the fields' one format; false for text that is not one.
bool EqSection::readNumber(const QLineEdit* edit, float* value)
{
    bool ok = false;
    const float v = AllData::numberFormat().toFloat(edit->text().trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Losing focus makes the edit report editingFinished once more; keep it quiet.
void EqSection::dropFocus(QLineEdit* edit)
{
    const QSignalBlocker quiet(edit);
    edit->clearFocus();
}

void EqSection::emitSend(int type, int index)
{
    if (!send)
        return;
    // A band's frame carries what its controls show while they are ahead of
    // the record (an older echo may be in it).
    SliderHold::HeldFields held;
    if (type == TypeBand && validBand(index) && rec.isValid())
        keepBand(held, index);
    send(type, index);
}

void EqSection::emitEdited(Field field, int band)
{
    if (edited)
        edited(field, band);
}

void EqSection::selectPoint(int point)
{
    if (Chartview::selectedPoint() != point)
        chart->setSelectedPoint(point);
}

void EqSection::setCutLabel(int which)
{
    QLabel* label = which == 0 ? w.lowCutLabel : w.highCutLabel;
    label->setText(hzText(which == 0 ? *rec.hpfFreq : *rec.lpfFreq));
}

// Leaves the slider alone when its position already gives the stored frequency,
// so a step by key or wheel is not pulled back by the truncating inverse.
void EqSection::placeCutSlider(int which)
{
    QSlider* slider = which == 0 ? w.lowCutSlider : w.highCutSlider;
    const int stored = which == 0 ? *rec.hpfFreq : *rec.lpfFreq;
    const int pos = chart->cutFreqToSliderPos(which);
    if (slider->value() != pos && chart->cutFreqAtSliderPos(which, slider->value()) == stored)
        return;
    slider->setValue(pos);
}

bool EqSection::showGain(int band)
{
    QSlider* slider = w.gainSliders[band];
    return SliderHold::refresh(slider, rec.gain[band], [this, band, slider] {
        HoldReady hold(ready);
        const float g = float(AllData::rawToDb(rec.gain[band]));
        // Text typed into the band's edit stays until it is done with.
        QLineEdit* edit = w.gainEdits[band];
        SliderHold::refresh(edit, [this, band] { setBandGainText(band, float(AllData::rawToDb(rec.gain[band]))); });
        slider->setValue(rec.gain[band]);
        if (slider->isVisible() && !SliderHold::held(chart->bandHold(band)))
            chart->setBandGain(band, g);
    });
}

int EqSection::bandWord(int band) const
{
    return (rec.freq[band] & 0x7fff) << 16 | (rec.gain[band] & 0xff) << 8 | (rec.q[band] & 0xff);
}

void EqSection::showChartBand(int band)
{
    // The chart may show another editor's channel by now.
    if (!w.gainSliders[band]->isVisible())
        return;
    HoldReady hold(ready);
    bandOnChart(band);
}

// The record's band on the chart, as far as the band's held controls allow.
void EqSection::bandOnChart(int band)
{
    selectPoint(band);
    if (!SliderHold::held(w.gainSliders[band]))
        chart->setSelectedGain(float(AllData::rawToDb(rec.gain[band])));
    chart->setSelectedFreq(float(rec.freq[band]));
    if (!SliderHold::held(w.qBoxes[band]))
        chart->setSelectedQ(float(rec.q[band]) / 10.0f);
}

bool EqSection::chartHolds(int band) const
{
    return SliderHold::held(chart->bandHold(band));
}

void EqSection::waitForChart(int band)
{
    // Setting the curve may have ended the drag: then the band shows now.
    SliderHold::refresh(chart->bandHold(band), bandWord(band), [this, band] { showChartBand(band); });
}

bool EqSection::showFreq(int band)
{
    return SliderHold::refresh(w.freqEdits[band], [this, band] { setBandFreqText(band, float(rec.freq[band])); });
}

bool EqSection::showQ(int band)
{
    return SliderHold::refresh(w.qBoxes[band], rec.q[band], [this, band] {
        HoldReady hold(ready);
        setBandQText(band, float(rec.q[band]) / 10.0f);
    });
}

float EqSection::shownQ(int band) const
{
    const DDoubleSpinBox* box = w.qBoxes[band];
    return SliderHold::held(box) ? float(box->value()) : float(rec.q[band]) / 10.0f;
}

void EqSection::keepBand(SliderHold::HeldFields& held, int band) const
{
    held.keep(w.gainSliders[band], rec.gain[band]);
    held.keep(w.qBoxes[band], rec.q[band], qToRaw(float(w.qBoxes[band]->value())));
    // A drag's band, while its last frame is not answered.
    const QObject* handle = chart->bandHold(band);
    if (w.gainSliders[band]->isVisible() && SliderHold::ahead(handle)) {
        const EQ_ChartData shown = chart->eqData();
        held.keep(handle, rec.freq[band], int(shown.freq[band]));
        held.keep(handle, rec.gain[band], AllData::dbToRaw(shown.gain[band]));
        held.keep(handle, rec.q[band], qToRaw(shown.q[band]));
    }
}

bool EqSection::showCut(int which)
{
    // A dragged cut handle keeps the slider and its label with it until its hold ends.
    QObject* handle = chart->bandHold(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    if (!SliderHold::refresh(handle, [this, which] { showCutSlider(which); }))
        return false;
    return !SliderHold::held(which == 0 ? w.lowCutSlider : w.highCutSlider);
}

void EqSection::showCutSlider(int which)
{
    QSlider* slider = which == 0 ? w.lowCutSlider : w.highCutSlider;
    SliderHold::refresh(slider, [this, which, slider] {
        HoldReady hold(ready);
        if (slider->isVisible())
            chart->showCutFreq(which, which == 0 ? *rec.hpfFreq : *rec.lpfFreq);
        setCutLabel(which);
        placeCutSlider(which);
    });
}

float EqSection::shownGain(int band) const
{
    const QSlider* slider = w.gainSliders[band];
    return float(AllData::rawToDb(SliderHold::held(slider) ? slider->value() : rec.gain[band]));
}

int EqSection::shownCutFreq(int which) const
{
    if (SliderHold::held(chart->bandHold(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint))) {
        const EQ_ChartData shown = chart->eqData();
        return int(which == 0 ? shown.lowCutFreq : shown.highCutFreq);
    }
    const QSlider* slider = which == 0 ? w.lowCutSlider : w.highCutSlider;
    if (SliderHold::held(slider))
        return chart->cutFreqAtSliderPos(which, slider->value());
    return which == 0 ? *rec.hpfFreq : *rec.lpfFreq;
}

void EqSection::releaseHolds()
{
    for (int b = 0; b < bands; ++b)
        SliderHold::release(w.gainSliders[b]);
    SliderHold::release(w.lowCutSlider);
    SliderHold::release(w.highCutSlider);
    SliderHold::release(chart->bandHold(Chartview::LowCutPoint));
    SliderHold::release(chart->bandHold(Chartview::HighCutPoint));
}

void EqSection::showCutHandles()
{
    chart->setCutHandlesMovable(true);
    chart->setHighCutVisible(true);
    chart->setLowCutVisible(true);
}

void EqSection::load()
{
    if (!rec.isValid())
        return;
    HoldReady hold(ready);
    // A drag made on another editor's curve holds nothing here.
    if (chart->curveOwner() != this) {
        releaseChartHolds();
        chart->setCurveOwner(this);
    }
    // Loading a new record releases the sliders first (the page does), so
    // only a reload of the same record finds one held: the chart shows what
    // the held slider shows.
    showCutHandles();
    EQ_ChartData data;
    const EQ_ChartData before = chart->eqData();
    bool kept[EQ_ChartData::MaxBands] = {};
    for (int b = 0; b < bands; ++b) {
        if (chartHolds(b)) {
            kept[b] = true;
            data.freq[b] = before.freq[b];
            data.gain[b] = before.gain[b];
            data.q[b] = before.q[b];
            continue;
        }
        data.freq[b] = float(rec.freq[b]);
        data.gain[b] = shownGain(b);
        data.q[b] = shownQ(b);
    }
    if (rec.lowShelf)
        data.type[0] = *rec.lowShelf;
    if (rec.highShelf && bands > 4)
        data.type[4] = *rec.highShelf;
    data.lowCutFreq = float(shownCutFreq(0));
    data.highCutFreq = float(shownCutFreq(1));
    data.lowCutType = *rec.hpfType;
    data.highCutType = *rec.lpfType;
    data.bandCount = bands;
    chart->setRefreshEnabled(false);
    chart->setEqData(data);

    refreshSwitch();
    for (int b = 0; b < bands; ++b) {
        showGain(b);
        showFreq(b);
        showQ(b);
        if (kept[b])
            waitForChart(b);
    }
    for (int shelf : {int(LowShelfBand), int(HighShelfBand)}) {
        if (!shelfField(shelf))
            continue;
        shelfLooks(shelf);
        chart->setBandType(shelfBand(shelf), *shelfField(shelf));
    }
    showCut(0);
    showCut(1);
    refreshCutType(0);
    refreshCutType(1);
}

void EqSection::finishLoad()
{
    chart->setRefreshEnabled(true);
}

void EqSection::reload()
{
    if (!rec.isValid())
        return;
    load();
    finishLoad();
}

void EqSection::gainSliderMoved(int band, int value)
{
    if (!acting() || !validBand(band))
        return;
    rec.gain[band] = value;
    sendBandGain(band, true);
    emitEdited(BandGain, band);
}

void EqSection::gainEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    float typed = 0.0f;
    if (!readNumber(w.gainEdits[band], &typed)) {
        setBandGainWidgets(band, float(AllData::rawToDb(rec.gain[band])));
        dropFocus(w.gainEdits[band]);
        return;
    }
    const float dB = qBound(-12.0f, typed, 12.0f);
    rec.gain[band] = AllData::dbToRaw(dB);
    sendBandGain(band, true);
    dropFocus(w.gainEdits[band]);
    emitEdited(BandGain, band);
}

void EqSection::freqEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    float v = 0.0f;
    if (!readNumber(w.freqEdits[band], &v)) {
        setBandFreqText(band, float(rec.freq[band]));
        dropFocus(w.freqEdits[band]);
        return;
    }
    int hz;
    if (v > 20000.0f)
        hz = 20000;
    else if (v < 20.0f)
        hz = 20;
    else
        hz = int(v);
    rec.freq[band] = hz;
    sendBandFreq(band, hz, true);
    dropFocus(w.freqEdits[band]);
    emitEdited(BandFreq, band);
}

void EqSection::qEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    DDoubleSpinBox* box = w.qBoxes[band];
    const float q = float(box->value());
    rec.q[band] = qToRaw(q);
    sendBandQ(band, q, true);
    if (box->isEnterPressed())
        box->clearFocus();
    emitEdited(BandQ, band);
}

void EqSection::cutSliderMoved(int which, int position)
{
    if (!acting() || (which != 0 && which != 1))
        return;
    selectPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    const int hz = chart->setCutFreqFromSliderPos(which, position);
    (which == 0 ? *rec.hpfFreq : *rec.lpfFreq) = hz;
    setCutLabel(which);
    emitSend(which == 0 ? TypeHpfFreq : TypeLpfFreq, -1);
    emitEdited(which == 0 ? HpfFreq : LpfFreq, -1);
}

void EqSection::cutTypeChosen(int which, int index)
{
    if (!acting() || (which != 0 && which != 1))
        return;
    if (which == 0) {
        *rec.hpfType = index;
        chart->setLowCutType(index);
    } else {
        *rec.lpfType = index;
        chart->setHighCutType(index);
    }
    emitSend(which == 0 ? TypeHpfType : TypeLpfType, -1);
    emitEdited(which == 0 ? HpfType : LpfType, -1);
}

void EqSection::toggleEqSwitch()
{
    if (!acting())
        return;
    *rec.eqSwitch = *rec.eqSwitch ? 0 : 127;
    emitSend(TypeEqSwitch, -1);
    emitEdited(EqSwitch, -1);
    refreshSwitch();
}

void EqSection::chooseShelf(int shelf, bool asShelf)
{
    if (!acting() || (shelf != LowShelfBand && shelf != HighShelfBand) || !shelfField(shelf))
        return;
    *shelfField(shelf) = asShelf ? 127 : 0;
    emitSend(shelf == LowShelfBand ? TypeLowShelf : TypeHighShelf, -1);
    emitEdited(shelf == LowShelfBand ? LowShelf : HighShelf, -1);
    refreshShelf(shelf);
}

void EqSection::selectBand(int band)
{
    if (validBand(band))
        w.gainSliders[band]->setFocus(Qt::OtherFocusReason);
}

void EqSection::applyChartValue(const GEQ_Param& param)
{
    if (!rec.isValid())
        return;
    HoldReady hold(ready);
    const int i = param.index;
    if (validBand(i)) {
        rec.freq[i] = param.freq;
        rec.gain[i] = AllData::dbToRaw(param.gain);
        rec.q[i] = qToRaw(param.q);
        sendBandGain(i, false);
        sendBandFreq(i, param.freq, false);
        sendBandQ(i, param.q, false);
        SliderHold::sent(chart->bandHold(i), bandWord(i));
        emitEdited(Band, i);
    } else if (i == Chartview::LowCutPoint || i == Chartview::HighCutPoint) {
        const int which = i == Chartview::LowCutPoint ? 0 : 1;
        (which == 0 ? *rec.hpfFreq : *rec.lpfFreq) = param.freq;
        placeCutSlider(which);
        setCutLabel(which);
        emitSend(which == 0 ? TypeHpfFreq : TypeLpfFreq, -1);
        emitEdited(which == 0 ? HpfFreq : LpfFreq, -1);
    }
}

void EqSection::syncCutSliders()
{
    if (!rec.isValid())
        return;
    showCut(0);
    showCut(1);
}

void EqSection::refreshBands()
{
    if (!rec.isValid())
        return;
    HoldReady hold(ready);
    EQ_ChartData data = chart->eqData();
    bool kept[EQ_ChartData::MaxBands] = {};
    for (int b = 0; b < bands; ++b) {
        kept[b] = chartHolds(b);
        if (kept[b])
            continue; // the drag's band stays
        data.freq[b] = float(rec.freq[b]);
        data.gain[b] = shownGain(b);
        data.q[b] = shownQ(b);
    }
    chart->setRefreshEnabled(false);
    chart->setEqData(data);
    for (int b = 0; b < bands; ++b) {
        showGain(b);
        showFreq(b);
        showQ(b);
        if (kept[b])
            waitForChart(b);
    }
    chart->setRefreshEnabled(true);
}

void EqSection::prepareWidgets(QWidget* owner)
{
    auto* gainValidator = new QDoubleValidator(-99999, 99999, 1, owner);
    gainValidator->setNotation(QDoubleValidator::StandardNotation);
    gainValidator->setLocale(AllData::numberFormat());
    auto* freqValidator = new QIntValidator(0, 99999, owner);
    freqValidator->setLocale(AllData::numberFormat());
    for (QLineEdit* e : w.gainEdits)
        e->setValidator(gainValidator);
    for (QLineEdit* e : w.freqEdits)
        e->setValidator(freqValidator);
    for (QComboBox* combo : {w.lowCutCombo, w.highCutCombo})
        attachPopupList(combo, owner);
}

void EqSection::installFocusFilter(QObject* filterOwner)
{
    for (int b = 0; b < bands; ++b)
        w.gainSliders[b]->installEventFilter(filterOwner);
    w.lowCutSlider->installEventFilter(filterOwner);
    w.highCutSlider->installEventFilter(filterOwner);
}

void EqSection::focusEvent(QObject* watched, QEvent* event, bool highCutToo)
{
    if (event->type() != QEvent::FocusIn)
        return;
    for (int b = 0; b < bands; ++b) {
        if (watched == w.gainSliders[b]) {
            selectPoint(b);
            return;
        }
    }
    if (watched == w.lowCutSlider)
        selectPoint(Chartview::LowCutPoint);
    else if (highCutToo && watched == w.highCutSlider)
        selectPoint(Chartview::HighCutPoint);
}

void EqSection::refreshCutFreq(int which)
{
    if (!rec.isValid() || (which != 0 && which != 1))
        return;
    // A held slider, its label and the handle stay the operator's.
    if (!SliderHold::held(which == 0 ? w.lowCutSlider : w.highCutSlider))
        selectPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    showCut(which);
}

void EqSection::refreshCutType(int which)
{
    if (!rec.isValid())
        return;
    if (which != 0 && which != 1)
        return;
    QComboBox* combo = which == 0 ? w.lowCutCombo : w.highCutCombo;
    const int type = which == 0 ? *rec.hpfType : *rec.lpfType;
    SliderHold::refresh(combo, type, [this, which, combo] {
        HoldReady hold(ready);
        const int now = which == 0 ? *rec.hpfType : *rec.lpfType;
        combo->setCurrentIndex(now);
        if (which == 0)
            chart->setLowCutType(now);
        else
            chart->setHighCutType(now);
    });
}

void EqSection::refreshSwitch(bool toChart)
{
    if (!rec.isValid())
        return;
    const bool bypass = AllData::setSwitchButton(*rec.eqSwitch, w.eqSwitch);
    if (toChart)
        chart->setBypass(bypass);
}

void EqSection::refreshBand(int band)
{
    if (!rec.isValid() || !validBand(band))
        return;
    // Held controls keep the operator's values, in the chart too; a dragged
    // handle keeps the drag's band until its hold ends.
    showGain(band);
    showFreq(band);
    showQ(band);
    QObject* handle = chart->bandHold(band);
    if (SliderHold::held(handle)) {
        waitForChart(band);
        return;
    }
    SliderHold::refresh(handle, bandWord(band), [] {});
    bandOnChart(band);
}

void EqSection::shelfLooks(int shelf)
{
    qint32* field = rec.isValid() ? shelfField(shelf) : nullptr;
    if (!field)
        return;
    QToolButton* asShelf = shelf == LowShelfBand ? w.lowShelfButton : w.highShelfButton;
    QToolButton* asPeak = shelf == LowShelfBand ? w.lowPeakButton : w.highPeakButton;
    const bool on = *field != 0;
    if (asShelf)
        asShelf->setStyleSheet(QLatin1String(on ? shelfChosenLook : shelfUnchosenLook));
    if (asPeak)
        asPeak->setStyleSheet(QLatin1String(on ? shelfUnchosenLook : shelfChosenLook));
}

void EqSection::refreshShelf(int shelf)
{
    qint32* field = rec.isValid() ? shelfField(shelf) : nullptr;
    if (!field)
        return;
    shelfLooks(shelf);
    selectPoint(shelfBand(shelf));
    chart->setBandType(shelfBand(shelf), *field);
}

void EqSection::setBandGainWidgets(int band, float dB)
{
    if (!validBand(band))
        return;
    setBandGainText(band, dB);
    if (rec.isValid())
        w.gainSliders[band]->setValue(rec.gain[band]);
}

void EqSection::setBandGainText(int band, float dB)
{
    w.gainEdits[band]->setText(QString::number(double(dB), 'f', 1));
}

void EqSection::setBandFreqText(int band, float hz)
{
    if (validBand(band))
        w.freqEdits[band]->setText(QString::number(double(hz), 'g', 6));
}

void EqSection::setBandQText(int band, float q)
{
    if (validBand(band))
        w.qBoxes[band]->setValue(double(q));
}

void EqSection::sendBandGain(int band, bool toChart)
{
    if (!rec.isValid() || !validBand(band))
        return;
    selectPoint(band);
    const float g = float(AllData::rawToDb(rec.gain[band]));
    if (toChart)
        chart->setSelectedGain(g);
    setBandGainWidgets(band, g);
    emitSend(TypeBand, band);
}

void EqSection::sendBandFreq(int band, int hz, bool toChart)
{
    if (!rec.isValid() || !validBand(band))
        return;
    selectPoint(band);
    if (toChart)
        chart->setSelectedFreq(float(hz));
    setBandFreqText(band, float(hz));
    emitSend(TypeBand, band);
}

void EqSection::sendBandQ(int band, float q, bool toChart)
{
    if (!rec.isValid() || !validBand(band))
        return;
    selectPoint(band);
    if (toChart)
        chart->setSelectedQ(q);
    setBandQText(band, q);
    emitSend(TypeBand, band);
}
