#pragma once

// Coefficient designs. First-order sets are {b0, b1, a1}; peaking sets are
// {a1, a2, b0, b1, b2}. These only compute numbers; no filter state changes.

// set = {c, 1, c}, the first-order allpass (c + z⁻¹)/(1 + c·z⁻¹); returns c.
float designOnePole (float (&set)[3], float f, float rate) noexcept;

// First-order shelf: gain lowGain at 0 Hz, highGain at Nyquist (linear gains).
void designShelf (float (&set)[3], float f, float lowGain, float highGain, float rate) noexcept;

// Peaking equaliser normalised by a0.
void designPeaking (float (&set)[5], float f, float q, float gainDb, float rate) noexcept;

// 1 − exp(−2π·f/rate).
float smoothingCoefficientFromHz (float f, float rate) noexcept;

// 1 − exp(−1000/(ms·rate)).
float smoothingCoefficientFromMs (float ms, float rate) noexcept;
