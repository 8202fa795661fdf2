// FakeLog: records every line written, for tests that check exact log lines and their order.
#pragma once

#include "platform/Log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

class FakeLog final : public Log {
public:
    void Write(std::string_view line) override { lines.emplace_back(line); }

    std::size_t Count(std::string_view line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    bool Contains(std::string_view line) const { return Count(line) > 0; }
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;
};

} // namespace stardrift
