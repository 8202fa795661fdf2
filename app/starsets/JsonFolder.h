// JsonFolder: loading a folder of hand-written JSON files (star sets, camera paths), where a bad
// file costs one log line naming it and the problem and the other files still load.
// Not here: what a file means (the parse function given does).
#pragma once

#include "app/Echo.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stardrift {

// Hand-written files are small; a huge one is a mistake, not a star set.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 1 << 20;

// The *.json files of dir sorted by file name. A missing dir is one line "<what>s folder <dir> is
// missing" only when required; one that is not a folder or cannot be listed is one line too, and
// gives nothing.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir, bool required,
                                             std::string_view what, Log& log);

// The whole file, or why not: it cannot be read, is no regular file, or is larger than
// kMaxJsonFileBytes (judged on the bytes read too, so a link to /dev/zero costs nothing).
Result<std::string> ReadJsonFile(const std::filesystem::path& path);

// Each file of JsonFiles(dir, ...) read and parsed as parse(text, stem) -> Result<T>; each good one
// handed to add(T&&), each bad one skipped with "stardrift: <what> <path> skipped: <problem>", its
// control characters (in a file's name or a key it holds) shown as Printable shows them.
template <typename Parse, typename Add>
void LoadFolder(const std::filesystem::path& dir, bool required, std::string_view what, Log& log, Parse parse,
                Add add) {
    for (const std::filesystem::path& file : JsonFiles(dir, required, what, log)) {
        const Result<std::string> text = ReadJsonFile(file);
        if (!text) {
            HostLine(log, Printable(std::string(what) + " " + file.string() + " skipped: " + text.Error()));
            continue;
        }
        auto parsed = parse(*text, file.stem().string());
        if (!parsed) {
            HostLine(log, Printable(std::string(what) + " " + file.string() + " skipped: " + parsed.Error()));
            continue;
        }
        add(std::move(*parsed));
    }
}

} // namespace stardrift
