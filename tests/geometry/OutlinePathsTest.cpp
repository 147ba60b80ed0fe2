/*
 * Checks the outline helpers against fixed reference figures: millimetre-to-unit conversion, the
 * clipping wrappers for union, two-set union and offset, point clean-up, conversion to float
 * polylines, orientation and the contour group's box. Coordinates are integers at 1000 units per
 * millimetre, so a 10 mm square spans 10000 units and areaMm2 divides the library's square units
 * by 1e6. Each wrapper is expected to return false with an empty output when its input or distance
 * can't be used. An offset run inside a BuildWork scope is charged to that work first.
 */
#include "geometry/BuildWork.h"
#include "geometry/ContourGroup.h"
#include "geometry/OutlinePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vec2;
using engine::Vec4;

namespace {

// A 10 mm square from the origin, counter-clockwise, so its area is positive.
Path square10mm()
{
    return {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
}

// Taken by value so the caller's path is untouched; reversing flips the winding and the sign of
// the area.
Path reversed(Path path)
{
    std::reverse(path.begin(), path.end());
    return path;
}

// Signed area in square millimetres.
double areaMm2(const Paths& paths)
{
    // Signed, so clockwise holes subtract and a ring's figure is outer minus hole.
    double sum = 0.0;
    for (const Path& path : paths)
        sum += ClipperLibX::Area(path);
    return sum / 1.0e6;
}

} // namespace

// Conversion truncates: 0.0019 mm is 1.9 units and becomes 1, and -1.5 mm becomes -1500;
// MAX_OUTLINE_MM itself still converts, to 1e9 units.
TEST(UnitConversionTest, TruncatesTowardZeroInSinglePrecision)
{
    ClipperLibX::cInt units = 0;
    ASSERT_TRUE(mmToUnits(-1.5f, units));
    EXPECT_EQ(units, -1500);
    ASSERT_TRUE(mmToUnits(0.0019f, units));
    EXPECT_EQ(units, 1);
    ASSERT_TRUE(mmToUnits(MAX_OUTLINE_MM, units));
    EXPECT_EQ(units, 1000000000);
    EXPECT_FLOAT_EQ(unitsToMm(12345), 12.345f);
    // -1 unit must equal the float of -0.001 exactly, not merely within a tolerance.
    EXPECT_EQ(unitsToMm(-1), static_cast<float>(-0.001));
}

// Each rejected value must leave the output at its sentinel 42; 1.0000001e6f mm lies just above
// the largest accepted value.
TEST(UnitConversionTest, RejectsNonFiniteAndHugeValues)
{
    for (float mm : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity(), 1.0e9f, -1.0e9f, 1.0000001e6f}) {
        ClipperLibX::cInt units = 42;
        EXPECT_FALSE(mmToUnits(mm, units)) << mm;
        EXPECT_EQ(units, 42);
    }
}

// Reference figures of the clipping settings for a 10 mm square; the builder's thresholds depend on them.
TEST(ClippingReferenceTest, OffsetOfSquareWithoutCleanUp)
{
    // Both windings must give the same result. The 1000-unit (1 mm) outward offset with clean-up 0
    // rounds each corner, giving 144 points; the exact figure would be 100 + 4 x 10 x 1 + pi =
    // 143.14159 mm2, and the arcs drawn as chords leave it slightly lower.
    for (const Path& input : {square10mm(), reversed(square10mm())}) {
        Paths out;
        ASSERT_TRUE(clipperOffsetPaths({input}, out, 1000.0f, 0.0f));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].size(), 144u);
        EXPECT_NEAR(areaMm2(out), 143.140384, 1e-6);
    }
}

// This wrapper takes its offset in millimetres: +1 grows the square with 28 points, and -1 shrinks
// it to an 8 mm square of 8 x 8 = 64 mm2 with four sharp corners.
TEST(ClippingReferenceTest, UnionWithOffsets)
{
    Paths grown;
    ASSERT_TRUE(clipperUnionPaths({square10mm()}, grown, 1.0f));
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].size(), 28u);
    EXPECT_NEAR(areaMm2(grown), 143.094814, 1e-6);

    Paths shrunk;
    ASSERT_TRUE(clipperUnionPaths({square10mm()}, shrunk, -1.0f));
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_EQ(shrunk[0].size(), 4u);
    EXPECT_NEAR(areaMm2(shrunk), 64.0, 1e-9);
}

// A clockwise square comes back as one four-point path of positive area, so the union reorients
// it. Two identical copies, or no paths at all, give false.
TEST(ClippingReferenceTest, PlainUnionKeepsSquareCounterClockwiseAndCancelsCopies)
{
    Paths out;
    ASSERT_TRUE(clipperUnionPaths({reversed(square10mm())}, out, 0.0f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 4u);
    EXPECT_NEAR(areaMm2(out), 100.0, 1e-9);

    EXPECT_FALSE(clipperUnionPaths({square10mm(), square10mm()}, out, 0.0f));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(clipperUnionPaths({}, out, 0.0f));
}

// Both the midpoint on the bottom edge and the repeated corner are dropped, leaving the four
// corners.
TEST(ClippingReferenceTest, UnionDropsCollinearAndDuplicatePoints)
{
    const Path noisy = {{0, 0}, {5000, 0}, {10000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    Paths out;
    ASSERT_TRUE(clipperUnionPaths({noisy}, out, 0.0f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 4u);
}

// The outer square is 100 mm2 and the 2-8 mm hole 36 mm2, so 50 mm2 (50e6 square units) tells them
// apart; the signed total is 100 - 36 = 64.
TEST(ClippingReferenceTest, UnionOfHoleGivesCounterClockwiseOuterAndClockwiseHole)
{
    const Path hole = {{2000, 2000}, {8000, 2000}, {8000, 8000}, {2000, 8000}};
    Paths out;
    ASSERT_TRUE(clipperUnionPaths({square10mm(), hole}, out, 0.0f));
    ASSERT_EQ(out.size(), 2u);
    for (const Path& path : out) {
        const bool isOuter = std::fabs(ClipperLibX::Area(path)) > 50.0e6;
        EXPECT_EQ(ClipperLibX::Orientation(path), isOuter);
    }
    EXPECT_NEAR(areaMm2(out), 64.0, 1e-9);
}

// The union of the square and its 1 mm growth is the band between them, 143.094814 - 100 mm2 in
// two paths. The polylines end with two entries, so the seeded one is replaced, not appended to.
TEST(ClippingReferenceTest, UnionTwoGivesRingAndFiltersSlivers)
{
    Paths grown;
    ASSERT_TRUE(clipperUnionPaths({square10mm()}, grown, 1.0f));
    Paths ring;
    ContourSet polylines = {{Vec2(1, 1)}};
    ASSERT_TRUE(clipperUnionTwo({square10mm()}, grown, ring, polylines));
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_NEAR(areaMm2(ring), 43.094814, 1e-6);
    EXPECT_EQ(polylines.size(), 2u);

    // Doubled area 2 mm x 0.002 mm = 0.004 mm2: kept as a path, left out of the polylines.
    const Path sliver = {{0, 0}, {2000, 0}, {0, 2}};
    ASSERT_TRUE(clipperUnionTwo({sliver}, {}, ring, polylines));
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].size(), 3u);
    EXPECT_TRUE(polylines.empty());
}

// The two-point path is skipped rather than failing the call; only the square yields an outline.
TEST(ClippingReferenceTest, OffsetIgnoresPathsBelowThreePoints)
{
    Paths out;
    ASSERT_TRUE(clipperOffsetPaths({{{0, 0}, {10000, 0}}, square10mm()}, out, 1000.0f, 0.05f));
    EXPECT_EQ(out.size(), 1u);
}

// An offset is charged to the build's work before it runs, by the points it makes and the edges its sweep
// line holds beside each: 400 holes side by side in a row cost hundreds of times the same holes stacked in a
// column, and a build without that work left gets no offset and stops.
TEST(ClippingBudgetTest, AnOffsetIsChargedItsSweepBeforeItRuns)
{
    // A 3.3 m plate with 400 clockwise 4 mm holes spaced 8 mm apart, either along x or along y.
    const auto plate = [](bool inARow) {
        Paths paths{{{-2000, -2000}, {3'300'000, -2000}, {3'300'000, 3'300'000}, {-2000, 3'300'000}}};
        for (ClipperLibX::cInt hole = 0; hole < 400; ++hole) {
            const ClipperLibX::cInt x = inARow ? 8000 * hole : 0;
            const ClipperLibX::cInt y = inARow ? 0 : 8000 * hole;
            paths.push_back(reversed({{x, y}, {x + 4000, y}, {x + 4000, y + 4000}, {x, y + 4000}}));
        }
        return paths;
    };
    // With 2,000,000 units of work the column succeeds; the row costs more, so the call returns
    // false, leaves no paths and ends the work.
    for (const bool inARow : {false, true}) {
        BuildWork work(2'000'000);
        // While inForce lives, offsets are charged to this work.
        const base::TaskContext::Scope inForce(&work);
        Paths out;
        EXPECT_EQ(clipperOffsetPaths(plate(inARow), out, -1000.0f, 0.05f), !inARow) << inARow;
        EXPECT_EQ(out.empty(), inARow);
        EXPECT_EQ(work.ended(), inARow);
    }
}

// An x one past hiRange makes every wrapper return false and clear its output, including outputs
// that held paths beforehand.
TEST(ClippingFailureTest, UnusableDistancesAndCoordinatesGiveFalseWithEmptyOutput)
{
    const Path outOfRange = {{0, 0}, {ClipperLibX::hiRange + 1, 0}, {0, 1000}};
    Paths out = {square10mm()};
    ContourSet polylines = {{Vec2(1, 1)}};
    EXPECT_FALSE(clipperUnionPaths({outOfRange}, out, 0.0f));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(clipperUnionPaths({outOfRange}, out, 1.0f));
    EXPECT_FALSE(clipperUnionTwo({square10mm()}, {outOfRange}, out, polylines));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(polylines.empty());
    EXPECT_FALSE(clipperOffsetPaths({outOfRange}, out, 1000.0f, 0.05f));
    EXPECT_TRUE(out.empty());

    for (float distance : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e9f}) {
        out = {square10mm()};
        EXPECT_FALSE(clipperUnionPaths({square10mm()}, out, distance)) << distance;
        EXPECT_TRUE(out.empty());
        // The offset takes units, so the millimetre distance is scaled by 1000.
        EXPECT_FALSE(clipperOffsetPaths({square10mm()}, out, distance * 1000.0f, 0.05f)) << distance;
        EXPECT_TRUE(out.empty());
    }
}

// The point 3, 4 units (0.005 mm) from a corner is merged; a path whose middle point is 1 unit off
// the line vanishes once it falls below three points; a clean rectangle is left exactly as it was.
TEST(CleanPathTest, RemovesCloseAndCollinearPointsAndKeepsCleanShapes)
{
    Path close = {{0, 0}, {10000, 0}, {10003, 4}, {10000, 10000}, {0, 10000}};
    cleanPath(close, 50.0f);
    EXPECT_EQ(close, (Path{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}));

    Path nearlyCollinear = {{0, 0}, {2000, 1}, {4000, 0}};
    cleanPath(nearlyCollinear, 50.0f);
    EXPECT_TRUE(nearlyCollinear.empty());

    Path rectangle = {{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}};
    const Path before = rectangle;
    cleanPath(rectangle, 50.0f);
    EXPECT_EQ(rectangle, before);

    Path twoPoints = {{0, 0}, {10000, 0}};
    cleanPath(twoPoints, 50.0f);
    EXPECT_TRUE(twoPoints.empty());
}

// Conversion overwrites the seeded polyline, keeps an empty path as an empty polyline and scales
// units to millimetres. Bounds read (min x, min y, max x, max y); empty paths add nothing, and
// with nothing left the result is a zero Vec4.
TEST(OutlineConversionTest, PolygonsAndBounds)
{
    ContourSet polylines = {{Vec2(9, 9)}};
    intPathsToPolygons({{{1500, -2500}, {3000, 4000}}, {}}, polylines);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0], (std::vector<Vec2>{Vec2(1.5f, -2.5f), Vec2(3.0f, 4.0f)}));
    EXPECT_TRUE(polylines[1].empty());

    EXPECT_EQ(getPathsBounds(polylines), Vec4(1.5f, -2.5f, 3.0f, 4.0f));
    EXPECT_EQ(getPathsBounds({}), Vec4());
    EXPECT_EQ(getPathsBounds({{}, {}}), Vec4());
    EXPECT_EQ(getPointsBounds({}), Vec4());
    EXPECT_EQ(getPointsBounds({Vec2(-1, 2)}), Vec4(-1, 2, -1, 2));
}

TEST(OutlineConversionTest, Orientation)
{
    const std::vector<Vec2> ccw = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    EXPECT_FALSE(isClockwise(ccw));
    EXPECT_TRUE(isClockwise(std::vector<Vec2>(ccw.rbegin(), ccw.rend())));
    // Two points enclose no area and count as not clockwise.
    EXPECT_FALSE(isClockwise({Vec2(1, 0), Vec2(0, 0)}));

    // A thin tip of a stroke 13.7 m along a line of text (area 0.004 mm2): the products of coordinates that
    // large are too coarse for its area, whose sign is that of the differences between its points.
    const std::vector<Vec2> farThinTip = {Vec2(13685.0488f, -24.7470f), Vec2(13685.2246f, -25.2270f),
                                          Vec2(13685.2314f, -25.2930f)};
    EXPECT_TRUE(isClockwise(farThinTip));
    EXPECT_FALSE(isClockwise(std::vector<Vec2>(farThinTip.rbegin(), farThinTip.rend())));
}

// Side points here sit midway along the points on each box side: left (0, 1000), right (4000,
// 1000), top (2000, 3000) and bottom (2000, 0). boxArea is 4000 x 3000 = 12,000,000 square units.
TEST(ContourGroupTest, BoxSidePointsAndArea)
{
    const ContourGroup group({{0, 0}, {4000, 0}, {4000, 2000}, {2000, 3000}, {0, 2000}});
    EXPECT_EQ(group.minX, 0);
    EXPECT_EQ(group.maxX, 4000);
    EXPECT_EQ(group.minY, 0);
    EXPECT_EQ(group.maxY, 3000);
    EXPECT_EQ(group.sidePoints[0], IntPoint(0, 1000));
    EXPECT_EQ(group.sidePoints[1], IntPoint(4000, 1000));
    EXPECT_EQ(group.sidePoints[2], IntPoint(2000, 3000));
    EXPECT_EQ(group.sidePoints[3], IntPoint(2000, 0));
    EXPECT_EQ(group.boxArea(), 12000000);
}

// A default group and one from a two-point path both keep the inverted box, minimum at the int32
// maximum and maximum at the int32 minimum, with a zero side point and zero area.
TEST(ContourGroupTest, ShortPathsAndDefaultGroupsStayEmptyWithZeroArea)
{
    for (const ContourGroup& group : {ContourGroup(), ContourGroup(Path{{0, 0}, {5000, 5000}})}) {
        EXPECT_EQ(group.minX, 2147483647);
        EXPECT_EQ(group.minY, 2147483647);
        EXPECT_EQ(group.maxX, -2147483648LL);
        EXPECT_EQ(group.maxY, -2147483648LL);
        EXPECT_EQ(group.sidePoints[0], IntPoint(0, 0));
        EXPECT_EQ(group.boxArea(), 0);
    }
}
