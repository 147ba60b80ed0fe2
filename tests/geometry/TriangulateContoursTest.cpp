/*
 * Tests triangulateContours, which turns closed polylines and a switch string into a flat
 * MeshData. In these tests, outer contours and islands run counter-clockwise and holes clockwise.
 * A successful run must keep every input point, bit for bit at z = 0, as the first vertices in
 * input order, and must give only faces of positive area. It must also cover the expected area and
 * carry every input segment as mesh edges; expectSound checks these and the table adds counts and
 * per-case checks. A failing run must return false, write nothing to stdout or stderr and leave
 * the given mesh as it was.
 */
#include "geometry/MeshData.h"
#include "geometry/Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using engine::Vec2;
using engine::Vec3;

namespace {

using Polyline = std::vector<Vec2>;

// Axis-aligned square from (low, low) to (high, high), counter-clockwise unless clockwise reverses
// it into a hole.
Polyline square(float low, float high, bool clockwise = false)
{
    Polyline p{{low, low}, {high, low}, {high, high}, {low, high}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

double faceArea(const MeshData& mesh, const MeshFace& face)
{
    const Vec3& a = mesh.vertices[face.v[0]].position;
    const Vec3& b = mesh.vertices[face.v[1]].position;
    const Vec3& c = mesh.vertices[face.v[2]].position;
    // Half the z of the cross product (b - a) x (c - a), in doubles: (0,0), (1,0), (0,1) gives
    // +0.5, and the same triangle wound clockwise gives -0.5.
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

double coveredArea(const MeshData& mesh)
{
    double area = 0;
    for (const MeshFace& face : mesh.faces)
        area += faceArea(mesh, face);
    return area;
}

// Distance of p from the line a-b, relative to the segment's length, and p's parameter along a-b.
bool liesOnSegment(const Vec2& a, const Vec2& b, const Vec3& p, double& along)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    // along is p's projection divided by the squared length, 0 at a and 1 at b. offLine is the
    // distance from the line divided by the length. For a = (0,0), b = (10,0) and p = (5,0), along
    // = 0.5 and offLine = 0.
    along = (px * dx + py * dy) / lengthSquared;
    const double offLine = std::fabs(px * dy - py * dx) / lengthSquared;
    return offLine < 1e-6 && along > -1e-9 && along < 1 + 1e-9;
}

// Every input segment is covered by mesh edges between the used vertices lying on it.
void expectSegmentsAreEdges(const std::vector<Polyline>& polylines, const MeshData& mesh)
{
    std::vector<bool> used(mesh.vertices.size(), false);
    for (const MeshFace& face : mesh.faces)
        for (int32_t v : face.v)
            used[v] = true;
    for (const Polyline& polyline : polylines) {
        for (size_t i = 0; i < polyline.size(); ++i) {
            const Vec2& a = polyline[i];
            const Vec2& b = polyline[(i + 1) % polyline.size()];
            // Repeated points give no segment to check.
            if (a == b)
                continue;
            std::vector<std::pair<double, int32_t>> onSegment;
            for (size_t v = 0; v < mesh.vertices.size(); ++v) {
                double along = 0;
                if (used[v] && liesOnSegment(a, b, mesh.vertices[v].position, along))
                    onSegment.emplace_back(along, static_cast<int32_t>(v));
            }
            // Sorted by along, neighbouring points on the segment must share a mesh edge. The
            // first must sit at a and the last at b, so the chain covers the whole segment.
            std::sort(onSegment.begin(), onSegment.end());
            ASSERT_GE(onSegment.size(), 2u);
            EXPECT_NEAR(onSegment.front().first, 0.0, 1e-9);
            EXPECT_NEAR(onSegment.back().first, 1.0, 1e-9);
            for (size_t k = 0; k + 1 < onSegment.size(); ++k)
                EXPECT_GE(mesh.findSharedEdge(onSegment[k].second, onSegment[k + 1].second), 0)
                    << "segment (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y << ") not covered";
        }
    }
}

// The invariants of every successful run.
void expectSound(const std::vector<Polyline>& polylines, const MeshData& mesh, double expectedArea)
{
    size_t index = 0;
    for (const Polyline& polyline : polylines) {
        for (const Vec2& point : polyline) {
            ASSERT_LT(index, mesh.vertices.size());
            const Vec3& p = mesh.vertices[index++].position;
            // memcmp demands the exact bits, so a change in the last float bit, or -0 in place of
            // 0, fails.
            EXPECT_EQ(std::memcmp(&p.x, &point.x, sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&p.y, &point.y, sizeof(float)), 0);
            EXPECT_EQ(p.z, 0.0f);
        }
    }
    for (const MeshFace& face : mesh.faces)
        EXPECT_GT(faceArea(mesh, face), 0.0);
    // The tolerance is relative: one millionth of the expected area.
    EXPECT_NEAR(coveredArea(mesh), expectedArea, 1e-6 * expectedArea);
    expectSegmentsAreEdges(polylines, mesh);
}

struct TriangulationCase {
    std::string name;
    std::vector<Polyline> polylines;
    const char* switches;
    double area;
    int faces; // -1 when not fixed
    // Further checks for one case; null when the common checks suffice.
    std::function<void(const MeshData&)> extra;
};

// Outer 0-20, hole 1-19, island 1.3-18.7 with its hole 2.3-17.7: the hole's first seed lies in the island.
const std::vector<Polyline> kIslandInHole{square(0, 20), square(1, 19, true), square(1.3f, 18.7f),
                                          square(2.3f, 17.7f, true)};

// A hole 22 m along a line of text whose sharpest corner is nearly straight, where its right side bends by
// 20 um: the step from that corner into the hole is below the resolution of the coordinates there. Its
// other corners are cut by 50 um.
constexpr float kFar = 21970.0f;
const std::vector<Polyline> kNearlyStraightCornerFarOut{
    {{kFar - 1, -1}, {kFar + 21, -1}, {kFar + 21, 31}, {kFar - 1, 31}},
    {{kFar, 0.05f}, {kFar, 29.95f}, {kFar + 0.05f, 30}, {kFar + 19.95f, 30}, {kFar + 20, 29.95f}, {kFar + 20, 5},
     {kFar + 19.98f, 0.05f}, {kFar + 19.93f, 0}, {kFar + 0.05f, 0}}};

// Areas follow from the squares: 100 - 16 = 84 with one hole, 100 - 9 - 9 = 82 with two, and 400 -
// 324 + 302.76 - 237.16 = 141.6 for the island in the hole.
const std::vector<TriangulationCase> kCases{
    {"Square", {square(0, 10)}, "npQYYz", 100.0, 2,
     [](const MeshData& mesh) {
         for (const MeshFace& face : mesh.faces)
             EXPECT_EQ(face.normal, Vec3(0, 0, 1));
     }},
    {"SquareWithHole", {square(0, 10), square(3, 7, true)}, "npQYYz", 84.0, 8,
     [](const MeshData& mesh) {
         for (const MeshFace& face : mesh.faces) {
             Vec3 centre;
             for (int32_t v : face.v)
                 centre += mesh.vertices[v].position / 3.0f;
             // No face may have its centre inside the hole (3, 7) x (3, 7).
             EXPECT_FALSE(centre.x > 3 && centre.x < 7 && centre.y > 3 && centre.y < 7);
         }
     }},
    {"TwoHoles", {square(0, 10), Polyline{{1, 1}, {1, 4}, {4, 4}, {4, 1}}, Polyline{{6, 6}, {6, 9}, {9, 9}, {9, 6}}},
     "npQYYz", 82.0, 14, nullptr},
    {"IslandInHole", kIslandInHole, "npQYYz", 141.6, 16, nullptr},
    {"HoleWithANearlyStraightCornerFarOut", kNearlyStraightCornerFarOut, "npQYYz", 104.0544, -1, nullptr},
    // No seed within four halvings from the hole's corner leaves the island 1 um inside it: the seed is
    // found on a level line through the hole.
    {"IslandOneMicrometreInsideTheHole", {square(0, 20), square(1, 19, true), square(1.001f, 18.999f)}, "npQYYz",
     399.928022, -1, nullptr},
    {"SquaresTouchingAtCorner", {square(0, 10), square(10, 20)}, "npQYYz", 200.0, 4,
     [](const MeshData& mesh) {
         // Point 2 of the first square is (10, 10), and vertex 4, the second square's first point,
         // repeats it; only one copy may be used.
         for (const MeshFace& face : mesh.faces)
             EXPECT_EQ(std::count(face.v.begin(), face.v.end(), 4), 0) << "the duplicate of point 2 is used";
     }},
    {"CrossingQuads", {square(0, 10), Polyline{{5, 5}, {15, 5}, {15, 15}, {5, 15}}}, "npQYYzF", 175.0, -1,
     [](const MeshData& mesh) {
         // The 8 input points come first, then the 2 points where the squares' edges cross. The
         // overlap counts once, so the area is 100 + 100 - 25 = 175.
         ASSERT_EQ(mesh.vertices.size(), 10u);
         std::vector<Vec3> crossings{mesh.vertices[8].position, mesh.vertices[9].position};
         std::sort(crossings.begin(), crossings.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
         EXPECT_EQ(crossings[0], Vec3(5, 10, 0));
         EXPECT_EQ(crossings[1], Vec3(10, 5, 0));
     }},
    {"PointOnAnotherSegment", {square(0, 10), Polyline{{10, 5}, {15, 2}, {15, 8}}}, "npQYYz", 115.0, -1,
     [](const MeshData& mesh) {
         // Vertex 4, (10, 5), lies on the square's edge from vertex 1 (10, 0) to vertex 2 (10,
         // 10), so that edge must be split there. The triangle adds 6 x 5 / 2 = 15 to the square's
         // 100.
         EXPECT_EQ(mesh.vertices.size(), 7u);
         EXPECT_GE(mesh.findSharedEdge(1, 4), 0);
         EXPECT_GE(mesh.findSharedEdge(4, 2), 0);
         EXPECT_LT(mesh.findSharedEdge(1, 2), 0);
     }},
};

void PrintTo(const TriangulationCase& c, std::ostream* os) { *os << c.name; }

class TriangulateContoursTable : public testing::TestWithParam<TriangulationCase> {};

TEST_P(TriangulateContoursTable, KeepsInvariants)
{
    const TriangulationCase& c = GetParam();
    MeshData mesh;
    ASSERT_TRUE(triangulateContours(c.polylines, mesh, c.switches));
    expectSound(c.polylines, mesh, c.area);
    if (c.faces >= 0) {
        EXPECT_EQ(static_cast<int>(mesh.faces.size()), c.faces);
    }
    if (c.extra)
        c.extra(mesh);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriangulateContoursTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TriangulationCase>& info) { return info.param.name; });

// A mesh from an earlier call, to show that failures leave it alone.
MeshData earlierMesh()
{
    // A triangulated unit square, which expectUnchanged rebuilds to compare against.
    MeshData mesh;
    EXPECT_TRUE(triangulateContours({square(0, 1)}, mesh, "npQYYz"));
    return mesh;
}

void expectUnchanged(const MeshData& mesh)
{
    // Compares against a new run on the same input, so equal results are expected from each run.
    const MeshData before = earlierMesh();
    ASSERT_EQ(mesh.vertices.size(), before.vertices.size());
    ASSERT_EQ(mesh.faces.size(), before.faces.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        EXPECT_EQ(mesh.vertices[i].position, before.vertices[i].position);
}

struct FailureCase {
    std::string name;
    std::vector<Polyline> polylines;
    const char* switches;
};

const std::vector<FailureCase> kFailures{
    {"NoPolylines", {}, "npQYYz"},
    {"AllPointsCollinear", {Polyline{{0, 0}, {5, 0}, {10, 0}, {20, 0}}}, "npQYYz"},
    {"TwoOnePointPolylines", {Polyline{{0, 0}}, Polyline{{1, 1}}}, "npQYYz"},
    {"UnknownSwitch", {square(0, 10)}, "pq"},
    // The hole filled by an island of its own shape: no point inside it lies out of the material.
    {"HoleFilledByAnIsland", {square(0, 20), square(1, 19, true), square(1, 19)}, "npQYYz"},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TriangulateContoursFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(TriangulateContoursFailure, ReturnsFalseQuietlyAndKeepsTheMesh)
{
    MeshData mesh = earlierMesh();
    // Both streams are captured, so any output written during the failed call fails the test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool result = triangulateContours(GetParam().polylines, mesh, GetParam().switches);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(result);
    expectUnchanged(mesh);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriangulateContoursFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(TriangulateContours, PointMarkersTellOuterContoursFromHoles)
{
    MeshData mesh;
    ASSERT_TRUE(triangulateContours({square(0, 10), square(3, 7, true)}, mesh, "npQYYz"));
    // Vertices 0-3 come from the outer square and get component 1; vertices 4-7 come from the hole
    // and get 2.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(mesh.vertices[i].component, i < 4 ? 1 : 2);
}

} // namespace
