// DeviceUtility: the app's own device-side helper (on the phone, its Android utility class):
// whether the settings activity is showing, opening links, sharing a text, the store's review.
// Backends: the desktop hosts open links in the browser, the headless host logs, tests record.
// Invariant: an implementation opens a link as one argument of a direct call, never through a
// shell or a command line it builds, so no link text can run anything.
#pragma once

#include <string_view>

namespace stardrift {

class DeviceUtility {
public:
    virtual ~DeviceUtility() = default;

    // True when the scene runs inside the app's settings activity.
    virtual bool isActivity() = 0;
    // Opens uri (a store link or a web address). No result; failures stay on the device side.
    virtual void OpenUriIntent(std::string_view uri) = 0;
    // Offers the two texts to the system's share sheet.
    virtual void Share(std::string_view subject, std::string_view text) = 0;
    // Starts the store's in-app review flow.
    virtual void startReview() = 0;
};

} // namespace stardrift
