// AppIdentity: who the app is to the store and the web: its package identifier, the maker's
// publisher name, the maker's three pages, the app's name and version. app/ fills it from what the
// build was given; the defaults are stardrift's own name and nothing else (no maker, no address),
// and a button that needs an empty field is not shown. Also the store links and the share texts
// built from it.
// Invariant: a link's query value is always percent-encoded, so no identifier can add query
// keys or a fragment to the link it is put in.
#pragma once

#include <string>
#include <string_view>

namespace stardrift {

struct AppIdentity {
    std::string packageId;   // the app store's id; empty: no store page
    std::string publisher;   // the maker; empty: none named
    std::string facebookUrl; // each page empty when there is none
    std::string twitterUrl;
    std::string websiteUrl; // the home page
    std::string name = "stardrift";
    std::string version;

    // Both the store id and the maker: what "Rate the app" and "More apps" need.
    bool HasStorePages() const { return !packageId.empty() && !publisher.empty(); }
};

// The share's subject: "NAME App".
std::string ShareSubject(const AppIdentity& identity);
// The share's greeting: "Hi, see this App from MAKER!", the app's name where no maker is set.
std::string ShareGreeting(const AppIdentity& identity);

// Every byte but ASCII letters, digits and "-._~" as %XX (upper-case hex). Empty stays empty.
std::string PercentEncode(std::string_view value);
// "market://details?id=" followed by packageId, encoded.
std::string StoreDetailsLink(std::string_view packageId);
// "market://search?q=pub:" followed by publisher, encoded.
std::string StoreSearchLink(std::string_view publisher);

} // namespace stardrift
