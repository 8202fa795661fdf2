// NameList: what `stardrift headless --list-names` prints, every name a script can use, read off
// the assembled app, so the list cannot fall behind the overlay or the channels. Runs nothing.
#pragma once

#include "app/App.h"

#include <ostream>

namespace stardrift {

// Prints, one line each, fields separated by tabs:
//   element NAME KIND shown|hidden X Y W H [OPTION ...]
// for every overlay object with a rectangle, in tree order; KIND as KindName gives it; shown as
// the app stands now; X Y W H its rectangle in whole pixels on a screen of that size (origin at
// the top left, see UiLayout.h); a drop-down's options follow, index 0 first. Then
//   channel NAME TAKES
// for every channel, TAKES as TakesText gives it ("no value", "a whole number", "a number").
void ListNames(App& app, ScreenSize screen, std::ostream& out);

} // namespace stardrift
