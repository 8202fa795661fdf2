// Camera-path files as a user writes them: any bytes give waypoints or a one-line refusal.
#include "app/starsets/StarSetFiles.h"
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stardrift::fuzz::RequireOneLineRefusal(stardrift::ParseCameraPath(stardrift::fuzz::Text(data, size)));
    return 0;
}
