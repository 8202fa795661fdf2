// The Milky Way's glow: rings filled on the grid by the even-odd rule per level (holes dark, a
// pair of rings around the pole a band, nested levels adding up), the shipped outline bright at
// the galactic centre and dark at the galactic poles, the mesh made of lit cells only with its
// light following the outline, and the figures' lines as pairs of unit directions.
#include "scene/sky/SkyGlow.h"
#include "scene/sky/SkyHorizon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stardrift {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kStep = kGlowStepTenths / 10.0;

// A ring through the given (ra, dec) corners in degrees, each edge cut into short pieces as the
// outline's are.
void AddRing(SkyOutline& outline, int level, bool hole,
             std::initializer_list<std::pair<double, double>> corners) {
    SkyOutlineRing ring{level, hole, outline.points.size(), 0};
    const std::vector<std::pair<double, double>> c(corners);
    for (std::size_t k = 0; k < c.size(); ++k) {
        const auto [ra0, dec0] = c[k];
        const auto [ra1, dec1] = c[(k + 1) % c.size()];
        double d = ra1 - ra0;
        d -= 360.0 * std::round(d / 360.0);
        for (int s = 0; s < 20; ++s) {
            const double t = s / 20.0;
            double ra = std::fmod(ra0 + t * d + 360.0, 360.0);
            outline.points.push_back(
                {static_cast<float>(ra * kDeg), static_cast<float>((dec0 + t * (dec1 - dec0)) * kDeg)});
        }
    }
    ring.count = outline.points.size() - ring.first;
    outline.rings.push_back(ring);
}

// The grid's value at the node nearest (ra, dec) in degrees.
float LevelAt(const GlowGrid& grid, double ra, double dec) {
    const int i = static_cast<int>(std::lround(ra / kStep)) % grid.columns;
    const int j = static_cast<int>(std::lround((dec + 90.0) / kStep));
    return grid.At(i, j);
}

TEST(SkyGlow, RingsFillByTheEvenOddRulePerLevelAndLevelsAddUp) {
    SkyOutline outline;
    // A square across ra 0 with a square hole, and a level-2 square inside its lit part.
    AddRing(outline, 1, false, {{350, -10}, {20, -10}, {20, 20}, {350, 20}});
    AddRing(outline, 1, true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddRing(outline, 2, false, {{13, -7}, {18, -7}, {18, 17}, {13, 17}});
    // A band around the pole between dec 50 and 65, as two rings that circle it.
    AddRing(outline, 1, false, {{0, 50}, {90, 50}, {180, 50}, {270, 50}});
    AddRing(outline, 1, true, {{0, 65}, {270, 65}, {180, 65}, {90, 65}});
    const GlowGrid grid = FillOutline(outline);
    ASSERT_EQ(grid.columns, static_cast<int>(360 / kStep));
    ASSERT_EQ(grid.rows, static_cast<int>(180 / kStep) + 1);
    struct Case {
        const char* what;
        double ra, dec;
        float level;
    };
    const Case cases[] = {
        {"inside the square, west of ra 0", 355.5, -4.5, 1},
        {"inside the square, east of ra 0", 19.5, 15, 1},
        {"in its hole", 4.5, 4.5, 0},
        {"in the level-2 square", 15, 3, 2},
        {"outside, below", 5, -30, 0},
        {"outside, east", 40.5, 4.5, 0},
        {"in the band", 123, 57, 1},
        {"in the band, another side", 300, 60, 1},
        {"north of the band", 45, 75, 0},
        {"the pole", 0, 90, 0},
        {"the south pole", 0, -90, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelAt(grid, c.ra, c.dec), c.level) << c.what;
    }
}

// Galactic centre (Sgr A*): RA 17h45m40.04s, Dec -29°00'28.1" (J2000; Reid & Brunthaler 2004,
// ApJ 616, 872). North galactic pole: RA 12h51m26.28s, Dec +27°07'42.0" (J2000; IAU 1958 system).
constexpr double kCentreRa = (17 + 45 / 60.0 + 40.04 / 3600.0) * 15.0,
                 kCentreDec = -(29 + 0 / 60.0 + 28.1 / 3600.0);
constexpr double kPoleRa = (12 + 51 / 60.0 + 26.28 / 3600.0) * 15.0, kPoleDec = 27 + 7 / 60.0 + 42.0 / 3600.0;

TEST(SkyGlow, TheShippedOutlineIsBrightAtTheGalacticCentreAndDarkAtThePoles) {
    const Result<SkyOutline> outline = LoadSkyOutline(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(outline) << outline.Error();
    const GlowGrid grid = FillOutline(*outline);
    EXPECT_GE(LevelAt(grid, kCentreRa, kCentreDec), 3.0f) << "the core of the band";
    EXPECT_EQ(LevelAt(grid, kPoleRa, kPoleDec), 0.0f) << "the north galactic pole";
    EXPECT_EQ(LevelAt(grid, kPoleRa - 180.0, -kPoleDec), 0.0f) << "the south galactic pole";
}

TEST(SkyGlow, TheMeshHoldsTheLitCellsOnlyWithItsLightFollowingTheOutline) {
    const Result<SkyOutline> outline = LoadSkyOutline(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(outline) << outline.Error();
    SkyMesh mesh;
    MakeMilkyWayGlow(*outline, PrecessionTurn{}, mesh);
    const GlowGrid grid = FillOutline(*outline);
    const std::size_t allCells = static_cast<std::size_t>(grid.columns * (grid.rows - 1));
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 6, 0u) << "two triangles per cell";
    EXPECT_LT(mesh.indices.size() / 6, allCells * 3 / 4) << "dark cells are left out";
    float nearCentre = 0.0f, nearPole = 0.0f;
    const Vec3 centre = SkyFrameOf(EquatorialDirection({kCentreRa * kDeg, kCentreDec * kDeg}));
    const Vec3 pole = SkyFrameOf(EquatorialDirection({kPoleRa * kDeg, kPoleDec * kDeg}));
    for (const SkyVertex& v : mesh.vertices) {
        ASSERT_NEAR(Length(v.position), 1.0f, 1e-5f);
        ASSERT_LE(v.color.b, 0.5f) << "faint: a glow, not a wash";
        EXPECT_GE(v.color.b, v.color.r) << "a little bluish";
        if (Dot(v.position, centre) > std::cos(2.0 * kDeg)) {
            nearCentre = std::max(nearCentre, v.color.b);
        }
        if (Dot(v.position, pole) > std::cos(10.0 * kDeg)) {
            nearPole = std::max(nearPole, v.color.b);
        }
    }
    EXPECT_GT(nearCentre, 0.05f);
    EXPECT_EQ(nearPole, 0.0f) << "no lit cell within 10° of the galactic pole";
    for (std::uint32_t i : mesh.indices) {
        ASSERT_LT(i, mesh.vertices.size());
    }
}

TEST(SkyGlow, FigureLinesArePairsOfUnitDirectionsAlongEachPolyline) {
    SkyFigures figures;
    figures.points = {{0.1f, 0.2f}, {0.2f, 0.25f}, {0.3f, 0.2f}, {1.0f, -0.5f}, {1.1f, -0.4f}};
    figures.lines = {{{'O', 'r', 'i', 0}, 1, 0, 3}, {{'C', 'M', 'a', 0}, 2, 3, 2}};
    const std::vector<SkyVertex> lines = FigureLines(figures, PrecessionTurn{});
    ASSERT_EQ(lines.size(), 6u) << "two segments for three points, one for two";
    const auto at = [](SkyPoint p) { return SkyFrameOf(EquatorialDirection({p.ra, p.dec})); };
    const std::size_t ends[] = {0, 1, 1, 2, 3, 4};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(Length(lines[k].position - at(figures.points[ends[k]])), 0.0f, 1e-6f) << k;
    }
}

} // namespace
} // namespace stardrift
