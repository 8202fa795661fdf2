// The session's states as a desktop wallpaper host reports them: lock, switching away, screen
// saver and sleep hide the wallpaper once and show it again once, dark mode and battery pass on
// their changes, and the pause reason follows a fixed priority.
#include "app/hosts/SessionReports.h"
#include "app/hosts/HostVisibility.h"
#include "backends/fake/FakeWallpaperHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// A state from words: "locked away saver asleep battery dark" ("away": the session is not active).
SessionState State(const std::string& words) {
    // Words only change fields of a default state, so "" is the default itself and word order is
    // free. "away" is the one word that clears a flag, since a default session counts as active.
    SessionState s;
    std::istringstream in(words);
    for (std::string w; in >> w;) {
        if (w == "locked") {
            s.locked = true;
        } else if (w == "away") {
            s.active = false;
        } else if (w == "saver") {
            s.screenSaver = true;
        } else if (w == "asleep") {
            s.aboutToSleep = true;
        } else if (w == "battery") {
            s.onBattery = true;
        } else if (w == "dark") {
            s.dark = true;
        } else {
            // A mistyped word fails the test without stopping it. ADD_FAILURE fits here because it
            // does not return from the function, as a fatal check would need to, and this function
            // has to return a state.
            ADD_FAILURE() << "unknown state word \"" << w << "\"";
        }
    }
    return s;
}

// Text for failure messages only. A "-" stands for an empty optional, meaning no report was made,
// which is not the same as "off", a report of false. The screen status appears as the number of
// its enum value.
std::string Describe(const SessionReports& r) {
    std::ostringstream out;
    out << "screen " << (r.screenStatus ? std::to_string(static_cast<int>(*r.screenStatus)) : "-")
        << ", dark " << (r.darkMode ? (*r.darkMode ? "on" : "off") : "-") << ", battery "
        << (r.onBattery ? (*r.onBattery ? "on" : "off") : "-") << ", pause " << PauseReasonName(r.pause);
    return out.str();
}

// Typed as optionals so that "no report" and a status can stand in the same column of the tables
// below. kOff is also what the walk over the states compares its last report with.
constexpr std::optional<ScreenStatus> kNoReport = std::nullopt;
constexpr std::optional<ScreenStatus> kOff = ScreenStatus::LockedAndOff;
constexpr std::optional<ScreenStatus> kUnlocked = ScreenStatus::Unlocked;

// The braces of expected fill screen status, dark mode, battery and pause reason, in that order. A
// {} in one of the first three means that nothing may be reported there, while the pause reason
// has to be given even on a step that changes nothing.
struct Step {
    const char* state;
    SessionReports expected;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps; // each state follows the one before; the first follows the default state
};

TEST(SessionReports, SequencesOfChangesGiveEachReportOnceOnItsChange) {
    // A row cannot be read without the one above it, because a report depends on both states.
    // "locked" expects kOff straight after the default state, but kNoReport after "saver locked",
    // where the wallpaper was hidden already. When adding a step in the middle, check the
    // expectation of the step after it too.
    const std::vector<Sequence> sequences = {
        {"lock and unlock",
         {{"locked", {kOff, {}, {}, PauseReason::Locked}}, {"", {kUnlocked, {}, {}, PauseReason::None}}}},
        {"a session found locked at start is hidden at once; found unlocked, nothing is said",
         {{"", {kNoReport, {}, {}, PauseReason::None}}, {"locked", {kOff, {}, {}, PauseReason::Locked}}}},
        {"the screen saver, then the lock over it: hidden once, the reason moves to the lock",
         {{"saver", {kOff, {}, {}, PauseReason::ScreenSaver}},
          {"saver locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"", {kUnlocked, {}, {}, PauseReason::None}}}},
        {"sleep and wake, with the lock that comes up for the sleep staying after it",
         {{"asleep", {kOff, {}, {}, PauseReason::Asleep}},
          {"asleep locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"", {kUnlocked, {}, {}, PauseReason::None}}}},
        {"screen saver while about to sleep: the screen saver names it",
         {{"asleep saver", {kOff, {}, {}, PauseReason::ScreenSaver}},
          {"asleep", {kNoReport, {}, {}, PauseReason::Asleep}},
          {"", {kUnlocked, {}, {}, PauseReason::None}}}},
        {"switching to another session hides ours as the lock does",
         {{"away", {kOff, {}, {}, PauseReason::Locked}},
          {"away locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"locked", {kNoReport, {}, {}, PauseReason::Locked}},
          {"", {kUnlocked, {}, {}, PauseReason::None}}}},
        {"dark mode and battery report their changes only, and hide nothing",
         {{"dark", {kNoReport, true, {}, PauseReason::None}},
          {"dark battery", {kNoReport, {}, true, PauseReason::None}},
          {"dark battery", {kNoReport, {}, {}, PauseReason::None}},
          {"battery", {kNoReport, false, {}, PauseReason::None}},
          {"", {kNoReport, {}, false, PauseReason::None}}}},
        {"several changes at once give all their reports together",
         {{"locked dark battery", {kOff, true, true, PauseReason::Locked}},
          {"", {kUnlocked, false, false, PauseReason::None}}}},
        {"a dark-mode change while locked reports the dark mode, not the screen again",
         {{"locked", {kOff, {}, {}, PauseReason::Locked}},
          {"locked dark", {kNoReport, true, {}, PauseReason::Locked}},
          {"dark", {kUnlocked, {}, {}, PauseReason::None}}}},
    };
    for (const Sequence& seq : sequences) {
        // Declared inside the loop, so each sequence starts from the default state and none
        // depends on how the previous one ended.
        SessionState before;
        for (std::size_t i = 0; i < seq.steps.size(); ++i) {
            const SessionState after = State(seq.steps[i].state);
            const SessionReports got = SessionReportsFor(before, after);
            EXPECT_EQ(got, seq.steps[i].expected)
                << seq.name << ", step " << i << " (\"" << seq.steps[i].state << "\"): got " << Describe(got)
                << ", expected " << Describe(seq.steps[i].expected);
            // Moves on to the table's own state even when the check above failed, so one wrong
            // report does not make the later steps fail with it.
            before = after;
        }
    }
}

// Every one of the 64 states, each differing from the one before in one flag (a Gray code), walked
// twice: the screen reports alternate, starting with LockedAndOff, never LockedAndOn, and come
// exactly when the pause reason turns from None to another or back; a host's visibility fed
// these reports agrees with the pause reason at every step.
TEST(SessionReports, ScreenReportsAlternateAndTheHostsVisibilityFollowsThePause) {
    // The visibility object is built on the host and is given nothing directly afterwards. What
    // CanBeSeen answers below can therefore come only from the statuses passed to the host.
    FakeWallpaperHost host;
    HostVisibility visibility(host);
    SessionState before;
    std::optional<ScreenStatus> last;
    int reports = 0;
    // Starts at 1 because before already is state 0. The wrap keeps the one-flag rule as well: i =
    // 63 gives gray 32 and i = 64 gives gray 0, so only the dark flag changes there.
    for (unsigned i = 1; i < 2 * 64; ++i) {
        // n ^ (n >> 1) gives 1, 3, 2, 6 for n = 1 to 4: locked on, away on, locked off, screen
        // saver on.
        const unsigned gray = (i % 64) ^ ((i % 64) >> 1);
        SessionState after;
        after.locked = gray & 1;
        // Inverted, so that gray 0 is an active session and matches the default state the walk
        // starts from.
        after.active = !(gray & 2);
        after.screenSaver = gray & 4;
        after.aboutToSleep = gray & 8;
        after.onBattery = gray & 16;
        after.dark = gray & 32;
        const SessionReports r = SessionReportsFor(before, after);
        const bool hiddenBefore = SessionPauseReason(before) != PauseReason::None;
        // Only a change between None and some reason counts. Going from gray 2 (away) to gray 6
        // (away with the screen saver) keeps a reason throughout, so no screen report may come.
        EXPECT_EQ(r.screenStatus.has_value(), hiddenBefore != (r.pause != PauseReason::None))
            << "state " << gray;
        if (r.screenStatus) {
            EXPECT_NE(*r.screenStatus, ScreenStatus::LockedAndOn);
            // last is empty before the first report and so differs from kOff, which makes
            // LockedAndOff the first one expected. After that the expected value flips with each
            // report.
            EXPECT_EQ(*r.screenStatus, last == kOff ? ScreenStatus::Unlocked : ScreenStatus::LockedAndOff)
                << "state " << gray << " repeats or skips a report";
            last = r.screenStatus;
            ++reports;
            host.ReportScreenStatus(*r.screenStatus);
        }
        // Checked on steps without a report too, where the host was told nothing and the
        // visibility has to keep its earlier answer.
        EXPECT_EQ(visibility.CanBeSeen(), r.pause == PauseReason::None) << "state " << gray;
        before = after;
    }
    // The four hiding flags are all off at i = 31, 32, 63, 64, 95, 96 and 127, so a full walk
    // gives eight reports, the first at i = 1 and the last at i = 127.
    EXPECT_GT(reports, 2) << "the walk never hid and showed the wallpaper";
}

// Priority shows only where reasons overlap: "saver asleep" puts the screen saver above sleep,
// "locked saver asleep" puts the lock above both, and "away saver" gives being away the lock's
// rank.
TEST(SessionReports, PauseReasonPriorityIsLockThenScreenSaverThenSleep) {
    struct Case {
        const char* state;
        PauseReason reason;
    };
    for (const Case& c : {Case{"", PauseReason::None}, Case{"battery dark", PauseReason::None},
                          Case{"asleep", PauseReason::Asleep}, Case{"saver", PauseReason::ScreenSaver},
                          Case{"saver asleep", PauseReason::ScreenSaver}, Case{"locked", PauseReason::Locked},
                          Case{"away", PauseReason::Locked}, Case{"locked saver asleep", PauseReason::Locked},
                          Case{"away saver", PauseReason::Locked}}) {
        EXPECT_EQ(SessionPauseReason(State(c.state)), c.reason) << "\"" << c.state << "\"";
    }
}

} // namespace
} // namespace stardrift
