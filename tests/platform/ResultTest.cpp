// Result: a value or an error line, never both; the error line reaches the caller unchanged.
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>

namespace stardrift {
namespace {

Result<int> Half(int n) {
    if (n % 2 != 0) {
        return Failure("expected an even number, found " + std::to_string(n));
    }
    return n / 2;
}

TEST(Result, CarriesTheValueOrTheErrorLine) {
    const Result<int> good = Half(8);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 4);
    const Result<int> bad = Half(7);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.Error(), "expected an even number, found 7");
}

TEST(Result, AStringValueIsNotMistakenForAnError) {
    // Both sides hold a string; which one is set must never be confused.
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(*empty, "");
    const Result<std::string> failed = Failure("");
    EXPECT_FALSE(failed.Ok());
}

TEST(Result, MovesAMoveOnlyValueOut) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(3);
    ASSERT_TRUE(r);
    std::unique_ptr<int> p = std::move(r).Value();
    EXPECT_EQ(*p, 3);
}

TEST(Status, IsDoneUnlessAFailureWasGiven) {
    const Status done;
    EXPECT_TRUE(done);
    const Status failed = Failure("cannot write /x.png: No such file or directory");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "cannot write /x.png: No such file or directory");
}

} // namespace
} // namespace stardrift
