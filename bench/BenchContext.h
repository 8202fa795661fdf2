// One surfaceless EGL context for a whole benchmark run, on one rasteriser thread unless
// LP_NUM_THREADS says otherwise; kept until the benchmarks have run and ended before static
// destruction (the driver may be going by then), as the GL tests end theirs. And the offscreen
// target a benchmark draws its frames into, and the main of a benchmark program that draws.
#pragma once

#include "backends/headless/EglContext.h"
#include "backends/headless/OffscreenTarget.h"
#include "platform/Result.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace stardrift::bench {

inline std::unique_ptr<EglContext>& SharedContextSlot() {
    static std::unique_ptr<EglContext> context;
    return context;
}

// The context, made current; null with why set when it cannot be made or made current.
inline EglContext* SharedContext(std::string& why) {
    std::unique_ptr<EglContext>& context = SharedContextSlot();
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

// Runs the benchmarks that argv selects, then ends the shared context while the driver is whole.
inline int RunThenEndContext(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedContextSlot().reset();
    return 0;
}

} // namespace stardrift::bench
