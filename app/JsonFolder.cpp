// JsonFolder: see JsonFolder.h.
#include "app/JsonFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace stardrift {

namespace fs = std::filesystem;

// Lists a folder's JSON files and reads each one whole, reporting trouble as log lines or a
// Failure rather than through exceptions from the file queries, which take an error_code.
// LoadFolder takes the paths from JsonFiles, passes each to ReadJsonFile and then to its parser.
// OneLine flattens the messages it logs, since a parser's text may span lines.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

std::vector<fs::path> JsonFiles(const fs::path& dir, bool required, std::string_view what, Log& log) {
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) {
        if (required) {
            HostLine(log, std::string(what) + "s folder " + dir.string() + " is missing");
        }
        return files;
    }
    if (!fs::is_directory(status)) {
        HostLine(log, std::string(what) + "s folder " + dir.string() + " skipped: it is not a folder");
        return files;
    }
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        // A failed type query makes is_directory return false, so the entry stays listed and
        // ReadJsonFile gets to report the problem by name.
        if (p.extension() == ".json" && !it->is_directory(typeError)) {
            files.push_back(p);
        }
    }
    // An error part way through also lands here, and the names gathered so far are dropped rather
    // than returned as a partial folder.
    if (ec) {
        HostLine(log, std::string(what) + "s folder " + dir.string() + " skipped: " + ec.message());
        return {};
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

Result<std::string> ReadJsonFile(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return Failure("cannot be read: " + ec.message());
    }
    // Checked before the text is read, so an oversized file never fills memory.
    if (size > kMaxJsonFileBytes) {
        return Failure("it is " + std::to_string(size) + " bytes, expected at most " +
                       std::to_string(kMaxJsonFileBytes));
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        return Failure("cannot be read");
    }
    return text;
}

} // namespace stardrift
