// AppChannels: see AppChannels.h.
#include "app/AppChannels.h"

namespace stardrift {

AppChannels::Found AppChannels::Find(std::string_view name) {
    for (VoidChannel* c : {&clockStop, &clockAlarm, &shakePhoneEvent, &zoomCamera, &updateColor,
                           &interfaceQuality, &interfaceFps, &wallpaperQuality, &wallpaperFps}) {
        if (c->Name() == name) {
            return {c, nullptr, nullptr};
        }
    }
    for (IntChannel* c : {&clockStart, &starsTypeEvent, &orientationChange}) {
        if (c->Name() == name) {
            return {nullptr, c, nullptr};
        }
    }
    if (clockTikTak.Name() == name) {
        return {nullptr, nullptr, &clockTikTak};
    }
    return {};
}

} // namespace stardrift
