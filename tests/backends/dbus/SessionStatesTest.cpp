// The session's states from real buses: private bus daemons stand in for the system and session
// buses, python3-dbusmock for logind, UPower, the screen savers and the desktop portal. Each test
// changes what a service says and checks the states delivered, the host's reports made of them,
// and the exact lines for what is missing.
#include "backends/dbus/SessionStates.h"
#include "app/hosts/SessionReports.h"
#include "backends/fake/FakeLog.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestBuses.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::BusControl;
using testing::MockService;
using testing::PrivateBus;
using testing::ScopedEnv;

// The mocks claim these names and the control calls address the same ones. UPower's string serves
// both as bus name and as interface, and the portal's as the bus name beside an interface of its
// own, kSettings.
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
// How long a change may take to travel through the bus before the test gives up waiting.
constexpr auto kArrivalBound = std::chrono::seconds(10);

// Whole lines, compared character by character with what is logged, so a change of wording in
// SessionStates has to be made here as well.
const std::string kNoLogind = "stardrift: logind is not on the system bus: lock and sleep are not followed";
const std::string kNoUPower = "stardrift: UPower is not on the system bus: the battery is not followed";
const std::string kNoScreenSaver =
    "stardrift: no screen saver on the session bus (org.freedesktop.ScreenSaver, "
    "org.gnome.ScreenSaver): the screen saver is not followed until one starts";
const std::string kNoPortal = "stardrift: no desktop portal on the session bus "
                              "(org.freedesktop.portal.Desktop): dark mode is not followed";

// A test sets up its mocks and environment first, then calls Open(), then changes a service and
// pumps until the change shows. What exists before Open() tests the reading of start values; what
// changes after it tests the following of signals.
class SessionStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, so a machine that lacks what
        // the bus tests need reports a skip and not a failure.
        if (const std::string why = testing::BusTestsSkipReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // A fatal failure in SetUp also keeps the body from running, so no test goes on to use
        // system or session while they are still null.
        ASSERT_FALSE(systemBus_.Address().empty()) << "the private system bus did not start";
        ASSERT_FALSE(sessionBus_.Address().empty()) << "the private session bus did not start";
        system = std::make_unique<BusControl>(systemBus_.Address());
        session = std::make_unique<BusControl>(sessionBus_.Address());
    }

    // A mock on the system or the session bus, asserted ready.
    MockService& Mock(PrivateBus& bus, const char* flag, const std::string& name,
                      const std::vector<std::string>& args) {
        // The fixture owns the mock until the test ends or resets it. The reference returned stays
        // good when the vector grows, because only the unique_ptr moves and not the mock.
        mocks_.push_back(std::make_unique<MockService>(bus.Address(), flag, name, args));
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a reference. The test therefore runs on after this failure.
        EXPECT_TRUE(mocks_.back()->Ready()) << "the mock " << name << " did not come up";
        return *mocks_.back();
    }
    // Without a session: enough for the manager's sleep signal, while the tests of lock and
    // activity need LogindWithSession().
    void Logind() { Mock(systemBus_, "--system", kLogind, {"--template", "logind"}); }
    // logind with the session c1 of user 1000, active and unlocked.
    void LogindWithSession() {
        Logind();
        // The signature ssusb takes the id, the seat, the user's number, the user's name and
        // whether the session is active. The variadic call checks no types, so the arguments must
        // match it: an unsigned for u, an int for b.
        system->Call(kLogind, kManagerPath, "org.freedesktop.DBus.Mock", "AddSession", [](sd_bus_message* m) {
            sd_bus_message_append(m, "ssusb", "c1", "seat0", 1000u, "someone", 1);
        });
    }
    // The parameters are a JSON object of start values for the template, such as {"OnBattery":
    // true}; the default sets none.
    void UPower(const std::string& parameters = "{}") {
        Mock(systemBus_, "--system", kUPower, {"--template", "upower", "--parameters", parameters});
    }
    // The desktop portal's settings object with no methods yet.
    void Portal() { Mock(sessionBus_, "--session", kPortal, {kPortal, kPortalPath, kSettings}); }

    // Opens the states on the buses as the environment names them.
    void Open() {
        // States can already be delivered while the constructor runs: a start value that differs
        // from the default state lands in seen before Open() returns.
        states = std::make_unique<SessionStates>(log, [this](const SessionState& s) { seen.push_back(s); });
    }

    // Processes the buses until the current state satisfies want; false when it never does.
    bool PumpUntil(const std::function<bool(const SessionState&)>& want) {
        // A steady clock, so that setting the system's time cannot shorten or stretch the wait.
        const auto until = std::chrono::steady_clock::now() + kArrivalBound;
        // The state is checked before anything is processed, so a condition that already holds
        // returns true at once and proves nothing. Tests therefore wait for a value that differs
        // from the present one.
        while (!want(states->Current())) {
            // A negative descriptor means there is nothing left to poll, so waiting out the bound
            // would be pointless.
            if (std::chrono::steady_clock::now() >= until || states->Fd() < 0) {
                return false;
            }
            // The descriptor is asked for anew in each round. The poll below ends after 100 ms
            // even on a silent bus, so Process() still gets its turn and the deadline is still
            // checked; its result is not needed, since Process() runs either way.
            pollfd fd{states->Fd(), POLLIN, 0};
            ::poll(&fd, 1, 100);
            states->Process();
        }
        return true;
    }

    // The screen reports a host makes of every state delivered so far, from the default state.
    std::vector<ScreenStatus> ScreenReports() const {
        std::vector<ScreenStatus> reports;
        // The comparison starts from a default state, so a lock already present at the start
        // counts as the first change.
        SessionState before;
        for (const SessionState& s : seen) {
            // A state that changes only the battery or dark mode carries no screen status and adds
            // nothing to the list.
            if (const SessionReports r = SessionReportsFor(before, s); r.screenStatus) {
                reports.push_back(*r.screenStatus);
            }
            // Moved on for every state, also one without a report, so that each comparison covers
            // exactly one step.
            before = s;
        }
        return reports;
    }

    // Sorted so that a test need not fix the order in which missing services are logged. Upper
    // case sorts before lower case, which puts the UPower line ahead of the others in the expected
    // lists.
    std::vector<std::string> SortedLines() const {
        std::vector<std::string> lines = log.lines;
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The order of the members matters: the buses come first because the environment variables
    // below are initialised from their addresses.
    PrivateBus systemBus_;
    PrivateBus sessionBus_;
    ScopedEnv systemAddress_{"DBUS_SYSTEM_BUS_ADDRESS", systemBus_.Address()};
    ScopedEnv sessionAddress_{"DBUS_SESSION_BUS_ADDRESS", sessionBus_.Address()};
    // Overrides the id of the session the tests are run from. A test that wants the look-up by id
    // sets c1 in a ScopedEnv of its own.
    ScopedEnv sessionId_{"XDG_SESSION_ID", ""};
    std::vector<std::unique_ptr<MockService>> mocks_;
    std::unique_ptr<BusControl> system;
    std::unique_ptr<BusControl> session;
    FakeLog log;
    std::vector<SessionState> seen;
    // Declared last and so destroyed first, while the log, seen, the mocks and the buses it works
    // with still exist.
    std::unique_ptr<SessionStates> states;
};

// Acts on the session object c1, so LogindWithSession() must have run before.
void SetLockedHint(BusControl& system, bool locked) {
    system.Call(kLogind, kSessionPath, kSession, "SetLockedHint",
                [locked](sd_bus_message* m) { sd_bus_message_append(m, "b", static_cast<int>(locked)); });
}

void EmitSetting(BusControl& session, const char* ns, const char* key, std::uint32_t value) {
    // The mock sends the signal on the portal's behalf. It takes the interface, the signal's name,
    // the signal's signature ssv and an array of three variants: the namespace, the key, and a
    // variant that itself holds a variant with the unsigned value, because the signal's third
    // argument is a variant.
    session.Call(kPortal, kPortalPath, "org.freedesktop.DBus.Mock", "EmitSignal", [&](sd_bus_message* m) {
        sd_bus_message_append(m, "sssav", kSettings, "SettingChanged", "ssv", 3, "s", ns, "s", key, "v", "u",
                              value);
    });
}

// How many times the delivered states changed dark.
int DarkChanges(const std::vector<SessionState>& seen) {
    int changes = 0;
    // Counting starts from light, the default: the states dark, light, dark give 3, and a repeated
    // value adds 0.
    bool dark = false;
    for (const SessionState& s : seen) {
        changes += s.dark != dark;
        dark = s.dark;
    }
    return changes;
}

// How the session is found: each way logind offers, one at a time.
enum class Lookup { BySessionId, ByProcess, AsAutoSession };

// GoogleTest finds this overload by the argument's namespace and uses it to show the parameter in
// a failure message.
void PrintTo(Lookup lookup, std::ostream* out) {
    *out << (lookup == Lookup::BySessionId ? "by id" : lookup == Lookup::ByProcess ? "by process" : "auto");
}

class SessionLookupTest : public SessionStatesTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(SessionLookupTest, ReadsTheLockAtStartAndFollowsItsChangesIntoScreenReports) {
    LogindWithSession();
    // Optional, so that the variable is set in one case only and yet outlives the switch: it must
    // still hold when Open() runs.
    std::optional<ScopedEnv> id;
    switch (GetParam()) {
    case Lookup::BySessionId:
        id.emplace("XDG_SESSION_ID", "c1");
        break;
    case Lookup::ByProcess:
        // The last argument is Python that the mock runs for each call. It answers with the path
        // of c1 whatever process id is passed in.
        system->AddMethod(kLogind, kManagerPath, kManager, "GetSessionByPID", "u", "o",
                          std::string("ret = '") + kSessionPath + "'");
        break;
    case Lookup::AsAutoSession: // the template has no GetSessionByPID: the look-up by process fails
        system->Call(kLogind, kManagerPath, "org.freedesktop.DBus.Mock", "AddObject", [](sd_bus_message* m) {
            // The object gets one property, Id, and an empty list of methods (the final 0). It has
            // no LockedHint, so the lock expected below can only come from the real session c1.
            sd_bus_message_append(m, "ssa{sv}a(ssss)", "/org/freedesktop/login1/session/auto", kSession, 1,
                                  "Id", "s", "c1", 0);
        });
        break;
    }
    SetLockedHint(*system, true); // locked before the start: only Get can tell
    Open();
    // Nothing has been pumped yet, so the value must have been read within Open().
    EXPECT_TRUE(states->Current().locked) << "the start value was not read";
    EXPECT_TRUE(states->Current().active);
    SetLockedHint(*system, false);
    // Each change is waited for before the next is made, so the list of reports below has a
    // definite length.
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return !s.locked; }));
    SetLockedHint(*system, true);
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.locked; }));
    // Three reports for two changes after the start: the lock found at the start makes the first.
    EXPECT_EQ(ScreenReports(), (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked,
                                                          ScreenStatus::LockedAndOff}));
    EXPECT_EQ(SessionPauseReason(states->Current()), PauseReason::Locked);
    // The other services are not mocked here, so the log is not empty; their lines do not contain
    // the word, while the one for a missing logind does.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("lock"), std::string::npos) << "the lock is followed, yet: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, SessionLookupTest,
                         ::testing::Values(Lookup::BySessionId, Lookup::ByProcess, Lookup::AsAutoSession),
                         [](const ::testing::TestParamInfo<Lookup>& info) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores; the spaces in
                             // PrintTo's "by id" would be refused.
                             switch (info.param) {
                             case Lookup::BySessionId:
                                 return "BySessionId";
                             case Lookup::ByProcess:
                                 return "ByProcess";
                             case Lookup::AsAutoSession:
                                 return "AsAutoSession";
                             }
                             // Needed for a value outside the three enumerators, which would
                             // otherwise run off the end of a function that returns a value.
                             return "Unknown";
                         });

// The signal comes from logind's manager and not from a session, so no session is added.
TEST_F(SessionStatesTest, PrepareForSleepPausesAsAsleepAndWakingShowsTheWallpaperAgain) {
    Logind();
    Open();
    EXPECT_FALSE(states->Current().aboutToSleep);
    // logind sends true just before the machine sleeps and false after it has woken.
    system->EmitBool(kLogind, kManagerPath, kManager, "PrepareForSleep", true);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return s.aboutToSleep; }));
    EXPECT_EQ(SessionPauseReason(states->Current()), PauseReason::Asleep);
    system->EmitBool(kLogind, kManagerPath, kManager, "PrepareForSleep", false);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return !s.aboutToSleep; }));
    // Sleep reaches the host as the same screen status as a lock; only the pause reason tells the
    // two apart.
    EXPECT_EQ(ScreenReports(),
              (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked}));
}

// The lock hint is not touched here: losing the foreground alone must give the reason Locked and
// the same reports as a lock.
TEST_F(SessionStatesTest, SwitchingToAnotherSessionPausesAsLocked) {
    LogindWithSession();
    // Set before Open(), which looks the session up, and undone at the end of the test.
    ScopedEnv id("XDG_SESSION_ID", "c1");
    Open();
    system->UpdateBool(kLogind, kSessionPath, kSession, "Active", false);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return !s.active; }));
    EXPECT_EQ(SessionPauseReason(states->Current()), PauseReason::Locked);
    system->UpdateBool(kLogind, kSessionPath, kSession, "Active", true);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return s.active; }));
    EXPECT_EQ(ScreenReports(),
              (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked}));
}

TEST_F(SessionStatesTest, OnBatteryIsReadAtStartAndFollowedAndHidesNothing) {
    UPower(R"({"OnBattery": true})");
    Open();
    EXPECT_TRUE(states->Current().onBattery) << "the start value was not read";
    system->UpdateBool(kUPower, "/org/freedesktop/UPower", kUPower, "OnBattery", false);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return !s.onBattery; }));
    system->UpdateBool(kUPower, "/org/freedesktop/UPower", kUPower, "OnBattery", true);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return s.onBattery; }));
    // The start value counts as a delivered state: true differs from the default, then come false
    // and true, which makes three. Fatal, because the loop below relies on that sequence.
    ASSERT_EQ(seen.size(), 3u);
    SessionState before;
    std::vector<bool> battery;
    for (const SessionState& s : seen) {
        const SessionReports r = SessionReportsFor(before, s);
        // Each state differs from the one before it in the battery, so each must carry a report.
        // The assertion also guards the dereference that follows.
        ASSERT_TRUE(r.onBattery.has_value());
        battery.push_back(*r.onBattery);
        before = s;
    }
    EXPECT_EQ(battery, (std::vector<bool>{true, false, true}));
    // A change of power source must leave the screen status alone, so the wallpaper stays visible.
    EXPECT_TRUE(ScreenReports().empty());
    EXPECT_EQ(log.Count(kNoUPower), 0u);
}

// Which screen saver runs: the freedesktop one (a mock of our own, active at start) or GNOME's
// (dbusmock's template, inactive at start).
enum class Saver { Freedesktop, Gnome };

void PrintTo(Saver saver, std::ostream* out) {
    *out << (saver == Saver::Freedesktop ? "freedesktop" : "gnome");
}

class ScreenSaverTest : public SessionStatesTest, public ::testing::WithParamInterface<Saver> {};

TEST_P(ScreenSaverTest, ActiveChangedPausesAsScreenSaverAndEndingItShowsTheWallpaper) {
    constexpr const char* kFreedesktop = "org.freedesktop.ScreenSaver";
    constexpr const char* kGnome = "org.gnome.ScreenSaver";
    // The two mocks are switched in different ways, so the rest of the test goes through this one
    // function.
    std::function<void(bool)> setActive;
    if (GetParam() == Saver::Freedesktop) {
        Mock(sessionBus_, "--session", kFreedesktop,
             {kFreedesktop, "/org/freedesktop/ScreenSaver", kFreedesktop});
        // GetActive keeps answering True, even after the signal has said false. The later changes
        // can therefore only be learnt from the argument of ActiveChanged, not by asking again.
        session->AddMethod(kFreedesktop, "/org/freedesktop/ScreenSaver", kFreedesktop, "GetActive", "", "b",
                           "ret = True");
        // Only sends the signal; the mock keeps no state of its own that would change with it.
        setActive = [this](bool on) {
            session->EmitBool(kFreedesktop, "/org/freedesktop/ScreenSaver", kFreedesktop, "ActiveChanged",
                              on);
        };
    } else {
        // The template has a SetActive method of its own, so here the change is asked for as a
        // client would ask, and the signal is left to the mock.
        Mock(sessionBus_, "--session", kGnome, {"--template", "gnome_screensaver"});
        setActive = [this](bool on) {
            session->Call(kGnome, "/org/gnome/ScreenSaver", kGnome, "SetActive",
                          [on](sd_bus_message* m) { sd_bus_message_append(m, "b", static_cast<int>(on)); });
        };
    }
    Open();
    const bool atStart = GetParam() == Saver::Freedesktop;
    EXPECT_EQ(states->Current().screenSaver, atStart) << "the start value was not read";
    // The opposite of the start value goes first, because waiting for the value already held would
    // succeed without any signal.
    setActive(!atStart);
    ASSERT_TRUE(PumpUntil([&](const SessionState& s) { return s.screenSaver == !atStart; }));
    setActive(atStart);
    ASSERT_TRUE(PumpUntil([&](const SessionState& s) { return s.screenSaver == atStart; }));
    // The freedesktop mock starts active, which differs from the default, so its start value is
    // reported too: on, off, on. GNOME's starts inactive, nothing is delivered at the start, and
    // only on and off remain.
    if (atStart) {
        EXPECT_EQ(ScreenReports(),
                  (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked,
                                             ScreenStatus::LockedAndOff}));
    } else {
        EXPECT_EQ(ScreenReports(),
                  (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked}));
    }
    // Nothing but the screen saver changes in this test, so each delivered state must give that
    // reason or none at all.
    for (const SessionState& s : seen) {
        EXPECT_EQ(SessionPauseReason(s), s.screenSaver ? PauseReason::ScreenSaver : PauseReason::None);
    }
    EXPECT_EQ(log.Count(kNoScreenSaver), 0u);
}

INSTANTIATE_TEST_SUITE_P(Each, ScreenSaverTest, ::testing::Values(Saver::Freedesktop, Saver::Gnome),
                         [](const ::testing::TestParamInfo<Saver>& info) {
                             return info.param == Saver::Freedesktop ? "Freedesktop" : "Gnome";
                         });

// The portal's start value: through ReadOne, or through Read (one variant more) on a portal that
// has no ReadOne.
enum class PortalRead { ReadOne, ReadOnly };

void PrintTo(PortalRead read, std::ostream* out) {
    *out << (read == PortalRead::ReadOne ? "ReadOne" : "Read");
}

class ColorSchemeTest : public SessionStatesTest, public ::testing::WithParamInterface<PortalRead> {};

TEST_P(ColorSchemeTest, TheStartValueIsReadAndOnlyColorSchemeChangesAreFollowed) {
    Portal();
    if (GetParam() == PortalRead::ReadOne) {
        // Answers 1 whatever namespace and key are asked for.
        session->AddMethod(kPortal, kPortalPath, kSettings, "ReadOne", "ss", "v", "ret = dbus.UInt32(1)");
    } else {
        // ReadOne is not defined in this case, so a call to it fails and the value has to come
        // through Read. The variant level of 2 puts the 1 inside a variant within a variant.
        session->AddMethod(kPortal, kPortalPath, kSettings, "Read", "ss", "v",
                           "ret = dbus.UInt32(1, variant_level=2)");
    }
    Open();
    EXPECT_TRUE(states->Current().dark) << "the start value (1, prefer dark) was not read";
    // Another setting saying 2 must not count; the colour scheme saying 1 again changes nothing;
    // its 2 (prefer light) turns dark mode off, its 1 on again.
    EmitSetting(*session, "org.freedesktop.appearance", "accent-color", 2);
    // The right key in a foreign namespace: the key alone must not be enough for a match.
    EmitSetting(*session, "org.gnome.desktop.interface", "color-scheme", 2);
    EmitSetting(*session, "org.freedesktop.appearance", "color-scheme", 1);
    EmitSetting(*session, "org.freedesktop.appearance", "color-scheme", 2);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return !s.dark; }));
    EmitSetting(*session, "org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return s.dark; }));
    // From light, the default: dark at the start, light after the 2, dark after the last 1. The
    // repeated 1 must not add a change.
    EXPECT_EQ(DarkChanges(seen), 3) << "dark mode changed on a setting other than the colour scheme";
    EXPECT_TRUE(ScreenReports().empty());
    // Broader than comparing with kNoPortal: a failed ReadOne that is made good by Read must not
    // leave a complaint either.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("portal"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ColorSchemeTest, ::testing::Values(PortalRead::ReadOne, PortalRead::ReadOnly),
                         [](const ::testing::TestParamInfo<PortalRead>& info) {
                             return info.param == PortalRead::ReadOne ? "ReadOne" : "ReadOnOlderPortal";
                         });

// A portal slower than the start's wait: its answer still counts when it comes.
TEST_F(SessionStatesTest, AnAnswerLaterThanTheStartsWaitStillArrives) {
    Portal();
    // The mock sleeps half a second longer than the start waits, so the answer can only come after
    // Open() has stopped waiting. Derived from the constant, so the delay follows if the wait is
    // changed.
    session->AddMethod(kPortal, kPortalPath, kSettings, "ReadOne", "ss", "v",
                       "time.sleep(" + std::to_string(SessionStates::kStartWaitSeconds + 0.5) +
                           "); ret = dbus.UInt32(1)");
    Open();
    // Only pumping can bring the answer in, since the reply is not there yet when the start ends.
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.dark; }));
    // A slow portal must not be taken for a missing one.
    EXPECT_EQ(log.Count(kNoPortal), 0u);
}

TEST_F(SessionStatesTest, EachMissingServiceCostsOneLineAndOneStartedLaterIsStillFollowed) {
    Open();
    // Both buses run but carry no service, so each service is reported by itself: four lines, in
    // sorted order.
    EXPECT_EQ(SortedLines(), (std::vector<std::string>{kNoUPower, kNoLogind, kNoPortal, kNoScreenSaver}));
    EXPECT_EQ(states->Current(), SessionState{});
    // With nothing found the state stays at its default, and a state that has not changed is not
    // delivered.
    EXPECT_TRUE(seen.empty());
    // The buses must still be watched although no service was found; with a negative descriptor
    // the wait below would give up at once.
    ASSERT_GE(states->Fd(), 0);
    // Started only after Open(), so its arrival has to be noticed on the bus.
    Mock(sessionBus_, "--session", "org.gnome.ScreenSaver", {"--template", "gnome_screensaver"});
    session->Call("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "SetActive",
                  [](sd_bus_message* m) { sd_bus_message_append(m, "b", 1); });
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.screenSaver; }));
    // Still the four lines from the start: a service that turns up later is followed without a
    // word.
    EXPECT_EQ(log.lines.size(), 4u) << "a line more once the screen saver came";
}

// One bus missing: its one line, and the other bus followed as usual.
TEST_F(SessionStatesTest, WithoutTheSystemBusTheSessionBusIsStillFollowed) {
    // Hides the fixture's address until the test ends. The private system bus keeps running, but
    // the states are pointed at a socket that does not exist, which gives the error text expected
    // below.
    ScopedEnv nowhere("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/stardrift-test-bus");
    Mock(sessionBus_, "--session", "org.gnome.ScreenSaver", {"--template", "gnome_screensaver"});
    Open();
    // One line for the whole bus takes the place of the separate ones for logind and UPower. The
    // screen saver has no line because its mock is running.
    EXPECT_EQ(SortedLines(), (std::vector<std::string>{
                                 kNoPortal, "stardrift: no system bus (No such file or directory): lock, "
                                            "sleep and the battery are not followed"}));
    session->Call("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "SetActive",
                  [](sd_bus_message* m) { sd_bus_message_append(m, "b", 1); });
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.screenSaver; }));
}

TEST_F(SessionStatesTest, WithoutTheSessionBusTheSystemBusIsStillFollowed) {
    ScopedEnv nowhere("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/stardrift-test-bus");
    // Names the session that LogindWithSession() adds next; both must be in place before Open().
    ScopedEnv id("XDG_SESSION_ID", "c1");
    LogindWithSession();
    Open();
    // UPower still gets a line of its own, because the system bus is reachable and only that
    // service is absent from it.
    EXPECT_EQ(SortedLines(), (std::vector<std::string>{
                                 kNoUPower, "stardrift: no session bus (No such file or directory): the "
                                            "screen saver and dark mode are not followed"}));
    SetLockedHint(*system, true);
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.locked; }));
}

TEST_F(SessionStatesTest, ABusThatGoesAwayCostsOneLineAndWhatItSaidIsForgotten) {
    ScopedEnv id("XDG_SESSION_ID", "c1");
    LogindWithSession();
    SetLockedHint(*system, true);
    Mock(sessionBus_, "--session", "org.gnome.ScreenSaver", {"--template", "gnome_screensaver"});
    Open();
    // Fatal, because without a lock at the start the wait for the unlocked state below would
    // succeed at once and prove nothing.
    ASSERT_TRUE(states->Current().locked);
    // UPower and the portal are not mocked, so the start has logged their lines; clearing them
    // leaves only what the loss of the bus adds.
    log.Clear();
    mocks_.front().reset(); // the logind mock first, so the daemon is the one to end the connection
    // Nothing may be called through system after this, as its bus is gone.
    systemBus_.Stop();
    // No signal says that the lock ended. The states must drop it themselves, or a wallpaper
    // paused by the lock would stay paused for good.
    ASSERT_TRUE(PumpUntil([](const SessionState& s) { return !s.locked; })) << "a lost bus kept the lock";
    ASSERT_EQ(log.lines.size(), 1u);
    // The line is checked by its start and its end only; the error text between the brackets is
    // left open.
    EXPECT_EQ(log.lines[0].rfind("stardrift: the system bus closed the connection (", 0), 0u) << log.lines[0];
    EXPECT_TRUE(log.lines[0].ends_with("): lock, sleep and the battery are no longer followed"))
        << log.lines[0];
    // To the host the loss looks like an ordinary unlock: the lock from the start, then its end.
    EXPECT_EQ(ScreenReports(),
              (std::vector<ScreenStatus>{ScreenStatus::LockedAndOff, ScreenStatus::Unlocked}));
    // The session bus still works.
    session->Call("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "SetActive",
                  [](sd_bus_message* m) { sd_bus_message_append(m, "b", 1); });
    EXPECT_TRUE(PumpUntil([](const SessionState& s) { return s.screenSaver; }));
}

} // namespace
} // namespace stardrift
