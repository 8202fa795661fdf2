// The built-in assets' folder: see AssetsDir.h. The build passes its folders in as definitions
// to this file alone, so a new install prefix rebuilds nothing else.
#include "app/starsets/AssetsDir.h"

#include "backends/os/OsServices.h"

#include <cstdlib>
#include <system_error>

namespace stardrift {
namespace {

namespace fs = std::filesystem;

// Whether path lies inside dir, both taken with links resolved as far as they exist.
bool Inside(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path d = fs::weakly_canonical(dir, ec);
    if (ec || d.empty()) {
        return false;
    }
    const fs::path relative = p.lexically_relative(d);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

fs::path ChooseBuiltInAssetsDir(const AssetPlaces& places) {
    if (!places.override.empty()) {
        return places.override;
    }
    if (places.executable.empty()) {
        return places.installedDir;
    }
    const fs::path installed =
        (places.executable.parent_path() / places.installedRelative).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(installed, ec) && Inside(places.executable, places.buildTree)) {
        return places.sourceAssets;
    }
    return installed;
}

fs::path BuiltInAssetsDir() {
    const char* env = std::getenv("STARDRIFT_ASSETS");
    Result<fs::path> exe = ExecutablePath();
    return ChooseBuiltInAssetsDir(AssetPlaces{
        .override = env != nullptr ? env : "",
        .executable = exe ? std::move(*exe) : fs::path(),
        .installedRelative = STARDRIFT_INSTALLED_ASSETS_RELATIVE,
        .installedDir = STARDRIFT_INSTALLED_ASSETS_DIR,
        .buildTree = STARDRIFT_BUILD_DIR,
        .sourceAssets = STARDRIFT_SOURCE_ASSETS_DIR,
    });
}

fs::path ExamplesDir() {
    Result<fs::path> exe = ExecutablePath();
    return ChooseBuiltInAssetsDir(AssetPlaces{
        .override = "",
        .executable = exe ? std::move(*exe) : fs::path(),
        .installedRelative = STARDRIFT_INSTALLED_EXAMPLES_RELATIVE,
        .installedDir = STARDRIFT_INSTALLED_EXAMPLES_DIR,
        .buildTree = STARDRIFT_BUILD_DIR,
        .sourceAssets = STARDRIFT_SOURCE_EXAMPLES_DIR,
    });
}

} // namespace stardrift
