// DesktopRun: see DesktopRun.h. One thread: each turn handles the display's events first, then
// turns the frame loop, then waits in the poll loop for the deadline the frame loop gave, or for
// an event when nothing can be seen.
#include "app/hosts/DesktopRun.h"

#include "app/App.h"
#include "app/hosts/BatteryRule.h"
#include "app/hosts/DesktopFrames.h"
#include "app/hosts/FrameLoop.h"
#include "app/hosts/HeadlessStats.h"
#include "app/hosts/HostVisibility.h"
#include "app/hosts/LiveSettings.h"
#include "app/hosts/SessionReports.h"
#include "app/hosts/WallpaperStatus.h"
#include "app/starsets/Content.h"
#include "backends/dbus/SessionStates.h"
#include "backends/os/OsServices.h"
#include "platform/WallpaperHost.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace stardrift {

namespace {

// What a wallpaper service reports: never the settings activity, never the preview (the
// preview is the settings window's to show); the screen and dark mode as the session says.
class DesktopReports final : public WallpaperHost {
public:
    explicit DesktopReports(Log& log) : log_(log) {}
    using WallpaperHost::ReportActivity;
    using WallpaperHost::ReportDarkMode;
    using WallpaperHost::ReportPreview;
    using WallpaperHost::ReportScreenStatus;
    void OpenPreview() override {
        HostLine(log_, "wallpaper: the preview is the settings window's; open it with stardrift preview");
    }

private:
    Log& log_;
};

// Seen while some surface is not covered, and the host's own screen reports allow it.
// A frame waits, as if hidden, while a seen surface still waits for the compositor to ask for
// its next one (Wayland's frame callback): the answer wakes the poll, and the frame is drawn
// then, so the compositor's pace and ours never beat against each other.
class DesktopVisibility final : public Visibility {
public:
    DesktopVisibility(const DesktopBackend& desktop, WallpaperHost& host)
        : desktop_(desktop), reports_(host) {}
    bool CanBeSeen() const override { return Shown() && !desktop_.AnyWaiting(); }
    // What the status says: shown, whether or not a frame callback is due.
    bool Shown() const { return desktop_.AnyVisible() && reports_.CanBeSeen(); }

private:
    const DesktopBackend& desktop_;
    HostVisibility reports_;
};

// The app and its outside world on the desktop.
class Wallpaper {
public:
    Wallpaper(Log& log, PreferenceStore& prefs, ScreenSize screen)
        : host_(log),
          app_(WithSystemPlace(AppServices{&log, &clock_, &random_, &prefs, nullptr, &host_, nullptr}, log),
               screen, LoadAppContent(log)) {
        host_.ReportActivity(false);
        host_.ReportPreview(false);
        app_.Pointer().ShowOverlay(false); // the bare wallpaper: no overlay drawn, no presses taken
    }
    App& GetApp() { return app_; }
    DesktopReports& Host() { return host_; }

private:
    SystemWallClock clock_;
    SystemRandom random_;
    DesktopReports host_;
    App app_;
};

// "drawing on HDMI-1 1920x1080, DP-1 1080x1920 (covered: eDP-1)", "paused (covered)", or the
// session's reason to pause, which hides every surface: "paused (locked)".
std::string StateText(const DesktopBackend& desktop, PauseReason session) {
    if (session != PauseReason::None) {
        return "paused (" + std::string(PauseReasonName(session)) + ")";
    }
    std::string drawing, covered;
    for (const DesktopSurface& s : desktop.Surfaces()) {
        std::string& into = s.covered ? covered : drawing;
        into += (into.empty() ? "" : ", ") + s.name;
        if (!s.covered) {
            into += " " + std::to_string(s.width) + "x" + std::to_string(s.height);
        }
    }
    if (drawing.empty()) {
        return "paused (covered)";
    }
    return "drawing on " + drawing + (covered.empty() ? "" : " (covered: " + covered + ")");
}

// A surface newly covered shows its last frame as its background; one uncovered drops it.
void FollowPauses(DesktopBackend& desktop, DesktopFrames& frames, std::vector<bool>& paused) {
    if (!desktop.KeepsLastFrames()) {
        return; // the compositor keeps showing the last buffer by itself
    }
    const auto surfaces = desktop.Surfaces();
    paused.resize(surfaces.size(), false);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        if (surfaces[i].covered && !paused[i] && frames.CaptureLast(i)) {
            desktop.ShowPaused(i, frames.Last(i));
            paused[i] = true;
        } else if (!surfaces[i].covered && paused[i]) {
            desktop.Resume(i);
            paused[i] = false;
        }
    }
}

// Samples kept for --stats: an hour at 30 frames a second; frames beyond are not sampled, so
// measuring never grows the process.
constexpr std::int64_t kStatsSamples = 108'000;

// One run on the desktop: the app, its frame loop over the desktop's surfaces, what it publishes
// of its state, and the end. Made once everything it draws with exists.
class DesktopRunOn final : public DesktopRun {
public:
    DesktopRunOn(const WallpaperOptions& options, DesktopBackend& desktop, PollLoop& poll,
                 SqlitePreferenceStore& prefs, Log& log)
        : options_(options), desktop_(desktop), poll_(poll), log_(log),
          wallpaper_(log, prefs,
                     ScreenSize{desktop.Surfaces().front().width, desktop.Surfaces().front().height}),
          frames_(wallpaper_.GetApp(), desktop, log), visibility_(desktop, wallpaper_.Host()),
          loop_(wallpaper_.GetApp(), clock_, &frames_, visibility_) {
        if (options.stats) {
            stats_.Reserve(kStatsSamples);
        }
        poll.Watch(desktop.Fd(), [] {}); // the events themselves are read at the top of each turn
        if (session_.Fd() >= 0) {
            poll.Watch(session_.Fd(), [this] { session_.Process(); });
        }
        FollowSavedSettings(prefs);
    }

    // Runs until a stop signal; false when the surfaces can no longer be drawn on.
    bool Run() override {
        if (!frames_.Sync()) {
            return false;
        }
        running_ = true;
        Follow();
        for (;;) {
            const bool changed = desktop_.TakeEvents();
            if (desktop_.Lost()) {
                return false;
            }
            if (changed) {
                if (!frames_.Sync()) {
                    return false;
                }
                Follow();
            }
            const FrameWait wait = Turn();
            if (desktop_.FlushAndPending()) {
                continue; // events arrived while drawing: take them before sleeping
            }
            std::optional<double> deadline =
                wait.kind == FrameWait::Kind::Deadline ? std::optional<double>(wait.deadline) : std::nullopt;
            if (const std::optional<double> recheck = desktop_.RecheckAt()) {
                deadline = deadline ? std::min(*deadline, *recheck) : *recheck; // a wait may go stale
            }
            if (poll_.Wait(deadline) == PollLoop::Woke::Stop) {
                return true;
            }
        }
    }

    // The end: the last frames stay on the root and the status file goes. A window given by id
    // is another program's (a screen saver's): the desktop's background is not its to set. A
    // Wayland compositor has no root to leave them on.
    void End(std::ostream& out) override {
        const bool desktop = !options_.windowId && desktop_.KeepsLastFrames();
        if (desktop) {
            LeaveLastFrames();
        }
        RemoveWallpaperStatus();
        if (options_.stats) {
            out << stats_.Line(turns_, loop_.Drawn(), ShownStars(wallpaper_.GetApp())) << std::flush;
        }
        HostLine(log_, std::string("wallpaper: ended by ") +
                           (poll_.StopSignal() == SIGINT ? "SIGINT" : "SIGTERM") +
                           (desktop ? "; the last frame stays as the desktop background" : ""));
    }

private:
    // Each surface's last frame (a paused one's is kept) becomes the root's background.
    void LeaveLastFrames() {
        std::vector<const Image*> last;
        for (std::size_t i = 0; i < desktop_.Surfaces().size(); ++i) {
            const bool have = (i < paused_.size() && paused_[i]) || frames_.CaptureLast(i);
            last.push_back(have ? &frames_.Last(i) : nullptr);
        }
        if (Result<void> left = desktop_.LeaveOnRoot(last); !left) {
            HostLine(log_, "wallpaper: " + left.Error());
        }
    }

    // What other processes save to prefs shows from the next frame: the watch is one more fd of
    // the poll, so a covered wallpaper still sleeps until something arrives. Without, one line.
    void FollowSavedSettings(SqlitePreferenceStore& prefs) {
        Result<std::unique_ptr<LiveSettings>> live = LiveSettings::Create(wallpaper_.GetApp(), prefs);
        if (!live) {
            HostLine(log_,
                     "wallpaper: settings saved elsewhere show here only after a restart: " + live.Error());
            return;
        }
        live_ = std::move(*live);
        poll_.Watch(live_->Fd(), [this] { live_->OnReadable(); });
    }

    // One turn of the frame loop, measured for --stats and the status.
    FrameWait Turn() {
        const FrameMark mark = FrameMark::Now();
        const std::int64_t drawn = loop_.Drawn();
        loop_.SetRateCap(RateCap()); // read each turn: a BatteryFps saved elsewhere counts at once
        const FrameWait wait = loop_.Turn();
        ++turns_;
        if (loop_.Drawn() > drawn) {
            const double now = clock_.NowSeconds();
            minute_.AddFrame(now, CpuSeconds() - mark.cpu);
            if (options_.stats && drawn > 0 && static_cast<std::int64_t>(stats_.Samples()) < kStatsSamples) {
                stats_.Record(mark); // the first frame is start-up
            }
            if (now - published_ >= kStatusSeconds) {
                Publish(now);
            }
        }
        return wait;
    }

    // The battery rule's cap on the frame loop's pace; none on mains power.
    std::optional<double> RateCap() {
        return BatteryRateCap(wallpaper_.GetApp().Record(), sessionState_.onBattery);
    }

    // Drawing on the screen saver's own window, this is what the screen saver (and the lock it
    // guards) shows: neither hides it. Only sleep and a session switched away still do.
    SessionState AsSeenHere(SessionState state) const {
        if (options_.screenSaver) {
            state.screenSaver = false;
            state.locked = false;
        }
        return state;
    }

    // A change of the session's states: the host's reports of it, then what it changes here.
    // The start values come before Run, which follows them then.
    void OnSession(const SessionState& said) {
        const SessionState now = AsSeenHere(said);
        const SessionReports reports = SessionReportsFor(sessionState_, now);
        sessionState_ = now;
        sessionPause_ = reports.pause;
        if (reports.screenStatus) {
            wallpaper_.Host().ReportScreenStatus(*reports.screenStatus);
        }
        if (reports.darkMode) {
            wallpaper_.Host().ReportDarkMode(*reports.darkMode);
        }
        if (running_) {
            Follow();
        }
    }

    // What changed on the desktop: pauses and resumes per surface, the scene's screen, the state.
    void Follow() {
        FollowPauses(desktop_, frames_, paused_);
        wallpaper_.GetApp().Ctx().screen = frames_.SurfaceSize();
        const std::string state = StateText(desktop_, sessionPause_);
        if (state != said_) {
            HostLine(log_, "wallpaper: " + state + "; " + std::to_string(loop_.Drawn()) + " frames drawn");
            said_ = state;
        }
        Publish(clock_.NowSeconds());
    }

    // Writes the status file; a failure is said once, and the wallpaper goes on.
    void Publish(double now) {
        published_ = now;
        WallpaperStatus status;
        status.pid = static_cast<int>(getpid());
        const bool seen = visibility_.Shown();
        status.state = seen ? WallpaperState::Drawing : WallpaperState::Paused;
        status.reason = seen                                 ? PauseReason::None
                        : sessionPause_ != PauseReason::None ? sessionPause_
                                                             : PauseReason::Covered;
        status.battery = sessionState_.onBattery;
        status.fps = seen ? minute_.Fps(now) : 0.0; // the last minute's rate is not drawn now
        status.fpsCap = RateCap();
        status.cpuMsPerFrame = minute_.CpuMsPerFrame(now);
        for (const DesktopSurface& s : desktop_.Surfaces()) {
            status.surfaces.push_back({s.name, s.width, s.height, s.covered});
        }
        status.framesDrawn = static_cast<std::uint64_t>(loop_.Drawn());
        if (Status written = WriteWallpaperStatus(status); !written && !statusFailed_) {
            HostLine(log_, "wallpaper: the status file cannot be written (" + written.Error() +
                               "); stardrift status will not see this wallpaper");
            statusFailed_ = true;
        }
    }

    // About once a second while drawing, so `stardrift status` shows a fresh rate.
    static constexpr double kStatusSeconds = 1.0;

    const WallpaperOptions& options_;
    DesktopBackend& desktop_;
    PollLoop& poll_;
    Log& log_;
    SystemMonotonicClock clock_;
    Wallpaper wallpaper_;
    std::unique_ptr<LiveSettings> live_; // after the app: it goes first
    DesktopFrames frames_;               // after the app, before the desktop goes: its GL passes
    DesktopVisibility visibility_;
    FrameLoop loop_;
    FrameMinuteStats minute_;
    HeadlessStats stats_;
    std::vector<bool> paused_;
    std::string said_;
    std::int64_t turns_ = 0;
    double published_ = -1e300;
    bool statusFailed_ = false;
    bool running_ = false;
    SessionState sessionState_;
    PauseReason sessionPause_ = PauseReason::None;
    // Last: its start values arrive while it is made, and reach everything above.
    SessionStates session_{log_, [this](const SessionState& now) { OnSession(now); }};
};

} // namespace

std::unique_ptr<DesktopRun> DesktopRun::Make(const WallpaperOptions& options, DesktopBackend& desktop,
                                             PollLoop& poll, SqlitePreferenceStore& prefs, Log& log) {
    return std::make_unique<DesktopRunOn>(options, desktop, poll, prefs, log);
}

} // namespace stardrift
