// The built-in "Real sky" set rendered for real (EGL, Mesa's software rasteriser): at a chosen
// instant and place, with the camera turned towards Sirius from a point off the path's centre,
// the frame's brightest blob lies where Sirius projects, worked out here from the astronomy
// alone (SkyTime, SkyPrecession, SkyHorizon) and the camera's perspective, not from the sky
// layer's own frame or turn. A sky drawn mirrored, turned the wrong way, late by hours or moved
// with the camera puts Sirius somewhere else or off the frame.
#include "app/starsets/AssetsDir.h"
#include "app/starsets/StarSetFiles.h"
#include "backends/fake/FakeServices.h"
#include "backends/gl/Renderer.h"
#include "backends/headless/EglContext.h"
#include "backends/headless/OffscreenTarget.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "scene/sky/SkyHorizon.h"
#include "scene/sky/SkyPrecession.h"
#include "scene/sky/SkyTime.h"
#include "scene/sky/SkyTurn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace stardrift {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1170;
constexpr float kFieldOfView = 67.0f; // the app's portrait field of view (fovV)
constexpr double kRad = std::numbers::pi / 180.0;

// Sirius, HIP 32349: RA 06h45m08.9s, Dec -16°42'58" (J2000), magnitude -1.46 (Hipparcos).
constexpr double kSiriusRa = (6.0 + 45.0 / 60.0 + 8.9 / 3600.0) * 15.0 * kRad;
constexpr double kSiriusDec = -(16.0 + 42.0 / 60.0 + 58.0 / 3600.0) * kRad;

struct SkyCase {
    const char* what;
    std::int64_t utcSeconds;    // Unix seconds
    double latitude, longitude; // degrees, north and east positive
};

// Each with Sirius near its meridian and well above the horizon. Unix seconds of the dates by the
// proleptic Gregorian calendar; local sidereal time by Meeus (12.4), which the test recomputes.
constexpr SkyCase kCases[] = {
    {"2027-01-01T00:00Z at 20°N 0°E", 1'798'761'600, 20.0, 0.0},
    {"2026-12-24T14:30Z at 33.87°S 151.21°E (Sydney)", 1'798'122'600, -33.87, 151.21},
    {"2027-02-16T02:00Z at 40.71°N 74.01°W (New York)", 1'802'743'200, 40.71, -74.01},
};

// Where the direction dir (world) falls in a kWidth x kHeight frame (rows from the top) seen by a
// camera turned by rotation, looking along its +z with +y up, the renderer's perspective.
bool Project(const Vec3& dir, const Quat& rotation, double& x, double& y) {
    const Vec3 v = rotation.Inverse() * dir;
    if (v.z <= 0.0f) {
        return false;
    }
    const double f = 1.0 / std::tan(kFieldOfView * kRad * 0.5);
    const double aspect = static_cast<double>(kWidth) / kHeight;
    x = (f / aspect * v.x / v.z + 1.0) * 0.5 * kWidth;
    y = (1.0 - f * v.y / v.z) * 0.5 * kHeight;
    return true;
}

// The centre of the brightest 7 x 7 pixel window of image (sum of the channels).
void BrightestBlob(const Image& image, int& bx, int& by) {
    const int w = image.width, h = image.height;
    std::vector<double> sums(static_cast<std::size_t>((w + 1) * (h + 1)), 0.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            const double v = p[0] + p[1] + p[2];
            sums[static_cast<std::size_t>((y + 1) * (w + 1) + x + 1)] =
                v + sums[static_cast<std::size_t>(y * (w + 1) + x + 1)] +
                sums[static_cast<std::size_t>((y + 1) * (w + 1) + x)] -
                sums[static_cast<std::size_t>(y * (w + 1) + x)];
        }
    }
    const auto at = [&](int x, int y) { return sums[static_cast<std::size_t>(y * (w + 1) + x)]; };
    double best = -1.0;
    for (int y = 0; y + 7 <= h; ++y) {
        for (int x = 0; x + 7 <= w; ++x) {
            const double s = at(x + 7, y + 7) - at(x, y + 7) - at(x + 7, y) + at(x, y);
            if (s > best) {
                best = s;
                bx = x + 3;
                by = y + 3;
            }
        }
    }
}

class RealSkyRenderTest : public ::testing::TestWithParam<SkyCase> {};

TEST_P(RealSkyRenderTest, SiriusIsTheBrightestBlobWhereItsPlaceProjects) {
    const SkyCase& c = GetParam();
    auto context = EglContext::Create({});
    if (!context) {
        GTEST_SKIP() << "no EGL context: " << context.Error();
    }
    FakeServices fakes;
    fakes.clock.utc = c.utcSeconds * kTicksPerSecond;
    Context sceneContext(fakes.All());
    Scene scene(sceneContext);
    const std::vector<Template> sets = LoadStarSets(
        BuiltInAssetsDir() / "stars", std::filesystem::path("/nonexistent-user-sets"), fakes.log);
    const Template* sky = nullptr;
    for (const Template& t : sets) {
        sky = t.name == "Real sky" ? &t : sky;
    }
    ASSERT_NE(sky, nullptr) << "the built-in set \"Real sky\"";
    SceneObject& root = scene.Instantiate(*sky);
    root.ForEachActiveComponent<SkyTurn>([&](SkyTurn& turn) {
        turn.latitudeDeg = c.latitude;
        turn.longitudeDeg = c.longitude;
    });
    scene.Step(1.0f / 60.0f);

    // Sirius's place from the astronomy alone.
    const double jd = JulianDayOfTicks(fakes.clock.utc);
    const Equatorial place = PrecessFromJ2000({kSiriusRa, kSiriusDec}, jd);
    const Horizontal h =
        HorizontalAt(place, LocalMeanSiderealDegrees(jd, c.longitude) * kRad, c.latitude * kRad);
    ASSERT_GT(h.altitude, 30.0 * kRad) << c.what << ": Sirius well above the horizon";
    const Vec3 sirius = HorizonDirection(h);

    // The camera away from the origin and turned a few degrees off Sirius, so it sits off centre.
    CameraView camera;
    camera.fieldOfView = kFieldOfView;
    camera.pose.position = {4.0f, -1.5f, 6.0f};
    camera.pose.rotation = Quat::AngleAxis(7.0f, {0, 1, 0}) * Quat::LookRotation(sirius);
    double ex = 0.0, ey = 0.0;
    ASSERT_TRUE(Project(sirius, camera.pose.rotation, ex, ey));

    std::vector<StarDraw> stars;
    std::vector<SkyMeshDraw> meshes;
    root.ForEachActiveComponent<StarField>([&](StarField& f) {
        const Transform& t = f.Object().GetTransform();
        stars.push_back({&f, {t.Position(), t.Rotation()}});
    });
    root.ForEachActiveComponent<SkyMesh>([&](SkyMesh& m) {
        const Transform& t = m.Object().GetTransform();
        meshes.push_back({&m, {t.Position(), t.Rotation()}});
    });
    ASSERT_EQ(stars.size(), 1u);
    RenderView view;
    view.width = kWidth;
    view.height = kHeight;
    view.camera = camera;
    view.background.base = {0.02f, 0.03f, 0.08f, 1.0f};
    view.stars = stars;
    view.skyMeshes = meshes;

    auto target = OffscreenTarget::Create(kWidth, kHeight);
    ASSERT_TRUE(target) << target.Error();
    auto renderer = Renderer::Create(fakes.log);
    ASSERT_TRUE(renderer) << renderer.Error();
    (*target)->Bind();
    ASSERT_TRUE((*renderer)->Draw(view));
    Image image;
    (*target)->ReadPixels(image);

    int bx = 0, by = 0;
    BrightestBlob(image, bx, by);

    // A few pixels: the blob's window is 7 wide, and the catalogue rounds to 3.6 milli-arcseconds.
    EXPECT_NEAR(bx, ex, 3.0) << c.what;
    EXPECT_NEAR(by, ey, 3.0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Places, RealSkyRenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SkyCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

} // namespace
} // namespace stardrift
