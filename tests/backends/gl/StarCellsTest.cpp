// The star cells: the sort keeps every star once and puts it inside its cell's sphere, and a
// camera's view keeps exactly the cells it can see, a sprite's width past its edges included.
#include "backends/gl/StarCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace stardrift {
namespace {

std::vector<Star> Grid(int side, float spacing) {
    std::vector<Star> stars;
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            for (int z = 0; z < side; ++z) {
                Star s;
                s.position =
                    Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * spacing;
                stars.push_back(s);
            }
        }
    }
    return stars;
}

TEST(StarCellsTest, EveryStarIsDrawnOnceFromACellWhoseSphereHoldsIt) {
    std::vector<Star> stars = Grid(20, 1.5f);
    stars[7].position = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    const StarCells sorted = SortIntoCells(stars);
    ASSERT_EQ(sorted.order.size(), stars.size());
    EXPECT_EQ(std::set<std::uint32_t>(sorted.order.begin(), sorted.order.end()).size(), stars.size());
    ASSERT_GT(sorted.cells.size(), 1u);
    std::int32_t next = 0;
    for (const StarCell& cell : sorted.cells) {
        ASSERT_EQ(cell.first, next) << "cells cover the order without gaps";
        ASSERT_GT(cell.count, 0);
        next += cell.count;
        for (std::int32_t k = cell.first; k < cell.first + cell.count; ++k) {
            const Vec3& p = stars[sorted.order[static_cast<std::size_t>(k)]].position;
            if (std::isfinite(p.x)) {
                EXPECT_LE(Length(p - cell.centre), cell.radius * 1.0001f);
            } else {
                EXPECT_TRUE(std::isinf(cell.radius)) << "a star without a place is never culled";
            }
        }
    }
    EXPECT_EQ(next, static_cast<std::int32_t>(stars.size()));
}

TEST(StarCellsTest, AFewStarsMakeOneCellAndManyMakeNoMoreThanTheGridAllows) {
    EXPECT_EQ(SortIntoCells(Grid(3, 1.0f)).cells.size(), 1u);
    EXPECT_TRUE(SortIntoCells({}).cells.empty());
    const std::size_t many = SortIntoCells(Grid(64, 1.0f)).cells.size();
    EXPECT_LE(many, static_cast<std::size_t>(kMaxCellsPerSide) * kMaxCellsPerSide * kMaxCellsPerSide);
    EXPECT_GT(many, 1000u);
}

TEST(StarCellsTest, AFlatFieldIsCutAcrossItsBreadthNotIntoSlabs) {
    std::vector<Star> stars;
    for (int x = 0; x < 60; ++x) {
        for (int z = 0; z < 60; ++z) {
            Star s;
            s.position = {static_cast<float>(x), 0.01f * static_cast<float>(x % 3), static_cast<float>(z)};
            stars.push_back(s);
        }
    }
    const StarCells sorted = SortIntoCells(stars);
    // 3600 stars make about 75 cells of about 7 x 7: none may be a strip across the disc.
    EXPECT_GE(sorted.cells.size(), 50u);
    for (const StarCell& cell : sorted.cells) {
        EXPECT_LT(cell.radius, 7.0f);
    }
}

// A camera at the origin looking along +z with a 90 degree view both ways (slopes of 1).
ViewVolume Straight(float slope = 1.0f) {
    ViewVolume v;
    v.modelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    v.xSlope = v.ySlope = slope;
    v.nearZ = 0.1f;
    v.farZ = 100.0f;
    return v;
}

TEST(StarCellsTest, ACellIsInViewWhenAnyOfItsSphereIs) {
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, 1, true},
        {"behind the camera", {0, 0, -10}, 1, false},
        {"behind, but reaching past the near plane", {0, 0, -0.5f}, 1, true},
        {"beyond the far plane", {0, 0, 102}, 1, false},
        {"straddling the far plane", {0, 0, 100.5f}, 1, true},
        {"far to the right", {30, 0, 10}, 1, false},
        {"just outside the right edge, its sphere across it", {10.5f, 0, 10}, 1, true},
        {"just outside the right edge, its sphere short of it", {12, 0, 10}, 1, false},
        {"far above", {0, 30, 10}, 1, false},
        {"far below", {0, -30, 10}, 1, false},
        {"left, beside the eye", {-5, 0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        StarCell cell;
        cell.centre = c.centre;
        cell.radius = c.radius;
        EXPECT_EQ(CellInView(cell, Straight()), c.seen) << c.what;
    }
}

TEST(StarCellsTest, TheFieldsPoseAndScaleMoveItsCells) {
    StarCell cell;
    cell.centre = {0, 0, -10}; // behind the camera in the field's own space
    cell.radius = 1;
    ViewVolume turned = Straight();
    // Half a turn about y: the field's -z is the camera's +z.
    turned.modelView = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(CellInView(cell, turned));
    cell.centre = {12, 0, 10};
    ViewVolume big = Straight();
    EXPECT_FALSE(CellInView(cell, big));
    big.scale = 3; // its radius grows with the field's scale
    EXPECT_TRUE(CellInView(cell, big));
}

TEST(StarCellsTest, SpritesWidenTheViewByHalfTheirSize) {
    ViewVolume v = Straight();
    // 100 pixels across, sprites of 10: half a sprite is a tenth of the half width.
    WidenForSprites(v, 1.0f, 2.0f, 100.0f, 50.0f, 10.0f);
    EXPECT_NEAR(v.xSlope, 1.0f / 1.1f, 1e-6f);
    EXPECT_NEAR(v.ySlope, 2.0f / 1.2f, 1e-6f);
    StarCell edge;
    edge.centre = {10.5f, 0, 10}; // a centre just past the unwidened edge
    edge.radius = 0;
    EXPECT_TRUE(CellInView(edge, v)) << "a sprite whose centre is off the edge still shows half";
    EXPECT_FALSE(CellInView(edge, Straight()));
}

TEST(StarCellsTest, VisibleRunsMergeNeighboursAndSkipTheUnseen) {
    const auto at = [](float x, std::int32_t first, std::int32_t count) {
        StarCell c;
        c.centre = {x, 0, 10};
        c.radius = 0.5f;
        c.first = first;
        c.count = count;
        return c;
    };
    // Seen, seen, unseen, seen, unseen: two runs, the first of two cells.
    const std::vector<StarCell> cells = {at(0, 0, 5), at(1, 5, 3), at(50, 8, 4), at(2, 12, 6),
                                         at(-50, 18, 2)};
    std::vector<std::int32_t> firsts(cells.size(), -1), counts(cells.size(), -1);
    ASSERT_EQ(VisibleRuns(cells, Straight(), firsts, counts), 2u);
    EXPECT_EQ(firsts[0], 0);
    EXPECT_EQ(counts[0], 8);
    EXPECT_EQ(firsts[1], 12);
    EXPECT_EQ(counts[1], 6);
    // A nearly closed zoom sees only what lies straight ahead.
    EXPECT_EQ(VisibleRuns(cells, Straight(1000.0f), firsts, counts), 1u);
    EXPECT_EQ(firsts[0], 0);
    EXPECT_EQ(counts[0], 5);
}

} // namespace
} // namespace stardrift
