// LoadAppContent: see Content.h.
#include "app/starsets/Content.h"

#include "app/starsets/AssetsDir.h"
#include "app/starsets/StarSetFiles.h"
#include "engine/SmoothPath.h"

namespace stardrift {

// Gives each loader the built-in folder and the user's, star sets first, then moves every camera
// path into its own heap object, because the content holds paths by pointer.
AppContent LoadAppContent(Log& log) {
    AppContent content;
    content.starSets = LoadStarSets(BuiltInAssetsDir() / "stars", UserStarSetsDir(), log);
    for (SmoothPath& path : LoadCameraPaths(BuiltInAssetsDir() / "paths", UserCameraPathsDir(), log)) {
        content.cameraPaths.push_back(std::make_unique<SmoothPath>(std::move(path)));
    }
    return content;
}

} // namespace stardrift
