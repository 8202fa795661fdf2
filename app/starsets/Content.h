// The app's content from disk: the star-set templates and the camera paths, built-in first,
// then the user's own. Bad files are skipped with a line each; an empty result still runs.
#pragma once

#include "app/App.h"
#include "platform/Log.h"

namespace stardrift {

AppContent LoadAppContent(Log& log);

} // namespace stardrift
