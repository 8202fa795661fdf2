// MonoEvent: see MonoEvent.h.
#include "ui/MonoEvent.h"

namespace stardrift {

void MonoEvent::RaiseAll(const std::vector<VoidChannel*>& channels) {
    // By index from the end: a raised channel's subscriber may edit the list.
    for (std::size_t i = channels.size(); i-- > 0;) {
        if (i < channels.size() && channels[i]) {
            channels[i]->Raise();
        }
    }
}

} // namespace stardrift
