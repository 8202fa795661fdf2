// ColorPlus's batch forms: the length checks and the choice of kernel table. Built for the baseline
// processor, because the processor check runs here.
#include "color/ColorBatch.h"
#include "color/ColorPlus.h"

#include <cstdio>
#include <cstdlib>

namespace stardrift {

namespace color_batch {

#if defined(STARDRIFT_COLOR_AVX2)
// A const object at namespace scope has internal linkage by default, so the extern is what lets
// this name refer to a table defined in another source file.
extern const Kernels kAvx2Kernels;
#endif

const Kernels* Avx2Kernels() {
#if defined(STARDRIFT_COLOR_AVX2)
    // Both features must be present, since the table's kernels use both. The static runs the
    // processor query once; later calls only read the stored answer.
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported ? &kAvx2Kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& ActiveKernels() {
    // Both arms are lvalues of the same type, so the reference binds to the chosen table itself
    // and no copy is made. A null from Avx2Kernels() selects the portable table.
    static const Kernels& active = Avx2Kernels() != nullptr ? *Avx2Kernels() : PortableKernels();
    return active;
}

} // namespace color_batch

namespace {

// Mismatched spans are the caller's bug, and writing past the shorter one would hide it: stop loudly,
// in release builds too.
void RequireSameLength(const char* operation, std::size_t in, std::size_t out) {
    // Two empty spans pass, and the kernel then runs with n = 0.
    if (in != out) {
        std::fprintf(stderr,
                     "ColorPlus::%s: the output span has %zu elements but the input has %zu; "
                     "size the output to the input\n",
                     operation, out, in);
        std::abort();
    }
}

// The two-input forms: the inputs are compared first, so the text names the span that is off.
void RequireSameInputLengths(const char* operation, std::size_t a, std::size_t b) {
    if (a != b) {
        std::fprintf(stderr,
                     "ColorPlus::%s: the two input spans differ in length: a has %zu elements, b has %zu; "
                     "pass a and b of the same length\n",
                     operation, a, b);
        std::abort();
    }
}

// Takes one length for both inputs, so RequireSameInputLengths must have run first; otherwise the
// message could misstate the length of b.
void RequireOutputForInputs(const char* operation, std::size_t inputs, std::size_t out) {
    if (inputs != out) {
        std::fprintf(stderr,
                     "ColorPlus::%s: the output span has %zu elements but the inputs a and b have %zu; "
                     "size the output to the inputs\n",
                     operation, out, inputs);
        std::abort();
    }
}

// Viewing records as floats relies on their having no padding: ColorPlus.h asserts 12 bytes for
// Lab and Lch and 16 for Color.
const float* Floats(const void* p) {
    return static_cast<const float*>(p);
}
// Overload resolution picks this one for output spans, whose data() is not const.
float* Floats(void* p) {
    return static_cast<float*>(p);
}

} // namespace

void ColorPlus::ToLab(std::span<const Color> in, std::span<Lab> out) {
    RequireSameLength("ToLab", in.size(), out.size());
    // The count is in records, not floats: for 2 colours the kernel gets n = 2, reads 8 floats and
    // writes 6.
    color_batch::ActiveKernels().toLab(Floats(in.data()), Floats(out.data()), in.size());
}

void ColorPlus::ToLch(std::span<const Color> in, std::span<Lch> out) {
    RequireSameLength("ToLch", in.size(), out.size());
    color_batch::ActiveKernels().toLchFromRgb(Floats(in.data()), Floats(out.data()), in.size());
}

void ColorPlus::ToLch(std::span<const Lab> in, std::span<Lch> out) {
    RequireSameLength("ToLch", in.size(), out.size());
    color_batch::ActiveKernels().toLchFromLab(Floats(in.data()), Floats(out.data()), in.size());
}

void ColorPlus::ToRgb(std::span<const Lab> in, std::span<Color> out) {
    RequireSameLength("ToRgb", in.size(), out.size());
    color_batch::ActiveKernels().toRgbFromLab(Floats(in.data()), Floats(out.data()), in.size());
}

void ColorPlus::ToRgb(std::span<const Lch> in, std::span<Color> out) {
    RequireSameLength("ToRgb", in.size(), out.size());
    color_batch::ActiveKernels().toRgbFromLch(Floats(in.data()), Floats(out.data()), in.size());
}

void ColorPlus::ColorDifference(std::span<const Lab> a, std::span<const Lab> b, std::span<float> out) {
    RequireSameInputLengths("ColorDifference", a.size(), b.size());
    RequireOutputForInputs("ColorDifference", a.size(), out.size());
    // One float comes out per pair: 3 pairs read 9 floats from each input and write 3.
    color_batch::ActiveKernels().colorDifference(Floats(a.data()), Floats(b.data()), out.data(), a.size());
}

} // namespace stardrift
