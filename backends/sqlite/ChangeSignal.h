// ChangeSignal: how a store tells the other stardrift processes on its file that it committed:
// a small file named "changed" beside the database, replaced by a rename after each commit, so
// that a watcher of the folder sees exactly one IN_MOVED_TO per commit and never a half-written
// file. It carries no data (the database does); it only says "look again". Where the file lives
// is decided here and nowhere else.
#pragma once

#include "platform/Result.h"

#include <filesystem>

namespace stardrift {

// The signal file of the database at dbPath: "changed" in its folder (the current directory for
// a bare file name).
std::filesystem::path ChangeSignalPath(const std::filesystem::path& dbPath);

// Writes a temporary file in signalPath's folder (named for this process, so two writers never
// share one) and renames it over signalPath. Ok when the rename happened, else the one-line reason,
// naming the file; a failed attempt leaves no temporary file behind.
// The temporary file is made anew (CreateFreshFile): never opened, never followed if a link.
Status WriteChangeSignal(const std::filesystem::path& signalPath);

// Removes the temporary files that writers killed between their create and their rename left
// in signalPath's folder (".changed.PID"), each whose PID runs no stardrift (nor this program)
// any more. Best effort and quiet: a file that cannot be removed stays for the next store.
void RemoveStaleChangeSignals(const std::filesystem::path& signalPath);

} // namespace stardrift
