// The wallpaper's status file as `stardrift status` reads it: any bytes give a status or a
// one-line refusal, and a status read writes back to a text that reads as the same status.
#include "app/hosts/WallpaperStatus.h"
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stardrift;
    const Result<WallpaperStatus> status = ParseWallpaperStatus(fuzz::Text(data, size));
    fuzz::RequireOneLineRefusal(status);
    if (status) {
        const std::string written = WallpaperStatusJson(*status);
        const Result<WallpaperStatus> again = ParseWallpaperStatus(written);
        fuzz::Require(again.Ok(), "a written status does not read", written);
        fuzz::Require(*again == *status, "a status changes on its way through the file", written);
    }
    return 0;
}
