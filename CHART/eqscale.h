// The chart's logarithmic frequency axis, the cut-filter sliders' positions
// 0 to 1000 over it, and the record's Q units. Pure functions, in the single
// precision the chart draws with.
#pragma once

#include "eqresponse.h"

#include <QtGlobal>

#include <cmath>

namespace eqscale {
constexpr float LnTwenty = float(eqresponse::Ln20); // ln 20 in single precision
constexpr float Euler = 2.71828f;
constexpr int SliderSteps = 1000;

// float -> int that never overflows (NaN gives 0).
inline int toInt(double v)
{
    if (!(v == v))
        return 0;
    return int(qBound(-1.0e9, v, 1.0e9));
}

// x of a frequency on an axis starting at plotX with scale pixels per ln Hz.
inline float freqToX(double hz, float plotX, float scale)
{
    const double f = hz > 1.0e-3 ? hz : 1.0e-3;
    return float((std::log(f) - eqresponse::Ln20) * scale + plotX);
}

// Whole frequency at x on that axis.
inline int freqAtX(int x, float plotX, float scale)
{
    const float e = (float(x) - plotX) / scale + LnTwenty;
    return toInt(std::pow(Euler, e));
}

// Frequency at a slider position on a plot width wide: 20 Hz and 20 kHz at the ends.
inline double sliderFreq(int pos, float width, float scale)
{
    if (pos == 0)
        return 20;
    if (pos == SliderSteps)
        return 20000;
    return toInt(std::pow(Euler, width / SliderSteps * pos / scale + LnTwenty));
}

// Slider position of a frequency, 0 to 1000.
inline int sliderPos(double hz, float width, float scale)
{
    const float offset = float((std::log(hz > 1.0e-3 ? hz : 1.0e-3) - eqresponse::Ln20) * scale);
    return qBound(0, toInt(offset / (width / SliderSteps)), SliderSteps);
}
// Q x 10 of a Q, rounded to nearest (halves away from zero); 0 for a value
// out of any range.
inline int rawQ(float q)
{
    const float raw = q * 10.0f;
    if (!(raw > -1.0e9f && raw < 1.0e9f))
        return 0;
    return int(std::lround(raw));
}

} // namespace eqscale
