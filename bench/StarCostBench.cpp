// The least a star in view costs the renderer on this machine's rasteriser: N stars spread over a
// 1080x2340 offscreen frame, each at the smallest sprite and half brightness. CPU per frame of the
// whole process (the rasteriser's thread too; run with LP_NUM_THREADS=1 for one) and
// ns_per_star, the frame's cost above an empty frame's divided by N. A dense set shows 3,600 to
// 5,000 distinct bright stars in a frame (bench/video_compare.sh's blobs): that many times
// ns_per_star is about the least its frame can cost, however its sprites are drawn. It reports;
// it never fails.
#include "backends/fake/FakeLog.h"
#include "backends/gl/Renderer.h"
#include "backends/gl/Shaders.h"
#include "backends/headless/OffscreenTarget.h"
#include "bench/BenchContext.h"
#include "engine/RenderView.h"
#include "engine/StarField.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace stardrift;

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

// Star::size of the smallest sprite at kHeight: sizes are pixels at 1080 rows, times the glow.
constexpr float kSmallestSize = 4.5f / (kGlowSpan * kHeight / 1080.0f);

// Stars spread evenly over the view of the default camera (at the origin, looking along +z, 60
// degrees tall), 20 to 40 units away.
void Spread(StarField& field, int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    field.stars.reserve(static_cast<std::size_t>(count));
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    for (int i = 0; i < count; ++i) {
        const float depth = 30.0f + 10.0f * unit(random);
        Star star;
        star.position = {0.57f * aspect * depth * unit(random), 0.57f * depth * unit(random), depth};
        star.color = {1.0f, 0.95f, 0.9f, 0.5f};
        star.size = kSmallestSize;
        field.stars.push_back(star);
    }
}

struct Bench {
    FakeLog log;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer> renderer;
    StarField field;
    StarDraw draw;
    RenderView view;

    // Empty when made; otherwise why not.
    std::string Make(int count) {
        auto madeTarget = bench::CurrentTarget(kWidth, kHeight);
        if (!madeTarget) {
            return madeTarget.Error();
        }
        target = std::move(*madeTarget);
        auto madeRenderer = Renderer::Create(log);
        if (!madeRenderer) {
            return madeRenderer.Error();
        }
        renderer = std::move(*madeRenderer);
        Spread(field, count);
        draw.field = &field;
        view.width = kWidth;
        view.height = kHeight;
        view.background.base = {0.04f, 0.05f, 0.12f, 1.0f};
        view.stars = {&draw, count > 0 ? 1u : 0u};
        return {};
    }

    void Frame() {
        view.time += 1.0 / 30.0;
        target->Bind();
        renderer->Draw(view);
        target->Finish(); // the rasteriser's work belongs to this frame
    }
};

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// CPU per frame with no star, measured once for the run.
double EmptyFrameSeconds() {
    static double seconds = -1.0;
    if (seconds < 0.0) {
        Bench bench;
        if (!bench.Make(0).empty()) {
            return 0.0;
        }
        constexpr int kFrames = 60;
        bench.Frame();
        const double start = ProcessSeconds();
        for (int i = 0; i < kFrames; ++i) {
            bench.Frame();
        }
        seconds = (ProcessSeconds() - start) / kFrames;
    }
    return seconds;
}

void BM_Stars(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double empty = EmptyFrameSeconds();
    Bench bench;
    if (const std::string why = bench.Make(count); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) { // the first frames upload the field and build the caches
        bench.Frame();
    }
    const double start = ProcessSeconds();
    for (auto _ : state) {
        bench.Frame();
    }
    const double perFrame = (ProcessSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["ns_per_star"] = (perFrame - empty) * 1e9 / count;
}

BENCHMARK(BM_Stars)->Arg(2000)->Arg(15000)->Arg(50000)->MeasureProcessCPUTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return stardrift::bench::RunThenEndContext(argc, argv);
}
