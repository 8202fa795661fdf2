// DesktopUtility: the device utility of the desktop hosts. Links open in the user's browser
// (store links as the store's web pages, StoreWebLink.h), a share puts its texts on the clipboard
// and shows a short notice, the review opens the app's store page. Every call is written to the
// log as a "utility: " line first, as the headless host writes it. Needs SDL's video subsystem
// (clipboard, SDL_OpenURL) initialised while it is used; links go to SDL_OpenURL as one
// argument, never through a shell.
#pragma once

#include "platform/DeviceUtility.h"
#include "platform/HostNotice.h"
#include "platform/Log.h"
#include "platform/MonotonicClock.h"

#include <string>

namespace stardrift {

class DesktopUtility final : public DeviceUtility {
public:
    // log, clock and notice must outlive this; the notice is where a share's line is shown.
    // reviewLink is what startReview opens: the app's store link (a desktop has no in-app review).
    // activity: what isActivity answers until SetActivity.
    DesktopUtility(Log& log, MonotonicClock& clock, HostNotice& notice, std::string reviewLink,
                   bool activity);

    bool isActivity() override { return activity_; }
    void OpenUriIntent(std::string_view uri) override;
    void Share(std::string_view subject, std::string_view text) override;
    void startReview() override;

    // What isActivity answers: the host says whether its window is the settings activity now.
    void SetActivity(bool on) { activity_ = on; }

private:
    void Line(const std::string& text) { log_.Write(std::string(kUtilityLinePrefix) + text); }
    void Open(std::string_view uri);

    Log& log_;
    MonotonicClock& clock_;
    HostNotice& notice_;
    std::string reviewLink_;
    bool activity_ = false;
};

} // namespace stardrift
