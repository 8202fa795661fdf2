// Which file a script named on the command line is read from: what the user names from the working
// folder wins; a relative name of nothing here is the example of that name (the README's
// examples/demo.txt from any folder, an installed program's included), and every line about it
// names both what was given and what was read.
#include "app/script/ScriptRunner.h"
#include "app/starsets/AssetsDir.h"
#include "backends/fake/FakeLog.h"

#include <gtest/gtest.h>

#include <cstdlib> // mkdtemp
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace stardrift {
namespace {

namespace fs = std::filesystem;

// A working folder of its own (the test runs inside it) and a folder of examples beside it.
class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "stardrift-script-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp failed for " << pattern;
        root_ = fs::canonical(pattern);
        examples_ = root_ / "share/doc/stardrift/examples";
        fs::create_directories(examples_ / "more");
        fs::create_directories(root_ / "here/folder");
        Write(examples_ / "demo.txt", "at 0 shake\nat 1 quit\n");
        Write(examples_ / "more/two.txt", "at 2 quit\n");
        Write(examples_ / "bad.txt", "at 0 wobble\n");
        Write(examples_ / "mine.txt", "at 9 quit\n");
        Write(root_ / "here/mine.txt", "at 3 quit\n");
        previous_ = fs::current_path();
        fs::current_path(root_ / "here");
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(root_, ec);
    }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    // When the commands of the script read for path fall due; empty when it was refused.
    std::vector<double> Times(const std::string& path) {
        Result<std::vector<TimedCommand>> loaded = LoadScript(path, "headless", examples_, log_);
        std::vector<double> at;
        if (loaded) {
            for (const TimedCommand& c : *loaded) {
                at.push_back(c.at);
            }
        } else {
            error_ = loaded.Error();
        }
        return at;
    }

    fs::path root_;
    fs::path examples_;
    fs::path previous_;
    FakeLog log_;
    std::string error_;
};

TEST_F(ScriptFileTest, ARelativeNameOfNothingHereIsTheExampleOfThatName) {
    struct Case {
        const char* given;
        const char* example; // below examples_; "" when the path is read as given
    };
    const Case cases[] = {
        {"examples/demo.txt", "demo.txt"},
        {"demo.txt", "demo.txt"},
        {"./examples/more/two.txt", "more/two.txt"},
        {"more/two.txt", "more/two.txt"},
        {"examples/examples/demo.txt", "examples/demo.txt"}, // only the first is dropped
        {"examples/none.txt", "none.txt"},                   // looked for, whether there or not
        {"mine.txt", ""},                                    // a file here wins
        {"folder", ""},                                      // so does a folder, to be refused
        {"../here/none.txt", ""},
        {"examples/../demo.txt", ""},
        {"examples", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const fs::path expected = *c.example ? examples_ / c.example : fs::path();
        EXPECT_EQ(ExampleFor(c.given, examples_), expected) << c.given;
    }
    const std::string absolute = (root_ / "none.txt").string();
    EXPECT_EQ(ExampleFor(absolute, examples_), fs::path()) << absolute;
}

TEST_F(ScriptFileTest, TheExampleIsReadAndSaidWhereTheNameFindsNothingHere) {
    EXPECT_EQ(Times("examples/demo.txt"), (std::vector<double>{0, 1}));
    EXPECT_EQ(Times("more/two.txt"), std::vector<double>{2});
    EXPECT_EQ(log_.lines, (std::vector<std::string>{
                              "stardrift: headless: reading the example " +
                                  (examples_ / "demo.txt").string() + " for examples/demo.txt",
                              "stardrift: headless: reading the example " +
                                  (examples_ / "more/two.txt").string() + " for more/two.txt",
                          }));
}

TEST_F(ScriptFileTest, AFileHereIsReadAsGivenWithoutALine) {
    EXPECT_EQ(Times("mine.txt"), std::vector<double>{3}) << "not the example of the same name";
    EXPECT_EQ(Times((root_ / "here/mine.txt").string()), std::vector<double>{3});
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ScriptFileTest, EachRefusalNamesTheFileItConcerns) {
    struct Case {
        std::string given;
        std::string error;
    };
    const std::string none = (root_ / "none.txt").string();
    const Case cases[] = {
        {"examples/none.txt",
         "headless: cannot read examples/none.txt, nor the example " + (examples_ / "none.txt").string()},
        {none, "headless: cannot read " + none},
        {"../none.txt", "headless: cannot read ../none.txt"},
        {"examples/bad.txt", "script " + (examples_ / "bad.txt").string() + ": line 1: "},
        {"folder",
         "headless: cannot read folder: it is a folder, expected a regular file of at most 1048576 bytes"},
    };
    for (const Case& c : cases) {
        error_.clear();
        EXPECT_TRUE(Times(c.given).empty()) << c.given;
        EXPECT_EQ(error_.substr(0, c.error.size()), c.error) << c.given << ": " << error_;
    }
    EXPECT_TRUE(log_.lines.empty()) << "a refused example is not said to be read";
}

// The program's own examples folder: the test programs live in the build tree, so it is the
// source tree's examples/ (tests/install runs an installed program's).
TEST(ExamplesDir, AProgramInTheBuildTreeFindsTheSourceTreesExamples) {
    EXPECT_TRUE(fs::is_regular_file(ExamplesDir() / "demo.txt")) << ExamplesDir();
    EXPECT_TRUE(fs::is_regular_file(ExamplesDir() / "my-stars.json")) << ExamplesDir();
}

} // namespace
} // namespace stardrift
