#include "levelmeter.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {
// Every step paints in the logical 100 x 540 window stretched over the widget.
void openPainter(QPainter& p, QPaintDevice* device)
{
    p.begin(device);
    p.setWindow(0, 0, 100, 540);
    p.setRenderHint(QPainter::Antialiasing);
}

void drawShape(QPainter& p, const QRectF& rect, bool rounded, int roundness)
{
    if (rounded)
        p.drawRoundedRect(rect, roundness, roundness, Qt::RelativeSize);
    else
        p.drawRect(rect);
}
} // namespace

LevelMeter::LevelMeter(const Layout& layout, const QColor& background, const QString& label, QWidget* parent)
    : QWidget(parent)
    , colorBg(background)
    , text(label)
    , layout(layout)
{
}

QSize LevelMeter::sizeHint() const
{
    return QSize(100, 540);
}

QSize LevelMeter::minimumSizeHint() const
{
    return QSize(10, 54);
}

void LevelMeter::setColorBg(QColor color)
{
    colorBg = color;
    invalidateLayers();
    update();
}

void LevelMeter::setColorValue(QColor color)
{
    colorValue = color;
    update();
}

void LevelMeter::setColorHigh(QColor color)
{
    colorHigh = color;
    invalidateLayers();
    update();
}

void LevelMeter::setColorLow(QColor color)
{
    colorLow = color;
    invalidateLayers();
    update();
}

void LevelMeter::setValueDim(int dim)
{
    valueDim = dim;
    update();
}

void LevelMeter::storeLevel(double& level, double value)
{
    const double clamped = qBound(minValue, value, maxValue);
    if (clamped == level && !labelPending)
        return;
    level = clamped;
    update();
}

void LevelMeter::setLeftValue(double value)
{
    storeLevel(leftValue, value);
}

void LevelMeter::setRightValue(double value)
{
    storeLevel(rightValue, value);
}

void LevelMeter::setMinValue(double value)
{
    if (value > maxValue) {
        minValue = maxValue;
        maxValue = value;
    } else {
        minValue = value;
    }
    update();
}

void LevelMeter::setMaxValue(double value)
{
    if (value < minValue) {
        maxValue = minValue;
        minValue = value;
    } else {
        maxValue = value;
    }
    update();
}

void LevelMeter::setText(QString label)
{
    if (label == text)
        return;
    text = label;
    if (layout.segmented)
        labelPending = true;
}

void LevelMeter::invalidateLayers()
{
    layersValid = false;
}

void LevelMeter::resizeEvent(QResizeEvent* event)
{
    invalidateLayers();
    QWidget::resizeEvent(event);
}

void LevelMeter::changeEvent(QEvent* event)
{
    // The bars' outline takes the widget's foreground colour.
    if (event->type() == QEvent::PaletteChange)
        invalidateLayers();
    QWidget::changeEvent(event);
}

// Lit part of a bar; an empty range (or a value left outside a range changed
// later) never lights less than nothing or more than the bar.
double LevelMeter::litHeight(double value, double fullHeight) const
{
    const double span = maxValue - minValue;
    if (!(span != 0.0))
        return 0.0;
    const double lit = std::fabs((value - minValue) * fullHeight / span);
    if (!(lit == lit))
        return 0.0;
    return qBound(0.0, lit, fullHeight);
}

void LevelMeter::buildLayers()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    under = QPixmap(pixels);
    under.setDevicePixelRatio(ratio);
    under.fill(Qt::transparent);
    const QPen outline(palette().brush(foregroundRole()), 1);
    labelFont = QFont(QStringLiteral("Microsoft Yahei"), labelSize, 57, false);

    QPainter p;
    openPainter(p, &under);
    QLinearGradient frameGradient(85, 250, 95, 250);
    frameGradient.setColorAt(0, colorBg.darker(60));
    frameGradient.setColorAt(1, colorBg);
    p.setPen(QPen(colorBg, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(frameGradient);
    drawShape(p, QRectF(10, 5, 80, 530), true, layout.frameRoundness);

    QLinearGradient barGradient(50, 0, 50, layout.gradientEnd);
    barGradient.setColorAt(0, colorHigh);
    barGradient.setColorAt(0.3, colorMid);
    barGradient.setColorAt(0.5, colorLow);
    barGradient.setColorAt(1, colorLow);
    p.setPen(outline);
    p.setBrush(barGradient);
    for (int i = 0; i < layout.barCount; ++i)
        drawShape(p, layout.bars[i].rect, layout.roundedBars, 5);
    p.end();

    over = QPixmap();
    if (layout.segmented) {
        over = QPixmap(pixels);
        over.setDevicePixelRatio(ratio);
        over.fill(Qt::transparent);
        openPainter(p, &over);
        p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int m = 2; m <= 15; ++m) {
            const int y = 500 - 445 * m / 15;
            for (int s = 0; s < layout.lineSpanCount; ++s)
                p.drawLine(QPointF(layout.lineSpans[s][0], y), QPointF(layout.lineSpans[s][1], y));
        }
        p.end();
    }
    layersValid = true;
}

// Frame and bars from the cached layer, the label and the covers for the
// levels, the segment lines from the cached layer on top.
void LevelMeter::paintEvent(QPaintEvent*)
{
    labelPending = false;
    if (width() <= 0 || height() <= 0)
        return;
    if (!layersValid || under.devicePixelRatio() != devicePixelRatioF())
        buildLayers();

    QPainter p(this);
    p.drawPixmap(0, 0, under);

    const double values[2] = {leftValue, rightValue};
    p.save();
    p.setWindow(0, 0, 100, 540);
    p.setRenderHint(QPainter::Antialiasing);
    // The label straight onto the widget: text drawn into a transparent layer
    // is smoothed differently. It lies clear of the bars.
    if (layout.segmented) {
        p.setPen(QPen(colorText, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setFont(labelFont);
        p.drawText(layout.labelRect, Qt::AlignCenter, text);
        p.setPen(QPen(palette().brush(foregroundRole()), 1));
    }
    p.setBrush(layout.coverColor);
    for (int i = 0; i < layout.barCount; ++i) {
        const Bar& bar = layout.bars[i];
        const double h = bar.rect.height();
        const QRectF cover(bar.rect.x(), bar.rect.y(), bar.coverWidth, h - litHeight(values[i], h));
        drawShape(p, cover, layout.roundedBars, 5);
    }
    p.restore();

    if (!over.isNull())
        p.drawPixmap(0, 0, over);
}
