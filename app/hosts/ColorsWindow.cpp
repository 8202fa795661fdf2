// ColorsWindow: see ColorsWindow.h.
#include "app/hosts/ColorsWindow.h"

#include "app/hosts/HeadlessShots.h"
#include "app/hosts/WindowSurface.h"
#include "app/overlay/ColorsDemo.h"
#include "app/script/ColorsScript.h"
#include "app/script/ScriptRunner.h"
#include "app/starsets/AssetsDir.h"
#include "backends/os/OsServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <algorithm>
#include <vector>

namespace stardrift {

namespace {

constexpr double kScriptedFrameSeconds = 1.0 / 60.0;
// Longest step the demo is given at once. After ten seconds asleep in the event wait it advances
// by a third of a second, not ten.
constexpr double kMaxStepSeconds = 1.0 / 3.0;

void DrawFrame(ColorsDemo& demo, WindowSurface& surface) {
    const ScreenSize size = surface.SurfaceSize();
    surface.Draw(demo.BuildRenderView(size.width, size.height));
    surface.Present();
}

// What a user's event does; false when the window is to close.
bool Handle(const WindowEvent& e, ColorsDemo& demo, SdlWindow& window) {
    PointerRouter& router = demo.Pointer();
    switch (e.kind) {
    case WindowEvent::Kind::Close:
        return false;
    case WindowEvent::Kind::Resized:
        // Only the context's size is updated here; DrawFrame asks the surface for its own size on
        // each frame.
        demo.Ctx().screen = window.DrawableSize();
        return true;
    case WindowEvent::Kind::PointerDown:
        router.Down(e.pointer, e.x, e.y);
        return true;
    case WindowEvent::Kind::PointerMove:
        // Moves with nothing pressed are dropped, so the router sees drags but no hovering.
        if (e.pressed) {
            router.Move(e.pointer, e.x, e.y);
        }
        return true;
    case WindowEvent::Kind::PointerUp:
        router.Up(e.pointer, e.x, e.y);
        return true;
    case WindowEvent::Kind::Wheel:
        router.Wheel(e.x, e.y, e.dy);
        return true;
    case WindowEvent::Kind::Key:
        if (e.key == WindowKey::Fullscreen) {
            window.ToggleFullscreen();
        }
        // Back closes the window; every other key, Fullscreen included, leaves it open.
        return e.key != WindowKey::Back;
    default:
        return true;
    }
}

int RunInteractive(ColorsDemo& demo, WindowSurface& surface) {
    SystemMonotonicClock clock;
    double last = clock.NowSeconds();
    // One frame is drawn before the loop, because the loop starts by blocking in Wait and the
    // window would have no picture until the first event.
    demo.Step(static_cast<float>(kScriptedFrameSeconds));
    DrawFrame(demo, surface);
    for (;;) {
        // Wait sleeps until something arrives, then Poll empties the queue, so a burst of ten
        // moves costs one step and one frame.
        std::optional<WindowEvent> e = surface.Window().Wait();
        while (e) {
            if (!Handle(*e, demo, surface.Window())) {
                return 0;
            }
            e = surface.Window().Poll();
        }
        const double now = clock.NowSeconds();
        // The clamp also turns a negative difference into 0. Time above the limit is dropped, not
        // carried over, since last moves to now either way.
        demo.Step(static_cast<float>(std::clamp(now - last, 0.0, kMaxStepSeconds)));
        last = now;
        DrawFrame(demo, surface);
    }
}

int RunScripted(ColorsDemo& demo, ColorsScript& script, WindowSurface& surface, const ColorsOptions& options,
                Log& log) {
    HeadlessShots shots(options.outDir, &surface, log);
    surface.keepFrames = true;
    int status = 0;
    std::vector<std::string> due;
    for (std::int64_t frame = 0;; ++frame) {
        // Time is computed from the frame number, not summed, so rounding does not build up: frame
        // 90 is at 1.5 seconds.
        const double now = static_cast<double>(frame) * kScriptedFrameSeconds;
        // The queue is still drained so that closing and resizing work; all other events are
        // discarded, leaving the script as the only source of input.
        while (const std::optional<WindowEvent> e = surface.Window().Poll()) {
            if (e->kind == WindowEvent::Kind::Close) {
                return status;
            }
            if (e->kind == WindowEvent::Kind::Resized) {
                demo.Ctx().screen = surface.Window().DrawableSize();
            }
        }
        // The list is reused from frame to frame; emptying it keeps an earlier frame's shots from
        // being written again.
        due.clear();
        // Commands run before the step and the draw, so a shot due now shows what this frame's
        // commands did.
        if (const Status ran = script.RunDue(now, due); !ran) {
            HostLine(log, ran.Error());
            return 2;
        }
        if (script.Quitting()) {
            return status;
        }
        demo.Step(static_cast<float>(kScriptedFrameSeconds));
        DrawFrame(demo, surface);
        for (const std::string& shot : due) {
            if (!shots.Write(shot)) {
                // A failed shot does not stop the run: later shots are still tried, and the exit
                // status remembers the failure.
                status = 1;
            }
        }
        // The small tolerance keeps rounding in the frame time from adding one more frame after
        // the last command.
        if (script.Finished() && now >= script.LastAt() - 1e-9) {
            return status;
        }
    }
}

} // namespace

int RunColors(const ColorsOptions& options, std::ostream&, Log& log) {
    std::vector<TimedCommand> commands;
    if (!options.script.empty()) {
        Result<std::vector<TimedCommand>> loaded = LoadScript(options.script, "colors", ExamplesDir(), log);
        if (!loaded) {
            HostLine(log, loaded.Error());
            return 2;
        }
        // The whole script is checked before a window is opened, so a bad one ends with 2 and
        // nothing shown.
        if (const Status fits = ColorsScript::Check(*loaded); !fits) {
            HostLine(log, fits.Error());
            return 2;
        }
        commands = std::move(*loaded);
    }
    SdlWindowOptions windowOptions;
    windowOptions.size = options.size;
    windowOptions.fitRatio = 9.0 / 16.0; // the demo's landscape panels, fitted as the settings window is
    windowOptions.vsync = options.vsync;
    windowOptions.title = "stardrift colors";
    auto surface = WindowSurface::Open(windowOptions, "colors", log);
    if (!surface) {
        HostLine(log, surface.Error());
        return 1;
    }
    // The panels store nothing; the context still wants a store, so it gets one in memory.
    SystemWallClock wallClock;
    SystemRandom random;
    SqlitePreferenceStore prefs(":memory:", log);
    // The demo is given pointers to the log, clock, random source and store, so these are declared
    // first and destroyed after it. The script below takes the demo's router and so comes later
    // still.
    ColorsDemo demo(AppServices{&log, &wallClock, &random, &prefs}, (*surface)->SurfaceSize());
    if (options.script.empty()) {
        return RunInteractive(demo, **surface);
    }
    ColorsScript script(std::move(commands), demo.Pointer());
    return RunScripted(demo, script, **surface, options, log);
}

} // namespace stardrift
