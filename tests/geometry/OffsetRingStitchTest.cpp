#include "ContourFixtures.h"

#include "geometry/BuildWork.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/OffsetRingStitch.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

using engine::Vec3;

namespace {

// Twice the signed area of a face seen from +z.
double turnOf(const MeshData& mesh, const MeshFace& face)
{
    const Vec3& a = mesh.vertices[face.v[0]].position;
    const Vec3& b = mesh.vertices[face.v[1]].position;
    const Vec3& c = mesh.vertices[face.v[2]].position;
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

double pathsArea(const Paths& paths)
{
    double area = 0.0;
    for (const Path& path : paths)
        area += ClipperLibX::Area(path);
    return area / 1e6;
}

// A letter-like set: a wavy outer contour with two round holes.
Paths wavyRingWithHoles()
{
    Path outer;
    for (int i = 0; i < 240; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 240.0;
        const double radius = 20.0 + 1.5 * std::sin(7.0 * angle);
        outer.push_back({static_cast<ClipperLibX::cInt>(radius * 1000.0 * std::cos(angle)),
                         static_cast<ClipperLibX::cInt>(radius * 1000.0 * std::sin(angle))});
    }
    Paths holes;
    for (double x : {-7.0, 7.0}) {
        Path hole;
        for (int i = 0; i < 60; ++i) {
            const double angle = -2.0 * std::numbers::pi * i / 60.0;
            hole.push_back({static_cast<ClipperLibX::cInt>((x + 4.0 * std::cos(angle)) * 1000.0),
                            static_cast<ClipperLibX::cInt>(4.0 * std::sin(angle) * 1000.0)});
        }
        holes.push_back(hole);
    }
    Paths all{outer};
    all.insert(all.end(), holes.begin(), holes.end());
    return offsetContours(all, 0.0f);
}

struct OffsetCase {
    std::string name;
    float offsetA;
    float offsetB;
};

class OffsetRingStitch : public testing::TestWithParam<OffsetCase> {};

// The zipped band covers exactly the area between the rings, every face turning the way the triangulated
// band turns, joining both rings, and its open boundary is the rings themselves.
TEST_P(OffsetRingStitch, ZipsTheAreaBetweenTheRingsOnceAsTheTriangulationWould)
{
    const Paths source = wavyRingWithHoles();
    const Paths ringA = offsetContours(source, GetParam().offsetA);
    const Paths ringB = offsetContours(source, GetParam().offsetB);
    MeshData band;
    ASSERT_TRUE(stitchOffsetRings(1.0f, ringA, ringB, 2.0f, band));
    MeshData triangulated;
    ASSERT_TRUE(stitchRingBand(1.0f, ringA, ringB, 2.0f, true, triangulated));
    const double expectedSign = turnOf(triangulated, triangulated.faces.front()) > 0.0 ? 1.0 : -1.0;

    double area = 0.0;
    for (const MeshFace& face : band.faces) {
        const double turn = turnOf(band, face);
        EXPECT_GT(turn * expectedSign, 0.0);
        area += turn / 2.0;
        int onB = 0;
        for (int32_t v : face.v)
            onB += band.vertices[v].position.z == 2.0f;
        EXPECT_TRUE(onB == 1 || onB == 2) << "a face lies on one ring";
    }
    EXPECT_NEAR(std::fabs(area), std::fabs(pathsArea(ringA) - pathsArea(ringB)), 1e-3);
    ContourPointMap mapB;
    indexContourPoints(ringB, mapB);
    for (const MeshVertex& vertex : band.vertices)
        EXPECT_EQ(vertex.position.z, mapB.contains(contourKey(vertex.position)) ? 2.0f : 1.0f);
    band.buildTopology();
    EXPECT_TRUE(bandFitsRings(band, ringA, ringB));
    for (const MeshEdge& edge : band.edges)
        EXPECT_TRUE(edge.fb >= 0 || band.vertices[edge.va].position.z == band.vertices[edge.vb].position.z)
            << "an open edge runs across the band";
}

INSTANTIATE_TEST_SUITE_P(Rings, OffsetRingStitch,
                         testing::Values(OffsetCase{"inward", -1.0f, -1.05f}, OffsetCase{"outward", -1.05f, -1.0f},
                                         OffsetCase{"wide", -0.5f, -1.5f}, OffsetCase{"beyond", 0.2f, 0.6f}),
                         [](const auto& info) { return info.param.name; });

struct RefusedCase {
    std::string name;
    Paths ringA;
    Paths ringB;
};

std::vector<RefusedCase> refusedCases()
{
    using testcontours::square;
    const Path outer = square(20.0);
    const Path inner = square(18.0, 1.0, 1.0);
    Path reversed = inner;
    std::reverse(reversed.begin(), reversed.end());
    Path repeated = inner;
    repeated.insert(repeated.begin() + 1, repeated[1]);
    Path sharing = inner;
    sharing[0] = outer[0];
    return {{"pathCountsDiffer", {outer}, {inner, square(2.0, 5.0, 5.0, true)}},
            {"turnsTheOtherWay", {outer}, {reversed}},
            {"repeatedPoint", {outer}, {repeated}},
            {"sharedPoint", {outer}, {sharing}},
            {"sameRingClaimedTwice", {outer, square(2.0, 50.0, 50.0)}, {inner, square(2.0, 3.0, 3.0)}},
            {"crossing", {outer}, {square(20.0, 10.0, 0.0)}},
            {"tooFewPoints", {outer}, {{{1000, 1000}, {2000, 1000}}}}};
}

class OffsetRingRefusal : public testing::TestWithParam<RefusedCase> {};

TEST_P(OffsetRingRefusal, LeavesTheMeshAlone)
{
    MeshData mesh;
    mesh.vertices.resize(3);
    mesh.faces.emplace_back().v = {0, 1, 2};
    EXPECT_FALSE(stitchOffsetRings(0.0f, GetParam().ringA, GetParam().ringB, 1.0f, mesh));
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.faces.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rings, OffsetRingRefusal, testing::ValuesIn(refusedCases()),
                         [](const auto& info) { return info.param.name; });

// A stroke's tip that shrinks to a sliver triangle on one ring and is gone on the next, beside a square
// ring, stitched band after band as a ring stack does (zipped where the rings pair up, else triangulated):
// the triangulated band leaves the sliver out, so the band before must close the tip without it, or the
// sliver's edges stay open. The tip's points are those of a glyph's last two rings there, moved near 0.
TEST(OffsetRingStack, AStrokeTipEndingAsASliverBetweenTwoRingsIsClosed)
{
    using testcontours::square;
    const Path tip = {{31232, 991}, {30783, 981}, {31000, 799}};
    const Path sliver = {{31074, 939}, {30964, 907}, {31000, 873}};
    ASSERT_TRUE(isSliverPath(sliver));
    const std::array<Paths, 3> rings = {Paths{square(20.0), tip}, Paths{square(18.0, 1.0, 1.0), sliver},
                                        Paths{square(16.0, 2.0, 2.0)}};
    MeshData stack;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const float z = static_cast<float>(i);
        if (stitchOffsetRings(z, rings[i], rings[i + 1], z + 1.0f, stack))
            continue;
        MeshData band;
        ASSERT_TRUE(stitchRingBand(z, rings[i], rings[i + 1], z + 1.0f, true, band));
        appendBand(band, stack);
    }
    stack.boundaryValid = true;
    MeshData welded;
    MeshData* bands[] = {&stack};
    MeshData::mergeRaw(welded, bands, 1);
    welded.markBoundary();
    for (const MeshVertex& vertex : welded.vertices) {
        if (vertex.flags & MESH_BOUNDARY) {
            EXPECT_NE(vertex.position.z, 1.0f) << "open at (" << vertex.position.x << ", " << vertex.position.y << ")";
        }
    }
}

// A plate of 4 x 4 holes of 6 x 4 mm with 4 mm between them: inset by 2 mm, the holes meet.
Paths plateOfHoles()
{
    Paths plate{testcontours::rectangle(0.0, 0.0, 44.0, 36.0)};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            plate.push_back(testcontours::rectangle(5.0 + 10.0 * column, 4.0 + 8.0 * row, 11.0 + 10.0 * column,
                                                    8.0 + 8.0 * row, true));
    return plate;
}

// Two 6 mm squares joined by a bar 1 mm wide: inset by half a millimetre, the bar is gone.
Paths dumbbell()
{
    const auto unit = [](double mm) { return static_cast<ClipperLibX::cInt>(mm * 1000.0); };
    Path path;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 2.5}, {10.0, 2.5}, {10.0, 0.0}, {16.0, 0.0},
                               {16.0, 6.0}, {10.0, 6.0}, {10.0, 3.5}, {6.0, 3.5}, {6.0, 6.0}, {0.0, 6.0}})
        path.push_back({unit(x), unit(y)});
    return {path};
}

struct UnzippableCase {
    std::string name;
    Paths ringA;
    Paths ringB;
};

// Bands whose rings have different numbers of paths: the estimate of their triangulation before any band of
// a fillet is stitched must not ask more work than the band then takes (a build it refuses would otherwise
// have been built), and not much less (or it would not end a build that cannot pay).
class UnzippableBand : public testing::TestWithParam<UnzippableCase> {};

TEST_P(UnzippableBand, IsEstimatedAtTheWorkItsTriangulationTakes)
{
    const UnzippableCase& band = GetParam();
    const long long estimate = unzippableBandWork(band.ringA, band.ringB);
    ASSERT_GT(estimate, 0);
    for (const auto& [units, builds] : {std::pair{estimate - 1, false}, std::pair{2 * estimate, true}}) {
        BuildWork work(units);
        const base::TaskContext::Scope inForce(&work);
        MeshData mesh;
        EXPECT_EQ(stitchRingBand(0.0f, band.ringA, band.ringB, 1.0f, true, mesh), builds) << units;
        EXPECT_EQ(work.ended(), !builds) << units;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, UnzippableBand,
    testing::Values(
        UnzippableCase{"holesMerge", offsetContours(plateOfHoles(), -1.9f), offsetContours(plateOfHoles(), -2.1f)},
        UnzippableCase{"twoHolesMerge", offsetContours(wavyRingWithHoles(), -2.9f),
                       offsetContours(wavyRingWithHoles(), -3.1f)},
        UnzippableCase{"strokeSplits", offsetContours(dumbbell(), -0.2f), offsetContours(dumbbell(), -0.7f)},
        UnzippableCase{"everythingVanishes", offsetContours(plateOfHoles(), -1.0f), {}}),
    [](const auto& info) { return info.param.name; });

// The wavy ring with holes and two of its inner offsets.
std::array<Paths, 3> threeRings()
{
    return {wavyRingWithHoles(), offsetContours(wavyRingWithHoles(), -0.5f),
            offsetContours(wavyRingWithHoles(), -1.0f)};
}

// Vertex for vertex (positions, and the flags when asked) and face for face the same.
void expectSameMesh(const MeshData& actual, const MeshData& expected, bool flagsToo = false)
{
    ASSERT_EQ(actual.vertices.size(), expected.vertices.size());
    ASSERT_EQ(actual.faces.size(), expected.faces.size());
    for (size_t i = 0; i < expected.vertices.size(); ++i) {
        EXPECT_EQ(actual.vertices[i].position, expected.vertices[i].position) << i;
        if (flagsToo) {
            EXPECT_EQ(actual.vertices[i].flags, expected.vertices[i].flags) << i;
        }
    }
    for (size_t i = 0; i < expected.faces.size(); ++i)
        EXPECT_EQ(actual.faces[i].v, expected.faces[i].v) << i;
}

// Gathered bands welded into a part give what welding the bands themselves gives, vertex for vertex and
// face for face; a band without faces adds nothing.
TEST(GatherBands, WeldLikeTheBandsThemselves)
{
    const std::array<Paths, 3> rings = threeRings();
    std::vector<MeshData> bands(3);
    ASSERT_TRUE(stitchOffsetRings(0.0f, rings[0], rings[1], 1.0f, bands[0]));
    ASSERT_TRUE(stitchOffsetRings(1.0f, rings[1], rings[2], 2.0f, bands[2]));
    std::vector<MeshData> copies = bands;
    MeshData expected;
    MeshData* separate[] = {&copies[0], &copies[1], &copies[2]};
    MeshData::mergeRaw(expected, separate, 3);

    MeshData gathered;
    gatherBands(bands, gathered);
    EXPECT_TRUE(gathered.boundaryValid);
    EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](const MeshData& band) { return band.vertices.empty(); }));
    MeshData welded;
    MeshData* together[] = {&gathered};
    MeshData::mergeRaw(welded, together, 1);
    expectSameMesh(welded, expected);
}

// The three rings and the two bands between them, each band stitched on its own.
class SeparateBands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stitchOffsetRings(0.0f, rings[0], rings[1], 1.0f, bands[0]));
        ASSERT_TRUE(stitchOffsetRings(1.0f, rings[1], rings[2], 2.0f, bands[1]));
    }

    const std::array<Paths, 3> rings = threeRings();
    std::vector<MeshData> bands = std::vector<MeshData>(2);
};

// Stitching band after band into one mesh lays them side by side as gathering the separate bands does.
TEST_F(SeparateBands, StitchingIntoOneMeshAppendsLikeGathering)
{
    MeshData gathered;
    gatherBands(bands, gathered);

    MeshData appended;
    ASSERT_TRUE(stitchOffsetRings(0.0f, rings[0], rings[1], 1.0f, appended));
    ASSERT_TRUE(stitchOffsetRings(1.0f, rings[1], rings[2], 2.0f, appended));
    EXPECT_TRUE(appended.boundaryValid);
    expectSameMesh(appended, gathered, true);
}

// Bands stitched on the points their predecessor ended on weld into what separate bands weld into, vertex
// for vertex and face for face; the shared ring is no longer open boundary.
TEST_F(SeparateBands, BandsOnSharedRingsWeldLikeSeparateBands)
{
    MeshData separate;
    MeshData* both[] = {&bands[0], &bands[1]};
    MeshData::mergeRaw(separate, both, 2);

    MeshData shared;
    std::vector<int32_t> pathStarts;
    ASSERT_TRUE(stitchOffsetRings(0.0f, rings[0], rings[1], 1.0f, shared, &pathStarts));
    ASSERT_TRUE(stitchOffsetRings(1.0f, rings[1], rings[2], 2.0f, shared, &pathStarts));
    const size_t ringPoints = countContourPoints(rings[0]) + countContourPoints(rings[1]) + countContourPoints(rings[2]);
    EXPECT_EQ(shared.vertices.size(), ringPoints);
    EXPECT_EQ(pathStarts.size(), rings[2].size());
    const size_t innerRing = countContourPoints(rings[0]);
    EXPECT_EQ(shared.vertices[innerRing].flags & MESH_BOUNDARY, 0u) << "the shared ring is inside the surface";
    MeshData welded;
    MeshData* one[] = {&shared};
    MeshData::mergeRaw(welded, one, 1);
    expectSameMesh(welded, separate);
}

// A ring whose paths meet at a point keeps points of its own in the next band, for the weld to join.
TEST(GatherBands, ARingThatMeetsItselfIsNotShared)
{
    using testcontours::square;
    // The second square of the middle ring starts at its far corner, away from the point both share.
    Path upper = square(1.0, 1.0, 1.0);
    std::rotate(upper.begin(), upper.begin() + 2, upper.end());
    const Paths outer = {square(1.2, -0.1, -0.1), square(1.2, 0.9, 0.9)};
    const Paths touching = {square(1.0), upper};
    const Paths inner = {square(0.8, 0.1, 0.1), square(0.8, 1.1, 1.1)};
    MeshData mesh;
    std::vector<int32_t> pathStarts;
    ASSERT_TRUE(stitchOffsetRings(0.0f, outer, touching, 1.0f, mesh, &pathStarts));
    ASSERT_TRUE(stitchOffsetRings(1.0f, touching, inner, 2.0f, mesh, &pathStarts));
    EXPECT_EQ(mesh.vertices.size(), 4u * 8u);
    EXPECT_TRUE(std::all_of(mesh.vertices.begin(), mesh.vertices.end(),
                            [](const MeshVertex& vertex) { return (vertex.flags & MESH_BOUNDARY) != 0; }));
}

} // namespace
