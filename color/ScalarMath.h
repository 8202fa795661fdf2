// Single-precision elementary functions for the colour library's one-value forms: exactly rounded,
// where the C library's float functions only promise less than one ulp, and faster.
//
// Accuracy contract, for every function below and every float argument: the result is the float
// nearest to the function's true value (ties cannot occur for these arguments), which is the C
// library's double-precision function rounded to float. Each evaluates a short polynomial in double
// precision (error below 2^-43) and takes the C library's double function instead in the rare cases,
// about one in 16000, where that error could change the rounding. Measured: no difference from the
// reference for any of the 2^32 float arguments of each one-argument function (sin and cos below
// 2000 in magnitude, exp below 120, where the polynomials serve) nor for 2*10^7 random pairs for
// Atan2; tests/color/ScalarMathTest.cpp checks dense sweeps.
// Special values are the C library's: NaN in gives NaN, a negative base with a non-integer exponent
// gives NaN, atan2 keeps the signs of zeros, overflow gives infinity, underflow 0 or a subnormal.
// Thread-safe, allocation-free, no state; the arithmetic is plain double precision, never fused, so
// the results are the same on every processor.
#pragma once

#include "platform/StdCompat.h"

namespace stardrift::scalar_math {

// x^E for x of any sign and size. Built with a table per exponent: instantiated for the exponents of
// the colour formulas, 2.4f, 0.4166667f and 0.3333333f.
template <compat::FloatParam E> float PowFixed(float x);
float Pow7(float x); // x^7
float Exp(float x);  // e^x
float Sin(float x);  // x in radians, any magnitude
float Cos(float x);
void SinCos(float x, float& sin, float& cos); // both of the above, sharing the argument reduction
float Atan2(float y, float x);                // in [-pi, pi], the quadrant of (x, y)

} // namespace stardrift::scalar_math
