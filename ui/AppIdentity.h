// AppIdentity: who the app is to the store and the web: its package identifier, the maker's
// publisher name and the maker's three pages. app/ fills it; the defaults stand until real
// addresses are configured. Also the store links built from it.
// Invariant: a link's query value is always percent-encoded, so no identifier can add query
// keys or a fragment to the link it is put in.
#pragma once

#include <string>
#include <string_view>

namespace stardrift {

struct AppIdentity {
    std::string packageId = "com.brisvel.stardrift";
    std::string publisher = "BRISVEL";
    std::string facebookUrl = "https://example.com/brisvel/facebook";
    std::string twitterUrl = "https://example.com/brisvel/twitter";
    std::string websiteUrl = "https://example.com/brisvel";
};

// Every byte but ASCII letters, digits and "-._~" as %XX (upper-case hex). Empty stays empty.
std::string PercentEncode(std::string_view value);
// "market://details?id=" followed by packageId, encoded.
std::string StoreDetailsLink(std::string_view packageId);
// "market://search?q=pub:" followed by publisher, encoded.
std::string StoreSearchLink(std::string_view publisher);

} // namespace stardrift
