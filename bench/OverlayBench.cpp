// One frame of the assembled app drawn offscreen at 1080x2340 the way both hosts draw it (the
// scene, then the overlay), in four states: the scene alone, the settings activity with the
// panel closed, the panel open, and the panel open with a slider moving every frame (the tree
// drawn afresh each time), all in interface mode. Prints CPU per frame of the whole
// process (the rasteriser's thread too; run with LP_NUM_THREADS=1 for one) and the heap
// allocations per frame once shown; then the overlay alone in the two activity states. It
// reports; it never fails.
#include "app/App.h"
#include "app/hosts/GlFramePass.h"
#include "app/script/ScriptExecutor.h"
#include "app/starsets/Content.h"
#include "backends/fake/FakeDeviceUtility.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeServices.h"
#include "backends/gl/OverlayRenderer.h"
#include "backends/headless/OffscreenTarget.h"
#include "bench/BenchContext.h"
#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace {

using namespace stardrift;

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

enum class Shown { Scene, PanelClosed, PanelOpen, PanelDragged };

// Takes no host reports: the commands here are clicks and raises.
class NoHost final : public ScriptHost {
public:
    void ReportScreenStatus(ScreenStatus) override {}
    void ReportFlag(HostFlag, bool) override {}
    void AdvanceClock(double) override {}
};

// The target, the frame pass and the app, made once per benchmark.
struct Bench {
    FakeLog log;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<GlFramePass> pass;
    std::unique_ptr<OverlayRenderer> overlay; // alone, to tell its share of the frame
    FakeWallClock wall{1'800'000'000LL * kTicksPerSecond};
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeDeviceUtility utility; // the settings activity: the settings button is there to click
    std::unique_ptr<App> app;
    NoHost host;
    std::unique_ptr<ScriptExecutor> executor;

    // Empty when made; otherwise why not.
    std::string Make(Shown shown) {
        auto madeTarget = bench::CurrentTarget(kWidth, kHeight);
        if (!madeTarget) {
            return madeTarget.Error();
        }
        target = std::move(*madeTarget);
        auto madePass = GlFramePass::Create(log);
        if (!madePass) {
            return madePass.Error();
        }
        pass = std::move(*madePass);
        auto madeOverlay = OverlayRenderer::Create(log);
        if (!madeOverlay) {
            return madeOverlay.Error();
        }
        overlay = std::move(*madeOverlay);
        utility.activity = shown != Shown::Scene;
        app = std::make_unique<App>(AppServices{&log, &wall, &random, &prefs, nullptr, nullptr, &utility},
                                    ScreenSize{kWidth, kHeight}, LoadAppContent(log));
        executor = std::make_unique<ScriptExecutor>(*app, host, log);
        // Interface mode in every state; the click also opens the panel.
        const bool done =
            shown == Shown::PanelOpen || shown == Shown::PanelDragged
                ? executor->Execute(TimedCommand{0.0, 1, ClickCommand{"openSettingsButton"}})
                : executor->Execute(TimedCommand{0.0, 1, RaiseCommand{"interfaceQuality", {}}}) &&
                      executor->Execute(TimedCommand{0.0, 2, RaiseCommand{"interfaceFps", {}}});
        if (!done) {
            return "the command did not run: " +
                   (log.lines.empty() ? std::string("no line") : log.lines.back());
        }
        return {};
    }

    // The tilt slider (whole steps, 0 to 4) one step along, as a drag moves it between frames.
    void MoveSlider() {
        step = (step + 1) % 5;
        executor->Execute(TimedCommand{0.0, 3, SlideCommand{"gyroSpeedSlider", static_cast<float>(step)}});
    }
    int step = 0;

    // The whole frame, or (scene false) the overlay alone over a cleared target.
    void Frame(bool withOverlay, bool scene = true) {
        app->Step(1.0f / 50.0f);
        const RenderView& view = app->BuildRenderView(kWidth, kHeight);
        target->Bind();
        if (scene) {
            RenderView drawn = view; // a copy of spans and pointers: no allocation
            if (!withOverlay) {
                drawn.ui = nullptr;
            }
            pass->Draw(drawn);
        } else {
            glClear(GL_COLOR_BUFFER_BIT);
            overlay->Draw(view);
        }
        glFinish(); // the rasteriser's work belongs to this frame
    }
};

void BM_Frame(benchmark::State& state, Shown shown) {
    Bench bench;
    if (const std::string why = bench.Make(shown); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const bool overlay = shown != Shown::Scene;
    for (int i = 0; i < 10; ++i) { // shown: first frames make their textures and buffers
        bench.Frame(overlay);
    }
    int allocations = 0;
    int covered = 0;
    for (auto _ : state) {
        if (shown == Shown::PanelDragged) {
            bench.MoveSlider(); // the store's write of it is the drag's, not the frame's
        }
        stardrift::testing::AllocationHook hook;
        bench.Frame(overlay);
        allocations += hook.Count();
        covered += bench.pass->Scene().CoverDrawn() ? 1 : 0;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["covered_share"] = benchmark::Counter(covered, benchmark::Counter::kAvgIterations);
}

// The overlay alone, with the share of its frames laid from the kept picture.
void BM_OverlayAlone(benchmark::State& state, Shown shown) {
    Bench bench;
    if (const std::string why = bench.Make(shown); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) {
        bench.Frame(true, false);
    }
    int kept = 0;
    for (auto _ : state) {
        bench.Frame(true, false);
        kept += bench.overlay->LastTreePath() == OverlayRenderer::TreePath::Kept ? 1 : 0;
    }
    state.counters["kept_share"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_Frame, scene_alone, Shown::Scene)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, panel_closed, Shown::PanelClosed)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, panel_open, Shown::PanelOpen)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, panel_dragged, Shown::PanelDragged)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_OverlayAlone, panel_closed, Shown::PanelClosed)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OverlayAlone, panel_open, Shown::PanelOpen)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return stardrift::bench::RunThenEndContext(argc, argv);
}
