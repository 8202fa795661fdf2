// PNG files: a rendered frame survives a write and a read; a write that cannot happen says why
// in one line and leaves neither the file nor a temporary behind.
#include "backends/headless/Png.h"
#include "GlTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <unistd.h>
#include <vector>

namespace stardrift::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, so counting its entries shows whether a write
// left anything extra behind.
class PngTest : public GlTest {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs apart; remove_all then clears what
        // an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("stardrift-png-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Without a context this skips the test. googletest still calls TearDown then, which
        // removes the directory made above.
        GlTest::SetUp();
    }
    void TearDown() override {
        GlTest::TearDown();
        // The error_code overloads keep a failed clean-up from throwing. A read-only subdirectory
        // can still be removed while it is empty, because that needs write permission on its
        // parent.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    // Counts direct entries, directories included. An error ends the loop, so a directory that
    // cannot be opened counts as 0.
    std::size_t FilesIn(const fs::path& dir) const {
        std::size_t n = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            ++n;
        }
        return n;
    }
    fs::path dir_;
};

TEST_F(PngTest, RenderedFrameSurvivesAWriteAndARead) {
    StarField field;
    FillField(field, 200, 11);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(120, 260);
    // Makes the top bluer than the bottom, so an image written or read upside down fails the last
    // check.
    view.background.glowTop = {0.2f, 0.4f, 0.9f, 0.7f};
    view.stars = {&draw, 1};
    const Image frame = Render(view);
    const std::string path = (dir_ / "frame.png").string();
    const Status written = WritePng(path, frame);
    ASSERT_TRUE(written) << written.Error();
    EXPECT_EQ(FilesIn(dir_), 1u) << "a temporary file was left behind";

    const Result<Image> read = ReadPng(path);
    ASSERT_TRUE(read) << read.Error();
    const Image& back = *read;
    EXPECT_EQ(back.width, frame.width);
    EXPECT_EQ(back.height, frame.height);
    EXPECT_TRUE(back.rgba == frame.rgba) << "PNG is lossless; the pixels must come back unchanged";
    // Row 0 is the top: the top glow's blue is there, not at the bottom.
    EXPECT_GT(MeanColor(back, 0, 10).b, MeanColor(back, 250, 260).b + 40);
}

TEST_F(PngTest, WriteThatCannotHappenSaysWhyAndLeavesNothing) {
    Image image;
    image.width = 4;
    image.height = 3;
    image.rgba.assign(image.ExpectedBytes(), 200);
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    // Without the write bit no file can be created inside, while read and execute still let
    // FilesIn list the directory afterwards.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path plainFile = dir_ / "plain";
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything uses its path.
    std::ofstream(plainFile) << "x";
    // One byte short: 4 x 3 pixels of 4 bytes need 48, and this holds 47 while its sides stay
    // valid.
    Image malformed = image;
    malformed.rgba.pop_back();

    struct Case {
        const char* name;
        fs::path path;
        const Image* image;
        const char* reason;
        bool needsNonRoot;
    } cases[] = {
        {"missing directory", dir_ / "absent" / "f.png", &image, "No such file or directory", false},
        {"unwritable directory", locked / "f.png", &image, "Permission denied", true},
        {"parent is a file", plainFile / "f.png", &image, "Not a directory", false},
        {"malformed image", dir_ / "bad.png", &malformed, "expected sides of 1 to", false},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) {
            continue; // root writes anywhere
        }
        const Status written = WritePng(c.path.string(), *c.image);
        ASSERT_FALSE(written) << c.name;
        const std::string& error = written.Error();
        EXPECT_NE(error.find("cannot write PNG " + c.path.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "more than one line: " << error;
        EXPECT_FALSE(fs::exists(c.path)) << c.name;
    }
    // The counts also catch a temporary under another name, which the check on the target path
    // alone would miss.
    EXPECT_EQ(FilesIn(locked), 0u);
    EXPECT_EQ(FilesIn(dir_), 2u) << "only the locked directory and the plain file should be there";
}

// A file with the right extension but the wrong content and a file that does not exist must give
// different reasons.
TEST_F(PngTest, ReadingWhatIsNotAPngSaysSo) {
    const fs::path text = dir_ / "notes.png";
    std::ofstream(text) << "not a picture at all";
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {{text, "not a PNG file"}, {dir_ / "none.png", "No such file or directory"}};
    for (const auto& c : cases) {
        const Result<Image> read = ReadPng(c.path.string());
        ASSERT_FALSE(read) << c.path;
        EXPECT_NE(read.Error().find(c.reason), std::string::npos) << read.Error();
    }
}

// The same decoder on bytes in memory: a written frame's bytes read as the frame, and every prefix
// of them that stops inside the header, the image data or before its end is one line naming it.
TEST_F(PngTest, BytesInMemoryReadAsTheFileOrSayWhyNot) {
    Image frame;
    frame.width = 3;
    frame.height = 2;
    // Six pixels of four bytes. The alphas run from 0 to 255, and the pixel with alpha 0 still has
    // the colour 7, 8, 9, so a codec that multiplied colour by alpha or dropped alpha would be
    // caught.
    frame.rgba = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0, 10, 11, 12, 255, 13, 14, 15, 1, 16, 17, 18, 2};
    const std::string path = (dir_ / "small.png").string();
    ASSERT_TRUE(WritePng(path, frame));
    std::ifstream in(path, std::ios::binary);
    // The default-made second iterator marks the end of the stream, so the whole file is read.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

    const Result<Image> whole = ReadPngBytes(bytes, "small.png");
    ASSERT_TRUE(whole) << whole.Error();
    EXPECT_EQ(whole->width, 3);
    EXPECT_EQ(whole->height, 2);
    EXPECT_TRUE(whole->rgba == frame.rgba);

    // A PNG starts with an 8-byte signature, so 7 stops inside it; the header's fields fill bytes
    // 16 to 28, so 20 stops among them. The last size lacks only the final byte of the end chunk.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{7}, std::size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        const Result<Image> cut = ReadPngBytes(std::span(bytes).first(size), "small.png");
        ASSERT_FALSE(cut) << size << " bytes";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(cut.Error().rfind("cannot read PNG small.png: ", 0), 0u) << cut.Error();
        EXPECT_EQ(cut.Error().find('\n'), std::string::npos) << cut.Error();
    }
}

} // namespace
} // namespace stardrift::test
