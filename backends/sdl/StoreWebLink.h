// StoreWebLink: what a desktop opens for a link the app hands its device utility. A store link
// has no app to open it on a desktop, so it becomes the same query on the store's web site;
// a web link stays as it is. Pure: no SDL, no I/O, so the mapping is tested as a table.
#pragma once

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace stardrift {

// market://details?id=VALUE -> https://play.google.com/store/apps/details?id=VALUE,
// market://search?q=VALUE   -> https://play.google.com/store/search?q=VALUE,
// http:// and https:// links unchanged. VALUE must already be percent-encoded (letters, digits,
// "-._~" and %XX), so nothing in it can add a key or a fragment to the web link. Anything else
// fails with one line that names the link and what was expected.
Result<std::string> BrowserLink(std::string_view uri);

} // namespace stardrift
