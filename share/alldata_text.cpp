/*
 * Turns raw integer settings into display text with units, and converts between decibels and raw
 * steps of a tenth of a decibel. Some effect curves are read from 128-entry tables, built on first
 * use and constant afterwards; the other texts are computed directly from the value. Effect values
 * are range-checked before they index a table, and a value outside the range yields a fixed text
 * instead. The tables are the only state kept between calls, so the functions can be called in any
 * order.
 */
#include "alldata.h"

#include <array>
#include <cmath>

namespace {

QString fixed(double x, int decimals) { return QString::number(x, 'f', decimals); }
QString shortNumber(double x) { return QString::number(x, 'g', 6); }

// Raw effect values run 0..127; anything else gets the caller's fallback.
bool effectRange(int v) { return v >= 0 && v <= 127; }

using Table = std::array<float, 128>;

// Table known at some entries; the gaps are filled geometrically between the
// neighbouring known entries, rounded to two decimals, so no entry is smaller
// than the one before it.
struct Anchor { int index; double value; };

// Anchor indexes must rise strictly, since their difference is a divisor, and values must be
// positive for the ratio and power to work. Entries outside the first and last anchor stay 0, so a
// full table needs anchors at 0 and 127. Between 23 (0.03) and 60 (0.16), entry 42 is 0.03 *
// 5.333^(19/37) = 0.071, stored as 0.07.
template <size_t N> Table anchoredTable(const Anchor (&anchors)[N])
{
    Table t{};
    for (size_t a = 0; a + 1 < N; ++a) {
        const Anchor lo = anchors[a];
        const Anchor hi = anchors[a + 1];
        for (int i = lo.index; i <= hi.index; ++i) {
            const double f = double(i - lo.index) / (hi.index - lo.index);
            const double x = lo.value * std::pow(hi.value / lo.value, f);
            t[size_t(i)] = float(std::floor(x * 100 + 0.5) / 100);
        }
    }
    return t;
}

const Table& lfoRateTable()
{
    static const Table t = [] {
        Table r{};
        for (int i = 0; i < 128; ++i) {
            // Two straight lines in hundredths that meet near the middle: 0 gives 0.02, 64 gives
            // 0.89, 65 gives 95.8, rounded to 0.96, and 127 gives 5.80.
            const double hundredths = i <= 64 ? 2 + 87.0 * i / 64 : 88 + 492.0 * (i - 64) / 63;
            r[size_t(i)] = float(std::floor(hundredths + 0.5) / 100);
        }
        return r;
    }();
    return t;
}

const Table& fxLevelTable()
{
    static const Table t = [] {
        Table r{};
        for (int i = 0; i < 128; ++i) {
            // Entry 64 is exactly 0 dB. Below it the line climbs from -12.0, above it more slowly
            // to 6.0 at 127; entry 1 is -118.125 tenths, stored as -11.8.
            const double tenths = i <= 64 ? -120 + 1.875 * i : 60.0 * (i - 64) / 63;
            r[size_t(i)] = float(std::round(tenths) / 10);
        }
        return r;
    }();
    return t;
}

const Table& fxTimeTable()
{
    // Two anchors of equal value make a flat run, as from 0 to 14, because their ratio is 1.
    static const Anchor anchors[] = {
        {0, 0.02}, {14, 0.02}, {15, 0.03}, {23, 0.03},
        {60, 0.16}, {61, 0.16}, {62, 0.17}, {63, 0.18}, {64, 0.19}, {65, 0.20}, {66, 0.21}, {67, 0.22},
        {122, 4.95}, {123, 5.31}, {124, 5.70}, {125, 6.12}, {126, 6.58}, {127, 7.08}};
    static const Table t = anchoredTable(anchors);
    return t;
}

const Table& fxFreqTable()
{
    static const Anchor anchors[] = {
        {0, 79.58}, {1, 79.88}, {2, 80.80}, {3, 82.33}, {4, 84.47}, {5, 87.23}, {6, 90.59}, {7, 94.57},
        {60, 1183.36}, {61, 1220.63}, {62, 1258.53}, {63, 1297.06}, {64, 1336.24}, {65, 1376.05},
        {66, 1416.49}, {67, 1457.58},
        {122, 4808.74}, {123, 4893.06}, {124, 4978.44}, {125, 5064.90}, {126, 5152.45}, {127, 5241.13}};
    static const Table t = anchoredTable(anchors);
    return t;
}

const Table& fxRateTable()
{
    static const Anchor anchors[] = {
        {0, 1.00}, {1, 1.01}, {2, 1.02}, {3, 1.02}, {4, 1.03}, {5, 1.04}, {6, 1.05}, {7, 1.06},
        {60, 1.88}, {61, 1.91}, {62, 1.94}, {63, 1.97}, {64, 2.00}, {65, 2.03}, {66, 2.06}, {67, 2.10},
        {122, 21.35}, {123, 25.62}, {124, 32.03}, {125, 42.72}, {126, 64.12}, {127, 128.50}};
    static const Table t = anchoredTable(anchors);
    return t;
}

// The fallback is a complete text with its own unit; the unit argument is added only to table
// values.
QString tableText(const Table& table, int v, const char* unit, const char* outOfRange)
{
    if (!effectRange(v))
        return QLatin1String(outOfRange);
    return fixed(double(table[size_t(v)]), 2) + QLatin1String(unit);
}

} // namespace

double AllData::rawToDb(int raw)
{
    // Raw 120 is 0 dB, so 0 is -12 dB and 127 is 0.7 dB.
    return (raw - 120) / 10.0;
}

// To the nearest step: a float such as 0.7f lies just below its tenth.
int AllData::dbToRaw(float dB)
{
    const double raw = double(dB) * 10 + 120;
    // Keeps the rounded result within int. The negated test also catches NaN, which ends up at the
    // lower limit.
    if (!(raw > -1e9 && raw < 1e9))
        return raw > 0 ? int(1e9) : int(-1e9);
    return int(std::lround(raw));
}

QLocale AllData::numberFormat()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

// The scale is piecewise, with finer steps near 0 dB: 34 is -52.0, 35 is -50.0, 135 is -10.0, 160
// is -5.0 and 215 is +5.0. Each test relies on the ones before it, so their order matters.
QString AllData::faderText(int v)
{
    if (v >= 0 && v <= 34)
        return "-" + fixed((60 - v) * 2, 1) + "dB";
    if (v <= 134)
        return "-" + fixed((160.0 - v) * 0.4, 1) + "dB";
    if (v <= 159)
        return "-" + fixed(10 - (v - 135) / 5.0, 1) + " dB";
    if (v <= 189)
        return "-" + fixed(5 - (v - 160) / 6.0, 1) + " dB";
    if (v == 190)
        return QStringLiteral("0dB");
    if (v <= 214)
        return "+" + fixed((v - 190) / 5.0, 1) + " dB";
    return "+" + fixed(5 + (v - 215.0) / 7.0, 1) + "dB";
}

QString AllData::inputGainText(int v)
{
    // 64-bit arithmetic keeps the product from overflowing. The division truncates before the
    // offset: 1 gives 6, hence -31.4dB, and 48 gives 0dB.
    const qint64 q = qint64(v) * 20 / 3;
    return shortNumber(double(q - 320) / 10.0) + "dB";
}

QString AllData::thresholdText(int v)
{
    if (v < 50)
        return "-" + fixed(50.0 - v, 1) + "dB";
    if (v == 50)
        return QStringLiteral("0dB");
    return "+" + fixed(v - 50.0, 1) + "dB";
}

QString AllData::ratioText(int v)
{
    // Also keeps 100 away from the division below. Within the range, 0 reads 1.00 and 75 reads
    // 4.00.
    if (v < 0 || v > 99)
        return QStringLiteral("INF : 1");
    const float ratio = float(100.0 / (100 - v));
    return fixed(double(ratio), 2) + " : 1";
}

QString AllData::compressorText(int which, int v)
{
    switch (which) {
    case 0: return QString::number(v * 500 / 127) + QStringLiteral("ms");
    case 1: return QString::number(v * 2000 / 127) + QStringLiteral("ms");
    case 2: return thresholdText(v);
    default: return ratioText(v);
    }
}

QString AllData::panText(int v)
{
    if (v < 100)
        return "L " + QString::number(100 - qint64(v)) + "%";
    if (v == 100)
        return QStringLiteral("L = R ");
    return "R " + QString::number(qint64(v) - 100) + "%";
}

// A negative value gives a null string, distinct from the OFF shown for 0.
QString AllData::feedbackText(int v)
{
    if (v > 0)
        return "FB" + QString::number(v);
    return v == 0 ? QStringLiteral("OFF") : QString();
}

QString AllData::timeText(int seconds)
{
    const int m = seconds / 60;
    const int s = seconds % 60;
    // Minutes get a leading zero below 600 seconds and seconds below 10: 65 reads 01:05, 605 reads
    // 10:05.
    const char* pattern = seconds < 600 ? (s < 10 ? "0%1:0%2" : "0%1:%2") : (s < 10 ? "%1:0%2" : "%1:%2");
    return QString::fromLatin1(pattern).arg(m).arg(s);
}

QString AllData::msText(int v)
{
    return effectRange(v) ? QString::number(v) + " ms" : QStringLiteral("0 ms");
}

QString AllData::pitchText(int v)
{
    // 64 is no shift, so the range reads -12 to 12.
    return (v >= 52 && v <= 76) ? QString::number(v - 64) : QStringLiteral("0");
}

QString AllData::freq1200Text(int v)
{
    return effectRange(v) ? fixed(v * 1200 / 127, 2) + " Hz" : QStringLiteral("0 Hz");
}

QString AllData::freq1500Text(int v)
{
    return effectRange(v) ? shortNumber(v * 6500 / 127 + 1500) + " Hz" : QStringLiteral("1500 Hz");
}

QString AllData::freq8000Text(int v)
{
    return effectRange(v) ? QString::number(v * 8000 / 127) + " Hz" : QStringLiteral("0 Hz");
}

QString AllData::delayTimeText(int v)
{
    if (!effectRange(v))
        return QStringLiteral("0 ms");
    // The span starts at an offset: 0 reads 0.66 ms and 127 reads 20.00 ms, while an out-of-range
    // value reads 0 ms.
    const float step = float(v * 19.34 / 127);
    return fixed(double(step) + 0.66, 2) + " ms";
}

QString AllData::percentText(int v)
{
    return effectRange(v) ? fixed(v * 100 / 127, 2) + " %" : QStringLiteral("0 %");
}

QString AllData::percent200Text(int v)
{
    return effectRange(v) ? shortNumber(v * 200 / 127) + " %" : QStringLiteral("0 %");
}

QString AllData::decayTimeText(int v)
{
    // Integer division truncates before 18 is added, giving 18 to 1200 ms; the fallback equals the
    // text for 0.
    return effectRange(v) ? QString::number(v * 1182 / 127 + 18) + " ms" : QStringLiteral("18 ms");
}

QString AllData::lfoRateText(int v)
{
    return tableText(lfoRateTable(), v, " Hz", "0 Hz");
}

QString AllData::fxLevelText(int v)
{
    return tableText(fxLevelTable(), v, " dB", "-12 dB");
}

QString AllData::modRateText(int v)
{
    return effectRange(v) ? fixed(v * 5.99 / 127, 2) + " Hz" : QStringLiteral("0 Hz");
}

QString AllData::fxTimeTableText(int v)
{
    return tableText(fxTimeTable(), v, " ms", "0 ms");
}

QString AllData::fxFreqTableText(int v)
{
    return tableText(fxFreqTable(), v, " Hz", "0 Hz");
}

QString AllData::fxRateTableText(int v)
{
    return tableText(fxRateTable(), v, " Hz", "0 Hz");
}

QString AllData::toHexText(int v)
{
    if (v >= 0 && v <= 15)
        return "0" + QString::number(v, 16);
    // The mask keeps the low byte, so 300 gives 2c and -1 gives ff.
    return QString::number(v & 0xFF, 16);
}
