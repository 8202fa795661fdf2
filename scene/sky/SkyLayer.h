// SkyLayer: fills a star set's child object as the real sky: the catalogue's stars (a StarField at
// infinity), the Milky Way's glow and, when asked, the constellations' figures (a SkyMesh at
// infinity), all in the sky frame and carried to the wall clock's date, and the SkyTurn that
// stands them over the observer each frame. Everything is read and made here, once per build of
// the set; nothing is kept between builds.
#pragma once

#include "scene/StarSet.h"

#include <filesystem>

namespace stardrift {

class SceneObject;

// Fills object (not yet live; its scene's context gives the wall clock and the log) from the
// catalogue in skyDir. A catalogue file that cannot be read is one host line naming it, and the
// layer then shows what the other files give (no stars when stars.bin is the one).
void BuildSkyLayer(SceneObject& object, const StarLayer& layer, const std::filesystem::path& skyDir);

} // namespace stardrift
