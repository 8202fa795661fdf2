// SelectGradient: see SelectGradient.h. The header holds the whole component; this file only
// compiles it into stardrift_ui, so a change that breaks it fails the build, not a later user.
#include "ui/SelectGradient.h"
