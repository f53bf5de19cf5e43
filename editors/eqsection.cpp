/*
 * Keeps the EQ bands, cut filters, EQ switch and shelf buttons of a page, the fields of a channel
 * record and the frequency chart in step. EqRecord points into the record, EqWidgets collects the
 * page's controls by name, and EqSection joins both with the chart. Operator input is stored in
 * the record first, then shown in the other views, then reported through the send and edited
 * callbacks. Loading runs the other way, with the shared ready flag held false while values go
 * into the controls. load leaves chart refreshing off, so finishLoad has to follow it.
 */
#include "eqsection.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include <cmath>

#include "alldata.h"
#include "ddoublespinbox.h"
#include "dlistview.h"
#include "eqscale.h"

namespace {

// Command types of the section (AllData::buildCommand).
enum {
    // The low cut (which = 0) travels under the HPF types and the high cut (which = 1) under the
    // LPF types. TypeBand goes with a band index, the others with -1.
    TypeBand = 4, TypeEqSwitch = 5, TypeLpfFreq = 10, TypeHpfFreq = 11, TypeLpfType = 12,
    TypeHpfType = 14, TypeHighShelf = 24, TypeLowShelf = 25
};

QString hzText(double hz)
{
    return QString::number(hz, 'g', 6) + QStringLiteral("Hz");
}

// Returns nullptr when the page has no child of that name and type, which is how a page without
// shelf buttons is told apart.
template <class T> T* child(QWidget* page, const QString& name)
{
    return page->findChild<T*>(name);
}

// Works for any record type that uses these member names. The result points into r, so r has to
// outlive it. Shelf pointers are not set here, because output records are served without them.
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

// The two looks are exchanged by shelfLooks: the button of the active form gets the green fill,
// its partner the transparent one.
const char* const EqSection::shelfChosenLook =
    "QToolButton{    border-radius: 4px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* const EqSection::shelfUnchosenLook =
    "QToolButton{    border-radius: 4px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(222, 222, 222,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";

// The shelf pointers are left out on purpose of this test: a record without shelves is still
// valid, so shelf code checks for them separately.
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
    // Widget names count from 1 but the lists from 0, so band 0 is horizontalSlider_DB1. A widget
    // that is not found still takes up its place in the list, which keeps the indexes aligned.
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

// The number of gain sliders sets the band count, capped at the chart's MaxBands. The chart and
// the ready flag are kept as pointers to objects owned elsewhere, so both must outlive the
// section.
EqSection::EqSection(Chartview* chart, const EqWidgets& widgets, bool* ready, QObject* parent)
    : QObject(parent)
    , chart(chart)
    , w(widgets)
    , ready(ready)
    , bands(qMin(widgets.gainSliders.size(), int(EQ_ChartData::MaxBands)))
{
    // These checks act in debug builds only. The shelf and peak buttons are not among them because
    // a page may do without.
    Q_ASSERT(chart && ready);
    Q_ASSERT(w.gainEdits.size() >= bands && w.freqEdits.size() >= bands && w.qBoxes.size() >= bands);
    Q_ASSERT(w.lowCutSlider && w.highCutSlider && w.lowCutLabel && w.highCutLabel);
    Q_ASSERT(w.lowCutCombo && w.highCutCombo && w.eqSwitch);
}

bool EqSection::editsChannel(int channel, const QWidget* page)
{
    // Must come before the comparison, or a page with no channel loaded could match a negative
    // current channel.
    if (channel < 0)
        return false;
    const int current = DeviceState::currentChannel;
    if (channel == current)
        return true;
    // While a DCA group is the current channel, a page that is still visible goes on editing its
    // own channel.
    return current >= AllData::FirstDca && current < AllData::FirstDca + AllData::DcaCount && page && page->isVisible();
}

int EqSection::qToRaw(float q)
{
    return eqscale::rawQ(q);
}

// The edit's number in the fields' one format; false for text that is not one.
bool EqSection::readNumber(const QLineEdit* edit, float* value)
{
    bool ok = false;
    const float v = AllData::numberFormat().toFloat(edit->text().trimmed(), &ok);
    // NaN and infinity must not get through: a NaN would fail both range comparisons in freqEdited
    // and reach the conversion to int.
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


// The callback receives no value, only the command type and band, so the record has to hold the
// new value before this is called.
void EqSection::emitSend(int type, int index)
{
    if (send)
        send(type, index);
}

void EqSection::emitEdited(Field field, int band)
{
    if (edited)
        edited(field, band);
}

// The selection is static in Chartview and thus shared; the test avoids setting the same point
// again.
void EqSection::selectPoint(int point)
{
    if (Chartview::selectedPoint() != point)
        chart->setSelectedPoint(point);
}

void EqSection::setCutLabel(int which, int hz)
{
    QLabel* label = which == 0 ? w.lowCutLabel : w.highCutLabel;
    label->setText(hzText(hz));
}

// Leaves the slider alone when its position already gives the frequency, so a
// step by key or wheel is not pulled back by the truncating inverse.
void EqSection::placeCutSlider(int which, int hz)
{
    QSlider* slider = cutSlider(which);
    const int pos = chart->cutSliderPosOf(hz);
    if (slider->value() != pos && chart->cutFreqAtSliderPos(which, slider->value()) == hz)
        return;
    slider->setValue(pos);
}

// Reads through FieldHold, so a field the operator holds gives the operator's value, which can
// differ from the one in the record.
float EqSection::shownGain(int band) const
{
    return float(AllData::rawToDb(FieldHold::shown(rec.gain[band])));
}

// Raw Q counts tenths: raw 15 is shown as 1.5.
float EqSection::shownQ(int band) const
{
    return float(FieldHold::shown(rec.q[band])) / 10.0f;
}

// Tells whether the chart currently shows this record. One field is enough as a mark, because load
// binds all points of a record together. The validity test comes first since the pointer is
// dereferenced.
bool EqSection::onChart() const
{
    return rec.isValid() && chart->showsField(*rec.hpfFreq);
}

// Ties each control to its record field together with the conversion that puts a raw value into
// that control. Afterwards SliderHold::show on a control is enough to bring it up to date. The
// gain field has two views, slider and edit.
void EqSection::bindControls()
{
    for (int b = 0; b < bands; ++b) {
        SliderHold::bind(w.gainSliders[b], rec.gain[b], [this, b](int v) { w.gainSliders[b]->setValue(v); });
        SliderHold::bind(w.gainEdits[b], rec.gain[b],
                         [this, b](int v) { setBandGainText(b, float(AllData::rawToDb(v))); });
        SliderHold::bind(w.freqEdits[b], rec.freq[b], [this, b](int v) { setBandFreqText(b, float(v)); });
        SliderHold::bind(w.qBoxes[b], rec.q[b], [this, b](int v) { setBandQText(b, float(v) / 10.0f); });
    }
    for (int which : {0, 1}) {
        SliderHold::bind(
            cutSlider(which), cutFreq(which),
            [this, which](int hz) {
                // The label is written on its own because placeCutSlider may leave the slider
                // where it is.
                setCutLabel(which, hz);
                placeCutSlider(which, hz);
            },
            [this, which](int pos) { return chart->cutFreqAtSliderPos(which, pos); });
        // The extra function above turns a slider position into Hz, as the cut slider's position
        // is not the stored value. The combo needs none: its index is the stored type.
        SliderHold::bind(cutCombo(which), cutType(which),
                         [this, which](int type) { cutCombo(which)->setCurrentIndex(type); });
    }
}

// Does not check the band; callers do that or loop below bands.
void EqSection::showBandControls(int band)
{
    SliderHold::show(w.gainSliders[band]);
    SliderHold::show(w.gainEdits[band]);
    SliderHold::show(w.freqEdits[band]);
    SliderHold::show(w.qBoxes[band]);
}

void EqSection::showControls()
{
    if (!rec.isValid())
        return;
    for (int b = 0; b < bands; ++b)
        showBandControls(b);
    for (int which : {0, 1}) {
        SliderHold::show(cutSlider(which));
        SliderHold::show(cutCombo(which));
    }
}

void EqSection::showCut(int which)
{
    SliderHold::show(cutSlider(which));
    chart->showPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
}

// Compares with the shown value, not the stored one, since that is what the operator sees. Returns
// true only when a change was committed, which applyChartValue uses to decide on sending.
bool EqSection::stepField(qint32& field, int value, QObject* by)
{
    if (shown(field) == value)
        return false;
    commitField(field, value, by);
    return true;
}

// Stores first, then reports the step. A control bound to this very field reports it as its own
// step through SliderHold; for any other origin FieldHold is told about the field directly.
void EqSection::commitField(qint32& field, int value, QObject* by)
{
    field = value;
    if (SliderHold::fieldOf(by) == FieldHold::Key(field))
        SliderHold::stepped(by, value);
    else
        FieldHold::stepLinked(field, value, true, by);
}

// QLineEdit clears its modified flag on setText, so text written back by setBandGainText or
// setBandFreqText counts as untouched until the operator types again.
void EqSection::typedField(qint32& field, int value, QLineEdit* edit)
{
    // Text the operator typed is theirs, even the value shown when typing began;
    // an edit left with nothing typed changes nothing.
    if (edit->isModified())
        commitField(field, value, edit);
    else
        stepField(field, value, edit);
}

// Always writes the field, but returns true only if the views showed something else before, so
// callers redraw the other views just in that case. The comparison has to come before the
// assignment, which can change what shown returns.
bool EqSection::store(qint32& field, int value)
{
    const bool stepped = shown(field) == value;
    field = value;
    return !stepped;
}

// One frame carries the whole band, so gain, frequency and Q edits all end here.
void EqSection::sendBand(int band)
{
    selectPoint(band);
    emitSend(TypeBand, band);
}

void EqSection::sendCut(int which)
{
    emitSend(which == 0 ? TypeHpfFreq : TypeLpfFreq, -1);
    emitEdited(which == 0 ? HpfFreq : LpfFreq, -1);
}

// Covers the same fields that bindControls binds; a field added there needs its release here. The
// EQ switch and shelves are not bound and so have nothing to release.
void EqSection::releaseHolds()
{
    if (!rec.isValid())
        return;
    for (int b = 0; b < bands; ++b) {
        FieldHold::end(rec.gain[b]);
        FieldHold::end(rec.q[b]);
        FieldHold::end(rec.freq[b]);
    }
    for (int which : {0, 1}) {
        FieldHold::end(cutFreq(which));
        FieldHold::end(cutType(which));
    }
}

void EqSection::showCutHandles()
{
    chart->setCutHandlesMovable(true);
    chart->setHighCutVisible(true);
    chart->setLowCutVisible(true);
}

// The curve shows what the fields' views show: a reload of the record shown
// already keeps every hold and a drag under way.
void EqSection::load()
{
    if (!rec.isValid())
        return;
    // Restores the previous flag value on return, so a load nested in another one does not raise
    // it too early.
    const QScopedValueRollback<bool> loading(*ready, false);
    // Has to be read before setPointFields below, which binds the chart to this record and would
    // make the answer true every time.
    const bool sameCurve = onChart();
    bindControls();
    // Each point of the chart is a view of its fields: one bind each.
    for (int b = 0; b < EQ_ChartData::MaxBands; ++b) {
        // Runs to the chart's full band count, so that points beyond this page's bands lose the
        // fields of a record shown earlier.
        if (b < bands)
            chart->setPointFields(b, rec.freq[b], rec.gain[b], rec.q[b]);
        else
            chart->setPointFields(b, {});
    }
    chart->setPointFields(Chartview::LowCutPoint, cutFreq(0), cutType(0));
    chart->setPointFields(Chartview::HighCutPoint, cutFreq(1), cutType(1));
    showCutHandles();
    EQ_ChartData data;
    for (int b = 0; b < bands; ++b) {
        data.freq[b] = float(shown(rec.freq[b]));
        data.gain[b] = shownGain(b);
        data.q[b] = shownQ(b);
    }
    if (rec.lowShelf)
        data.type[0] = *rec.lowShelf;
    // Index 4 is the fifth band; with fewer bands there is no point for a high shelf.
    if (rec.highShelf && bands > 4)
        data.type[4] = *rec.highShelf;
    data.lowCutFreq = float(shown(cutFreq(0)));
    data.highCutFreq = float(shown(cutFreq(1)));
    data.lowCutType = shown(cutType(0));
    data.highCutType = shown(cutType(1));
    data.bandCount = bands;
    // Stays off when load returns, so the caller can finish its own part of the page before
    // finishLoad turns it on again.
    chart->setRefreshEnabled(false);
    chart->setEqData(data, sameCurve);

    refreshSwitch();
    for (int shelf : {int(LowShelfBand), int(HighShelfBand)}) {
        if (!shelfField(shelf))
            continue;
        shelfLooks(shelf);
        chart->setBandType(shelfBand(shelf), *shelfField(shelf));
    }
    showControls();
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
    // If the views already show the value, only the sending is left to do; the frame goes out
    // either way.
    if (store(rec.gain[band], value)) {
        SliderHold::show(w.gainEdits[band]);
        chart->showPoint(band);
    }
    sendBand(band);
    emitEdited(BandGain, band);
}

void EqSection::gainEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    QLineEdit* edit = w.gainEdits[band];
    float typed = 0.0f;
    if (readNumber(edit, &typed)) {
        // Limits the gain to ±12 dB: typing 20 stores and shows 12.0, while unreadable text sends
        // nothing.
        const float dB = qBound(-12.0f, typed, 12.0f);
        typedField(rec.gain[band], AllData::dbToRaw(dB), edit);
        sendBand(band);
        emitEdited(BandGain, band);
    }
    dropFocus(edit);
    // The text shows the band's gain (or what was there before text that is no number).
    setBandGainText(band, shownGain(band));
}

void EqSection::freqEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    QLineEdit* edit = w.freqEdits[band];
    float v = 0.0f;
    if (readNumber(edit, &v)) {
        // The limits are applied before the conversion, so int never sees a huge number. 25000
        // becomes 20000, 5 becomes 20, and 999.9 is cut to 999.
        const int hz = v > 20000.0f ? 20000 : v < 20.0f ? 20 : int(v);
        typedField(rec.freq[band], hz, edit);
        sendBand(band);
        emitEdited(BandFreq, band);
    }
    dropFocus(edit);
    setBandFreqText(band, float(shown(rec.freq[band])));
}

void EqSection::qEdited(int band)
{
    if (!acting() || !validBand(band))
        return;
    DDoubleSpinBox* box = w.qBoxes[band];
    if (store(rec.q[band], qToRaw(float(box->value()))))
        chart->showPoint(band);
    sendBand(band);
    // Focus is given up only after Enter; otherwise it stays as the user left it.
    if (box->isEnterPressed())
        box->clearFocus();
    emitEdited(BandQ, band);
}

// The slider delivers a position, which the chart converts to Hz for storing. The label is set on
// every move, even when store reports that the views already show this frequency.
void EqSection::cutSliderMoved(int which, int position)
{
    if (!acting() || (which != 0 && which != 1))
        return;
    selectPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    const int hz = chart->cutFreqAtSliderPos(which, position);
    if (store(cutFreq(which), hz))
        chart->showPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    setCutLabel(which, hz);
    sendCut(which);
}

// The combo index is stored as the type value itself, so the order of the combo's entries in the
// form must not change.
void EqSection::cutTypeChosen(int which, int index)
{
    if (!acting() || (which != 0 && which != 1))
        return;
    if (store(cutType(which), index))
        chart->showPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    emitSend(which == 0 ? TypeHpfType : TypeLpfType, -1);
    emitEdited(which == 0 ? HpfType : LpfType, -1);
}

// On is written as 127 and off as 0, but any non-zero value counts as on: both 1 and 127 toggle to
// 0.
void EqSection::toggleEqSwitch()
{
    if (!acting())
        return;
    *rec.eqSwitch = *rec.eqSwitch ? 0 : 127;
    emitSend(TypeEqSwitch, -1);
    emitEdited(EqSwitch, -1);
    refreshSwitch();
}

// Writes 127 for shelf and 0 for peak. Ignored when the record has no such shelf.
void EqSection::chooseShelf(int shelf, bool asShelf)
{
    if (!acting() || (shelf != LowShelfBand && shelf != HighShelfBand) || !shelfField(shelf))
        return;
    *shelfField(shelf) = asShelf ? 127 : 0;
    emitSend(shelf == LowShelfBand ? TypeLowShelf : TypeHighShelf, -1);
    emitEdited(shelf == LowShelfBand ? LowShelf : HighShelf, -1);
    refreshShelf(shelf);
}

// Only moves the keyboard focus. The chart selection follows when the focus event reaches
// focusEvent, so it depends on the filter from installFocusFilter.
void EqSection::selectBand(int band)
{
    if (validBand(band))
        w.gainSliders[band]->setFocus(Qt::OtherFocusReason);
}

// A drag's move: only the fields it moved are the operator's; the band's
// frame carries the others as their views show them. The chart stored and
// stepped its own fields already; a value it did not step is stepped here.
void EqSection::applyChartValue(const GEQ_Param& param)
{
    if (!rec.isValid())
        return;
    const QScopedValueRollback<bool> dragging(*ready, false);
    const int i = param.index;
    // True when the chart itself stepped this point of this record. stepField then finds nothing
    // new, yet the frames still have to go out.
    const bool byChart = chart->steppedPoint() == i && onChart();
    if (validBand(i)) {
        bool moved = stepField(rec.freq[i], param.freq, nullptr);
        // stepField stands before || moved so that it runs each time; the other way round, a moved
        // frequency would keep gain and Q from being stored.
        moved = stepField(rec.gain[i], AllData::dbToRaw(param.gain), nullptr) || moved;
        moved = stepField(rec.q[i], qToRaw(param.q), nullptr) || moved;
        if (!moved && !byChart)
            return;
        // One frame each for gain, frequency and Q, all alike.
        for (int n = 0; n < 3; ++n)
            sendBand(i);
        emitEdited(Band, i);
    } else if (i == Chartview::LowCutPoint || i == Chartview::HighCutPoint) {
        const int which = i == Chartview::LowCutPoint ? 0 : 1;
        // The same order matters here: the field is stepped before byChart is considered.
        if (stepField(cutFreq(which), param.freq, nullptr) || byChart)
            sendCut(which);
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
    const QScopedValueRollback<bool> refreshing(*ready, false);
    // Starts from the chart's present data, so the cut filters and band types stay as they are and
    // only the bands' values are replaced.
    EQ_ChartData data = chart->eqData();
    for (int b = 0; b < bands; ++b) {
        data.freq[b] = float(shown(rec.freq[b]));
        data.gain[b] = shownGain(b);
        data.q[b] = shownQ(b);
    }
    chart->setRefreshEnabled(false);
    chart->setEqData(data, true);
    for (int b = 0; b < bands; ++b)
        showBandControls(b);
    chart->setRefreshEnabled(true);
}

// The validators accept far more than the real ranges, because QLineEdit holds back
// editingFinished for text its validator refuses. A gain of 40 therefore reaches gainEdited and is
// limited there. They belong to owner, as setValidator takes no ownership.
void EqSection::prepareWidgets(QWidget* owner)
{
    auto* gainValidator = new QDoubleValidator(-99999, 99999, 1, owner);
    gainValidator->setNotation(QDoubleValidator::StandardNotation);
    // The same number format as in readNumber, so that accepted text can also be parsed.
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

// The owner's eventFilter has to pass the events on to focusEvent, or focusing a slider will not
// select its point.
void EqSection::installFocusFilter(QObject* filterOwner)
{
    for (int b = 0; b < bands; ++b)
        w.gainSliders[b]->installEventFilter(filterOwner);
    w.lowCutSlider->installEventFilter(filterOwner);
    w.highCutSlider->installEventFilter(filterOwner);
}

// Returns nothing, so whether the event is consumed is up to the calling filter. With highCutToo
// false, focus on the high cut slider leaves the selection alone.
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
    // A held field keeps the operator's value on the slider, its label and the handle.
    if (!FieldHold::held(cutFreq(which)))
        selectPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    showCut(which);
}

void EqSection::refreshCutType(int which)
{
    if (!rec.isValid() || (which != 0 && which != 1))
        return;
    SliderHold::show(cutCombo(which));
    chart->showPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
}

// With toChart false only the button changes, for callers that must leave the chart's bypass state
// alone.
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
    showBandControls(band);
    // The controls are updated in any case, but the chart may be showing another record, whose
    // points must not be touched.
    if (!onChart())
        return;
    // One held field is enough to leave the selection alone, so an incoming value does not pull it
    // away from what the operator is working on.
    const bool held = FieldHold::held(rec.freq[band]) || FieldHold::held(rec.gain[band]) || FieldHold::held(rec.q[band]);
    if (!held)
        selectPoint(band);
    chart->showPoint(band);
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

// Also selects the shelf's point, which is why load calls shelfLooks and setBandType itself and
// leaves the selection as it was.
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
    // Without the blocker the setValue below would come back as a slider move by the operator. The
    // text shows the dB passed in while the slider reads the record, so the record has to be
    // updated first.
    const QSignalBlocker quietSlider(w.gainSliders[band]);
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

// setValue raises no editingFinished, so showing a Q value does not run the edit path again.
void EqSection::setBandQText(int band, float q)
{
    if (validBand(band))
        w.qBoxes[band]->setValue(double(q));
}

// A band changed outside the band's controls (a preset, the stereo link): its
// controls and, with toChart, the chart show it; the band's frame goes out.
void EqSection::sendBandGain(int band, bool toChart)
{
    sendBandFrom(band, toChart);
}

void EqSection::sendBandFreq(int band, int, bool toChart)
{
    sendBandFrom(band, toChart);
}

void EqSection::sendBandQ(int band, float, bool toChart)
{
    sendBandFrom(band, toChart);
}

// The new value must already be in the record, since controls, chart and frame all take it from
// there. The edited callback is not called, so a listener of it that ends up here starts no loop.
void EqSection::sendBandFrom(int band, bool toChart)
{
    if (!rec.isValid() || !validBand(band))
        return;
    selectPoint(band);
    if (toChart)
        chart->showPoint(band);
    showBandControls(band);
    emitSend(TypeBand, band);
}
