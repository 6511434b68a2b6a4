// Prints the octave-band reverberation times (T30, 125 Hz to 8 kHz) of each
// mode, at Decay 1, 3 and 8 s and host rates 44.1, 48, 96 and
// 192 kHz, as a Markdown table. Optional arguments name the modes to measure.
//
//   build/QuillmorDecayTable [Chrome Steel ...]

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/DecayTime.h"
#include "tests/EngineTestSupport.h"

namespace
{
    constexpr double bands[] { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };
    constexpr int numBands = static_cast<int> (sizeof (bands) / sizeof (bands[0]));
    constexpr float decays[] { 1.0f, 3.0f, 8.0f };
    constexpr int rates[] { 44100, 48000, 96000, 192000 };

    // One table row: main fills in the first three fields, measure the times, one for each entry
    // of bands.
    struct Case
    {
        int mode;
        float decay;
        int rate;
        double t30[numBands] {};
    };

    // Renders an impulse through a fresh engine and takes each band's T30 from the energy of both
    // channels together.
    void measure (Case& c)
    {
        using namespace enginetest;
        auto e = makeEngine (c.rate, c.mode);
        setPlain (*e, decayIndex, c.decay);

        // Long enough for the slowest band to fall well past −35 dB.
        const float longest = std::max ({ c.decay, e->decayLowTime, e->decayUpperTime, e->decayTopTime });
        // With 3 s as the longest time at 48 kHz this is (2 * 3 + 2) * 48000 = 384000 samples, or
        // 8 s.
        const auto length = static_cast<size_t> ((2.0f * longest + 2.0f) * static_cast<float> (c.rate));

        render (*e, Stereo (static_cast<size_t> (c.rate)));   // the gain glide settles
        const Stereo response = render (*e, impulse (length));

        for (int b = 0; b < numBands; ++b)
        {
            auto energy = decaytime::octaveBandEnergy (response.left, c.rate, bands[b]);
            const auto right = decaytime::octaveBandEnergy (response.right, c.rate, bands[b]);
            // Energies are added rather than samples, so channels of opposite phase don't cancel.
            for (size_t i = 0; i < energy.size(); ++i)
                energy[i] += right[i];
            c.t30[b] = decaytime::t30 (std::move (energy), c.rate);
        }
    }

    // Names must match exactly, including case. Without arguments every mode is wanted; if no
    // argument matches, the table has only its header.
    bool wanted (int mode, int argc, char** argv)
    {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], plateModeName (mode)) == 0)
                return true;
        return false;
    }
}

int main (int argc, char** argv)
{
    // Filled completely before the workers start, because they hold references into it. Each mode
    // gives 3 * 4 = 12 rows, in the order they are printed.
    std::vector<Case> cases;
    for (int mode = 0; mode < numPlateModes; ++mode)
        if (wanted (mode, argc, argv))
            for (float decay : decays)
                for (int rate : rates)
                    cases.push_back ({ mode, decay, rate });

    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the count is unknown, hence at least one worker.
    const unsigned numWorkers = std::max (1u, std::thread::hardware_concurrency());
    for (unsigned w = 0; w < numWorkers; ++w)
        workers.emplace_back ([&]
        {
            // The atomic increment hands each index to one worker only, so no two write the same
            // row and no lock is needed.
            for (size_t i; (i = next++) < cases.size();)
                measure (cases[i]);
        });
    // All rows must be finished before they are printed; joining also makes the workers' results
    // visible here.
    for (auto& w : workers)
        w.join();

    std::printf ("| Mode | Decay | Rate | 125 Hz | 250 Hz | 500 Hz | 1 kHz | 2 kHz | 4 kHz | 8 kHz |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& c : cases)
    {
        std::printf ("| %s | %.0f s | %.1f kHz |", plateModeName (c.mode), c.decay, c.rate / 1000.0);
        for (double t : c.t30)
            std::printf (" %.2f |", t);
        std::printf ("\n");
    }
    return 0;
}
