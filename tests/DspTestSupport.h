#pragma once

#include <cmath>
#include <vector>

namespace dsptest
{
constexpr double twoPi = 6.283185307179586;

// Amplitude of the sinusoid at f (cycles per sample) that best fits the
// second half of v, by least squares on a sine and cosine pair.
inline double fittedAmplitude (const std::vector<float>& v, double cyclesPerSample)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = v.size() / 2; i < v.size(); ++i)
    {
        const double s = std::sin (twoPi * cyclesPerSample * (double) i), c = std::cos (twoPi * cyclesPerSample * (double) i);
        ss += s * s; cc += c * c; sc += s * c; ys += v[i] * s; yc += v[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}
} // namespace dsptest
