// LineCap: a log that passes its first few lines and only counts the rest, for a loader that says
// one line per bad file when a command needs none of those files by name. Header only. Does not
// own the log it writes to, which must outlive it.
#pragma once

#include "platform/Log.h"

#include <cstddef>
#include <string_view>

namespace stardrift {

class LineCap final : public Log {
public:
    LineCap(Log& to, std::size_t shown) : to_(to), shown_(shown) {}

    void Write(std::string_view line) override {
        if (passed_ < shown_) {
            ++passed_;
            to_.Write(line);
        } else {
            ++held_;
        }
    }
    // How many lines were counted instead of passed.
    std::size_t Held() const { return held_; }

private:
    Log& to_;
    std::size_t shown_;
    std::size_t passed_ = 0;
    std::size_t held_ = 0;
};

} // namespace stardrift
