// The AVX2+FMA kernel table: BatchKernels.h over eight-float registers. This file alone is built with
// -mavx2 -mfma, so it holds no code that runs before the processor has been checked: only the table,
// a constant, which ColorBatch.cpp hands out after checking.
#include "color/ColorBatch.h"
#include "color/SimdAvx2.h"
// after the lane type
#include "color/BatchKernels.h"

namespace stardrift::color_batch {

// Two registers per value: the measured sweet spot between latency hiding and register spills.
constexpr int kRegisters = 2;

extern const Kernels kAvx2Kernels;
constinit const Kernels kAvx2Kernels{
    "avx2",
    ToLabKernel<VecA<kRegisters>>,
    ToLchFromRgbKernel<VecA<kRegisters>>,
    ToLchFromLabKernel<VecA<kRegisters>>,
    ToRgbFromLabKernel<VecA<kRegisters>>,
    ToRgbFromLchKernel<VecA<kRegisters>>,
    ColorDifferenceKernel<VecA<kRegisters>>,
};

} // namespace stardrift::color_batch
