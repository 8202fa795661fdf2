// Where the built-in assets (star sets and camera paths) are read from: an installed program reads
// the ones installed beside it, a program in the build tree the source tree's assets/. The
// examples the README shows are found the same way.
// Not here: reading the files (StarSetFiles.h) or the user's own folders.
// Invariant: a program outside the build tree never reads the source tree, whatever is missing;
// a missing folder is left to the loaders to report.
#pragma once

#include <filesystem>
#include <string>

namespace stardrift {

// The places one program could take its built-in assets from.
struct AssetPlaces {
    std::string override;                    // $STARDRIFT_ASSETS; empty when unset or empty
    std::filesystem::path executable;        // the running program's file; empty when unknown
    std::filesystem::path installedRelative; // from the program's folder to its installed assets
    std::filesystem::path installedDir;      // the installed assets under the configured prefix
    std::filesystem::path buildTree;         // the build tree the program was built in
    std::filesystem::path sourceAssets;      // the source tree's assets/
};

// The folder of built-in assets: the override when given; else <program's folder>/installedRelative
// when that folder exists; else sourceAssets when the program lives inside buildTree; else that
// installed folder all the same. With no program file, installedDir.
std::filesystem::path ChooseBuiltInAssetsDir(const AssetPlaces& places);

// ChooseBuiltInAssetsDir for this program: $STARDRIFT_ASSETS, /proc/self/exe and the folders the
// build was configured with (../share/stardrift from bin/ by default).
std::filesystem::path BuiltInAssetsDir();

// The folder of the examples the README shows (demo.txt, my-stars.json), chosen as
// ChooseBuiltInAssetsDir chooses but with no variable to override it: installed with the README
// (../share/doc/stardrift/examples from bin/ by default), or the source tree's examples/ for a
// program in the build tree.
std::filesystem::path ExamplesDir();

} // namespace stardrift
