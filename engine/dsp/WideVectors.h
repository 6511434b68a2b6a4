#pragma once

// Whether the processor runs vectors of eight floats (AVX2), checked once
// when the library loads. Kernels built for them are only called when it does.
bool processorHasWideVectors() noexcept;
