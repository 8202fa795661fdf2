// HeadlessShots: writes a headless run's PNG shots into its output directory, made on demand, and
// says in the log what became of each one. Writes only the frame the renderer last drew; choosing
// when (after the frame a shot is due in) is the frame loop's business.
#pragma once

#include "app/hosts/FrameRenderer.h"
#include "platform/Log.h"

#include <string>

namespace stardrift {

class HeadlessShots {
public:
    // renderer is null when nothing is rendered (--no-render). renderer and log must outlive this.
    HeadlessShots(std::string outDir, FrameRenderer* renderer, Log& log);

    // Writes the frame last drawn as outDir/name and logs "wrote PATH"; false after logging
    // "shot PATH failed: WHY". Without a renderer it logs "shot NAME skipped: ..." and returns true:
    // a logic-only run has nothing to write, which is not a failure.
    bool Write(const std::string& name);

private:
    std::string outDir_;
    FrameRenderer* renderer_;
    Log& log_;
};

} // namespace stardrift
