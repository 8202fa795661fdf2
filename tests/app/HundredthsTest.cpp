// FormatHundredths: degrees without trailing zeros, for every int32 a store can hold.
#include "app/Hundredths.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace stardrift {
namespace {

TEST(Hundredths, EveryInt32IsWrittenAsDegrees) {
    struct Case {
        std::int32_t hundredths;
        const char* degrees;
    };
    for (const Case& c : {Case{5250, "52.5"}, Case{-7, "-0.07"}, Case{9000, "90"}, Case{-3387, "-33.87"},
                          Case{0, "0"}, Case{INT32_MAX, "21474836.47"}, Case{INT32_MIN, "-21474836.48"}}) {
        EXPECT_EQ(FormatHundredths(c.hundredths), c.degrees) << c.hundredths;
    }
}

} // namespace
} // namespace stardrift
