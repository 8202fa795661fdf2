// ReplaceFile: a file's whole new content put in place by write-and-rename, for files another
// process may read at any moment (the wallpaper's status, the autostart entry): a reader finds
// the old content or the new, never a part. No fsync: these files matter while the system runs.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace stardrift {

// Writes text to a temporary file beside path (named by this process's pid, so two writers never
// share one; created anew with mode, never through a link: CreateFreshFile), then renames it over
// path (which replaces a link there, never its target). The folder must exist. On failure path
// is as it was and no temporary file is left; the line names the file and the system's reason.
Status ReplaceFile(const std::filesystem::path& path, std::string_view text, unsigned mode);

} // namespace stardrift
