/*
 * Keeps the EQ curve's values in eq and lets both the mouse and outside setters change them. A
 * change only notes which frame is wanted and calls update(); the next paint event composes that
 * frame and copies it to the widget. A press looks for a point in the hit rectangles that
 * placeBand and placeCutHandle store, startDrag fixes what is dragged, and each move writes the
 * value, steps the linked fields and emits valueChange. While a drag runs, the setters leave alone
 * the values it moves, and endDrag, which may be called at any time, releases the held fields.
 */
#include "chartview.h"

#include "alldata.h"
#include "eqresponse.h"
#include "eqscale.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>

// A macro rather than a function, so that __LINE__ gives the line of the call.
#define CHART_LOG() qDebug().noquote() << QStringLiteral("[chartview.cpp:%1]").arg(__LINE__)

// Static, so all charts in the process share one selection.
int Chartview::selectedPointIndex = Chartview::NoPoint;

// One line per point the chart shows from its fields; off unless enabled.
Q_LOGGING_CATEGORY(chartShows, "orvek.chart.shows", QtWarningMsg)

namespace {
constexpr int ConstructionWidth = 670;
constexpr int ConstructionHeight = 210;
constexpr float MinDrawnQ = 0.1f;
// Keeps coordinates well within int range, since converting a double that doesn't fit an int is
// undefined.
constexpr double CoordLimit = 100000.0;

using eqscale::toInt;

double clampCoord(double v)
{
    // Only NaN differs from itself. qBound can't be relied on to limit it, so it is replaced
    // before the bound.
    if (!(v == v))
        return 0.0;
    return qBound(-CoordLimit, v, CoordLimit);
}

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

// Equal, NaN included: a value the chart already holds.
bool sameValue(float a, float b)
{
    return a == b || (a != a && b != b);
}

const QColor baseBandColors[15] = {
    {170, 0, 0},    {0, 85, 0},     {170, 0, 127},  {0, 0, 127},    {85, 0, 0},
    {85, 0, 255},   {170, 85, 0},   {170, 85, 127}, {255, 85, 0},   {0, 170, 127},
    {85, 170, 0},   {85, 170, 127}, {129, 129, 0},  {61, 91, 45},   {94, 62, 94},
};
} // namespace

Chartview::Chartview(QWidget* parent)
    : QWidget(parent)
{
    // Signals carrying these types over a queued connection need them registered under these
    // names.
    qRegisterMetaType<GEQ_Param>("GEQ_Param");
    qRegisterMetaType<EQ_ChartData>("EQ_ChartData");
    // Bands past the 15 colours reuse them in turn.
    for (int b = 0; b < EQ_ChartData::MaxBands; ++b)
        bandColor[b] = baseBandColors[b % 15];
    resize(ConstructionWidth, ConstructionHeight);
    CHART_LOG() << "this" << this;
}

int Chartview::selectedPoint()
{
    return selectedPointIndex;
}

void Chartview::timerPaintIcon()
{
}

// ---- geometry -------------------------------------------------------------

void Chartview::updateLayout()
{
    // The plot lies 5 pixels inside the margins on each side, which is why width and height lose
    // 10.
    plotX = marginLeft + 5;
    plotY = marginTop + 5;
    plotW = widgetWidth - marginLeft - marginRight - 10;
    plotH = widgetHeight - marginTop - marginBottom - 10;
    plotRightX = toInt(plotX + plotW);
    // Pixels per dB: a plot 240 high with a range of 12 to -12 gives 10.
    yScale = plotH / float(std::abs(topDb) + std::abs(bottomDb));
    // Pixels per unit of natural logarithm. The axis spans three decades, 20 to 20000 Hz, so one
    // decade takes a third of the width.
    xScale = float(plotW / 3 / eqresponse::Ln10);
    zeroDbY = plotY + 12 * yScale;
    infoPos.setY(plotY + 33 * yScale);
    // The grid reads the fields set above and sets plotBottom, so it comes after them. The signal
    // goes last, when a slot asking for positions already gets the new layout.
    drawBackground();
    emit RangeChange();
}

float Chartview::freqToX(double hz) const
{
    return eqscale::freqToX(hz, plotX, xScale);
}

float Chartview::levelToY(double db) const
{
    // Higher levels have smaller y. With topDb 12, yScale 10 and plotY 5, 12 dB is at 5 and 0 dB
    // at 125.
    return float((topDb - db) * yScale + plotY);
}

int Chartview::freqAtX(int x) const
{
    // Without a positive scale, as in a widget too narrow for its margins, no x can be mapped, so
    // the lowest band frequency is the answer. Written this way the test catches NaN as well.
    if (!(xScale > 0.0f))
        return bandFreqMin;
    return eqscale::freqAtX(x, plotX, xScale);
}

// The slider scale: the current plot, or the construction size until the
// chart has a usable width.
void Chartview::sliderScale(float& width, float& scale) const
{
    if (plotW > 0.0f && xScale > 0.0f) {
        width = plotW;
        scale = xScale;
        return;
    }
    width = float(ConstructionWidth) - marginLeft - marginRight - 10;
    scale = float(width / 3 / eqresponse::Ln10);
}

// Marker position of a band; stores its marker and Q-handle hit rectangles.
void Chartview::placeBand(int band, double& x, double& y, float& a)
{
    x = clampCoord(freqToX(toInt(eq.freq[band])));
    // The gain is limited before scaling, so an extreme value still gives a usable marker
    // position.
    y = clampCoord(levelToY(qBound(-1.0e4f, eq.gain[band], 1.0e4f)));
    const int ix = toInt(x), iy = toInt(y);
    markerRect[band] = QRectF(ix - 11, iy - 11, 22, 22);
    // Distance from the marker to each Q arrow, shrinking as Q grows: a Q of 1.2 gives 140 pixels,
    // 6 gives 100 and 15 gives 25.
    a = float(clampCoord(10.0f * (15.0f - eq.q[band] / 1.2f)));
    // The hit area is centred 18 pixels beyond the start of the arrow and so covers the middle of
    // its 32 pixels.
    rightQRect[band] = QRectF(toInt(x + a + 18) - 10, iy - 11, 20, 22);
    leftQRect[band] = QRectF(toInt(x - a - 18) - 10, iy - 11, 20, 22);
}

// Handle position of a cut filter; false (rectangle kept) when it is not drawn.
bool Chartview::placeCutHandle(int which, double& x, double& y)
{
    const bool visible = which == 0 ? lowCutVisible : highCutVisible;
    // The high cut needs a bandCount of at least 1 and the low cut at least 0, so a count of -1
    // hides both.
    if (!visible || eq.bandCount < which)
        return false;
    x = clampCoord(freqToX(which == 0 ? eq.lowCutFreq : eq.highCutFreq));
    // This is the 0 dB height; a cut handle moves only sideways.
    y = topDb * yScale + plotY;
    cutHandleRect[which] = QRectF(x - 10, y - 10, 20, 20);
    return true;
}

// Hit rectangles of the curve as it is now, drawn yet or not.
void Chartview::placeAll()
{
    double x, y;
    float a;
    // A bandCount of -1 becomes 0 here, and the arrays are never indexed past MaxBands.
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < bands; ++b)
        placeBand(b, x, y, a);
    placeCutHandle(0, x, y);
    placeCutHandle(1, x, y);
}

// Asks for a frame without a highlighted point. It also drops the grabbed look of the Q handles
// and loads the section Qs for both cut types, which setEqData relies on after replacing eq.
void Chartview::redrawAll()
{
    if (!refreshEnabled)
        return;
    rightQGrabbed = leftQGrabbed = false;
    applyCutFilterType(eq.lowCutType, 0);
    applyCutFilterType(eq.highCutType, 1);
    // pendingFrame is used up by the next paint, while shownFrame stays so that setSelectedPoint
    // can tell which look is up. Since update() only schedules a paint, several requests in a row
    // cost one composition, and the last one decides the frame.
    pendingFrame = shownFrame = Frame::All;
    update();
}

// Asks for a frame with the selected point highlighted. It relies on the cached areas of the other
// bands, so a caller that changed one of those or the selection also has to call
// rebuildBandsLayer.
void Chartview::updateChart()
{
    if (!refreshEnabled)
        return;
    pendingFrame = shownFrame = Frame::Selected;
    update();
}

void Chartview::redrawAfterChange()
{
    if (selectedPointIndex < 0)
        redrawAll();
    else
        updateChart();
}

void Chartview::paintEvent(QPaintEvent*)
{
    // Has to come before the copy, as it renews frameLayer. With refreshing off it does nothing
    // and the last frame stays up.
    composePending();
    QPainter p(this);
    p.drawPixmap(0, 0, frameLayer);
}

void Chartview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    widgetWidth = width();
    widgetHeight = height();
    // Layout comes first, because the hit areas and frames asked for below depend on its scales.
    updateLayout();
    forgetHits();
    redrawAll();
    if (selectedPointIndex >= 0) {
        // The cached areas still have the old geometry. The request below then replaces the full
        // frame that redrawAll has just asked for.
        rebuildBandsLayer();
        updateChart();
    }
    emit sizeChange();
}

void Chartview::hideEvent(QHideEvent* event)
{
    // A hidden widget may never see the release that would end the drag.
    endDrag();
    QWidget::hideEvent(event);
}

bool Chartview::event(QEvent* event)
{
    // A box over the window takes the release: the drag ends here.
    if (event->type() == QEvent::WindowDeactivate)
        endDrag();
    return QWidget::event(event);
}

void Chartview::changeEvent(QEvent* event)
{
    // Qt delivers no mouse events to a disabled widget, so the release would be lost.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endDrag();
    QWidget::changeEvent(event);
}

// ---- response -------------------------------------------------------------

float Chartview::bandDb(int band, float f, float A) const
{
    // Display only: a Q of 0 (or below) from the console would divide by zero.
    const float q = eq.q[band] >= MinDrawnQ ? eq.q[band] : MinDrawnQ;
    return bandResponseDb(band, eq.type[band], f, eq.freq[band], q, A);
}

float Chartview::cutFiltersDb(float f) const
{
    // The leading :: picks the free function; without it the member of the same name would be
    // found.
    return ::cutFiltersDb(f, eq.lowCutFreq, lowCutQ, eq.highCutFreq, highCutQ);
}

void Chartview::applyCutFilterType(int type, int which)
{
    // An unknown type leaves the section Qs as they were, so the curve goes on with the last valid
    // filter shape.
    if (type < 0 || type >= eqresponse::CutFilterTypeCount || (which != 0 && which != 1))
        return;
    float* q = which == 0 ? lowCutQ : highCutQ;
    for (int k = 0; k < eqresponse::CutSections; ++k)
        q[k] = cutFilterSectionQ(type, k);
}

// Fills totalCurve with up to 717 points, the dB responses of all bands and cut filters added up,
// as filters in series multiply their gains. Points may lie above or below the plot;
// drawTotalCurve cuts them off.
void Chartview::buildTotalCurve()
{
    totalCurve.clear();
    float factor[EQ_ChartData::MaxBands];
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
    // The factor depends on the gain alone, so it is worked out once for each band instead of at
    // every frequency.
    for (int b = 0; b < bands; ++b)
        factor[b] = gainFactor(eq.gain[b]);
    for (int i = 27; i <= 743; ++i) {
        const float f = curveGridFreq(i);
        float sum = 0.0f;
        for (int b = 0; b < bands; ++b)
            sum += bandDb(b, f, factor[b]);
        const float cut = cutFiltersDb(f);
        const double x = freqToX(f);
        const double y = (topDb - double(cut + sum)) * yScale + plotY;
        // An infinite or NaN point is left out, since one such coordinate would spoil the whole
        // polyline.
        if (isFiniteValue(x) && isFiniteValue(y))
            totalCurve.append(QPointF(x, y));
    }
}

void Chartview::buildBandCurve(int band)
{
    // Cleared before the check, so a band out of range leaves an empty curve and drawBandArea
    // paints nothing instead of the previous band.
    bandCurve.clear();
    if (band < 0 || band >= EQ_ChartData::MaxBands)
        return;
    const float A = gainFactor(eq.gain[band]);
    for (int i = 8; i <= 252; ++i) {
        const float f = bandGridFreq(i);
        const double x = freqToX(f);
        const double y = (topDb - double(bandDb(band, f, A))) * yScale + plotY;
        if (isFiniteValue(x) && isFiniteValue(y))
            bandCurve.append(QPointF(x, y));
    }
}

// ---- editor operations ----------------------------------------------------

bool Chartview::isBandInUse(int point) const
{
    // MaxBands is the size of the arrays and bandCount how many bands the curve has; a count of -1
    // makes this false for each point.
    return point >= 0 && point < EQ_ChartData::MaxBands && point < eq.bandCount;
}

// A drag lasts only while the left button is really down: a release that
// went to a modal box or was otherwise lost ends it too. Moves carry the
// button state themselves.
bool Chartview::dragUnderWay() const
{
    return dragStarted() && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

bool Chartview::dragStarted() const
{
    return buttonDown && dragArmed && dragMode != DragMode::None;
}

bool Chartview::dragOwns(int point) const
{
    // The setters ask this, directly or through the two methods below, before they write, so that
    // a value from outside doesn't fight the mouse.
    return dragUnderWay() && point == dragIndex;
}

bool Chartview::dragMovesBand(int band) const
{
    return dragOwns(band) && dragMode == DragMode::Band;
}

bool Chartview::dragMovesQ(int band) const
{
    return dragOwns(band) && (dragMode == DragMode::RightQ || dragMode == DragMode::LeftQ);
}

void Chartview::endDrag()
{
    // Clearing these two is enough for dragStarted to fail, so a second call is harmless.
    buttonDown = false;
    dragMode = DragMode::None;
    // The fields the drag held go on for the hold time after its last move; a
    // press that moved nothing holds nothing.
    const QVector<FieldHold::Key> held = grabbed;
    // The list is emptied before the keys are let go; should a release lead back into this method,
    // it finds nothing to let go twice.
    grabbed.clear();
    for (const FieldHold::Key& k : held)
        FieldHold::letGo(k);
}

void Chartview::setPointFields(int point, FieldHold::Key freq, FieldHold::Key gainOrType, FieldHold::Key q)
{
    // Each watched field needs its own role number within this view: band 4 uses 12 to 14, the low
    // cut 1000 and 1001, the high cut 1002 and 1003. The value handed to the callback is ignored,
    // because showPoint reads all fields of the point again.
    const auto view = [this, point](int role, FieldHold::Key field) {
        if (field.isNull())
            FieldHold::forget(this, role);
        else
            FieldHold::watch(this, role, field, [this, point](int) { showPoint(point); });
    };
    if (point >= 0 && point < EQ_ChartData::MaxBands) {
        bandFields[point] = PointFields{freq, gainOrType, q};
        view(point * 3, freq);
        view(point * 3 + 1, gainOrType);
        view(point * 3 + 2, q);
    } else if (point == LowCutPoint || point == HighCutPoint) {
        const int which = point == LowCutPoint ? 0 : 1;
        cutFields[which] = CutFields{freq, gainOrType};
        view(1000 + which * 2, freq);
        view(1000 + which * 2 + 1, gainOrType);
    }
}

void Chartview::showPoint(int point)
{
    if (point >= 0 && point < EQ_ChartData::MaxBands) {
        const PointFields& f = bandFields[point];
        if (f.freq.isNull() && f.gain.isNull() && f.q.isNull())
            return;
        // A missing field is replaced by the value the chart already has, so showBand sees no
        // change in it.
        const int hz = f.freq.isNull() ? toInt(eq.freq[point]) : FieldHold::shown(f.freq);
        const float db = f.gain.isNull() ? eq.gain[point] : float(AllData::rawToDb(FieldHold::shown(f.gain)));
        // The field holds Q in tenths: 12 stands for 1.2.
        const float q = f.q.isNull() ? eq.q[point] : float(FieldHold::shown(f.q)) / 10.0f;
        showBand(point, hz, db, q);
    } else if (point == LowCutPoint || point == HighCutPoint) {
        const int which = point == LowCutPoint ? 0 : 1;
        const CutFields& f = cutFields[which];
        if (!f.freq.isNull())
            showCutFreq(which, FieldHold::shown(f.freq));
        if (f.type.isNull())
            return;
        if (which == 0)
            setLowCutType(FieldHold::shown(f.type));
        else
            setHighCutType(FieldHold::shown(f.type));
    }
}

bool Chartview::showsField(FieldHold::Key field) const
{
    // Unset entries are null keys themselves, so a null key would match the first of them.
    if (field.isNull())
        return false;
    for (const PointFields& f : bandFields)
        if (f.freq == field || f.gain == field || f.q == field)
            return true;
    for (const CutFields& f : cutFields)
        if (f.freq == field || f.type == field)
            return true;
    return false;
}

// Stores and steps what a move of mode on point changed in its fields; the
// chart is the view that stepped them, so nothing is shown back into it.
bool Chartview::stepMoved(int point, DragMode mode)
{
    bool stepped = false;
    const auto step = [this, &stepped](FieldHold::Key field, int value) {
        // A move too small to change the field's whole-number value counts as no step.
        if (field.isNull() || FieldHold::shown(field) == value)
            return;
        field.write(value);
        FieldHold::stepLinked(field, value, true, this);
        stepped = true;
    };
    if (mode == DragMode::Cut && (point == LowCutPoint || point == HighCutPoint)) {
        const int which = point == LowCutPoint ? 0 : 1;
        step(cutFields[which].freq, toInt(cutFreqRef(which)));
    } else if (point >= 0 && point < EQ_ChartData::MaxBands && mode == DragMode::Band) {
        // Keeps the value within a signed 16-bit range, the same limits emitPoint uses.
        step(bandFields[point].freq, qBound(-32768, toInt(eq.freq[point]), 32767));
        step(bandFields[point].gain, AllData::dbToRaw(eq.gain[point]));
    } else if (point >= 0 && point < EQ_ChartData::MaxBands && (mode == DragMode::RightQ || mode == DragMode::LeftQ)) {
        step(bandFields[point].q, eqscale::rawQ(eq.q[point]));
    }
    return stepped;
}

void Chartview::emitStepped(int index, bool stepped)
{
    // steppedIndex names the point only while the signal is being emitted, so a directly connected
    // slot can tell that the fields were written already. Restoring the earlier value keeps an
    // outer emission right if a slot causes another one.
    const int before = steppedIndex;
    steppedIndex = stepped ? index : int(NoPoint);
    emitPoint(index);
    steppedIndex = before;
}

// What a drag of mode on point moves: a band's marker its frequency and gain,
// a Q handle its Q, a cut handle its frequency.
QVector<FieldHold::Key> Chartview::movedFields(int point, DragMode mode) const
{
    QVector<FieldHold::Key> keys;
    if (mode == DragMode::Cut && (point == LowCutPoint || point == HighCutPoint))
        keys << cutFields[point == LowCutPoint ? 0 : 1].freq;
    else if (point >= 0 && point < EQ_ChartData::MaxBands && mode == DragMode::Band)
        keys << bandFields[point].freq << bandFields[point].gain;
    else if (point >= 0 && point < EQ_ChartData::MaxBands && (mode == DragMode::RightQ || mode == DragMode::LeftQ))
        keys << bandFields[point].q;
    // Fields that were never set are null keys, and there is nothing to hold for them.
    keys.removeAll(FieldHold::Key());
    return keys;
}

void Chartview::setSelectedPoint(int index)
{
    const Frame wanted = index == NoPoint ? Frame::All : Frame::Selected;
    // The index alone doesn't prove that nothing needs drawing: a change to another band may have
    // put up the full frame since, without the highlight. Hence the check of shownFrame.
    if (refreshEnabled && index == selectedPointIndex && !rightQGrabbed && !leftQGrabbed && shownFrame == wanted)
        return;
    rightQGrabbed = leftQGrabbed = false;
    selectedPointIndex = index;
    if (!refreshEnabled)
        return;
    if (index == NoPoint) {
        redrawAll();
        return;
    }
    // The cached layer leaves out the band selected before, so it no longer fits the new
    // selection.
    rebuildBandsLayer();
    updateChart();
}

void Chartview::setSelectedFreq(float hz)
{
    const int band = selectedPointIndex;
    if (!isBandInUse(band) || dragMovesBand(band))
        return;
    const float stored = eq.freq[band];
    setBandFreq(band, toInt(hz));
    // Compared after setBandFreq has limited the value, so a request beyond the range that ends on
    // the stored frequency causes no repaint.
    if (eq.freq[band] != stored)
        updateChart();
}

void Chartview::setSelectedGain(float db)
{
    const int band = selectedPointIndex;
    // The gain is stored without a limit; placeBand and the area drawing keep it within bounds on
    // screen.
    if (band < 0 || band >= EQ_ChartData::MaxBands || dragMovesBand(band) || sameValue(eq.gain[band], db))
        return;
    eq.gain[band] = db;
    updateChart();
}

void Chartview::setSelectedQ(float q)
{
    const int band = selectedPointIndex;
    if (band < 0 || band >= EQ_ChartData::MaxBands || dragMovesQ(band))
        return;
    // A marker drag: the Q follows, the handles keep the drag's look.
    if (dragOwns(band)) {
        if (!sameValue(eq.q[band], q)) {
            eq.q[band] = q;
            updateChart();
        }
        return;
    }
    if (rightQGrabbed && leftQGrabbed && sameValue(eq.q[band], q))
        return;
    // A handle drag sets one of these flags. Both together mark a Q set from outside and turn both
    // arrows red.
    rightQGrabbed = leftQGrabbed = true;
    eq.q[band] = q;
    updateChart();
}

void Chartview::setBandFreq(int band, int hz)
{
    if (band < 0 || band >= eq.bandCount || band >= EQ_ChartData::MaxBands || dragMovesBand(band))
        return;
    // Only stores the limited value; the repaint is left to the caller.
    eq.freq[band] = float(qBound(bandFreqMin, hz, bandFreqMax));
}

void Chartview::showBand(int band, int hz, float db, float q)
{
    qCDebug(chartShows) << "point" << band;
    if (band < 0 || band >= eq.bandCount || band >= EQ_ChartData::MaxBands)
        return;
    bool changed = false;
    // The two halves are guarded apart: dragging the marker blocks frequency and gain but lets a
    // new Q through, and dragging a Q handle does the reverse.
    if (!dragMovesBand(band)) {
        const float f = float(qBound(bandFreqMin, hz, bandFreqMax));
        changed = eq.freq[band] != f || !sameValue(eq.gain[band], db);
        eq.freq[band] = f;
        eq.gain[band] = db;
    }
    if (!dragMovesQ(band) && !sameValue(eq.q[band], q)) {
        eq.q[band] = q;
        changed = true;
    }
    if (!changed)
        return;
    if (band == selectedPointIndex)
        updateChart();
    else
        redrawAll();
}

void Chartview::setBandType(int band, int type)
{
    // Only the first five bands take a type from here.
    if (band < 0 || band > 4 || eq.type[band] == type)
        return;
    eq.type[band] = type;
    if (selectedPointIndex >= 0 && band != selectedPointIndex)
        rebuildBandsLayer(); // that band's area is cached there
    redrawAfterChange();
}

void Chartview::setLowCutType(int type)
{
    if (eq.lowCutType == type)
        return;
    eq.lowCutType = type;
    // updateChart, unlike redrawAll, doesn't reload the section Qs, so they have to be set before
    // the redraw is chosen.
    applyCutFilterType(type, 0);
    redrawAfterChange();
}

void Chartview::setHighCutType(int type)
{
    if (eq.highCutType == type)
        return;
    eq.highCutType = type;
    applyCutFilterType(type, 1);
    redrawAfterChange();
}

// Hands out the stored value itself for reading and writing. Anything but 0 means the high cut, so
// callers check which beforehand.
float& Chartview::cutFreqRef(int which)
{
    return which == 0 ? eq.lowCutFreq : eq.highCutFreq;
}

int Chartview::limitCutFreq(int which, double hz) const
{
    const double lo = which == 0 ? lowCutMin : highCutMin;
    const double hi = which == 0 ? lowCutMax : highCutMax;
    // NaN would pass through the limits unreliably, so it becomes the upper limit. Fractions are
    // cut off: 1234.9 gives 1234.
    if (!(hz == hz))
        return int(hi);
    return int(qBound(lo, hz, hi));
}

void Chartview::setCutFreq(int which, int hz)
{
    // Works only while one of the two cut points is selected; showCutFreq has no such condition
    // and picks the frame to match the selection.
    if (selectedPointIndex < LowCutPoint || selectedPointIndex > HighCutPoint || (which != 0 && which != 1))
        return;
    if (dragOwns(which == 0 ? LowCutPoint : HighCutPoint))
        return;
    const float limited = float(limitCutFreq(which, hz));
    if (cutFreqRef(which) == limited)
        return;
    cutFreqRef(which) = limited;
    updateChart();
}

void Chartview::showCutFreq(int which, int hz)
{
    if ((which != 0 && which != 1) || dragOwns(which == 0 ? LowCutPoint : HighCutPoint))
        return;
    const float limited = float(limitCutFreq(which, hz));
    if (cutFreqRef(which) == limited)
        return;
    cutFreqRef(which) = limited;
    if (selectedPointIndex == (which == 0 ? LowCutPoint : HighCutPoint))
        updateChart();
    else
        redrawAll();
}

int Chartview::cutFreqAtSliderPos(int which, int pos) const
{
    if (which != 0 && which != 1)
        return 0;
    float width, scale;
    sliderScale(width, scale);
    return limitCutFreq(which, eqscale::sliderFreq(pos, width, scale));
}

int Chartview::setCutFreqFromSliderPos(int which, int pos)
{
    if (selectedPointIndex < LowCutPoint || selectedPointIndex > HighCutPoint || (which != 0 && which != 1))
        return 0;
    float& stored = cutFreqRef(which);
    // During a drag of this handle the slider position is ignored, and the frequency returned is
    // the dragged one.
    if (!dragOwns(which == 0 ? LowCutPoint : HighCutPoint)) {
        const float limited = float(cutFreqAtSliderPos(which, pos));
        if (stored != limited) {
            stored = limited;
            updateChart();
        }
    }
    return toInt(stored);
}

int Chartview::cutSliderPosOf(int hz) const
{
    // The way back from cutFreqAtSliderPos, on the same width and scale but without limiting the
    // frequency.
    float width, scale;
    sliderScale(width, scale);
    return eqscale::sliderPos(float(hz), width, scale);
}

int Chartview::cutFreqToSliderPos(int which)
{
    if (which != 0 && which != 1)
        return 0;
    float width, scale;
    sliderScale(width, scale);
    return eqscale::sliderPos(which == 0 ? eq.lowCutFreq : eq.highCutFreq, width, scale);
}

void Chartview::setBypass(bool on)
{
    if (bypass == on)
        return;
    bypass = on;
    redrawAfterChange();
}

EQ_ChartData Chartview::eqData() const
{
    return eq;
}

void Chartview::setEqData(EQ_ChartData data, bool sameCurve)
{
    eq = data;
    // The count is a loop limit over fixed arrays, so it may not exceed MaxBands. The -1 is kept
    // because composeAll shows a bare grid for it.
    eq.bandCount = qBound(-1, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < eq.bandCount; ++b)
        eq.freq[b] = qBound(float(bandFreqMin), eq.freq[b], float(bandFreqMax));
    // Candidates from the last press belong to the old curve.
    forgetHits();
    // Another channel: nothing remembered on the last one applies, and its drag ends.
    if (!sameCurve) {
        std::fill(std::begin(rememberedGain), std::end(rememberedGain), 0.0f);
        endDrag();
    }
    redrawAll();
    if (selectedPointIndex >= 0)
        rebuildBandsLayer();
}

void Chartview::setCutHandlesMovable(bool movable)
{
    cutHandlesMovable = movable;
}

void Chartview::setHighCutVisible(bool visible)
{
    // Nothing is redrawn here; the setting shows with the next composed frame.
    highCutVisible = visible;
}

void Chartview::setLowCutVisible(bool visible)
{
    lowCutVisible = visible;
}

void Chartview::setRefreshEnabled(bool on)
{
    // While this is off the setters still store their values but their redraw requests are
    // dropped, so a whole curve can be loaded without frames in between.
    refreshEnabled = on;
    if (!on)
        return;
    // A drag under way goes on: a reload of the curve shown keeps the press,
    // another channel's curve (setEqData) ended it already.
    selectedPointIndex = NoPoint;
    forgetHits();
    // Skipped while the width is negative; resizeEvent, which sets it, asks for the redraw itself.
    if (widgetWidth >= 0)
        redrawAll();
}

// ---- mouse ----------------------------------------------------------------

void Chartview::extendHitRect(const QRectF& rect)
{
    // An empty rectangle is how hitTest and forgetHits say that nothing has been collected, so the
    // first rectangle replaces it.
    if (!(hitRect.width() > 0 && hitRect.height() > 0)) {
        hitRect = rect;
        return;
    }
    if (rect.left() < hitRect.left())
        hitRect.setLeft(rect.left());
    else if (rect.top() < hitRect.top())
        hitRect.setTop(rect.top());
    else if (rect.right() > hitRect.right())
        hitRect.setRight(rect.right());
    else if (rect.bottom() > hitRect.bottom())
        hitRect.setBottom(rect.bottom());
}

void Chartview::forgetHits()
{
    candidates.clear();
    candidateModes.clear();
    // An empty rectangle contains no position, so the next press skips takeCandidate and does a
    // full hit test.
    hitRect = QRectF();
}

// Whether a point found by an earlier hit test is still under the press:
// the curve or the selection may have changed since.
bool Chartview::stillHit(int point, DragMode mode, const QPointF& at, int selected) const
{
    switch (mode) {
    case DragMode::Band:
        return isBandInUse(point) && markerRect[point].contains(at);
    // Q handles are drawn for the selected band only, so an old hit on them counts only if that
    // band is still selected.
    case DragMode::RightQ:
        return isBandInUse(point) && point == selected && rightQRect[point].contains(at);
    case DragMode::LeftQ:
        return isBandInUse(point) && point == selected && leftQRect[point].contains(at);
    case DragMode::Cut:
        return cutHandlesMovable && (point == LowCutPoint || point == HighCutPoint)
            && cutHandleRect[point == LowCutPoint ? 0 : 1].contains(at);
    case DragMode::None:
        break;
    }
    return false;
}

// The next stacked point of the last hit test that is still under the press.
int Chartview::takeCandidate(const QPointF& at, DragMode* mode)
{
    // Repeated presses on one spot walk through stacked points. With markers 2 and 5 overlapping,
    // the first press takes 5, the second 2, and the third finds the list empty and starts again
    // at 5.
    if (!hitRect.contains(at))
        return NoPoint;
    const int selected = selectedPointIndex;
    while (!candidates.isEmpty()) {
        const int point = candidates.takeLast();
        const DragMode m = candidateModes.isEmpty() ? DragMode::Band : candidateModes.takeLast();
        if (stillHit(point, m, at, selected)) {
            *mode = m;
            return point;
        }
    }
    return NoPoint;
}

void Chartview::addCandidate(int point, DragMode mode, const QRectF& rect)
{
    // The two lists run in step: an entry's mode has the same position in the other list, so they
    // are filled and emptied together.
    candidates.append(point);
    candidateModes.append(mode);
    extendHitRect(rect);
}

int Chartview::hitTest(const QPointF& point, DragMode* mode)
{
    candidates.clear();
    candidateModes.clear();
    // Empties the rectangle so that the hits of this press build a new one.
    if (hitRect.width() > 0 && hitRect.height() > 0)
        hitRect.setWidth(0);
    const int sel = selectedPointIndex;
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < bands; ++b) {
        // Results are taken from the end of the list, so of two overlapping markers the band with
        // the higher index is found first.
        if (markerRect[b].contains(point)) {
            rightQGrabbed = leftQGrabbed = false;
            addCandidate(b, DragMode::Band, markerRect[b]);
        } else if (isBandInUse(sel)) {
            if (rightQRect[sel].contains(point)) {
                rightQGrabbed = true;
                leftQGrabbed = false;
                addCandidate(sel, DragMode::RightQ, rightQRect[sel]);
            } else if (leftQRect[sel].contains(point)) {
                leftQGrabbed = true;
                rightQGrabbed = false;
                addCandidate(sel, DragMode::LeftQ, leftQRect[sel]);
            }
        }
    }
    if (cutHandlesMovable) {
        for (int which = 0; which < 2; ++which) {
            if (cutHandleRect[which].contains(point)) {
                rightQGrabbed = leftQGrabbed = false;
                // A cut handle drops all hits collected so far and therefore wins over bands; the
                // high cut, tested second, wins over the low cut.
                candidates.clear();
                candidateModes.clear();
                addCandidate(which == 0 ? LowCutPoint : HighCutPoint, DragMode::Cut, cutHandleRect[which]);
            }
        }
    }
    if (candidates.isEmpty())
        return NoPoint;
    *mode = candidateModes.takeLast();
    return candidates.takeLast();
}

// Fixes what the press drags and copies the point, so that values set by
// the editors while the button is down cannot redirect the drag.
void Chartview::startDrag(DragMode mode)
{
    const int sel = selectedPointIndex;
    dragIndex = sel;
    if (isBandInUse(sel) && mode != DragMode::Cut) {
        dragMode = mode;
        dragFreq = eq.freq[sel];
        dragGain = eq.gain[sel];
        // Moves work out Q from this value and the distance to the press, so rounding errors don't
        // add up from move to move.
        qAtPress = eq.q[sel];
        rightQGrabbed = mode == DragMode::RightQ;
        leftQGrabbed = mode == DragMode::LeftQ;
    } else if (sel == LowCutPoint || sel == HighCutPoint) {
        dragMode = DragMode::Cut;
        dragFreq = cutFreqRef(sel == LowCutPoint ? 0 : 1);
    } else {
        dragMode = DragMode::None;
    }
}

void Chartview::emitPoint(int index)
{
    // The signal carries the frequency in 16 bits; values outside are limited instead of wrapping
    // round.
    auto hz16 = [](float hz) { return qint16(qBound(-32768, toInt(hz), 32767)); };
    GEQ_Param param;
    param.index = qint16(index);
    if (index == LowCutPoint || index == HighCutPoint) {
        param.freq = hz16(cutFreqRef(index == LowCutPoint ? 0 : 1));
    } else if (index >= 0 && index < EQ_ChartData::MaxBands) {
        param.freq = hz16(eq.freq[index]);
        param.gain = eq.gain[index];
        param.q = eq.q[index];
    }
    emit valueChange(param);
}

void Chartview::mousePressEvent(QMouseEvent* event)
{
    // Gives the nearest whole pixel: 10.4 becomes 10 and 10.5 becomes 11.
    const int x = qFloor(event->localPos().x() + 0.5);
    const int y = qFloor(event->localPos().y() + 0.5);
    buttonDown = true;
    pressX = x;
    pressY = y;

    // Frames are composed at paint time, so the hit rectangles may be older than the values; they
    // are renewed before being tested.
    placeAll();
    DragMode mode = DragMode::None;
    int found = takeCandidate(QPointF(x, y), &mode);
    if (found == NoPoint)
        found = hitTest(QPointF(x, y), &mode);
    selectedPointIndex = found;
    rebuildBandsLayer();
    // The drag is fixed before selectChang goes out, since a slot may set values or another
    // selection.
    startDrag(mode);
    const int sel = selectedPointIndex;
    emit selectChang(sel);

    if (sel == NoPoint) {
        redrawAll();
        // Without a point under the press, later moves must not drag anything.
        dragArmed = false;
        setFocus(Qt::OtherFocusReason);
        return;
    }
    dragArmed = true;
    // Keys left from a press whose end was never seen are let go first, so no field stays held
    // after its drag.
    if (dragMode != DragMode::None) {
        // The fields this drag moves are held while the button is down.
        for (const FieldHold::Key& k : grabbed)
            FieldHold::letGo(k);
        grabbed = movedFields(sel, dragMode);
        for (const FieldHold::Key& k : grabbed)
            FieldHold::press(k);
    }
    updateChart();
}

void Chartview::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        endDrag(); // the release went elsewhere
    // A second button held down makes moves pass without effect, but the drag goes on once only
    // the left button is down.
    if (!dragStarted() || event->buttons() != Qt::LeftButton)
        return;
    const int x = qFloor(event->localPos().x() + 0.5);
    const int y = qFloor(event->localPos().y() + 0.5);

    // An editor may have selected another point meanwhile: the drag keeps its own.
    if (selectedPointIndex != dragIndex) {
        selectedPointIndex = dragIndex;
        rebuildBandsLayer();
        rightQGrabbed = dragMode == DragMode::RightQ;
        leftQGrabbed = dragMode == DragMode::LeftQ;
        updateChart();
    }

    if (dragMode == DragMode::Cut) {
        const int which = dragIndex == LowCutPoint ? 0 : 1;
        double hz;
        // Left or right of the plot the frequency snaps to the end of the axis. Once dragFreq is
        // there, further moves outside return early and emit nothing.
        if (x <= plotX) {
            if (dragFreq == 20.0f)
                return;
            hz = 20;
        } else if (x >= plotX + plotW) {
            if (dragFreq == 20000.0f)
                return;
            hz = 20000;
        } else {
            hz = freqAtX(x);
        }
        // The handle's own limits apply after the mapping, so it can stop before the edge of the
        // plot.
        dragFreq = float(limitCutFreq(which, hz));
        if (cutFreqRef(which) != dragFreq) {
            cutFreqRef(which) = dragFreq;
            updateChart();
        }
        emitStepped(dragIndex, stepMoved(dragIndex, dragMode));
        return;
    }

    // The curve may have been replaced by one with fewer bands during the drag.
    if (!isBandInUse(dragIndex))
        return;
    // Only what the drag moves is written: a value the console set meanwhile
    // for the band's other fields stays.
    if (dragMode == DragMode::RightQ || dragMode == DragMode::LeftQ) {
        // Positive means away from the marker for both handles, so pulling either one outwards
        // widens the band.
        const int dx = dragMode == DragMode::RightQ ? x - pressX : pressX - x;
        // One pixel of movement is taken as an unsteady hand.
        if (std::abs(dx) > 1) {
            // Ten pixels change Q by 1: with 5 at the press, 20 pixels outwards give 3 and 20
            // inwards give 7.
            const float q = qBound(0.3f, qAtPress - float(dx) / 10.0f, 15.0f);
            if (eq.q[dragIndex] != q) {
                eq.q[dragIndex] = q;
                updateChart();
            }
        }
    } else {
        int hz;
        if (x <= plotX)
            hz = 20;
        else if (x >= plotX + plotW)
            hz = 20000;
        else
            hz = freqAtX(x);
        dragFreq = float(qBound(bandFreqMin, hz, bandFreqMax));
        // The reverse of levelToY with 12 dB at the top: with yScale 10 and plotY 5, a y of 65
        // gives 6 dB. Without a positive scale the gain stays.
        const float level = yScale > 0.0f ? 12.0f - (float(y) - plotY) / yScale : dragGain;
        dragGain = qBound(-12.0f, level, 12.0f);
        if (eq.freq[dragIndex] != dragFreq || eq.gain[dragIndex] != dragGain) {
            eq.freq[dragIndex] = dragFreq;
            eq.gain[dragIndex] = dragGain;
            updateChart();
        }
    }
    // Sent even if this move changed no value; steppedIndex tells whether a field was written.
    emitStepped(dragIndex, stepMoved(dragIndex, dragMode));
}

void Chartview::mouseReleaseEvent(QMouseEvent* event)
{
    releaseX = qFloor(event->localPos().x() + 0.5);
    releaseY = qFloor(event->localPos().y() + 0.5);
    // The moves have already stored and reported the values, so the release only ends the drag.
    endDrag();
}

void Chartview::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    const int band = selectedPointIndex;
    if (!isBandInUse(band))
        return;
    // Switches the band between 0 dB and its last gain: 4.5 is remembered and becomes 0, and the
    // next double click brings 4.5 back. With nothing remembered the gain stays 0.
    if (eq.gain[band] != 0.0f) {
        rememberedGain[band] = eq.gain[band];
        eq.gain[band] = 0.0f;
    } else {
        eq.gain[band] = rememberedGain[band];
    }
    updateChart();
    // The Band mode makes this step the frequency and gain fields just as a marker drag would.
    emitStepped(band, stepMoved(band, DragMode::Band));
}
