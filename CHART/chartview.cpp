#include "chartview.h"
#include "sliderhold.h"

#include "alldata.h"
#include "eqresponse.h"
#include "eqscale.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>

#define CHART_LOG() qDebug().noquote() << QStringLiteral("[chartview.cpp:%1]").arg(__LINE__)

int Chartview::selectedPointIndex = Chartview::NoPoint;
const QColor Chartview::bandFillColor(255, 0, 0, 80);
const QColor Chartview::curveColor(0, 255, 0);

namespace {
constexpr int ConstructionWidth = 670;
constexpr int ConstructionHeight = 210;
constexpr float MinDrawnQ = 0.1f;
constexpr double CoordLimit = 100000.0;

using eqscale::toInt;

double clampCoord(double v)
{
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

QFont chartFont(int pointSize)
{
    QFont font(QStringLiteral("Norasi"));
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

QFont captionFont(int pixelSize)
{
    QFont font(QStringLiteral("Norasi"));
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(QFont::Bold);
    return font;
}

QPen linePen(const QColor& color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

Chartview::Chartview(QWidget* parent)
    : QWidget(parent)
{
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
    plotX = marginLeft + 5;
    plotY = marginTop + 5;
    plotW = widgetWidth - marginLeft - marginRight - 10;
    plotH = widgetHeight - marginTop - marginBottom - 10;
    plotRightX = toInt(plotX + plotW);
    yScale = plotH / float(std::abs(topDb) + std::abs(bottomDb));
    xScale = float(plotW / 3 / eqresponse::Ln10);
    zeroDbY = plotY + 12 * yScale;
    infoPos.setY(plotY + 33 * yScale);
    drawBackground();
    emit RangeChange();
}

float Chartview::freqToX(double hz) const
{
    return eqscale::freqToX(hz, plotX, xScale);
}

float Chartview::levelToY(double db) const
{
    return float((topDb - db) * yScale + plotY);
}

int Chartview::freqAtX(int x) const
{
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

// ---- drawing --------------------------------------------------------------

void Chartview::drawBackground()
{
    const int w = toInt(widgetWidth), h = toInt(widgetHeight);
    if (w <= 0 || h <= 0) {
        gridLayer = QPixmap();
        return;
    }
    QPixmap pixmap(w, h);
    pixmap.fill(QColor(25, 25, 25));
    QPainter p(&pixmap);
    p.setFont(chartFont(gridFontSize));
    const QColor white(255, 255, 255);
    const QColor dimWhite(255, 255, 255, 100);
    const float y24 = plotY + plotH;

    for (int level = topDb; level >= bottomDb; level -= 3) {
        const float y = levelToY(level);
        const bool strong = level == 0 || level == topDb || level == bottomDb;
        p.setPen(linePen(strong ? white : dimWhite, 0.8));
        p.drawLine(QPointF(toInt(plotX), toInt(y)), QPointF(toInt(plotX + plotW), toInt(y)));
        if (level % 6 == 0) {
            p.setPen(linePen(white, 0.5));
            p.drawText(QRectF(plotX - dbLabelWidth, y - gridFontSize, dbLabelWidth, 2 * gridFontSize),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(level));
        }
    }

    p.setPen(linePen(white, 0.5));
    p.drawText(QRectF(toInt(plotX - 15), toInt(y24 + 2), 30, 15), Qt::AlignCenter, QStringLiteral("20"));
    p.setPen(linePen(white, 0.8));
    p.drawLine(QPointF(toInt(plotX), toInt(plotY)), QPointF(toInt(plotX), toInt(y24)));
    plotBottom = toInt(y24);

    auto gridX = [this](int hz) {
        return toInt(toInt((std::log(double(hz)) - eqresponse::Ln20) * xScale) + plotX);
    };
    p.setPen(linePen(dimWhite, 0.8));
    for (int decade = 10; decade <= 1000; decade *= 10) {
        for (int k = (decade == 10 ? 3 : 2); k <= 10; ++k) {
            const int x = gridX(k * decade);
            p.drawLine(QPointF(x, toInt(plotY)), QPointF(x, toInt(y24)));
        }
    }
    p.setPen(linePen(white, 0.8));
    p.drawLine(QPointF(toInt(plotX + plotW), toInt(plotY)), QPointF(toInt(plotX + plotW), toInt(y24)));

    p.setPen(linePen(white, 0.5));
    for (int hz : {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
        const QString text = hz >= 1000 ? QString::number(hz / 1000) + QLatin1Char('K') : QString::number(hz);
        const int left = toInt(toInt((std::log(double(hz)) - eqresponse::Ln20) * xScale) + plotX - 15);
        p.drawText(QRectF(left, toInt(y24 + 2), 30, 15), Qt::AlignCenter, text);
    }
    p.end();
    gridLayer = pixmap;
}

void Chartview::drawBandArea(QPainter& painter)
{
    if (bandCurve.isEmpty())
        return;
    QPainterPath path;
    areaLastX = areaLastY = -1.0f;
    for (const QPointF& pt : qAsConst(bandCurve)) {
        const double x = pt.x();
        const double y = qBound(double(plotY), pt.y(), double(plotBottom));
        if (areaLastX <= plotX) {
            if (y != zeroDbY) {
                path.moveTo(plotX, zeroDbY);
                path.lineTo(x, y);
            } else {
                path.moveTo(x, y);
            }
        } else if (x > areaLastX) {
            path.lineTo(x, y);
        } else {
            continue;
        }
        areaLastX = float(x);
        areaLastY = float(y);
    }
    if (areaLastY != zeroDbY)
        path.lineTo(plotRightX, zeroDbY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(bandFillColor, Qt::Dense3Pattern));
    painter.drawPath(path);
}

void Chartview::drawTotalCurve(QPainter& painter)
{
    painter.setPen(linePen(curveColor, 2));
    painter.setBrush(Qt::NoBrush);
    const double top = plotY, bottom = plotBottom;
    const double none = -10000.0;
    double reentry = none;
    bool leftBelow = true;
    segment.clear();
    areaLastX = areaLastY = -1.0f;
    auto edgePoint = [&](double x) { return QPointF(x, leftBelow ? bottom : top); };
    auto flush = [&]() {
        if (!segment.isEmpty())
            painter.drawPolyline(segment.constData(), segment.size());
        segment.clear();
    };

    for (const QPointF& pt : qAsConst(totalCurve)) {
        const double x = pt.x(), y = pt.y();
        if (areaLastX <= plotX) {
            if (y > bottom) {
                reentry = x;
                leftBelow = true;
            } else if (y < top) {
                reentry = x;
                leftBelow = false;
            } else {
                segment.clear();
                if (reentry != none) {
                    segment.append(edgePoint(reentry));
                    reentry = none;
                }
                segment.append(pt);
                areaLastX = float(x);
                areaLastY = float(y);
            }
            continue;
        }
        if (y > top && y < bottom) {
            if (!segment.isEmpty() || reentry == none) {
                segment.append(pt);
            } else {
                segment.append(edgePoint(reentry));
                reentry = none;
            }
            if (x >= plotRightX)
                break;
        } else if (y <= top) {
            reentry = x;
            if (!segment.isEmpty()) {
                segment.append(QPointF(x, top));
                flush();
            }
            leftBelow = false;
        } else {
            reentry = x;
            if (!segment.isEmpty()) {
                segment.append(QPointF(x, bottom));
                flush();
            }
            leftBelow = true;
        }
    }
    flush();
}

// Marker position of a band; stores its marker and Q-handle hit rectangles.
void Chartview::placeBand(int band, double& x, double& y, float& a)
{
    x = clampCoord(freqToX(toInt(eq.freq[band])));
    y = clampCoord(levelToY(qBound(-1.0e4f, eq.gain[band], 1.0e4f)));
    const int ix = toInt(x), iy = toInt(y);
    markerRect[band] = QRectF(ix - 11, iy - 11, 22, 22);
    a = float(clampCoord(10.0f * (15.0f - eq.q[band] / 1.2f)));
    rightQRect[band] = QRectF(toInt(x + a + 18) - 10, iy - 11, 20, 22);
    leftQRect[band] = QRectF(toInt(x - a - 18) - 10, iy - 11, 20, 22);
}

// Handle position of a cut filter; false (rectangle kept) when it is not drawn.
bool Chartview::placeCutHandle(int which, double& x, double& y)
{
    const bool visible = which == 0 ? lowCutVisible : highCutVisible;
    if (!visible || eq.bandCount < which)
        return false;
    x = clampCoord(freqToX(which == 0 ? eq.lowCutFreq : eq.highCutFreq));
    y = topDb * yScale + plotY;
    cutHandleRect[which] = QRectF(x - 10, y - 10, 20, 20);
    return true;
}

// Hit rectangles of the curve as it is now, drawn yet or not.
void Chartview::placeAll()
{
    double x, y;
    float a;
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < bands; ++b)
        placeBand(b, x, y, a);
    placeCutHandle(0, x, y);
    placeCutHandle(1, x, y);
}

void Chartview::drawBandPoint(QPainter& painter, int band, bool selected, int penWidth)
{
    if (band < 0 || band >= EQ_ChartData::MaxBands)
        return;
    double x, y;
    float A;
    placeBand(band, x, y, A);
    const int iy = toInt(y);

    if (selected) {
        painter.setBrush((rightQGrabbed || leftQGrabbed) ? Qt::red : Qt::green);
        drawArrow(QPointF(toInt(x - A), iy), QPointF(toInt(x - A - 32), iy), painter);
        drawArrow(QPointF(toInt(x + A), iy), QPointF(toInt(x + A + 32), iy), painter);
        painter.setPen(QPen(Qt::green, penWidth));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(x - 11, y - 11, 22, 22));
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(bandColor[band]);
    const QRectF disc(x - 8, y - 8, 16, 16);
    painter.drawEllipse(disc);
    painter.setFont(chartFont(8));
    painter.drawText(disc, Qt::AlignCenter, QString::number(band + 1));
}

void Chartview::drawArrow(const QPointF& from, const QPointF& to, QPainter& painter)
{
    const double theta = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double c = std::cos(theta), s = std::sin(theta);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::yellow, 1));
    const QPointF p(to.x() + toInt(-20 * c - 10 * s), to.y() + toInt(10 * c - 20 * s));
    const QPointF r(to.x() + toInt(-20 * c + 10 * s), to.y() - toInt(10 * c + 20 * s));
    const QPointF head[3] = {to, p, r};
    painter.drawPolygon(head, 3, Qt::OddEvenFill);
    const int c3 = toInt(20 * c / 3), s3 = toInt(20 * s / 3);
    const QPointF shaft[4] = {
        QPointF(to.x() + toInt(-20 * c + 10 * s - s3), r.y() + c3),
        QPointF(p.x() + s3, p.y() - c3),
        QPointF(from.x(), p.y() - c3),
        QPointF(from.x(), r.y() + c3),
    };
    painter.drawPolygon(shaft, 4, Qt::OddEvenFill);
}

void Chartview::drawCutHandle(QPainter& painter, int which, bool selected, int penWidth)
{
    double x, y;
    if (!placeCutHandle(which, x, y))
        return;
    QRadialGradient gradient(QPointF(x, y), 8);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.895735, which == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    gradient.setColorAt(1, Qt::transparent);
    if (selected) {
        painter.setPen(QPen(Qt::green, penWidth));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(x - 11, y - 11, 22, 22));
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(x - 8, y - 8, 16, 16));
}

void Chartview::drawPointInfo(QPainter& painter)
{
    if (selectedPointIndex < 0)
        return;
    painter.setFont(captionFont(toInt(3 * yScale)));
    painter.setPen(Qt::white);
    infoPos.setX(plotX + xScale * 0.2231435513142097);
    QString text;
    if (isBandInUse(selectedPointIndex)) {
        const int band = selectedPointIndex;
        const float gain = qBound(-1.0e6f, eq.gain[band], 1.0e6f);
        const double shown = AllData::rawToDb(AllData::dbToRaw(gain));
        text = QStringLiteral("F:") + QString::number(toInt(eq.freq[band])) + QStringLiteral("  G:")
            + QString::number(shown, 'f', 1) + QStringLiteral("  Q:") + QString::number(eq.q[band], 'f', 1);
    } else if (selectedPointIndex == LowCutPoint) {
        text = QStringLiteral("F:") + QString::number(toInt(eq.lowCutFreq));
    } else if (selectedPointIndex == HighCutPoint) {
        text = QStringLiteral("F:") + QString::number(toInt(eq.highCutFreq));
    } else {
        return;
    }
    painter.drawText(infoPos, text);
}

void Chartview::drawBypassCaption(QPainter& painter)
{
    painter.setFont(captionFont(toInt(12 * yScale)));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(plotX, plotY, plotW, plotH), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

void Chartview::redrawAll()
{
    if (!refreshEnabled)
        return;
    rightQGrabbed = leftQGrabbed = false;
    applyCutFilterType(eq.lowCutType, 0);
    applyCutFilterType(eq.highCutType, 1);
    pendingFrame = shownFrame = Frame::All;
    update();
}

void Chartview::updateChart()
{
    if (!refreshEnabled)
        return;
    pendingFrame = shownFrame = Frame::Selected;
    update();
}

// Composes what the requests since the last paint asked for.
void Chartview::composePending()
{
    if (!refreshEnabled)
        return;
    if (bandsLayerStale)
        composeBandsLayer();
    const Frame pending = pendingFrame;
    pendingFrame = Frame::None;
    if (pending == Frame::All)
        composeAll();
    else if (pending == Frame::Selected)
        composeSelected();
}

void Chartview::composeAll()
{
    frameLayer = gridLayer;
    if (eq.bandCount == -1 || frameLayer.isNull())
        return;
    QPainter p(&frameLayer);
    p.setRenderHint(QPainter::Antialiasing);
    for (int b = 0; b < eq.bandCount; ++b) {
        buildBandCurve(b);
        drawBandArea(p);
    }
    buildTotalCurve();
    drawTotalCurve(p);
    for (int b = 0; b < eq.bandCount; ++b)
        drawBandPoint(p, b, false, 2);
    drawCutHandle(p, 0, false, 2);
    drawCutHandle(p, 1, false, 2);
    if (bypass)
        drawBypassCaption(p);
}

void Chartview::composeSelected()
{
    frameLayer = bandsLayer.isNull() ? gridLayer : bandsLayer;
    if (frameLayer.isNull())
        return;
    const int sel = selectedPointIndex;
    QPainter p(&frameLayer);
    p.setRenderHint(QPainter::Antialiasing);
    if (isBandInUse(sel)) {
        buildBandCurve(sel);
        drawBandArea(p);
    }
    buildTotalCurve();
    drawTotalCurve(p);
    for (int b = 0; b < eq.bandCount; ++b) {
        if (b != sel)
            drawBandPoint(p, b, false, 2);
    }
    if (sel == LowCutPoint) {
        drawCutHandle(p, 1, false, 2);
        drawCutHandle(p, 0, true, 2);
    } else if (sel == HighCutPoint) {
        drawCutHandle(p, 0, false, 2);
        drawCutHandle(p, 1, true, 2);
    } else {
        drawCutHandle(p, 0, false, 2);
        drawCutHandle(p, 1, false, 2);
    }
    if (isBandInUse(sel))
        drawBandPoint(p, sel, true, 2);
    drawPointInfo(p);
    if (bypass)
        drawBypassCaption(p);
}

// The areas of the unselected bands are cached; they are drawn again at the
// next paint.
void Chartview::rebuildBandsLayer()
{
    bandsLayerStale = true;
}

void Chartview::composeBandsLayer()
{
    bandsLayerStale = false;
    bandsLayer = gridLayer;
    if (bandsLayer.isNull())
        return;
    QPainter p(&bandsLayer);
    p.setRenderHint(QPainter::Antialiasing);
    for (int b = 0; b < eq.bandCount; ++b) {
        if (b == selectedPointIndex)
            continue;
        buildBandCurve(b);
        drawBandArea(p);
    }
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
    composePending();
    QPainter p(this);
    p.drawPixmap(0, 0, frameLayer);
}

void Chartview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    widgetWidth = width();
    widgetHeight = height();
    updateLayout();
    forgetHits();
    redrawAll();
    if (selectedPointIndex >= 0) {
        rebuildBandsLayer();
        updateChart();
    }
    emit sizeChange();
}

void Chartview::hideEvent(QHideEvent* event)
{
    endDrag();
    QWidget::hideEvent(event);
}

void Chartview::changeEvent(QEvent* event)
{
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
    return ::cutFiltersDb(f, eq.lowCutFreq, lowCutQ, eq.highCutFreq, highCutQ);
}

void Chartview::applyCutFilterType(int type, int which)
{
    if (type < 0 || type >= eqresponse::CutFilterTypeCount || (which != 0 && which != 1))
        return;
    float* q = which == 0 ? lowCutQ : highCutQ;
    for (int k = 0; k < eqresponse::CutSections; ++k)
        q[k] = cutFilterSectionQ(type, k);
}

void Chartview::buildTotalCurve()
{
    totalCurve.clear();
    float factor[EQ_ChartData::MaxBands];
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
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
        if (isFiniteValue(x) && isFiniteValue(y))
            totalCurve.append(QPointF(x, y));
    }
}

void Chartview::buildBandCurve(int band)
{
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
    return dragUnderWay() && point == dragIndex;
}

void Chartview::endDrag()
{
    buttonDown = false;
    dragMode = DragMode::None;
    if (heldBand == NoPoint)
        return;
    QObject* hold = bandHold(heldBand);
    heldBand = NoPoint;
    // A press that moved nothing holds nothing.
    if (dragMoved)
        SliderHold::setDown(hold, false);
    else
        SliderHold::release(hold);
}

QObject* Chartview::bandHold(int band)
{
    if (band < 0 || band >= EQ_ChartData::MaxBands)
        return nullptr;
    if (!bandHolds[band]) {
        bandHolds[band] = new QObject(this);
        SliderHold::watchSteps(bandHolds[band]);
    }
    return bandHolds[band];
}

void Chartview::setSelectedPoint(int index)
{
    const Frame wanted = index == NoPoint ? Frame::All : Frame::Selected;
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
    rebuildBandsLayer();
    updateChart();
}

void Chartview::setSelectedFreq(float hz)
{
    const int band = selectedPointIndex;
    if (!isBandInUse(band) || dragOwns(band))
        return;
    const float stored = eq.freq[band];
    setBandFreq(band, toInt(hz));
    if (eq.freq[band] != stored)
        updateChart();
}

void Chartview::setSelectedGain(float db)
{
    const int band = selectedPointIndex;
    if (band < 0 || band >= EQ_ChartData::MaxBands || dragOwns(band) || sameValue(eq.gain[band], db))
        return;
    eq.gain[band] = db;
    updateChart();
}

void Chartview::setSelectedQ(float q)
{
    const int band = selectedPointIndex;
    if (band < 0 || band >= EQ_ChartData::MaxBands || dragOwns(band))
        return;
    if (rightQGrabbed && leftQGrabbed && sameValue(eq.q[band], q))
        return;
    rightQGrabbed = leftQGrabbed = true;
    eq.q[band] = q;
    updateChart();
}

void Chartview::setBandGain(int band, float db)
{
    if (band < 0 || band >= EQ_ChartData::MaxBands || dragOwns(band) || sameValue(eq.gain[band], db))
        return;
    eq.gain[band] = db;
    if (band == selectedPointIndex)
        updateChart();
    else
        redrawAll();
}

void Chartview::setBandFreq(int band, int hz)
{
    if (band < 0 || band >= eq.bandCount || band >= EQ_ChartData::MaxBands || dragOwns(band))
        return;
    eq.freq[band] = float(qBound(bandFreqMin, hz, bandFreqMax));
}

void Chartview::setBandType(int band, int type)
{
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

float& Chartview::cutFreqRef(int which)
{
    return which == 0 ? eq.lowCutFreq : eq.highCutFreq;
}

int Chartview::limitCutFreq(int which, double hz) const
{
    const double lo = which == 0 ? lowCutMin : highCutMin;
    const double hi = which == 0 ? lowCutMax : highCutMax;
    if (!(hz == hz))
        return int(hi);
    return int(qBound(lo, hz, hi));
}

void Chartview::setCutFreq(int which, int hz)
{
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
    if (!dragOwns(which == 0 ? LowCutPoint : HighCutPoint)) {
        const float limited = float(cutFreqAtSliderPos(which, pos));
        if (stored != limited) {
            stored = limited;
            updateChart();
        }
    }
    return toInt(stored);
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

void Chartview::setEqData(EQ_ChartData data)
{
    eq = data;
    eq.bandCount = qBound(-1, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < eq.bandCount; ++b)
        eq.freq[b] = qBound(float(bandFreqMin), eq.freq[b], float(bandFreqMax));
    // Another channel: nothing found or remembered on the last one applies.
    std::fill(std::begin(rememberedGain), std::end(rememberedGain), 0.0f);
    forgetHits();
    endDrag();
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
    highCutVisible = visible;
}

void Chartview::setLowCutVisible(bool visible)
{
    lowCutVisible = visible;
}

void Chartview::setRefreshEnabled(bool on)
{
    refreshEnabled = on;
    if (!on)
        return;
    selectedPointIndex = NoPoint;
    forgetHits();
    endDrag();
    if (widgetWidth >= 0)
        redrawAll();
}

// ---- mouse ----------------------------------------------------------------

void Chartview::extendHitRect(const QRectF& rect)
{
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
    hitRect = QRectF();
}

// Whether a point found by an earlier hit test is still under the press:
// the curve or the selection may have changed since.
bool Chartview::stillHit(int point, DragMode mode, const QPointF& at, int selected) const
{
    switch (mode) {
    case DragMode::Band:
        return isBandInUse(point) && markerRect[point].contains(at);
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
    candidates.append(point);
    candidateModes.append(mode);
    extendHitRect(rect);
}

int Chartview::hitTest(const QPointF& point, DragMode* mode)
{
    candidates.clear();
    candidateModes.clear();
    if (hitRect.width() > 0 && hitRect.height() > 0)
        hitRect.setWidth(0);
    const int sel = selectedPointIndex;
    const int bands = qBound(0, eq.bandCount, int(EQ_ChartData::MaxBands));
    for (int b = 0; b < bands; ++b) {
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
        dragQ = eq.q[sel];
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
    const int x = qFloor(event->localPos().x() + 0.5);
    const int y = qFloor(event->localPos().y() + 0.5);
    buttonDown = true;
    pressX = x;
    pressY = y;

    placeAll();
    DragMode mode = DragMode::None;
    int found = takeCandidate(QPointF(x, y), &mode);
    if (found == NoPoint)
        found = hitTest(QPointF(x, y), &mode);
    selectedPointIndex = found;
    rebuildBandsLayer();
    startDrag(mode);
    const int sel = selectedPointIndex;
    emit selectChang(sel);

    if (sel == NoPoint) {
        redrawAll();
        dragArmed = false;
        setFocus(Qt::OtherFocusReason);
        return;
    }
    dragArmed = true;
    if (isBandInUse(sel)) {
        qAtPress = dragQ;
        if (heldBand != NoPoint && heldBand != sel)
            SliderHold::setDown(bandHold(heldBand), false);
        heldBand = sel;
        dragMoved = false;
        SliderHold::setDown(bandHold(sel), true);
    }
    updateChart();
}

void Chartview::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        endDrag(); // the release went elsewhere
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
        dragFreq = float(limitCutFreq(which, hz));
        if (cutFreqRef(which) != dragFreq) {
            cutFreqRef(which) = dragFreq;
            updateChart();
        }
        emitPoint(dragIndex);
        return;
    }

    if (!isBandInUse(dragIndex))
        return;
    if (dragMode == DragMode::RightQ || dragMode == DragMode::LeftQ) {
        const int dx = dragMode == DragMode::RightQ ? x - pressX : pressX - x;
        if (std::abs(dx) > 1)
            dragQ = qBound(0.3f, qAtPress - float(dx) / 10.0f, 15.0f);
    } else {
        int hz;
        if (x <= plotX)
            hz = 20;
        else if (x >= plotX + plotW)
            hz = 20000;
        else
            hz = freqAtX(x);
        dragFreq = float(qBound(bandFreqMin, hz, bandFreqMax));
        const float level = yScale > 0.0f ? 12.0f - (float(y) - plotY) / yScale : dragGain;
        dragGain = qBound(-12.0f, level, 12.0f);
    }
    if (eq.freq[dragIndex] != dragFreq || eq.gain[dragIndex] != dragGain || eq.q[dragIndex] != dragQ) {
        eq.freq[dragIndex] = dragFreq;
        eq.gain[dragIndex] = dragGain;
        eq.q[dragIndex] = dragQ;
        updateChart();
    }
    dragMoved = true;
    emitPoint(dragIndex);
}

void Chartview::mouseReleaseEvent(QMouseEvent* event)
{
    releaseX = qFloor(event->localPos().x() + 0.5);
    releaseY = qFloor(event->localPos().y() + 0.5);
    endDrag();
}

void Chartview::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    const int band = selectedPointIndex;
    if (!isBandInUse(band))
        return;
    if (eq.gain[band] != 0.0f) {
        rememberedGain[band] = eq.gain[band];
        eq.gain[band] = 0.0f;
    } else {
        eq.gain[band] = rememberedGain[band];
    }
    updateChart();
    SliderHold::markStep(bandHold(band));
    emitPoint(band);
}
