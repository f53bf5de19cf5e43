// Magnitude responses of the EQ chart's bands and cut filters, in dB.
// Pure functions: analog prototypes evaluated at s = jw, each level
// rounded to single precision.
#pragma once

#include <cmath>

namespace eqresponse {
constexpr double Ln10 = 2.302585092994046;
constexpr double Ln20 = 2.995732273553991;
constexpr int CutSections = 4;
constexpr int CutFilterTypeCount = 10;
constexpr int ShelfType = 127;

inline float toDb(double magnitude)
{
    return float(20.0 * std::log(magnitude) / Ln10);
}

// Sample grid: 15.625 Hz * 2^(i / perOctave), capped at 20 kHz.
inline float gridFreq(int i, int perOctave)
{
    double base = 15.625;
    if (i >= perOctave)
        base *= double(1LL << (i / perOctave > 40 ? 40 : i / perOctave));
    const float f = float(base * std::pow(2.0, double(i % perOctave) / perOctave));
    return f > 20000.0f ? 20000.0f : f;
}
} // namespace eqresponse

// Gain factor of a band: 10^(G/40).
inline float gainFactor(float gainDb)
{
    return float(std::pow(10.0, double(gainDb) / 40.0));
}

inline float peakingDb(float f, float f0, float Q, float A)
{
    const double w = double(f) / f0;
    const double a = A, q = Q;
    const double one = 1.0 - w * w;
    const double den = one * one + (w / (a * q)) * (w / (a * q));
    const double re = (one * one + (w / q) * (w / q)) / den;
    const double im = (a * w * one / q - w * one / (a * q)) / den;
    return eqresponse::toDb(std::sqrt(re * re + im * im));
}

inline float lowShelfDb(float f, float f0, float Q, float A)
{
    const double w = double(f) / f0;
    const double a = A, q = Q, w2 = w * w;
    const double den = (1.0 - a * w2) * (1.0 - a * w2) + a * w2 / (q * q);
    const double re = a * ((a - w2) * (1.0 - a * w2) + a * w2 / (q * q)) / den;
    const double im = a * std::sqrt(a) * (w / q) * (w2 + 1.0 - a * w2 - a) / den;
    return eqresponse::toDb(std::sqrt(re * re + im * im));
}

// The low shelf mirrored about f0.
inline float highShelfDb(float f, float f0, float Q, float A)
{
    return lowShelfDb(f0, f, Q, A);
}

// One second-order section of the low cut.
inline float highPassDb(float f, float fc, float Q)
{
    const double w = double(fc) / f;
    const double one = 1.0 - w * w;
    return eqresponse::toDb(1.0 / std::sqrt(one * one + (w / Q) * (w / Q)));
}

// One second-order section of the high cut.
inline float lowPassDb(float f, float fc, float Q)
{
    return highPassDb(fc, f, Q);
}

inline float curveGridFreq(int i)
{
    return eqresponse::gridFreq(i, 72);
}

inline float bandGridFreq(int i)
{
    return eqresponse::gridFreq(i, 24);
}

// Band b's response: band 0 may be a low shelf and band 4 a high shelf.
inline float bandResponseDb(int band, int type, float f, float f0, float Q, float A)
{
    if (type == eqresponse::ShelfType && band == 0)
        return lowShelfDb(f, f0, Q, A);
    if (type == eqresponse::ShelfType && band == 4)
        return highShelfDb(f, f0, Q, A);
    return peakingDb(f, f0, Q, A);
}

// Section Q values of a cut-filter type (0 = section absent); types outside
// 0..9 have none.
inline float cutFilterSectionQ(int type, int section)
{
    static const float table[eqresponse::CutFilterTypeCount][eqresponse::CutSections] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.707f, 0.0f, 0.0f, 0.0f},
        {0.577f, 0.0f, 0.0f, 0.0f},
        {0.5f, 0.0f, 0.0f, 0.0f},
        {1.306f, 0.5412f, 0.0f, 0.0f},
        {0.577f, 0.577f, 0.0f, 0.0f},
        {0.707f, 0.707f, 0.0f, 0.0f},
        {2.536f, 0.9f, 0.601f, 0.51f},
        {0.577f, 0.577f, 0.577f, 0.577f},
        {0.5412f, 1.306f, 0.5412f, 1.306f},
    };
    if (type < 0 || type >= eqresponse::CutFilterTypeCount || section < 0 || section >= eqresponse::CutSections)
        return 0.0f;
    return table[type][section];
}

// Both cut filters at f, summed section by section in single precision.
inline float cutFiltersDb(float f, float lowCutFreq, const float lowCutQ[4], float highCutFreq,
                          const float highCutQ[4])
{
    float sum = 0.0f;
    for (int k = 0; k < eqresponse::CutSections; ++k) {
        if (lowCutQ[k] != 0.0f)
            sum += highPassDb(f, lowCutFreq, lowCutQ[k]);
        if (highCutQ[k] != 0.0f)
            sum += lowPassDb(f, highCutFreq, highCutQ[k]);
    }
    return sum;
}
