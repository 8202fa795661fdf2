// AppChannels: every event channel of the assembled app, as shared assets for the whole run.
#pragma once

#include "platform/EventChannel.h"

#include <string_view>

namespace stardrift {

// Every event channel of the system, as shared assets, and the four the overlay's panel raises
// to switch between interface mode and wallpaper mode.
struct AppChannels {
    IntChannel clockStart{"clockStart"};
    VoidChannel clockStop{"clockStop"};
    VoidChannel clockAlarm{"clockAlarm"};
    FloatChannel clockTikTak{"clockTikTak"};
    IntChannel starsTypeEvent{"starsTypeEvent"};
    VoidChannel shakePhoneEvent{"shakePhoneEvent"};
    IntChannel orientationChange{"orientationChange"};
    VoidChannel zoomCamera{"zoomCamera"};
    VoidChannel updateColor{"updateColor"};
    VoidChannel interfaceQuality{"interfaceQuality"};
    VoidChannel interfaceFps{"interfaceFps"};
    VoidChannel wallpaperQuality{"wallpaperQuality"};
    VoidChannel wallpaperFps{"wallpaperFps"};

    // The channel named name, for scripts: at most one of the three is set.
    struct Found {
        VoidChannel* none = nullptr;
        IntChannel* integer = nullptr;
        FloatChannel* real = nullptr;
    };
    Found Find(std::string_view name);
};

} // namespace stardrift
