/*
 * Tests OutlineSet, a base outline plus OutlineShape records that each carry a kind and, from z to
 * endZ, an offset and a width. buildPrintRegions turns the records reaching a layer height into
 * paths, either their own or the base offset by the value interpolated at that height, with a
 * second, inner edge for a kind-1 ring. assignMeshComponents labels each path with the mesh
 * component its points touch; extractComponent keeps one component's paths. transform,
 * transformAbout and reversePaths change points in place. Results whose path order isn't fixed are
 * compared as sorted bounding boxes, so a ring shows as outer and inner boxes.
 */
#include "LetterFixtures.h"

#include "geometry/OutlineSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Mat4;
using engine::Vec3;

namespace {

using Box = std::array<ClipperLibX::cInt, 4>; // min x, min y, max x, max y in units

// An axis-aligned square from (low, low) to (high, high), counter-clockwise.
Path squarePath(int64_t low, int64_t high) { return {{low, low}, {high, low}, {high, high}, {low, high}}; }

// Bounding boxes of the paths, sorted, so results can be compared without depending on path order.
std::vector<Box> pathBoxes(const Paths& paths)
{
    std::vector<Box> boxes;
    for (const Path& path : paths) {
        Box box{path[0].X, path[0].Y, path[0].X, path[0].Y};
        for (const IntPoint& p : path)
            box = {std::min(box[0], p.X), std::min(box[1], p.Y), std::max(box[2], p.X), std::max(box[3], p.Y)};
        boxes.push_back(box);
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// Start and end values are equal, so nothing varies over z unless a test changes one end.
OutlineShape record(int32_t kind, float z, float offset, float width = 0.0f)
{
    OutlineShape shape;
    shape.kind = kind;
    shape.z = shape.endZ = z;
    shape.offset = shape.endOffset = offset;
    shape.width = shape.endWidth = width;
    return shape;
}

// Base contour 0-20 mm.
OutlineSet setOnSquareBase()
{
    OutlineSet set;
    set.base.paths = {squarePath(0, 20000)};
    return set;
}

struct LayerCase {
    float h;
    std::vector<std::vector<Box>> expected; // per appended record, its path boxes
};

} // namespace

TEST(PrintRegions, LayersBetweenAndAtTwoRecords)
{
    // Records at z 10 (own paths, offset 0) and z 20 (offset -1 there, 0 at z 10).
    OutlineSet set = setOnSquareBase();
    OutlineShape low = record(0, 10, 0);
    low.paths = {squarePath(5000, 15000)};
    OutlineShape high = record(0, 20, -1);
    high.endZ = 10;
    high.endOffset = 0;
    high.paths = {squarePath(7000, 13000)};
    set.shapes = {low, high};

    // At 10 the low record's offset is 0, so its own paths return. At 15 the high record's offset
    // runs from 0 at z 10 to -1 at z 20, so -0.5 mm shrinks the base to 500-19500. At 20 the
    // offset is the full -1 mm. No record reaches 25.
    const std::vector<LayerCase> cases{
        {10, {{{5000, 5000, 15000, 15000}}}},
        {15, {{{500, 500, 19500, 19500}}}},
        {20, {{{1000, 1000, 19000, 19000}}}},
        {25, {}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.h));
        std::vector<OutlineShape> out;
        buildPrintRegions(set, c.h, out);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            // Every output is stamped with the layer height, and its pathCount matches its paths.
            EXPECT_EQ(out[i].z, c.h);
            EXPECT_EQ(out[i].pathCount, static_cast<int32_t>(out[i].paths.size()));
            EXPECT_EQ(pathBoxes(out[i].paths), c.expected[i]);
        }
    }
}

TEST(PrintRegions, OwnPathsWhereNoOffsetApplies)
{
    OutlineSet set = setOnSquareBase();
    const Paths own = {squarePath(3000, 17000)};
    // A ring of width 0 acts like a plain record and returns its own paths.
    OutlineShape ringWithoutWidth = record(1, 10, 0, 0);
    ringWithoutWidth.paths = own;
    set.shapes = {ringWithoutWidth};
    std::vector<OutlineShape> out;
    buildPrintRegions(set, 10, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].paths, own);

    // A record above the layer with offset 0 also returns its own paths.
    OutlineShape plainAbove = record(0, 12, 0);
    plainAbove.paths = own;
    set.shapes = {plainAbove};
    out.clear();
    buildPrintRegions(set, 10, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].paths, own);

    // A ring from its own paths out to the base offset by -1 mm.
    OutlineShape ringFromOwn = record(1, 10, 0, -1);
    ringFromOwn.paths = own;
    // The same record is passed as source and result; afterwards its paths hold the ring's two
    // edges.
    ringFromOwn.buildRegion(set.base, ringFromOwn);
    EXPECT_EQ(pathBoxes(ringFromOwn.paths), (std::vector<Box>{{1000, 1000, 19000, 19000}, {3000, 3000, 17000, 17000}}));
}

TEST(PrintRegions, OneLevelIsEvaluatedAndAHigherRecordEndsTheWalk)
{
    OutlineSet set = setOnSquareBase();
    OutlineShape plain = record(0, 20, -1);
    // Offsets equal: no interpolation, so the width stays -1 although it ends at -5.
    OutlineShape ring = record(1, 20, -2, -1);
    ring.endZ = 10;
    ring.endWidth = -5;
    OutlineShape higher = record(0, 30, -4);
    set.shapes = {plain, ring, higher};

    std::vector<OutlineShape> out;
    // At 15 the first records at or above the layer share z 20 and both are evaluated, while the z
    // 30 record is left out. The ring's outer edge is the base at -2 mm and its inner edge at -2 +
    // -1 = -3 mm, giving boxes 2-18 and 3-17 mm.
    buildPrintRegions(set, 15, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, 0);
    EXPECT_EQ(pathBoxes(out[0].paths), (std::vector<Box>{{1000, 1000, 19000, 19000}}));
    EXPECT_EQ(out[1].kind, 1);
    EXPECT_EQ(out[1].pathCount, 2);
    EXPECT_EQ(pathBoxes(out[1].paths), (std::vector<Box>{{2000, 2000, 18000, 18000}, {3000, 3000, 17000, 17000}}));
}

namespace {

// Two boxes: component 0 at 0-10 mm, component 1 at 20-30 mm, both 5 mm high.
MeshData twoBoxes()
{
    MeshData first = testletters::boxMesh(Vec3(0, 0, 0), Vec3(10, 10, 5));
    MeshData second = testletters::boxMesh(Vec3(20, 20, 0), Vec3(30, 30, 5));
    MeshData both = first;
    // Face indices of the second box are shifted by the first box's vertex count so they still
    // name its vertices in the merged list.
    const int32_t shift = static_cast<int32_t>(first.vertices.size());
    for (const MeshVertex& vertex : second.vertices)
        both.vertices.emplace_back().position = vertex.position;
    for (MeshFace face : second.faces) {
        for (int32_t& v : face.v)
            v += shift;
        both.faces.push_back(face);
    }
    // Topology is rebuilt for the merged faces before components are labelled.
    both.buildTopology();
    return both;
}

} // namespace

TEST(OutlineSet, AssignMeshComponentsVotesByVertex)
{
    MeshData mesh = twoBoxes();
    ASSERT_EQ(mesh.labelComponents(), 2);
    OutlineSet set;
    OutlineShape top = record(0, 5, 0);
    top.paths = {squarePath(20000, 30000), // exact at z 5
                 {{0, 0}, {10000, 10000}, {10005, 0}},     // two exact hits on the first box, one near
                 {{25000, 25000}, {25000, 26000}, {26000, 25000}}}; // far from every vertex
    OutlineShape high = record(0, 3, 0);
    high.paths = {squarePath(20000, 30000),                 // exact under the fallback key at z 0
                  {{10005, 10005}, {15000, 15000}, {15000, 16000}}, // near only: 0.007 mm off a corner
                  {{10012, 10000}, {15000, 15000}, {15000, 16000}}}; // 0.012 mm off: no vote
    set.shapes = {top, high};
    set.base.paths = {squarePath(0, 10000)};

    // A path takes the component its points land on: exact vertices at the record's z, or at z 0
    // for z 3, where the boxes have none. A point 0.007 mm from a corner still votes and one 0.012
    // mm away doesn't, so a path with no voting point gets -1.
    set.assignMeshComponents(mesh, 2);
    EXPECT_EQ(set.shapes[0].components, (std::vector<int32_t>{1, 0, -1}));
    EXPECT_EQ(set.shapes[1].components, (std::vector<int32_t>{1, 0, -1}));
    EXPECT_EQ(set.base.components, (std::vector<int32_t>{0}));
}

TEST(OutlineSet, ExtractComponentKeepsOnlyItsPaths)
{
    OutlineSet set;
    set.base.paths = {squarePath(0, 1000), squarePath(5000, 6000)};
    set.base.components = {0, 1};
    OutlineShape mixed = record(1, 4, -1, 2);
    mixed.pathCount = 2;
    mixed.paths = {squarePath(100, 900), squarePath(5100, 5900)};
    mixed.components = {1, 0};
    OutlineShape onlyFirst = record(0, 6, 0);
    onlyFirst.paths = {squarePath(200, 800)};
    onlyFirst.components = {0};
    set.shapes = {mixed, onlyFirst};

    std::vector<OutlineShape> shapes{OutlineShape()};
    OutlineShape base;
    // Records keep only paths labelled 1, with kind, width and pathCount copied as they were (2,
    // not recounted). onlyFirst has none left and is dropped, and the default shape already in the
    // output doesn't survive.
    set.extractComponent(1, shapes, base);
    EXPECT_EQ(base.paths, Paths{squarePath(5000, 6000)});
    EXPECT_EQ(base.components, std::vector<int32_t>{1});
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].paths, Paths{squarePath(100, 900)});
    EXPECT_EQ(shapes[0].components, std::vector<int32_t>{1});
    EXPECT_EQ(shapes[0].kind, 1);
    EXPECT_EQ(shapes[0].pathCount, 2);
    EXPECT_EQ(shapes[0].width, 2.0f);

    // An unknown component clears both outputs.
    set.extractComponent(7, shapes, base);
    EXPECT_TRUE(shapes.empty());
    EXPECT_TRUE(base.paths.empty());
}

namespace {

// Odd coordinates, and two identical shapes, so rounding in a transform would show.
OutlineSet pointsSet()
{
    OutlineSet set;
    OutlineShape shape;
    shape.paths = {{{123457, -98765}, {400001, 399999}, {-250003, 7}}, {{1, 2}, {-3, -4}, {5, -6}, {7, 8}}};
    set.shapes = {shape, shape};
    set.base.paths = {{{-399999, -400001}, {13, 17}, {99999, -1}}};
    return set;
}

template <typename Compare>
void comparePoints(const OutlineSet& a, const OutlineSet& b, Compare compare)
{
    ASSERT_EQ(a.shapes.size(), b.shapes.size());
    // The index runs one past the shapes: s == shapes.size() stands for the base.
    for (size_t s = 0; s <= a.shapes.size(); ++s) {
        const Paths& pa = s < a.shapes.size() ? a.shapes[s].paths : a.base.paths;
        const Paths& pb = s < b.shapes.size() ? b.shapes[s].paths : b.base.paths;
        ASSERT_EQ(pa.size(), pb.size());
        for (size_t i = 0; i < pa.size(); ++i) {
            ASSERT_EQ(pa[i].size(), pb[i].size());
            for (size_t k = 0; k < pa[i].size(); ++k)
                compare(pa[i][k], pb[i][k]);
        }
    }
}

} // namespace

TEST(OutlineSet, TranslationMovesEveryPointByWholeUnits)
{
    const OutlineSet original = pointsSet();
    OutlineSet moved = original;
    Mat4 move;
    Mat4::createTranslation(Vec3(1, 2, 0), &move);
    moved.transform(move);
    // 1 and 2 mm must add exactly 1000 and 2000 units, with no rounding.
    comparePoints(moved, original, [](const IntPoint& after, const IntPoint& before) {
        EXPECT_EQ(after, IntPoint(before.X + 1000, before.Y + 2000));
    });
}

TEST(OutlineSet, RepeatedNudgesDoNotDrift)
{
    const OutlineSet original = pointsSet();
    OutlineSet nudged = original;
    Mat4 there, back;
    Mat4::createTranslation(Vec3(0.1f, 0.1f, 0), &there);
    Mat4::createTranslation(Vec3(-0.1f, -0.1f, 0), &back);
    for (int i = 0; i < 200; ++i)
        nudged.transform(there);
    for (int i = 0; i < 200; ++i)
        nudged.transform(back);
    // 200 steps of 0.1 mm out and 200 back may leave a coordinate at most one unit off, so error
    // doesn't grow with the number of transforms.
    comparePoints(nudged, original, [](const IntPoint& after, const IntPoint& before) {
        EXPECT_LE(std::abs(after.X - before.X), 1);
        EXPECT_LE(std::abs(after.Y - before.Y), 1);
    });
}

TEST(OutlineSet, TransformAboutACentreAppliesTheMatrixTranslationToo)
{
    OutlineSet set;
    set.base.paths = {{{3000, 1000}}};
    Mat4 m;
    Mat4::createScale(Vec3(2, 2, 2), &m);
    m.m[12] = 0.5f; // translation x
    // The point (3, 1) mm about (1, 1) scaled by 2 gives x (3 - 1) x 2 + 1 + 0.5 = 5.5 and y (1 -
    // 1) x 2 + 1 = 1, so (5500, 1000) units.
    set.transformAbout(m, Vec3(1, 1, 0));
    EXPECT_EQ(set.base.paths[0][0], IntPoint(5500, 1000));
}

TEST(OutlineSet, ReversePathsTwiceRestoresTheSet)
{
    const OutlineSet original = pointsSet();
    OutlineSet set = original;
    set.reversePaths();
    // The first point of a shape path is now its old last point, while the base paths are left as
    // they were.
    EXPECT_EQ(set.shapes[0].paths[0].front(), original.shapes[0].paths[0].back());
    EXPECT_EQ(set.base.paths, original.base.paths);
    set.reversePaths();
    comparePoints(set, original, [](const IntPoint& after, const IntPoint& before) { EXPECT_EQ(after, before); });
}

TEST(OutlineSet, FirstPathOrientation)
{
    OutlineShape shape;
    // A shape without paths counts as not clockwise.
    EXPECT_FALSE(shape.isFirstPathClockwise());
    shape.paths = {squarePath(0, 1000)};
    EXPECT_FALSE(shape.isFirstPathClockwise());
    std::reverse(shape.paths[0].begin(), shape.paths[0].end());
    EXPECT_TRUE(shape.isFirstPathClockwise());
}
