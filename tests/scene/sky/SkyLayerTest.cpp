// The real sky as a layer: the turn into the horizon frame against SkyHorizon's own rotation; the
// sphere's sidereal turn (one sidereal day brings it back, six sidereal hours are a quarter turn
// about the pole, the time-lapse factor multiplies the rate); the place from the settings, a
// change applying on the next frame; the layer built from the shipped catalogue (stars as unit
// directions at infinity, glow and lines as its options say, one line for a missing catalogue);
// and frames that allocate nothing once the first has run.
#include "scene/sky/SkyLayer.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SkyMesh.h"
#include "engine/StarField.h"
#include "scene/AppManager.h"
#include "scene/sky/SkyCatalogue.h"
#include "scene/sky/SkyHorizon.h"
#include "scene/sky/SkySphere.h"
#include "scene/sky/SkyTurn.h"
#include "settings/SettingsAssets.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stardrift {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// A mean sidereal day in SI seconds: 360° of sidereal time at Meeus' rate (12.4),
// 360.98564736629° per day, is 86400 / 1.00273790935 s = 23 h 56 min 4.0905 s.
constexpr double kSiderealDay = 86164.0905;
// 2026-12-24T00:00:00Z in Unix seconds.
constexpr std::int64_t kSomeNight = 1'798'070'400;
// Floats hold directions to about 1e-7; the sidereal-time formula's T² term over a day and the
// quaternion's float arithmetic stay well under this.
constexpr float kDirectionTolerance = 2e-5f;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The equatorial unit vector of ra and dec in degrees.
Vec3 Equator(double raDeg, double decDeg) {
    return EquatorialDirection({raDeg * kDeg, decDeg * kDeg});
}

TEST(SkyLayer, TheTurnOfTheSkyFrameIsTheHorizonRotation) {
    struct Case {
        double lstDeg, latDeg;
    };
    const Case cases[] = {{0, 0}, {101.3, 51.48}, {250, -33.87}, {359, 89.9}, {45, -90}, {180, 10}};
    const Vec3 directions[] = {Equator(0, 0),           Equator(90, 0),       Equator(0, 90),
                               Equator(101.29, -16.72), Equator(279.2, 38.8), Equator(200, -60)};
    for (const Case& c : cases) {
        const Quat turn = HorizonTurn(c.lstDeg * kDeg, c.latDeg * kDeg);
        const SkyRotation rotation = EquatorToHorizon(c.lstDeg * kDeg, c.latDeg * kDeg);
        for (const Vec3& e : directions) {
            ExpectNear(turn * SkyFrameOf(e), rotation(e), kDirectionTolerance,
                       "lst " + std::to_string(c.lstDeg) + " lat " + std::to_string(c.latDeg));
        }
    }
}

// A scene with one object carrying a SkyTurn, on fakes; no scene controller, so the turn's own
// place fields count.
struct TurnWorld : FakeServices {
    Context context{All()};
    Scene scene{context};
    SceneObject& sky = scene.CreateObject("sky");
    SkyTurn& turn;

    explicit TurnWorld(float timeLapse = 1.0f, double latitude = 48.0, double longitude = 11.0)
        : turn(AddTurn(sky, timeLapse, latitude, longitude)) {
        clock.utc = kSomeNight * kTicksPerSecond;
        scene.Step(1.0f / 60.0f);
    }
    static SkyTurn& AddTurn(SceneObject& object, float timeLapse, double latitude, double longitude) {
        SkyTurn& t = object.AddComponent<SkyTurn>();
        t.timeLapse = timeLapse;
        t.latitudeDeg = latitude;
        t.longitudeDeg = longitude;
        return t;
    }
    // Where the equatorial direction e stands now.
    Vec3 Where(const Vec3& e) const { return sky.GetTransform().Rotation() * SkyFrameOf(e); }
    void After(double seconds) {
        clock.AdvanceSeconds(seconds);
        scene.Step(1.0f / 60.0f);
    }
};

TEST(SkyLayer, TheSphereTurnsOncePerSiderealDayAboutThePole) {
    struct Case {
        const char* what;
        float timeLapse;
        double wallSeconds; // of the wall clock
        double turnDeg;     // the sky's turn in that time, westward
    };
    const Case cases[] = {
        {"a sidereal day", 1.0f, kSiderealDay, 360.0},
        {"six sidereal hours", 1.0f, kSiderealDay / 4.0, 90.0},
        {"an hour and a half at 4x", 4.0f, kSiderealDay / 16.0, 90.0},
        {"half a sidereal day at 2x", 2.0f, kSiderealDay / 4.0, 180.0},
        {"six sidereal hours backwards", -1.0f, kSiderealDay / 4.0, -90.0},
        {"stopped", 0.0f, 5000.0, 0.0},
    };
    const Vec3 pole = Equator(0, 90);
    for (const Case& c : cases) {
        TurnWorld w(c.timeLapse);
        const Vec3 poleBefore = w.Where(pole);
        // Every hour angle grows by the turn: a star stands where the one turnDeg before it in
        // right ascension (further west, setting earlier) stood.
        const Vec3 before[] = {w.Where(Equator(-c.turnDeg, 0)), w.Where(Equator(100 - c.turnDeg, -16.7)),
                               w.Where(Equator(250 - c.turnDeg, 60))};
        w.After(c.wallSeconds);
        ExpectNear(w.Where(pole), poleBefore, kDirectionTolerance, std::string(c.what) + ": the pole stays");
        ExpectNear(w.Where(Equator(0, 0)), before[0], kDirectionTolerance, c.what);
        ExpectNear(w.Where(Equator(100, -16.7)), before[1], kDirectionTolerance, c.what);
        ExpectNear(w.Where(Equator(250, 60)), before[2], kDirectionTolerance, c.what);
    }
}

TEST(SkyLayer, TheSkyTurnsWestwardAndThePoleStandsAtTheLatitude) {
    for (const double latitude : {51.48, -33.87, 0.0}) {
        TurnWorld w(1.0f, latitude);
        const Vec3 pole = w.Where(Equator(0, 90));
        EXPECT_NEAR(std::asin(pole.y), latitude * kDeg, 1e-5) << "the north pole's altitude at " << latitude;
        // A star on the meridian, due south or north, is further west a minute later.
        const double lst = LocalMeanSiderealDegrees(JulianDayOfTicks(w.turn.ShownTicks()), 11.0);
        const Vec3 onMeridian = w.Where(Equator(lst, 0));
        EXPECT_NEAR(onMeridian.x, 0.0f, 1e-4f) << "on the meridian: neither east nor west";
        w.After(60.0);
        EXPECT_LT(w.Where(Equator(lst, 0)).x, -1e-4f) << "westward is -x";
    }
}

TEST(SkyLayer, ThePlaceComesFromTheSettingsAndAChangeAppliesOnTheNextFrame) {
    FakeServices fakes;
    fakes.clock.utc = kSomeNight * kTicksPerSecond;
    Context context(fakes.All());
    Scene scene(context);
    SettingsAssets assets;
    AplicationSettings S;
    assets.Assemble(S);
    AppManager& manager = scene.CreateObject("controller").AddComponent<AppManager>();
    manager.S = &S;
    SceneObject& sky = scene.CreateObject("sky");
    SkyTurn& turn = TurnWorld::AddTurn(sky, 1.0f, 0.0, 0.0); // the fields are not used
    S.latitude->SetValue(4500);
    S.longitude->SetValue(0);
    scene.Step(1.0f / 60.0f);
    const auto poleAltitude = [&] {
        return std::asin((sky.GetTransform().Rotation() * SkyFrameOf(Equator(0, 90))).y);
    };
    EXPECT_NEAR(poleAltitude(), 45.0 * kDeg, 1e-5);

    S.latitude->SetValue(-2000);
    scene.Step(1.0f / 60.0f);
    EXPECT_NEAR(poleAltitude(), -20.0 * kDeg, 1e-5) << "the new latitude, on the next frame";

    // 90° further east is six hours later in local sidereal time: a quarter turn, so ra 180°
    // stands where ra 90° stood.
    const Vec3 atGreenwich = sky.GetTransform().Rotation() * SkyFrameOf(Equator(90, 0));
    S.longitude->SetValue(9000);
    scene.Step(1.0f / 60.0f);
    ExpectNear(sky.GetTransform().Rotation() * SkyFrameOf(Equator(180, 0)), atGreenwich, kDirectionTolerance,
               "the new longitude");
    EXPECT_GT(turn.ShownTicks(), 0);
}

TEST(SkyLayer, AFrameAfterTheFirstAllocatesNothing) {
    TurnWorld w;
    w.After(1.0);
    testing::AllocationHook hook;
    for (int i = 0; i < 10; ++i) {
        w.After(1.0 / 60.0);
    }
    EXPECT_EQ(hook.Count(), 0);
}

struct BuildWorld : FakeServices {
    Context context{All()};
    Scene scene{context};
    BuildWorld() { clock.utc = kSomeNight * kTicksPerSecond; }
    SceneObject& Build(const SkyOptions& options, const std::filesystem::path& dir = STARDRIFT_SKY_ASSETS) {
        StarLayer layer;
        layer.shape = StarShape::Sky;
        layer.sky = options;
        SceneObject& object = scene.CreateObject("sky");
        BuildSkyLayer(object, layer, dir);
        return object;
    }
};

TEST(SkyLayer, TheLayerHoldsTheCatalogueAtInfinityWithTheGlowAndLinesItsOptionsAsk) {
    const Result<std::vector<SkyStar>> catalogue = LoadSkyStars(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(catalogue) << catalogue.Error();
    struct Case {
        SkyOptions options;
        bool mesh, glow, lines;
    };
    const Case cases[] = {
        {{.lines = false, .milkyWay = true, .magnitudeLimit = 6.5f}, true, true, false},
        {{.lines = true, .milkyWay = false, .magnitudeLimit = 4.0f}, true, false, true},
        {{.lines = true, .milkyWay = true, .magnitudeLimit = 8.0f}, true, true, true},
        {{.lines = false, .milkyWay = false, .magnitudeLimit = 2.0f}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("magnitude " + std::to_string(c.options.magnitudeLimit));
        BuildWorld w;
        SceneObject& sky = w.Build(c.options);
        EXPECT_TRUE(w.log.lines.empty()) << w.log.lines.front();
        const StarField* field = sky.GetComponent<StarField>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->atInfinity);
        std::size_t expected = 0;
        for (const SkyStar& s : *catalogue) {
            expected += s.magnitude <= c.options.magnitudeLimit ? 1 : 0;
        }
        EXPECT_EQ(field->stars.size(), expected) << "every star to the limit, none fainter";
        for (const Star& s : field->stars) {
            ASSERT_NEAR(Length(s.position), 1.0f, 1e-5f) << "directions";
        }
        const SkyMesh* mesh = sky.GetComponent<SkyMesh>();
        ASSERT_EQ(mesh != nullptr, c.mesh);
        if (mesh != nullptr) {
            EXPECT_TRUE(mesh->atInfinity);
            EXPECT_EQ(!mesh->indices.empty(), c.glow);
            EXPECT_EQ(!mesh->lineVertices.empty(), c.lines);
        }
        EXPECT_NE(sky.GetComponent<SkyTurn>(), nullptr);
    }
}

TEST(SkyLayer, ALayerIsTurnedOverTheObserverAsSoonAsItIsMadeBeforeAnyFrame) {
    BuildWorld w;
    SceneObject& sky = w.Build({});
    const double lst = LocalMeanSiderealDegrees(JulianDayOfTicks(w.clock.utc), 0.0) * kDeg;
    const SkyRotation expected = EquatorToHorizon(lst, 0.0);
    for (const Vec3& e : {Equator(0, 90), Equator(30, 0), Equator(200, -45)}) {
        ExpectNear(sky.GetTransform().Rotation() * SkyFrameOf(e), expected(e), kDirectionTolerance,
                   "a set made in the middle of a frame is drawn turned in that frame");
    }
}

TEST(SkyLayer, TheBrightestStarsShowBrightestAndBiggest) {
    BuildWorld w;
    const StarField& field = *w.Build({.magnitudeLimit = 8.0f}).GetComponent<StarField>();
    ASSERT_GT(field.stars.size(), 1000u);
    // The catalogue is brightest first: Sirius leads, and the thousandth star is far fainter.
    const Star& sirius = field.stars.front();
    const Star& faint = field.stars[1000];
    EXPECT_FLOAT_EQ(sirius.color.a, 1.0f);
    EXPECT_LT(faint.color.a, 0.5f * sirius.color.a);
    EXPECT_GT(sirius.size, faint.size);
    EXPECT_LT(sirius.size, 4.0f * faint.size) << "size grows gently";
}

TEST(SkyLayer, AMissingCatalogueIsOneLineAndAnEmptyLayer) {
    BuildWorld w;
    SceneObject& sky = w.Build({.lines = true, .milkyWay = true}, "/nonexistent-sky");
    ASSERT_EQ(w.log.lines.size(), 3u) << "one line per file it could not read";
    EXPECT_EQ(w.log.lines[0].rfind("stardrift: sky layer: ", 0), 0u) << w.log.lines[0];
    EXPECT_NE(w.log.lines[0].find("stars.bin"), std::string::npos) << w.log.lines[0];
    EXPECT_TRUE(sky.GetComponent<StarField>()->stars.empty());
    EXPECT_TRUE(sky.GetComponent<SkyMesh>()->indices.empty());
}

} // namespace
} // namespace stardrift
