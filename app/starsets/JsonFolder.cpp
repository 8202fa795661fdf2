// JsonFolder: see JsonFolder.h.
#include "app/starsets/JsonFolder.h"

#include "platform/WholeFile.h"

#include <algorithm>
#include <system_error>

namespace stardrift {

namespace fs = std::filesystem;

// Lists a folder's JSON files in a steady order and reads one of them whole. Folder trouble is
// logged here and yields an empty list, while trouble with a single file goes back to the caller
// as a Failure phrase to report.
std::vector<fs::path> JsonFiles(const fs::path& dir, bool required, std::string_view what, Log& log) {
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) {
        if (required) {
            HostLine(log, std::string(what) + "s folder " + Printable(dir.string()) + " is missing");
        }
        return files;
    }
    if (!fs::is_directory(status)) {
        HostLine(log,
                 std::string(what) + "s folder " + Printable(dir.string()) + " skipped: it is not a folder");
        return files;
    }
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        // An entry whose type cannot be found out is kept, so that reading it can report the
        // reason.
        if (p.extension() == ".json" && !it->is_directory(typeError)) {
            files.push_back(p);
        }
    }
    // A failed increment also ends the loop, so the error is checked here; the names gathered so
    // far are dropped rather than returned as a partial list.
    if (ec) {
        HostLine(log,
                 std::string(what) + "s folder " + Printable(dir.string()) + " skipped: " + ec.message());
        return {};
    }
    // Directory order is unspecified. Names compare byte by byte, so "B.json" comes before
    // "a.json".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

Result<std::string> ReadJsonFile(const fs::path& path) {
    WholeFile file = ReadWholeFile(path, kMaxJsonFileBytes);
    switch (file.problem) {
    case FileProblem::None:
        return std::move(file.bytes);
    case FileProblem::NotAFile:
        return Failure("it is " + file.why + ", expected a regular file");
    case FileProblem::TooLarge:
        return Failure("it is " + file.why + ", expected at most " + std::to_string(kMaxJsonFileBytes));
    // A file can vanish between listing and reading, so Missing shares the unreadable phrase.
    case FileProblem::Missing:
    case FileProblem::Unreadable:
        break;
    }
    return Failure("cannot be read: " + file.why);
}

} // namespace stardrift
