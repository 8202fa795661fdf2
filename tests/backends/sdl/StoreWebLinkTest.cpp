// The link a desktop opens for each link the app hands its utility: store links as the store's
// web pages with the value carried over unchanged, web links as they are, and everything else
// refused with a line naming the link and what was expected.
#include "backends/sdl/StoreWebLink.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

// The second field has two uses: the first test compares it with the whole resulting link, the
// second looks for it inside the error text.
struct Mapped {
    const char* uri;
    const char* web;
};

TEST(StoreWebLinkTest, MapsStoreLinksToTheStoresWebPagesAndKeepsWebLinks) {
    // The value is neither decoded nor encoded again: %3A and %20 must come out exactly as they
    // went in. An empty value after id= is accepted too.
    for (const Mapped& c : {
             Mapped{"market://details?id=com.brisvel.stardrift",
                    "https://play.google.com/store/apps/details?id=com.brisvel.stardrift"},
             Mapped{"market://search?q=pub%3ABRISVEL",
                    "https://play.google.com/store/search?q=pub%3ABRISVEL"},
             Mapped{"market://details?id=", "https://play.google.com/store/apps/details?id="},
             Mapped{"market://search?q=a%20b~c_d-e.f",
                    "https://play.google.com/store/search?q=a%20b~c_d-e.f"},
             Mapped{"https://example.com/brisvel", "https://example.com/brisvel"},
             Mapped{"http://example.com/a?b=c&d=e#f", "http://example.com/a?b=c&d=e#f"},
         }) {
        SCOPED_TRACE(c.uri);
        const Result<std::string> web = BrowserLink(c.uri);
        ASSERT_TRUE(web) << web.Error();
        EXPECT_EQ(*web, c.web);
    }
}

TEST(StoreWebLinkTest, RefusesMalformedAndForeignLinksWithOneClearLine) {
    // These strings are named locals because the rows below keep only their c_str() pointers,
    // which must stay valid for the whole loop.
    const std::string shape = ": expected market://details?id=PACKAGE or market://search?q=QUERY";
    const std::string encoded = "must be percent-encoded (letters, digits, -._~ and %XX)";
    // The rows fall into three groups: a wrong shape, a value with characters that need encoding,
    // and another scheme or none. In a&referrer=b the bare & would end the value and start a
    // second parameter in the web address; %4 lacks its second hex digit.
    for (const Mapped& c : {
             Mapped{"market://details", shape.c_str()},
             Mapped{"market://details?package=x", shape.c_str()},
             Mapped{"market://apps?id=x", shape.c_str()},
             Mapped{"market://", shape.c_str()},
             Mapped{"market://details?id=a&referrer=b", encoded.c_str()},
             Mapped{"market://search?q=pub:BRISVEL", encoded.c_str()},
             Mapped{"market://details?id=x#top", encoded.c_str()},
             Mapped{"market://details?id=%4", encoded.c_str()},
             Mapped{"market://search?q=%zz", encoded.c_str()},
             Mapped{"market://search?q=a b", encoded.c_str()},
             Mapped{"file:///etc/passwd", "expected a market://, https:// or http:// link"},
             Mapped{"", "expected a market://, https:// or http:// link"},
         }) {
        SCOPED_TRACE(c.uri);
        const Result<std::string> web = BrowserLink(c.uri);
        ASSERT_FALSE(web);
        // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
        // For the empty link the prefix is: cannot open "":
        EXPECT_EQ(web.Error().rfind("cannot open \"" + std::string(c.uri) + "\": ", 0), 0u) << web.Error();
        EXPECT_NE(web.Error().find(c.web), std::string::npos) << web.Error();
        EXPECT_EQ(web.Error().find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace stardrift
