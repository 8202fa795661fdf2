// AppChannels: every event channel of the assembled app, as shared assets for the whole run.
#pragma once

#include "engine/EventChannel.h"

#include <string_view>
#include <vector>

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

    // What a channel's raise carries.
    enum class Takes { Nothing, WholeNumber, Number };
    struct Listed {
        std::string_view name; // the channel's own, valid while this lives
        Takes takes = Takes::Nothing;
    };
    // Every channel, in declaration order.
    std::vector<Listed> List();

private:
    // Calls f with each channel in declaration order: the one list Find and List read.
    template <typename F> void ForEach(F&& f) {
        f(clockStart);
        f(clockStop);
        f(clockAlarm);
        f(clockTikTak);
        f(starsTypeEvent);
        f(shakePhoneEvent);
        f(orientationChange);
        f(zoomCamera);
        f(updateColor);
        f(interfaceQuality);
        f(interfaceFps);
        f(wallpaperQuality);
        f(wallpaperFps);
    }
};

// "no value", "a whole number" or "a number": what a script's raise gives the channel.
const char* TakesText(AppChannels::Takes takes);

} // namespace stardrift
