// Context: made only from checked services; see Context.h.
#include "engine/Context.h"

namespace stardrift {

namespace {

const Services& Checked(const Services& services) {
    if (const Status checked = CheckServices(services); !checked) {
        FailWiring(checked.Error());
    }
    return services;
}

} // namespace

Context::Context(const Services& services, ScreenSize screenSize) : services_(Checked(services)) {
    screen = screenSize;
}

} // namespace stardrift
