// BuildIdentity: who this build of the app is, as set when it was built (the STARDRIFT_* cache
// variables and the project's version in CMakeLists.txt): its name, maker, pages and store id, and
// its version. Defined in a file CMake writes from BuildIdentity.cpp.in.
#pragma once

#include "ui/AppIdentity.h"

#include <string_view>

namespace stardrift {

// The identity the build was given; empty fields are ones it was not given.
AppIdentity BuildIdentity();
// The project's version: "0.1.0".
std::string_view BuildVersion();

} // namespace stardrift
