// `stardrift status` as a user runs it: the real program against a status file in a temporary
// runtime folder. None running, a running one in both forms with every field, one whose process
// has ended, and a damaged file: what goes to standard output, to standard error, and the exit
// status.
#include "app/hosts/WallpaperStatus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;
using testing::ScopedEnv;
using testing::SleepingProcess;

// The tests arrange a runtime folder, run the built program as a child process and compare its
// exit status and what it printed. Both processes have to agree on the folder:
// WriteWallpaperStatus runs inside the test and finds it through the XDG_RUNTIME_DIR that SetUp
// overrides, while Run passes the same path to the child in an environment built from scratch.
// Where a live wallpaper is needed, a sleeping process named stardrift stands in for it, so
// nothing is drawn. Damaged files are written by hand, past the writer.
class StatusCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array, and dir is taken
        // from it only after the call.
        char pattern[] = "/tmp/stardrift-status-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::create_directory(dir / "run");
        // create_directory leaves the mode to the umask (0755 under a umask of 022), and the
        // program refuses a runtime folder that is open to others.
        chmod((dir / "run").c_str(), 0700); // as a session's runtime folder is
        std::filesystem::create_directory(dir / "bin");
        runtime.emplace("XDG_RUNTIME_DIR", (dir / "run").string());
    }
    // A test's SleepingProcess is a local of its body, so it is destroyed before this removes the
    // bin folder it was given.
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Ran {
        int status;
        std::string out;
        std::string err;
    };
    // runtime: the runtime folder it is given; empty: run/.
    Ran Run(const std::vector<std::string>& args, const std::string& runtime = "") {
        std::vector<std::string> argv = {STARDRIFT_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        // This is the child's whole environment apart from the sanitizer options below; HOME
        // points into the temporary folder, so the user's own files there play no part.
        std::vector<std::string> env = {"HOME=" + dir.string(),
                                        "XDG_RUNTIME_DIR=" +
                                            (runtime.empty() ? (dir / "run").string() : runtime)};
        // A child built with sanitizers would otherwise run without the options set for the test
        // run. Unset variables are left out, as a std::string cannot be made from null.
        for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(keep)) {
                env.push_back(std::string(keep) + "=" + value);
            }
        }
        const int status =
            testing::RunToEnd(argv, env, (dir / "out.txt").string(), (dir / "err.txt").string());
        // All runs of a test share these two files, so their text is copied into Ran before the
        // next run can replace it.
        return {status, ReadAll(dir / "out.txt"), ReadAll(dir / "err.txt")};
    }

    std::filesystem::path dir;
    // Optional because the path it needs exists only once SetUp has made the folder; as a member
    // it then stays in force for the whole test.
    std::optional<ScopedEnv> runtime;
};

// Ends without punctuation or a newline, because the tests append either the newline alone or the
// reason and then the newline.
const std::string kNone = "stardrift: no stardrift wallpaper is running";

TEST_F(StatusCommandTest, NoneRunningExits3WithOneLineAndNothingOnStandardOutput) {
    // The first element spells out its type so that the list's element type can be deduced; the
    // bare braces after it convert to that type.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"status"}, {"status", "--json"}}) {
        SCOPED_TRACE(args.back());
        const Ran ran = Run(args);
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, kNone + "\n");
    }
}

TEST_F(StatusCommandTest, ARunningWallpaperShowsEveryFieldInBothForms) {
    // A live process under the program's own name is enough for the reader; the test with pid 1
    // shows that a live pid alone is not.
    SleepingProcess wallpaper(dir / "bin", "stardrift");
    ASSERT_GT(wallpaper.Pid(), 0);
    const std::string pid = std::to_string(wallpaper.Pid());
    // The values go by position: pid, state, pause reason, on battery, fps, CPU ms per frame,
    // surfaces, frames drawn, fps cap. DP-2 leaves out its covered flag and must come out as not
    // covered.
    ASSERT_TRUE(WriteWallpaperStatus({wallpaper.Pid(),
                                      WallpaperState::Drawing,
                                      PauseReason::None,
                                      true,
                                      29.96,
                                      1.23,
                                      {{"HDMI-1", 1920, 1080, true}, {"DP-2", 2560, 1440}},
                                      86400,
                                      20.0})
                    .Ok());
    Ran ran = Run({"status"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The text form rounds to one decimal, so 29.96 reads 30.0 and 1.23 reads 1.2; the JSON form
    // below must keep both unrounded.
    EXPECT_EQ(
        ran.out,
        "stardrift wallpaper " + pid +
            ": drawing, 30.0 fps, 1.2 ms CPU per frame, 86400 frames drawn, on battery (at most 20.0 fps)\n"
            "  HDMI-1 1920x1080 (covered)\n"
            "  DP-2 2560x1440\n");
    EXPECT_EQ(ran.err, "");

    ran = Run({"status", "--json"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    // Compared as parsed values, so key order and spacing are free, but a missing, extra or
    // renamed field fails.
    const nlohmann::json shown = nlohmann::json::parse(ran.out);
    EXPECT_EQ(shown, nlohmann::json::parse(R"({"pid":)" + pid + R"(,"state":"drawing","reason":null,
        "battery":true,"fps":29.96,"fps_cap":20.0,"cpu_ms_per_frame":1.23,"surfaces":[
        {"output":"HDMI-1","width":1920,"height":1080,"covered":true},
        {"output":"DP-2","width":2560,"height":1440,"covered":false}],
        "frames_drawn":86400})"));

    // Replaces the first record under the same pid. With the wallpaper paused, off battery and
    // both rates 0, the text form drops the fps, CPU and battery parts; the empty last value means
    // no cap and becomes null in JSON.
    ASSERT_TRUE(WriteWallpaperStatus({wallpaper.Pid(),
                                      WallpaperState::Paused,
                                      PauseReason::Covered,
                                      false,
                                      0.0,
                                      0.0,
                                      {{"eDP-1", 1920, 1200}},
                                      12,
                                      {}})
                    .Ok());
    ran = Run({"status"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out,
              "stardrift wallpaper " + pid + ": paused (covered), 12 frames drawn\n  eDP-1 1920x1200\n");
    ran = Run({"status", "--json"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    const nlohmann::json paused = nlohmann::json::parse(ran.out);
    EXPECT_EQ(paused["state"], "paused");
    EXPECT_EQ(paused["reason"], "covered");
    EXPECT_EQ(paused["battery"], false);
    EXPECT_TRUE(paused["fps_cap"].is_null()) << "no cap on mains power";
}

TEST_F(StatusCommandTest, AWallpaperWhoseProcessEndedIsNotRunning) {
    SleepingProcess wallpaper(dir / "bin", "stardrift");
    ASSERT_GT(wallpaper.Pid(), 0);
    ASSERT_TRUE(
        WriteWallpaperStatus(
            {wallpaper.Pid(), WallpaperState::Drawing, PauseReason::None, false, 30.0, 1.0, {}, 5, {}})
            .Ok());
    // Shows that the record is accepted while the process lives, so the refusals below come from
    // its end alone.
    ASSERT_EQ(Run({"status"}).status, 0);
    wallpaper.End();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"status"}, {"status", "--json"}}) {
        SCOPED_TRACE(args.back());
        const Ran ran = Run(args);
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err,
                  kNone + ": the status file's process " + std::to_string(wallpaper.Pid()) + " has ended\n");
    }
}

TEST_F(StatusCommandTest, ADamagedFileIsSaidInOneLineAndExits3) {
    // No WriteWallpaperStatus call has made this folder, so the test makes it, closed to others
    // like run/.
    std::filesystem::create_directory(dir / "run" / "stardrift");
    chmod((dir / "run" / "stardrift").c_str(), 0700);
    const std::filesystem::path file = dir / "run" / "stardrift" / "status.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the child reads it. The text is 26 characters long, so the missing brace is
    // reported at column 27.
    std::ofstream(file) << R"({"pid":1,"state":"drawing")";
    const Ran ran = Run({"status", "--json"});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err,
              kNone + " as far as can be told: status file " + file.string() +
                  " is damaged: not valid JSON: parse error at line 1, column 27: syntax error while "
                  "parsing object - unexpected end of input; expected '}'\n");
    EXPECT_EQ(ReadAll(file), R"({"pid":1,"state":"drawing")"); // a reader never mends it
}

// Every way the file can fail to read is one line naming it, never an abort: numbers beyond a
// double among them, which the JSON library refuses by throwing.
TEST_F(StatusCommandTest, ANumberTooLargeIsOneLineNamingTheFile) {
    std::filesystem::create_directory(dir / "run" / "stardrift");
    chmod((dir / "run" / "stardrift").c_str(), 0700);
    const std::filesystem::path file = dir / "run" / "stardrift" / "status.json";
    // The largest double is about 1.8e308: 1e400 is beyond it, and so are 400 sevens (about
    // 7.8e399), which fit no integer type either.
    for (const std::string& pid : {std::string("1e400"), std::string(400, '7')}) {
        // Opening truncates the file, so the second number replaces the first.
        std::ofstream(file) << R"({"pid":)" + pid + R"(,"state":"drawing"})";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"status"}, {"status", "--json"}}) {
            SCOPED_TRACE(pid.substr(0, 8) + " " + args.back());
            const Ran ran = Run(args);
            EXPECT_EQ(ran.status, 3);
            EXPECT_EQ(ran.out, "");
            // A number of more than 40 characters is quoted as its first 37 and three dots: 1e400
            // appears whole, the 400 sevens as 37 sevens and the dots.
            EXPECT_EQ(ran.err, kNone + " as far as can be told: status file " + file.string() +
                                   " is damaged: a number is too large: number overflow parsing '" +
                                   (pid.size() > 40 ? pid.substr(0, 37) + "..." : pid) + "'\n");
        }
    }
}

// The status's pid names a live process that is no stardrift (init, here): not "has ended".
TEST_F(StatusCommandTest, AProcessOfAnotherProgramIsNotAStardriftWallpaper) {
    // The write itself must succeed, so the refusal below is the reader's judgement of the
    // process.
    ASSERT_TRUE(
        WriteWallpaperStatus({1, WallpaperState::Drawing, PauseReason::None, false, 30.0, 1.0, {}, 5, {}})
            .Ok());
    const Ran ran = Run({"status"});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, kNone + ": the status file's process 1 is not a stardrift wallpaper\n");
}

// Without the runtime folder, or with one open to others, the line says which folder and why.
TEST_F(StatusCommandTest, ARuntimeFolderMissingOrOpenIsNamed) {
    // runtime is the folder given to the child, make brings it into its state just before the run,
    // and why is the reason expected after the common line.
    struct Case {
        std::string runtime;
        std::function<void()> make;
        std::string why;
    };
    const std::filesystem::path open = dir / "open";
    const std::vector<Case> cases = {
        {(dir / "missing").string(), [] {},
         "the runtime folder " + (dir / "missing").string() + " does not exist"},
        {open.string(),
         [&] {
             std::filesystem::create_directory(open);
             // Set apart from the creation because the umask would take bits away, and the message
             // quotes the exact mode.
             chmod(open.c_str(), 0777);
         },
         "the runtime folder " + open.string() + " is open to others (mode 0777), expected 0700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        c.make();
        const Ran ran = Run({"status"}, c.runtime);
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, kNone + ": " + c.why + "\n");
    }
}

TEST_F(StatusCommandTest, HelpSaysWhatTheExitStatusMeans) {
    const Ran ran = Run({"status", "--help"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.out.find("--json"), std::string::npos) << ran.out;
    // A script's author learns every field from the help, the surfaces' own too.
    for (const char* field : {"pid", "state", "reason", "battery", "fps_cap", "cpu_ms_per_frame", "surfaces",
                              "output", "width", "height", "covered", "frames_drawn"}) {
        EXPECT_NE(ran.out.find(field), std::string::npos) << field << "\n" << ran.out;
    }
    // Ties the help to the 3 that the tests above expect; the wording around it may change.
    EXPECT_NE(ran.out.find("3 when none does"), std::string::npos) << ran.out;
}

} // namespace
} // namespace stardrift
