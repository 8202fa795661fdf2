// The exported forms of the scalar functions: the same bodies as ColorPlus.cpp inlines, built with
// the same flags.
#include "color/ScalarMath.h"

#include "color/ScalarMathKernels.h"

namespace stardrift::scalar_math {

template <compat::FloatParam E> float PowFixed(float x) {
    return kernels::PowFixed<E>(x);
}
template float PowFixed<2.4f>(float);
template float PowFixed<0.4166667f>(float);
template float PowFixed<0.3333333f>(float);

float Pow7(float x) {
    return kernels::Pow7(x);
}
float Exp(float x) {
    return kernels::Exp(x);
}
float Sin(float x) {
    return kernels::Sin(x);
}
float Cos(float x) {
    return kernels::Cos(x);
}
void SinCos(float x, float& sin, float& cos) {
    kernels::SinCos(x, sin, cos);
}
float Atan2(float y, float x) {
    return kernels::Atan2(y, x);
}

} // namespace stardrift::scalar_math
