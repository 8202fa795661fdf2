// The headless host: see HeadlessHost.h.
#include "app/HeadlessHost.h"

#include "app/App.h"
#include "app/Content.h"
#include "app/HeadlessShots.h"
#include "app/HeadlessStats.h"
#include "app/Script.h"
#include "platform/DeviceUtility.h"
#include "platform/UiWidgets.h"
#include "platform/WallpaperHost.h"
#include "platform/os/OsServices.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "scene/MoveCamera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

namespace stardrift {

namespace {

// The wall clock of a headless run: moves only with the frames and the script.
class SimulatedClock final : public WallClock {
public:
    SimulatedClock(std::int64_t utc, std::int64_t zoneOffset) : utc_(utc), zoneOffset_(zoneOffset) {}
    // The offset was fixed at construction, so local time keeps a constant distance from UTC for
    // the whole run, even across a daylight-saving change.
    std::int64_t NowLocalTicks() override { return utc_ + zoneOffset_; }
    std::int64_t NowUtcTicks() override { return utc_; }
    void Advance(double seconds) {
        utc_ += static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond));
    }

private:
    std::int64_t utc_;
    std::int64_t zoneOffset_;
};

// The using lines make the Report methods public here, so that Run can play the system's part and
// send the app the events a real host would.
class ScriptedHost final : public WallpaperHost {
public:
    explicit ScriptedHost(Log& log) : log_(log) {}
    using WallpaperHost::ReportActivity;
    using WallpaperHost::ReportDarkMode;
    using WallpaperHost::ReportPreview;
    using WallpaperHost::ReportScreenStatus;
    void OpenPreview() override { HostLine(log_, "open the live-wallpaper preview"); }

private:
    Log& log_;
};

// Records each call as a "utility: " line instead of acting.
class LoggingUtility final : public DeviceUtility {
public:
    explicit LoggingUtility(Log& log) : log_(log) {}
    bool isActivity() override { return activity; }
    void OpenUriIntent(std::string_view uri) override { Line("open " + std::string(uri)); }
    void Share(std::string_view subject, std::string_view text) override {
        Line("share " + std::string(subject) + ": " + std::string(text));
    }
    void startReview() override { Line("review"); }

    bool activity = false;

private:
    void Line(const std::string& text) { log_.Write("utility: " + text); }
    Log& log_;
};

std::int64_t ZoneOffsetTicks() {
    SystemWallClock system;
    return system.NowLocalTicks() - system.NowUtcTicks();
}

// One run: the app, its outside world, and the script's cursor.
class Run {
public:
    // Keeps references to options and log and hands the app a pointer to prefs, so all three must
    // outlive the Run. Without a start time the simulated clock begins at the real current time.
    Run(const HeadlessOptions& options, Log& log, PreferenceStore& prefs, AppContent content)
        : options_(options), log_(log),
          clock_(options.startUtcTicks.value_or(SystemWallClock().NowUtcTicks()), ZoneOffsetTicks()),
          host_(log), utility_(log),
          app_(AppServices{&log, &clock_, &random_, &prefs, nullptr, &host_, &utility_},
               ScreenSize{options.width, options.height}, std::move(content)),
          width_(options.width), height_(options.height) {
        // The app can learn this in two ways, by asking the utility or by hearing the host's
        // report, so both must be given the same value. Execute does the same for a scripted
        // change.
        utility_.activity = options.activity;
        // What a wallpaper service reports when it starts.
        host_.ReportActivity(options.activity);
        if (!options.activity) {
            host_.ReportPreview(false);
        }
    }

    App& GetApp() { return app_; }
    SimulatedClock& Clock() { return clock_; }
    // After a frame: a scripted shake lasts one frame.
    void EndFrame() {
        // Shake sets the count to 1, so the first EndFrame after it brings the count to 0 and puts
        // the saved acceleration back. At 0 nothing is touched.
        if (shakeFrames_ > 0 && --shakeFrames_ == 0) {
            app_.OwnSensors().SetAcceleration(accelerationBeforeShake_);
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Runs one command; false (with a logged line) when it cannot.
    bool Execute(const ScriptCommand& c);
    bool quit = false;

private:
    // Returns false whatever it logs, so a command can log and give up in one return statement.
    bool Fail(const ScriptCommand& c, const std::string& what) {
        HostLine(log_, "script line " + std::to_string(c.line) + ": " + what);
        return false;
    }
    SceneObject* Element(const ScriptCommand& c);

    const HeadlessOptions& options_;
    Log& log_;
    SimulatedClock clock_;
    SystemRandom random_;
    ScriptedHost host_;
    LoggingUtility utility_;
    // Declared after the clock, random source, host and utility because it is given their
    // addresses: they are constructed before it and destroyed after it. Moving it up would break
    // that.
    App app_;
    int width_, height_;
    int shakeFrames_ = 0; // frames left of a scripted shake
    Vec3 accelerationBeforeShake_{0.0f, -1.0f, 0.0f};
};

// Finds the overlay element named by the command's first word and insists that it is active along
// with its parents, so a script cannot use a control that is not shown. On null the reason is
// already logged, and the caller just returns false.
SceneObject* Run::Element(const ScriptCommand& c) {
    SceneObject* o = app_.GetOverlay().Find(c.words[0]);
    if (!o) {
        Fail(c, "no element named \"" + c.words[0] + "\"");
        return nullptr;
    }
    if (!o->ActiveInHierarchy()) {
        Fail(c, "\"" + c.words[0] + "\" is hidden, so it cannot be used");
        return nullptr;
    }
    return o;
}

// Applies a command at once, but the app's next Step comes only after all commands due for that
// frame, so several commands can act on the same frame. A false return makes RunHeadless end the
// run.
bool Run::Execute(const ScriptCommand& c) {
    const auto& w = c.words;
    const auto& n = c.numbers;
    switch (c.verb) {
    case ScriptVerb::Screen:
        width_ = static_cast<int>(n[0]);
        height_ = static_cast<int>(n[1]);
        // Changes only the size the app believes the screen has. The render target and the view
        // built for it keep the size from the options.
        app_.Ctx().screen = {width_, height_};
        return true;
    case ScriptVerb::Host:
        if (w[0] == "screen") {
            const ScreenStatus s = w[1] == "Unlocked"       ? ScreenStatus::Unlocked
                                   : w[1] == "LockedAndOn"  ? ScreenStatus::LockedAndOn
                                   : w[1] == "LockedAndAOD" ? ScreenStatus::LockedAndAOD
                                                            : ScreenStatus::LockedAndOff;
            host_.ReportScreenStatus(s);
        } else {
            const bool b = w[1] == "true";
            if (w[0] == "activity") {
                utility_.activity = b;
                host_.ReportActivity(b);
            } else if (w[0] == "preview") {
                host_.ReportPreview(b);
            } else {
                host_.ReportDarkMode(b);
            }
        }
        return true;
    case ScriptVerb::Gyro:
        app_.OwnSensors().SetRotationRate({float(n[0]), float(n[1]), float(n[2])});
        return true;
    case ScriptVerb::Accel:
        app_.OwnSensors().SetAcceleration({float(n[0]), float(n[1]), float(n[2])});
        return true;
    case ScriptVerb::Shake:
        // Saves the acceleration only when no shake is pending. With two shakes in one frame, the
        // second would otherwise save the shaken -3.5 as the value to restore, and the shake would
        // never end.
        if (shakeFrames_ == 0) {
            accelerationBeforeShake_ = app_.OwnSensors().Acceleration();
        }
        app_.OwnSensors().SetAcceleration({0.0f, -3.5f, 0.0f}); // well over the threshold, for one frame
        shakeFrames_ = 1;
        return true;
    case ScriptVerb::Touch:
        // An "up" also presses first, so that the touch moves to the given point before Release
        // lifts it there.
        app_.Touch().Press(0, float(n[0]), float(n[1])); // down, move, or where it lifts
        if (w[0] == "up") {
            app_.Touch().Release(0);
        }
        return true;
    case ScriptVerb::Swipe:
        w[0] == "left" ? app_.Mover().MoveLeft() : app_.Mover().MoveRight();
        return true;
    case ScriptVerb::Clock:
        // Moves the wall clock alone. The script's own time t does not jump, so later commands
        // still fall due at their written times.
        clock_.Advance(n[0]);
        return true;
    case ScriptVerb::Raise: {
        const AppChannels::Found ch = app_.Channels().Find(w[0]);
        // The value must suit the kind of channel found. For an integer channel, "2" is raised,
        // while "2.5" fails the floor test and ends in the last branch with "takes a whole
        // number".
        if (ch.none && w.size() == 1) {
            ch.none->Raise();
        } else if (ch.integer && w.size() == 2 && n[0] == std::floor(n[0])) {
            ch.integer->Raise(static_cast<std::int32_t>(n[0]));
        } else if (ch.real && w.size() == 2) {
            ch.real->Raise(static_cast<float>(n[0]));
        } else if (!ch.none && !ch.integer && !ch.real) {
            return Fail(c, "no channel named \"" + w[0] + "\"");
        } else {
            return Fail(c, "channel \"" + w[0] + "\" takes " +
                               (ch.none      ? "no value"
                                : ch.integer ? "a whole number"
                                             : "a number"));
        }
        return true;
    }
    case ScriptVerb::Click:
    case ScriptVerb::Select:
    case ScriptVerb::Toggle:
    case ScriptVerb::Slide: {
        SceneObject* o = Element(c);
        if (!o) {
            return false;
        }
        if (c.verb == ScriptVerb::Click) {
            if (auto* b = o->GetComponent<UiButton>()) {
                b->Click();
                return true;
            }
            return Fail(c, "\"" + w[0] + "\" is not a button");
        }
        if (c.verb == ScriptVerb::Select) {
            auto* d = o->GetComponent<UiDropdown>();
            if (!d) {
                return Fail(c, "\"" + w[0] + "\" is not a drop-down");
            }
            // The range is checked on the double, before the cast, so a huge number is refused
            // rather than converted. With 3 options, 0 to 2 pass and 3 is refused; a fraction such
            // as 1.5 is cut to 1.
            if (n[0] < 0 || n[0] >= static_cast<double>(d->options.size())) {
                return Fail(c, "\"" + w[0] + "\" has options 0.." +
                                   std::to_string(int(d->options.size()) - 1) + ", not " + w[1]);
            }
            d->SetValue(static_cast<std::int32_t>(n[0]));
            return true;
        }
        if (c.verb == ScriptVerb::Toggle) {
            if (auto* t = o->GetComponent<UiToggle>()) {
                t->SetIsOn(w[1] == "on");
                return true;
            }
            return Fail(c, "\"" + w[0] + "\" is not a toggle");
        }
        if (auto* s = o->GetComponent<UiSlider>()) {
            s->SetValue(static_cast<float>(n[0]));
            return true;
        }
        return Fail(c, "\"" + w[0] + "\" is not a slider");
    }
    case ScriptVerb::Shot: // written by the frame loop, after the frame is drawn
        return true;
    case ScriptVerb::Quit:
        quit = true;
        return true;
    }
    return true;
}

// Adds up the star counts of the active StarField components under the active stars object;
// without such an object the result is 0.
std::size_t ShownStars(App& app) {
    std::size_t n = 0;
    if (SceneObject* stars = app.Controller().ActiveStars()) {
        stars->ForEachActiveComponent<StarField>([&n](StarField& f) { n += f.stars.size(); });
    }
    return n;
}

// Reads the file in binary, so its bytes arrive unchanged. An empty file is not an error: it gives
// an empty string.
Result<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failure("cannot read " + path);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Loads the script, builds the app and the optional renderer, then loops: run due commands, step,
// advance the clock, draw, write shots. Returns 2 when the script cannot be read or parsed or a
// command fails, 1 when rendering cannot start or a shot fails, and otherwise 0.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, Log& log,
                const FrameRendererFactory& renderers) {
    ScriptParse script;
    if (!options.script.empty()) {
        const Result<std::string> text = ReadFile(options.script);
        if (!text) {
            HostLine(log, "headless: " + text.Error());
            return 2;
        }
        script = ParseScript(*text);
        if (!script.error.empty()) {
            HostLine(log, "script " + options.script + ": " + script.error);
            return 2;
        }
    }

    // Declared before run so that the store outlives the app, which holds a pointer to it.
    SqlitePreferenceStore prefs(
        options.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options.prefs), log);
    Run run(options, log, prefs, LoadAppContent(log));
    App& app = run.GetApp();

    std::unique_ptr<FrameRenderer> renderer;
    if (options.render) {
        // An empty factory is turned into a failed Result, so it takes the same error path as a
        // renderer that could not be made.
        auto made = renderers ? renderers(options.width, options.height)
                              : Result<std::unique_ptr<FrameRenderer>>(Failure("no renderer"));
        if (!made) {
            HostLine(log, "headless: cannot render (" + made.Error() + "); --no-render runs the logic only");
            return 1;
        }
        renderer = std::move(*made);
    }
    // Borrows the renderer, which stays owned here; the pointer is null when the run does not
    // render.
    HeadlessShots shots(options.outDir, renderer.get(), log);

    const double lastCommand = script.commands.empty() ? 0.0 : script.commands.back().at;
    // An explicit length wins. With only a frame count, 1e300 leaves the count to end the run.
    // Otherwise the run lasts until the last command's time, or 3 seconds without commands. Taking
    // the last command's time relies on the commands being in time order, as does the loop below.
    const double seconds =
        options.seconds.value_or(options.frames ? 1e300 : (script.commands.empty() ? 3.0 : lastCommand));
    const std::int64_t frames = options.frames.value_or(INT64_MAX);

    HeadlessStats stats;
    if (options.stats && options.frames) {
        stats.Reserve(*options.frames);
    }
    std::size_t next = 0;
    double t = 0.0;
    int status = 0;
    for (std::int64_t frame = 0; frame < frames && !run.quit; ++frame) {
        std::vector<std::string> due;
        // The tolerance absorbs rounding in the summed t. At 10 fps, ten steps of 0.1 add up to
        // slightly less than 1.0, and without it a command at 1.0 would run one frame late.
        for (; next < script.commands.size() && script.commands[next].at <= t + 1e-9; ++next) {
            const ScriptCommand& c = script.commands[next];
            if (c.verb == ScriptVerb::Shot) {
                // Held back until this frame is drawn, so the picture includes commands that come
                // later in the script but fall due in the same frame.
                due.push_back(c.words[0]);
            } else if (!run.Execute(c)) {
                // Leaves at once: this frame is not stepped, and shots already queued for it, the
                // final shot and the statistics are all skipped.
                return 2;
            }
            // Drops the commands after the quit, but the current frame is still stepped and drawn
            // and its queued shots written; the loop's condition then ends the run.
            if (run.quit) {
                break;
            }
        }
        const FrameMark mark = FrameMark::Now();
        // Without a fixed rate the app's target is read anew each frame, since a command or
        // setting may change it: a target of 30 gives steps of 1/30 second. The max keeps a zero
        // or negative target from giving an infinite or backward step.
        const double dt =
            options.fps ? 1.0 / *options.fps : 1.0 / std::max(1, app.Ctx().render.targetFrameRate);
        // The order matters: the app sees the wall clock as it stood at the start of the frame,
        // and EndFrame may end a shake only after Step has had the chance to see it.
        app.Step(static_cast<float>(dt));
        run.Clock().Advance(dt);
        run.EndFrame();
        if (renderer) {
            renderer->Draw(app.BuildRenderView(options.width, options.height)); // the picture keeps --size
        }
        if (options.stats && frame > 0) { // the first frame is start-up
            stats.Record(mark);
        }
        for (const std::string& shot : due) {
            if (!shots.Write(shot)) {
                // A failed shot only marks the exit status; the run goes on, so later shots are
                // still tried.
                status = 1;
            }
        }
        t += dt;
        // Both conditions must hold, so a short length does not cut off the script: with a length
        // of 2 and a command at 5, the run goes on until that command has had its frame. A frame
        // limit or a quit can still end it sooner.
        if (t >= seconds - 1e-9 && next >= script.commands.size()) {
            break;
        }
    }
    // Taken after the loop, so it shows the last frame drawn.
    if (!options.finalShot.empty() && !shots.Write(options.finalShot)) {
        status = 1;
    }
    if (options.stats) {
        out << stats.Line(ShownStars(app));
    }
    return status;
}

// Accepts either plain digits, read as seconds since the Unix epoch, or a UTC time with a closing
// Z: "60" and "1970-01-01T00:01:00Z" give the same ticks. Empty text skips the digits branch and
// then fails to parse as a time.
std::optional<std::int64_t> ParseStartTime(const std::string& text) {
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        // Twelve digits reach the year 33658; more would overflow the ticks.
        return text.size() <= 12 ? std::optional<std::int64_t>(std::stoll(text) * kTicksPerSecond)
                                 : std::nullopt;
    }
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    // Exactly one Z must follow the seconds and end the text, so a missing Z, an offset such as
    // +02:00 or trailing spaces are refused.
    if (in.fail() || in.get() != 'Z' || in.peek() != EOF) {
        return std::nullopt;
    }
    // timegm reads the fields as UTC; mktime would apply the machine's time zone and shift the
    // result.
    return static_cast<std::int64_t>(timegm(&tm)) * kTicksPerSecond;
}

} // namespace stardrift
