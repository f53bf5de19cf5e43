/*
 * Draws a slider with its level written on the handle and turns drags into values. A press stores
 * where the handle was grabbed, a move derives the value from that offset, and valueText() makes
 * the string that paintEvent() prints. The maximum given to setRangeMax() selects the law, so it
 * has to be set before valueText() is called. A value set by other code leaves the text as it was
 * until valueText() runs again.
 */
#include "cs_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QtMath>

namespace {
QString signedText(const char* sign, double magnitude)
{
    return QLatin1String(sign) + QString::number(magnitude, 'f', 1);
}

// Level of the 0..250 fader law.
QString faderLawText(int v)
{
    if (v == 0)
        return QStringLiteral("-\u221e");
    // The slope changes from segment to segment, but the ends meet: 34 gives -52.0 and 35 gives
    // -50.0, 134 gives -10.4 and 135 gives -10.0.
    if (v >= 1 && v <= 34)
        return signedText("-", (60 - v) * 2.0);
    if (v <= 134)
        return signedText("-", (160 - v) * 0.4);
    if (v <= 159)
        return signedText("-", (135 - v) * 5.0 / 25 + 10);
    if (v <= 189)
        return signedText("-", (160 - v) * 5.0 / 30 + 5);
    if (v == 190)
        return QStringLiteral("0dB");
    if (v <= 214)
        return signedText("+", (v - 190) * 5.0 / 25);
    return signedText("+", (v - 215) * 5.0 / 35 + 5);
}

// Level of the +-12 dB law (0..240, 120 = 0 dB).
QString gainLawText(int v)
{
    if (v < 120)
        return signedText("-", (120 - v) / 10.0);
    if (v == 120)
        return QStringLiteral("0.0");
    return signedText("+", (v - 120) / 10.0);
}
} // namespace

CS_Slider::CS_Slider(QWidget* parent)
    : QSlider(parent)
{
}

QString CS_Slider::valueText(int value)
{
    if (rangeMaximum == 250)
        currentText = faderLawText(value);
    else if (rangeMaximum == 240)
        currentText = gainLawText(value);
    else
        currentText.clear();
    return currentText;
}

QString CS_Slider::text() const
{
    return currentText;
}

void CS_Slider::setRangeMin(int min)
{
    rangeMinimum = min;
    setMinimum(min);
}

void CS_Slider::setRangeMax(int max)
{
    // Stored first because setMaximum() can clamp the value and emit valueChanged(): a slot
    // calling valueText() then already gets the new law.
    rangeMaximum = max;
    setMaximum(max);
}

void CS_Slider::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    // A press 10 px below the handle's top keeps that top 10 px above the pointer in later moves,
    // so the handle does not jump.
    pressOffset = qRound(event->localPos().y()) - handle.top();
    emit sliderReleased();
}

void CS_Slider::mouseMoveEvent(QMouseEvent* event)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int pos = qRound(event->localPos().y()) - pressOffset;
    int sliderMin, sliderMax;
    if (orientation() == Qt::Horizontal) {
        sliderMin = groove.x();
        sliderMax = groove.right() - handle.width() + 1;
    } else {
        sliderMin = groove.y();
        sliderMax = groove.bottom() - handle.height() + 1;
    }
    // For a vertical groove of 0..299 and a handle 30 high the travel is 270: in a range of 0..250
    // with the maximum on top, a handle top at 140 gives 250 - 130 = 120, shown as -16.0.
    const int value =
        QStyle::sliderValueFromPosition(minimum(), maximum(), pos - sliderMin, sliderMax - sliderMin, opt.upsideDown);
    setValue(value);
    valueText(this->value());
    lastValue = this->value();
}

void CS_Slider::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const int gl = groove.left(), gt = groove.top(), gr = groove.right(), gb = groove.bottom();
    const int gw = gr - gl + 1;
    // Needs room right of the groove: a groove of 10..19 in a width of 60 puts the strip at
    // 25..34.
    if (gr + 1 < width() / 2) {
        const int x1 = gr + 1 + gw / 2;
        QStyleOptionSlider strip(opt);
        strip.rect = QRect(QPoint(x1, gt), QPoint(x1 + gw - 1, gb));
        style()->drawControl(QStyle::CE_ScrollBarSubPage, &strip, &p, this);
        strip.rect = QRect(QPoint(x1, handle.top()), QPoint(x1 + gw - 1, gb - gt));
        style()->drawControl(QStyle::CE_ScrollBarAddPage, &strip, &p, this);
    }
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);

    QFont font = textFont;
    font.setPointSize(rangeMaximum == 250 && lastValue == 0 ? 14 : 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(handle, Qt::AlignCenter, currentText);
}
