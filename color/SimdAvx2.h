// The AVX2+FMA lane type of the batch kernels: eight floats in one ymm register. Same operations,
// with the same meaning, as SimdPortable.h. Only BatchAvx2.cpp includes this, compiled with
// -mavx2 -mfma; everything has internal linkage so no AVX code can leak into the portable path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace stardrift::color_batch {
namespace {

#define STARDRIFT_LANE_INLINE [[gnu::always_inline]] inline

// N registers per value: the kernels are long dependency chains, and N independent chains side by
// side keep the core busy where one would leave it waiting on latencies.
template <int N> struct MaskA {
    __m256 m[N];
#define STARDRIFT_MASK_OP(op, intrinsic)                                                                     \
    STARDRIFT_LANE_INLINE friend MaskA operator op(MaskA a, MaskA b) {                                       \
        MaskA r;                                                                                             \
        for (int i = 0; i < N; ++i) {                                                                        \
            r.m[i] = intrinsic(a.m[i], b.m[i]);                                                              \
        }                                                                                                    \
        return r;                                                                                            \
    }
    STARDRIFT_MASK_OP(&, _mm256_and_ps)
    STARDRIFT_MASK_OP(|, _mm256_or_ps)
    STARDRIFT_MASK_OP(^, _mm256_xor_ps)
#undef STARDRIFT_MASK_OP
    STARDRIFT_LANE_INLINE friend MaskA operator!(MaskA a) {
        MaskA r;
        for (int i = 0; i < N; ++i) {
            r.m[i] = _mm256_xor_ps(a.m[i], _mm256_castsi256_ps(_mm256_set1_epi32(-1)));
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend bool Any(MaskA a) {
        __m256 all = a.m[0];
        for (int i = 1; i < N; ++i) {
            all = _mm256_or_ps(all, a.m[i]);
        }
        return _mm256_movemask_ps(all) != 0;
    }
};

template <int N> struct VecA {
    static constexpr std::size_t kLanes = 8 * N;
    __m256 v[N];

    VecA() = default;
    STARDRIFT_LANE_INLINE VecA(float x) { // implicit: lets kernels write x * 0.5f
        for (int i = 0; i < N; ++i) {
            v[i] = _mm256_set1_ps(x);
        }
    }

    STARDRIFT_LANE_INLINE static VecA Load(const float* p) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_loadu_ps(p + 8 * i);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE void Store(float* p) const {
        for (int i = 0; i < N; ++i) {
            _mm256_storeu_ps(p + 8 * i, v[i]);
        }
    }

    template <int Predicate> STARDRIFT_LANE_INLINE static MaskA<N> Compare(VecA a, VecA b) {
        MaskA<N> r;
        for (int i = 0; i < N; ++i) {
            r.m[i] = _mm256_cmp_ps(a.v[i], b.v[i], Predicate);
        }
        return r;
    }

    STARDRIFT_LANE_INLINE friend VecA operator+(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_add_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA operator-(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_sub_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA operator*(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_mul_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA operator/(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_div_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA operator-(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            const __m256 x = a.v[i];
            r.v[i] = _mm256_xor_ps(x, _mm256_set1_ps(-0.0f));
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend MaskA<N> operator<(VecA a, VecA b) { return Compare<_CMP_LT_OQ>(a, b); }
    STARDRIFT_LANE_INLINE friend MaskA<N> operator<=(VecA a, VecA b) { return Compare<_CMP_LE_OQ>(a, b); }
    STARDRIFT_LANE_INLINE friend MaskA<N> operator>(VecA a, VecA b) { return Compare<_CMP_GT_OQ>(a, b); }
    STARDRIFT_LANE_INLINE friend MaskA<N> operator>=(VecA a, VecA b) { return Compare<_CMP_GE_OQ>(a, b); }
    STARDRIFT_LANE_INLINE friend MaskA<N> operator==(VecA a, VecA b) { return Compare<_CMP_EQ_OQ>(a, b); }

    STARDRIFT_LANE_INLINE friend VecA Select(MaskA<N> m, VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_blendv_ps(b.v[i], a.v[i], m.m[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA MulAdd(VecA a, VecA b, VecA c) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_fmadd_ps(a.v[i], b.v[i], c.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Sqrt(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            const __m256 x = a.v[i];
            r.v[i] = _mm256_sqrt_ps(x);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Abs(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            const __m256 x = a.v[i];
            r.v[i] = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Min(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_min_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Max(VecA a, VecA b) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_max_ps(a.v[i], b.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Round(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            const __m256 x = a.v[i];
            r.v[i] = _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend MaskA<N> SignBit(VecA a) {
        MaskA<N> r;
        for (int i = 0; i < N; ++i) {
            r.m[i] = _mm256_castsi256_ps(_mm256_srai_epi32(_mm256_castps_si256(a.v[i]), 31));
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA FlipSign(VecA a, MaskA<N> m) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_xor_ps(a.v[i], _mm256_and_ps(m.m[i], _mm256_set1_ps(-0.0f)));
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend MaskA<N> IntBit(VecA q, int b) {
        MaskA<N> r;
        const __m256i bit = _mm256_set1_epi32(1 << b);
        for (int i = 0; i < N; ++i) {
            const __m256i qi = _mm256_cvtps_epi32(q.v[i]);
            r.m[i] = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(qi, bit), bit));
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend void SplitExponent(VecA x, VecA& m, VecA& k) {
        for (int i = 0; i < N; ++i) {
            const __m256i bits = _mm256_castps_si256(x.v[i]);
            const __m256i e = _mm256_sub_epi32(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(127));
            k.v[i] = _mm256_cvtepi32_ps(e);
            m.v[i] = _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x7fffff)),
                                                         _mm256_set1_epi32(0x3f800000)));
        }
    }
    // For positive normal x: the m of x = m * 2^k, in [1, 2).
    STARDRIFT_LANE_INLINE friend VecA Mantissa(VecA x) {
        VecA m;
        for (int i = 0; i < N; ++i) {
            const __m256i bits = _mm256_castps_si256(x.v[i]);
            m.v[i] = _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x7fffff)),
                                                         _mm256_set1_epi32(0x3f800000)));
        }
        return m;
    }
    // table[k mod 8] for x = m * 2^k (positive x): a register permute, so no lane ever reads memory
    // out of range, whatever its exponent.
    STARDRIFT_LANE_INLINE friend VecA LookupByExponent(const float* table, VecA x) {
        VecA r;
        const __m256 t = _mm256_loadu_ps(table);
        for (int i = 0; i < N; ++i) {
            // The permute reads the index's low three bits only; the biased exponent is k + 127, and
            // 127 = -1 mod 8.
            const __m256i e =
                _mm256_add_epi32(_mm256_srli_epi32(_mm256_castps_si256(x.v[i]), 23), _mm256_set1_epi32(1));
            r.v[i] = _mm256_permutevar8x32_ps(t, e);
        }
        return r;
    }
    // t - r^3 to about 2^-46 t when r is near the cube root of t: r^2 split into two floats by one
    // fused multiply-add, each product's error caught by another.
    STARDRIFT_LANE_INLINE friend VecA CubeResidual(VecA r, VecA t) {
        VecA out;
        for (int i = 0; i < N; ++i) {
            const __m256 hi = _mm256_mul_ps(r.v[i], r.v[i]);
            const __m256 lo = _mm256_fmsub_ps(r.v[i], r.v[i], hi);
            out.v[i] = _mm256_fnmadd_ps(lo, r.v[i], _mm256_fnmadd_ps(hi, r.v[i], t.v[i]));
        }
        return out;
    }
    // x / d rounded as the division rounds it (but for rare ties), with the divider left free: the
    // quotient by the reciprocal, corrected once by its exactly computed residual.
    STARDRIFT_LANE_INLINE friend VecA DivideByConstant(VecA x, float d) {
        VecA r;
        const __m256 dv = _mm256_set1_ps(d), inv = _mm256_set1_ps(1.0f / d);
        for (int i = 0; i < N; ++i) {
            const __m256 q = _mm256_mul_ps(x.v[i], inv);
            const __m256 corrected = _mm256_fmadd_ps(_mm256_fnmadd_ps(q, dv, x.v[i]), inv, q);
            // An infinite quotient has a NaN residual: keep the quotient.
            r.v[i] = _mm256_blendv_ps(corrected, q, _mm256_cmp_ps(corrected, corrected, _CMP_UNORD_Q));
        }
        return r;
    }
    // DivideByConstant for lanes whose result is used only when finite: no repair of an infinite
    // quotient.
    STARDRIFT_LANE_INLINE friend VecA DivideByConstantFinite(VecA x, float d) {
        VecA r;
        const __m256 dv = _mm256_set1_ps(d), inv = _mm256_set1_ps(1.0f / d);
        for (int i = 0; i < N; ++i) {
            const __m256 q = _mm256_mul_ps(x.v[i], inv);
            r.v[i] = _mm256_fmadd_ps(_mm256_fnmadd_ps(q, dv, x.v[i]), inv, q);
        }
        return r;
    }
    // 1/a to about 12 bits, for corrections that are themselves a few ulps.
    STARDRIFT_LANE_INLINE friend VecA ApproxReciprocal(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            r.v[i] = _mm256_rcp_ps(a.v[i]);
        }
        return r;
    }
    STARDRIFT_LANE_INLINE friend VecA Pow2Int(VecA a) {
        VecA r;
        for (int i = 0; i < N; ++i) {
            const __m256 x = a.v[i];
            r.v[i] = _mm256_castsi256_ps(
                _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(x), _mm256_set1_epi32(127)), 23));
        }
        return r;
    }
};

// Eight colours of four floats: a 4x4 transpose inside each 128-bit half, colours i and i+4 sharing
// a register so that the halves come out in order.
STARDRIFT_LANE_INLINE void LoadRgb8(const float* f, __m256& r, __m256& g, __m256& b) {
    const __m256 c04 = _mm256_loadu2_m128(f + 16, f + 0);
    const __m256 c15 = _mm256_loadu2_m128(f + 20, f + 4);
    const __m256 c26 = _mm256_loadu2_m128(f + 24, f + 8);
    const __m256 c37 = _mm256_loadu2_m128(f + 28, f + 12);
    const __m256 rg01 = _mm256_unpacklo_ps(c04, c15); // r0 r1 g0 g1
    const __m256 rg23 = _mm256_unpacklo_ps(c26, c37); // r2 r3 g2 g3
    const __m256 ba01 = _mm256_unpackhi_ps(c04, c15); // b0 b1 a0 a1
    const __m256 ba23 = _mm256_unpackhi_ps(c26, c37); // b2 b3 a2 a3
    r = _mm256_shuffle_ps(rg01, rg23, _MM_SHUFFLE(1, 0, 1, 0));
    g = _mm256_shuffle_ps(rg01, rg23, _MM_SHUFFLE(3, 2, 3, 2));
    b = _mm256_shuffle_ps(ba01, ba23, _MM_SHUFFLE(1, 0, 1, 0));
}

STARDRIFT_LANE_INLINE void StoreRgb18(float* f, __m256 r, __m256 g, __m256 b) {
    const __m256 a = _mm256_set1_ps(1.0f);
    const __m256 rg01 = _mm256_unpacklo_ps(r, g); // r0 g0 r1 g1
    const __m256 ba01 = _mm256_unpacklo_ps(b, a); // b0 a0 b1 a1
    const __m256 rg23 = _mm256_unpackhi_ps(r, g);
    const __m256 ba23 = _mm256_unpackhi_ps(b, a);
    _mm256_storeu2_m128(f + 16, f + 0, _mm256_shuffle_ps(rg01, ba01, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_storeu2_m128(f + 20, f + 4, _mm256_shuffle_ps(rg01, ba01, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm256_storeu2_m128(f + 24, f + 8, _mm256_shuffle_ps(rg23, ba23, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_storeu2_m128(f + 28, f + 12, _mm256_shuffle_ps(rg23, ba23, _MM_SHUFFLE(3, 2, 3, 2)));
}

// Eight records of three floats (24 floats): the stride-3 shuffle, x0 y0 z0 x1 | y1 z1 x2 y2 | ...
STARDRIFT_LANE_INLINE void Load38(const float* p, __m256& x, __m256& y, __m256& z) {
    const __m256 m03 = _mm256_loadu2_m128(p + 12, p + 0);                   // x0 y0 z0 x1 | x4 y4 z4 x5
    const __m256 m14 = _mm256_loadu2_m128(p + 16, p + 4);                   // y1 z1 x2 y2 | y5 z5 x6 y6
    const __m256 m25 = _mm256_loadu2_m128(p + 20, p + 8);                   // z2 x3 y3 z3 | z6 x7 y7 z7
    const __m256 xy = _mm256_shuffle_ps(m14, m25, _MM_SHUFFLE(2, 1, 3, 2)); // x2 y2 x3 y3
    const __m256 yz = _mm256_shuffle_ps(m03, m14, _MM_SHUFFLE(1, 0, 2, 1)); // y0 z0 y1 z1
    x = _mm256_shuffle_ps(m03, xy, _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0));
    z = _mm256_shuffle_ps(yz, m25, _MM_SHUFFLE(3, 0, 3, 1));
}

STARDRIFT_LANE_INLINE void Store38(float* p, __m256 x, __m256 y, __m256 z) {
    const __m256 rxy = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)); // x0 x2 y0 y2
    const __m256 ryz = _mm256_shuffle_ps(y, z, _MM_SHUFFLE(3, 1, 3, 1)); // y1 y3 z1 z3
    const __m256 rzx = _mm256_shuffle_ps(z, x, _MM_SHUFFLE(3, 1, 2, 0)); // z0 z2 x1 x3
    _mm256_storeu2_m128(p + 12, p + 0, _mm256_shuffle_ps(rxy, rzx, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm256_storeu2_m128(p + 16, p + 4, _mm256_shuffle_ps(ryz, rxy, _MM_SHUFFLE(3, 1, 2, 0)));
    _mm256_storeu2_m128(p + 20, p + 8, _mm256_shuffle_ps(rzx, ryz, _MM_SHUFFLE(3, 1, 3, 1)));
}

template <int N> STARDRIFT_LANE_INLINE void LoadRgb(const float* p, VecA<N>& r, VecA<N>& g, VecA<N>& b) {
    for (int i = 0; i < N; ++i) {
        LoadRgb8(p + 32 * i, r.v[i], g.v[i], b.v[i]);
    }
}
template <int N> STARDRIFT_LANE_INLINE void StoreRgb1(float* p, VecA<N> r, VecA<N> g, VecA<N> b) {
    for (int i = 0; i < N; ++i) {
        StoreRgb18(p + 32 * i, r.v[i], g.v[i], b.v[i]);
    }
}
template <int N> STARDRIFT_LANE_INLINE void Load3(const float* p, VecA<N>& x, VecA<N>& y, VecA<N>& z) {
    for (int i = 0; i < N; ++i) {
        Load38(p + 24 * i, x.v[i], y.v[i], z.v[i]);
    }
}
template <int N> STARDRIFT_LANE_INLINE void Store3(float* p, VecA<N> x, VecA<N> y, VecA<N> z) {
    for (int i = 0; i < N; ++i) {
        Store38(p + 24 * i, x.v[i], y.v[i], z.v[i]);
    }
}

} // namespace
} // namespace stardrift::color_batch
