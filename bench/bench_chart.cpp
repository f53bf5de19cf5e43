// The EQ chart during a band drag: each mouse move comes with the three
// echoes (frequency, gain, Q) that the editor's commands bring back from the
// console. How many such moves the chart takes per second, against the cost
// of one paint, and through the event loop with a paint after every move.

#include "benchcommon.h"
#include "chartview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

const int kMoves = 2000;

EQ_ChartData curve(int bands)
{
    EQ_ChartData d;
    for (int b = 0; b < bands; ++b) {
        d.freq[b] = float(40 * std::pow(400.0, (b + 0.5) / bands));
        d.gain[b] = (b % 2) ? 4.0f : -4.0f;
        d.q[b] = 1.4f;
    }
    d.lowCutFreq = 40;
    d.highCutFreq = 15000;
    d.lowCutType = 4;
    d.highCutType = 4;
    d.bandCount = bands;
    return d;
}

// The pointer's way: across the plot and back, up and down.
QPoint pathPoint(const Chartview& chart, int i)
{
    const int w = chart.width(), h = chart.height();
    const double t = double(i % 400) / 400;
    const double x = 0.2 + 0.6 * (t < 0.5 ? 2 * t : 2 - 2 * t);
    return QPoint(int(x * w), int(h * (0.3 + 0.3 * std::sin(i * 0.05))));
}

void run(int bands, QSize size)
{
    QWidget window;
    window.resize(size);
    auto* chart = new Chartview(&window);
    chart->resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        bench::note(QStringLiteral("window not exposed"));

    chart->setCutHandlesMovable(true);
    chart->setRefreshEnabled(false);
    chart->setEqData(curve(bands));
    chart->setRefreshEnabled(true);
    QCoreApplication::processEvents();

    // The editor answers every step with the echoes of its three commands.
    GEQ_Param last;
    long steps = 0;
    QObject::connect(chart, &Chartview::valueChange, chart, [&](GEQ_Param p) {
        last = p;
        ++steps;
    });
    auto echoes = [&] {
        chart->setSelectedFreq(last.freq);
        chart->setSelectedGain(last.gain);
        chart->setSelectedQ(last.q);
    };

    const int band = bands / 2;
    const EQ_ChartData d = chart->eqData();
    const QPoint marker(qRound(chart->freqToX(int(d.freq[band]))), qRound(chart->levelToY(d.gain[band])));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, marker);
    if (Chartview::selectedPoint() != band)
        bench::note(QStringLiteral("the press missed band %1").arg(band + 1));

    auto moveTo = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(chart->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &e);
        echoes();
    };

    const QString tag = QStringLiteral("%1 bands, %2 x %3").arg(bands).arg(size.width()).arg(size.height());
    bench::heading(QStringLiteral("EQ chart drag, ") + tag);

    // Moves with their echoes, nothing painted in between.
    int i = 0;
    const qint64 moves = bench::bestOf(3, [&] {
        for (int n = 0; n < kMoves; ++n)
            moveTo(pathPoint(*chart, i++));
    });
    const double moveUs = double(moves) / 1e3 / kMoves;

    // One paint of the drag frame, after one move.
    const qint64 paint = bench::bestOf(50, [&] {
        moveTo(pathPoint(*chart, i++));
        chart->repaint();
    });
    const double paintMs = double(paint) / 1e6;

    bench::figure(QStringLiteral("move + 3 echoes, nothing painted"), 1e6 / moveUs, QStringLiteral("moves/s"));
    bench::note(QStringLiteral("%1 us each").arg(moveUs, 0, 'f', 2));
    bench::figure(QStringLiteral("one paint of the drag frame"), paintMs, QStringLiteral("ms"));
    bench::note(QStringLiteral("one paint costs as much as %1 moves").arg(qRound(paintMs * 1000 / moveUs)));

    // Through the event loop: every move is followed by the paint it asked for.
    const int loopMoves = 300;
    const double start = bench::nowMs();
    for (int n = 0; n < loopMoves; ++n) {
        moveTo(pathPoint(*chart, i++));
        QCoreApplication::processEvents();
    }
    const double loopMs = bench::nowMs() - start;
    bench::figure(QStringLiteral("move + 3 echoes + its paint, event loop"), loopMoves * 1000.0 / loopMs,
                  QStringLiteral("moves/s"));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pathPoint(*chart, i));
    if (steps < i)
        bench::note(QStringLiteral("only %1 of %2 moves were drag steps").arg(steps).arg(i));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::QuietDebug quiet;
    run(5, QSize(670, 210));
    run(12, QSize(670, 210));
    run(12, QSize(1340, 420));
    return 0;
}
