// Where the built-in assets are found: an installed (or staged, or moved) program reads the
// folder beside it, a program in the build tree the source tree's, and nothing outside the build
// tree ever falls back to the source tree.
#include "app/starsets/AssetsDir.h"

#include <gtest/gtest.h>

#include <cstdlib> // mkdtemp
#include <filesystem>
#include <string>
#include <system_error>

namespace stardrift {
namespace {

namespace fs = std::filesystem;

// A made-up file system: a build tree, a source tree and a few places a program may be copied to.
class AssetsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "stardrift-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp failed for " << pattern;
        root_ = fs::canonical(pattern);
        for (const char* dir :
             {"build/app", "src/assets/stars", "stage/usr/bin", "stage/usr/share/stardrift",
              "build/stage/usr/bin", "build/stage/usr/share/stardrift", "moved/bin", "buildings/app"}) {
            fs::create_directories(root_ / dir);
        }
        fs::create_directory_symlink(root_ / "build", root_ / "build-link");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    AssetPlaces Places(const std::string& executable, const std::string& buildTree = "build") const {
        return AssetPlaces{
            .override = "",
            .executable = executable.empty() ? fs::path() : root_ / executable,
            .installedRelative = "../share/stardrift",
            .installedDir = "/usr/local/share/stardrift",
            .buildTree = root_ / buildTree,
            .sourceAssets = root_ / "src/assets",
        };
    }

    fs::path root_;
};

TEST_F(AssetsDirTest, EachProgramReadsTheFolderOfItsOwnPlace) {
    struct Case {
        const char* what;
        const char* executable;
        const char* buildTree;
        const char* expected; // below root_, or absolute
    };
    const Case cases[] = {
        {"in the build tree", "build/app/stardrift", "build", "src/assets"},
        {"installed", "stage/usr/bin/stardrift", "build", "stage/usr/share/stardrift"},
        {"staged inside the build tree", "build/stage/usr/bin/stardrift", "build",
         "build/stage/usr/share/stardrift"},
        {"moved without its assets", "moved/bin/stardrift", "build", "moved/share/stardrift"},
        {"beside the build tree, a name it starts with", "buildings/app/stardrift", "build",
         "buildings/share/stardrift"},
        {"in the build tree reached through a link", "build/app/stardrift", "build-link", "src/assets"},
        {"of unknown place", "", "build", "/usr/local/share/stardrift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path expected =
            fs::path(c.expected).is_absolute() ? fs::path(c.expected) : root_ / c.expected;
        EXPECT_EQ(ChooseBuiltInAssetsDir(Places(c.executable, c.buildTree)), expected);
    }
}

TEST_F(AssetsDirTest, TheVariableWinsOverEveryPlace) {
    for (const char* executable : {"build/app/stardrift", "stage/usr/bin/stardrift", ""}) {
        AssetPlaces places = Places(executable);
        places.override = "/opt/stardrift/assets";
        EXPECT_EQ(ChooseBuiltInAssetsDir(places), fs::path("/opt/stardrift/assets")) << executable;
    }
}

} // namespace
} // namespace stardrift
