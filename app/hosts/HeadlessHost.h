// The headless host: runs the assembled wallpaper without a window, on a simulated wall clock,
// driven by a script, optionally rendering offscreen and writing PNG frames. The host's own
// wallpaper-host reports come from the script; the device utility's calls are written to the log
// as "utility: " lines instead of being carried out.
// Frame order: drags under way move (ScriptExecutor::BeginFrame), commands due at the frame's
// time run (shots wait), the frame loop turns (FrameLoop.h: it steps and draws while the
// wallpaper can be seen), then the shots due are written from the frame last drawn. Simulated time replaces
// the loop's waiting: each turn moves it, and the wall clock with it, to the next deadline, or by one frame
// period while nothing can be seen
// (`host screen LockedAndOff` or `LockedAndAOD`), so the script goes on.
#pragma once

#include "app/BuildIdentity.h"
#include "app/hosts/FrameRenderer.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace stardrift {

struct HeadlessOptions {
    int width = 1080;
    int height = 2340;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<double> fps; // frame clock override; else 1 / the scene's target frame rate
    std::string prefs;         // empty: the default store
    std::string outDir = ".";  // where shot writes
    std::string script;        // file; empty: none
    std::optional<std::int64_t> startUtcTicks;
    bool activity = false;
    bool render = true;
    bool stats = false;
    std::string finalShot;  // written after the last frame when not empty (the no-argument run)
    bool listNames = false; // print the names a script can use (NameList.h) and run nothing
    AppIdentity identity = BuildIdentity(); // who the app is: which link buttons it shows
};

// Runs the host; renderers is asked for one renderer when rendering is on. A script is read and
// checked against the assembled app (ScriptExecutor::Check) before the renderer is made and the
// first frame runs. With listNames the app is assembled as for a run, the names are printed at
// --size and nothing else happens. Returns the exit status: 0 done, 2 a bad option or script line,
// 1 the run failed (no renderer, a frame could not be written).
int RunHeadless(const HeadlessOptions& options, std::ostream& out, Log& log,
                const FrameRendererFactory& renderers);

} // namespace stardrift
