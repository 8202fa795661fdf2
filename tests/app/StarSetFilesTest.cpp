// Star-set and camera-path files: the shipped assets load, a file's keys reach the description,
// every kind of bad file is skipped with its one exact line while the others load, and the
// collection is ordered built-ins first, each folder by file name.
#include "app/starsets/StarSetFiles.h"

#include "app/starsets/AssetsDir.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace stardrift {
namespace {

using testing::ScopedEnv;

namespace fs = std::filesystem;

// A directory made by mkdtemp, removed with its contents on destruction.
class TempDir {
public:
    TempDir() {
        // mkdtemp needs the name to end in six X characters and overwrites them in place. The
        // pattern is therefore a writable string, and after the call it holds the name of the
        // directory that was made.
        std::string pattern = (fs::temp_directory_path() / "stardrift-stars-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        // remove_all deletes symbolic links themselves without following them, which matters for
        // the test that links to device files.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    // Makes the missing parent folders, so writing "built/a.json" also creates "built". The full
    // path is returned because the expected skip lines quote it.
    fs::path Write(const std::string& relative, const std::string& content) const {
        const fs::path p = path_ / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned to a test that loads it. Binary mode writes the bytes
        // exactly as given.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    fs::path path_;
};

// Holds no "name" on purpose of the tests that use it: such a set is named after its file, so
// z-good.json loads as "z-good" and the order of the names shows the order of the files.
constexpr const char* kGoodSet = R"({"layers": [{"shape": "shell", "count": 10}]})";

// Builds the set in the scene and adds up the stars of the root's direct children. A child without
// a StarField adds nothing, and fields nested deeper would not be counted.
std::uint32_t TotalCount(const Template& t, Scene& scene) {
    SceneObject& root = scene.Instantiate(t);
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (const StarField* field = root.Child(i).GetComponent<StarField>()) {
            total += static_cast<std::uint32_t>(field->stars.size());
        }
    }
    // The caller measures one set after another in the same scene, so each is taken out again
    // before the next is built.
    scene.Destroy(root);
    return total;
}

// The order of construction matters: the fake services are a base and exist before the context
// that is made from them, and the context exists before the scene that uses it. Swapping the two
// members would hand the scene an unbuilt context.
struct SceneWorld : FakeServices {
    Context context{All()};
    Scene scene{context};
};

TEST(StarSetFiles, EveryShippedStarSetAndCameraPathLoads) {
    FakeLog log;
    // Gives a user folder path that is sure not to exist, so star sets and paths installed on the
    // machine running the test cannot get into the results.
    TempDir noUser;
    const std::vector<Template> sets =
        LoadStarSets(BuiltInAssetsDir() / "stars", noUser.Path() / "none", log);
    const std::vector<SmoothPath> paths =
        LoadCameraPaths(BuiltInAssetsDir() / "paths", noUser.Path() / "none", log);
    // A file that fails to load costs a line, so an empty log means that no shipped file was
    // skipped. Comparing with an empty vector, instead of asking whether the log is empty, prints
    // the lines when it fails.
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    // Fatal, because the loops below would pass without checking anything if the lists came back
    // empty.
    ASSERT_GE(sets.size(), 6u);
    ASSERT_GE(paths.size(), 3u);

    SceneWorld w;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(sets[i].name);
        const std::uint32_t total = TotalCount(sets[i], w.scene);
        EXPECT_GE(total, 100u);
        EXPECT_LE(total, kMaxStarSetCount);
        // First means first by file name among the built-ins. A shipped file added with a name
        // that sorts earlier would move this check to itself and has to hold 2000 stars, or be
        // named to sort later.
        if (i == 0) {
            // The first set is the one benchmarks compare against the floor program's 2000 stars.
            EXPECT_EQ(total, 2000u);
        }
    }
    for (const SmoothPath& path : paths) {
        EXPECT_TRUE(path.Looped());
        EXPECT_GT(path.Length(), 10.0f);
        // Samples about twenty points round the closed path, with t as a fraction of the whole.
        // What the path does between two samples is not checked.
        for (float t = 0.0f; t < 1.0f; t += 0.05f) {
            EXPECT_LE(Length(path.PointAt(t, PathUnits::Normalized)), 8.0f)
                << "cameras stay near the sets' centre";
        }
    }
}

TEST(StarSetFiles, EveryKeyReachesTheDescriptionAndLayersInheritTheSetsLook) {
    // The two layers split the work. The first says nothing of size, brightness, falloff, twinkle
    // or palette and so has to take them from the set; the second gives its own size, twinkle
    // amount and palette, to show that only what it names is replaced.
    const Result<StarSetDescription> parsed = ParseStarSet(R"({
        "name": "Demo", "seed": 99, "position": [1, 2, 3], "rotation": [10, 20, 30],
        "size": [0.5, 6], "brightness": [0.2, 0.8], "falloff": 2,
        "twinkle": {"speed": 3, "amount": 0.4},
        "palette": [{"kelvin": 5000, "weight": 2}, {"color": [1, 0.5, 0]}],
        "layers": [
            {"name": "disc", "shape": "spiral", "count": 300, "radius": 20, "thickness": 1, "hole": 2,
             "arms": 3, "twist": 1.5, "spread": 0.2, "core": 0.1, "position": [0, -4, 0],
             "rotation": [5, 0, 0], "spin": [0, 0.02, 0], "randomStart": true},
            {"shape": "tunnel", "count": 50, "wave": 0.5, "waves": 2, "size": [1, 2],
             "twinkle": {"amount": 0}, "palette": [{"kelvin": 20000}]}
        ]})",
                                                           "file");
    ASSERT_TRUE(parsed) << parsed.Error();
    const StarSetDescription& d = *parsed;
    EXPECT_EQ(d.name, "Demo");
    EXPECT_EQ(d.seed, 99u);
    EXPECT_EQ(d.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(d.rotationDeg, (Vec3{10, 20, 30}));
    // Has to be fatal, since both layers are read by index below.
    ASSERT_EQ(d.layers.size(), 2u);

    const StarLayer& disc = d.layers[0];
    EXPECT_EQ(disc.name, "disc");
    EXPECT_EQ(disc.shape, StarShape::Spiral);
    EXPECT_EQ(disc.count, 300u);
    EXPECT_FLOAT_EQ(disc.params.radius, 20);
    EXPECT_FLOAT_EQ(disc.params.thickness, 1);
    EXPECT_FLOAT_EQ(disc.params.hole, 2);
    EXPECT_EQ(disc.params.arms, 3);
    EXPECT_FLOAT_EQ(disc.params.twist, 1.5f);
    EXPECT_FLOAT_EQ(disc.params.spread, 0.2f);
    EXPECT_FLOAT_EQ(disc.params.core, 0.1f);
    // A layer's position and rotation are its own and are not merged with those of the set, which
    // stay [1, 2, 3] and [10, 20, 30] in the description.
    EXPECT_EQ(disc.position, (Vec3{0, -4, 0}));
    EXPECT_EQ(disc.rotationDeg, (Vec3{5, 0, 0}));
    EXPECT_EQ(disc.spin, (Vec3{0, 0.02f, 0}));
    EXPECT_TRUE(disc.randomStart);
    EXPECT_FLOAT_EQ(disc.sizeMin, 0.5f);
    EXPECT_FLOAT_EQ(disc.sizeMax, 6);
    EXPECT_FLOAT_EQ(disc.brightnessMin, 0.2f);
    EXPECT_FLOAT_EQ(disc.brightnessMax, 0.8f);
    EXPECT_FLOAT_EQ(disc.falloff, 2);
    EXPECT_FLOAT_EQ(disc.twinkleSpeed, 3);
    EXPECT_FLOAT_EQ(disc.twinkleAmount, 0.4f);
    ASSERT_EQ(disc.palette.size(), 2u);
    EXPECT_FLOAT_EQ(disc.palette[0].kelvin, 5000);
    EXPECT_FLOAT_EQ(disc.palette[0].weight, 2);
    // A kelvin of 0 marks an entry that is given by its colour. The colour's fourth component is
    // filled in as 1, and so is the weight when the file leaves it out.
    EXPECT_FLOAT_EQ(disc.palette[1].kelvin, 0);
    EXPECT_EQ(disc.palette[1].color, (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(disc.palette[1].weight, 1);

    const StarLayer& tube = d.layers[1];
    EXPECT_EQ(tube.name, "layer1") << "an unnamed layer is named after its place";
    EXPECT_FLOAT_EQ(tube.params.wave, 0.5f);
    EXPECT_EQ(tube.params.waves, 2);
    EXPECT_FLOAT_EQ(tube.sizeMin, 1);
    EXPECT_FLOAT_EQ(tube.brightnessMax, 0.8f) << "what a layer does not say comes from the set";
    // Twinkle is inherited value by value: the layer gives only an amount of 0, so the speed of 3
    // still comes from the set.
    EXPECT_FLOAT_EQ(tube.twinkleSpeed, 3);
    EXPECT_FLOAT_EQ(tube.twinkleAmount, 0);
    // A palette, unlike the twinkle, is replaced as a whole: the set's two entries are gone and
    // the layer's single one remains.
    ASSERT_EQ(tube.palette.size(), 1u);
    EXPECT_FLOAT_EQ(tube.palette[0].kelvin, 20000);
    EXPECT_EQ(tube.spin, Vec3{});
}

TEST(StarSetFiles, EachBadStarSetIsSkippedWithOneLineAndTheOthersLoad) {
    struct Case {
        const char* file;
        std::string content;
        const char* problem;
    };
    // A valid layer for the cases whose mistake is at the top of the file, so that the expected
    // problem is the only one there.
    const std::string layer = R"({"shape": "shell", "count": 10})";
    // Some cases sit right at a limit. In j-total each layer is within 1000000 stars and only the
    // sum, 1200000, is too large. In y-huge the content is 1048576 + 1 spaces; its size is what
    // gets reported, although a blank file within the limit, like b-empty, is called empty.
    const Case cases[] = {
        {"a-truncated.json", R"({"layers": [)",
         "not valid JSON: parse error at line 1, column 13: syntax error while parsing value - unexpected "
         "end of "
         "input; expected '[', '{', or a literal"},
        {"b-empty.json", " \n", "it is empty"},
        {"c-list.json", "[1, 2]", "expected a JSON object at the top, found array"},
        {"d-typo.json", R"({"colour": 1, "layers": [)" + layer + "]}", R"(unknown key "colour")"},
        {"e-layer-typo.json", R"({"layers": [{"shape": "shell", "cont": 10}]})",
         R"(unknown key "layers[0].cont")"},
        {"f-negative.json", R"({"layers": [{"shape": "shell", "count": -5}]})",
         R"("layers[0].count" is -5, expected 1 to 1000000)"},
        {"g-too-many.json", R"({"layers": [{"shape": "shell", "count": 1500000}]})",
         R"("layers[0].count" is 1500000, expected 1 to 1000000)"},
        {"h-words.json", R"({"layers": [{"shape": "shell", "count": "many"}]})",
         R"("layers[0].count" is "many", expected a whole number 1 to 1000000)"},
        {"i-half.json", R"({"layers": [{"shape": "shell", "count": 2.5}]})",
         R"("layers[0].count" is 2.5, expected a whole number 1 to 1000000)"},
        {"j-total.json",
         R"({"layers": [{"shape": "shell", "count": 600000}, {"shape": "field", "count": 600000}]})",
         "the layers hold 1200000 stars, expected at most 1000000"},
        {"k-shape.json", R"({"layers": [{"shape": "donut", "count": 10}]})",
         R"("layers[0].shape" is "donut", expected one of shell, spiral, cluster, tunnel, cloud, field, sky)"},
        {"l-no-shape.json", R"({"layers": [{"count": 10}]})", R"("layers[0].shape" is missing)"},
        {"m-no-layers.json", R"({"name": "x"})", R"("layers" is missing)"},
        {"n-no-stars.json", R"({"layers": []})", R"("layers" is [], expected a list of 1 to 16 layers)"},
        {"o-sizes.json", R"({"size": [4, 1], "layers": [)" + layer + "]}",
         R"("size" is [4,1], expected [min, max] with 0.1 <= min <= max <= 64)"},
        {"p-brightness.json", R"({"layers": [{"shape": "shell", "count": 1, "brightness": [0, 2]}]})",
         R"("layers[0].brightness" is [0,2], expected [min, max] with 0 <= min <= max <= 1)"},
        {"q-arms.json", R"({"layers": [{"shape": "shell", "count": 1, "arms": 2}]})",
         R"("layers[0].arms" does not apply to shape "shell")"},
        {"r-radius.json", R"({"layers": [{"shape": "field", "count": 1, "radius": 0}]})",
         R"("layers[0].radius" is 0, expected 0.01 to 1000)"},
        {"s-palette.json",
         R"({"palette": [{"kelvin": 5000, "color": [1, 1, 1]}], "layers": [)" + layer + "]}",
         R"("palette[0]" has both "kelvin" and "color", expected one of them)"},
        {"t-kelvin.json", R"({"palette": [{"kelvin": 100}], "layers": [)" + layer + "]}",
         R"("palette[0].kelvin" is 100, expected 1000 to 40000)"},
        {"u-position.json", R"({"position": [0, 1], "layers": [)" + layer + "]}",
         R"("position" is [0,1], expected [x, y, z] with each from -10000 to 10000)"},
        {"v-seed.json", R"({"seed": -1, "layers": [)" + layer + "]}",
         R"("seed" is -1, expected a whole number 0 to 18446744073709551615)"},
        {"w-twinkle.json", R"({"twinkle": {"speed": 1, "amout": 1}, "layers": [)" + layer + "]}",
         R"(unknown key "twinkle.amout")"},
        {"x-flag.json",
         R"({"layers": [{"shape": "shell", "count": 1, "spin": [0, 1, 0], "randomStart": 1}]})",
         R"("layers[0].randomStart" is 1, expected true or false)"},
        {"y-huge.json", std::string((1 << 20) + 1, ' '), "it is 1048577 bytes, expected at most 1048576"},
    };
    // Files load by name, and the letters in front make that order the same as the table's, so the
    // expected lines can be collected in table order. A new case needs a prefix that fits its
    // place in the table.
    TempDir dir;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const fs::path p = dir.Write(std::string("built/") + c.file, c.content);
        expected.push_back("stardrift: star set " + p.string() + " skipped: " + c.problem);
    }
    // Sorts between the bad files, ahead of m-no-layers.json, so it loads only if reading goes on
    // after a skip, and the skips after it show that a good file does not end the reading either.
    dir.Write("built/m-good.json", R"({"name": "good", "layers": [{"shape": "cloud", "count": 10}]})");
    dir.Write("user/z-good.json", kGoodSet);
    FakeLog log;

    const std::vector<Template> sets = LoadStarSets(dir.Path() / "built", dir.Path() / "user", log);

    // Comparing the whole log checks the wording, the order and the number of lines in one go; a
    // second line for the same file, or a line for a good one, fails it.
    EXPECT_EQ(log.lines, expected);
    ASSERT_EQ(sets.size(), 2u);
    // The first name comes from the file's "name" key, the second from the file name without its
    // extension.
    EXPECT_EQ(sets[0].name, "good");
    EXPECT_EQ(sets[1].name, "z-good");
}

// depth brackets around inner: Nested(2, "1") is [[1]].
std::string Nested(std::size_t depth, std::string_view inner = "") {
    // Each level costs two characters, so 500000 levels make 1000000 bytes, which stays under the
    // 1048576-byte limit. The file is then refused for its depth and not for its size.
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Half a million levels still fit under the file-size cap, and quoting such a value in a skip
// line used to overflow the stack of every command that loads the sets.
constexpr std::size_t kVeryDeep = 500000;

TEST(StarSetFiles, AFileNestedTooDeeplyIsSkippedWithOneLineAndTheOthersLoad) {
    struct Case {
        const char* file;
        std::string content;
        const char* problem;
    };
    const std::string layers = R"("layers": [{"shape": "shell", "count": 10}])";
    // The object around the value counts as a level: Nested(8, "1") under "name" makes nine and is
    // refused, while Nested(7, "1") makes eight and is read. The line names the outermost key, so
    // the deep "position" is reported under "layers". A file that is an array at the top gets the
    // message about the missing object instead, and one cut off after 500000 brackets fails as bad
    // JSON at column 500001.
    const Case cases[] = {
        {"a-deep-name.json", R"({"name": )" + Nested(kVeryDeep) + ", " + layers + "}",
         R"(it is nested deeper than 8 levels (under "name"))"},
        {"b-deep-layer.json",
         R"({"layers": [{"shape": "shell", "count": 10, "position": )" + Nested(kVeryDeep) + "}]}",
         R"(it is nested deeper than 8 levels (under "layers"))"},
        {"c-nine-levels.json", R"({"name": )" + Nested(8, "1") + ", " + layers + "}",
         R"(it is nested deeper than 8 levels (under "name"))"},
        // Eight levels are still read, so the line says what is wrong with the value itself.
        {"d-eight-levels.json", R"({"name": )" + Nested(7, "1") + ", " + layers + "}",
         R"("name" is [[[[[[[1]]]]]]], expected a name of 1 to 100 characters)"},
        {"e-deep-top.json", Nested(kVeryDeep), "expected a JSON object at the top, found array"},
        {"f-deep-top-cut.json", std::string(kVeryDeep, '['),
         "not valid JSON: parse error at line 1, column 500001: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
    };
    TempDir dir;
    // The built-in folder has to exist even when it stays empty, because a missing one puts a line
    // of its own in the log and the exact comparison below would fail.
    fs::create_directories(dir.Path() / "built");
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const fs::path p = dir.Write(std::string("user/") + c.file, c.content);
        expected.push_back("stardrift: star set " + p.string() + " skipped: " + c.problem);
    }
    // The deepest a good set goes: set, layers, layer, palette, colour entry, colour.
    dir.Write("user/m-deepest-good.json",
              R"({"layers": [{"shape": "shell", "count": 10, "palette": [{"color": [1, 0.5, 0]}]}]})");
    FakeLog log;

    const std::vector<Template> sets = LoadStarSets(dir.Path() / "built", dir.Path() / "user", log);

    EXPECT_EQ(log.lines, expected);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "m-deepest-good");
}

TEST(StarSetFiles, ACameraPathNestedTooDeeplyIsSkippedWithOneLine) {
    TempDir dir;
    fs::create_directories(dir.Path() / "built");
    // The first two points are valid, yet the bad third one costs the whole file; the path is not
    // loaded with the points that could be read.
    const fs::path deep =
        dir.Write("user/a-deep.json", R"({"waypoints": [[0, 0, 0], [4, 0, 0], )" + Nested(kVeryDeep) + "]}");
    // Three points are the fewest a camera path may have.
    dir.Write("user/b-good.json", R"({"waypoints": [[4, 0, 0], [0, 1, 4], [-4, 0, 0]]})");
    FakeLog log;

    const std::vector<SmoothPath> paths = LoadCameraPaths(dir.Path() / "built", dir.Path() / "user", log);

    EXPECT_EQ(log.lines,
              std::vector<std::string>{"stardrift: camera path " + deep.string() +
                                       R"( skipped: it is nested deeper than 8 levels (under "waypoints"))"});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].Waypoints().size(), 3u);
}

// Needed because the string constructor repeats a single char, while the letter repeated below
// takes two bytes.
std::string Repeat(std::string_view piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

// Whatever a file holds, a skip line quotes at most 40 characters of it.
TEST(StarSetFiles, ASkipLineQuotesOnlyTheStartOfALongValueKeyOrToken) {
    struct Case {
        const char* what;
        std::string content;
        std::string problem;
    };
    const std::string layers = R"("layers": [{"shape": "shell", "count": 10}])";
    // The three dots count towards the 40 characters, which leaves 37 for the text. A key uses all
    // 37; a string value or token spends one on its opening quote and so shows 36 letters.
    const std::string a37(37, 'a');
    // The columns follow from the content. The unclosed string has 10 characters up to and
    // including its quote, then 5000 letters, so the input ends at column 5011; the unclosed key
    // has 2 in front and ends at 5003. In the layer key the "layers[0]." prefix is added outside
    // the 40 characters, and the short token is quoted in full, without dots.
    const Case cases[] = {
        {"value", R"({"name": ")" + std::string(5000, 'a') + R"(", )" + layers + "}",
         R"("name" is ")" + std::string(36, 'a') + "..., expected a name of 1 to 100 characters"},
        {"key", "{\"" + std::string(5000, 'a') + "\": 1, " + layers + "}",
         R"(unknown key ")" + a37 + R"(...")"},
        {"layer key",
         R"({"layers": [{"shape": "shell", "count": 10, ")" + std::string(5000, 'a') + R"(": 1}]})",
         R"(unknown key "layers[0].)" + a37 + R"(...")"},
        // Cut between characters, never inside one: 18 two-byte letters are 36 bytes.
        {"key of two-byte letters", "{\"" + Repeat("\xc3\xa9", 30) + "\": 1, " + layers + "}",
         R"(unknown key ")" + Repeat("\xc3\xa9", 18) + R"(...")"},
        {"unclosed string", R"({"name": ")" + std::string(5000, 'a'),
         "not valid JSON: parse error at line 1, column 5011: syntax error while parsing value - invalid "
         "string: missing closing quote; last read: '\"" +
             std::string(36, 'a') + "...'"},
        {"unclosed key", "{\"" + std::string(5000, 'a'),
         "not valid JSON: parse error at line 1, column 5003: syntax error while parsing object key - "
         "invalid string: missing closing quote; last read: '\"" +
             std::string(36, 'a') + "...'; expected string literal"},
        {"huge number", R"({"seed": 1)" + std::string(5000, '0') + ", " + layers + "}",
         "not valid JSON: number overflow parsing '1" + std::string(36, '0') + "...'"},
        {"short token", R"({"name": tru})",
         "not valid JSON: parse error at line 1, column 13: syntax error while parsing value - invalid "
         "literal; last read: '\"name\": tru}'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parses the text directly, so the error is the bare problem, without the "stardrift: star
        // set ... skipped:" that the folder loader puts round it.
        const Result<StarSetDescription> parsed = ParseStarSet(c.content, "file");
        // Error() is read next and is meaningful only for a failed parse. Being fatal, this check
        // ends the whole test at the first case that parses, and the cases after it do not run.
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.Error(), c.problem);
    }
}

// A link to something that fails when read (/proc/self/mem gives EIO) or never ends (/dev/zero)
// costs its one line like a broken file, for star sets and camera paths alike.
TEST(StarSetFiles, AFileThatCannotBeReadIsSkippedWithOneLineAndTheOthersLoad) {
    TempDir dir;
    std::vector<std::string> expected;
    // Star sets come first here and are loaded first below. Both loaders write to one log, so the
    // two orders have to agree.
    for (const char* what : {"star set", "camera path"}) {
        const fs::path folder = dir.Path() / (std::string(what) == "star set" ? "stars" : "paths");
        fs::create_directories(folder);
        for (const auto& [name, target, problem] :
             {std::tuple{"a-mem.json", "/proc/self/mem", "cannot be read: Input/output error"},
              std::tuple{"b-zero.json", "/dev/zero", "it is a character device, expected a regular file"},
              std::tuple{"c-gone.json", "/nonexistent/x.json",
                         "cannot be read: No such file or directory"}}) {
            // Creating a link does not require its target to exist, which is what makes the
            // dangling c-gone.json possible.
            fs::create_symlink(target, folder / name);
            expected.push_back("stardrift: " + std::string(what) + " " + (folder / name).string() +
                               " skipped: " + problem);
        }
    }
    // Sorts after the three bad links, so a loader that hung on /dev/zero or gave up at an error
    // would not get to it.
    dir.Write("stars/m-good.json", kGoodSet);
    dir.Write("paths/m-good.json", R"({"waypoints": [[4, 0, 0], [0, 1, 4], [-4, 0, 0]]})");
    FakeLog log;

    const std::vector<Template> sets = LoadStarSets(dir.Path() / "stars", dir.Path() / "no-user", log);
    const std::vector<SmoothPath> paths = LoadCameraPaths(dir.Path() / "paths", dir.Path() / "no-user", log);

    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_EQ(paths.size(), 1u);
}

// A name is shown in the overlay's list and printed by --list-names, one per tab-separated field:
// a control character in it would split the line or reach the terminal raw.
TEST(StarSetFiles, ANameWithAControlCharacterIsSkippedWithOneLine) {
    struct Case {
        const char* file;
        std::string content;
        const char* problem;
    };
    const Case cases[] = {
        {"a-newline.json", R"({"name": "two\nlines", "layers": [{"shape": "shell", "count": 1}]})",
         R"("name" is "two\nlines", expected a name without control characters)"},
        {"b-escape.json", R"({"name": "\u001b[31mred", "layers": [{"shape": "shell", "count": 1}]})",
         R"("name" is "\u001b[31mred", expected a name without control characters)"},
        {"c-tab.json", R"({"name": "a\tb", "layers": [{"shape": "shell", "count": 1}]})",
         R"("name" is "a\tb", expected a name without control characters)"},
        {"d-layer.json", R"({"layers": [{"name": "bell\u0007", "shape": "shell", "count": 1}]})",
         R"("layers[0].name" is "bell\u0007", expected a name without control characters)"},
        {"e-c1.json", R"({"name": "csi\u009b2J", "layers": [{"shape": "shell", "count": 1}]})",
         R"("name" is "csi\u009b2J", expected a name without control characters)"},
    };
    TempDir dir;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const fs::path p = dir.Write(std::string("built/") + c.file, c.content);
        expected.push_back("stardrift: star set " + p.string() + " skipped: " + c.problem);
    }
    // Letters with accents and symbols outside ASCII are allowed, and the name has to come back
    // unchanged.
    dir.Write("built/m-good.json", R"({"name": "Ünïcode ✓", "layers": [{"shape": "shell", "count": 1}]})");
    dir.Write("paths/a-bad.json",
              R"({"name": "del\u007f", "waypoints": [[4, 0, 0], [0, 1, 4], [-4, 0, 0]]})");
    FakeLog log;

    const std::vector<Template> sets = LoadStarSets(dir.Path() / "built", dir.Path() / "no-user", log);
    EXPECT_TRUE(LoadCameraPaths(dir.Path() / "paths", dir.Path() / "no-user", log).empty());

    // Added last because the camera paths were loaded after the star sets into the same log.
    expected.push_back("stardrift: camera path " + (dir.Path() / "paths/a-bad.json").string() +
                       R"( skipped: "name" is "del\u007f", expected a name without control characters)");
    EXPECT_EQ(log.lines, expected);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Ünïcode ✓");
}

// Control characters in a file's name or in a key it holds are shown as \xNN in the skip line.
TEST(StarSetFiles, ASkipLineShowsControlCharactersAsEscapes) {
    TempDir dir;
    // In the file name \x1b is a C++ escape, so the name on disk holds the real control byte,
    // while the key's escapes are decoded by the JSON parser. The empty "layers" would be refused
    // too, but the unknown key is reported first and a file gets one line.
    dir.Write("built/a\x1b[2J.json", R"({"\u001b]0;title\u0007": 1, "layers": []})");
    FakeLog log;

    EXPECT_TRUE(LoadStarSets(dir.Path() / "built", dir.Path() / "no-user", log).empty());

    // The path is put together by hand, because the string of the real path would hold the raw
    // byte and not the four characters \x1b that the line has to show.
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"stardrift: star set " + (dir.Path() / "built").string() +
                                       R"(/a\x1b[2J.json skipped: unknown key "\x1b]0;title\x07")"});
}

TEST(StarSetFiles, ASkyLayerTakesItsOwnOptionsAndTheTwinkle) {
    struct Case {
        const char* what;
        const char* layer;
        SkyOptions sky;
        float twinkleAmount;
    };
    // The braces of SkyOptions give lines, Milky Way, time lapse and magnitude limit, in that
    // order. The last case names only two of the options, so the false and true in front of them
    // are defaults. A sky layer needs no count, and its twinkle amount is 0.2 unless the file says
    // otherwise.
    const Case cases[] = {
        {"defaults", R"({"shape": "sky"})", SkyOptions{}, 0.2f},
        {"every option",
         R"({"shape": "sky", "lines": true, "milkyWay": false, "timeLapse": 60, "magnitude": 5.5,
                             "twinkle": {"amount": 0.5}})",
         SkyOptions{true, false, 60.0f, 5.5f}, 0.5f},
        {"stopped and backwards", R"({"shape": "sky", "timeLapse": -2, "magnitude": -1.5})",
         SkyOptions{false, true, -2.0f, -1.5f}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<StarSetDescription> parsed =
            ParseStarSet(std::string(R"({"layers": [)") + c.layer + "]}", "file");
        ASSERT_TRUE(parsed) << parsed.Error();
        const StarLayer& layer = parsed->layers.at(0);
        EXPECT_EQ(layer.shape, StarShape::Sky);
        // Exact comparison works for these floats because the numbers written in the files, such
        // as 5.5 and 60, have exact binary values.
        EXPECT_EQ(layer.sky.lines, c.sky.lines);
        EXPECT_EQ(layer.sky.milkyWay, c.sky.milkyWay);
        EXPECT_EQ(layer.sky.timeLapse, c.sky.timeLapse);
        EXPECT_EQ(layer.sky.magnitudeLimit, c.sky.magnitudeLimit);
        EXPECT_EQ(layer.twinkleAmount, c.twinkleAmount);
    }
}

TEST(StarSetFiles, SkyOptionsOutOfRangeOrOnAnotherShapeAreOneLine) {
    struct Case {
        const char* layer;
        const char* problem;
    };
    // Two refusals are easily mixed up: "line" is a key no shape has and is called unknown, while
    // "lines" on a shell is a known key that does not apply to that shape. The range is inclusive
    // at its lower end, since a magnitude of -1.5 is accepted by the test above and 9 is beyond
    // the limit of 8.
    const Case cases[] = {
        {R"({"shape": "sky", "lines": "yes"})", R"("layers[0].lines" is "yes", expected true or false)"},
        {R"({"shape": "sky", "milkyWay": 1})", R"("layers[0].milkyWay" is 1, expected true or false)"},
        {R"({"shape": "sky", "timeLapse": 20000})",
         R"("layers[0].timeLapse" is 20000, expected -10000 to 10000)"},
        {R"({"shape": "sky", "timeLapse": "fast"})",
         R"("layers[0].timeLapse" is "fast", expected a number -10000 to 10000)"},
        {R"({"shape": "sky", "magnitude": 9})", R"("layers[0].magnitude" is 9, expected -1.5 to 8)"},
        {R"({"shape": "sky", "count": 100})", R"("layers[0].count" does not apply to shape "sky")"},
        {R"({"shape": "sky", "radius": 5})", R"("layers[0].radius" does not apply to shape "sky")"},
        {R"({"shape": "sky", "palette": [{"kelvin": 5000}]})",
         R"("layers[0].palette" does not apply to shape "sky")"},
        {R"({"shape": "sky", "spin": [0, 1, 0]})", R"("layers[0].spin" does not apply to shape "sky")"},
        {R"({"shape": "sky", "line": true})", R"(unknown key "layers[0].line")"},
        {R"({"shape": "shell", "count": 10, "lines": true})",
         R"("layers[0].lines" does not apply to shape "shell")"},
        {R"({"shape": "field", "count": 10, "timeLapse": 2})",
         R"("layers[0].timeLapse" does not apply to shape "field")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const Result<StarSetDescription> parsed =
            ParseStarSet(std::string(R"({"layers": [)") + c.layer + "]}", "file");
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.Error(), c.problem);
    }
}

TEST(StarSetFiles, BuiltInsComeFirstThenTheUsersEachSortedByFileName) {
    TempDir dir;
    // Written before a.json, so a loader that kept the order of creation would be caught.
    dir.Write("built/b.json", kGoodSet);
    dir.Write("built/a.json", kGoodSet);
    dir.Write("built/notes.txt", "not a star set, not read");
    dir.Write("user/c.json", kGoodSet);
    dir.Write("user/0.json", kGoodSet);
    // A directory whose name ends in .json is passed over without a line, and the file inside it
    // is not picked up either.
    dir.Write("user/folder.json/inner.json", kGoodSet);
    FakeLog log;

    const std::vector<Template> sets = LoadStarSets(dir.Path() / "built", dir.Path() / "user", log);

    std::vector<std::string> names;
    for (const Template& t : sets) {
        names.push_back(t.name);
    }
    // "0" sorts before "a" and still comes third, which shows that the two folders are sorted
    // separately and then joined, not sorted together.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "0", "c"}));
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST(StarSetFiles, AMissingUserFolderIsSilentAndAMissingBuiltInFolderIsOneLine) {
    TempDir dir;
    dir.Write("built/a.json", kGoodSet);
    FakeLog log;
    EXPECT_EQ(LoadStarSets(dir.Path() / "built", dir.Path() / "no-user", log).size(), 1u);
    // The same log is used for the second half and compared there as a whole, so it has to be
    // empty at this point.
    EXPECT_EQ(log.lines, std::vector<std::string>{});

    dir.Write("user/u.json", kGoodSet);
    // A missing built-in folder does not stop the loading: its line is written and the user's sets
    // still come back.
    const std::vector<Template> onlyUser = LoadStarSets(dir.Path() / "no-built", dir.Path() / "user", log);
    ASSERT_EQ(onlyUser.size(), 1u);
    EXPECT_EQ(onlyUser[0].name, "u");
    EXPECT_EQ(log.lines, std::vector<std::string>{"stardrift: star sets folder " +
                                                  (dir.Path() / "no-built").string() + " is missing"});
}

TEST(StarSetFiles, EmptyFoldersGiveAnEmptyCollectionQuietly) {
    TempDir dir;
    // Both folders are made here, so the test covers folders that exist but are empty; without
    // this one a line about the missing folder would appear.
    fs::create_directories(dir.Path() / "built");
    fs::create_directories(dir.Path() / "user");
    FakeLog log;
    EXPECT_TRUE(LoadStarSets(dir.Path() / "built", dir.Path() / "user", log).empty());
    EXPECT_TRUE(LoadCameraPaths(dir.Path() / "built", dir.Path() / "user", log).empty());
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST(StarSetFiles, EachBadCameraPathIsSkippedWithOneLineAndTheOthersLoad) {
    struct Case {
        const char* file;
        const char* content;
        const char* problem;
    };
    // A repeated point gets the hint that the path closes by itself only when the first and last
    // points are equal, as in b-closed; two equal neighbours, as in c-twice, do not. In e-typo
    // "waypoints" is missing as well, but the unknown key is what gets reported. In d-flat every
    // point is short of a number and only the first is named.
    const Case cases[] = {
        {"a-two.json", R"({"waypoints": [[0, 0, 0], [1, 0, 0]]})",
         R"("waypoints" is [[0,0,0],[1,0,0]], expected a list of 3 to 256 points [x, y, z])"},
        {"b-closed.json", R"({"waypoints": [[0, 0, 0], [4, 0, 0], [4, 0, 4], [0, 0, 0]]})",
         R"("waypoints[0]" repeats "waypoints[3]", expected distinct points (the path closes by itself))"},
        {"c-twice.json", R"({"waypoints": [[0, 0, 0], [4, 0, 0], [4, 0, 0], [0, 0, 4]]})",
         R"("waypoints[2]" repeats "waypoints[1]", expected distinct points)"},
        {"d-flat.json", R"({"waypoints": [[0, 0], [4, 0], [4, 4]]})",
         R"("waypoints[0]" is [0,0], expected [x, y, z] with each from -1000 to 1000)"},
        {"e-typo.json", R"({"waypoint": []})", R"(unknown key "waypoint")"},
        {"f-none.json", R"({"name": "lost"})", R"("waypoints" is missing)"},
        {"g-text.json", "waypoints: 1, 2, 3",
         "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - invalid "
         "literal; last "
         "read: 'w'"},
    };
    TempDir dir;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const fs::path p = dir.Write(std::string("built/") + c.file, c.content);
        expected.push_back("stardrift: camera path " + p.string() + " skipped: " + c.problem);
    }
    dir.Write("built/m-good.json",
              R"({"name": "square", "waypoints": [[4, 0, 0], [0, 1, 4], [-4, 0, 0], [0, -1, -4]]})");
    FakeLog log;

    // The user folder was not created in this test, and that adds no line to the log.
    const std::vector<SmoothPath> paths = LoadCameraPaths(dir.Path() / "built", dir.Path() / "user", log);

    EXPECT_EQ(log.lines, expected);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].Looped());
    EXPECT_EQ(paths[0].Waypoints().size(), 4u);
    // In path units each waypoint is one whole step, so 1.0 is the second waypoint, (0, 1, 4).
    // With four waypoints on a closed path that is one step of four, hence the name. The small
    // tolerance allows for rounding in the interpolation.
    const Vec3 quarter = paths[0].PointAt(1.0f, PathUnits::PathUnits);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-4f);
    EXPECT_NEAR(quarter.y, 1.0f, 1e-4f);
    EXPECT_NEAR(quarter.z, 4.0f, 1e-4f);
}

TEST(StarSetFiles, TheFoldersFollowTheEnvironment) {
    {
        // Each setting has its own block, so its object is gone before the next one begins, and
        // the two for STARDRIFT_ASSETS do not overlap. The folders named here need not exist,
        // since only the paths are compared.
        ScopedEnv data("XDG_DATA_HOME", "/tmp/stardrift-data");
        EXPECT_EQ(UserStarSetsDir(), fs::path("/tmp/stardrift-data/stardrift/stars"));
        EXPECT_EQ(UserCameraPathsDir(), fs::path("/tmp/stardrift-data/stardrift/paths"));
    }
    {
        ScopedEnv assets("STARDRIFT_ASSETS", "/opt/stardrift/assets");
        // The value is taken as the assets folder itself, with nothing appended, whereas the data
        // folder above gets "stardrift/stars" or "stardrift/paths" added to it.
        EXPECT_EQ(BuiltInAssetsDir(), fs::path("/opt/stardrift/assets"));
    }
    {
        ScopedEnv assets("STARDRIFT_ASSETS", "");
        // The fallback path depends on where the build lives, so the test asks for an existing
        // "stars" folder in it and not for a fixed text.
        EXPECT_TRUE(fs::is_directory(BuiltInAssetsDir() / "stars"))
            << "an empty variable falls back to the build's";
    }
}

} // namespace
} // namespace stardrift
