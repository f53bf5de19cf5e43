// The EQ chart's drawing: the grid, band areas, total curve, markers and
// handles, composed into the layers the chart paints from.
#include "chartview.h"

#include "alldata.h"
#include "eqresponse.h"
#include "eqscale.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

// The alpha of 80 out of 255 lets the grid and other bands' areas show through where areas
// overlap.
const QColor Chartview::bandFillColor(255, 0, 0, 80);
const QColor Chartview::curveColor(0, 255, 0);

namespace {
using eqscale::toInt;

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
    // The size comes from toInt of a multiple of yScale, which can reach 0 in a very low widget;
    // QFont accepts only pixel sizes above zero.
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(QFont::Bold);
    return font;
}

QPen linePen(const QColor& color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

// ---- drawing --------------------------------------------------------------

void Chartview::drawBackground()
{
    // A widget without a usable size gets a null layer. composeAll, composeSelected and
    // composeBandsLayer copy that layer and stop on isNull, so no painter is opened on an empty
    // pixmap.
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

    // Lines run every 3 dB from the top level down, strong at 0 dB and at both ends, and only
    // multiples of 6 get a label. A range of 12 to -12 gives nine lines with labels at 12, 6, 0,
    // -6 and -12.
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
    // Both curve painters clip at this value, so the grid has to be drawn once for a layout before
    // any curve is. Taking the same converted value as the drawn lines makes the curves end on
    // them.
    plotBottom = toInt(y24);

    // The axis is logarithmic: x grows with ln(hz) - ln(20). Since xScale is a third of the plot
    // width per ln(10), 20 Hz falls on the left edge, 200 Hz one third across and 20000 Hz on the
    // right edge.
    auto gridX = [this](int hz) {
        return toInt(toInt((std::log(double(hz)) - eqresponse::Ln20) * xScale) + plotX);
    };
    p.setPen(linePen(dimWhite, 0.8));
    for (int decade = 10; decade <= 1000; decade *= 10) {
        // The first decade starts at 30 because 20 Hz is the left border. k runs up to 10, so 100,
        // 1000 and 10000 are drawn as the end of one decade and the next can start at 2; 20000 is
        // the right border below.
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
        // Taking 15 off centres the 30 pixel wide text box on its grid line.
        const int left = toInt(toInt((std::log(double(hz)) - eqresponse::Ln20) * xScale) + plotX - 15);
        p.drawText(QRectF(left, toInt(y24 + 2), 30, 15), Qt::AlignCenter, text);
    }
    // Ending the painter first lets gridLayer share the pixels; a QPixmap copied while it is still
    // painted on is copied in full.
    p.end();
    gridLayer = pixmap;
}

// Fills the area between the 0 dB line and bandCurve, which must hold the band wanted:
// buildBandCurve reuses that one list for each band. An empty curve draws nothing.
void Chartview::drawBandArea(QPainter& painter)
{
    if (bandCurve.isEmpty())
        return;
    QPainterPath path;
    // The -1 means that no point has been taken yet. Until one lies right of plotX, each point
    // starts a new subpath, and the pieces left behind are single lines without an area to fill.
    areaLastX = areaLastY = -1.0f;
    for (const QPointF& pt : qAsConst(bandCurve)) {
        const double x = pt.x();
        // Points beyond the plot are pulled to its edge, so a steep band shows a flat top there
        // instead of painting over the labels.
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
    // Filling closes the path with a straight line to its start. A curve that ends away from 0 dB
    // must first go down to the line at the right edge, or the closing line would cut across the
    // area.
    if (areaLastY != zeroDbY)
        path.lineTo(plotRightX, zeroDbY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(bandFillColor, Qt::Dense3Pattern));
    painter.drawPath(path);
}

// Draws totalCurve as one polyline for each run inside the plot. segment collects the current run,
// reentry keeps the x of the last point outside, and leftBelow tells which edge that point was
// beyond.
void Chartview::drawTotalCurve(QPainter& painter)
{
    painter.setPen(linePen(curveColor, 2));
    painter.setBrush(Qt::NoBrush);
    const double top = plotY, bottom = plotBottom;
    // Marks that no outside point is waiting. It is assigned and compared but never calculated
    // with, so the exact comparison holds.
    const double none = -10000.0;
    double reentry = none;
    bool leftBelow = true;
    segment.clear();
    // These fields are shared with drawBandArea and still hold its last point, so they are reset
    // before use.
    areaLastX = areaLastY = -1.0f;
    auto edgePoint = [&](double x) { return QPointF(x, leftBelow ? bottom : top); };
    auto flush = [&]() {
        if (!segment.isEmpty())
            painter.drawPolyline(segment.constData(), segment.size());
        segment.clear();
    };

    for (const QPointF& pt : qAsConst(totalCurve)) {
        const double x = pt.x(), y = pt.y();
        // Handles the start of the curve, until a point inside the range lies right of plotX. Each
        // earlier inside point restarts the segment, so only the last one before the edge is kept
        // as the line's start.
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
            // Points past the right edge are not wanted; the flush after the loop draws the run
            // that ends here.
            if (x >= plotRightX)
                break;
        } else if (y <= top) {
            reentry = x;
            // The run ends on the edge at the x of the outside point, not at the exact crossing:
            // with the top at 5, a point (101, 2) after (100, 9) ends the line at (101, 5). An
            // empty segment means the curve was outside already.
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
    // A run that is still inside the plot at the end has not been drawn by an exit.
    flush();
}

void Chartview::drawBandPoint(QPainter& painter, int band, bool selected, int penWidth)
{
    if (band < 0 || band >= EQ_ChartData::MaxBands)
        return;
    double x, y;
    float A;
    // Besides the position this stores the band's hit rectangles, so drawing a marker also brings
    // its mouse areas up to date.
    placeBand(band, x, y, A);
    const int iy = toInt(y);

    if (selected) {
        // drawArrow sets only its own pen, so this brush fills both arrows: red once a Q handle is
        // grabbed, green otherwise.
        painter.setBrush((rightQGrabbed || leftQGrabbed) ? Qt::red : Qt::green);
        drawArrow(QPointF(toInt(x - A), iy), QPointF(toInt(x - A - 32), iy), painter);
        drawArrow(QPointF(toInt(x + A), iy), QPointF(toInt(x + A + 32), iy), painter);
        painter.setPen(QPen(Qt::green, penWidth));
        painter.setBrush(Qt::black);
        // The ring covers the same 22 pixel square as the marker's hit rectangle and goes under
        // the coloured disc drawn next.
        painter.drawEllipse(QRectF(x - 11, y - 11, 22, 22));
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(bandColor[band]);
    const QRectF disc(x - 8, y - 8, 16, 16);
    painter.drawEllipse(disc);
    painter.setFont(chartFont(8));
    painter.drawText(disc, Qt::AlignCenter, QString::number(band + 1));
}

// The head is a triangle with its tip at to and its base 20 pixels back, 10 to either side. The
// shaft takes its height from the head and only its x from from, so the arrow has to be
// horizontal.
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
    // The gradient is centred on the handle with the disc's radius of 8, so it has to be made anew
    // for each position. The low cut gets a red rim and the high cut a green one.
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
    // Only x is set here; y comes from updateLayout.
    infoPos.setX(plotX + xScale * 0.2231435513142097);
    QString text;
    if (isBandInUse(selectedPointIndex)) {
        const int band = selectedPointIndex;
        const float gain = qBound(-1.0e6f, eq.gain[band], 1.0e6f);
        // Going to the raw value and back shows the gain in the steps the raw value can hold, as
        // showPoint does for a gain read from its field.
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

// Composes what the requests since the last paint asked for.
void Chartview::composePending()
{
    // The requests stay pending while refreshing is off and are served by the first paint after it
    // is on again.
    if (!refreshEnabled)
        return;
    // composeSelected starts from this layer, so it has to be renewed first.
    if (bandsLayerStale)
        composeBandsLayer();
    const Frame pending = pendingFrame;
    // With the request cleared, a paint that nobody asked for here, such as after being uncovered,
    // reuses frameLayer.
    pendingFrame = Frame::None;
    if (pending == Frame::All)
        composeAll();
    else if (pending == Frame::Selected)
        composeSelected();
}

void Chartview::composeAll()
{
    frameLayer = gridLayer;
    // A bandCount of -1 leaves the bare grid, while 0 goes on and shows the response of the cut
    // filters alone.
    if (eq.bandCount == -1 || frameLayer.isNull())
        return;
    QPainter p(&frameLayer);
    p.setRenderHint(QPainter::Antialiasing);
    for (int b = 0; b < eq.bandCount; ++b) {
        // Each build overwrites bandCurve, so every area is painted before the next band is built.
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

// Starts from the cached areas of the other bands, so a drag recomputes one band's area and the
// total curve instead of every area. The selected point is drawn after the others to stay on top
// where they overlap.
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
        // composeSelected paints this band's area live; keeping it here too would show it twice,
        // once with old values.
        if (b == selectedPointIndex)
            continue;
        buildBandCurve(b);
        drawBandArea(p);
    }
}
