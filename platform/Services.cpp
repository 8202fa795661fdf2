// Services: the check of what a context is made of; see Services.h.
#include "platform/Services.h"

#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace stardrift {

namespace {

// One required service: whether it is set, and the line that says what to give when not.
struct Required {
    bool set;
    // The line handed to Failure as it stands when set is false, so it has to name the field and
    // what to supply.
    const char* missing;
};

} // namespace

// The optional host and utility have no entry here, so leaving them null still passes. A newly
// required service needs its own entry.
Status CheckServices(const Services& s) {
    // Entry order decides which gap is reported: with clock and prefs both null, the caller gets
    // the clock line.
    const Required required[] = {
        {s.log != nullptr,
         "Services::log is missing: give the context a Log (StderrLog, or FakeLog in tests)"},
        {s.clock != nullptr,
         "Services::clock is missing: give the context a WallClock (SystemWallClock, or FakeWallClock in "
         "tests)"},
        {s.random != nullptr,
         "Services::random is missing: give the context a Random (SystemRandom, or FakeRandom in tests)"},
        {s.prefs != nullptr, "Services::prefs is missing: give the context a PreferenceStore (the SQLite "
                             "store, or FakePreferenceStore in tests)"},
        {s.sensors != nullptr, "Services::sensors is missing: give the context Sensors (ManualSensors at "
                               "rest, or FakeSensors in tests)"},
        {s.tweens != nullptr,
         "Services::tweens is missing: give the context a Tweens (TweenRunner, or FakeTweens in tests)"},
        {s.touch != nullptr, "Services::touch is missing: give the context a TouchInput (TouchTracker, or "
                             "FakeTouchInput in tests)"},
    };
    for (const Required& r : required) {
        if (!r.set) {
            return Failure(r.missing);
        }
    }
    return {};
}

void FailWiring(std::string_view line) {
    // A string_view need not end in a null character, which fputs relies on, so the text is
    // assembled in a string first.
    std::string text(kHostLinePrefix);
    text += line;
    text += '\n';
    std::fputs(text.c_str(), stderr);
    // abort need not flush open streams, so the line is pushed out before it.
    std::fflush(stderr);
    std::abort();
}

} // namespace stardrift
