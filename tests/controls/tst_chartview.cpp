// The EQ chart: geometry, drawing and mouse interaction at 670 x 210.
#include "chartview.h"

#include "fieldhold.h"

#include <QDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using Setup = std::function<void(Chartview&)>;
using Measure = std::function<double(Chartview&)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Measure)

namespace {
// Five peaking bands on the 0 dB line, cut handles at 40 Hz and 15 kHz.
EQ_ChartData fiveBands()
{
    EQ_ChartData d;
    const float freqs[5] = {100, 300, 1000, 3000, 10000};
    // Gains are not set, so they keep the record's default, which is what puts the markers on the
    // 0 dB line.
    for (int b = 0; b < 5; ++b) {
        d.freq[b] = freqs[b];
        d.q[b] = 1.0f;
    }
    d.lowCutFreq = 40;
    d.highCutFreq = 15000;
    d.bandCount = 5;
    return d;
}

// Hands the event straight to the widget. The application's own record of pressed buttons is
// bypassed, so a test can send a button state that differs from it.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

GEQ_Param param(const QSignalSpy& spy, int i)
{
    return qvariant_cast<GEQ_Param>(spy.at(i).at(0));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Bounds are inclusive because QRect's right() and bottom() name the last pixel, so a 1 x 1 region
// checks exactly one. Alpha plays no part in the match.
int countNear(const QImage& img, const QRect& region, const QColor& colour, int tolerance)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += near(img.pixelColor(x, y), colour, tolerance);
    return n;
}
} // namespace

// init() builds a fresh window and chart before each test function and each data row, and
// cleanup() deletes them. The selected point is read through a static function, so it belongs to
// no single chart; init() ends with load(), which leaves nothing selected. What the mouse does
// comes out through valueChange and selectChang, which the tests count with spies, while the
// editor's setters must stay silent.
class TestChartview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    void init();
    void cleanup();

    void construction();
    void geometry_data();
    void geometry();
    void sliderMapping_data();
    void sliderMapping();
    void rendering_data();
    void rendering();
    void refreshGate();
    void infoLineReadsTheStoredStep_data();
    void infoLineReadsTheStoredStep();
    void resizeSignals();

    void dragBand_data();
    void dragBand();
    void dragQHandle_data();
    void dragQHandle();
    void dragCutHandle_data();
    void dragCutHandle();
    void doubleClickTogglesGain();
    void pressOnEmptySpace();
    void stackedMarkersWalk();
    void cutHandleHitRules_data();
    void cutHandleHitRules();
    void editorOperations();

    void sentEventsDrag();
    void echoDuringDragKeepsDragMode();
    void echoSelectingOtherPointDuringDrag();
    void stackWalkAfterQEchoDragsBand();
    void bandCountLimits_data();
    void bandCountLimits();
    void setBandFreqRules_data();
    void setBandFreqRules();
    void allThirtyOneBands();
    void hostileCurvesDraw();

    void lostReleaseEndsDrag_data();
    void lostReleaseEndsDrag();
    void staleCandidatesIgnored_data();
    void staleCandidatesIgnored();
    void rememberedGainPerChannel();
    void unchangedValuesDoNotRepaint_data();
    void unchangedValuesDoNotRepaint();
    void dragFrameShowsLastValues();
    void dragHoldsWhatItMoves_data();
    void dragHoldsWhatItMoves();

private:
    void load(const EQ_ChartData& data, bool movable = true);
    QPoint markerPos(int band) const;
    QPoint cutPos(int which) const;
    QPoint qHandlePos(int band, bool right) const;
    // Through the window, so that the application's button state follows.
    QWindow* handle() const { return window->windowHandle(); }
    // Positions are in window coordinates and are used for the chart unchanged: the chart is left
    // at the window's top-left corner, so both systems agree.
    void press(QPoint p) { QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, p); }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    void release(QPoint p) { QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, p); }
    void click(QPoint p)
    {
        press(p);
        release(p);
    }
    // Follows Qt's order for a double click: press, release, double-click event, release. The
    // second press is replaced by the double-click event, so the chart sees one ordinary press
    // only.
    void doubleClick(QPoint p)
    {
        click(p);
        sendMouse(chart, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }

    // Owns the chart and the line edit as child widgets; the two raw pointers are valid only
    // between init() and cleanup().
    std::unique_ptr<QWidget> window;
    Chartview* chart = nullptr;
    QLineEdit* edit = nullptr;
};

void TestChartview::init()
{
    window = std::make_unique<QWidget>();
    window->resize(700, 260);
    chart = new Chartview(window.get());
    edit = new QLineEdit(window.get());
    edit->setGeometry(0, 220, 200, 30);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    load(fiveBands());
}

void TestChartview::cleanup()
{
    window.reset();
    chart = nullptr;
}

// As an editor loads a channel.
void TestChartview::load(const EQ_ChartData& data, bool movable)
{
    chart->setLowCutVisible(true);
    chart->setHighCutVisible(true);
    chart->setCutHandlesMovable(movable);
    // Data set between refresh off and on counts as loading a channel: the selection is dropped,
    // and the chart forgets stacked candidates and remembered gains. setEqData alone, as in
    // staleCandidatesIgnored, is only an echo.
    chart->setRefreshEnabled(false);
    chart->setEqData(data);
    chart->setBypass(false);
    chart->setRefreshEnabled(true);
}

QPoint TestChartview::markerPos(int band) const
{
    const EQ_ChartData d = chart->eqData();
    // The frequency is cut to whole hertz and the result rounded to a pixel. Band index 2 at 1000
    // Hz and 0 dB comes out as 381.8, 73.3, that is (382, 73).
    return QPoint(qRound(chart->freqToX(int(d.freq[band]))), qRound(chart->levelToY(d.gain[band])));
}

QPoint TestChartview::cutPos(int which) const
{
    const EQ_ChartData d = chart->eqData();
    // Cut handles sit on the 0 dB line whatever the bands do; 40 Hz gives (88, 73).
    return QPoint(qRound(chart->freqToX(which == 0 ? d.lowCutFreq : d.highCutFreq)), qRound(chart->levelToY(0)));
}

// Centre of a Q handle's hit rectangle: 18 px beyond the arrow start.
QPoint TestChartview::qHandlePos(int band, bool right) const
{
    const QPoint m = markerPos(band);
    // The arrow starts closer to the marker as Q grows. At Q 1 the distance is 10 * (15 - 0.83) =
    // 141.7, so the right handle of a 1000 Hz band is at 381.8 + 141.7 + 18, cut to 541, and the
    // left one at 222.
    const double a = 10.0 * (15.0 - chart->eqData().q[band] / 1.2);
    return QPoint(int(chart->freqToX(int(chart->eqData().freq[band])) + (right ? a + 18 : -a - 18)), m.y());
}

void TestChartview::construction()
{
    Chartview fresh;
    QCOMPARE(fresh.size(), QSize(670, 210));
    QCOMPARE(fresh.eqData().bandCount, -1);
    QCOMPARE(Chartview::selectedPoint(), -1);
    for (const char* sig : {"valueChange(GEQ_Param)", "RangeChange()", "selectChang(int)", "sizeChange()"})
        QVERIFY2(fresh.metaObject()->indexOfSignal(sig) >= 0, sig);
}

void TestChartview::geometry_data()
{
    QTest::addColumn<Measure>("measure");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // The scale at 670 x 210: the plot runs from x 25 to 655, 630 px for three decades, and from y
    // 15 to 190, 175 px for 36 dB. A frequency lies at 25 + 630 * log10(f / 20) / 3.
    QTest::newRow("20 Hz at the left edge") << Measure([](Chartview& c) { return c.freqToX(20); }) << 25.0 << 1e-4;
    QTest::newRow("20 kHz at the right edge") << Measure([](Chartview& c) { return c.freqToX(20000); }) << 655.0
                                              << 1e-3;
    QTest::newRow("+12 dB at the top") << Measure([](Chartview& c) { return c.levelToY(12); }) << 15.0 << 1e-4;
    QTest::newRow("0 dB line") << Measure([](Chartview& c) { return c.levelToY(0); }) << 15 + 12 * 175 / 36.0
                               << 1e-4;
    QTest::newRow("-24 dB at the bottom") << Measure([](Chartview& c) { return c.levelToY(-24); }) << 190.0 << 1e-4;
    // Halfway across, (340 - 25) / 630 = 0.5, so the result is 20 * 10^1.5 = 632.46, cut to 632.
    QTest::newRow("x 340 is 632 Hz") << Measure([](Chartview& c) { return c.freqAtX(340); }) << 632.0 << 0.0;
    QTest::newRow("x 25 is 20 Hz") << Measure([](Chartview& c) { return c.freqAtX(25); }) << 19.0 << 1.0;
}

void TestChartview::geometry()
{
    QFETCH(Measure, measure);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double v = measure(*chart);
    QVERIFY2(std::fabs(v - expected) <= tolerance, qPrintable(QString::number(v, 'f', 5)));
}

// The slider scale is the same for the shown chart, for one that has never
// been resized and for one too narrow to have a plot.
void TestChartview::sliderMapping_data()
{
    QTest::addColumn<QString>("chartState");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("backToPos");

    for (const QString state : {"shown", "never resized", "no plot width"}) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(state + ": " + name)) << state;
        };
        row("pos 0 is 20 Hz") << 0 << 0 << 20 << 0;
        row("pos 1000 is 20 kHz") << 1 << 1000 << 20000 << 1000;
        // Cutting to whole numbers both ways loses a step: 20 * 1000^0.566 = 997.8 becomes 997 Hz,
        // and 997 Hz lies at 565.9, which becomes 565.
        row("pos 566 is 997 Hz") << 0 << 566 << 997 << 565;
        row("pos 500 is about 632 Hz") << 1 << 500 << 632 << 499;
        row("pos past the end is limited") << 0 << 1500 << 20000 << 1000;
    }
}

void TestChartview::sliderMapping()
{
    QFETCH(QString, chartState);
    QFETCH(int, which);
    QFETCH(int, pos);
    QFETCH(int, hz);
    QFETCH(int, backToPos);

    std::unique_ptr<Chartview> own;
    Chartview* c = chart;
    if (chartState != "shown") {
        own = std::make_unique<Chartview>();
        c = own.get();
        if (chartState == "no plot width") {
            // The margins of 25 and 15 px already exceed a width of 30, so no plot is left and the
            // scale cannot come from pixels.
            own->resize(30, 210);
            own->show();
            QVERIFY(QTest::qWaitForWindowExposed(own.get()));
        }
        c->setEqData(fiveBands());
    }
    QCOMPARE(c->setCutFreqFromSliderPos(which, pos), 0); // needs a selected cut handle
    c->setSelectedPoint(which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint);
    QCOMPARE(c->setCutFreqFromSliderPos(which, pos), hz);
    const EQ_ChartData d = c->eqData();
    QCOMPARE(which == 0 ? d.lowCutFreq : d.highCutFreq, float(hz));
    QCOMPARE(c->cutFreqToSliderPos(which), backToPos);

    // 1000 Hz lies at 566.3, so setting the frequency itself gives 566 where the slider's 997 Hz
    // gave 565. It takes effect because the handle is still selected.
    c->setCutFreq(which, 1000);
    QCOMPARE(c->cutFreqToSliderPos(which), 566);
}

void TestChartview::rendering_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("minCount");
    QTest::addColumn<int>("maxCount");

    // A default record has bandCount -1, which means no curve at all; the next setup's bandCount 0
    // still draws one, flat at 0 dB.
    const Setup gridOnly = [](Chartview& c) {
        EQ_ChartData d;
        c.setEqData(d);
    };
    const Setup flat = [](Chartview& c) {
        EQ_ChartData d;
        d.bandCount = 0;
        c.setEqData(d);
    };
    const Setup nothing = [](Chartview&) {};
    const Setup band2Up = [](Chartview& c) {
        EQ_ChartData d = fiveBands();
        d.gain[2] = 6;
        c.setEqData(d);
    };
    const Setup band2Selected = [band2Up](Chartview& c) {
        band2Up(c);
        c.setSelectedPoint(2);
    };
    const Setup band2QEcho = [band2Selected](Chartview& c) {
        band2Selected(c);
        c.setSelectedQ(1.0f);
    };
    const QColor white(255, 255, 255), green(0, 255, 0), red(255, 0, 0);
    // 1500 Hz: x 418, no grid line there; 0 dB at y 73.3; band 2 (+6 dB) at (381.8, 44.2).
    const QRect on0dB(418, 73, 1, 1);
    const QRect band2Ring(370, 44, 1, 1);
    // The left arrow of a Q 1 band starts 141.67 px from the marker; five more pixels land on the
    // arrow itself, at x 235.
    const int arrowX = int(381.78 - 141.67 - 5);

    QTest::newRow("background") << gridOnly << QRect(5, 5, 1, 1) << QColor(25, 25, 25) << 0 << 1 << 1;
    // Lines are 0.8 px wide: white covers to about 208, translucent white to 97.
    QTest::newRow("0 dB line is white") << gridOnly << on0dB << QColor(208, 208, 208) << 4 << 1 << 1;
    QTest::newRow("-24 dB line is white") << gridOnly << QRect(418, 190, 1, 1) << QColor(208, 208, 208) << 4 << 1
                                          << 1;
    QTest::newRow("-3 dB line is translucent") << gridOnly << QRect(418, 87, 1, 1) << QColor(97, 97, 97) << 4 << 1
                                               << 1;
    QTest::newRow("+9 dB line is translucent") << gridOnly << QRect(418, 29, 1, 1) << QColor(97, 97, 97) << 4 << 1
                                               << 1;
    QTest::newRow("no line between 1k and 2k") << gridOnly << QRect(419, 100, 1, 1) << QColor(25, 25, 25) << 0
                                               << 1 << 1;
    QTest::newRow("no curve without a curve") << gridOnly << QRect(100, 60, 500, 30) << green << 60 << 0 << 0;
    QTest::newRow("flat curve on the 0 dB line") << flat << on0dB << green << 30 << 1 << 1;
    QTest::newRow("flat curve spans the plot") << flat << QRect(30, 73, 620, 1) << green << 30 << 600 << 620;
    QTest::newRow("no caption") << nothing << QRect(150, 85, 380, 40) << white << 60 << 0 << 0;
    // The region holds 380 * 40 = 15200 pixels, so the upper bound of 100000 sets no limit; only
    // the minimum counts.
    QTest::newRow("bypass caption") << Setup([](Chartview& c) { c.setBypass(true); }) << QRect(150, 85, 380, 40)
                                    << white << 60 << 200 << 100000;
    QTest::newRow("bypass caption with a selection") << Setup([](Chartview& c) {
        c.setSelectedPoint(3);
        c.setBypass(true);
    }) << QRect(150, 85, 380, 40) << white << 60 << 200 << 100000;
    // Sampled six pixels left of the handle's centre at x 88.2, which is still on the handle; the
    // high-cut row does the same to the right of 628.8.
    QTest::newRow("low-cut handle is red") << nothing << QRect(82, 73, 1, 1) << QColor(255, 40, 40) << 60 << 1 << 1;
    QTest::newRow("high-cut handle is green") << nothing << QRect(635, 73, 1, 1) << QColor(40, 255, 40) << 60 << 1
                                              << 1;
    QTest::newRow("band 1 marker colour") << nothing << QRect(167, 73, 1, 1) << QColor(170, 0, 0) << 30 << 1 << 1;
    QTest::newRow("unselected band has no ring") << band2Up << band2Ring << green << 100 << 0 << 0;
    QTest::newRow("selected band has a green ring") << band2Selected << band2Ring << green << 60 << 1 << 1;
    QTest::newRow("selected band's arrows are green") << band2Selected << QRect(arrowX, 44, 1, 1) << green << 60 << 1
                                                      << 1;
    QTest::newRow("arrows turn red when Q is set") << band2QEcho << QRect(arrowX, 44, 1, 1) << red << 60 << 1 << 1;
    QTest::newRow("no info line") << band2Up << QRect(30, 160, 230, 18) << white << 60 << 0 << 0;
    QTest::newRow("info line of the selection") << band2Selected << QRect(30, 160, 230, 18) << white << 60 << 20
                                                << 100000;
    QTest::newRow("low-cut selected: ring") << Setup([](Chartview& c) { c.setSelectedPoint(100); })
                                            << QRect(77, 73, 1, 1) << green << 60 << 1 << 1;
}

void TestChartview::rendering()
{
    QFETCH(Setup, setup);
    QFETCH(QRect, region);
    QFETCH(QColor, colour);
    QFETCH(int, tolerance);
    QFETCH(int, minCount);
    QFETCH(int, maxCount);

    setup(*chart);
    const QImage img = chart->grab().toImage();
    const int n = countNear(img, region, colour, tolerance);
    QVERIFY2(n >= minCount && n <= maxCount,
             qPrintable(QStringLiteral("%1 matching pixels; first is %2").arg(n).arg(img.pixelColor(region.topLeft()).name())));
}

void TestChartview::refreshGate()
{
    chart->setSelectedPoint(2);
    const QImage before = chart->grab().toImage();
    chart->setRefreshEnabled(false);
    EQ_ChartData d = fiveBands();
    d.gain[2] = 9;
    chart->setEqData(d);
    chart->setBypass(true);
    chart->setSelectedGain(-9);
    chart->setSelectedPoint(3);
    // grab() asks for a paint here too, so the chart has to repeat its last composed frame rather
    // than draw the new data.
    QCOMPARE(chart->grab().toImage(), before); // the last frame stays while off
    chart->setRefreshEnabled(true);
    // Point 3 was selected while refresh was off; switching it on clears the selection all the
    // same.
    QCOMPARE(Chartview::selectedPoint(), -1);
    QVERIFY(chart->grab().toImage() != before);
}

void TestChartview::infoLineReadsTheStoredStep_data()
{
    QTest::addColumn<float>("dB");
    // Each of these floats lies a little under its decimal: 0.7f is about 0.69999999, so cutting
    // it off after one decimal would read 0.6 instead of 0.7.
    for (float dB : {0.7f, -0.3f, 5.1f, -0.1f, -1.1f, 0.9f})
        QTest::addRow("%.1f", double(dB)) << dB;
}

// A gain held just below its tenth (as a float often is) reads as that tenth,
// the same as a gain well inside the step; the next step reads otherwise.
void TestChartview::infoLineReadsTheStoredStep()
{
    QFETCH(float, dB);
    const QRect info(30, 160, 230, 18);
    chart->setSelectedPoint(2);
    chart->setSelectedGain(dB);
    const QImage held = chart->grab().toImage().copy(info);
    // 0.72 is well inside the step and must look like 0.7; 0.8 must not. Only the text's region is
    // compared, because the marker and curve shift with the gain.
    chart->setSelectedGain(dB + 0.02f);
    QCOMPARE(chart->grab().toImage().copy(info), held);
    chart->setSelectedGain(dB + 0.1f);
    QVERIFY(chart->grab().toImage().copy(info) != held);
}

void TestChartview::resizeSignals()
{
    QSignalSpy size(chart, SIGNAL(sizeChange()));
    QSignalSpy range(chart, SIGNAL(RangeChange()));
    chart->setSelectedPoint(100);
    chart->setCutFreq(0, 1000);
    chart->resize(900, 300);
    QCOMPARE(size.count(), 1);
    QCOMPARE(range.count(), 1);
    QCOMPARE(Chartview::selectedPoint(), 100);
    QCOMPARE(chart->freqToX(20000), 900.0f - 15);
    // Slider positions do not depend on the width: 1000 Hz stays at 566, with one step allowed.
    QVERIFY(std::abs(chart->cutFreqToSliderPos(0) - 566) <= 1);
}

// Pressing band 3 (index 2) and dragging it anywhere.
void TestChartview::dragBand_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("freq");
    QTest::addColumn<float>("gain");

    // The +6 dB row: 15 + 6 * 175 / 36 = 44.2, so y 44. One pixel is 36 / 175 = 0.21 dB, which is
    // why the test accepts a gain within 0.25.
    const int y6 = qRound(15 + 6 * 175 / 36.0);
    QTest::newRow("inside") << QPoint(340, y6) << 632 << 6.0f;
    QTest::newRow("left of the plot") << QPoint(10, y6) << 20 << 6.0f;
    QTest::newRow("on the left edge") << QPoint(25, y6) << 20 << 6.0f;
    QTest::newRow("right of the plot") << QPoint(665, y6) << 20000 << 6.0f;
    QTest::newRow("below the plot") << QPoint(340, 205) << 632 << -12.0f;
    // The plot reaches down to -24 dB, yet a band can only be dragged to -12, so the lower third
    // of the plot is out of the marker's reach.
    QTest::newRow("bottom edge is -12 not -24") << QPoint(340, 190) << 632 << -12.0f;
    QTest::newRow("above the plot") << QPoint(340, 1) << 632 << 12.0f;
}

void TestChartview::dragBand()
{
    QFETCH(QPoint, to);
    QFETCH(int, freq);
    QFETCH(float, gain);

    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(markerPos(2));
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toInt(), 2);
    // A press selects but reports no value; the single report comes from the move, and the release
    // adds none.
    QCOMPARE(values.count(), 0);
    move(to);
    release(to);
    QCOMPARE(values.count(), 1);
    const GEQ_Param p = param(values, 0);
    QCOMPARE(int(p.index), 2);
    QCOMPARE(int(p.freq), freq);
    QVERIFY2(std::fabs(p.gain - gain) < 0.25f, qPrintable(QString::number(p.gain)));
    QCOMPARE(p.q, 1.0f);
    const EQ_ChartData d = chart->eqData();
    QCOMPARE(d.freq[2], float(freq));
    QCOMPARE(d.gain[2], p.gain);

    // Moving without the left button, or after the release, does nothing.
    sendMouse(chart, QEvent::MouseMove, QPoint(300, 100), Qt::NoButton, Qt::RightButton);
    move(QPoint(300, 100));
    QCOMPARE(values.count(), 1);
}

void TestChartview::dragQHandle_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("dx");
    QTest::addColumn<float>("q");

    // In these rows Q moves 0.1 for each pixel: 5 px outwards takes 1.0 to 0.5 and 30 px inwards
    // gives 4.0, with stops at 0.3 and 15. A single pixel is too little to count.
    QTest::newRow("right handle outwards lowers Q") << true << 5 << 0.5f;
    QTest::newRow("right handle 50 px out stops at 0.3") << true << 50 << 0.3f;
    QTest::newRow("right handle inwards raises Q") << true << -30 << 4.0f;
    QTest::newRow("right handle far in stops at 15") << true << -200 << 15.0f;
    QTest::newRow("one pixel changes nothing") << true << 1 << 1.0f;
    QTest::newRow("left handle outwards lowers Q") << false << -5 << 0.5f;
    QTest::newRow("left handle far out stops at 0.3") << false << -200 << 0.3f;
    QTest::newRow("left handle inwards raises Q") << false << 30 << 4.0f;
    QTest::newRow("left handle one pixel") << false << -1 << 1.0f;
}

void TestChartview::dragQHandle()
{
    QFETCH(bool, right);
    QFETCH(int, dx);
    QFETCH(float, q);

    // The arrows belong to the selected band, so the band is clicked first; the spies are created
    // afterwards and see the handle's press as their first event.
    click(markerPos(2));
    QCOMPARE(Chartview::selectedPoint(), 2);
    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    const QPoint handle = qHandlePos(2, right);
    press(handle);
    QCOMPARE(select.at(0).at(0).toInt(), 2);
    move(handle + QPoint(dx, 7));
    // Each row reports once, even the ones where a single pixel leaves Q at 1.0.
    QCOMPARE(values.count(), 1);
    const GEQ_Param p = param(values, 0);
    QCOMPARE(int(p.index), 2);
    QVERIFY2(std::fabs(p.q - q) < 1e-4f, qPrintable(QString::number(p.q)));
    QCOMPARE(int(p.freq), 1000); // frequency and gain stay
    QCOMPARE(p.gain, 0.0f);
    QCOMPARE(chart->eqData().q[2], p.q);
}

void TestChartview::dragCutHandle_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("emitted");

    QTest::newRow("low cut inside") << 0 << QList<int>{340} << QList<int>{632};
    // Moves that leave the limited frequency where it is are not reported: x 10, 5 and 0 all mean
    // 20 Hz and give one value, then 340 gives 632.
    QTest::newRow("low cut held at 20 Hz") << 0 << QList<int>{10, 5, 0, 340} << QList<int>{20, 632};
    QTest::newRow("high cut held at 20 kHz") << 1 << QList<int>{660, 668, 669} << QList<int>{20000};
    QTest::newRow("high cut to the left edge") << 1 << QList<int>{25, 24} << QList<int>{20};
}

void TestChartview::dragCutHandle()
{
    QFETCH(int, which);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, emitted);

    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    const int point = which == 0 ? Chartview::LowCutPoint : Chartview::HighCutPoint;
    const QPoint start = cutPos(which);
    press(start);
    QCOMPARE(select.at(0).at(0).toInt(), point);
    for (int x : xs)
        move(QPoint(x, start.y() + 20));
    release(QPoint(xs.last(), start.y() + 20));
    QCOMPARE(values.count(), emitted.size());
    for (int i = 0; i < emitted.size(); ++i) {
        QCOMPARE(int(param(values, i).index), point);
        QCOMPARE(int(param(values, i).freq), emitted.at(i));
    }
    const EQ_ChartData d = chart->eqData();
    QCOMPARE(which == 0 ? d.lowCutFreq : d.highCutFreq, float(emitted.last()));
    QCOMPARE(chart->eqData().gain[0], 0.0f); // no band touched
}

void TestChartview::doubleClickTogglesGain()
{
    EQ_ChartData d = fiveBands();
    d.gain[1] = 4.5f;
    load(d);
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    // The press and release that open the double click report no value, so the count of 1 is the
    // toggle alone.
    doubleClick(markerPos(1));
    QCOMPARE(values.count(), 1);
    QCOMPARE(int(param(values, 0).index), 1);
    QCOMPARE(param(values, 0).gain, 0.0f);
    QCOMPARE(chart->eqData().gain[1], 0.0f);

    doubleClick(markerPos(1)); // the marker now sits on 0 dB
    QCOMPARE(values.count(), 2);
    // The gain from before the first toggle is remembered, 4.5 here, and comes back.
    QCOMPARE(param(values, 1).gain, 4.5f);
    QCOMPARE(chart->eqData().gain[1], 4.5f);

    doubleClick(QPoint(400, 150)); // empty space
    QCOMPARE(values.count(), 2);
    QCOMPARE(Chartview::selectedPoint(), -1);
}

void TestChartview::pressOnEmptySpace()
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    click(markerPos(2));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    const QImage selected = chart->grab().toImage();

    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(QPoint(400, 150));
    move(QPoint(300, 120));
    release(QPoint(300, 120));
    QCOMPARE(select.count(), 1);
    // No selection is signalled like any other point, with the value -1; moving on afterwards
    // drags nothing.
    QCOMPARE(select.at(0).at(0).toInt(), -1);
    QCOMPARE(Chartview::selectedPoint(), -1);
    QCOMPARE(values.count(), 0);
    QTRY_VERIFY(chart->hasFocus());

    // Redrawn unselected: as freshly loaded.
    const QImage now = chart->grab().toImage();
    QVERIFY(now != selected);
    load(fiveBands());
    QCOMPARE(chart->grab().toImage(), now);
}

void TestChartview::stackedMarkersWalk()
{
    EQ_ChartData d = fiveBands();
    // Puts band index 1 exactly under band index 2. The first press takes the higher index, and
    // each further press on the spot goes to the next in the stack and round again.
    d.freq[1] = 1000;
    load(d);
    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    const QPoint p = markerPos(2);
    // Shifting every second click by one pixel checks that the walk goes by what lies under the
    // press, not by an identical position.
    for (int i = 0; i < 4; ++i)
        click(p + QPoint(i % 2, 0));
    QCOMPARE(select.count(), 4);
    const QList<int> expected{2, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(select.at(i).at(0).toInt(), expected.at(i));
}

void TestChartview::cutHandleHitRules_data()
{
    QTest::addColumn<bool>("movable");
    QTest::addColumn<float>("band0Freq");
    QTest::addColumn<float>("highCutFreq");
    QTest::addColumn<int>("expected");

    // Band 0 at 40 Hz lies under the low-cut handle, so one press could mean either. In the last
    // row the high cut is put at 40 Hz instead, to set the two handles against each other.
    QTest::newRow("movable handle wins over a band") << true << 40.0f << 15000.0f << 100;
    QTest::newRow("locked handle: the band under it") << false << 40.0f << 15000.0f << 0;
    QTest::newRow("locked handle alone: nothing") << false << 100.0f << 15000.0f << -1;
    QTest::newRow("high cut wins over low cut") << true << 100.0f << 40.0f << 200;
}

void TestChartview::cutHandleHitRules()
{
    QFETCH(bool, movable);
    QFETCH(float, band0Freq);
    QFETCH(float, highCutFreq);
    QFETCH(int, expected);

    EQ_ChartData d = fiveBands();
    d.freq[0] = band0Freq;
    d.highCutFreq = highCutFreq;
    load(d, movable);
    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    click(cutPos(0));
    // A press that hits nothing must still signal: at(0) is read in the -1 row too.
    QCOMPARE(select.at(0).at(0).toInt(), expected);
    QCOMPARE(Chartview::selectedPoint(), expected);
}

void TestChartview::editorOperations()
{
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    QSignalSpy select(chart, SIGNAL(selectChang(int)));

    // The setters act on the selected point. With a band selected the cut setters do nothing, and
    // with a cut handle selected the gain setter does nothing.
    chart->setSelectedPoint(2);
    chart->setCutFreq(0, 200);
    QCOMPARE(chart->eqData().lowCutFreq, 40.0f); // no cut handle selected
    QCOMPARE(chart->setCutFreqFromSliderPos(0, 566), 0);
    QCOMPARE(chart->eqData().lowCutFreq, 40.0f);
    // Dragging stops at 12 dB; this setter stores what it is given. The frequency setter does
    // limit, to 20000, and cuts 440.9 to 440.
    chart->setSelectedGain(15);
    QCOMPARE(chart->eqData().gain[2], 15.0f); // no limit from the editors
    chart->setSelectedQ(0.05f);
    QCOMPARE(chart->eqData().q[2], 0.05f);
    chart->setSelectedFreq(30000.7f);
    QCOMPARE(chart->eqData().freq[2], 20000.0f);
    chart->setSelectedFreq(440.9f);
    QCOMPARE(chart->eqData().freq[2], 440.0f);

    chart->setSelectedPoint(100);
    chart->setCutFreq(0, 200);
    QCOMPARE(chart->eqData().lowCutFreq, 200.0f);
    chart->setCutFreq(0, 5);
    QCOMPARE(chart->eqData().lowCutFreq, 20.0f);
    chart->setCutFreq(1, 50000); // either filter while a handle is selected
    QCOMPARE(chart->eqData().highCutFreq, 20000.0f);
    chart->setSelectedGain(3);
    QCOMPARE(chart->eqData().gain[2], 15.0f);

    // Five bands are in use, indices 0 to 4, so index 5 is refused although the record has room
    // for it.
    chart->setBandType(5, 127);
    QCOMPARE(chart->eqData().type[5], 0);
    chart->setBandType(0, 127);
    QCOMPARE(chart->eqData().type[0], 127);

    chart->setCutFreq(0, 100);
    chart->setLowCutType(1);
    // A cut of type 1 takes more than 3 dB off at its own frequency.
    const float oneSection = chart->cutFiltersDb(100);
    QVERIFY(oneSection < -3.0f);
    chart->setLowCutType(12); // unknown: sections stay
    QCOMPARE(chart->eqData().lowCutType, 12);
    QCOMPARE(chart->cutFiltersDb(100), oneSection);
    // Type 0 switches a filter off, so with both at 0 the sum is exactly 0 rather than nearly.
    chart->setLowCutType(0);
    chart->setHighCutType(0);
    QCOMPARE(chart->cutFiltersDb(100), 0.0f);

    // None of the editor operations reports back.
    QCOMPARE(values.count(), 0);
    QCOMPARE(select.count(), 0);
}

// A console echo during a drag must neither turn a band drag into a Q drag
// nor overwrite what the drag moves; the band's Q, which a marker drag does
// not move, takes the echo.
// Events sent straight to the chart, as other widgets' tests may drive it,
// drag as well: a move carries its own button state.
void TestChartview::sentEventsDrag()
{
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    sendMouse(chart, QEvent::MouseButtonPress, markerPos(2), Qt::LeftButton, Qt::LeftButton);
    // For a move Qt passes no button that caused the event; the held ones are in the last
    // argument. Without it the chart would see a plain hover.
    sendMouse(chart, QEvent::MouseMove, QPoint(340, 44), Qt::NoButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseButtonRelease, QPoint(340, 44), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(values.count(), 1);
    QCOMPARE(int(param(values, 0).index), 2);
    QCOMPARE(int(param(values, 0).freq), 632);
}

void TestChartview::echoDuringDragKeepsDragMode()
{
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(markerPos(2));
    move(QPoint(340, 44));
    chart->setSelectedQ(7.3f);
    // The drag owns gain and frequency, so these two are dropped; otherwise the marker would jump
    // to -9 dB and 5000 Hz between two moves.
    chart->setSelectedGain(-9);
    chart->setSelectedFreq(5000);
    // y 59 is 12 - 44 * 36 / 175 = 2.95 dB, hence the 3.0 below. Had the Q echo switched the drag
    // to a Q drag, the frequency would have stayed at 632.
    move(QPoint(300, 59));
    QCOMPARE(values.count(), 2);
    const GEQ_Param p = param(values, 1);
    QCOMPARE(int(p.index), 2);
    QCOMPARE(int(p.freq), chart->freqAtX(300));
    QVERIFY(std::fabs(p.gain - 3.0f) < 0.25f);
    QCOMPARE(p.q, 7.3f);
    release(QPoint(300, 59));
    QCOMPARE(chart->eqData().q[2], 7.3f);

    // After the release the echoes apply again.
    chart->setSelectedQ(2.5f);
    QCOMPARE(chart->eqData().q[2], 2.5f);
}

void TestChartview::echoSelectingOtherPointDuringDrag()
{
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(markerPos(2));
    // Selecting point 4 mid-drag sends the gain echo to that band, but the drag keeps hold of band
    // 2 and the next move makes it the selection again.
    chart->setSelectedPoint(4);
    chart->setSelectedGain(5);
    move(QPoint(340, 44));
    QCOMPARE(values.count(), 1);
    QCOMPARE(int(param(values, 0).index), 2);
    QCOMPARE(int(param(values, 0).freq), 632);
    QCOMPARE(Chartview::selectedPoint(), 2);
    QCOMPARE(chart->eqData().gain[4], 5.0f);
    release(QPoint(340, 44));
}

void TestChartview::stackWalkAfterQEchoDragsBand()
{
    EQ_ChartData d = fiveBands();
    d.freq[1] = 1000;
    load(d);
    const QPoint p = markerPos(2);
    click(p);
    QCOMPARE(Chartview::selectedPoint(), 2);
    chart->setSelectedQ(3.0f); // echo: both Q flags set
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(p); // the walk takes band index 1
    QCOMPARE(Chartview::selectedPoint(), 1);
    // If the flags left by the echo outlived the change of band, this would drag Q instead of the
    // frequency. The Q of 1.0 reported below is band 1's own, not the 3.0 of band 2.
    move(QPoint(340, p.y()));
    QCOMPARE(values.count(), 1);
    QCOMPARE(int(param(values, 0).index), 1);
    QCOMPARE(int(param(values, 0).freq), 632);
    QCOMPARE(param(values, 0).q, 1.0f);
}

void TestChartview::bandCountLimits_data()
{
    QTest::addColumn<int>("bandCount");
    QTest::addColumn<int>("stored");

    QTest::newRow("5") << 5 << 5;
    QTest::newRow("31") << 31 << 31;
    QTest::newRow("40 is limited to 31") << 40 << 31;
    QTest::newRow("-1 no curve") << -1 << -1;
    QTest::newRow("-5 is no curve") << -5 << -1;
}

void TestChartview::bandCountLimits()
{
    QFETCH(int, bandCount);
    QFETCH(int, stored);
    EQ_ChartData d = fiveBands();
    // 5 Hz is below the 20 Hz limit, so a raised frequency shows that the chart treats the band as
    // in use. With 40 requested, bands 5 to 30 become 20 Hz; with -5 they stay at 5.
    for (int b = 5; b < EQ_ChartData::MaxBands; ++b)
        d.freq[b] = 5; // out of range: limited for bands in use only
    d.bandCount = bandCount;
    load(d);
    const EQ_ChartData got = chart->eqData();
    QCOMPARE(got.bandCount, stored);
    for (int b = 5; b < EQ_ChartData::MaxBands; ++b)
        QCOMPARE(got.freq[b], b < stored ? 20.0f : 5.0f);
    chart->grab();
}

void TestChartview::setBandFreqRules_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("hz");
    QTest::addColumn<float>("expected");

    QTest::newRow("last band in use") << 4 << 500 << 500.0f;
    QTest::newRow("band == bandCount is ignored") << 5 << 500 << 0.0f;
    QTest::newRow("below 20 Hz") << 4 << 5 << 20.0f;
    QTest::newRow("above 20 kHz") << 4 << 30000 << 20000.0f;
    QTest::newRow("record end") << 30 << 500 << 0.0f;
}

void TestChartview::setBandFreqRules()
{
    QFETCH(int, band);
    QFETCH(int, hz);
    QFETCH(float, expected);
    chart->setBandFreq(band, hz);
    // Indices on either side of the record must be ignored without writing outside its arrays; the
    // comparison then shows the band still has the first call's value.
    chart->setBandFreq(-1, hz);
    chart->setBandFreq(31, hz);
    QCOMPARE(chart->eqData().freq[band], expected);
}

// Every band the record allows can be drawn, picked and toggled.
void TestChartview::allThirtyOneBands()
{
    EQ_ChartData d;
    for (int b = 0; b < EQ_ChartData::MaxBands; ++b) {
        // Centres the bands evenly on the log scale, about 20 px apart, from 22 Hz to 17.9 kHz, so
        // no two markers share a spot and a walk through a stack cannot interfere.
        d.freq[b] = float(20 * std::pow(1000.0, (b + 0.5) / EQ_ChartData::MaxBands));
        d.gain[b] = (b % 2) ? 6.0f : -6.0f;
        d.q[b] = 2;
    }
    d.lowCutFreq = 40;
    // Keeps the handle at x 592, some 53 px from band 30. That band moves onto the handle's 0 dB
    // line after the first toggle, and a handle on the same spot would win the press.
    d.highCutFreq = 10000;
    d.bandCount = EQ_ChartData::MaxBands;
    load(d);
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    doubleClick(markerPos(30));
    QCOMPARE(Chartview::selectedPoint(), 30);
    QCOMPARE(chart->eqData().gain[30], 0.0f);
    doubleClick(markerPos(30));
    QCOMPARE(chart->eqData().gain[30], -6.0f);
    QCOMPARE(values.count(), 2);
    QVERIFY(!chart->grab().isNull());
}

// Values from the console are drawn without crashing; a Q of 0 is drawn as
// a broad band and stays stored as 0.
void TestChartview::hostileCurvesDraw()
{
    EQ_ChartData zeroQ = fiveBands();
    zeroQ.q[2] = 0;
    zeroQ.gain[2] = 6;
    load(zeroQ);
    QImage img = chart->grab().toImage();
    QCOMPARE(chart->eqData().q[2], 0.0f);
    // The region ends above the 0 dB line at y 73, so green there shows a curve lifted by the band
    // even though its Q is 0.
    QVERIFY(countNear(img, QRect(300, 15, 160, 50), QColor(0, 255, 0), 40) > 50);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EQ_ChartData wild = fiveBands();
    // Bands 0, 1, 3 and 4 each get a different kind of bad value, and the loop below selects the
    // points in turn so that the ring, arrows and info line have to cope with them as well.
    wild.gain[0] = nan;
    wild.gain[1] = 1e30f;
    wild.q[1] = -3;
    wild.freq[3] = inf;
    wild.q[4] = 1e30f;
    wild.type[0] = 127;
    wild.type[4] = 127;
    wild.lowCutFreq = 0;
    wild.highCutFreq = -5;
    wild.lowCutType = 9;
    wild.highCutType = -2;
    load(wild);
    for (int point : {0, 1, 3, 4, 100, 200}) {
        chart->setSelectedPoint(point);
        QVERIFY(!chart->grab().isNull());
    }
    // The points cover both plot edges, a band marker at x 172, and places above and below the
    // plot; the drag of 40 px each way then writes to whatever was hit.
    for (const QPoint& p : {QPoint(25, 73), QPoint(172, 73), QPoint(655, 73), QPoint(340, 5), QPoint(600, 200)}) {
        doubleClick(p);
        press(p);
        move(p + QPoint(40, 40));
        release(p + QPoint(40, 40));
    }
    chart->setSelectedPoint(100);
    QCOMPARE(chart->cutFreqToSliderPos(0), 0);
    chart->setSelectedPoint(1);
    chart->setSelectedGain(-1e30f);
    chart->setSelectedQ(nan);
    QVERIFY(!chart->grab().isNull());
}

// The release of a drag can be lost: a modal box took it, or the chart was
// hidden or disabled while the button was down. The drag must end, so that
// the editor's setters for the point apply again.
void TestChartview::lostReleaseEndsDrag_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("modal box took the release") << "modal";
    QTest::newRow("chart hidden") << "hidden";
    QTest::newRow("chart disabled") << "disabled";
    QTest::newRow("a move with only another button") << "move";
}

void TestChartview::lostReleaseEndsDrag()
{
    QFETCH(QString, how);
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(markerPos(2));
    move(QPoint(340, 44));
    // Proves a drag is running before the release gets lost; the same count at the end shows it
    // never resumed.
    QCOMPARE(values.count(), 1);

    if (how == "modal") {
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        release(QPoint(340, 44)); // the chart's window is blocked: it never sees this
        box.close();
    } else if (how == "hidden") {
        // Hiding has to end the drag on its own, since no release follows before the chart is
        // shown again.
        chart->hide();
        chart->show();
    } else if (how == "move") {
        sendMouse(chart, QEvent::MouseMove, QPoint(340, 44), Qt::NoButton, Qt::RightButton);
    } else {
        chart->setEnabled(false);
        chart->setEnabled(true);
    }

    // While a drag runs, gain and frequency setters for the dragged point are dropped, as
    // echoDuringDragKeepsDragMode shows, so their taking effect is the sign that the drag is over.
    chart->setSelectedGain(-6);
    chart->setSelectedFreq(5000);
    chart->setSelectedQ(3);
    const EQ_ChartData d = chart->eqData();
    QCOMPARE(d.gain[2], -6.0f);
    QCOMPARE(d.freq[2], 5000.0f);
    QCOMPARE(d.q[2], 3.0f);

    move(QPoint(300, 59)); // button still down in three rows: no drag any more
    QCOMPARE(values.count(), 1);
    // Brings the button back up in the application's state, so the next row does not start with it
    // pressed.
    release(QPoint(300, 59));
}

// A press takes a point found by an earlier press only while that point is
// still under it; loading a curve or resizing forgets them all.
void TestChartview::staleCandidatesIgnored_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("expected");
    QTest::newRow("another channel loaded") << "channel" << 2;
    QTest::newRow("fewer bands loaded") << "fewer" << 4;
    QTest::newRow("empty plot after a Q drag") << "qdrag" << -1;
    QTest::newRow("resized") << "resized" << 4;
}

void TestChartview::staleCandidatesIgnored()
{
    QFETCH(QString, situation);
    QFETCH(int, expected);

    QPoint at;
    if (situation == "qdrag") {
        click(markerPos(2));
        at = qHandlePos(2, true);
        press(at);
        // 30 px inwards takes Q from 1 to about 4 and moves the handle away, so the later press at
        // the old spot finds nothing and must not pick up the Q drag again.
        move(at + QPoint(-30, 0)); // Q up: the handle moves in
        release(at + QPoint(-30, 0));
        QVERIFY(chart->eqData().q[2] > 3.0f);
    } else {
        // Two stacked bands: the first press leaves the other as a candidate.
        EQ_ChartData d = fiveBands();
        int bands = 5;
        if (situation == "fewer") {
            // Here the pair sits at indices 10 and 11, so the leftover candidate, 10, does not
            // exist in the five-band curve loaded next.
            bands = 12;
            d.bandCount = 12;
            for (int b = 5; b < 12; ++b) {
                d.freq[b] = 200 + 100 * b;
                d.q[b] = 1;
            }
        }
        // The top two bands share 700 Hz and -6 dB, clear of the rest. The click takes the last
        // one and leaves the one before it, index 3 with five bands, as the next in the walk.
        d.freq[bands - 2] = d.freq[bands - 1] = 700;
        d.gain[bands - 2] = d.gain[bands - 1] = -6;
        load(d);
        at = markerPos(bands - 1);
        click(at);
        QCOMPARE(Chartview::selectedPoint(), bands - 1);

        // In the new curve exactly one band stands at that spot. A walk that trusted its old list
        // would give the leftover index, 3 or 10, instead of the expected one.
        EQ_ChartData other = fiveBands();
        other.freq[expected] = 700;
        other.gain[expected] = -6;
        if (situation == "resized") {
            // One pixel wider and back leaves each marker where it was, so only the forgetting of
            // candidates can change the outcome.
            chart->resize(chart->width() + 1, chart->height());
            chart->setEqData(other); // an echo: no reload, the walk would still apply
            chart->resize(chart->width() - 1, chart->height());
        } else {
            load(other);
        }
        at = markerPos(expected);
    }

    QSignalSpy select(chart, SIGNAL(selectChang(int)));
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(at);
    // Moving on shows that the drag agrees with the selection: one report for the band, or none
    // from empty space.
    move(at + QPoint(0, 20));
    release(at + QPoint(0, 20));
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toInt(), expected);
    QCOMPARE(values.count(), expected < 0 ? 0 : 1);
    if (expected >= 0)
        QCOMPARE(int(param(values, 0).index), expected);
}

// The gain a double-click remembers belongs to the channel it was made on.
void TestChartview::rememberedGainPerChannel()
{
    EQ_ChartData first = fiveBands();
    first.gain[0] = 3;
    load(first);
    doubleClick(markerPos(0));
    QCOMPARE(chart->eqData().gain[0], 0.0f);

    load(fiveBands()); // another channel, band 1 at 0 dB
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    doubleClick(markerPos(0));
    QCOMPARE(values.count(), 1);
    // A gain of 3 remembered from the first channel would come back here. With nothing remembered
    // the toggle still reports, and the value stays 0.
    QCOMPARE(param(values, 0).gain, 0.0f);
    QCOMPARE(chart->eqData().gain[0], 0.0f);
}

// Setting what the chart already shows schedules no repaint.
void TestChartview::unchangedValuesDoNotRepaint_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<bool>("qEcho"); // the Q flags as an echo leaves them
    QTest::addColumn<Setup>("set");

    QTest::newRow("gain") << 2 << false << Setup([](Chartview& c) { c.setSelectedGain(0); });
    // The fraction is cut off before the comparison, so 1000.4 is the 1000 already stored.
    QTest::newRow("frequency") << 2 << false << Setup([](Chartview& c) { c.setSelectedFreq(1000.4f); });
    // The first Q echo turns the arrows red and so needs a repaint; it is given beforehand, and
    // only the second, equal one must be silent.
    QTest::newRow("Q after a Q echo") << 2 << true << Setup([](Chartview& c) { c.setSelectedQ(1); });
    QTest::newRow("band type") << 2 << false << Setup([](Chartview& c) { c.setBandType(0, 0); });
    QTest::newRow("cut type") << 2 << false << Setup([](Chartview& c) {
        c.setLowCutType(0);
        c.setHighCutType(0);
    });
    QTest::newRow("bypass") << -1 << false << Setup([](Chartview& c) { c.setBypass(false); });
    QTest::newRow("cut frequency") << 100 << false << Setup([](Chartview& c) { c.setCutFreq(0, 40); });
    QTest::newRow("same selection") << 2 << false << Setup([](Chartview& c) { c.setSelectedPoint(2); });
}

void TestChartview::unchangedValuesDoNotRepaint()
{
    QFETCH(int, point);
    QFETCH(bool, qEcho);
    QFETCH(Setup, set);
    chart->setSelectedPoint(point);
    if (qEcho)
        chart->setSelectedQ(1);
    // Painting and emptying the event queue first leaves no update pending from the selection, so
    // a paint counted later can only be due to the setter.
    chart->grab();
    QCoreApplication::processEvents();
    PaintCounter paints(chart);
    set(*chart);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
}

// Drag steps with the three echoes an editor brings back: the frame is
// composed when it is painted, and it shows the last values.
void TestChartview::dragFrameShowsLastValues()
{
    press(markerPos(2));
    PaintCounter paints(chart);
    for (int x = 300; x < 340; x += 4) {
        // Sent directly, without running the event loop, so repaints requested by the ten moves
        // and thirty echoes stay queued.
        sendMouse(chart, QEvent::MouseMove, QPoint(x, 44), Qt::NoButton, Qt::LeftButton);
        chart->setSelectedFreq(float(chart->freqAtX(x)));
        chart->setSelectedGain(6);
        chart->setSelectedQ(1);
    }
    QCOMPARE(paints.count, 0); // nothing painted or composed yet
    QCoreApplication::processEvents();
    QVERIFY(paints.count <= 1);
    const QImage dragged = chart->grab().toImage();
    release(QPoint(336, 44));

    EQ_ChartData d = fiveBands();
    d.freq[2] = float(chart->freqAtX(336));
    // Taken from the chart because y 44 lies at 6.03 dB, so the dragged gain need not be exactly
    // 6. The rebuilt curve must match the dragged picture pixel for pixel.
    d.gain[2] = chart->eqData().gain[2];
    d.q[2] = chart->eqData().q[2];
    load(d);
    chart->setSelectedPoint(2);
    QCOMPARE(chart->grab().toImage(), dragged);
}

QTEST_MAIN(TestChartview)
#include "tst_chartview.moc"

namespace {
// Record fields of the five bands and both cuts, as an editor binds them.
struct BoundFields {
    qint32 freq[5] = {100, 300, 1000, 3000, 10000};
    qint32 gain[5] = {120, 120, 120, 120, 120};
    qint32 q[5] = {10, 10, 10, 10, 10};
    qint32 cutFreq[2] = {40, 15000};
    qint32 cutType[2] = {0, 0};

    // Every field by a name: freq1, gain1, q1 (band index 1), lowCut, highCut.
    QList<QPair<QString, FieldHold::Key>> all()
    {
        // The order here is the order heldNow() reports in, so an expected list has to name
        // frequency before gain before Q, and the cuts last.
        QList<QPair<QString, FieldHold::Key>> keys;
        for (int b = 0; b < 5; ++b) {
            keys << qMakePair(QStringLiteral("freq%1").arg(b), FieldHold::Key(freq[b]));
            keys << qMakePair(QStringLiteral("gain%1").arg(b), FieldHold::Key(gain[b]));
            keys << qMakePair(QStringLiteral("q%1").arg(b), FieldHold::Key(q[b]));
        }
        keys << qMakePair(QStringLiteral("lowCut"), FieldHold::Key(cutFreq[0]));
        keys << qMakePair(QStringLiteral("highCut"), FieldHold::Key(cutFreq[1]));
        keys << qMakePair(QStringLiteral("lowType"), FieldHold::Key(cutType[0]));
        keys << qMakePair(QStringLiteral("highType"), FieldHold::Key(cutType[1]));
        return keys;
    }
};
} // namespace

// While the button is down, a drag holds exactly the fields it moves, from the
// press on.
void TestChartview::dragHoldsWhatItMoves_data()
{
    QTest::addColumn<int>("point");  // what is pressed: a band, or a cut
    QTest::addColumn<int>("handle"); // for a band: 0 marker, 1 right Q, -1 left Q
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QStringList>("held");

    QTest::newRow("band marker") << 2 << 0 << QPoint(-60, -30) << QStringList{"freq2", "gain2"};
    // Gain counts as held though the move leaves it alone: a marker can go either way at any
    // moment of the drag.
    QTest::newRow("band marker, straight across") << 2 << 0 << QPoint(-60, 0) << QStringList{"freq2", "gain2"};
    QTest::newRow("right Q handle") << 2 << 1 << QPoint(20, 0) << QStringList{"q2"};
    QTest::newRow("left Q handle") << 2 << -1 << QPoint(-20, 0) << QStringList{"q2"};
    // The cut's type is bound with its frequency but is not listed, because the handle moves only
    // the frequency.
    QTest::newRow("low cut handle") << int(Chartview::LowCutPoint) << 0 << QPoint(40, 20) << QStringList{"lowCut"};
    QTest::newRow("high cut handle") << int(Chartview::HighCutPoint) << 0 << QPoint(-40, 20) << QStringList{"highCut"};
}

void TestChartview::dragHoldsWhatItMoves()
{
    QFETCH(int, point);
    QFETCH(int, handle);
    QFETCH(QPoint, by);
    QFETCH(QStringList, held);

    BoundFields fields;
    for (int b = 0; b < 5; ++b)
        chart->setPointFields(b, fields.freq[b], fields.gain[b], fields.q[b]);
    chart->setPointFields(Chartview::LowCutPoint, fields.cutFreq[0], fields.cutType[0]);
    chart->setPointFields(Chartview::HighCutPoint, fields.cutFreq[1], fields.cutType[1]);
    QPoint start;
    if (point == Chartview::LowCutPoint || point == Chartview::HighCutPoint) {
        start = cutPos(point == Chartview::LowCutPoint ? 0 : 1);
    } else if (handle == 0) {
        start = markerPos(point);
    } else {
        // Selecting the band first brings up its Q handles. The click is over before the first
        // check, which expects no hold left from it.
        click(markerPos(point));
        start = qHandlePos(point, handle > 0);
    }
    const auto heldNow = [&fields] {
        QStringList names;
        for (const auto& f : fields.all())
            if (FieldHold::held(f.second))
                names << f.first;
        return names;
    };
    QCOMPARE(heldNow(), QStringList());
    QSignalSpy values(chart, SIGNAL(valueChange(GEQ_Param)));
    press(start); // held while down, moved or not
    QCOMPARE(heldNow(), held);
    move(start + by / 2);
    move(start + by);
    // Both moves have to report, so the held list is checked again after real changes and not
    // after ignored ones.
    QCOMPARE(values.count(), 2);
    QCOMPARE(heldNow(), held);
    release(start + by);
    FieldHold::linkClosed(); // ends the holds' time
    // The fields are local to this function, so the chart must let go of them before it ends.
    for (int p : {0, 1, 2, 3, 4, int(Chartview::LowCutPoint), int(Chartview::HighCutPoint)})
        chart->setPointFields(p, {});
}
