#include "QuillmorSlider.h"

#include <cmath>

QuillmorSlider::QuillmorSlider (const juce::String& name)
    : juce::Slider (name)
{
}

double QuillmorSlider::proportionOfLengthToValue (double x)
{
    const double min = getMinimum();
    const double max = getMaximum();
    const double skew = getSkewFactor();

    if (skew == 1.0)
        return min + (max - min) * x;

    if (symmetric == 1)
    {
        // Assumes a range from -max to max; the minimum is not read.
        if (x > 0.5)
            return max * std::exp (std::log (2.0 * (x - 0.5)) / skew);
        if (x < 0.5)
            return -max * std::exp (std::log (2.0 * (0.5 - x)) / skew);
        return 0.0;
    }

    // A proportion at or below 0 is left unskewed, so it extrapolates below the minimum.
    const double skewed = x > 0.0 ? std::exp (std::log (x) / skew) : x;
    return min + (max - min) * skewed;
}

double QuillmorSlider::valueToProportionOfLength (double v)
{
    const double min = getMinimum();
    const double max = getMaximum();
    const double skew = getSkewFactor();

    if (skew == 1.0)
        return (v - min) / (max - min);

    if (symmetric == 1)
    {
        const double q = v / max;
        return v < 0.0 ? 0.5 - 0.5 * std::pow (-q, skew)
                       : 0.5 + 0.5 * std::pow (q, skew);
    }

    return std::pow ((v - min) / (max - min), skew);
}
