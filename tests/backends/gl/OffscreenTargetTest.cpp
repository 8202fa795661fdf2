// The offscreen target on the shared EGL context: a size it cannot hold is refused with one line
// naming the size and the GL's limit, and the smallest size it can hold is made.
#include "GlTestSupport.h"

#include <string>

namespace stardrift::test {
namespace {

using OffscreenTargetTest = GlTest;

TEST_F(OffscreenTargetTest, SizeOutsideOneToTheLimitIsRefusedNamingBoth) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    ASSERT_GT(limit, 0);
    const struct { int width, height; } cases[] = {{0, 10}, {10, 0}, {-3, 4}, {limit + 1, 1}, {1, limit + 1}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const auto target = OffscreenTarget::Create(c.width, c.height);
        ASSERT_FALSE(target) << size << " was accepted";
        EXPECT_EQ(target.Error(),
                  "target size " + size + ": expected sides of 1 to " + std::to_string(limit) + " pixels");
    }
    const auto smallest = OffscreenTarget::Create(1, 1);
    ASSERT_TRUE(smallest) << smallest.Error();
    EXPECT_EQ((*smallest)->Width(), 1);
    EXPECT_EQ((*smallest)->Height(), 1);
}

} // namespace
} // namespace stardrift::test
