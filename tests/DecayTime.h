#pragma once

#include <cmath>
#include <vector>

// Reverberation time from an impulse response: the octave band around a centre
// frequency (one constant-peak band-pass biquad, one octave wide), its energy
// decay curve by Schroeder backward integration, and the −5 dB to −35 dB span
// of that curve extrapolated to 60 dB (T30).
namespace decaytime
{
    inline std::vector<double> octaveBandEnergy (const std::vector<float>& response, double rate, double centreHz)
    {
        const double w0 = 2.0 * M_PI * centreHz / rate;
        const double alpha = std::sin (w0) * std::sinh (std::log (2.0) / 2.0 * 1.0 * w0 / std::sin (w0));
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w0) / a0, a2 = (1.0 - alpha) / a0;

        std::vector<double> energy (response.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < response.size(); ++i)
        {
            const double x = response[i];
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            energy[i] = y * y;
        }
        return energy;
    }

    // T30 of an energy curve (squared band signal, not yet integrated).
    inline double t30 (std::vector<double> energy, double rate)
    {
        if (energy.empty())
            return 0.0;

        for (size_t i = energy.size() - 1; i-- > 0;)
            energy[i] += energy[i + 1];

        auto timeAt = [&] (double dB)
        {
            const double threshold = energy[0] * std::pow (10.0, dB / 10.0);
            for (size_t i = 0; i < energy.size(); ++i)
                if (energy[i] <= threshold)
                    return static_cast<double> (i) / rate;
            return static_cast<double> (energy.size()) / rate;
        };

        return 2.0 * (timeAt (-35.0) - timeAt (-5.0));
    }

    inline double octaveBandT30 (const std::vector<float>& response, double rate, double centreHz)
    {
        return t30 (octaveBandEnergy (response, rate, centreHz), rate);
    }

    inline double midBandT30 (const std::vector<float>& response, double rate)
    {
        return octaveBandT30 (response, rate, 1000.0);
    }
}
