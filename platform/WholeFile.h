// WholeFile: reading a file whole, bounded, for the files we take in one piece (scripts, star sets,
// camera paths, the sky catalogue). Only a regular file is read, and never more than the bound the
// caller gives, so a link to /dev/zero, a folder or a file that fails mid-read costs one phrase, not
// the process's memory or an exception. Portable: the standard library alone.
// Not here: what the bytes mean, or which line a caller logs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace stardrift {

enum class FileProblem {
    None,
    Missing,    // nothing at the path (or a dangling link)
    NotAFile,   // a folder, a device, a pipe or a socket
    TooLarge,   // more than the bound given
    Unreadable, // it could not be opened or a read failed (EIO, EACCES, ...)
};

// What ReadWholeFile found: the bytes, or the problem and one phrase for it.
struct WholeFile {
    FileProblem problem = FileProblem::None;
    std::string bytes; // the whole file when problem is None
    // When not None, what was found, for the caller's line: Missing and Unreadable what the system
    // says ("No such file or directory", "Input/output error"); NotAFile what it is ("a folder",
    // "a character device"); TooLarge its size ("1048577 bytes", or "more than 1048576 bytes" for
    // one that gave more than it said).
    std::string why;

    explicit operator bool() const { return problem == FileProblem::None; }
};

// Reads the regular file at path (links followed) whole, if it holds at most maxBytes. A file that
// says it is small but gives more (as some under /proc do) is read up to maxBytes + 1 and refused.
WholeFile ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

} // namespace stardrift
