#include "levelmeter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {
// Every step paints with a painter of its own on the logical 100 x 540 window.
void openPainter(QPainter& p, QWidget* widget)
{
    p.begin(widget);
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
    update();
}

void LevelMeter::setColorLow(QColor color)
{
    colorLow = color;
    update();
}

void LevelMeter::setValueDim(int dim)
{
    valueDim = dim;
    update();
}

void LevelMeter::setLeftValue(double value)
{
    leftValue = qBound(minValue, value, maxValue);
    update();
}

void LevelMeter::setRightValue(double value)
{
    rightValue = qBound(minValue, value, maxValue);
    update();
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
    text = label;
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

void LevelMeter::paintEvent(QPaintEvent*)
{
    QPainter p;
    openPainter(p, this);
    QLinearGradient frameGradient(85, 250, 95, 250);
    frameGradient.setColorAt(0, colorBg.darker(60));
    frameGradient.setColorAt(1, colorBg);
    p.setPen(QPen(colorBg, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(frameGradient);
    drawShape(p, QRectF(10, 5, 80, 530), true, layout.frameRoundness);
    p.end();

    if (layout.segmented) {
        openPainter(p, this);
        p.setPen(QPen(colorText, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setFont(QFont(QStringLiteral("Microsoft Yahei"), labelSize, 57, false));
        p.drawText(layout.labelRect, Qt::AlignCenter, text);
        p.end();
    }

    const double values[2] = {leftValue, rightValue};
    openPainter(p, this);
    QLinearGradient barGradient(50, 0, 50, layout.gradientEnd);
    barGradient.setColorAt(0, colorHigh);
    barGradient.setColorAt(0.3, colorMid);
    barGradient.setColorAt(0.5, colorLow);
    barGradient.setColorAt(1, colorLow);
    p.setBrush(barGradient);
    for (int i = 0; i < layout.barCount; ++i)
        drawShape(p, layout.bars[i].rect, layout.roundedBars, 5);
    p.end();

    openPainter(p, this);
    p.setBrush(layout.coverColor);
    for (int i = 0; i < layout.barCount; ++i) {
        const Bar& bar = layout.bars[i];
        const double h = bar.rect.height();
        const QRectF cover(bar.rect.x(), bar.rect.y(), bar.coverWidth, h - litHeight(values[i], h));
        drawShape(p, cover, layout.roundedBars, 5);
    }
    p.end();

    if (layout.segmented) {
        openPainter(p, this);
        p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int m = 2; m <= 15; ++m) {
            const int y = 500 - 445 * m / 15;
            for (int s = 0; s < layout.lineSpanCount; ++s)
                p.drawLine(QPointF(layout.lineSpans[s][0], y), QPointF(layout.lineSpans[s][1], y));
        }
        p.end();
    }
}
