// StandardOutput: the program's standard output as a stream that keeps why a write to it failed
// (a full disk, a closed pipe), so the command line can say so when it ends instead of exiting 0
// with the output lost. Buffered; flushed when full, on std::flush and when the command ends.
// Not here: deciding what a failure means for the exit status (RunCommandLine does).
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace stardrift {

// A stream buffer over file descriptor 1. After the first failed write it drops what follows
// and every sync fails with errno set to that write's error, so whoever syncs last reads why.
class StandardOutputBuffer final : public std::streambuf {
public:
    StandardOutputBuffer();
    ~StandardOutputBuffer() override;
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    std::array<char, 64 * 1024> buffer_{};
    int error_ = 0; // errno of the first failed write, 0 while none failed
};

class StandardOutput final : public std::ostream {
public:
    StandardOutput() : std::ostream(&buffer_) {}

private:
    StandardOutputBuffer buffer_;
};

} // namespace stardrift
