// The desktop wallpaper host: see DesktopWallpaper.h. Here the command's side: the window id's
// text, and what is opened in which order before the run (DesktopRun.h) and closed after it.
#include "app/hosts/DesktopWallpaper.h"

#include "app/Echo.h"
#include "app/hosts/DesktopRun.h"
#include "app/hosts/WallpaperLock.h"
#include "app/hosts/WallpaperStatus.h"
#include "backends/os/OsServices.h"
#include "backends/os/PollLoop.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "backends/wayland/WaylandDesktop.h"
#include "backends/x11/X11Desktop.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace stardrift {

Result<std::uint32_t> ParseWindowId(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    // Any 32-bit id is well-formed, as the wire carries it; whether a window has it is the
    // server's to say (one with the top three bits set never exists: ids have 29 bits).
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > 0xFFFFFFFF) {
        return Failure(
            "window id " + Echoed(text) +
            " is not valid; expected a window id such as 0x1a00003 or 27262979 (xwininfo shows it)");
    }
    return static_cast<std::uint32_t>(value);
}

namespace {

// Wayland where the session is one ($WAYLAND_DISPLAY), unless a window or the root was asked
// for: those are X11's (XWayland's) to give.
bool UseWayland(const WallpaperOptions& options) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0' && !options.windowId && !options.root;
}

// The backend the session has, opened, with the lines about how it draws.
Result<std::unique_ptr<DesktopBackend>> OpenDesktop(const WallpaperOptions& options, Log& log) {
    if (UseWayland(options)) {
        auto wayland = WaylandDesktop::Open(WaylandOptions{}, log);
        if (!wayland) {
            return Failure(wayland.Error());
        }
        HostLine(log, "wallpaper: rendering with " + (*wayland)->Description());
        return std::unique_ptr<DesktopBackend>(std::move(*wayland));
    }
    DesktopOptions desktopOptions;
    desktopOptions.window = options.windowId;
    desktopOptions.screenSaver = options.screenSaver;
    desktopOptions.root = options.root;
    auto x11 = X11Desktop::Open(desktopOptions, log);
    if (!x11) {
        return Failure(x11.Error());
    }
    HostLine(log, "wallpaper: rendering with " + (*x11)->Description());
    if (!(*x11)->Composited()) {
        HostLine(log, "wallpaper: no compositor runs; the X server's visibility events count as well");
    }
    return std::unique_ptr<DesktopBackend>(std::move(*x11));
}

} // namespace

int RunWallpaper(const WallpaperOptions& options, std::ostream& out, Log& log) {
    // First of all: the stop signals are blocked before the GL driver starts any thread.
    auto poll = PollLoop::Create();
    if (!poll) {
        HostLine(log, "wallpaper: " + poll.Error());
        return 1;
    }
    // Before the display: a second wallpaper is refused before it draws anything. A window given
    // by id is a screen saver's, drawn while the desktop's own wallpaper runs on: not locked.
    // Without a private runtime folder there is no lock, and no status either: the status's
    // line says why, once.
    const std::optional<WallpaperLock> lock =
        options.windowId ? std::nullopt : std::optional<WallpaperLock>(WallpaperLock::Take());
    if (lock && lock->State() == WallpaperLock::Outcome::Held) {
        HostLine(log, "wallpaper: a stardrift wallpaper already runs (pid " + std::to_string(lock->Holder()) +
                          "); this one does not start");
        return 1;
    }
    auto desktop = OpenDesktop(options, log);
    if (!desktop) {
        HostLine(log, "wallpaper: " + desktop.Error());
        return 1;
    }
    // The store outlives the run: it closes after the app has let go of it.
    SqlitePreferenceStore prefs(
        options.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options.prefs), log);
    std::unique_ptr<DesktopRun> run = DesktopRun::Make(options, **desktop, **poll, prefs, log);
    if (!run->Run()) {
        RemoveWallpaperStatus();
        return 1;
    }
    run->End(out);
    return 0;
}

} // namespace stardrift
