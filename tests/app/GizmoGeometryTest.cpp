/*
 * Tests the handle geometry of the gizmo: where the arrow, scale-handle, ring and tick points lie,
 * how sizes follow the zoom, which ring radius is chosen, whether the index tables are sound, and
 * the pick boxes of each mode. handleSizes derives the handle dimensions from a zoom, a handle
 * unit and an axis length. HandleGeometry::build fills the arrows, planes, rings and local origin
 * from a mode, those sizes and a ring radius. handleBoxes then derives the pick boxes for a mode.
 * translateMoveHandles shifts the move handles, and the next build puts them back.
 */
#include "app/GizmoGeometry.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using engine::AABB;
using engine::Vec3;
using namespace gizmo;

namespace {

// Distance from the z axis, used to check the radius of each ring of points.
float radiusOf(const Vec3& p) { return std::hypot(p.x, p.y); }

// The heights expected along an arrow's own axis for one handle unit, axis length and mode.
struct ArrowCase {
    const char* name;
    float handleUnit;
    float axisLength;
    int mode;
    float shaftStart;
    float shaftEnd;
    float headRadius;
    float tip;
};

// Gives gtest the case's name for its output.
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class ArrowDimensions : public testing::TestWithParam<ArrowCase> {};

} // namespace

TEST_P(ArrowDimensions, ShaftShoulderAndTipSitAtTheirHeights)
{
    const ArrowCase& c = GetParam();
    HandleGeometry g;
    // Zoom 1 and ring radius 80.
    g.build(c.mode, handleSizes(1.0f, c.handleUnit, c.axisLength), 80.0f);
    // Arrow layout: points 0–11 ring the shaft start, 12–23 ring the shaft end, 24–35 ring the
    // head base at the head radius (at the same height as the shaft end), and 36 is the tip.
    const ArrowPoints& z = g.arrows[2];
    for (int k = 0; k < 12; ++k) {
        EXPECT_FLOAT_EQ(z[k].z, c.shaftStart);
        EXPECT_FLOAT_EQ(z[12 + k].z, c.shaftEnd);
        EXPECT_NEAR(radiusOf(z[24 + k]), c.headRadius, 1e-4f);
        EXPECT_FLOAT_EQ(z[24 + k].z, c.shaftEnd);
    }
    testsupport::expectNear(z[36], Vec3(0, 0, c.tip));
    // The X and Y arrows are the same arrow turned onto +x and +y.
    testsupport::expectNear(g.arrows[0][36], Vec3(c.tip, 0, 0), 1e-4f);
    testsupport::expectNear(g.arrows[1][36], Vec3(0, c.tip, 0), 1e-4f);
    // The first shaft-start point of the X and Y arrows lies on the shaft-start height along their
    // own axes.
    EXPECT_NEAR(g.arrows[0][0].x, c.shaftStart, 1e-4f);
    EXPECT_NEAR(g.arrows[1][0].y, c.shaftStart, 1e-4f);
}

// With unit 10 and axis 80, a move arrow's shaft runs from 30 to 80 and its tip is at 100. In
// plane mode the shaft starts at 20 and the tip is at 90. With unit 5 and axis 25 the shaft runs
// from 15 to 25 and the tip is at 35.
INSTANTIATE_TEST_SUITE_P(Zoom1, ArrowDimensions,
                         testing::Values(ArrowCase{"editorMove", 10, 80, MODE_MOVE, 30, 80, 10, 100},
                                         ArrowCase{"editorPlane", 10, 80, MODE_MOVE_PLANE, 20, 80, 10, 90},
                                         ArrowCase{"printMove", 5, 25, MODE_MOVE, 15, 25, 5, 35}),
                         [](const auto& info) { return info.param.name; });

TEST(GizmoGeometry, ScaleHandleHasInnerConeShaftAndTip)
{
    // Scale handle layout: point 0 at height 45, then a ring of radius 10 (points 1–12), a ring of
    // radius 3 at height 60 (13–24), a ring at height 90 (25–36), and the tip (49) at 105.
    const HandlePoints h = scaleHandleTemplate(handleSizes(1.0f, 10.0f, 80.0f));
    EXPECT_FLOAT_EQ(h[0].z, 45.0f);
    for (int k = 0; k < 12; ++k) {
        EXPECT_FLOAT_EQ(h[13 + k].z, 60.0f);
        EXPECT_FLOAT_EQ(h[25 + k].z, 90.0f);
        EXPECT_NEAR(radiusOf(h[1 + k]), 10.0f, 1e-4f);
        EXPECT_NEAR(radiusOf(h[13 + k]), 3.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(h[49].z, 105.0f);
}

TEST(GizmoGeometry, SizesTruncateTheArrowLength)
{
    // Zoom 1.3 gives s1 = 13 and T = 104 from the axis length 80. The shaft end of the arrow
    // template (point 12) sits at T.
    const HandleSizes s = handleSizes(1.3f, 10.0f, 80.0f);
    EXPECT_FLOAT_EQ(s.s1, 13.0f);
    EXPECT_FLOAT_EQ(s.T, 104.0f);
    EXPECT_FLOAT_EQ(arrowTemplate(s, 0.0f, 0.0f)[12].z, 104.0f);
}

TEST(GizmoGeometry, RingRadiusTakesTheLargestCandidate)
{
    const AABB box(Vec3(0, 0, 0), Vec3(100, 20, 10));
    // A 100 × 20 × 10 box gives a ring radius of 80 at scale 1 and 50 at scale 0.5.
    EXPECT_FLOAT_EQ(ringRadiusFor(box, 1.0f), 80.0f);
    EXPECT_NEAR(ringRadiusFor(box, 0.5f), 50.0f, 1e-4f);
    // A cube's diagonal term wins over its half extent.
    EXPECT_NEAR(ringRadiusFor(AABB(Vec3(0, 0, 0), Vec3(400, 400, 400)), 1.0f), 0.717f * 200.0f * std::sqrt(3.0f),
                1e-2f);
}

TEST(GizmoGeometry, RingAndTicksForAHundredByTwentyBox)
{
    const float r = ringRadiusFor(AABB(Vec3(0, 0, 0), Vec3(100, 20, 10)), 1.0f);
    // The ring for r = 80 lies at radius 90, flat in z = 0.
    const RingPoints ring = zRingPoints(r);
    for (const Vec3& p : ring) {
        EXPECT_NEAR(radiusOf(p), 90.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    // Ring points are indexed by degree, so point 90 lies on +y.
    testsupport::expectNear(ring[90], Vec3(0, 90, 0), 1e-3f);
    // Two points per degree from 0 to 360 inclusive: the start of a tick, then its end on the
    // ring.
    const TickPoints ticks = zTickPoints(r);
    const auto tickStart = [&](int degree) { return radiusOf(ticks[2 * degree]); };
    // Tick starts depend on the degree: 0 and 360 start at 80, 5 at 83.33 and 7 at 85, so ticks
    // differ in length.
    EXPECT_NEAR(tickStart(0), 80.0f, 1e-3f);
    EXPECT_NEAR(tickStart(360), 80.0f, 1e-3f);
    EXPECT_NEAR(tickStart(5), 83.333333f, 1e-3f);
    EXPECT_NEAR(tickStart(7), 85.0f, 1e-3f);
    for (int i = 0; i <= 360; ++i)
        EXPECT_NEAR(radiusOf(ticks[2 * i + 1]), 90.0f, 1e-3f);
}

TEST(GizmoGeometry, IndexTablesAreInRangeAndUseEveryPoint)
{
    // Each table must have the given size, use every point index below the point count at least
    // once, and list no triangle that repeats a vertex.
    const auto check = [](const auto& table, std::size_t entries, uint32_t points) {
        ASSERT_EQ(table.size(), entries);
        std::set<uint32_t> used(table.begin(), table.end());
        EXPECT_EQ(used.size(), points);
        EXPECT_LT(*used.rbegin(), points);
        for (std::size_t t = 0; t < table.size(); t += 3)
            EXPECT_TRUE(table[t] != table[t + 1] && table[t + 1] != table[t + 2] && table[t] != table[t + 2]);
    };
    // 180 entries make 60 triangles for an arrow, 36 make 12 for the cube, and 288 make 96 for a
    // scale handle.
    check(arrowIndexTable(), 180, ARROW_POINTS);
    check(cubeIndexTable(), 36, CUBE_POINTS);
    check(handleIndexTable(), 288, HANDLE_POINTS);
}

TEST(GizmoGeometry, BoxesPerMode)
{
    const HandleSizes sizes = handleSizes(1.0f, 10.0f, 80.0f);
    // Pick-box counts for modes 0 to 3.
    const int expected[] = {3, 0, 4, 4};
    for (int mode = 0; mode < 4; ++mode) {
        HandleGeometry g;
        g.build(mode, sizes, 80.0f);
        EXPECT_EQ(g.handleBoxes(mode).size(), static_cast<std::size_t>(expected[mode])) << "mode " << mode;
    }
    HandleGeometry scale;
    scale.build(MODE_SCALE, sizes, 80.0f);
    // In scale mode the first box is the centre cube, ±10 on each axis.
    const AABB cube = scale.handleBoxes(MODE_SCALE)[0];
    testsupport::expectNear(cube._min, Vec3(-10, -10, -10));
    testsupport::expectNear(cube._max, Vec3(10, 10, 10));
    HandleGeometry plane;
    plane.build(MODE_MOVE_PLANE, sizes, 80.0f);
    // In plane mode the fourth box is the flat x-y square from 20 to 100.
    const AABB square = plane.handleBoxes(MODE_MOVE_PLANE)[3];
    testsupport::expectNear(square._min, Vec3(20, 20, 0));
    testsupport::expectNear(square._max, Vec3(100, 100, 0));
}

TEST(GizmoGeometry, MoveHandlesFollowAnOffsetAndABuildResetsThem)
{
    HandleGeometry g;
    const HandleSizes sizes = handleSizes(1.0f, 10.0f, 80.0f);
    g.build(MODE_MOVE_PLANE, sizes, 80.0f);
    const AABB before = g.handleBoxes(MODE_MOVE_PLANE)[0];
    // The offset moves the pick boxes, the local origin and the plane points alike. The plane
    // corner (20, 20, 0) becomes (25, 18, 1).
    g.translateMoveHandles(Vec3(5, -2, 1));
    const AABB after = g.handleBoxes(MODE_MOVE_PLANE)[0];
    testsupport::expectNear(after._min - before._min, Vec3(5, -2, 1), 1e-4f);
    testsupport::expectNear(g.localOrigin, Vec3(5, -2, 1));
    testsupport::expectNear(g.planes[0][0], Vec3(25, 18, 1));
    // Building again clears the offset and restores the boxes as they first were.
    g.build(MODE_MOVE_PLANE, sizes, 80.0f);
    testsupport::expectNear(g.localOrigin, Vec3::ZERO);
    testsupport::expectNear(g.handleBoxes(MODE_MOVE_PLANE)[0]._min, before._min);
}
