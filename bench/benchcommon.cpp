/*
 * Times code with a monotonic clock, reduces samples to one number and prints each result as a
 * line on stdout. The best-time helpers meet in bestWithin, which reads the clock around every
 * round, and the median is a percentile at 0.5. The debug filter works through two globals that
 * all QuietDebug objects share.
 */
#include "benchcommon.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

QtMessageHandler previousHandler = nullptr;
int quietDepth = 0;

void dropDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only debug messages are dropped; warnings and worse still go to the handler that was there
    // before.
    if (type == QtDebugMsg && quietDepth > 0)
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString number(double v)
{
    // Three decimals would leave little of a very small value, so 0.00123456 prints as 0.00123,
    // while 12.3456 prints as 12.346 and 123.456 as 123.5.
    if (v != 0 && qAbs(v) < 0.01)
        return QString::number(v, 'g', 3);
    return QString::number(v, 'f', qAbs(v) >= 100 ? 1 : 3);
}

} // namespace

qint64 nowNs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

double median(QVector<double> v)
{
    return percentile(std::move(v), 0.5);
}

double percentile(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    // Picks the nearest rank, with no averaging: for ten values and p = 0.5, int(4.5 + 0.5) gives
    // index 5, the upper of the two middle ones.
    const int i = qBound(0, int(p * (v.size() - 1) + 0.5), v.size() - 1);
    return v.at(i);
}

double maxOf(const QVector<double>& v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

qint64 bestOf(int rounds, const std::function<void()>& f)
{
    return bestWithin(rounds, -1, f);
}

qint64 bestWithin(int rounds, int budgetMs, const std::function<void()>& f)
{
    const qint64 start = nowNs();
    qint64 best = -1;
    for (int r = 0; r < rounds; ++r) {
        // The budget is checked between rounds and not before the first, so one slow round can
        // overrun it but still yields a time. A negative budget means no limit.
        if (r > 0 && budgetMs >= 0 && nowNs() - start > qint64(budgetMs) * 1000000)
            break;
        const qint64 t0 = nowNs();
        f();
        const qint64 t = nowNs() - t0;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

void figure(const QString& name, double value, const QString& unit)
{
    printLine(QStringLiteral("%1 %2 %3").arg(name, -34).arg(number(value), 12).arg(unit));
}

void figure(const QString& name, double value, const QString& unit, const QString& refName, double ref,
            const QString& refUnit)
{
    const QString ratio = ref != 0 ? number(value / ref) : QStringLiteral("-");
    printLine(QStringLiteral("%1 %2 %3   %4 %5 %6   ratio %7")
                  .arg(name, -34)
                  .arg(number(value), 12)
                  .arg(unit, -6)
                  .arg(refName)
                  .arg(number(ref))
                  .arg(refUnit)
                  .arg(ratio));
}

void note(const QString& text)
{
    printLine(QStringLiteral("  # ") + text);
}

void heading(const QString& text)
{
    printLine(QString());
    printLine(QStringLiteral("== ") + text);
}

QuietDebug::QuietDebug()
{
    // Only the outermost object installs the filter. A nested one doing so would store dropDebug
    // as its own previous handler, and the next warning would call itself without end.
    if (quietDepth++ == 0)
        previousHandler = qInstallMessageHandler(dropDebug);
}

QuietDebug::~QuietDebug()
{
    if (--quietDepth == 0)
        qInstallMessageHandler(previousHandler);
}

void keep(const void* p)
{
    asm volatile("" : : "g"(p) : "memory");
}

} // namespace bench
