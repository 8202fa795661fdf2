// The headless host: see HeadlessHost.h.
#include "app/hosts/HeadlessHost.h"

#include "app/App.h"
#include "app/hosts/FrameLoop.h"
#include "app/hosts/HeadlessShots.h"
#include "app/hosts/HeadlessStats.h"
#include "app/hosts/HostVisibility.h"
#include "app/hosts/SimulatedClocks.h"
#include "app/hosts/WallpaperLauncher.h"
#include "app/script/NameList.h"
#include "app/script/Script.h"
#include "app/script/ScriptExecutor.h"
#include "app/script/ScriptRunner.h"
#include "app/starsets/AssetsDir.h"
#include "app/starsets/Content.h"
#include "backends/os/OsServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/DeviceUtility.h"
#include "platform/HostNotice.h"
#include "platform/WallpaperHost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace stardrift {

namespace {

// The offscreen renderer as the frame loop's sink: the picture keeps --size whatever the script's
// screen says, and an offscreen target has nothing to present.
class RendererSink final : public FrameSink {
public:
    RendererSink(FrameRenderer& renderer, ScreenSize size) : renderer_(renderer), size_(size) {}
    ScreenSize SurfaceSize() const override { return size_; }
    void Draw(const RenderView& view) override { renderer_.Draw(view); }
    void Present() override {}

private:
    FrameRenderer& renderer_;
    ScreenSize size_;
};

// The preview it is asked for is a line; so is the desktop wallpaper the settings window would
// start with it.
class ScriptedHost final : public WallpaperHost {
public:
    ScriptedHost(Log& log, const std::string& prefs)
        : log_(log), launcher_(WallpaperLauncher::Mode::LogOnly, ExecutablePath(), prefs, "headless", log) {}
    using WallpaperHost::ReportActivity;
    using WallpaperHost::ReportDarkMode;
    using WallpaperHost::ReportPreview;
    using WallpaperHost::ReportScreenStatus;
    void OpenPreview() override {
        HostLine(log_, "open the live-wallpaper preview");
        launcher_.StartUnlessRunning();
    }

private:
    Log& log_;
    WallpaperLauncher launcher_;
};

// Records each call as a "utility: " line instead of acting; a share also shows the notice a
// desktop shows after copying, so a shot after it has the toast.
class LoggingUtility final : public DeviceUtility {
public:
    LoggingUtility(Log& log, MonotonicClock& clock) : log_(log), clock_(clock) {}
    bool isActivity() override { return activity; }
    void OpenUriIntent(std::string_view uri) override { Line("open " + std::string(uri)); }
    void Share(std::string_view subject, std::string_view text) override {
        std::string oneLine(text); // the look's line follows on the same log line
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        Line("share " + std::string(subject) + ": " + oneLine);
        notice.ShowShared(subject, clock_.NowSeconds());
    }
    void startReview() override { Line("review"); }

    bool activity = false;
    HostNotice notice;

private:
    void Line(const std::string& text) { log_.Write(std::string(kUtilityLinePrefix) + text); }
    Log& log_;
    MonotonicClock& clock_;
};

// One run: the app and its outside world, which the script reaches through ScriptHost.
class Run final : public ScriptHost {
public:
    Run(const HeadlessOptions& options, Log& log, PreferenceStore& prefs, AppContent content)
        : clock_(options.startUtcTicks.value_or(SystemWallClock().NowUtcTicks()), ZoneOffsetTicks()),
          host_(log, options.prefs), utility_(log, frames_),
          app_(WithSystemPlace(
                   AppServices{
                       &log, &clock_, &random_, &prefs, nullptr, &host_, &utility_, {}, options.identity},
                   log),
               ScreenSize{options.width, options.height}, std::move(content)),
          executor_(app_, *this, log) {
        app_.ShowNotices(utility_.notice, frames_);
        utility_.activity = options.activity;
        // What a wallpaper service reports when it starts.
        host_.ReportActivity(options.activity);
        if (!options.activity) {
            host_.ReportPreview(false);
        }
    }

    App& GetApp() { return app_; }
    SimulatedClock& Clock() { return clock_; }
    // The frames' time: the frame loop's clock, and the one notices are shown by.
    SimulatedFrameClock& Frames() { return frames_; }
    ScriptExecutor& Executor() { return executor_; }
    WallpaperHost& Host() { return host_; }

    void ReportScreenStatus(ScreenStatus status) override { host_.ReportScreenStatus(status); }
    void ReportFlag(HostFlag flag, bool on) override {
        switch (flag) {
        case HostFlag::Activity:
            utility_.activity = on;
            host_.ReportActivity(on);
            return;
        case HostFlag::Preview:
            host_.ReportPreview(on);
            return;
        case HostFlag::Dark:
            host_.ReportDarkMode(on);
            return;
        }
    }
    void AdvanceClock(double seconds) override { clock_.Advance(seconds); }

private:
    SimulatedClock clock_;
    SimulatedFrameClock frames_;
    SystemRandom random_;
    ScriptedHost host_;
    LoggingUtility utility_;
    App app_;
    ScriptExecutor executor_;
};

std::filesystem::path PrefsPath(const HeadlessOptions& options) {
    return options.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options.prefs);
}

// The commands of --script, none without it; nullopt after the line refusing the file.
std::optional<std::vector<TimedCommand>> ReadScript(const HeadlessOptions& options, Log& log) {
    if (options.script.empty()) {
        return std::vector<TimedCommand>{};
    }
    Result<std::vector<TimedCommand>> loaded = LoadScript(options.script, "headless", ExamplesDir(), log);
    if (!loaded) {
        HostLine(log, loaded.Error());
        return std::nullopt;
    }
    return std::move(*loaded);
}

// The renderer of a rendering run, null for --no-render; the failure when none can be made.
Result<std::unique_ptr<FrameRenderer>> MakeRenderer(const HeadlessOptions& options,
                                                    const FrameRendererFactory& renderers) {
    if (!options.render) {
        return std::unique_ptr<FrameRenderer>();
    }
    if (!renderers) {
        return Failure("no renderer");
    }
    return renderers(options.width, options.height);
}

std::optional<RendererSink> SinkFor(FrameRenderer* renderer, const HeadlessOptions& options) {
    if (renderer == nullptr) {
        return std::nullopt;
    }
    return std::optional<RendererSink>(std::in_place, *renderer, ScreenSize{options.width, options.height});
}

// The frames of one run, turned on simulated time: the frame loop over the app, the shots
// written from its frames, the statistics of --stats.
class Frames {
public:
    // Each must outlive this; renderer is null when nothing is rendered.
    Frames(const HeadlessOptions& options, Run& run, FrameRenderer* renderer, Log& log)
        : options_(options), run_(run), renderer_(renderer), log_(log), shots_(options.outDir, renderer, log),
          sink_(SinkFor(renderer, options)), visibility_(run.Host()),
          loop_(run.GetApp(), run.Frames(), sink_ ? &*sink_ : nullptr, visibility_, options.fps) {
        if (options.stats) {
            stats_.Reserve(options.frames.value_or(INT64_MAX));
        }
    }

    // Turns until the run's length (--frames, --seconds, else the script's last command or three
    // seconds) or a quit. 0 done, 1 a shot could not be written, 2 a command failed.
    int TurnAll(ScriptRunner& runner) {
        const double seconds = options_.seconds.value_or(
            options_.frames ? 1e300 : (runner.Commands().empty() ? 3.0 : runner.LastAt()));
        const std::int64_t frames = options_.frames.value_or(INT64_MAX);
        SimulatedFrameClock& time = run_.Frames();
        int status = 0;
        while (turns_ < frames && !run_.Executor().Quitting()) {
            due_.clear();
            if (!runner.RunDue(time.now, due_)) {
                return 2;
            }
            if (!Turn()) {
                status = 1;
            }
            if (time.now >= seconds - 1e-9 && runner.Finished()) {
                break;
            }
        }
        return status;
    }

    // Writes the frame last drawn as name; false when it could not be written.
    bool Shoot(const std::string& name) {
        if (renderer_ && loop_.Drawn() == 0) {
            HostLine(log_,
                     "shot " + name + " skipped: no frame has been drawn yet, the screen was never seen");
            return true;
        }
        return shots_.Write(name); // the frame last drawn, also while nothing can be seen
    }

    std::string StatsLine() const { return stats_.Line(turns_, loop_.Drawn(), ShownStars(run_.GetApp())); }

private:
    // One turn of the loop, then the shots due at it; false when one could not be written.
    bool Turn() {
        SimulatedFrameClock& time = run_.Frames();
        const FrameMark mark = FrameMark::Now();
        const std::int64_t stepped = loop_.Stepped();
        const FrameWait wait = loop_.Turn();
        ++turns_;
        if (loop_.Stepped() > stepped) {
            run_.Executor().EndFrame();
            if (options_.stats && stepped > 0) { // the first frame is start-up
                stats_.Record(mark);
            }
        }
        bool written = true;
        for (const std::string& shot : due_) {
            if (!Shoot(shot)) {
                written = false;
            }
        }
        // Simulated time replaces the wait: on to the deadline, or, while nothing can be seen, one
        // frame period, so the wall clock and the script go on.
        const double until =
            wait.kind == FrameWait::Kind::Deadline ? wait.deadline : time.now + loop_.Period();
        MoveClocksTo(until, time, run_.Clock());
        return written;
    }

    const HeadlessOptions& options_;
    Run& run_;
    FrameRenderer* renderer_;
    Log& log_;
    HeadlessShots shots_;
    HeadlessStats stats_;
    std::optional<RendererSink> sink_;
    HostVisibility visibility_;
    FrameLoop loop_;
    std::int64_t turns_ = 0; // the frames of --frames and of the stats: the loop's turns
    std::vector<std::string> due_;
};

} // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream& out, Log& log,
                const FrameRendererFactory& renderers) {
    if (options.listNames) {
        SqlitePreferenceStore prefs(PrefsPath(options), log);
        Run run(options, log, prefs, LoadAppContent(log));
        ListNames(run.GetApp(), ScreenSize{options.width, options.height}, out);
        return 0;
    }
    std::optional<std::vector<TimedCommand>> script = ReadScript(options, log);
    if (!script) {
        return 2;
    }
    SqlitePreferenceStore prefs(PrefsPath(options), log);
    Run run(options, log, prefs, LoadAppContent(log));
    if (!run.Executor().Check(*script)) {
        return 2;
    }
    ScriptRunner runner(std::move(*script), run.Executor());
    Result<std::unique_ptr<FrameRenderer>> renderer = MakeRenderer(options, renderers);
    if (!renderer) {
        HostLine(log, "headless: cannot render (" + renderer.Error() + "); --no-render runs the logic only");
        return 1;
    }
    Frames frames(options, run, renderer->get(), log);
    int status = frames.TurnAll(runner);
    if (status == 2) {
        return 2;
    }
    if (!options.finalShot.empty() && !frames.Shoot(options.finalShot)) {
        status = 1;
    }
    if (options.stats) {
        out << frames.StatsLine();
    }
    return status;
}

} // namespace stardrift
