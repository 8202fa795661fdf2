// The portable lane type of the batch kernels: four floats handled lane by lane in plain C++, which
// the compiler vectorises where it can. Same operations, with the same meaning, as SimdAvx2.h; the
// kernels in BatchKernels.h are written once against either.
// Internal to color/: everything here has internal linkage so that a kernel built for one instruction
// set can never be linked in place of another.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <math.h>

namespace stardrift::color_batch {
namespace {

struct MaskP {
    bool m[4];
    friend MaskP operator&(MaskP a, MaskP b) {
        return {{a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3]}};
    }
    friend MaskP operator|(MaskP a, MaskP b) {
        return {{a.m[0] || b.m[0], a.m[1] || b.m[1], a.m[2] || b.m[2], a.m[3] || b.m[3]}};
    }
    friend MaskP operator^(MaskP a, MaskP b) {
        return {{a.m[0] != b.m[0], a.m[1] != b.m[1], a.m[2] != b.m[2], a.m[3] != b.m[3]}};
    }
    friend bool Any(MaskP a) { return a.m[0] || a.m[1] || a.m[2] || a.m[3]; }
    friend MaskP operator!(MaskP a) { return {{!a.m[0], !a.m[1], !a.m[2], !a.m[3]}}; }
};

struct VecP {
    static constexpr std::size_t kLanes = 4;
    float v[4];

    VecP() = default;
    VecP(float x) : v{x, x, x, x} {} // implicit: lets kernels write x * 0.5f

    static VecP Load(const float* p) { return {p[0], p[1], p[2], p[3]}; }
    void Store(float* p) const {
        for (int i = 0; i < 4; ++i) {
            p[i] = v[i];
        }
    }

#define STARDRIFT_LANEWISE(op)                                                                               \
    friend VecP operator op(VecP a, VecP b) {                                                                \
        return {a.v[0] op b.v[0], a.v[1] op b.v[1], a.v[2] op b.v[2], a.v[3] op b.v[3]};                     \
    }
    STARDRIFT_LANEWISE(+)
    STARDRIFT_LANEWISE(-)
    STARDRIFT_LANEWISE(*)
    STARDRIFT_LANEWISE(/)
#undef STARDRIFT_LANEWISE
#define STARDRIFT_COMPARE(op)                                                                                \
    friend MaskP operator op(VecP a, VecP b) {                                                               \
        return {{a.v[0] op b.v[0], a.v[1] op b.v[1], a.v[2] op b.v[2], a.v[3] op b.v[3]}};                   \
    }
    STARDRIFT_COMPARE(<)
    STARDRIFT_COMPARE(<=)
    STARDRIFT_COMPARE(>)
    STARDRIFT_COMPARE(>=)
    STARDRIFT_COMPARE(==)
#undef STARDRIFT_COMPARE
    friend VecP operator-(VecP a) {
        return {-a.v[0], -a.v[1], -a.v[2], -a.v[3]};
    }

private:
    VecP(float a, float b, float c, float d) : v{a, b, c, d} {}
    template <class F> static VecP Map(VecP a, F f) {
        return {f(a.v[0]), f(a.v[1]), f(a.v[2]), f(a.v[3])};
    }

public:
    friend VecP Select(MaskP m, VecP a, VecP b) {
        return {m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1], m.m[2] ? a.v[2] : b.v[2],
                m.m[3] ? a.v[3] : b.v[3]};
    }
    // a * b + c with two roundings: there is no cheap fused form to rely on everywhere.
    friend VecP MulAdd(VecP a, VecP b, VecP c) {
        return a * b + c;
    }
    friend VecP Sqrt(VecP a) {
        return Map(a, [](float x) { return __builtin_sqrtf(x); });
    }
    friend VecP Abs(VecP a) {
        return Map(a, [](float x) { return __builtin_fabsf(x); });
    }
    friend VecP Min(VecP a, VecP b) {
        return Select(b < a, b, a);
    }
    friend VecP Max(VecP a, VecP b) {
        return Select(a < b, b, a);
    }
    // Nearest integer, ties to even, for |x| < 2^22 (all the kernels need).
    friend VecP Round(VecP a) {
        // 1.5 * 2^23: adding it pushes the fraction out in round-to-nearest; without -ffast-math the
        // compiler keeps the pair.
        return Map(a, [](float x) { return (x + 12582912.0f) - 12582912.0f; });
    }
    // Lanes whose sign bit is set (-0 included).
    friend MaskP SignBit(VecP a) {
        return {{__builtin_signbit(a.v[0]) != 0, __builtin_signbit(a.v[1]) != 0,
                 __builtin_signbit(a.v[2]) != 0, __builtin_signbit(a.v[3]) != 0}};
    }
    // a with its sign flipped where m is set.
    friend VecP FlipSign(VecP a, MaskP m) {
        return Select(m, -a, a);
    }
    // Bit b of the integer held in q (q integral, |q| < 2^22).
    friend MaskP IntBit(VecP q, int b) {
        MaskP out;
        for (int i = 0; i < 4; ++i) {
            out.m[i] = ((static_cast<std::int32_t>(q.v[i]) >> b) & 1) != 0;
        }
        return out;
    }
    // For positive normal x: x = m * 2^k with m in [1, 2).
    friend void SplitExponent(VecP x, VecP& m, VecP& k) {
        for (int i = 0; i < 4; ++i) {
            const auto bits = std::bit_cast<std::uint32_t>(x.v[i]);
            k.v[i] = static_cast<float>(static_cast<std::int32_t>((bits >> 23) & 0xffu) - 127);
            m.v[i] = std::bit_cast<float>((bits & 0x7fffffu) | 0x3f800000u);
        }
    }
    // For positive normal x: the m of x = m * 2^k, in [1, 2).
    friend VecP Mantissa(VecP x) {
        return Map(x, [](float v) {
            return std::bit_cast<float>((std::bit_cast<std::uint32_t>(v) & 0x7fffffu) | 0x3f800000u);
        });
    }
    // table[k mod 8] for x = m * 2^k (positive x); any exponent stays within the table.
    friend VecP LookupByExponent(const float* table, VecP x) {
        VecP r;
        for (int i = 0; i < 4; ++i) {
            r.v[i] = table[((std::bit_cast<std::uint32_t>(x.v[i]) >> 23) + 1u) & 7u];
        }
        return r;
    }
    // t - r^3, in double: exact enough to decide the last bit of a cube root.
    friend VecP CubeResidual(VecP r, VecP t) {
        VecP out;
        for (int i = 0; i < 4; ++i) {
            const double rd = r.v[i];
            out.v[i] = static_cast<float>(static_cast<double>(t.v[i]) - rd * rd * rd);
        }
        return out;
    }
    friend VecP DivideByConstant(VecP x, float d) {
        return x / d;
    }
    friend VecP DivideByConstantFinite(VecP x, float d) {
        return x / d;
    }
    friend VecP ApproxReciprocal(VecP a) {
        return VecP(1.0f) / a;
    }
    // 2^n for integral n in [-126, 127].
    friend VecP Pow2Int(VecP n) {
        return Map(n, [](float x) {
            return std::bit_cast<float>(static_cast<std::uint32_t>(static_cast<std::int32_t>(x) + 127) << 23);
        });
    }
};

// Structure-of-arrays views of one block of records.
// Colours of four floats (r, g, b, a), given as their first float.
inline void LoadRgb(const float* p, VecP& r, VecP& g, VecP& b) {
    for (int i = 0; i < 4; ++i) {
        r.v[i] = p[4 * i];
        g.v[i] = p[4 * i + 1];
        b.v[i] = p[4 * i + 2];
    }
}
inline void StoreRgb1(float* p, VecP r, VecP g, VecP b) {
    for (int i = 0; i < 4; ++i) {
        p[4 * i] = r.v[i];
        p[4 * i + 1] = g.v[i];
        p[4 * i + 2] = b.v[i];
        p[4 * i + 3] = 1.0f;
    }
}
// Records of three floats (Lab, Lch, Xyz), given as their first float.
inline void Load3(const float* p, VecP& x, VecP& y, VecP& z) {
    for (int i = 0; i < 4; ++i) {
        x.v[i] = p[3 * i];
        y.v[i] = p[3 * i + 1];
        z.v[i] = p[3 * i + 2];
    }
}
inline void Store3(float* p, VecP x, VecP y, VecP z) {
    for (int i = 0; i < 4; ++i) {
        p[3 * i] = x.v[i];
        p[3 * i + 1] = y.v[i];
        p[3 * i + 2] = z.v[i];
    }
}

} // namespace
} // namespace stardrift::color_batch
