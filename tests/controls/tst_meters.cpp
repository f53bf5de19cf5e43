// Level meters: value clamping, range rules and what they draw.
#include "newvumeter1.h"
#include "newvumeter2.h"
#include "vumeter2.h"

#include <QtTest>

#include <functional>
#include <memory>

using Steps = std::function<void(LevelMeter&)>;
Q_DECLARE_METATYPE(Steps)

namespace {
enum Kind { Plain, OneBar, TwoBar };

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
    meter.resize(100, 540);
    return meter.grab().toImage();
}

bool dark(const QColor& c)
{
    return c.red() < 70 && c.green() < 70 && c.blue() < 70;
}

bool lit(const QColor& c)
{
    return c.green() > 150 || c.red() > 150;
}
} // namespace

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
    QTest::newRow("maximum below the minimum swaps") << Steps([](LevelMeter& m) {
        m.setMaxValue(-10);
        m.setLeftValue(0);
    }) << 0.0 << 0.0 << -10.0 << 0.0;
    QTest::newRow("minimum above the maximum swaps") << Steps([](LevelMeter& m) {
        m.setMinValue(200);
        m.setLeftValue(150);
    }) << 150.0 << 0.0 << 127.0 << 200.0;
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

    for (int kind : {Plain, OneBar}) {
        const char* name = kind == Plain ? "Vumeter2" : "NewVumeter1";
        QTest::addRow("%s full", name) << kind << 127.0 << true << true;
        QTest::addRow("%s above full", name) << kind << 300.0 << true << true;
        QTest::addRow("%s empty", name) << kind << 0.0 << false << false;
        QTest::addRow("%s below empty", name) << kind << -5.0 << false << false;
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
    QCOMPARE(dark(img.pixelColor(50, top)), !topLit);
    if (topLit)
        QVERIFY(img.pixelColor(50, top).red() > 200); // red end of the gradient
    if (bottomLit)
        QVERIFY(img.pixelColor(50, bottom).green() > 200 && img.pixelColor(50, bottom).red() < 120);
}

void TestMeters::twoBars()
{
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
    for (double level : {0.0, 127.0}) {
        meter.setLeftValue(level);
        const QImage img = render(meter);
        for (int y : {441, 411, 233, 55})
            QCOMPARE(img.pixelColor(50, y), QColor(20, 20, 20));
        int labelPixels = 0;
        for (int y = 475; y < 525; ++y)
            for (int x = 20; x < 80; ++x)
                labelPixels += img.pixelColor(x, y).red() > 170;
        QVERIFY(labelPixels > 50);
    }

    Vumeter2 plain; // no segments, no label
    plain.setLeftValue(127);
    const QImage img = render(plain);
    QVERIFY(img.pixelColor(50, 441) != QColor(20, 20, 20));
}

// An empty range draws an empty bar; a level left outside a range narrowed
// later never lights more than the bar.
void TestMeters::emptyOrChangedRange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Steps>("steps");
    const Steps emptyRange = [](LevelMeter& m) {
        m.setLeftValue(50);
        m.setMaxValue(50);
        m.setMinValue(50);
    };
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
    QCOMPARE(img, meter->minLevel() == meter->maxLevel() ? empty : full);
}

void TestMeters::slotsForStringConnections()
{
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
        QCOMPARE(mo->indexOfSlot("setFont(int)") >= 0, kind == TwoBar);
    }
    NewVumeter2 two;
    two.setText(QStringLiteral("8"));
    const QImage big = render(two);
    two.setFont(12);
    QVERIFY(render(two) != big);
}

QTEST_MAIN(TestMeters)
#include "tst_meters.moc"
