// Status-bar, window and page pictures of the main window.
#include "imagegen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

namespace {
const QColor normalInk(200, 200, 200);
const QColor hoverInk(0, 179, 255);
const QColor panel(40, 40, 40);
const QColor panelLight(70, 70, 70);
const QColor recordRed(220, 60, 50);

QPen ink(const QColor& c, qreal width)
{
    // Round caps and joins add half the width at the ends and corners, which the shapes' margins
    // must leave room for.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Triangle pointing right (or left) inside rect.
void drawPlayShape(QPainter& p, const QRectF& r, bool right, const QColor& c)
{
    QPainterPath path;
    if (right) {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.right(), r.bottom());
    }
    path.closeSubpath();
    // The outline in the fill colour rounds the corners and makes the triangle 0.75 larger than
    // its rectangle on each side.
    p.setPen(ink(c, 1.5));
    p.setBrush(c);
    p.drawPath(path);
}

void drawPlay(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    // The box spans 0.32 to 0.76 of the width, a little right of the middle, as a triangle has
    // most of its area near its upright side.
    drawPlayShape(p, QRectF(w * 0.32, h * 0.22, w * 0.44, h * 0.56), true, c);
}

void drawPause(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(w * 0.28, h * 0.22, w * 0.15, h * 0.56), 2, 2);
    p.drawRoundedRect(QRectF(w * 0.57, h * 0.22, w * 0.15, h * 0.56), 2, 2);
}

void drawSkip(QPainter& p, const QSize& s, bool next, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    // The bar stands on the side of the tip. At 40 pixels the next picture has its triangle from
    // 10 to 25.2 and its bar from 26 to 30; the previous one has the bar first, from 9.2 to 13.2.
    const QRectF tri(next ? w * 0.25 : w * 0.33, h * 0.25, w * 0.38, h * 0.5);
    drawPlayShape(p, tri, next, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const qreal barX = next ? w * 0.65 : w * 0.23;
    p.drawRect(QRectF(barX, h * 0.25, w * 0.1, h * 0.5));
}

void drawRecord(QPainter& p, const QSize& s, const QColor& ring)
{
    const qreal w = s.width(), h = s.height();
    // Only the ring takes the colour passed in; the dot stays red in the hover picture too.
    p.setPen(ink(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(w * 0.15, h * 0.15, w * 0.7, h * 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(recordRed);
    p.drawEllipse(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.4));
}

void drawRecordStop(QPainter& p, const QSize& s, const QColor& ring)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(ink(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(w * 0.15, h * 0.15, w * 0.7, h * 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(recordRed);
    p.drawRoundedRect(QRectF(w * 0.34, h * 0.34, w * 0.32, h * 0.32), 2, 2);
}

// Arrow head at tip, pointing along angle (degrees, screen coordinates).
void drawArrowHead(QPainter& p, const QPointF& tip, qreal angle, qreal size, const QColor& c)
{
    // With y growing downwards, 90 points down and -90 up. The base lies size behind the tip and
    // reaches 0.6 of size to each side: angle 0 and size 5.6 put its corners 5.6 to the left and
    // 3.36 above and below.
    const qreal a = qDegreesToRadians(angle);
    const QPointF back(-qCos(a) * size, -qSin(a) * size);
    const QPointF side(-qSin(a) * size * 0.6, qCos(a) * size * 0.6);
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + back + side);
    path.lineTo(tip + back - side);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// Two arrows chasing each other round a rounded loop.
void drawLoop(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    const QRectF loop(w * 0.18, h * 0.3, w * 0.64, h * 0.4);
    // Half the height as radius makes each end a half circle. At 52 by 40 the loop spans 9.36 to
    // 42.64 across and 12 to 28 down, with a radius of 8.
    const qreal r = loop.height() / 2;
    p.setPen(ink(c, qMax<qreal>(2, h / 14)));
    p.setBrush(Qt::NoBrush);
    QPainterPath top;
    top.moveTo(loop.left(), loop.center().y());
    // Path angles run counter-clockwise, so -90 from 180 climbs from the left middle to the top.
    // The arc must start at the point set by moveTo, or a line would join the two.
    top.arcTo(QRectF(loop.left(), loop.top(), 2 * r, 2 * r), 180, -90);
    // The line stops short of the head's tip: here it ends at 31.52, while the head reaches from
    // 30.48 to 35.68 and overlaps its end.
    top.lineTo(loop.right() - r - w * 0.06, loop.top());
    p.drawPath(top);
    QPainterPath bottom;
    bottom.moveTo(loop.right(), loop.center().y());
    bottom.arcTo(QRectF(loop.right() - 2 * r, loop.top(), 2 * r, 2 * r), 0, -90);
    bottom.lineTo(loop.left() + r + w * 0.06, loop.bottom());
    p.drawPath(bottom);
    // Both heads come after the strokes, because drawArrowHead leaves the painter with no pen and
    // a filled brush.
    drawArrowHead(p, QPointF(loop.right() - r + w * 0.02, loop.top()), 0, h * 0.13, c);
    drawArrowHead(p, QPointF(loop.left() + r - w * 0.02, loop.bottom()), 180, h * 0.13, c);
}

void drawRepeatOne(QPainter& p, const QSize& s, const QColor& c)
{
    // The loop goes first. Its arrow heads switch the pen off, so the pen is set again below;
    // without it the digit would not show.
    drawLoop(p, s, c);
    QFont f;
    f.setPixelSize(int(s.height() * 0.32));
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, s.width(), s.height()), Qt::AlignCenter, QStringLiteral("1"));
}

void drawShuffle(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(ink(c, qMax<qreal>(2, h / 14)));
    p.setBrush(Qt::NoBrush);
    QPainterPath a;
    a.moveTo(w * 0.15, h * 0.32);
    // The second control point is level with the end point, so the curve arrives horizontally and
    // the head at angle 0 continues it. The other curve is its mirror image.
    a.cubicTo(w * 0.45, h * 0.32, w * 0.5, h * 0.68, w * 0.78, h * 0.68);
    QPainterPath b;
    b.moveTo(w * 0.15, h * 0.68);
    b.cubicTo(w * 0.45, h * 0.68, w * 0.5, h * 0.32, w * 0.78, h * 0.32);
    p.drawPath(a);
    p.drawPath(b);
    drawArrowHead(p, QPointF(w * 0.88, h * 0.68), 0, h * 0.14, c);
    drawArrowHead(p, QPointF(w * 0.88, h * 0.32), 0, h * 0.14, c);
}

void drawHouse(QPainter& p, const QRectF& r, const QColor& c, qreal width)
{
    QPainterPath roof;
    // The eaves sit at 45 percent of the height and the walls start at 40 percent, set in by 15
    // percent on each side, so the roof overhangs them.
    roof.moveTo(r.left(), r.top() + r.height() * 0.45);
    roof.lineTo(r.center().x(), r.top());
    roof.lineTo(r.right(), r.top() + r.height() * 0.45);
    p.setPen(ink(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    const QRectF body(r.left() + r.width() * 0.15, r.top() + r.height() * 0.4, r.width() * 0.7, r.height() * 0.6);
    // Three sides only: a closed rectangle would draw a line across below the roof.
    QPainterPath walls;
    walls.moveTo(body.topLeft());
    walls.lineTo(body.bottomLeft());
    walls.lineTo(body.bottomRight());
    walls.lineTo(body.topRight());
    p.drawPath(walls);
    const QRectF door(body.center().x() - body.width() * 0.14, body.bottom() - body.height() * 0.5,
                      body.width() * 0.28, body.height() * 0.5);
    p.drawRect(door);
}

void drawHomeButton(QPainter& p, const QSize& s, const QColor& c)
{
    p.setPen(ink(panelLight, 1.5));
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(1, 1, s.width() - 2, s.height() - 2), 4, 4);
    // At 40 pixels the margin is 8.8, which leaves a square of 22.4 for the house, drawn with a
    // 2.5 wide pen.
    const qreal m = s.width() * 0.22;
    drawHouse(p, QRectF(m, m, s.width() - 2 * m, s.height() - 2 * m), c, qMax<qreal>(2, s.width() / 16.0));
}

void drawFace(QPainter& p, const QSize& s, const QColor& top, const QColor& bottom, const QColor& border)
{
    // The half-pixel inset centres the 1 wide border on the outermost pixels, so it stays sharp
    // and is not cut off.
    const QRectF r(0.5, 0.5, s.width() - 1, s.height() - 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
}

void drawFrameButton(QPainter& p, const QSize& s, bool close, bool hover)
{
    const qreal w = s.width(), h = s.height();
    // The background is painted before the glyph. Without hover there is none, and the picture
    // stays transparent around the strokes.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(close ? recordRed : panelLight);
        p.drawRect(QRectF(0, 0, w, h));
    }
    p.setPen(ink(hover ? QColor(255, 255, 255) : normalInk, qMax<qreal>(1.5, w / 14)));
    if (close) {
        p.drawLine(QPointF(w * 0.3, h * 0.3), QPointF(w * 0.7, h * 0.7));
        p.drawLine(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.3, h * 0.7));
    } else {
        p.drawLine(QPointF(w * 0.3, h * 0.55), QPointF(w * 0.7, h * 0.55));
    }
}

// Console front: a panel with fader slots and a row of knobs.
void drawConsole(QPainter& p, const QRectF& r, int channels)
{
    p.setPen(QPen(QColor(110, 110, 110), 1.5));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(75, 75, 75));
    g.setColorAt(1, QColor(35, 35, 35));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    // One gap more than there are channels leaves the same space at both ends. channels must not
    // be negative, as -1 would divide by zero.
    const qreal step = r.width() / (channels + 1);
    for (int i = 1; i <= channels; ++i) {
        const qreal x = r.left() + step * i;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QPointF(x, r.top() + r.height() * 0.2), step * 0.22, step * 0.22);
        p.setBrush(QColor(15, 15, 15));
        p.drawRect(QRectF(x - 1.5, r.top() + r.height() * 0.38, 3, r.height() * 0.48));
        p.setBrush(QColor(210, 210, 210));
        // Scatters the caps without random numbers, so each run draws the same picture. The
        // remainders are 7, 4, 1, 8 and so on, repeating after ten channels; the first cap starts
        // at 0.66 of the height. The range of 0.45 to 0.72, plus the cap's 0.06, stays inside the
        // slot, which ends at 0.86.
        const qreal capY = r.top() + r.height() * (0.45 + 0.3 * ((i * 37) % 10) / 10.0);
        p.drawRect(QRectF(x - step * 0.25, capY, step * 0.5, r.height() * 0.06));
    }
}

void drawPagePicture(QPainter& p, const QSize& s, const QString& caption)
{
    // Covers the whole image, so it has to be called before anything else is drawn. The caption
    // takes the strip from 0.78 to 0.96 of the height, and the page's own drawing belongs above
    // it.
    p.fillRect(QRectF(0, 0, s.width(), s.height()), panel);
    p.setPen(QPen(panelLight, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, s.width() - 2, s.height() - 2));
    QFont f;
    f.setPixelSize(s.height() / 7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(normalInk);
    p.drawText(QRectF(0, s.height() * 0.78, s.width(), s.height() * 0.18), Qt::AlignCenter, caption);
}
} // namespace

// MP3 player buttons: light strokes, blue on hover.
IMAGE("play.png", 40, 40) { drawPlay(p, s, normalInk); }
IMAGE("play_hover.png", 40, 40) { drawPlay(p, s, hoverInk); }
IMAGE("pause.png", 40, 40) { drawPause(p, s, normalInk); }
IMAGE("pause_hover.png", 40, 40) { drawPause(p, s, hoverInk); }
IMAGE("record.png", 40, 40) { drawRecord(p, s, normalInk); }
IMAGE("record_hover.png", 40, 40) { drawRecord(p, s, hoverInk); }
IMAGE("record_stop.png", 40, 40) { drawRecordStop(p, s, normalInk); }
IMAGE("record_stop_hover.png", 40, 40) { drawRecordStop(p, s, hoverInk); }
IMAGE("skip-next.png", 40, 40) { drawSkip(p, s, true, normalInk); }
IMAGE("skip-next_hover.png", 40, 40) { drawSkip(p, s, true, hoverInk); }
IMAGE("skip-previous.png", 40, 40) { drawSkip(p, s, false, normalInk); }
IMAGE("skip-previous-hover.png", 40, 40) { drawSkip(p, s, false, hoverInk); }
IMAGE("cycle.png", 52, 40) { drawLoop(p, s, normalInk); }
IMAGE("cycle_hover.png", 52, 40) { drawLoop(p, s, hoverInk); }
IMAGE("repeat.png", 52, 40) { drawRepeatOne(p, s, normalInk); }
IMAGE("repeat_hover.png", 52, 40) { drawRepeatOne(p, s, hoverInk); }
IMAGE("shuffling.png", 52, 40) { drawShuffle(p, s, normalInk); }
IMAGE("shuffling_hover.png", 52, 40) { drawShuffle(p, s, hoverInk); }

// Link-type icons of the status bar.
IMAGE("ic_usb.png", 40, 40)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(ink(normalInk, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(w * 0.5, h * 0.12), QPointF(w * 0.5, h * 0.8));
    // The two branches leave the stem at different heights and end under the dot and the square
    // drawn below.
    p.drawPolyline(QPolygonF({QPointF(w * 0.5, h * 0.62), QPointF(w * 0.28, h * 0.48), QPointF(w * 0.28, h * 0.36)}));
    p.drawPolyline(QPolygonF({QPointF(w * 0.5, h * 0.55), QPointF(w * 0.72, h * 0.42), QPointF(w * 0.72, h * 0.3)}));
    drawArrowHead(p, QPointF(w * 0.5, h * 0.08), -90, h * 0.14, normalInk);
    // drawArrowHead has switched the pen off, so these shapes are filled without an outline.
    p.setBrush(normalInk);
    p.drawEllipse(QPointF(w * 0.28, h * 0.32), w * 0.06, w * 0.06);
    p.drawRect(QRectF(w * 0.66, h * 0.2, w * 0.12, w * 0.12));
    p.drawEllipse(QPointF(w * 0.5, h * 0.84), w * 0.09, w * 0.09);
}
IMAGE("Wifi-128.png", 128, 128)
{
    const QPointF centre(s.width() / 2.0, s.height() * 0.8);
    p.setPen(ink(normalInk, 12));
    p.setBrush(Qt::NoBrush);
    // Radii of 28, 56 and 84 with a 12 wide pen leave gaps of 16. Arc angles count in sixteenths
    // of a degree: 90 degrees from 45 on is a fan centred on straight up.
    for (int i = 1; i <= 3; ++i) {
        const qreal r = 28.0 * i;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(normalInk);
    p.drawEllipse(centre, 9, 9);
}

// Home button of the workspace.
IMAGE("return.png", 40, 40) { drawHomeButton(p, s, normalInk); }
IMAGE("home_horver.png", 40, 40) { drawHomeButton(p, s, hoverInk); }

// Plain button faces.
IMAGE("button.png", 80, 30) { drawFace(p, s, QColor(80, 80, 80), QColor(50, 50, 50), QColor(110, 110, 110)); }
IMAGE("button2.png", 80, 30) { drawFace(p, s, QColor(65, 65, 65), QColor(40, 40, 40), QColor(150, 150, 150)); }
// The gradient is turned round, dark above and lighter below, so the face looks pushed in.
IMAGE("press.png", 80, 30) { drawFace(p, s, QColor(30, 30, 30), QColor(55, 55, 55), hoverInk); }

// Window-frame buttons.
IMAGE("window-close.png", 24, 24) { drawFrameButton(p, s, true, false); }
IMAGE("window-close-hover.png", 24, 24) { drawFrameButton(p, s, true, true); }
IMAGE("window-mini.png", 24, 24) { drawFrameButton(p, s, false, false); }
IMAGE("window-mini-hover.png", 24, 24) { drawFrameButton(p, s, false, true); }

// Page pictures.
IMAGE("Home.png", 200, 140)
{
    drawPagePicture(p, s, QStringLiteral("HOME"));
    drawHouse(p, QRectF(s.width() * 0.35, s.height() * 0.15, s.width() * 0.3, s.height() * 0.55), normalInk, 4);
}
IMAGE("LOGIN.png", 200, 140)
{
    drawPagePicture(p, s, QStringLiteral("LOGIN"));
    p.setPen(ink(normalInk, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.3), s.height() * 0.12, s.height() * 0.12);
    // Half a turn from the right draws only the upper half of the ellipse, as shoulders. It ends
    // at 0.7 of the height, above the caption.
    p.drawArc(QRectF(s.width() * 0.32, s.height() * 0.45, s.width() * 0.36, s.height() * 0.5), 0, 180 * 16);
}
IMAGE("MAIN.png", 200, 140)
{
    drawPagePicture(p, s, QStringLiteral("MAIN"));
    drawConsole(p, QRectF(s.width() * 0.12, s.height() * 0.1, s.width() * 0.76, s.height() * 0.6), 8);
}
IMAGE("SLAVE.png", 200, 140)
{
    drawPagePicture(p, s, QStringLiteral("SLAVE"));
    drawConsole(p, QRectF(s.width() * 0.06, s.height() * 0.2, s.width() * 0.36, s.height() * 0.45), 4);
    drawConsole(p, QRectF(s.width() * 0.58, s.height() * 0.2, s.width() * 0.36, s.height() * 0.45), 4);
    p.setPen(ink(hoverInk, 3));
    // Joins the two consoles, with 4 pixels left free at either end.
    p.drawLine(QPointF(s.width() * 0.44, s.height() * 0.42), QPointF(s.width() * 0.56, s.height() * 0.42));
}

// Window icon and the console picture of the level strip.
IMAGE("Tarvin.ico", 64, 64)
{
    p.setPen(Qt::NoPen);
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(2, 2, s.width() - 4, s.height() - 4), 10, 10);
    const qreal xs[] = {0.3, 0.5, 0.7};
    const qreal caps[] = {0.62, 0.35, 0.5};
    for (int i = 0; i < 3; ++i) {
        const qreal x = s.width() * xs[i];
        // Set anew on each pass, because drawing the cap switches the pen off and the next slot
        // would be missing.
        p.setPen(ink(normalInk, 3));
        p.drawLine(QPointF(x, s.height() * 0.2), QPointF(x, s.height() * 0.8));
        p.setPen(Qt::NoPen);
        p.setBrush(hoverInk);
        p.drawRoundedRect(QRectF(x - 6, s.height() * caps[i] - 4, 12, 8), 2, 2);
    }
}
IMAGE("Brelt.jpg", 200, 120)
{
    // JPEG keeps no transparency, so the background is filled up to the edges.
    p.fillRect(QRectF(0, 0, s.width(), s.height()), panel);
    drawConsole(p, QRectF(8, 12, s.width() - 16, s.height() - 24), 12);
}
