// Handles and arrows of the custom controls' style sheets.
#include "imagegen.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace {
const QColor bodyDark(58, 58, 58);
const QColor bodyLight(96, 96, 96);
const QColor stroke(200, 200, 200);

// A rounded handle body with a grip line across its middle.
void drawHandle(QPainter& p, const QSize& s, const QColor& grip, bool vertical, bool bright)
{
    // One pixel of margin holds the outline: a 1.5 wide pen reaches 0.75 beyond the rectangle.
    const QRectF body(1, 1, s.width() - 2, s.height() - 2);
    // The shading runs across the handle, left to right on a vertical one and top to bottom on a
    // horizontal one.
    QLinearGradient shade(body.topLeft(), vertical ? body.topRight() : body.bottomLeft());
    shade.setColorAt(0, bright ? bodyLight.lighter(130) : bodyLight);
    shade.setColorAt(1, bright ? bodyDark.lighter(130) : bodyDark);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(shade);
    // A quarter of the shorter side: a 20 by 60 image has a body of 18 by 58 and corners of 4.5.
    const qreal r = qMin(body.width(), body.height()) / 4;
    p.drawRoundedRect(body, r, r);
    p.setPen(QPen(grip, qMax<qreal>(2, qMin(s.width(), s.height()) / 8.0), Qt::SolidLine, Qt::RoundCap));
    // The grip lies at right angles to the handle's length. Its ends are set in from the edges
    // because the round caps add half the pen width.
    if (vertical)
        p.drawLine(QPointF(4, s.height() / 2.0), QPointF(s.width() - 4, s.height() / 2.0));
    else
        p.drawLine(QPointF(s.width() / 2.0, 3), QPointF(s.width() / 2.0, s.height() - 3));
}

// A filled triangle pointing up or down inside the image.
void drawTriangle(QPainter& p, const QSize& s, bool up, const QColor& color)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath path;
    if (up) {
        path.moveTo(w * 0.5, h * 0.28);
        path.lineTo(w * 0.82, h * 0.7);
        path.lineTo(w * 0.18, h * 0.7);
    } else {
        path.moveTo(w * 0.18, h * 0.3);
        path.lineTo(w * 0.82, h * 0.3);
        path.lineTo(w * 0.5, h * 0.72);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// An open chevron, as drawn on the combo boxes' drop-down buttons.
void drawChevron(QPainter& p, const QSize& s, bool up, const QColor& color)
{
    const qreal w = s.width(), h = s.height();
    // y grows downwards, so an upward tip has the smaller value: at 32 pixels the ends lie at
    // 19.84 and the tip at 11.52.
    const qreal top = up ? h * 0.62 : h * 0.38, tip = up ? h * 0.36 : h * 0.64;
    p.setPen(QPen(color, w / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is left open; a brush would fill the area between its arms.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(w * 0.25, top);
    path.lineTo(w * 0.5, tip);
    path.lineTo(w * 0.75, top);
    p.drawPath(path);
}
} // namespace

// IMAGE builds its function and variable names from the line number, so two on one line would
// clash.
IMAGE("STGEQ_Fader_H.png", 60, 20) { drawHandle(p, s, stroke, false, false); }
IMAGE("STGEQ_Fader_Red.png", 20, 60) { drawHandle(p, s, QColor(220, 60, 50), true, false); }
IMAGE("Fader.png", 20, 80) { drawHandle(p, s, stroke, true, false); }
// The blank before the dot is part of the name and ends up in the written file's name.
IMAGE("Fader_hover .png", 20, 80) { drawHandle(p, s, QColor(255, 255, 255), true, true); }
IMAGE("up.png", 28, 28) { drawTriangle(p, s, true, QColor(90, 90, 90)); }
IMAGE("down.png", 28, 28) { drawTriangle(p, s, false, QColor(90, 90, 90)); }
IMAGE("arrow_sans_down.png", 32, 32) { drawChevron(p, s, false, stroke); }
IMAGE("arrow_sans_down_black.png", 32, 32) { drawChevron(p, s, false, QColor(20, 20, 20)); }
IMAGE("arrow_sans_up_black.png", 32, 32) { drawChevron(p, s, true, QColor(20, 20, 20)); }
