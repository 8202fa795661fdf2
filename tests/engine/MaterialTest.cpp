// Materials: colour properties by name, the revision that tells a renderer to redraw, and the
// one report per unknown name.
#include "engine/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

TEST(Material, SetsKnownPropertiesAndReportsEachUnknownNameOnce) {
    Material m("background", {"_Color1", "_Color2"});
    std::vector<std::string> reports;
    m.onUnknownProperty = [&](std::string_view p) { reports.emplace_back(p); };

    EXPECT_TRUE(m.SetColor("_Color2", {0.1f, 0.2f, 0.3f, 1.0f}));
    const auto afterChange = m.Revision();
    EXPECT_TRUE(m.SetColor("_Color2", {0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(m.Revision(), afterChange) << "the same colour again is no change";
    EXPECT_EQ(m.GetColor("_Color2"), (Color{0.1f, 0.2f, 0.3f, 1.0f}));

    EXPECT_FALSE(m.SetColor("_Colour2", {1, 0, 0, 1}));
    EXPECT_FALSE(m.SetColor("_Colour2", {0, 1, 0, 1}));
    EXPECT_FALSE(m.SetColor("_Color9", {0, 1, 0, 1}));
    EXPECT_EQ(reports, (std::vector<std::string>{"_Colour2", "_Color9"}));
    EXPECT_EQ(m.GetColor("_Colour2"), std::nullopt);
    EXPECT_EQ(m.Revision(), afterChange) << "an unknown name changes nothing";
}

} // namespace
} // namespace stardrift
