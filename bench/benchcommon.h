#ifndef BENCHCOMMON_H
#define BENCHCOMMON_H

// Helpers shared by the benchmarks: a monotonic clock, simple statistics and
// the one line format every figure is printed in.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace bench {

// Monotonic nanoseconds since the first call.
qint64 nowNs();
inline double nowMs() { return double(nowNs()) / 1e6; }

double median(QVector<double> v);
double percentile(QVector<double> v, double p);
double maxOf(const QVector<double>& v);

// Best time in nanoseconds of `rounds` runs of f.
qint64 bestOf(int rounds, const std::function<void()>& f);
// The same, but no further round once budgetMs have been spent.
qint64 bestWithin(int rounds, int budgetMs, const std::function<void()>& f);

// "name  value unit   [ref refvalue refunit  ratio r]"
void figure(const QString& name, double value, const QString& unit);
void figure(const QString& name, double value, const QString& unit, const QString& refName, double ref,
            const QString& refUnit);
void note(const QString& text);
void heading(const QString& text);

// Drops debug output (the store logs every image in hex) while it lives.
class QuietDebug
{
public:
    QuietDebug();
    ~QuietDebug();
};

// Value that the optimiser cannot remove.
void keep(const void* p);

} // namespace bench

#endif // BENCHCOMMON_H
