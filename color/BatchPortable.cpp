// The portable kernel table: BatchKernels.h over four plain floats.
#include "color/ColorBatch.h"
#include "color/SimdPortable.h"
// after the lane type
#include "color/BatchKernels.h"

namespace stardrift::color_batch {

const Kernels& PortableKernels() {
    static constexpr Kernels kTable{
        "portable",
        ToLabKernel<VecP>,
        ToLchFromRgbKernel<VecP>,
        ToLchFromLabKernel<VecP>,
        ToRgbFromLabKernel<VecP>,
        ToRgbFromLchKernel<VecP>,
        ColorDifferenceKernel<VecP>,
    };
    return kTable;
}

} // namespace stardrift::color_batch
