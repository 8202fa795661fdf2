// One surfaceless EGL context for a whole benchmark run, on one rasteriser thread unless
// LP_NUM_THREADS says otherwise; kept to the end, as the GL tests keep theirs. And the offscreen
// target a benchmark draws its frames into.
#pragma once

#include "backends/headless/EglContext.h"
#include "backends/headless/OffscreenTarget.h"
#include "platform/Result.h"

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

// A width x height target on the shared context, made current; otherwise why not.
inline Result<std::unique_ptr<OffscreenTarget>> CurrentTarget(int width, int height) {
    std::string why = "the context is not current";
    if (!SharedContext(why)) {
        return Failure(why);
    }
    return OffscreenTarget::Create(width, height);
}

} // namespace stardrift::bench
