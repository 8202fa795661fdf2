// One surfaceless EGL context for a whole benchmark run, on one rasteriser thread unless
// LP_NUM_THREADS says otherwise; kept to the end, as the GL tests keep theirs.
#pragma once

#include "platform/headless/EglContext.h"

#include <memory>
#include <string>

namespace stardrift::bench {

// The context, made current; null with why set when it cannot be made or made current.
inline EglContext* SharedContext(std::string& why) {
    static std::unique_ptr<EglContext> context;
    if (!context) {
        EglContextOptions options;
        options.softwareThreads = 1;
        auto made = EglContext::Create(options);
        if (!made) {
            why = made.Error();
            return nullptr;
        }
        context = std::move(*made);
    }
    return context->MakeCurrent() ? context.get() : nullptr;
}

} // namespace stardrift::bench
