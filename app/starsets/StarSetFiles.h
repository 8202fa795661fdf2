// Star-set and camera-path files: reading the JSON files users and we write by hand into star-set
// templates and looped camera paths, and where the user's own live ($XDG_DATA_HOME/stardrift/;
// the built-in folder is AssetsDir.h's).
// Not here: generating stars (scene/StarSet.h) or choosing a set or path (the scene controller).
// Invariant: a bad file costs exactly one log line naming it and the problem; nothing throws out
// of here and the other files still load.
#pragma once

#include "engine/SmoothPath.h"
#include "engine/Template.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Result.h"
#include "scene/StarSet.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

// The largest star count of a set, all layers together: beyond it a set only costs memory and
// frame time without looking denser.
inline constexpr std::uint32_t kMaxStarSetCount = 1000000;

// A file's content read as a star set: the description, or what is wrong with it in one phrase
// (no file name; the loader adds that). fallbackName names the set when the file gives no name.
// Text nested deeper than 8 levels is refused before any of it is built, and a phrase quotes at
// most 40 characters of the file, so no content can make reading it recurse or a line run long.
Result<StarSetDescription> ParseStarSet(std::string_view text, std::string_view fallbackName);

// A file's content read as a camera path: its waypoints (the path loops through them), or what
// is wrong, as for a star set.
Result<std::vector<Vec3>> ParseCameraPath(std::string_view text);

// The user's own files: <XDG data home>/stardrift/stars and .../paths.
std::filesystem::path UserStarSetsDir();
std::filesystem::path UserCameraPathsDir();

// The star-set templates, in collection order: the *.json files of builtInDir sorted by file
// name, then those of userDir sorted likewise. Each bad file is skipped with one line
// "stardrift: star set <path> skipped: <problem>". A missing builtInDir is one line; a missing
// userDir is silent. Stars are generated when a template is first built; a sky layer, of either
// folder's sets, reads the catalogue in the folder "sky" beside builtInDir.
std::vector<Template> LoadStarSets(const std::filesystem::path& builtInDir,
                                   const std::filesystem::path& userDir, Log& log);

// The looped camera paths, in the same order and with the same rules ("camera path <path>
// skipped: <problem>"). Keep the vector unchanged while the cart or TrackManager point into it.
std::vector<SmoothPath> LoadCameraPaths(const std::filesystem::path& builtInDir,
                                        const std::filesystem::path& userDir, Log& log);

} // namespace stardrift
