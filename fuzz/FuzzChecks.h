// What every fuzz target asks of a reader besides not crashing: a refusal is one line of bounded
// length. A violation aborts, so libFuzzer keeps the input as a finding like any crash.
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace stardrift::fuzz {

// Longer than any refusal we write; a longer one quotes too much of its input.
inline constexpr std::size_t kLongestRefusal = 1000;

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void Require(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
        std::abort();
    }
}

template <typename T> void RequireOneLineRefusal(const Result<T>& result) {
    if (result) {
        return;
    }
    const std::string& error = result.Error();
    Require(!error.empty(), "empty refusal");
    Require(error.size() <= kLongestRefusal, "refusal longer than a line", error.substr(0, 200));
    Require(error.find('\n') == std::string::npos, "refusal of several lines", error);
}

} // namespace stardrift::fuzz
