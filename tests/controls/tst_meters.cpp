// Level meters: value clamping, range rules and what they draw.
#include "newvumeter1.h"
#include "newvumeter2.h"
#include "vumeter2.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using Steps = std::function<void(LevelMeter&)>;
// Lets the test tables carry a std::function column. The rows hand over Steps objects rather than
// bare lambdas, because a value's type must match its column's type exactly.
Q_DECLARE_METATYPE(Steps)

namespace {
// Stored in the tables as int, which is why rows write int(Plain): the enum itself would not match
// a column of type int.
enum Kind { Plain, OneBar, TwoBar };

// Any value other than Plain and OneBar yields the two-bar meter. Tests that place the meter in a
// window release() it and pass it to setParent(), after which the parent widget deletes it.
std::unique_ptr<LevelMeter> makeMeter(int kind)
{
    switch (kind) {
    case Plain:
        return std::make_unique<Vumeter2>();
    case OneBar:
        return std::make_unique<NewVumeter1>();
    default:
        return std::make_unique<NewVumeter2>();
    }
}

// Drawn at 100 x 540 the logical space maps one to one onto pixels.
QImage render(LevelMeter& meter)
{
    // Replaces whatever size the meter had, so pixel coordinates in the tests can be read as
    // logical ones. That holds at a device pixel ratio of 1. grab() paints the whole widget and
    // does not need it to be shown.
    meter.resize(100, 540);
    return meter.grab().toImage();
}

// What a window shows of a widget in it, as the screen has it.
QImage shownOf(const QWidget* widget)
{
    // Reads pixels already in the window instead of asking the widget to paint, as grab() would.
    // That way a partial repaint that left stale rows behind is visible to the tests. RGB32 drops
    // the alpha channel, so only colours are compared.
    return QGuiApplication::primaryScreen()->grabWindow(widget->window()->winId()).toImage()
        .convertToFormat(QImage::Format_RGB32).copy(QRect(widget->mapTo(widget->window(), QPoint()), widget->size()));
}

// The limit leaves room for the translucent cover of the segmented meters: (40, 40, 40) at alpha
// 225 over pure red gives about 40 * 0.88 + 255 * 0.12 = 65.
bool dark(const QColor& c)
{
    return c.red() < 70 && c.green() < 70 && c.blue() < 70;
}

bool lit(const QColor& c)
{
    // Red or green is enough, since the bar runs from red through orange to green. A covered pixel
    // stays near 65 at most, so it cannot count as lit.
    return c.green() > 150 || c.red() > 150;
}

// The meters' pictures as they were drawn before the static layers were
// cached: every step with a painter of its own, straight onto the widget.
class ReferenceMeter : public QWidget
{
public:
    // Copies levels, range, label and size at construction, so it has to be created after the
    // source meter has received its last change. Label size and colours are passed in by the
    // caller, who must give the values the meter is expected to use.
    ReferenceMeter(int kind, const LevelMeter& source, int labelSize, const QColor& bg, const QColor& high,
                   const QColor& low)
        : kind(kind), left(source.leftLevel()), right(source.rightLevel()), min(source.minLevel()),
          max(source.maxLevel()), text(source.labelText()), labelSize(labelSize), colorBg(bg), colorHigh(high),
          colorLow(low)
    {
        resize(source.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool segmented = kind != Plain;
        const bool rounded = kind == Plain;
        // With Qt::RelativeSize the radii are percentages of half the width and half the height.
        // For the 80 x 530 frame, 5 means 2 units across and about 13 units down.
        const int roundness = kind == Plain ? 5 : 3;
        const QRectF labelRect = kind == OneBar ? QRectF(20, 475, 60, 50) : QRectF(20, 465, 60, 70);
        const double gradientEnd = kind == Plain ? 520 : 500;
        QVector<QRectF> bars;
        // Kept apart from the bar rectangles because the two-bar meter lays covers 30 wide over
        // bars 31 wide.
        QVector<double> coverWidths;
        // The drawing loop runs over the bars, so a meter with one bar uses the left level only.
        QVector<double> levels{left, right};
        if (kind == Plain) {
            bars << QRectF(20, 10, 60, 520);
            coverWidths << 60;
        } else if (kind == OneBar) {
            bars << QRectF(17, 15, 65, 445);
            coverWidths << 65;
        } else {
            bars << QRectF(17, 15, 31, 445) << QRectF(50, 15, 31, 445);
            coverWidths << 30 << 30;
        }
        // Opaque on the plain meter. On the segmented ones about 12 % of the bar shines through
        // (30 of 255), so the unlit part still shows a trace of the gradient.
        const QColor cover = kind == Plain ? QColor(30, 30, 30) : QColor(40, 40, 40, 225);
        QVector<QPair<double, double>> spans;
        if (kind == OneBar)
            spans << qMakePair(21.0, 79.0);
        else if (kind == TwoBar)
            spans << qMakePair(21.0, 44.0) << qMakePair(52.0, 79.0);

        // Beginning anew on the widget resets pen, brush and font to the widget's defaults, so
        // each step depends only on what it sets itself. The window setting maps 100 x 540 logical
        // units onto any widget size, without keeping the aspect ratio.
        auto open = [this](QPainter& p) {
            p.begin(this);
            p.setWindow(0, 0, 100, 540);
            p.setRenderHint(QPainter::Antialiasing);
        };
        auto shape = [](QPainter& p, const QRectF& r, bool round, int roundness) {
            if (round)
                p.drawRoundedRect(r, roundness, roundness, Qt::RelativeSize);
            else
                p.drawRect(r);
        };
        QPainter p;
        open(p);
        // The gradient runs sideways from x = 85 to 95, so most of the frame has the first colour
        // and only the right edge shades towards colorBg. A darker() factor below 100 brightens:
        // grey 60 becomes 60 * 100 / 60 = 100.
        QLinearGradient frame(85, 250, 95, 250);
        frame.setColorAt(0, colorBg.darker(60));
        frame.setColorAt(1, colorBg);
        p.setPen(QPen(colorBg, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(frame);
        shape(p, QRectF(10, 5, 80, 530), true, roundness);
        p.end();
        if (segmented) {
            open(p);
            p.setPen(QPen(QColor(210, 210, 210), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.setFont(QFont(QStringLiteral("Microsoft Yahei"), labelSize, 57, false));
            p.drawText(labelRect, Qt::AlignCenter, text);
            p.end();
        }
        // The frame's wide pen is gone after reopening. The bars are outlined with the default
        // pen, which takes its colour from the widget's palette.
        open(p);
        // Runs from the top down in logical units. With an end of 500, the high colour starts at y
        // = 0, orange is reached at 150 and the low colour fills everything from 250 down.
        QLinearGradient bar(50, 0, 50, gradientEnd);
        bar.setColorAt(0, colorHigh);
        bar.setColorAt(0.3, QColor(255, 180, 0));
        bar.setColorAt(0.5, colorLow);
        bar.setColorAt(1, colorLow);
        p.setBrush(bar);
        for (const QRectF& r : bars)
            shape(p, r, rounded, 5);
        p.end();
        open(p);
        // The bar is painted in full first, and the unlit part is then hidden from the top. The
        // gradient thus stays fixed to the meter and does not stretch with the level.
        p.setBrush(cover);
        for (int i = 0; i < bars.size(); ++i) {
            const double h = bars[i].height();
            const double span = max - min;
            // Level 32 of 0 to 127 on a bar 445 high lights 32 * 445 / 127 = 112 units and leaves
            // a cover of 333. An empty range counts as nothing lit, which avoids a division by
            // zero, and the bound keeps a level outside a narrowed range within the bar.
            const double litH = span == 0 ? 0 : qBound(0.0, std::fabs((levels[i] - min) * h / span), h);
            shape(p, QRectF(bars[i].x(), bars[i].y(), coverWidths[i], h - litH), rounded, 5);
        }
        p.end();
        if (segmented) {
            open(p);
            p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            for (int m = 2; m <= 15; ++m) {
                // Integer division fixes the exact rows: m = 2 gives 500 - 59 = 441, m = 3 gives
                // 411, m = 9 gives 233 and m = 15 gives 55. segmentLinesAndLabel() samples these
                // same four, so a change of rounding shows up there too.
                const int y = 500 - 445 * m / 15;
                for (const auto& s : spans)
                    p.drawLine(QPointF(s.first, y), QPointF(s.second, y));
            }
            p.end();
        }
    }

private:
    int kind;
    double left, right, min, max;
    QString text;
    int labelSize;
    QColor colorBg, colorHigh, colorLow;
};

// Largest difference of any channel of any pixel, in levels of 255.
int largestDifference(const QImage& a, const QImage& b)
{
    // Both pictures are brought to one unpremultiplied 32-bit format first, so the lines can be
    // read as QRgb and the channels compare on the same scale.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    // Pictures of different size count as the largest possible difference, which fails any
    // tolerance a caller may use and keeps the loops from reading past the smaller one.
    if (x.size() != y.size())
        return 255;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, qAbs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, qAbs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, qAbs(qBlue(p[col]) - qBlue(q[col])));
            worst = qMax(worst, qAbs(qAlpha(p[col]) - qAlpha(q[col])));
        }
    }
    return worst;
}
} // namespace

// The first tests need no window: they read values back or grab a meter that is not shown. From
// unchangedLevelsDoNotRepaint() on, the meters sit in an exposed window, because partial repaints,
// the copied background and the rows shared between meters come into play there. Those tests
// compare pictures exactly, while picturesAsBefore() allows a small difference.
class TestMeters : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void valueRules_data();
    void valueRules();
    void barPixels_data();
    void barPixels();
    void twoBars();
    void segmentLinesAndLabel();
    void emptyOrChangedRange_data();
    void emptyOrChangedRange();
    void slotsForStringConnections();
    void picturesAsBefore_data();
    void picturesAsBefore();
    void unchangedLevelsDoNotRepaint();
    void overBackgroundAsDrawnWhole_data();
    void overBackgroundAsDrawnWhole();
    void underTranslucentWidget();
    void alikeMetersOverDifferentBackgrounds();
    void alikeMetersShownAsAlone();
    void alikeMetersKeepTheirOwnColourGroupAndFont();
    void keptRowsHoldWhatTheirBudgetCounts_data();
    void keptRowsHoldWhatTheirBudgetCounts();
    void lookGoneGivesBackItsRows_data();
    void lookGoneGivesBackItsRows();
};

void TestMeters::defaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("Vumeter2") << int(Plain) << "Text";
    QTest::newRow("NewVumeter1") << int(OneBar) << "25";
    QTest::newRow("NewVumeter2") << int(TwoBar) << "25";
}

void TestMeters::defaults()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    auto meter = makeMeter(kind);
    QCOMPARE(meter->leftLevel(), 0.0);
    QCOMPARE(meter->rightLevel(), 0.0);
    QCOMPARE(meter->minLevel(), 0.0);
    QCOMPARE(meter->maxLevel(), 127.0);
    QCOMPARE(meter->labelText(), label);
    QCOMPARE(meter->sizeHint(), QSize(100, 540));
    // A tenth of the size hint in both directions, so the aspect ratio is the same.
    QCOMPARE(meter->minimumSizeHint(), QSize(10, 54));
}

void TestMeters::valueRules_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    QTest::newRow("in range") << Steps([](LevelMeter& m) { m.setLeftValue(64.5); m.setRightValue(3); }) << 64.5 << 3.0
                              << 0.0 << 127.0;
    QTest::newRow("above the maximum") << Steps([](LevelMeter& m) { m.setLeftValue(200); m.setRightValue(128); })
                                       << 127.0 << 127.0 << 0.0 << 127.0;
    QTest::newRow("below the minimum") << Steps([](LevelMeter& m) { m.setLeftValue(-5); m.setRightValue(-0.1); })
                                       << 0.0 << 0.0 << 0.0 << 127.0;
    // With the range at 0 to 127, a maximum of -10 falls below the minimum, and the two change
    // places: the range becomes -10 to 0. Level 0 is then its upper end.
    QTest::newRow("maximum below the minimum swaps") << Steps([](LevelMeter& m) {
        m.setMaxValue(-10);
        m.setLeftValue(0);
    }) << 0.0 << 0.0 << -10.0 << 0.0;
    // A minimum of 200 above the maximum of 127 gives the range 127 to 200. The right level was
    // not set again and stays at 0, outside the new range.
    QTest::newRow("minimum above the maximum swaps") << Steps([](LevelMeter& m) {
        m.setMinValue(200);
        m.setLeftValue(150);
    }) << 150.0 << 0.0 << 127.0 << 200.0;
    // The left level of 100 was stored before the maximum fell to 50 and is kept as it was; the
    // right one arrives afterwards and is cut to 50. Drawing therefore has to cope with levels
    // outside the range.
    QTest::newRow("narrower range clamps later values only") << Steps([](LevelMeter& m) {
        m.setLeftValue(100);
        m.setMaxValue(50);
        m.setRightValue(100);
    }) << 100.0 << 50.0 << 0.0 << 50.0;
}

void TestMeters::valueRules()
{
    QFETCH(Steps, steps);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, min);
    QFETCH(double, max);
    // The rules are the same for all kinds, including the right level of meters that draw a single
    // bar.
    for (int kind : {Plain, OneBar, TwoBar}) {
        auto meter = makeMeter(kind);
        steps(*meter);
        QCOMPARE(meter->leftLevel(), left);
        QCOMPARE(meter->rightLevel(), right);
        QCOMPARE(meter->minLevel(), min);
        QCOMPARE(meter->maxLevel(), max);
    }
}

// Sampled in the middle of the (left) bar: near the top, in the middle and
// near the bottom. The bar is lit from the bottom.
void TestMeters::barPixels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("topLit");
    QTest::addColumn<bool>("bottomLit");

    // The two-bar meter is left to twoBars(), which samples each of its bars.
    for (int kind : {Plain, OneBar}) {
        const char* name = kind == Plain ? "Vumeter2" : "NewVumeter1";
        QTest::addRow("%s full", name) << kind << 127.0 << true << true;
        QTest::addRow("%s above full", name) << kind << 300.0 << true << true;
        QTest::addRow("%s empty", name) << kind << 0.0 << false << false;
        QTest::addRow("%s below empty", name) << kind << -5.0 << false << false;
        // 32 of 127 lights about 112 units of the segmented bar, from y = 348 down to 460, and
        // about 131 units of the plain one, from 399 to 530. The lower sample falls inside and the
        // upper one outside.
        QTest::addRow("%s a quarter", name) << kind << 32.0 << false << true;
    }
}

void TestMeters::barPixels()
{
    QFETCH(int, kind);
    QFETCH(double, level);
    QFETCH(bool, topLit);
    QFETCH(bool, bottomLit);
    auto meter = makeMeter(kind);
    meter->setLeftValue(level);
    const QImage img = render(*meter);
    // Between the segment lines of the segmented meter.
    const int top = kind == Plain ? 30 : 35, bottom = kind == Plain ? 500 : 455;
    QCOMPARE(lit(img.pixelColor(50, top)), topLit);
    QCOMPARE(lit(img.pixelColor(50, bottom)), bottomLit);
    // Checked besides lit() because a colour between the two limits is neither: an unlit top must
    // really show the cover.
    QCOMPARE(dark(img.pixelColor(50, top)), !topLit);
    if (topLit)
        QVERIFY(img.pixelColor(50, top).red() > 200); // red end of the gradient
    if (bottomLit)
        QVERIFY(img.pixelColor(50, bottom).green() > 200 && img.pixelColor(50, bottom).red() < 120);
}

void TestMeters::twoBars()
{
    // x = 32 and x = 65 lie near the middle of the two bars, and y = 200 is clear of the segment
    // line at 204. Both directions are tried, so swapped channels or a bar that ignores its level
    // would be noticed.
    NewVumeter2 meter;
    meter.setLeftValue(127);
    meter.setRightValue(0);
    QImage img = render(meter);
    QVERIFY(lit(img.pixelColor(32, 200)));
    QVERIFY(dark(img.pixelColor(65, 200)));

    meter.setLeftValue(0);
    meter.setRightValue(127);
    img = render(meter);
    QVERIFY(dark(img.pixelColor(32, 200)));
    QVERIFY(lit(img.pixelColor(65, 200)));
}

void TestMeters::segmentLinesAndLabel()
{
    NewVumeter1 meter;
    meter.setText(QStringLiteral("88"));
    // At level 0 the lines lie over the cover, at 127 over the bright bar. The exact colour in
    // both cases shows that they are opaque and painted last.
    for (double level : {0.0, 127.0}) {
        meter.setLeftValue(level);
        const QImage img = render(meter);
        for (int y : {441, 411, 233, 55})
            QCOMPARE(img.pixelColor(50, y), QColor(20, 20, 20));
        // Counts bright pixels in the label's rectangle of 60 x 50. Asking for just over 50 of
        // 3000 proves that text is there without depending on the glyph shapes of the font in use.
        int labelPixels = 0;
        for (int y = 475; y < 525; ++y)
            for (int x = 20; x < 80; ++x)
                labelPixels += img.pixelColor(x, y).red() > 170;
        QVERIFY(labelPixels > 50);
    }

    Vumeter2 plain; // no segments, no label
    plain.setLeftValue(127);
    const QImage img = render(plain);
    // 441 is the lowest segment line of the other meters.
    QVERIFY(img.pixelColor(50, 441) != QColor(20, 20, 20));
}

// An empty range draws an empty bar; a level left outside a range narrowed
// later never lights more than the bar.
void TestMeters::emptyOrChangedRange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Steps>("steps");
    // The maximum goes to 50 first and the minimum follows, so the range shrinks to 50 to 50
    // without the two changing places.
    const Steps emptyRange = [](LevelMeter& m) {
        m.setLeftValue(50);
        m.setMaxValue(50);
        m.setMinValue(50);
    };
    // The level stays at 127 while the range ends at 20. Unbounded, it would light 127 / 20, more
    // than six times the bar's height.
    const Steps narrowed = [](LevelMeter& m) {
        m.setLeftValue(127);
        m.setMaxValue(20);
    };
    QTest::newRow("Vumeter2 empty range") << int(Plain) << emptyRange;
    QTest::newRow("NewVumeter1 empty range") << int(OneBar) << emptyRange;
    QTest::newRow("NewVumeter2 empty range") << int(TwoBar) << emptyRange;
    QTest::newRow("NewVumeter1 narrowed") << int(OneBar) << narrowed;
    QTest::newRow("Vumeter2 narrowed") << int(Plain) << narrowed;
}

void TestMeters::emptyOrChangedRange()
{
    QFETCH(int, kind);
    QFETCH(Steps, steps);
    auto reference = makeMeter(kind);
    reference->setLeftValue(127);
    const QImage full = render(*reference);
    reference->setLeftValue(0);
    const QImage empty = render(*reference);

    auto meter = makeMeter(kind);
    steps(*meter);
    const QImage img = render(*meter);
    // The references use the default range, so the pictures must match pixel for pixel although
    // the ranges differ: an empty range looks like level 0, and an excessive level like a full
    // bar.
    QCOMPARE(img, meter->minLevel() == meter->maxLevel() ? empty : full);
}

void TestMeters::slotsForStringConnections()
{
    // String-based connections are looked up by signature at run time. A renamed slot or a changed
    // parameter type would still compile and only fail with a warning when the connection is made,
    // so the names are pinned here.
    const QList<const char*> common{"setColorBg(QColor)", "setColorValue(QColor)", "setColorHigh(QColor)",
                                    "setColorLow(QColor)", "setValueDim(int)",     "setLeftValue(double)",
                                    "setRightValue(double)", "setMinValue(double)", "setMaxValue(double)",
                                    "setText(QString)"};
    for (int kind : {Plain, OneBar, TwoBar}) {
        auto meter = makeMeter(kind);
        const QMetaObject* mo = meter->metaObject();
        for (const char* slot : common)
            QVERIFY2(mo->indexOfSlot(slot) >= 0, slot);
        QVERIFY(mo->indexOfSignal("valueLChanged(double)") >= 0);
        QVERIFY(mo->indexOfSignal("valueRChanged(double)") >= 0);
        // Only the two-bar meter has the slot for the label size; its presence on another kind
        // fails as well.
        QCOMPARE(mo->indexOfSlot("setFont(int)") >= 0, kind == TwoBar);
    }
    NewVumeter2 two;
    two.setText(QStringLiteral("8"));
    const QImage big = render(two);
    two.setFont(12);
    QVERIFY(render(two) != big);
}

// Every kind at the sizes the pages give it and at odd ones, with levels,
// labels, colours and sizes changed after the first picture.
void TestMeters::picturesAsBefore_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("labelSize");
    QTest::addColumn<bool>("recoloured");

    const Steps levels = [](LevelMeter& m) {
        m.setLeftValue(37.5);
        m.setRightValue(101);
    };
    const Steps full = [](LevelMeter& m) {
        m.setLeftValue(127);
        m.setRightValue(127);
    };
    // The label size can be changed on the two-bar meter only. The others keep 38, which is why
    // the rows take their label size from relabelSize.
    const Steps relabelled = [](LevelMeter& m) {
        m.setText(QStringLiteral("ST2"));
        if (auto* two = qobject_cast<NewVumeter2*>(&m))
            two->setFont(28);
        m.setLeftValue(64);
        m.setRightValue(3);
    };
    // The three colours are repeated in picturesAsBefore() for the reference, so both places must
    // change together.
    const Steps recoloured = [](LevelMeter& m) {
        m.setColorBg(QColor(90, 40, 40));
        m.setColorHigh(QColor(0, 0, 255));
        m.setColorLow(QColor(200, 200, 0));
        m.setLeftValue(120);
        m.setRightValue(20);
    };
    // With a maximum of 60, levels 45 and 15 light three quarters and one quarter of the height.
    const Steps ranged = [](LevelMeter& m) {
        m.setMaxValue(60);
        m.setLeftValue(45);
        m.setRightValue(15);
    };
    // Mixes the natural size with very narrow, flat and enlarged ones. At sizes such as 5 x 150
    // one logical unit is a fraction of a pixel, where rounding differences between cached layers
    // and direct painting would stand out.
    const QVector<QSize> sizes{{100, 540}, {5, 150}, {7, 296}, {13, 77}, {26, 120}, {42, 98}, {180, 60}, {300, 900}};
    const char* const names[3] = {"Vumeter2", "NewVumeter1", "NewVumeter2"};
    for (int kind : {Plain, OneBar, TwoBar}) {
        for (const QSize& size : sizes) {
            const QString at = QStringLiteral("%1 %2x%3").arg(QLatin1String(names[kind])).arg(size.width()).arg(size.height());
            const int relabelSize = kind == TwoBar ? 28 : 38;
            // A function that does nothing, not an empty Steps object: calling an empty
            // std::function throws.
            QTest::newRow(qPrintable(at + " empty")) << kind << size << size << Steps([](LevelMeter&) {}) << 38 << false;
            QTest::newRow(qPrintable(at + " levels")) << kind << size << size << levels << 38 << false;
            QTest::newRow(qPrintable(at + " full")) << kind << size << size << full << 38 << false;
            QTest::newRow(qPrintable(at + " relabelled")) << kind << size << size << relabelled << relabelSize << false;
            QTest::newRow(qPrintable(at + " recoloured")) << kind << size << size << recoloured << 38 << true;
            QTest::newRow(qPrintable(at + " range")) << kind << size << size << ranged << 38 << false;
        }
        // Here the size really changes after the first picture, so layers made for 26 x 120 may
        // not be reused at 40 x 300. In the other rows both sizes are equal, and only the steps
        // can make the cached layers out of date.
        QTest::newRow(qPrintable(QStringLiteral("%1 resized").arg(QLatin1String(names[kind]))))
            << kind << QSize(26, 120) << QSize(40, 300) << levels << 38 << false;
    }
}

void TestMeters::picturesAsBefore()
{
    QFETCH(int, kind);
    QFETCH(QSize, first);
    QFETCH(QSize, size);
    QFETCH(Steps, steps);
    QFETCH(int, labelSize);
    QFETCH(bool, recoloured);
    auto meter = makeMeter(kind);
    // The order matters: the first grab fills the cache, and only then do the steps and the new
    // size arrive. Grabbing just once at the end would not show whether old layers are replaced.
    meter->resize(first);
    meter->grab(); // the cached layers of the first size
    steps(*meter);
    meter->resize(size);
    const QImage picture = meter->grab().toImage();

    // Built after the last change, since it copies the meter's state. Without recolouring it uses
    // the default colours: background grey 60 for the plain meter and 55 for the others, red at
    // the top and (80, 255, 0) at the bottom.
    ReferenceMeter reference(kind, *meter, labelSize,
                             recoloured ? QColor(90, 40, 40) : (kind == Plain ? QColor(60, 60, 60) : QColor(55, 55, 55)),
                             recoloured ? QColor(0, 0, 255) : QColor(Qt::red),
                             recoloured ? QColor(200, 200, 0) : QColor(80, 255, 0));
    const QImage expected = reference.grab().toImage();
    QCOMPARE(picture.size(), expected.size());
    // Within 1 % of full scale on every channel of every pixel.
    const int worst = largestDifference(picture, expected);
    // A difference of 2 is 0.8 % of 255, while 3 would already be 1.2 %.
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1 of 255").arg(worst)));
}

// A level that does not change the picture asks for no paint; one that does
// (also back to nothing, as when the link goes) does, and so does the next
// level update after a new label.
void TestMeters::unchangedLevelsDoNotRepaint()
{
    // Counts paint events and passes them on, so the meter still draws and updates its own state
    // as usual.
    struct Counting : NewVumeter2 {
        int paints = 0;
        void paintEvent(QPaintEvent* e) override
        {
            ++paints;
            NewVumeter2::paintEvent(e);
        }
    } meter;
    meter.resize(30, 120);
    meter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&meter));
    QTRY_VERIFY(meter.paints > 0);
    // Pending events are handled first, so that paints left from an earlier change are not
    // counted. Update requests made within one change merge into a single paint event, which is
    // why setting two levels can still count as one.
    auto paintsAfter = [&meter](const std::function<void()>& change) {
        QCoreApplication::processEvents();
        const int before = meter.paints;
        change();
        QCoreApplication::processEvents();
        return meter.paints - before;
    };
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(0); meter.setRightValue(0); }), 0);
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(-3); meter.setRightValue(-1); }), 0); // clamped to 0
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(90); }), 1);
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(90); meter.setRightValue(0); }), 0);
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(0); }), 1);
    // A new label alone asks for no paint. It stays pending until the next level call, which
    // paints even though that level is unchanged, and the call after it is quiet again.
    QCOMPARE(paintsAfter([&] { meter.setText(QStringLiteral("M")); }), 0);
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(0); }), 1);
    QCOMPARE(paintsAfter([&] { meter.setLeftValue(0); }), 0);
    // 100 is cut to the new maximum of 50 and fills the right bar. The 70 that follows is cut to
    // the same 50, so the picture stays as it is.
    QCOMPARE(paintsAfter([&] { meter.setMaxValue(50); meter.setRightValue(100); }), 1);
    QCOMPARE(paintsAfter([&] { meter.setRightValue(70); }), 0); // still the maximum
}

// A meter in a window paints its copy of the styled background and a frame
// beneath it, and draws only the rows around the covers' ends: at every level
// the window shows what it shows once the meter is shown again and drawn
// whole over what the window paints beneath it.
void TestMeters::overBackgroundAsDrawnWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("max");
    const QVector<QSize> sizes{{5, 160}, {13, 55}, {14, 55}, {19, 55}, {20, 55}, {22, 129}, {7, 296},
                               {26, 120}, {42, 98}, {180, 60}, {100, 540}};
    const char* const names[3] = {"Vumeter2", "NewVumeter1", "NewVumeter2"};
    for (int kind : {Plain, OneBar, TwoBar}) {
        for (const QSize& size : sizes)
            QTest::addRow("%s %dx%d", names[kind], size.width(), size.height()) << kind << size << 127.0;
        // A shorter range at a small size makes one unit of level move the cover's end about twice
        // as far as with a maximum of 127.
        QTest::addRow("%s 13x55 range 60", names[kind]) << kind << QSize(13, 55) << 60.0;
    }
}

void TestMeters::overBackgroundAsDrawnWhole()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(double, max);
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    // The selectors name the two objects, so the rules do not reach the meter, which is a child of
    // the same host.
    host.setStyleSheet(QStringLiteral("QWidget#host{background-color: rgb(60, 60, 60);}"
                                      "QFrame#beneath{border:1px solid rgb(150, 150, 150);border-radius:4px;"
                                      "background-color: rgb(120, 30, 30);}"));
    host.resize(size + QSize(20, 20));
    auto* beneath = new QFrame(&host);
    beneath->setObjectName(QStringLiteral("beneath"));
    // Lies beneath only part of the meter. For 100 x 540 it spans x 4 to 60 and y 14 to 284 while
    // the meter starts at (10, 10), so the frame's right border, lower border and rounded corners
    // cross the rows being redrawn.
    beneath->setGeometry(4, 14, size.width() / 2 + 6, size.height() / 2);
    // The host owns the meter from setParent() on. Because this happens before host.show(), the
    // meter is shown together with its parent.
    LevelMeter* meter = makeMeter(kind).release();
    meter->setParent(&host);
    meter->setGeometry(QRect(QPoint(10, 10), size));
    meter->setMaxValue(max);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The copy of the background is there only some time after the window is exposed. Without it,
    // the partial drawing examined here would not be in use.
    QTRY_VERIFY(meter->hasBackdrop());
    const auto shown = [meter] { return shownOf(meter); };
    QVector<QPair<double, double>> levels;
    // Steps of 7 and 11 give 19 * 12 = 228 pairs, so the two covers end at many different
    // distances from each other without running through all 128 * 128.
    if (kind == TwoBar) {
        for (int left = 0; left <= 127; left += 7)
            for (int right = 0; right <= 127; right += 11)
                levels << qMakePair(double(left), double(right));
    } else {
        for (int level = 0; level <= 127; ++level)
            levels << qMakePair(double(level), 0.0);
        // A level between whole numbers and one beyond each end of the range.
        levels << qMakePair(12.5, 0.0) << qMakePair(-3.0, 0.0) << qMakePair(300.0, 0.0);
    }
    QVector<QImage> wholes;
    for (const auto& level : qAsConst(levels)) {
        meter->setLeftValue(level.first);
        meter->setRightValue(level.second);
        // repaint() paints before it returns, unlike update(), so the window can be read straight
        // after it.
        meter->repaint();
        QVERIFY(meter->hasBackdrop());
        const QImage rows = shown();
        // Hiding and showing makes the meter draw itself whole at the same level. That picture is
        // the measure for the partial one taken just before, and it is stored for the later
        // passes.
        meter->hide();
        meter->show();
        meter->repaint();
        wholes << shown();
        if (rows != wholes.last())
            QFAIL(qPrintable(QStringLiteral("levels %1, %2: the picture differs").arg(level.first).arg(level.second)));
        QVERIFY(meter->hasBackdrop()); // taken again from the whole picture
    }
    // The same levels again, twice, with the drawn rows the meter keeps.
    for (int pass = 0; pass < 2; ++pass) {
        // Goes in the order in which the whole pictures were stored, since wholes[k] belongs to
        // levels[k]. The rows now come partly from those kept earlier, and the result must still
        // be identical.
        for (int k = 0; k < levels.size(); ++k) {
            meter->setLeftValue(levels[k].first);
            meter->setRightValue(levels[k].second);
            meter->repaint();
            if (shown() != wholes[k])
                QFAIL(qPrintable(QStringLiteral("levels %1, %2 again: the picture differs").arg(levels[k].first).arg(levels[k].second)));
        }
    }
}

// Under a translucent widget (as the busy overlay lies over the window), a
// change beneath the meter shows in a picture rendered at once, and on screen,
// as in a window shown anew with it.
void TestMeters::underTranslucentWidget()
{
    // The order of creation sets the stacking: frame, then meter, then the translucent label over
    // both. The frame reaches x = 35 and the meter spans 20 to 40, so the frame's colour lies
    // under three quarters of the meter's width.
    struct Host : QWidget {
        QFrame* beneath;
        LevelMeter* meter;
        explicit Host(int kind)
        {
            setObjectName(QStringLiteral("host"));
            setStyleSheet(QStringLiteral("QWidget#host{background-color: rgb(60, 60, 60);}"));
            resize(80, 100);
            beneath = new QFrame(this);
            beneath->setGeometry(5, 5, 30, 90);
            beneath->setStyleSheet(QStringLiteral("QFrame{background-color: rgb(30, 90, 30);}"));
            meter = makeMeter(kind).release();
            meter->setParent(this);
            meter->setGeometry(20, 10, 20, 80);
            auto* overlay = new QLabel(QStringLiteral("busy"), this);
            overlay->setGeometry(0, 0, 80, 100);
            overlay->setStyleSheet(QStringLiteral("QLabel{background-color: rgba(0, 0, 0, 120);}"));
        }
    };
    const QString changed = QStringLiteral("QFrame{background-color: rgb(150, 40, 40);}");
    for (int kind : {Plain, OneBar, TwoBar}) {
        Host host(kind);
        host.meter->setLeftValue(70);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The meter must hold a copy of the old background before the frame changes colour.
        // Otherwise there would be nothing out of date for the test to catch.
        QTRY_VERIFY(host.meter->hasBackdrop());
        host.beneath->setStyleSheet(changed);
        // Rendered without returning to the event loop, so the change has to be noticed during
        // this very picture and not by a later event.
        const QImage rendered = host.grab().toImage();

        // The comparison window has the new colour from before it was first shown, so no copy of
        // the old background can exist in it.
        Host fresh(kind);
        fresh.beneath->setStyleSheet(changed);
        fresh.meter->setLeftValue(70);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QTRY_VERIFY(fresh.meter->hasBackdrop());
        QCOMPARE(rendered, fresh.grab().toImage());
        const auto shown = [](QWidget& w) {
            return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
        };
        // After the change the copy may have to be taken again; the screens are compared once it
        // is there.
        QTRY_VERIFY(host.meter->hasBackdrop());
        QCOMPARE(shown(host), shown(fresh));
    }
}

// Meters of one look and size share their layers and the rows they draw, but
// rows only over the same pixels: a meter over another background shows its
// own, whichever meter drew a level first; a colour changed on one meter
// leaves the others as they were.
void TestMeters::alikeMetersOverDifferentBackgrounds()
{
    for (int kind : {Plain, OneBar, TwoBar}) {
        QWidget host;
        host.setObjectName(QStringLiteral("host"));
        host.setStyleSheet(QStringLiteral("QWidget#host{background-color: rgb(60, 60, 60);}"
                                          "QFrame#beneath{background-color: rgb(120, 30, 30);}"));
        host.resize(100, 80);
        auto* beneath = new QFrame(&host);
        beneath->setObjectName(QStringLiteral("beneath"));
        beneath->setGeometry(62, 0, 38, 80);
        QVector<LevelMeter*> meters; // the last lies over the frame
        // The meters stand at x = 5, 35 and 65. The frame starts at 62, so the first two have the
        // same pixels beneath them and the third has others.
        for (int i = 0; i < 3; ++i) {
            LevelMeter* meter = makeMeter(kind).release();
            meter->setParent(&host);
            meter->setGeometry(5 + 30 * i, 10, 20, 60);
            meters << meter;
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (LevelMeter* meter : qAsConst(meters))
            QTRY_VERIFY(meter->hasBackdrop());
        // Makes the meter paint itself whole again, so the returned picture does not depend on
        // which rows were drawn or kept before.
        const auto drawnWhole = [](LevelMeter* meter) {
            meter->hide();
            meter->show();
            meter->repaint();
            return shownOf(meter);
        };
        for (int level = 0; level <= 127; level += 3) {
            // The alike ones first, then the one over the frame; each in turn
            // draws a level another one drew before.
            for (int i = 0; i < 3; ++i) {
                LevelMeter* meter = meters[(i + level) % 3];
                meter->setLeftValue(level);
                meter->setRightValue(127 - level);
                meter->repaint();
                QVERIFY(meter->hasBackdrop());
                // Taken before drawnWhole(), whose full painting would cover up a wrong row.
                const QImage rows = shownOf(meter);
                if (rows != drawnWhole(meter))
                    QFAIL(qPrintable(QStringLiteral("kind %1, meter %2, level %3: the picture differs")
                                         .arg(kind).arg((i + level) % 3).arg(level)));
            }
        }
        const QImage before = drawnWhole(meters[1]);
        // Meters 0 and 1 have been alike up to here. Meter 1 then goes to level 5 and back, so it
        // has to draw rows again after its neighbour took other colours, and it must return to the
        // stored picture.
        meters[0]->setColorHigh(Qt::blue);
        meters[0]->setColorBg(Qt::darkCyan);
        meters[0]->repaint();
        const double left = meters[1]->leftLevel();
        meters[1]->setLeftValue(5);
        meters[1]->repaint();
        meters[1]->setLeftValue(left);
        meters[1]->repaint();
        QCOMPARE(drawnWhole(meters[1]), before);
        // Both were at the same level over the same background, so a difference can only come from
        // the new colours. It shows that the change took effect at all.
        QVERIFY(drawnWhole(meters[0]) != before);
    }
}

// Meters of one look shown over the same pixels take the picture one of them
// painted: each shows what it shows alone over its own background, at its
// own level and label.
void TestMeters::alikeMetersShownAsAlone()
{
    struct Host : QWidget {
        QVector<LevelMeter*> meters;
        // Only the listed positions receive a meter; the others hold a null pointer. A meter thus
        // keeps its index and its place in the window whether it is alone or among all five.
        Host(int kind, const QVector<int>& which)
        {
            setObjectName(QStringLiteral("host"));
            setStyleSheet(QStringLiteral("QWidget#host{background-color: rgb(60, 60, 60);}"
                                         "QFrame#beneath{background-color: rgb(120, 30, 30);}"));
            resize(160, 80);
            auto* beneath = new QFrame(this);
            beneath->setObjectName(QStringLiteral("beneath"));
            beneath->setGeometry(62, 0, 98, 80);
            for (int i = 0; i < 5; ++i) { // 2 to 4 lie over the frame
                LevelMeter* meter = nullptr;
                if (which.contains(i)) {
                    meter = makeMeter(kind).release();
                    meter->setParent(this);
                    meter->setGeometry(5 + 30 * i, 10, 20, 60);
                    // Meters 2 and 3 agree in everything, 4 differs from them in its level, and 1
                    // differs from 0 in its label. This covers a picture that can be taken over as
                    // it is as well as ones that need a part of their own.
                    meter->setLeftValue(i == 4 ? 80 : 37); // the last at its own level
                    meter->setRightValue(20);
                    if (i == 1)
                        meter->setText(QStringLiteral("7"));
                }
                meters << meter;
            }
        }
    };
    for (int kind : {Plain, OneBar, TwoBar}) {
        // The host with all five lives in an inner block, so it is gone before the single ones are
        // made, and a meter shown alone finds no neighbour to take a picture from.
        QVector<QImage> together;
        {
            Host host(kind, {0, 1, 2, 3, 4});
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            for (LevelMeter* meter : qAsConst(host.meters))
                QTRY_VERIFY(meter->hasBackdrop());
            for (int i = 0; i < 5; ++i)
                together << shownOf(host.meters[i]);
        }
        for (int i = 0; i < 5; ++i) {
            // Just one index is set, so alone.meters[i] is the only entry that may be used.
            Host alone(kind, {i});
            alone.show();
            QVERIFY(QTest::qWaitForWindowExposed(&alone));
            QTRY_VERIFY(alone.meters[i]->hasBackdrop());
            if (shownOf(alone.meters[i]) != together[i])
                QFAIL(qPrintable(QStringLiteral("kind %1, meter %2: the picture differs").arg(kind).arg(i)));
        }
    }
}

// What a meter of a shared look paints follows its own enabled state (the
// covers' outline takes the colour group's text colour) and its own font
// (which fills in the label's): a disabled meter beside an enabled one, and
// a meter beside one with a struck-out font, each paint as they would alone.
void TestMeters::alikeMetersKeepTheirOwnColourGroupAndFont()
{
    // Counts pixels in which blue leads both other channels by more than 60. White and grey do not
    // count, nor do the default bar colours, so what remains is the blue outline of a disabled
    // meter.
    const auto blueIn = [](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                n += c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
            }
        return n;
    };
    struct Host : QWidget {
        LevelMeter* a = nullptr;
        LevelMeter* b = nullptr;
        explicit Host(bool withA, bool struckA = false, bool withB = true)
        {
            // The two groups of an enabled widget get white text and the disabled one blue, so the
            // outline alone tells which group a meter was painted with. The children inherit the
            // palette from the host.
            QPalette look = palette();
            look.setColor(QPalette::Window, QColor(60, 60, 60));
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                look.setColor(g, QPalette::WindowText, Qt::white);
            look.setColor(QPalette::Disabled, QPalette::WindowText, Qt::blue);
            setPalette(look);
            setAutoFillBackground(true);
            resize(80, 140);
            if (withA) {
                a = makeMeter(TwoBar).release();
                a->setParent(this);
                a->setGeometry(5, 10, 30, 120);
                QFont font = a->font();
                font.setStrikeOut(struckA);
                font.setUnderline(struckA);
                // This sets the font of the widget and takes a QFont; it is not the label size
                // that NewVumeter2 sets with setFont(int).
                a->setFont(font);
            }
            if (withB) {
                b = makeMeter(TwoBar).release();
                b->setParent(this);
                b->setGeometry(45, 10, 30, 120);
            }
            for (LevelMeter* m : {a, b})
                if (m) {
                    m->setLeftValue(50);
                    m->setRightValue(50);
                }
        }
    };

    QImage enabledAfter;
    {
        Host host(true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(host.a->hasBackdrop() && host.b->hasBackdrop());
        QCOMPARE(blueIn(shownOf(host.a)), 0);
        // Only b is disabled. It has the size, colours and levels of a, so the palette group is
        // the one thing that should keep their pictures apart.
        host.b->setEnabled(false);
        QTRY_VERIFY(host.b->hasBackdrop());
        QVERIFY(blueIn(shownOf(host.b)) > 0);
        // The disabled one draws a level first.
        host.b->setLeftValue(100);
        // If rows were shared without regard to the enabled state, a would now pick up those b has
        // just drawn for level 100, with blue outlines in them.
        host.b->repaint();
        host.a->setLeftValue(100);
        host.a->repaint();
        enabledAfter = shownOf(host.a);
    }
    {
        // The same meter at the same place, going from 50 to 100 in the same way, but with no
        // disabled neighbour: the measure for enabledAfter.
        Host host(true, false, false);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(host.a->hasBackdrop());
        host.a->setLeftValue(100);
        host.a->repaint();
        QCOMPARE(enabledAfter, shownOf(host.a));
    }

    QImage beside;
    {
        // Here a has the struck-out and underlined font and b the plain one. The picture of b is
        // kept and compared with that of a window holding b alone.
        Host host(true, true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(host.a->hasBackdrop() && host.b->hasBackdrop());
        beside = shownOf(host.b);
    }
    Host alone(false);
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    QTRY_VERIFY(alone.b->hasBackdrop());
    QCOMPARE(beside, shownOf(alone.b));
}

namespace {
// Bytes the heap hands out now; -1 where the figure cannot be had.
qint64 heapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // Large blocks are mapped separately and are not part of uordblks, so both figures are added.
    // mallinfo2() came with glibc 2.33, and its fields are wide enough not to wrap as the int
    // fields of mallinfo() do.
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
#else
    return -1;
#endif
}

// Whether heapInUse() sees an allocation (not so under a sanitizer's allocator).
bool heapFiguresWork()
{
    const qint64 before = heapInUse();
    if (before < 0)
        return false;
    // Held through a volatile pointer, so that the optimiser keeps it.
    char* volatile block = static_cast<char*>(std::malloc(4 << 20));
    if (!block)
        return false;
    std::memset(block, 1, 4 << 20);
    const qint64 after = heapInUse();
    std::free(block);
    // Asks for 3 of the 4 MB, so memory released elsewhere in between does not turn the answer
    // round.
    return after - before >= (3 << 20);
}
} // namespace

// The rows the looks keep are bounded by bytes, all looks together: what
// the heap holds for them stays near that bound, however many levels are
// drawn and however many looks draw them.
void TestMeters::keptRowsHoldWhatTheirBudgetCounts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("looks");
    const char* const names[3] = {"Vumeter2", "NewVumeter1", "NewVumeter2"};
    for (int kind : {Plain, OneBar, TwoBar}) {
        for (const QSize& size : {QSize(13, 55), QSize(26, 120), QSize(100, 540)})
            QTest::addRow("%s %dx%d", names[kind], size.width(), size.height()) << kind << size << 1;
        QTest::addRow("%s 13x55, three looks", names[kind]) << kind << QSize(13, 55) << 3;
    }
}

void TestMeters::keptRowsHoldWhatTheirBudgetCounts()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(int, looks);
    if (!heapFiguresWork())
        QSKIP("the heap's figures are not to be had here");
    // Has to agree with the limit the meters themselves keep to.
    const qint64 budget = 2 * 1024 * 1024;
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    host.setStyleSheet(QStringLiteral("QWidget#host{background-color: rgb(60, 60, 60);}"));
    host.resize(looks * (size.width() + 12) + 10, size.height() + 20);
    // Meters one pixel wider than the one before are each a look of their own.
    QVector<LevelMeter*> meters;
    for (int i = 0; i < looks; ++i) {
        LevelMeter* meter = makeMeter(kind).release();
        meter->setParent(&host);
        // A meter is up to two pixels wider than the first while the places are 12 pixels apart
        // beyond its width, so the meters do not overlap and each has plain background beneath it.
        meter->setGeometry(QRect(QPoint(10 + i * (size.width() + 12), 10), size + QSize(i, 0)));
        meters << meter;
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (LevelMeter* meter : qAsConst(meters)) {
        QTRY_VERIFY(meter->hasBackdrop());
        // One level is drawn before the starting figure is read. Layers and background copies are
        // then already allocated and do not count as growth.
        meter->setLeftValue(1);
        meter->repaint();
        QVERIFY(meter->hasBackdrop());
    }
    const qint64 start = heapInUse();
    qint64 peak = 0;
    // Levels that each draw rows of their own, enough to fill the budget
    // several times over.
    for (int step = 0; step < 6000; ++step) {
        // One sweep over the range takes 127 / 0.37 = 343.2 steps. As that is not a whole number,
        // each new sweep lands between the levels of the one before: step 344 gives 0.28, not 0.
        // The 6000 steps make about 17 sweeps.
        const double level = std::fmod(step * 0.37, 127.0);
        for (LevelMeter* meter : qAsConst(meters)) {
            meter->setLeftValue(level);
            meter->setRightValue(127.0 - level);
            meter->repaint();
        }
        // Read after each step, so a passing excess is caught even if memory is given back before
        // the end.
        peak = qMax(peak, heapInUse() - start);
    }
    for (LevelMeter* meter : qAsConst(meters))
        QVERIFY(meter->hasBackdrop());
    qInfo("heap at its peak: %.1f MB over the start, budget %.1f MB", peak / 1048576.0, budget / 1048576.0);
    // Half the budget again, 3 MB in total, is left for what the heap needs beyond the counted
    // bytes and for other allocations in the process.
    QVERIFY2(peak < budget * 3 / 2, qPrintable(QStringLiteral("%1 bytes").arg(peak)));
}

void TestMeters::lookGoneGivesBackItsRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("Vumeter2") << int(Plain);
    QTest::newRow("NewVumeter1") << int(OneBar);
    QTest::newRow("NewVumeter2") << int(TwoBar);
}

// The rows a look kept are no longer counted against the budget once its
// last meter is gone; the rows of a look still in use stay counted.
void TestMeters::lookGoneGivesBackItsRows()
{
    QFETCH(int, kind);
    // Other meters may have left something in the count, so all later figures are taken relative
    // to this one.
    const qint64 start = LevelMeter::keptRowBytes();
    auto host = std::make_unique<QWidget>();
    host->resize(90, 160);
    // One pixel apart in width: two looks.
    LevelMeter* meters[2];
    for (int i = 0; i < 2; ++i) {
        meters[i] = makeMeter(kind).release();
        meters[i]->setParent(host.get());
        meters[i]->setGeometry(10 + i * 40, 10, 26 + i, 120);
    }
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    qint64 kept[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY(meters[i]->hasBackdrop());
        // Read anew for each meter, so kept[i] holds only what its own four levels added.
        const qint64 before = LevelMeter::keptRowBytes();
        for (double level : {20.0, 55.0, 90.0, 120.0}) {
            meters[i]->setLeftValue(level);
            meters[i]->setRightValue(127 - level);
            meters[i]->repaint();
        }
        kept[i] = LevelMeter::keptRowBytes() - before;
        QVERIFY(kept[i] > 0);
    }
    // A deleted child leaves its parent's list, so host.reset() further down does not delete it a
    // second time.
    delete meters[0];
    // Holds only if the first look's rows are gone in full and nothing beyond the four measured
    // levels of the second was counted.
    QCOMPARE(LevelMeter::keptRowBytes() - start, kept[1]);
    host.reset();
    QCOMPARE(LevelMeter::keptRowBytes(), start);
}

// Widgets and windows need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestMeters)
#include "tst_meters.moc"
