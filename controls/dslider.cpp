#include "dslider.h"

#include "sliderhold.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cstdlib>

DSlider::DSlider(QWidget* parent)
    : QSlider(parent)
{
    SliderHold::watchSteps(this);
}

void DSlider::setLimit(int limit)
{
    valueLimit = limit;
}

// High-resolution wheels and touchpads send a notch in parts, and empty
// events that only begin or end a scroll: every step is a frame to the
// console, so parts add up to one step per notch (at most one per event).
void DSlider::wheelEvent(QWheelEvent* event)
{
    constexpr int Notch = QWheelEvent::DefaultDeltasPerStep;
    event->accept();
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x();
    if (delta == 0)
        return;
    if ((delta > 0) != (wheelRemainder > 0))
        wheelRemainder = 0; // turned the other way
    wheelRemainder += delta;
    if (std::abs(wheelRemainder) < Notch)
        return;
    wheelRemainder %= Notch;
    const int next = qBound(minimum(), value() + (delta > 0 ? 1 : -1), maximum());
    if (next == value())
        return;
    SliderHold::markStep(this, next);
    setValue(next);
}

namespace {

// A horizontal line of the 1 px square-capped pen, as the rectangle it covers:
// a fill is much cheaper than a stroke and sets the same pixels. A single
// point is left to the pen.
void drawRow(QPainter& p, int x1, int x2, int y, const QColor& colour, bool whole)
{
    if (x1 == x2) {
        p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawLine(x1, y, x2, y);
    } else if (whole) {
        p.fillRect(QRect(QPoint(qMin(x1, x2), y), QPoint(qMax(x1, x2), y)), colour);
    } else {
        p.fillRect(QRectF(qMin(x1, x2) - 0.5, y - 0.5, qAbs(x2 - x1) + 1, 1), colour);
    }
}

} // namespace

void DSlider::paintEvent(QPaintEvent* event)
{
    if (tickPosition() == QSlider::TicksBothSides) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        QPainter p(this);
        const float step = float(height() - 40) / 8;
        const int right = width() - 1;
        // Whole device pixels: the line's cells are whole pixels too.
        const QTransform& t = p.deviceTransform();
        const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == qRound(t.dx())
            && t.dy() == qRound(t.dy());
        const QColor major(150, 150, 150);
        for (int j = 0; j <= 8; ++j) {
            const int y = int(20 + j * step);
            drawRow(p, 1, right, y, major, whole);
        }
        const QColor minor(100, 100, 100);
        for (int j = 0; j < 8; ++j) {
            for (int i = 1; i <= 3; ++i) {
                const int y = int(20 + j * step + i * step / 4);
                drawRow(p, 1, groove.left() - 10, y, minor, whole);
                drawRow(p, groove.right() + 11, right, y, minor, whole);
            }
        }
    }

    if (valueLimit == -1 || valueLimit >= value()) {
        QSlider::paintEvent(event);
        return;
    }
    // Apply the limit silently: a paint must never send a value.
    {
        const QSignalBlocker blocker(this);
        setValue(valueLimit);
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.sliderValue = valueLimit;
    opt.sliderPosition = valueLimit;
    QPainter p(this);
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}
