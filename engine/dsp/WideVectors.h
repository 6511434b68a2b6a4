#pragma once

// Whether the processor runs vectors of eight floats (AVX2), checked once
// when the library loads. Kernels built for them are only called when it does.
bool processorHasWideVectors() noexcept;

// Code between these two compiles for AVX2 without raising the instruction
// set of the rest of the file (or of anything included before it).
#if defined (__clang__)
 #define QUILLMOR_BEGIN_WIDE_VECTORS _Pragma ("clang attribute push (__attribute__ ((target (\"avx2\"))), apply_to = function)")
 #define QUILLMOR_END_WIDE_VECTORS _Pragma ("clang attribute pop")
#else
 #define QUILLMOR_BEGIN_WIDE_VECTORS _Pragma ("GCC push_options") _Pragma ("GCC target (\"avx2\")")
 #define QUILLMOR_END_WIDE_VECTORS _Pragma ("GCC pop_options")
#endif
