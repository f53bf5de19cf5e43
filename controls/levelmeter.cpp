#include "levelmeter.h"

#include <QBackingStore>
#include <QEvent>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>

#include <cmath>
#include <cstring>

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

// Where a paint goes: the window's backing store, or a picture being rendered.
struct LevelMeter::Target {
    QImage* image = nullptr; // the device, when it is an image
    QPoint offset;           // the meter's top left on it, in device pixels
    bool onScreen = false;   // the window's backing store
    bool alone = false;      // the meter is the whole picture (a window, or grabbed by itself)
};

LevelMeter::LevelMeter(const Layout& layout, const QColor& background, const QString& label, QWidget* parent)
    : QWidget(parent)
    , colorBg(background)
    , text(label)
    , layout(layout)
{
    setAttribute(Qt::WA_OpaquePaintEvent, isWindow());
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
    baseValid = false;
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

// Anything that can change what lies beneath the meter, or where it lies.
bool LevelMeter::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
        dropBackdrop();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

namespace {
// A meter drawing its backdrop renders its window into a picture of its own:
// nothing on screen changes.
int drawingBackdrops = 0;
} // namespace

// The ancestors and the siblings beneath: a paint of theirs over the meter
// may have changed what lies beneath it. The window leaves an opaque widget
// out of what it repaints beneath (and does not repaint it for that), so the
// meter stops being opaque and asks for a paint, which the window makes over
// what it paints beneath anew (its next paint starts with its update
// request). A picture being rendered meanwhile has the backdrop drawn anew.
bool LevelMeter::eventFilter(QObject* watchedObject, QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        if (beneathPainted)
            dropBackdrop();
        break;
    case QEvent::Paint:
        if (backdropValid && !beneathPainted && drawingBackdrops == 0
            && paintsBeneath(static_cast<QWidget*>(watchedObject), static_cast<QPaintEvent*>(event)->region())) {
            beneathPainted = true;
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (static_cast<QChildEvent*>(event)->child()->isWidgetType())
            dropBackdrop();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        dropBackdrop();
        break;
    default:
        break;
    }
    return false;
}

// A sibling beneath paints over the meter or touches it. The window leaves the
// opaque meter out of an ancestor's paint, so an ancestor's paint that
// reached the meter spans it; one merely beside it (a neighbour repainted)
// does not.
bool LevelMeter::paintsBeneath(QWidget* widget, const QRegion& region) const
{
    const QWidget* top = window();
    const QPoint at = mapTo(top, QPoint()) - (widget == top ? QPoint() : widget->mapTo(top, QPoint()));
    const QRect meter(at, size());
    if (widget->isAncestorOf(this))
        return region.boundingRect().intersects(meter);
    return region.intersects(meter.adjusted(-1, -1, 1, 1));
}

// The part of the meter its ancestors do not clip away.
QRect LevelMeter::visibleRect() const
{
    QRect visible = rect();
    QPoint offset;
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        visible &= w->parentWidget()->rect().translated(-offset);
    }
    return visible;
}

void LevelMeter::watchBeneath()
{
    QVector<QPointer<QWidget>> now;
    const QWidget* top = window();
    const QRect inWindow(mapTo(top, QPoint()), size());
    QWidget* child = this;
    for (QWidget* parent = parentWidget(); parent && !child->isWindow(); child = parent, parent = parent->parentWidget()) {
        now << parent;
        for (QObject* object : parent->children()) {
            if (object == child)
                break; // the rest lie above
            QWidget* sibling = qobject_cast<QWidget*>(object);
            if (!sibling || sibling->isWindow() || !sibling->isVisible()
                || !QRect(sibling->mapTo(top, QPoint()), sibling->size()).intersects(inWindow))
                continue;
            now << sibling;
            const auto inside = sibling->findChildren<QWidget*>();
            for (QWidget* w : inside)
                now << w;
        }
    }
    QSet<QWidget*> before;
    for (const QPointer<QWidget>& w : qAsConst(watched))
        if (w)
            before.insert(w);
    QSet<QWidget*> after;
    for (const QPointer<QWidget>& w : qAsConst(now))
        after.insert(w);
    for (QWidget* w : qAsConst(before))
        if (!after.contains(w))
            w->removeEventFilter(this);
    for (QWidget* w : qAsConst(after))
        if (!before.contains(w))
            w->installEventFilter(this);
    watched = now;
}

void LevelMeter::dropBackdrop()
{
    baseValid = false;
    beneathPainted = false;
    if (backdropValid) {
        backdropValid = false;
        backdrop = QImage();
        update();
    }
    setAttribute(Qt::WA_OpaquePaintEvent, isWindow());
}

void LevelMeter::keepBackdrop(const QImage& picture)
{
    backdrop = picture;
    backdropAt = mapTo(window(), QPoint());
    backdropValid = true;
    beneathPainted = false;
    baseValid = false;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    watchBeneath();
}

// Taken from the window's paint while the meter is not opaque: everything
// beneath it has just been painted there.
bool LevelMeter::readBackdrop(const Target& target, const QRegion& painted)
{
    const QRect visible = visibleRect();
    if (!target.onScreen || visible.isEmpty() || !(QRegion(visible) - painted).isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    QImage picture = target.image->copy(QRect(target.offset, size() * ratio));
    picture.setDevicePixelRatio(ratio);
    keepBackdrop(picture);
    return true;
}

// Drawn anew: the window rendered under the meter, the meter left out.
void LevelMeter::drawBackdrop(const Target& target)
{
    const QRect visible = visibleRect();
    if (visible.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, target.image ? target.image->format() : QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QWidget* top = window();
    // Left out of the picture: the meter, and what lies over it.
    const QRect inWindow = visible.translated(mapTo(top, QPoint()));
    QVector<QWidget*> above{this};
    QWidget* child = this;
    for (QWidget* parent = parentWidget(); parent && !child->isWindow(); child = parent, parent = parent->parentWidget()) {
        const QObjectList& siblings = parent->children();
        for (int i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            QWidget* sibling = qobject_cast<QWidget*>(siblings.at(i));
            if (sibling && !sibling->isWindow() && !sibling->isHidden()
                && QRect(sibling->mapTo(top, QPoint()), sibling->size()).intersects(inWindow))
                above << sibling;
        }
    }
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    for (QWidget* w : qAsConst(above))
        w->setAttribute(Qt::WA_WState_Hidden, true);
    ++drawingBackdrops;
    top->render(&picture, visible.topLeft(), QRegion(inWindow), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    --drawingBackdrops;
    for (QWidget* w : qAsConst(above))
        w->setAttribute(Qt::WA_WState_Hidden, false);
    keepBackdrop(picture);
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

namespace {
template <typename T>
void put(QByteArray& key, T value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put(QByteArray& key, const QRectF& rect)
{
    put(key, rect.x());
    put(key, rect.y());
    put(key, rect.width());
    put(key, rect.height());
}

void put(QByteArray& key, const QColor& color)
{
    put(key, quint64(color.rgba64()));
}

// Whether `count` rows, columns `columns`, are alike in two pictures of one
// format (from row `aTop` of one and `bTop` of the other).
bool sameRows(const QImage& a, int aTop, const QImage& b, int bTop, int count, const QRect& columns)
{
    const int bytes = a.depth() / 8;
    if (a.format() != b.format() || a.depth() % 8 != 0)
        return false;
    for (int y = 0; y < count; ++y)
        if (std::memcmp(a.constScanLine(aTop + y) + bytes * columns.left(),
                        b.constScanLine(bTop + y) + bytes * columns.left(), bytes * columns.width()) != 0)
            return false;
    return true;
}
} // namespace

namespace {
// Bytes of drawn rows that all looks keep together.
qint64& drawnBytesKept()
{
    static qint64 bytes = 0;
    return bytes;
}
} // namespace

// A look: its layers, and the rows drawn over given pixels (what lay there
// before, and the rows drawn over it) for each rows key.
struct LevelMeter::Look {
    ~Look() { drawnBytesKept() -= bytes; }
    void dropDrawn()
    {
        drawn.clear();
        drawnBytesKept() -= bytes;
        bytes = 0;
    }

    QPixmap under;
    QPixmap over;
    struct Drawn {
        QImage beneath;
        QImage rows;
    };
    QHash<Rows, QVector<Drawn>> drawn;
    qint64 bytes = 0;
    // Whole pictures painted over what lay beneath, with their label and
    // covers (the label counts where the look has one).
    struct Whole {
        QImage beneath;
        QImage picture;
        QRect visible; // what of the meter its ancestors leave visible
        double covers[2] = {0, 0};
        quint64 outline = 0;
        // The label, where the look has one.
        QString text;
        QFont font;
        quint64 textColor = 0;
        QSize dpi;
        bool same(const Whole& o) const
        {
            return covers[0] == o.covers[0] && covers[1] == o.covers[1] && outline == o.outline
                && visible == o.visible && text == o.text && textColor == o.textColor && dpi == o.dpi
                && font == o.font && beneath.size() == o.beneath.size()
                && sameRows(beneath, visible.top(), o.beneath, visible.top(), visible.height(), visible);
        }
    };
    QVector<Whole> wholes;
};

qint64 LevelMeter::keptRowBytes()
{
    return drawnBytesKept();
}

QHash<QByteArray, std::weak_ptr<LevelMeter::Look>>& LevelMeter::looksInUse()
{
    static QHash<QByteArray, std::weak_ptr<Look>> looks;
    return looks;
}

namespace {
// Drawn rows the looks keep, all together, before they start again.
const qint64 kDrawnBytes = 2 * 1024 * 1024;
// What one kept entry takes besides its pixels: the records of its two
// images and its place in the hash (a few rows of a small meter are fewer
// bytes than these).
const qint64 kDrawnEntryBytes = 512;
} // namespace

QByteArray LevelMeter::lookKey() const
{
    quint64 outline = 0;
    if (!coverOutline(&outline))
        return QByteArray();
    QByteArray key;
    key.reserve(512);
    put(key, size() * devicePixelRatioF());
    put(key, devicePixelRatioF());
    put(key, outline);
    for (const QColor& c : {colorBg, colorBg.darker(60), colorHigh, colorMid, colorLow})
        put(key, c);
    put(key, layout.frameRoundness);
    put(key, layout.segmented);
    put(key, layout.gradientEnd);
    put(key, layout.roundedBars);
    put(key, layout.coverColor);
    put(key, layout.barCount);
    for (int i = 0; i < layout.barCount; ++i) {
        put(key, layout.bars[i].rect);
        put(key, layout.bars[i].coverWidth);
    }
    put(key, layout.lineSpanCount);
    for (int s = 0; s < layout.lineSpanCount; ++s) {
        put(key, layout.lineSpans[s][0]);
        put(key, layout.lineSpans[s][1]);
    }
    return key;
}

void LevelMeter::buildLayers()
{
    labelFont = QFont(QStringLiteral("Microsoft Yahei"), labelSize, 57, false);
    baseValid = false;
    const QByteArray key = lookKey();
    QHash<QByteArray, std::weak_ptr<Look>>& looks = looksInUse();
    if (!key.isEmpty()) {
        if (std::shared_ptr<Look> found = looks.value(key).lock()) {
            look = found;
            under = look->under;
            over = look->over;
            layersValid = true;
            return;
        }
    }
    look = std::make_shared<Look>();
    if (!key.isEmpty()) {
        for (auto it = looks.begin(); it != looks.end();)
            it = it->expired() ? looks.erase(it) : std::next(it);
        looks.insert(key, look);
    }

    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    under = QPixmap(pixels);
    under.setDevicePixelRatio(ratio);
    under.fill(Qt::transparent);
    const QPen outline(palette().brush(foregroundRole()), 1);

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
    look->under = under;
    look->over = over;
    layersValid = true;
}

void LevelMeter::drawBase(QPainter& p)
{
    p.drawPixmap(0, 0, under);
    // The label straight onto the picture: text drawn into a transparent layer
    // is smoothed differently. It lies clear of the bars.
    if (layout.segmented) {
        p.save();
        p.setWindow(0, 0, 100, 540);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colorText, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setFont(labelFont);
        p.drawText(layout.labelRect, Qt::AlignCenter, text);
        p.restore();
    }
}

double LevelMeter::coverHeight(int bar) const
{
    const double h = layout.bars[bar].rect.height();
    return h - litHeight(bar == 0 ? leftValue : rightValue, h);
}

// The covers at the levels, or (`full` >= 0) those of the bars whose bit is
// set over the whole bar and none on the others; none on the bars whose bit
// is set in `leave`.
void LevelMeter::drawCovers(QPainter& p, int full, int leave)
{
    p.save();
    p.setWindow(0, 0, 100, 540);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().brush(foregroundRole()), 1));
    p.setBrush(layout.coverColor);
    for (int i = 0; i < layout.barCount; ++i) {
        if ((full >= 0 && !(full & (1 << i))) || (leave & (1 << i)))
            continue;
        const Bar& bar = layout.bars[i];
        const double height = full >= 0 ? bar.rect.height() : coverHeight(i);
        drawShape(p, QRectF(bar.rect.x(), bar.rect.y(), bar.coverWidth, height), layout.roundedBars, 5);
    }
    p.restore();
}

uint qHash(const LevelMeter::Rows& rows, uint seed)
{
    return qHashBits(&rows, sizeof rows, seed);
}

// The finished picture with each bar fully covered or not at all: a row that
// no cover's end reaches is one of these.
void LevelMeter::buildStates()
{
    states.clear();
    for (int full = 0; full < (1 << layout.barCount); ++full) {
        QImage picture = base.copy();
        QPainter b(&picture);
        drawCovers(b, full);
        if (!over.isNull())
            b.drawPixmap(0, 0, over);
        b.end();
        states << picture;
    }
}

// Rows first..end of the picture drawn as a whole picture draws them, on a
// picture of their own (so the covers are filled over those rows only). A
// cover that ends above the rows leaves them as they are.
QImage LevelMeter::drawnRows(const Rows& rows)
{
    const int first = rows.first;
    QImage band = base.copy(0, first, width(), rows.end - first);
    QPainter b(&band);
    b.setViewport(0, -first, width(), height());
    int above = 0;
    for (int i = 0; i < layout.barCount; ++i)
        if (rows.covers[i] == -2)
            above |= 1 << i;
    drawCovers(b, -1, above);
    b.setViewTransformEnabled(false);
    if (!over.isNull())
        b.drawPixmap(0, -first, over);
    b.end();
    return band;
}

bool LevelMeter::coverOutline(quint64* colour) const
{
    const QBrush& outline = palette().brush(foregroundRole());
    *colour = outline.color().rgba64();
    return outline.style() == Qt::SolidPattern;
}

// The rows drawn over the base's rows: as this meter or another of its look
// drew them over the same pixels.
QImage LevelMeter::rowsOver(const Rows& rows)
{
    QVector<Look::Drawn>& kept = look->drawn[rows];
    for (const Look::Drawn& d : qAsConst(kept))
        if (d.beneath.width() == base.width()
            && sameRows(d.beneath, 0, base, rows.first, d.beneath.height(), base.rect()))
            return d.rows;
    // Kept as a copy of its own: the rows drawn keep the paint engine they
    // were drawn with, many times their pixels.
    Look::Drawn made{base.copy(0, rows.first, width(), rows.end - rows.first), drawnRows(rows).copy()};
    const qint64 size = made.beneath.sizeInBytes() + made.rows.sizeInBytes() + kDrawnEntryBytes;
    if (drawnBytesKept() + size > kDrawnBytes) {
        for (const std::weak_ptr<Look>& other : qAsConst(looksInUse()))
            if (std::shared_ptr<Look> l = other.lock())
                l->dropDrawn();
        look->dropDrawn();
        look->drawn[rows] << made;
    } else {
        kept << made;
    }
    look->bytes += size;
    drawnBytesKept() += size;
    return made.rows;
}

// The picture from the states, with only the rows around the covers' ends
// drawn: the lower end (and the upper end of a rounded cover, whose corners
// follow its height), a row more on each side.
void LevelMeter::paintRows(QPainter& p)
{
    const int rows = height();
    const double scale = rows / 540.0;
    const double pen = 0.5;
    int endFrom[2], endTo[2], topFrom[2], topTo[2];
    for (int i = 0; i < layout.barCount; ++i) {
        const Bar& bar = layout.bars[i];
        const double top = bar.rect.y();
        const double h = bar.rect.height();
        const double cover = coverHeight(i);
        const double radius = layout.roundedBars ? qMin(5 * cover / 200, cover / 2) : 0;
        endFrom[i] = int(std::floor((top + cover - radius - pen) * scale)) - 1;
        endTo[i] = int(std::ceil((top + cover + pen) * scale)) + 1;
        topFrom[i] = topTo[i] = 0;
        if (layout.roundedBars) {
            topFrom[i] = int(std::floor((top - pen) * scale)) - 1;
            topTo[i] = int(std::ceil((top + qMin(5 * h / 200, h / 2) + pen) * scale)) + 1;
        }
    }
    // -1: drawn; else the bars covered in that row
    const auto kindOf = [&](int row) {
        int covered = 0;
        for (int i = 0; i < layout.barCount; ++i) {
            if ((row >= endFrom[i] && row < endTo[i]) || (row >= topFrom[i] && row < topTo[i]))
                return -1;
            if (row < endFrom[i])
                covered |= 1 << i;
        }
        return covered;
    };
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    int first = 0;
    int kind = kindOf(0);
    for (int row = 1; row <= rows; ++row) {
        const int next = row < rows ? kindOf(row) : -2;
        if (next == kind)
            continue;
        if (kind >= 0) {
            p.drawImage(QPoint(0, first), states.at(kind), QRect(0, first, width(), row - first));
        } else {
            // A bar whose cover covers all these rows, or none of them, is
            // the same whatever its level.
            Rows key{first, row, {-1, -1}, 0};
            for (int i = 0; i < layout.barCount; ++i) {
                const bool reaches = (row > endFrom[i] && first < endTo[i]) || (row > topFrom[i] && first < topTo[i]);
                key.covers[i] = reaches ? coverHeight(i) : (first >= endTo[i] ? -2 : -1);
            }
            p.drawImage(QPoint(0, first), coverOutline(&key.outline) ? rowsOver(key) : drawnRows(key));
        }
        first = row;
        kind = next;
    }
    p.restore();
}

// What lies beneath, the frame and bars from the cached layer and the label
// (kept together while they last), the covers for the levels, the segment
// lines from the cached layer on top.
void LevelMeter::paintEvent(QPaintEvent* event)
{
    labelPending = false;
    if (width() <= 0 || height() <= 0)
        return;
    if (!layersValid || under.devicePixelRatio() != devicePixelRatioF())
        buildLayers();

    QPainter p(this);
    Target target;
    if (QPaintEngine* engine = p.paintEngine()) {
        QPaintDevice* device = engine->paintDevice();
        if (device && device->devType() == QInternal::Image)
            target.image = static_cast<QImage*>(device);
    }
    const QTransform toDevice = p.deviceTransform();
    target.offset = QPoint(qRound(toDevice.dx()), qRound(toDevice.dy()));
    QBackingStore* store = window()->backingStore();
    target.onScreen = target.image && store && store->paintDevice() == target.image;
    target.alone = isWindow()
        || (!target.onScreen && target.offset.isNull() && target.image
            && target.image->size() == size() * devicePixelRatioF());

    if (target.alone) {
        // As a window paints a widget of its own: the window colour first.
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), palette().brush(QPalette::Window));
        p.restore();
    } else if (backdropValid) {
        const bool stale = beneathPainted || backdropAt != mapTo(window(), QPoint())
            || backdrop.size() != size() * devicePixelRatioF();
        if (stale && target.onScreen) {
            // What lies beneath is shown by the next paint, made over it.
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, backdrop);
            p.restore();
            drawBase(p);
            drawCovers(p);
            if (!over.isNull())
                p.drawPixmap(0, 0, over);
            dropBackdrop();
            return;
        }
        if (stale)
            drawBackdrop(target);
        const QImage::Format format = target.image ? target.image->format() : backdrop.format();
        if (!baseValid || baseText != text || base.format() != format) {
            base = backdrop.convertToFormat(format);
            // The label's size in pixels as on the widget.
            base.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
            base.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
            QPainter b(&base);
            drawBase(b);
            b.end();
            baseText = text;
            baseValid = true;
            if (devicePixelRatioF() == 1.0)
                buildStates();
            else
                states.clear();
        }
        if (!states.isEmpty()) {
            paintRows(p);
            return;
        }
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, base);
        p.restore();
        drawCovers(p);
        if (!over.isNull())
            p.drawPixmap(0, 0, over);
        return;
    } else if (Look::Whole whole; readBackdrop(target, event->region()) && devicePixelRatioF() == 1.0
               && coverOutline(&whole.outline)) {
        // Painted over what the window has just painted beneath, which the
        // meter keeps for its next paints; as another meter of the look
        // painted it over the same pixels, or kept for the others.
        whole.beneath = backdrop;
        whole.visible = visibleRect();
        whole.covers[0] = coverHeight(0);
        whole.covers[1] = coverHeight(1);
        if (layout.segmented) {
            // The label as the painter takes it: the widget's font fills in
            // what the label's font leaves unset.
            whole.text = text;
            whole.font = labelFont.resolve(font());
            whole.textColor = colorText.rgba64();
            whole.dpi = QSize(logicalDpiX(), logicalDpiY());
        }
        for (const Look::Whole& w : qAsConst(look->wholes)) {
            if (w.same(whole)) {
                p.save();
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, w.picture);
                p.restore();
                return;
            }
        }
        drawBase(p);
        drawCovers(p);
        if (!over.isNull())
            p.drawPixmap(0, 0, over);
        whole.picture = target.image->copy(QRect(target.offset, size()));
        if (look->wholes.size() >= 8)
            look->wholes.removeFirst();
        look->wholes << whole;
        return;
    }
    drawBase(p);
    drawCovers(p);
    if (!over.isNull())
        p.drawPixmap(0, 0, over);
}
