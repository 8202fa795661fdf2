// What a change to the real sky costs when it is built: the catalogue read and checked, the stars
// precessed to the day, the Milky Way's glow and the figures' lines made, for the built-in set's
// options and with the lines on, and each part alone. The goal is a whole build under 50 ms, so a
// set change never stalls a frame the eye notices. Reports only; it never fails.
#include "app/starsets/AssetsDir.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "scene/sky/SkyCatalogue.h"
#include "scene/sky/SkyGlow.h"
#include "scene/sky/SkyLayer.h"
#include "scene/sky/SkySphere.h"
#include "scene/sky/SkyTime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stardrift;

constexpr std::int64_t kSomeNight = 1'798'063'200LL * kTicksPerSecond; // 2026-12-23T22:00:00Z

std::filesystem::path SkyDir() {
    return BuiltInAssetsDir() / "sky";
}

void WholeBuild(benchmark::State& state, bool lines) {
    FakeServices fakes;
    fakes.clock.utc = kSomeNight;
    Context context(fakes.All());
    Scene scene(context);
    StarLayer layer;
    layer.shape = StarShape::Sky;
    layer.sky.lines = lines;
    layer.sky.magnitudeLimit = 6.5f; // as the built-in set
    for (auto _ : state) {
        SceneObject& object = scene.CreateObject("sky");
        BuildSkyLayer(object, layer, SkyDir());
        benchmark::DoNotOptimize(&object);
        scene.Destroy(object);
    }
    state.SetLabel(fakes.log.lines.empty() ? "" : fakes.log.lines.front());
}

void BM_BuildRealSky(benchmark::State& state) {
    WholeBuild(state, false);
}
void BM_BuildRealSkyWithLines(benchmark::State& state) {
    WholeBuild(state, true);
}

void BM_LoadCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        auto stars = LoadSkyStars(SkyDir());
        auto outline = LoadSkyOutline(SkyDir());
        auto figures = LoadSkyFigures(SkyDir());
        benchmark::DoNotOptimize(stars.Ok() && outline.Ok() && figures.Ok());
    }
}

void BM_PrecessStars(benchmark::State& state) {
    const auto stars = LoadSkyStars(SkyDir());
    for (auto _ : state) {
        const PrecessionTurn turn = PrecessionFromJ2000(JulianDayOfTicks(kSomeNight));
        benchmark::DoNotOptimize(SkyStars(*stars, turn, 6.5f).data());
    }
}

void BM_MilkyWayGlow(benchmark::State& state) {
    const auto outline = LoadSkyOutline(SkyDir());
    SkyMesh mesh;
    for (auto _ : state) {
        MakeMilkyWayGlow(*outline, PrecessionTurn{}, mesh);
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.counters["triangles"] = static_cast<double>(mesh.indices.size() / 3);
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}

void BM_FigureLines(benchmark::State& state) {
    const auto figures = LoadSkyFigures(SkyDir());
    for (auto _ : state) {
        benchmark::DoNotOptimize(FigureLines(*figures, PrecessionTurn{}).data());
    }
}

BENCHMARK(BM_BuildRealSky)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRealSkyWithLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrecessStars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilkyWayGlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FigureLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
