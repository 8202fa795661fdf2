// The desktop wallpaper host: see DesktopWallpaper.h. One thread: each turn handles the
// display's events first, then turns the frame loop, then waits in the poll loop for the
// deadline the frame loop gave, or for an event when nothing can be seen.
#include "app/DesktopWallpaper.h"

#include "app/App.h"
#include "app/Content.h"
#include "app/DesktopFrames.h"
#include "app/FrameLoop.h"
#include "app/HeadlessStats.h"
#include "app/HostVisibility.h"
#include "platform/WallpaperHost.h"
#include "platform/os/OsServices.h"
#include "platform/os/PollLoop.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "platform/x11/X11Desktop.h"

#include <charconv>
#include <csignal>
#include <vector>

namespace stardrift {

namespace {

// What a wallpaper service reports: never the settings activity, never the preview. The
// preview is the settings window's to show.
class DesktopReports final : public WallpaperHost {
public:
    explicit DesktopReports(Log& log) : log_(log) {}
    using WallpaperHost::ReportActivity;
    using WallpaperHost::ReportPreview;
    void OpenPreview() override {
        HostLine(log_, "wallpaper: the preview is the settings window's; open it with stardrift preview");
    }

private:
    Log& log_;
};

// Seen while some surface is not wholly covered, and the host's own screen reports allow it.
class DesktopVisibility final : public Visibility {
public:
    DesktopVisibility(const X11Desktop& desktop, WallpaperHost& host) : desktop_(desktop), reports_(host) {}
    bool CanBeSeen() const override { return desktop_.AnyVisible() && reports_.CanBeSeen(); }

private:
    const X11Desktop& desktop_;
    HostVisibility reports_;
};

// The app and its outside world on the desktop.
class Wallpaper {
public:
    Wallpaper(Log& log, PreferenceStore& prefs, ScreenSize screen)
        : host_(log), app_(AppServices{&log, &clock_, &random_, &prefs, nullptr, &host_, nullptr}, screen,
                           LoadAppContent(log)) {
        host_.ReportActivity(false);
        host_.ReportPreview(false);
        app_.Pointer().ShowOverlay(false); // the bare wallpaper: no overlay drawn, no presses taken
    }
    App& GetApp() { return app_; }
    WallpaperHost& Host() { return host_; }

private:
    SystemWallClock clock_;
    SystemRandom random_;
    DesktopReports host_;
    App app_;
};

// "drawing on HDMI-1 1920x1080, DP-1 1080x1920 (covered: eDP-1)" or "paused (covered)".
std::string StateText(const X11Desktop& desktop) {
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
void FollowPauses(X11Desktop& desktop, DesktopFrames& frames, std::vector<bool>& paused) {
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

} // namespace

Result<std::uint32_t> ParseWindowId(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > 0x1FFFFFFF) {
        return Failure(
            "window id \"" + text +
            "\" is not valid; expected a window id such as 0x1a00003 or 27262979 (xwininfo shows it)");
    }
    return static_cast<std::uint32_t>(value);
}

int RunWallpaper(const WallpaperOptions& options, std::ostream& out, Log& log) {
    // First of all: the stop signals are blocked before the GL driver starts any thread.
    auto poll = PollLoop::Create();
    if (!poll) {
        HostLine(log, "wallpaper: " + poll.Error());
        return 1;
    }
    DesktopOptions desktopOptions;
    desktopOptions.window = options.windowId;
    desktopOptions.screenSaver = options.screenSaver;
    desktopOptions.root = options.root;
    auto opened = X11Desktop::Open(desktopOptions, log);
    if (!opened) {
        HostLine(log, "wallpaper: " + opened.Error());
        return 1;
    }
    X11Desktop& desktop = **opened;
    HostLine(log, "wallpaper: rendering with " + desktop.Description());
    if (!desktop.Composited()) {
        HostLine(log, "wallpaper: no compositor runs; the X server's visibility events count as well");
    }

    SqlitePreferenceStore prefs(
        options.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options.prefs), log);
    const DesktopSurface& first = desktop.Surfaces().front();
    auto wallpaper = std::make_unique<Wallpaper>(log, prefs, ScreenSize{first.width, first.height});
    App& app = wallpaper->GetApp();
    auto frames = std::make_unique<DesktopFrames>(app, desktop, log);
    if (!frames->Sync()) {
        return 1;
    }
    DesktopVisibility visibility(desktop, wallpaper->Host());
    SystemMonotonicClock clock;
    FrameLoop loop(app, clock, frames.get(), visibility);
    (*poll)->Watch(desktop.Fd(), [] {}); // the events themselves are read at the top of each turn

    HeadlessStats stats;
    if (options.stats) {
        stats.Reserve(kStatsSamples);
    }
    std::vector<bool> paused;
    std::string said;
    std::int64_t turns = 0;
    auto follow = [&] {
        FollowPauses(desktop, *frames, paused);
        app.Ctx().screen = frames->SurfaceSize();
        const std::string state = StateText(desktop);
        if (state != said) {
            HostLine(log, "wallpaper: " + state + "; " + std::to_string(loop.Drawn()) + " frames drawn");
            said = state;
        }
    };
    follow();
    for (;;) {
        if (desktop.TakeEvents()) {
            if (!frames->Sync()) {
                return 1;
            }
            follow();
        }
        const FrameMark mark = FrameMark::Now();
        const std::int64_t drawn = loop.Drawn();
        const FrameWait wait = loop.Turn();
        ++turns;
        if (options.stats && loop.Drawn() > drawn && drawn > 0 &&
            static_cast<std::int64_t>(stats.Samples()) < kStatsSamples) {
            stats.Record(mark); // the first frame is start-up
        }
        if (desktop.FlushAndPending()) {
            continue; // events arrived while drawing: take them before sleeping
        }
        const std::optional<double> deadline =
            wait.kind == FrameWait::Kind::Deadline ? std::optional<double>(wait.deadline) : std::nullopt;
        if ((*poll)->Wait(deadline) == PollLoop::Woke::Stop) {
            break;
        }
    }

    // The end: the last frames stay on the root, the store closes, then the windows go.
    std::vector<const Image*> last;
    for (std::size_t i = 0; i < desktop.Surfaces().size(); ++i) {
        const bool have = (i < paused.size() && paused[i]) || frames->CaptureLast(i);
        last.push_back(have ? &frames->Last(i) : nullptr);
    }
    if (Result<void> left = desktop.LeaveOnRoot(last); !left) {
        HostLine(log, "wallpaper: " + left.Error());
    }
    if (options.stats) {
        out << stats.Line(turns, loop.Drawn(), ShownStars(app)) << std::flush;
    }
    HostLine(log, std::string("wallpaper: ended by ") +
                      ((*poll)->StopSignal() == SIGINT ? "SIGINT" : "SIGTERM") +
                      "; the last frame stays as the desktop background");
    frames.reset();
    wallpaper.reset();
    return 0;
}

} // namespace stardrift
