// The scalar kernels' compile-time tables are the same bytes whichever compiler built them: GCC
// folds its math builtins, clang builds them with platform/StdCompat.h's maths. The digest below
// was taken from GCC's build; a table that differs by one ulp anywhere changes it.
#include "color/ScalarMathKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

namespace stardrift {
namespace {

namespace k = scalar_math::kernels;

// FNV-1a over the doubles' bit patterns.
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void Add(double d) {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i) {
            value = (value ^ ((bits >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
        }
    }
    template <typename Range> void AddAll(const Range& r) {
        for (double d : r) {
            Add(d);
        }
    }
};

template <compat::FloatParam E> void AddPowTables(Digest& digest) {
    const auto& t = k::kPowTables<E>;
    digest.AddAll(t.scale);
    digest.AddAll(t.invc);
    digest.AddAll(t.rootc);
    for (double b : {t.b1, t.b2, t.b3, t.b4}) {
        digest.Add(b);
    }
}

TEST(ScalarMathTables, AreTheBytesGccFoldsThemTo) {
    Digest digest;
    for (double d : {k::kPiLo, k::kLn2Over256Hi, k::kLn2Over256Lo, k::kPiOver64Hi, k::kPiOver64Lo}) {
        digest.Add(d);
    }
    digest.AddAll(k::kExp2Table);
    digest.AddAll(k::kSinTable);
    for (const auto& row : k::kAtanTable) {
        digest.AddAll(row);
    }
    AddPowTables<2.4f>(digest);
    AddPowTables<0.4166667f>(digest);
    AddPowTables<0.3333333f>(digest);
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(digest.value));
    EXPECT_EQ(digest.value, 0xc6766519f58e46f7ULL) << "the tables' digest is " << hex;
}

} // namespace
} // namespace stardrift
