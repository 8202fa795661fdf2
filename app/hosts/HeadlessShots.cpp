// HeadlessShots: see HeadlessShots.h. A directory that cannot be made shows as the PNG write's own
// failure, which names the path.
#include "app/hosts/HeadlessShots.h"

#include <filesystem>
#include <utility>

namespace stardrift {

HeadlessShots::HeadlessShots(std::string outDir, FrameRenderer* renderer, Log& log)
    : outDir_(std::move(outDir)), renderer_(renderer), log_(log) {}

bool HeadlessShots::Write(const std::string& name) {
    if (!renderer_) {
        HostLine(log_, "shot " + name + " skipped: nothing is rendered with --no-render");
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir_, ec);
    const std::string path = (std::filesystem::path(outDir_) / name).string();
    if (const Status written = renderer_->WritePng(path); !written) {
        HostLine(log_, "shot " + path + " failed: " + written.Error());
        return false;
    }
    HostLine(log_, "wrote " + path);
    return true;
}

} // namespace stardrift
