// The kernel tables behind ColorPlus's batch forms: one per instruction set, all with the same
// results within the batch tolerances. Internal to color/ and its tests and benchmark, which compare
// each table against the one-value forms. Arrays are runs of floats: 4 per Color, 3 per Lab or Lch.
#pragma once

#include <cstddef>

namespace stardrift::color_batch {

struct Kernels {
    const char* name;
    void (*toLab)(const float* rgba, float* lab, std::size_t n);
    void (*toLchFromRgb)(const float* rgba, float* lch, std::size_t n);
    void (*toLchFromLab)(const float* lab, float* lch, std::size_t n);
    void (*toRgbFromLab)(const float* lab, float* rgba, std::size_t n);
    void (*toRgbFromLch)(const float* lch, float* rgba, std::size_t n);
    void (*colorDifference)(const float* lab1, const float* lab2, float* dE, std::size_t n);
};

// Plain C++, four lanes; runs on any processor.
const Kernels& PortableKernels();
// AVX2 + FMA, eight lanes; nullptr when not built in or when this processor lacks either.
const Kernels* Avx2Kernels();
// What the batch forms use: the AVX2 table where available, otherwise the portable one. Chosen on the
// first call, thread-safe.
const Kernels& ActiveKernels();

} // namespace stardrift::color_batch
