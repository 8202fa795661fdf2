// StoreWebLink: see StoreWebLink.h.
#include "backends/sdl/StoreWebLink.h"

#include <array>
#include <cctype>

namespace stardrift {

namespace {

struct StoreRoute {
    std::string_view market; // the store link up to its value
    std::string_view web;    // the web page it becomes, up to the same value
};

// The views point at string literals, so they stay valid for the whole run. The failure at the end
// of BrowserLink spells these forms out by hand, so a new route needs adding there too.
constexpr std::array kRoutes{
    StoreRoute{"market://details?id=", "https://play.google.com/store/apps/details?id="},
    StoreRoute{"market://search?q=", "https://play.google.com/store/search?q="},
};

bool IsHex(char c) {
    // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can be.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Letters, digits, "-._~" and complete %XX escapes only.
bool IsEncodedValue(std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            continue;
        }
        // Both digits must lie inside the value: in "a%2" the % is at 1 and 1 + 2 < 3 fails, so it
        // is refused. In "%20" i moves to 2 and the loop's own step ends it.
        if (c == '%' && i + 2 < value.size() && IsHex(value[i + 1]) && IsHex(value[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    // An empty value also gets here.
    return true;
}

std::string Quoted(std::string_view uri) {
    return "\"" + std::string(uri) + "\"";
}

} // namespace

Result<std::string> BrowserLink(std::string_view uri) {
    // The match is case-sensitive, and the rest of a web link is not checked.
    if (uri.starts_with("https://") || uri.starts_with("http://")) {
        return std::string(uri);
    }
    if (!uri.starts_with("market://")) {
        return Failure("cannot open " + Quoted(uri) + ": expected a market://, https:// or http:// link");
    }
    // No prefix begins another, so at most one route matches and their order is free.
    for (const StoreRoute& route : kRoutes) {
        if (!uri.starts_with(route.market)) {
            continue;
        }
        const std::string_view value = uri.substr(route.market.size());
        if (!IsEncodedValue(value)) {
            return Failure("cannot open " + Quoted(uri) + ": the value after \"" + std::string(route.market) +
                           "\" must be percent-encoded (letters, digits, -._~ and %XX)");
        }
        return std::string(route.web) + std::string(value);
    }
    return Failure("cannot open " + Quoted(uri) +
                   ": expected market://details?id=PACKAGE or market://search?q=QUERY");
}

} // namespace stardrift
