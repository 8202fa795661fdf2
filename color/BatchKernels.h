// The batch kernels, written once against a lane type V (SimdAvx2.h or SimdPortable.h) and compiled
// once per instruction set. They follow the one-value forms of ColorPlus.cpp step by step, with the
// same constants and, where it costs little, the same roundings; only pow, atan2, sin, cos and exp are
// our own polynomials. Branches are selects: both sides are computed and one is kept, so a lane's
// garbage on the unused side (a pow of a negative base, say) is harmless.
// Invariant: every kernel agrees with the one-value form within 1e-4 (Lab units, dE, hue arc) and
// 2e-5 (sRGB channels); tests/color/ColorBatchTest.cpp holds them to it for each instruction set.
// Include only after the lane type's header, inside a translation unit that includes nothing else of
// ours with code: everything here has internal linkage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <math.h>
#include <string.h>

namespace stardrift::color_batch {
namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr float k25Pow7 = 6103515625.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979f;
constexpr float kLn2 = 0.693147180559945f;
constexpr float kLog2e = 1.44269504088896f;

// Only C library functions and compiler builtins below, no inline functions of the C++ library: an
// unoptimised build would emit those as shared out-of-line copies, and the linker could hand the
// AVX2-compiled copy to the portable path.

// The kernels are long chains of small steps: inlined whole into each block, the constants load once
// per block and the steps of independent channels interleave.
#define STARDRIFT_KERNEL_INLINE [[gnu::always_inline]] inline

// e rounded to 10 fraction bits, for e > 0: k * HighPart(e) is exact for any exponent k of a float.
constexpr float HighPart(float e) {
    return static_cast<float>(static_cast<std::int32_t>(e * 1024.0f + 0.5f)) / 1024.0f;
}

// Polynomials after the Cephes single-precision library (S. L. Moshier), each about one ulp on the
// reduced range named beside it.

// ln(1 + x) for x in [sqrt(1/2) - 1, sqrt(2) - 1].
template <class V> STARDRIFT_KERNEL_INLINE V Log1pReduced(V x) {
    const V z = x * x;
    V y = 7.0376836292E-2f;
    y = MulAdd(y, x, -1.1514610310E-1f);
    y = MulAdd(y, x, 1.1676998740E-1f);
    y = MulAdd(y, x, -1.2420140846E-1f);
    y = MulAdd(y, x, 1.4249322787E-1f);
    y = MulAdd(y, x, -1.6668057665E-1f);
    y = MulAdd(y, x, 2.0000714765E-1f);
    y = MulAdd(y, x, -2.4999993993E-1f);
    y = MulAdd(y, x, 3.3333331174E-1f);
    y = y * x * z;
    y = MulAdd(z, V(-0.5f), y);
    return x + y;
}

// e^r for |r| <= ln(2) / 2.
template <class V> STARDRIFT_KERNEL_INLINE V ExpReduced(V r) {
    V y = 1.9875691500E-4f;
    y = MulAdd(y, r, 1.3981999507E-3f);
    y = MulAdd(y, r, 8.3334519073E-3f);
    y = MulAdd(y, r, 4.1665795894E-2f);
    y = MulAdd(y, r, 1.6666665459E-1f);
    y = MulAdd(y, r, 5.0000001201E-1f);
    return MulAdd(y, r * r, r) + 1.0f;
}

// e^s for |s| below about 80: s = n ln2 + r, the ln2 split so that n * kLn2Hi is exact.
template <class V> STARDRIFT_KERNEL_INLINE V ExpAndScale(V s, V& n) {
    n = Round(s * kLog2e);
    V r = s - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    return ExpReduced(r);
}

// x^e for x > 0 and a constant e of modest size. x = m 2^k, so x^e = 2^(e k) * e^(e ln m); e k is
// kept exact in two parts so that no float ever holds a large exponent with its fraction.
// +inf and NaN come through as themselves; overflow gives +inf. lnX receives ln x (about 1e-7).
template <class V> STARDRIFT_KERNEL_INLINE V PowPositive(V x, float e, V& lnX) {
    V m, k;
    SplitExponent(x, m, k);
    const auto big = m > 1.41421356f;
    m = Select(big, m * 0.5f, m);
    k = Select(big, k + 1.0f, k);
    const float eHi = HighPart(e);
    const float eLo = e - eHi;
    const V lnM = Log1pReduced(m - 1.0f);
    lnX = MulAdd(k, V(kLn2), lnM);
    const V pHi = k * eHi;
    const V n1 = Round(pHi);
    const V s = MulAdd((pHi - n1) + k * eLo, V(kLn2), V(e) * lnM);
    V n2;
    const V poly = ExpAndScale(s, n2);
    V n = n1 + n2;
    const auto overflow = n > 127.0f;
    n = Max(Min(n, V(127.0f)), V(-126.0f));
    V result = Select(overflow, V(kInf), poly * Pow2Int(n));
    // x = +inf or NaN: pow gives x back.
    return Select(x < kInf, result, x);
}

template <class V> STARDRIFT_KERNEL_INLINE V PowPositive(V x, float e) {
    V unused;
    return PowPositive(x, e, unused);
}

// t^0.3333333 rounded as the library's pow rounds it: a* = 500 (fx - fy) magnifies every ulp of f, so
// the batch cannot afford a polynomial's last-bit error here. One Newton step on y^3 = t^(3e) with
// an exactly computed residual (CubeResidual) brings the polynomial's result to the nearest float.
// 3 * 0.3333333f is exactly 1 - 2^-24, so t^(3e) = t (1 - 2^-24 ln t) to far below an ulp.
template <class V> STARDRIFT_KERNEL_INLINE V PowOneThird(V t) {
    V lnT;
    const V r = PowPositive(t, 0.3333333f, lnT);
    const V residual = CubeResidual(r, t) - (t * lnT) * 5.9604644775390625e-8f;
    // Infinity or NaN in: r is already right, and the residual would be NaN.
    // The correction is a few ulps of r, so a 12-bit reciprocal is exact enough and spares a division.
    return Select(t < kInf, MulAdd(residual, ApproxReciprocal(V(3.0f) * r * r), r), r);
}

// e^x with x <= 0 (the only use): 0 below the single-precision range.
template <class V> STARDRIFT_KERNEL_INLINE V ExpNonPositive(V x) {
    const auto tiny = x < -87.0f;
    V n;
    const V poly = ExpAndScale(Max(x, V(-87.0f)), n);
    return Select(tiny, V(0.0f), poly * Pow2Int(n));
}

// sin and cos of x for |x| <= kTrigLimit: x = q pi/2 + r with |r| <= pi/4 (Cody-Waite, three parts).
constexpr float kTrigLimit = 8192.0f;
template <class V> STARDRIFT_KERNEL_INLINE void SinCosReduced(V x, V& s, V& c) {
    const V q = Round(x * 0.636619772367581f);
    V r = x - q * 1.5703125f;
    r = r - q * 4.837512969970703125e-4f;
    r = r - q * 7.54978995489188216e-8f;
    const V z = r * r;
    V sp = MulAdd(V(-1.9515295891E-4f), z, 8.3321608736E-3f);
    sp = MulAdd(sp, z, -1.6666654611E-1f);
    sp = MulAdd(sp * z, r, r);
    V cp = MulAdd(V(2.443315711809948E-5f), z, -1.388731625493765E-3f);
    cp = MulAdd(cp, z, 4.166664568298827E-2f);
    cp = MulAdd(cp * z, z, MulAdd(z, V(-0.5f), V(1.0f)));
    const auto odd = IntBit(q, 0);
    const auto two = IntBit(q, 1);
    s = FlipSign(Select(odd, cp, sp), two);
    c = FlipSign(Select(odd, sp, cp), odd ^ two);
}

// sin and cos for any x: lanes beyond kTrigLimit (or not finite) take the library's own functions,
// which a select cannot replace; hues that large do not occur in practice.
template <class V> STARDRIFT_KERNEL_INLINE void SinCos(V x, V& s, V& c) {
    SinCosReduced(x, s, c);
    const auto far = !(Abs(x) <= kTrigLimit);
    if (Any(far)) [[unlikely]] {
        float xs[V::kLanes], ss[V::kLanes], cs[V::kLanes];
        x.Store(xs);
        s.Store(ss);
        c.Store(cs);
        for (std::size_t i = 0; i < V::kLanes; ++i) {
            if (!(__builtin_fabsf(xs[i]) <= kTrigLimit)) {
                ss[i] = sinf(xs[i]);
                cs[i] = cosf(xs[i]);
            }
        }
        s = V::Load(ss);
        c = V::Load(cs);
    }
}

// atan2(y, x) in radians with the library function's signs of zero: atan2(+0, -0) = pi and so on.
template <class V> STARDRIFT_KERNEL_INLINE V Atan2(V y, V x) {
    const V ax = Abs(x);
    const V ay = Abs(y);
    const V mx = Max(ax, ay);
    const V mn = Min(ax, ay);
    const auto upper = mn > mx * 0.414213562373095f; // reduce by pi/4 above tan(pi/8)
    const V num = Select(upper, mn - mx, mn);
    const V den = Select(upper, mn + mx, Select(mx == 0.0f, V(1.0f), mx));
    const V t = num / den;
    const V z = t * t;
    V p = MulAdd(V(8.05374449538e-2f), z, -1.38776856032E-1f);
    p = MulAdd(p, z, 1.99777106478E-1f);
    p = MulAdd(p, z, -3.33329491539E-1f);
    V a = MulAdd(p * z, t, t) + Select(upper, V(kPi * 0.25f), V(0.0f));
    a = Select(ay > ax, kPi * 0.5f - a, a);
    a = Select(SignBit(x), kPi - a, a);
    return FlipSign(a, SignBit(y));
}

// --- the steps of ColorPlus, lane-wise ---

template <class V> STARDRIFT_KERNEL_INLINE V StandardToLinear(V c) {
    return Select(c <= 0.04045f, DivideByConstant(c, 12.92f),
                  PowPositive(DivideByConstant(c + 0.055f, 1.055f), 2.4f));
}

template <class V> STARDRIFT_KERNEL_INLINE V LinearToStandard(V c) {
    return Select(c <= 0.0031308f, c * 12.92f, 1.055f * PowPositive(c, 0.4166667f) - 0.055f);
}

template <class V> STARDRIFT_KERNEL_INLINE V FowardTransformation(V t) {
    return Select(t > 0.008856452f, PowOneThird(t), t * (1.0f / 0.1284185f) + 0.137931f);
}

template <class V> STARDRIFT_KERNEL_INLINE V ReverseTransformation(V t) {
    return Select(t > 0.2068965f, t * t * t, (t - 0.137931f) * 0.1284185f);
}

// The fast path of RgbToLab, for blocks whose channels are all at most 1 (NaN excluded): the pow
// inputs then stay within a few octaves, where short polynomials in the mantissa and a per-octave
// scale from an eight-entry table replace the general log/exp pow.

// 2^(2.4 k) at index k mod 8, k in [-7, 0], as a float and the rest.
constexpr float kDecodeOctave[8] = {1.0f,           8.76387276e-06f, 4.62559983e-05f, 0.000244140625f,
                                    0.00128858199f, 0.00680117635f,  0.0358968228f,   0.189464569f};
constexpr float kDecodeOctaveRest[8] = {0.0f,
                                        1.91280355e-13f,
                                        4.20410858e-13f,
                                        0.0f,
                                        -4.46600847e-11f,
                                        -7.48127948e-11f,
                                        7.83484333e-10f,
                                        1.72200287e-09f};
// 2^(k / 3) at index k mod 8, k in [-7, 0].
constexpr float kCbrtOctave[8] = {1.0f,         0.198425129f, 0.25f,        0.314980268f,
                                  0.396850258f, 0.5f,         0.629960537f, 0.793700516f};

// For c in [-inf, 1]: above the knee (c + 0.055) / 1.055 lies in (0.09, 1], four octaves and 1 itself.
// m^2.4 on [1, 2] by a degree-7 fit (relative error 2e-9 before rounding) in u = m - 1, whose terms
// add up without cancelling; with the octave's scale in two parts the result is within two ulps of
// the exactly rounded power, mostly the nearest float. Each ulp here moves a* by up to 3e-5.
template <class V> STARDRIFT_KERNEL_INLINE V StandardToLinearUnit(V c) {
    const V x = DivideByConstantFinite(c + 0.055f, 1.055f);
    const V u = Mantissa(x) - 1.0f;
    V p = MulAdd(V(4.466103856e-04f), u, -2.717692172e-03f);
    p = MulAdd(p, u, 9.531072341e-03f);
    p = MulAdd(p, u, -3.314233199e-02f);
    p = MulAdd(p, u, 2.239046395e-01f);
    p = MulAdd(p, u, 1.680009723e+00f);
    p = MulAdd(p, u, 2.399999619e+00f);
    p = MulAdd(p, u, 1.0f);
    const V y = MulAdd(p, LookupByExponent(kDecodeOctave, x), p * LookupByExponent(kDecodeOctaveRest, x));
    return Select(c <= 0.04045f, DivideByConstant(c, 12.92f), y);
}

// For t at most 2 (or not above the knee, where the linear segment is kept): cbrt of the mantissa by
// a degree-5 fit (1.3e-6), the octave's 2^(k/3) from the table, then the same exact-residual Newton
// step as PowOneThird, which lands on the float nearest t^0.3333333 but for about one t in 1000
// (one ulp off). ln t in that step only scales a correction of about one ulp, so a quadratic in the
// mantissa (4e-3) is close enough.
template <class V> STARDRIFT_KERNEL_INLINE V FowardTransformationUnit(V t) {
    V m, k;
    SplitExponent(t, m, k);
    const V u = m - 1.0f;
    V p = MulAdd(V(5.348542705e-03f), u, -2.364378981e-02f);
    p = MulAdd(p, u, 5.471653864e-02f);
    p = MulAdd(p, u, -1.097307876e-01f);
    p = MulAdd(p, u, 3.332308531e-01f);
    p = MulAdd(p, u, 1.000001192e+00f);
    const V r = p * LookupByExponent(kCbrtOctave, t);
    const V v = m - 1.5f;
    const V lnT = MulAdd(k, V(kLn2), MulAdd(MulAdd(V(-0.232030339f), v, 0.68617006f), v, 0.405465108f));
    const V residual = CubeResidual(r, t) - (t * lnT) * 5.9604644775390625e-8f;
    const V root = MulAdd(residual, ApproxReciprocal(V(3.0f) * r * r), r);
    return Select(t > 0.008856452f, root, t * (1.0f / 0.1284185f) + 0.137931f);
}

template <class V, bool Unit> STARDRIFT_KERNEL_INLINE void RgbToLabWith(V r, V g, V b, V& l, V& la, V& lb) {
    if constexpr (Unit) {
        r = StandardToLinearUnit(r);
        g = StandardToLinearUnit(g);
        b = StandardToLinearUnit(b);
    } else {
        r = StandardToLinear(r);
        g = StandardToLinear(g);
        b = StandardToLinear(b);
    }
    // Sums left to right and unfused, as the one-value form rounds them.
    const V x = V(0.4124f) * r + V(0.3576f) * g + V(0.1805f) * b;
    const V y = V(0.2126f) * r + V(0.7152f) * g + V(0.0722f) * b;
    const V z = V(0.0193f) * r + V(0.1192f) * g + V(0.9505f) * b;
    V fx, fy, fz;
    if constexpr (Unit) {
        fx = FowardTransformationUnit(DivideByConstant(x, 0.95047f));
        fy = FowardTransformationUnit(y); // y / 1
        fz = FowardTransformationUnit(DivideByConstant(z, 1.08883f));
    } else {
        fx = FowardTransformation(DivideByConstant(x, 0.95047f));
        fy = FowardTransformation(y);
        fz = FowardTransformation(DivideByConstant(z, 1.08883f));
    }
    l = V(116.0f) * fy - 16.0f;
    la = V(500.0f) * (fx - fy);
    lb = V(200.0f) * (fy - fz);
}

// Channels above 1 (out of gamut, infinite) or NaN are rare: one check per block sends the whole
// block down the general path, so no lane ever branches on its own.
template <class V> STARDRIFT_KERNEL_INLINE void RgbToLab(V r, V g, V b, V& l, V& la, V& lb) {
    const V one(1.0f);
    if (Any(!((r <= one) & (g <= one) & (b <= one)))) [[unlikely]] {
        RgbToLabWith<V, false>(r, g, b, l, la, lb);
    } else {
        RgbToLabWith<V, true>(r, g, b, l, la, lb);
    }
}

template <class V> STARDRIFT_KERNEL_INLINE void LabToRgb(V l, V la, V lb, V& r, V& g, V& b) {
    const V fy = (l + 16.0f) / 116.0f;
    const V fx = fy + la / 500.0f;
    const V fz = fy - lb / 200.0f;
    const V x = V(0.95047f) * ReverseTransformation(fx);
    const V y = ReverseTransformation(fy); // times 1
    const V z = V(1.08883f) * ReverseTransformation(fz);
    r = LinearToStandard(V(3.2406f) * x + V(-1.5372f) * y + V(-0.4986f) * z);
    g = LinearToStandard(V(-0.9689f) * x + V(1.8758f) * y + V(0.0415f) * z);
    b = LinearToStandard(V(0.0557f) * x + V(-0.2040f) * y + V(1.0570f) * z);
}

template <class V> STARDRIFT_KERNEL_INLINE void LabToLch(V la, V lb, V& c, V& h) {
    c = Sqrt(la * la + lb * lb);
    const V deg = Atan2(lb, la) * kRadToDeg; // within [-180, 180], where NormalizeAngle adds 360 or 0
    h = Select(deg >= 0.0f, deg + 0.0f, deg + 360.0f);
}

template <class V> STARDRIFT_KERNEL_INLINE void LchToLab(V c, V h, V& la, V& lb) {
    V s, co;
    SinCos(h * kDegToRad, s, co);
    la = c * co;
    lb = c * s;
}

// x^7 by multiplication: within a few ulps of pow, which the ratios below cannot tell apart.
template <class V> STARDRIFT_KERNEL_INLINE V Pow7(V x) {
    const V x3 = x * x * x;
    return x3 * x3 * x;
}

template <class V> STARDRIFT_KERNEL_INLINE V HuePrime(V b, V ap) {
    const V h = Atan2(b, ap) * kRadToDeg + 360.0f;
    return Select(h >= 360.0f, h - 360.0f, h); // the truncated remainder of a value in [180, 540]
}

template <class V> STARDRIFT_KERNEL_INLINE V CalculateColorDifference(V l1, V a1, V b1, V l2, V a2, V b2) {
    const V c1 = Sqrt(a1 * a1 + b1 * b1);
    const V c2 = Sqrt(a2 * a2 + b2 * b2);
    const V cavg = (c1 + c2) * 0.5f;
    const V cavg7 = Pow7(cavg);
    const V g = V(1.0f) - Sqrt(cavg7 / (cavg7 + k25Pow7));
    const V a1p = a1 + g * (a1 * 0.5f);
    const V a2p = a2 + g * (a2 * 0.5f);

    const V c1p = Sqrt(a1p * a1p + b1 * b1);
    const V c2p = Sqrt(a2p * a2p + b2 * b2);
    const V h1p = HuePrime(b1, a1p);
    const V h2p = HuePrime(b2, a2p);

    const V dL = l2 - l1;
    const V dC = c2p - c1p;
    const V diff = h2p - h1p;
    const auto near = Abs(h1p - h2p) <= 180.0f;
    const V dh = Select(near, diff, Select(h2p <= h1p, diff + 360.0f, diff - 360.0f));
    V sinHalf, unusedCos;
    SinCos(dh * kDegToRad * 0.5f, sinHalf, unusedCos);
    const V dH = V(2.0f) * Sqrt(c1p * c2p) * sinHalf;

    const V lavg = (l1 + l2) * 0.5f;
    const V cpavg = (c1p + c2p) * 0.5f;
    const V sum = h1p + h2p;
    const V hpavg =
        Select(near, sum * 0.5f, Select(sum < 360.0f, (sum + 360.0f) * 0.5f, (sum - 360.0f) * 0.5f));

    // T from one sine and cosine of the mean hue by the angle-sum identities instead of four cosines.
    V s1, c1h;
    SinCos(hpavg * kDegToRad, s1, c1h);
    const V c2h = MulAdd(c1h, c1h, -(s1 * s1));               // cos 2H
    const V s2h = V(2.0f) * s1 * c1h;                         // sin 2H
    const V c3h = c1h * MulAdd(V(4.0f), c1h * c1h, V(-3.0f)); // cos 3H
    const V s3h = s1 * MulAdd(V(-4.0f), s1 * s1, V(3.0f));    // sin 3H
    const V c4h = MulAdd(c2h, c2h, -(s2h * s2h));
    const V s4h = V(2.0f) * s2h * c2h;
    const V cosM30 = MulAdd(c1h, V(0.866025403784439f), s1 * 0.5f);                   // cos(H - 30)
    const V cos3P6 = MulAdd(c3h, V(0.994521895368273f), -(s3h * 0.104528463267653f)); // cos(3H + 6)
    const V cos4M63 = MulAdd(c4h, V(0.453990499739547f), s4h * 0.891006524188368f);   // cos(4H - 63)
    V t = MulAdd(V(-0.17f), cosM30, V(1.0f));
    t = MulAdd(V(0.24f), c2h, t);
    t = MulAdd(V(0.32f), cos3P6, t);
    t = MulAdd(V(-0.20f), cos4M63, t);

    const V l50 = lavg - 50.0f;
    const V sl = V(1.0f) + V(0.015f) * (l50 * l50) / Sqrt(l50 * l50 + 20.0f);
    const V sc = MulAdd(V(0.045f), cpavg, V(1.0f));
    const V sh = MulAdd(V(0.015f) * cpavg, t, V(1.0f));

    const V cpavg7 = Pow7(cpavg);
    const V rc = V(2.0f) * Sqrt(cpavg7 / (cpavg7 + k25Pow7));
    const V q = (hpavg - 275.0f) / 25.0f;
    const V dtheta = V(30.0f) * ExpNonPositive(-(q * q));
    V sin2Theta, unusedCos2;
    SinCos(V(2.0f) * dtheta * kDegToRad, sin2Theta, unusedCos2);
    const V rt = -sin2Theta * rc;

    const V tl = dL / sl;
    const V tc = dC / sc;
    const V th = dH / sh;
    return Sqrt(MulAdd(rt * tc, th, MulAdd(th, th, MulAdd(tc, tc, tl * tl))));
}

// --- drivers: whole blocks straight from the caller's arrays, the tail through a padded copy ---
// Records are handled as runs of floats (4 per Color, 3 per Lab and Lch) so that no constructor of
// ours is instantiated here.

template <class V, std::size_t InFloats, std::size_t OutFloats, class Block>
void ForEachBlock(const float* in, float* out, std::size_t n, Block block) {
    constexpr std::size_t kLanes = V::kLanes;
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        block(in + i * InFloats, out + i * OutFloats);
    }
    if (i < n) {
        float inTail[kLanes * InFloats] = {};
        float outTail[kLanes * OutFloats];
        memcpy(inTail, in + i * InFloats, (n - i) * InFloats * sizeof(float));
        block(inTail, outTail);
        memcpy(out + i * OutFloats, outTail, (n - i) * OutFloats * sizeof(float));
    }
}

template <class V> void ToLabKernel(const float* in, float* out, std::size_t n) {
    ForEachBlock<V, 4, 3>(in, out, n, [](const float* src, float* dst) {
        V r, g, b, l, la, lb;
        LoadRgb(src, r, g, b);
        RgbToLab(r, g, b, l, la, lb);
        Store3(dst, l, la, lb);
    });
}

template <class V> void ToLchFromRgbKernel(const float* in, float* out, std::size_t n) {
    ForEachBlock<V, 4, 3>(in, out, n, [](const float* src, float* dst) {
        V r, g, b, l, la, lb, c, h;
        LoadRgb(src, r, g, b);
        RgbToLab(r, g, b, l, la, lb);
        LabToLch(la, lb, c, h);
        Store3(dst, l, c, h);
    });
}

template <class V> void ToLchFromLabKernel(const float* in, float* out, std::size_t n) {
    ForEachBlock<V, 3, 3>(in, out, n, [](const float* src, float* dst) {
        V l, la, lb, c, h;
        Load3(src, l, la, lb);
        LabToLch(la, lb, c, h);
        Store3(dst, l, c, h);
    });
}

template <class V> void ToRgbFromLabKernel(const float* in, float* out, std::size_t n) {
    ForEachBlock<V, 3, 4>(in, out, n, [](const float* src, float* dst) {
        V l, la, lb, r, g, b;
        Load3(src, l, la, lb);
        LabToRgb(l, la, lb, r, g, b);
        StoreRgb1(dst, r, g, b);
    });
}

template <class V> void ToRgbFromLchKernel(const float* in, float* out, std::size_t n) {
    ForEachBlock<V, 3, 4>(in, out, n, [](const float* src, float* dst) {
        V l, c, h, la, lb, r, g, b;
        Load3(src, l, c, h);
        LchToLab(c, h, la, lb);
        LabToRgb(l, la, lb, r, g, b);
        StoreRgb1(dst, r, g, b);
    });
}

template <class V> void ColorDifferenceKernel(const float* a, const float* b, float* out, std::size_t n) {
    constexpr std::size_t kLanes = V::kLanes;
    auto block = [](const float* pa, const float* pb, float* dst) {
        V l1, a1, b1, l2, a2, b2;
        Load3(pa, l1, a1, b1);
        Load3(pb, l2, a2, b2);
        CalculateColorDifference(l1, a1, b1, l2, a2, b2).Store(dst);
    };
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        block(a + 3 * i, b + 3 * i, out + i);
    }
    if (i < n) {
        float aTail[kLanes * 3] = {};
        float bTail[kLanes * 3] = {};
        float outTail[kLanes];
        memcpy(aTail, a + 3 * i, (n - i) * 3 * sizeof(float));
        memcpy(bTail, b + 3 * i, (n - i) * 3 * sizeof(float));
        block(aTail, bTail, outTail);
        memcpy(out + i, outTail, (n - i) * sizeof(float));
    }
}

} // namespace
} // namespace stardrift::color_batch
