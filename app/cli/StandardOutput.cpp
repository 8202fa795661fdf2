// StandardOutput: see StandardOutput.h.
#include "app/cli/StandardOutput.h"

#include <cerrno>
#include <unistd.h>

namespace stardrift {

// Gathers output in a fixed buffer and passes it to file descriptor 1 when the buffer fills, on a
// sync and at destruction. All three go through Drain, which keeps the first failure in error_;
// once that is set nothing more is written, and overflow and sync report failure.
StandardOutputBuffer::StandardOutputBuffer() {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutputBuffer::~StandardOutputBuffer() {
    Drain();
}

bool StandardOutputBuffer::Drain() {
    const char* p = pbase();
    const char* end = pptr();
    while (error_ == 0 && p < end) {
        const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(end - p));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes 0 bytes sets no errno, so it counts as EIO; otherwise the loop would
        // retry forever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
    }
    // Emptied after a failure too, so unwritten bytes are dropped and never sent later out of
    // place.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() {
    if (!Drain()) {
        errno = error_;
        return -1;
    }
    return 0;
}

} // namespace stardrift
