// The settings window host: see WindowHost.h.
#include "app/hosts/WindowHost.h"

#include "app/App.h"
#include "app/hosts/FrameLoop.h"
#include "app/hosts/HeadlessShots.h"
#include "app/hosts/HeadlessStats.h"
#include "app/hosts/HostVisibility.h"
#include "app/hosts/LiveSettings.h"
#include "app/hosts/SimulatedClocks.h"
#include "app/hosts/WallpaperLauncher.h"
#include "app/hosts/WindowInput.h"
#include "app/hosts/WindowReports.h"
#include "app/hosts/WindowSurface.h"
#include "app/script/ScriptExecutor.h"
#include "app/script/ScriptRunner.h"
#include "app/starsets/AssetsDir.h"
#include "app/starsets/Content.h"
#include "backends/os/OsServices.h"
#include "backends/sdl/DesktopUtility.h"
#include "backends/sdl/SdlWakeup.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/HostNotice.h"
#include "scene/MoveCamera.h"
#include "ui/AppIdentity.h"

#include <unistd.h>

#include <optional>
#include <variant>
#include <vector>

namespace stardrift {

namespace {

// The in-app review's page: the store's, where the build has a store id; none otherwise.
std::string ReviewLink(const AppIdentity& identity) {
    return identity.packageId.empty() ? std::string() : StoreDetailsLink(identity.packageId);
}

// Seen unless minimised, and unless a script's screen report says otherwise.
class WindowVisibility final : public Visibility {
public:
    explicit WindowVisibility(WallpaperHost& host) : reports_(host) {}
    bool CanBeSeen() const override { return !minimised && reports_.CanBeSeen(); }
    bool minimised = false;

private:
    HostVisibility reports_;
};

// The app and its outside world in the window; a script reaches the host's side through
// ScriptHost.
class Session final : public ScriptHost {
public:
    Session(const WindowOptions& options, Log& log, PreferenceStore& prefs, MonotonicClock& frameClock,
            ScreenSize screen)
        : simulated_(options.script.empty()
                         ? std::nullopt
                         : std::optional<SimulatedClock>(
                               std::in_place, options.startUtcTicks.value_or(SystemWallClock().NowUtcTicks()),
                               ZoneOffsetTicks())),
          utility_(log, frameClock, notice_, ReviewLink(BuildIdentity()), !options.preview),
          host_(
              log, [this](bool on) { utility_.SetActivity(on); }, options.preview),
          app_(WithSystemPlace(AppServices{&log,
                                           simulated_ ? static_cast<WallClock*>(&*simulated_) : &systemClock_,
                                           &random_, &prefs, nullptr, &host_, &utility_},
                               log),
               screen, LoadAppContent(log)),
          executor_(app_, *this, log),
          // A scripted window is a test or a demonstration: it says what it would start.
          launcher_(options.script.empty() ? WallpaperLauncher::Mode::Start
                                           : WallpaperLauncher::Mode::LogOnly,
                    ExecutablePath(), options.prefs, "window", log) {
        app_.ShowNotices(notice_, frameClock);
        if (!options.preview) { // `stardrift preview` has no settings to go back to
            app_.Pointer().SetBackAction([this] { Back(); });
        }
        host_.Start();
        ShowPreview(app_, host_.InPreview()); // `stardrift preview` is one from its first event
    }

    App& GetApp() { return app_; }
    ScriptExecutor& Executor() { return executor_; }
    WindowReports& Host() { return host_; }
    // What the overlay drawer shows over the scene for a moment (a share's "copied").
    const HostNotice& Notice() const { return notice_; }

    // Before a frame: enters the preview if it was asked for, with the desktop wallpaper started
    // first unless one runs; the router and the drawer follow.
    void TakePreviewRequest() {
        if (host_.PreviewPending()) {
            launcher_.StartUnlessRunning();
        }
        host_.TakePreviewRequest();
        ShowPreview(app_, host_.InPreview());
    }

    // Escape. False when the window should close: `stardrift preview` has no way back.
    bool Back() {
        if (host_.LeavePreview()) {
            ShowPreview(app_, false); // at once: the next press, in this same poll, is the settings'
            return true;
        }
        if (host_.InPreview()) {
            return !host_.StandalonePreview();
        }
        CloseFrontmost(app_);
        return true;
    }

    // Follows what other processes save to prefs from now on; woken by a thread of its own when
    // wake, else looked at by CheckSavedSettings. Without, one line says why, and the window goes on.
    void FollowSavedSettings(SqlitePreferenceStore& prefs, Log& log, bool wake) {
        Result<std::unique_ptr<LiveSettings>> live = LiveSettings::Create(app_, prefs);
        if (!live) {
            HostLine(log, "window: settings saved elsewhere show here only after a restart: " + live.Error());
            return;
        }
        live_ = std::move(*live);
        if (!wake) {
            return;
        }
        Result<std::unique_ptr<SdlWakeup>> wakeup = SdlWakeup::Start(live_->Fd());
        if (!wakeup) {
            HostLine(log,
                     "window: settings saved elsewhere show here only after a restart: " + wakeup.Error());
            live_.reset();
            return;
        }
        wakeup_ = std::move(*wakeup);
    }
    // Applies what another process saved, if anything arrived; then the wakeup looks again.
    void CheckSavedSettings() {
        if (live_) {
            live_->OnReadable();
        }
        if (wakeup_) {
            wakeup_->Rearm();
        }
    }

    void ReportScreenStatus(ScreenStatus status) override { host_.Report(status); }
    void ReportFlag(HostFlag flag, bool on) override { host_.Report(flag, on); }
    void AdvanceClock(double seconds) override {
        if (simulated_) {
            simulated_->Advance(seconds);
        }
    }

private:
    SystemWallClock systemClock_;
    std::optional<SimulatedClock> simulated_; // with a script: the wall clock moves with the frames
    SystemRandom random_;
    HostNotice notice_;
    DesktopUtility utility_;
    WindowReports host_;
    App app_;
    ScriptExecutor executor_;
    WallpaperLauncher launcher_;
    // After the app, so they go first; the wakeup watches the live settings' descriptor.
    std::unique_ptr<LiveSettings> live_;
    std::unique_ptr<SdlWakeup> wakeup_;
};

std::filesystem::path PrefsPath(const WindowOptions& options) {
    return options.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options.prefs);
}

// What a user's event does; false when the window is to close.
bool Handle(const WindowEvent& e, Session& session, SdlWindow& window, WindowVisibility& visibility,
            MouseGyro& gyro) {
    App& app = session.GetApp();
    switch (e.kind) {
    case WindowEvent::Kind::Close:
        return false;
    case WindowEvent::Kind::Minimised:
        visibility.minimised = true;
        return true;
    case WindowEvent::Kind::Restored:
        visibility.minimised = false;
        return true;
    case WindowEvent::Kind::Resized:
        app.Ctx().screen = window.DrawableSize();
        return true;
    case WindowEvent::Kind::Readable:
        session.CheckSavedSettings();
        return true;
    case WindowEvent::Kind::PointerLeft:
        gyro.Left();
        return true;
    case WindowEvent::Kind::PointerMove:
        if (e.mouse) {
            gyro.Moved(e.dx, e.dy);
        }
        if (e.pressed) {
            DeliverPointer(app, e.kind, e.pointer, e.x, e.y);
        }
        return true;
    case WindowEvent::Kind::PointerDown:
    case WindowEvent::Kind::PointerUp:
        DeliverPointer(app, e.kind, e.pointer, e.x, e.y);
        return true;
    case WindowEvent::Kind::Wheel:
        app.Pointer().Wheel(e.x, e.y, e.dy);
        return true;
    case WindowEvent::Kind::Key:
        break;
    }
    switch (e.key) {
    case WindowKey::Left:
        app.Mover().MoveLeft();
        return true;
    case WindowKey::Right:
        app.Mover().MoveRight();
        return true;
    case WindowKey::Shake:
        return session.Executor().Execute(TimedCommand{0.0, 0, ShakeCommand{}});
    case WindowKey::Back:
        return session.Back();
    case WindowKey::Fullscreen:
        window.ToggleFullscreen();
        return true;
    }
    return true;
}

// The interactive run: real time, the user's input, until the window is closed.
int RunInteractive(Session& session, SdlWindow& window, WindowSurface& sink, MonotonicClock& clock) {
    WindowVisibility visibility(session.Host());
    FrameLoop loop(session.GetApp(), clock, &sink, visibility);
    MouseGyro gyro;
    FrameWait wait = FrameWait::ForEvent();
    bool open = true;
    while (open) {
        while (open) {
            const std::optional<WindowEvent> e = window.Poll();
            if (!e) {
                break;
            }
            open = Handle(*e, session, window, visibility, gyro);
        }
        if (!open) {
            break;
        }
        session.TakePreviewRequest();
        const double now = clock.NowSeconds();
        if (wait.kind == FrameWait::Kind::Event || now >= wait.deadline) {
            gyro.BeforeFrame(now, window.DrawableSize(), session.GetApp().OwnSensors());
        }
        const std::int64_t stepped = loop.Stepped();
        wait = loop.Turn();
        if (loop.Stepped() > stepped) {
            session.Executor().EndFrame();
        }
        const std::optional<WindowEvent> e =
            wait.kind == FrameWait::Kind::Event ? window.Wait() : window.WaitUntil(wait.deadline);
        if (e) {
            open = Handle(*e, session, window, visibility, gyro);
        }
    }
    return 0;
}

// Beyond any frame rate a scene runs at: the stats' room for a script's frames.
constexpr double kMaxFramesPerSecond = 1000.0;

bool Shoots(const std::vector<TimedCommand>& script) {
    for (const TimedCommand& c : script) {
        if (std::holds_alternative<ShotCommand>(c.command)) {
            return true;
        }
    }
    return false;
}

// The scripted run: simulated time as in a headless run, no user input but closing the window.
// With stats, a frame's sample runs from its event poll to its present.
int RunScripted(Session& session, ScriptRunner& runner, SdlWindow& window, WindowSurface& sink,
                SimulatedFrameClock& time, const WindowOptions& options, std::ostream& out, Log& log) {
    WindowVisibility visibility(session.Host());
    FrameLoop loop(session.GetApp(), time, &sink, visibility);
    HeadlessShots shots(options.outDir, &sink, log);
    sink.keepFrames = Shoots(runner.Commands()); // a read-back costs a frame's worth of copying
    HeadlessStats stats;
    if (options.stats) {
        stats.Reserve(static_cast<std::int64_t>(runner.LastAt() * kMaxFramesPerSecond) + 2);
    }
    int status = 0;
    std::int64_t turns = 0;
    std::vector<std::string> due;
    auto finish = [&](int result) {
        if (options.stats) {
            out << stats.Line(turns, loop.Drawn(), ShownStars(session.GetApp()));
        }
        return result;
    };
    while (!session.Executor().Quitting()) {
        const FrameMark mark = FrameMark::Now();
        while (const std::optional<WindowEvent> e = window.Poll()) {
            if (e->kind == WindowEvent::Kind::Close) {
                return finish(status);
            }
            if (e->kind == WindowEvent::Kind::Resized) {
                session.GetApp().Ctx().screen = window.DrawableSize();
            }
        }
        // The run never sleeps, so it looks at the watch each turn instead of being woken: a
        // save that came before this turn shows in its frame.
        session.CheckSavedSettings();
        due.clear();
        if (!runner.RunDue(time.now, due)) {
            return 2;
        }
        session.TakePreviewRequest();
        const std::int64_t stepped = loop.Stepped();
        const FrameWait wait = loop.Turn();
        ++turns;
        if (loop.Stepped() > stepped) {
            session.Executor().EndFrame();
            if (options.stats && stepped > 0) { // the first frame is start-up
                stats.Record(mark);
            }
        }
        for (const std::string& shot : due) {
            if (loop.Drawn() == 0) {
                HostLine(log,
                         "shot " + shot + " skipped: no frame has been drawn yet, the screen was never seen");
            } else if (!shots.Write(shot)) {
                status = 1;
            }
        }
        const double until =
            wait.kind == FrameWait::Kind::Deadline ? wait.deadline : time.now + loop.Period();
        session.AdvanceClock(until - time.now);
        time.now = until;
        if (runner.Finished() && time.now >= runner.LastAt() - 1e-9) {
            break;
        }
    }
    return finish(status);
}

} // namespace

Result<ScreenSize> WindowOpeningSize(const WindowOptions& options) {
    SdlWindowOptions windowOptions;
    windowOptions.size = options.size;
    return SdlWindow::OpeningSize(windowOptions);
}

int RunWindow(const WindowOptions& options, std::ostream& out, Log& log) {
    std::vector<TimedCommand> script;
    if (!options.script.empty()) {
        Result<std::vector<TimedCommand>> loaded = LoadScript(options.script, "window", ExamplesDir(), log);
        if (!loaded) {
            HostLine(log, loaded.Error());
            return 2;
        }
        script = std::move(*loaded);
    }
    SdlWindowOptions windowOptions;
    windowOptions.size = options.size;
    windowOptions.vsync = options.vsync;
    windowOptions.title = options.preview ? "stardrift preview" : "stardrift";
    auto surface = WindowSurface::Open(windowOptions, "window", log);
    if (!surface) {
        HostLine(log, surface.Error());
        return kNoWindow;
    }
    WindowSurface& sink = **surface;
    SystemMonotonicClock clock;
    SimulatedFrameClock scripted; // a script's frames, and its notices, run on simulated time
    MonotonicClock& frameClock = options.script.empty() ? static_cast<MonotonicClock&>(clock) : scripted;
    std::optional<SqlitePreferenceStore> store(std::in_place, PrefsPath(options), log);
    SqlitePreferenceStore& prefs = *store;
    // The X server gone, SDL would wait on it for ever: the line, the store closed, the end.
    sink.Window().OnDisplayLost([&log, &store] {
        HostLine(log, "window: the X server closed the connection");
        store.reset();
        _exit(1);
    });
    Session session(options, log, prefs, frameClock, sink.SurfaceSize());
    session.FollowSavedSettings(prefs, log, options.script.empty());
    if (options.script.empty()) {
        return RunInteractive(session, sink.Window(), sink, clock);
    }
    if (!session.Executor().Check(script)) {
        return 2;
    }
    ScriptRunner runner(std::move(script), session.Executor());
    return RunScripted(session, runner, sink.Window(), sink, scripted, options, out, log);
}

} // namespace stardrift
