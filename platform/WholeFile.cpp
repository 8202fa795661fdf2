// WholeFile: see WholeFile.h. C stdio rather than a stream: a failed read is an error flag and
// errno, where a file stream would throw from inside the read.
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace stardrift {

namespace fs = std::filesystem;

namespace {

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

WholeFile Refused(FileProblem problem, std::string why) {
    return WholeFile{problem, {}, std::move(why)};
}

// What a path that is no regular file names, as a phrase.
std::string KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::character:
        return "a character device";
    case fs::file_type::block:
        return "a block device";
    case fs::file_type::fifo:
        return "a named pipe";
    case fs::file_type::socket:
        return "a socket";
    default:
        break;
    }
    return "not a regular file";
}

} // namespace

WholeFile ReadWholeFile(const fs::path& path, std::uintmax_t maxBytes) {
    // Judged before opening: opening a named pipe would wait for a writer.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        return Refused(FileProblem::Missing, std::generic_category().message(ENOENT));
    }
    if (ec) {
        return Refused(FileProblem::Unreadable, ec.message());
    }
    if (status.type() != fs::file_type::regular) {
        return Refused(FileProblem::NotAFile, KindOf(status.type()));
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) {
        return Refused(FileProblem::TooLarge, std::to_string(size) + " bytes");
    }
    errno = 0;
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return Refused(FileProblem::Unreadable, std::strerror(errno));
    }
    WholeFile read;
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (read.bytes.size() + n > maxBytes) {
            return Refused(FileProblem::TooLarge, "more than " + std::to_string(maxBytes) + " bytes");
        }
        read.bytes.append(chunk, n);
        if (n < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        return Refused(FileProblem::Unreadable, errno != 0 ? std::strerror(errno) : "a read failed");
    }
    return read;
}

} // namespace stardrift
