/*
 * Tests the Triangle-style `triangulate` call on small planar drawings, each given as closed
 * polylines plus optional hole points. `TriangulationRun` packs the polylines into an input
 * record, runs the call, and offers checks on the output: signed areas, edge counts by marker, and
 * which points are used. Each test builds a run, calls `run()` once, calls `expectSound()` for the
 * invariants shared by every case, and then checks counts specific to its shape.
 */
#include "geometry/triangle/Triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// Builds the input record of closed polylines (points in order, each closed implicitly) and runs it.
class TriangulationRun {
public:
    // Every point `i` of a polyline gets a segment to point `(i + 1) % count`, so the last point
    // closes back to the first. A square starting at `first = 0` gives segments 0-1, 1-2, 2-3 and
    // 3-0; the next polyline starts at `first = 4`.
    TriangulationRun(const std::vector<std::vector<std::pair<float, float>>>& polylines,
                     const std::vector<std::pair<float, float>>& holes = {})
    {
        for (size_t line = 0; line < polylines.size(); ++line) {
            const auto& polyline = polylines[line];
            // `points` holds two floats per point, so halving its size gives the index this
            // polyline's first point will take.
            const int first = static_cast<int>(points.size() / 2);
            const int count = static_cast<int>(polyline.size());
            for (int i = 0; i < count; ++i) {
                points.push_back(polyline[i].first);
                points.push_back(polyline[i].second);
                segments.push_back(first + i);
                segments.push_back(first + (i + 1) % count);
                // Markers start at 1, which leaves 0 for the interior edges counted in
                // `edgesByMarker`.
                markers.push_back(static_cast<int>(line) + 1); // one marker per polyline
            }
        }
        for (const auto& [x, y] : holes) {
            holeList.push_back(x);
            holeList.push_back(y);
        }
        // `in` points into the member vectors, so they must not grow after this point. Editing an
        // element in place, as the error test does with `segments[0]`, still reaches `in`.
        in.pointlist = points.data();
        in.numberofpoints = static_cast<int>(points.size() / 2);
        in.segmentlist = segments.data();
        in.segmentmarkerlist = markers.data();
        in.numberofsegments = static_cast<int>(markers.size());
        // A null hole list is passed when there are no holes.
        in.holelist = holeList.empty() ? nullptr : holeList.data();
        in.numberofholes = static_cast<int>(holeList.size() / 2);
    }
    // Only `out` is freed here; the arrays behind `in` belong to the vectors.
    ~TriangulationRun() { freeTriangulateIO(out); }

    void run(const char* switches = "npQYYz") { triangulate(switches, &in, &out, nullptr); }

    // Half the cross product of the two edges leaving corner 0, positive for counter-clockwise
    // corners. For (0,0), (10,0), (10,10) it gives 0.5 * (10*10 - 10*0) = 50.
    double signedArea(int t) const
    {
        const int* c = out.trianglelist + 3 * t;
        const auto x = [&](int i) { return double(out.pointlist[2 * c[i]]); };
        const auto y = [&](int i) { return double(out.pointlist[2 * c[i] + 1]); };
        return 0.5 * ((x(1) - x(0)) * (y(2) - y(0)) - (x(2) - x(0)) * (y(1) - y(0)));
    }

    // `expectSound` requires every triangle to be positive, so this sum is the covered area.
    double coveredArea() const
    {
        double area = 0;
        for (int t = 0; t < out.numberoftriangles; ++t)
            area += signedArea(t);
        return area;
    }

    // How many output edges carry each marker, by marker.
    std::map<int, int> edgesByMarker() const
    {
        std::map<int, int> count;
        for (int e = 0; e < out.numberofedges; ++e)
            ++count[out.edgemarkerlist[e]];
        return count;
    }

    // The set of point indices referenced by at least one triangle.
    std::set<int> usedPoints() const
    {
        return std::set<int>(out.trianglelist, out.trianglelist + 3 * out.numberoftriangles);
    }

    // Invariants every run keeps: inputs copied bit for bit, counter-clockwise triangles, edges counted.
    void expectSound() const
    {
        ASSERT_GE(out.numberofpoints, in.numberofpoints);
        // Input points must come first and be unchanged, so any added point has an index of at
        // least `in.numberofpoints`.
        EXPECT_EQ(std::memcmp(out.pointlist, in.pointlist, sizeof(float) * 2 * in.numberofpoints), 0);
        for (int t = 0; t < out.numberoftriangles; ++t)
            EXPECT_GT(signedArea(t), 0.0) << "triangle " << t;
        if (out.numberoftriangles > 0) {
            EXPECT_GT(out.numberofedges, 0);
        }
    }

    std::vector<float> points;
    std::vector<int> segments;
    std::vector<int> markers;
    std::vector<float> holeList;
    triangulateio in;
    triangulateio out;
};

// Counter-clockwise, area 100.
const std::vector<std::pair<float, float>> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// Clockwise, 4 by 4, so removing it leaves 100 - 16 = 84.
const std::vector<std::pair<float, float>> kHoleClockwise{{3, 3}, {3, 7}, {7, 7}, {7, 3}};

} // namespace

TEST(TriangulatorTest, SquareGivesTwoTrianglesWithNeighbours)
{
    TriangulationRun run({kSquare});
    run.run();
    run.expectSound();
    EXPECT_EQ(run.out.numberoftriangles, 2);
    EXPECT_EQ(run.out.numberofpoints, 4);
    EXPECT_EQ(run.out.numberofsegments, 4);
    // The four sides plus the one diagonal.
    EXPECT_EQ(run.out.numberofedges, 5);
    EXPECT_NEAR(run.coveredArea(), 100.0, 1e-6);
    // `neighborlist` has three entries per triangle, with -1 where there is no neighbour. Each
    // triangle has two sides on the boundary and shares the diagonal, giving 4.
    int outside = 0;
    for (int i = 0; i < 6; ++i)
        outside += run.out.neighborlist[i] == -1;
    EXPECT_EQ(outside, 4);
}

TEST(TriangulatorTest, HolePointRemovesTheHole)
{
    TriangulationRun run({kSquare, kHoleClockwise}, {{3.5f, 3.5f}});
    run.run();
    run.expectSound();
    EXPECT_EQ(run.out.numberoftriangles, 8); // n + 2h - 2 with n = 8, h = 1
    EXPECT_NEAR(run.coveredArea(), 84.0, 1e-6);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(run.out.pointmarkerlist[i], i < 4 ? 1 : 2);
    // Sixteen edges in all: three per triangle plus the eight boundary sides, halved.
    EXPECT_EQ(run.edgesByMarker(), (std::map<int, int>{{0, 8}, {1, 4}, {2, 4}}));
}

TEST(TriangulatorTest, HolePointOutsideTheHullOrInRemovedRegionDoesNothing)
{
    // (50, 50) lies outside the square, and (4, 4) lies in the hole already removed by (3.5, 3.5),
    // so the count stays 8.
    TriangulationRun run({kSquare, kHoleClockwise}, {{3.5f, 3.5f}, {50, 50}, {4, 4}});
    run.run();
    EXPECT_EQ(run.out.numberoftriangles, 8);
}

TEST(TriangulatorTest, DuplicatePointsShareAVertex)
{
    // Two squares touching at the corner (10, 10): the second copy of that point stays unused.
    TriangulationRun run({kSquare, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}});
    run.run();
    run.expectSound();
    EXPECT_EQ(run.out.numberoftriangles, 4);
    EXPECT_NEAR(run.coveredArea(), 200.0, 1e-6);
    // Point 4 is the second copy of (10, 10); point 2 is the copy that is kept.
    EXPECT_EQ(run.usedPoints().count(4), 0u);
    EXPECT_EQ(run.usedPoints().count(2), 1u);
}

TEST(TriangulatorTest, CrossingSegmentsAppendTheirCrossingAfterTheInputs)
{
    // The second square first, so that its segments number the crossings and lend them their marker.
    TriangulationRun run({{{5, -5}, {15, -5}, {15, 5}, {5, 5}}, kSquare});
    run.run("npQYYzF");
    run.expectSound();
    ASSERT_EQ(run.out.numberofpoints, 10); // (10, 0) is an input point; (10, 5) and (5, 0) are crossings
    // Points 8 and 9 start at float offsets 16 and 18.
    EXPECT_EQ(run.out.pointlist[16], 10.0f); // on the segment (15, 5) - (5, 5), the third
    EXPECT_EQ(run.out.pointlist[17], 5.0f);
    EXPECT_EQ(run.out.pointlist[18], 5.0f); // on the segment (5, 5) - (5, -5), the fourth
    EXPECT_EQ(run.out.pointlist[19], 0.0f);
    // The crossings take marker 1 from the first polyline's segments.
    EXPECT_EQ(run.out.pointmarkerlist[8], 1);
    EXPECT_EQ(run.out.pointmarkerlist[9], 1);
    EXPECT_EQ(run.out.numberofsegments, 12); // every segment through a crossing is split in two
    // 100 + 100 minus the 5 by 5 overlap.
    EXPECT_NEAR(run.coveredArea(), 175.0, 1e-4); // union of the two squares
}

TEST(TriangulatorTest, SegmentSharedByTwoPolylinesIsOneSegmentWithTheFirstMarker)
{
    // The squares share the edge x = 10: its points come twice and its segment once in each direction.
    TriangulationRun run({kSquare, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}});
    run.run();
    run.expectSound();
    EXPECT_EQ(run.out.numberoftriangles, 4);
    EXPECT_NEAR(run.coveredArea(), 200.0, 1e-6);
    // Eight input segments, with the shared side x = 10 kept only once.
    ASSERT_EQ(run.out.numberofsegments, 7);
    for (int s = 0; s < run.out.numberofsegments; ++s) {
        const std::set<int> ends{run.out.segmentlist[2 * s], run.out.segmentlist[2 * s + 1]};
        // Points 1 and 2 are (10, 0) and (10, 10) of the first square.
        if (ends == std::set<int>{1, 2}) {
            EXPECT_EQ(run.out.segmentmarkerlist[s], 1);
        }
    }
    EXPECT_EQ(run.out.pointmarkerlist[4], 1); // the copies of the shared points follow the first polyline
    EXPECT_EQ(run.out.pointmarkerlist[7], 1);
    EXPECT_EQ(run.out.pointmarkerlist[5], 2);
    // Two interior diagonals, four sides marked 1 including the shared one, and three marked 2.
    EXPECT_EQ(run.edgesByMarker(), (std::map<int, int>{{0, 2}, {1, 4}, {2, 3}}));
}

TEST(TriangulatorTest, PointOnAnotherSegmentSplitsItWithoutNewPoints)
{
    // Point 4, (10, 5), lies on the square's side from point 1 to point 2, so that side is split
    // at an existing point.
    TriangulationRun run({kSquare, {{10, 5}, {15, 2}, {15, 8}}});
    run.run();
    run.expectSound();
    EXPECT_EQ(run.out.numberofpoints, run.in.numberofpoints);
    bool split = false;
    for (int s = 0; s < run.out.numberofsegments; ++s) {
        const std::set<int> ends{run.out.segmentlist[2 * s], run.out.segmentlist[2 * s + 1]};
        split |= ends == std::set<int>{1, 4} || ends == std::set<int>{4, 2};
    }
    EXPECT_TRUE(split);
}

TEST(TriangulatorTest, CollinearInputGivesNoTriangles)
{
    // Three points on one line enclose no area.
    TriangulationRun run({{{0, 0}, {5, 0}, {10, 0}}});
    run.run();
    EXPECT_EQ(run.out.numberoftriangles, 0);
}

TEST(TriangulatorTest, BadSwitchesAndRecordsRaiseErrors)
{
    TriangulationRun run({kSquare});
    // The output stays empty after the failed call.
    EXPECT_THROW(run.run("pq"), TriangulationError);
    EXPECT_EQ(run.out.numberoftriangles, 0);
    // Point 99 does not exist among the four input points.
    run.segments[0] = 99;
    EXPECT_THROW(run.run(), TriangulationError);
}
