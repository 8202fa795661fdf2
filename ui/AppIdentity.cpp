// The store links and the share texts: see AppIdentity.h.
#include "ui/AppIdentity.h"

namespace stardrift {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string StoreDetailsLink(std::string_view packageId) {
    return "market://details?id=" + PercentEncode(packageId);
}

// "pub:" is the store's publisher filter, part of the link's syntax, so only the name is encoded.
std::string StoreSearchLink(std::string_view publisher) {
    return "market://search?q=pub:" + PercentEncode(publisher);
}

std::string ShareSubject(const AppIdentity& identity) {
    return identity.name + " App";
}

std::string ShareGreeting(const AppIdentity& identity) {
    return "Hi, see this App from " + (identity.publisher.empty() ? identity.name : identity.publisher) + "!";
}

} // namespace stardrift
