// KeepDriverLoaded: see KeepDriverLoaded.h.
#include "backends/gl/KeepDriverLoaded.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace stardrift {

void KeepDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) {
                // NOLOAD: only what is loaded already; the handle is dropped on purpose, NODELETE holds.
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

} // namespace stardrift
