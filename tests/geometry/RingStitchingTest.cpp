#include "ContourFixtures.h"

#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/RingStitching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>

using engine::Vec3;
using testcontours::square;

namespace {

// Every face of the band joins both rings: at least one corner at each height.
TEST(RingStitching, SquareToItsOffsetGivesFacesTouchingBothRings)
{
    const Paths ringA{square(20.0)};
    const Paths ringB = offsetContours(ringA, 1.0f);
    MeshData band;
    ASSERT_TRUE(stitchRingBand(0.0f, ringA, ringB, 1.0f, true, band));
    ContourPointMap mapB;
    indexContourPoints(ringB, mapB);
    for (const MeshVertex& vertex : band.vertices)
        EXPECT_EQ(vertex.position.z, mapB.contains(contourKey(vertex.position)) ? 1.0f : 0.0f);
    for (const MeshFace& face : band.faces) {
        int onB = 0;
        for (int32_t v : face.v)
            onB += band.vertices[v].position.z == 1.0f;
        EXPECT_TRUE(onB == 1 || onB == 2) << "a face lies on one ring";
    }
    EXPECT_TRUE(bandFitsRings(band, ringA, ringB));
    // Against a ring with a point more, or one the band does not run through, it does not fit.
    Paths splitA = ringA;
    splitA[0].insert(splitA[0].begin() + 1, IntPoint(10000, 0));
    EXPECT_FALSE(bandFitsRings(band, splitA, ringB));
    EXPECT_FALSE(bandFitsRings(band, ringA, offsetContours(ringA, 2.0f)));
}

// A ring point on the straight line between its neighbours, as an offset's clean-up can leave one: the
// surfaces built on the ring all run through it, the flat ones triangulated on the band between two rings
// as well as the zipped ones, or they would not weld along the ring.
TEST(RingStitching, SurfacesOnARingRunThroughItsPointsOnAStraightLine)
{
    Paths ringA{square(20.0)};
    ringA[0].insert(ringA[0].begin() + 1, IntPoint(10000, 0));
    const Paths ringB = offsetContours(ringA, 1.0f);
    const std::pair<const char*, bool (*)(const Paths&, const Paths&, MeshData&)> surfaces[] = {
        {"flat ring", triangulateRing},
        {"stitched band",
         [](const Paths& a, const Paths& b, MeshData& band) { return stitchRingBand(0.0f, a, b, 1.0f, true, band); }},
    };
    for (const auto& [name, build] : surfaces) {
        MeshData band;
        ASSERT_TRUE(build(ringA, ringB, band)) << name;
        band.buildTopology();
        EXPECT_TRUE(bandFitsRings(band, ringA, ringB)) << name;
    }
}

TEST(RingStitching, TouchingRingsAreRefusedAndLeaveTheMeshAlone)
{
    const Paths ringA{square(10.0)};
    const Paths ringB{square(10.0, 10.0)};
    MeshData mesh;
    mesh.vertices.resize(3);
    mesh.faces.emplace_back().v = {0, 1, 2};
    EXPECT_FALSE(stitchRingBand(0.0f, ringA, ringB, 1.0f, true, mesh));
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.faces.size(), 1u);
}

// A flat quad of four ring-A corners around a centre tagged A too: nothing to flip, so it is split.
TEST(RingStitching, FaceLyingOnOneRingIsSplitJustBelowIt)
{
    MeshData mesh;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0), Vec3(5, 5, 0)}) {
        MeshVertex& vertex = mesh.vertices.emplace_back();
        vertex.position = p;
        vertex.component = RING_TAG_A;
    }
    for (const std::array<int32_t, 3>& f : {std::array<int32_t, 3>{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}})
        mesh.faces.emplace_back().v = f;
    mesh.buildTopology();
    refineFlatStitchFaces(mesh, -0.005f);
    ASSERT_EQ(mesh.vertices.size(), 9u);
    for (size_t v = 5; v < mesh.vertices.size(); ++v)
        EXPECT_FLOAT_EQ(mesh.vertices[v].position.z, -0.005f);
    EXPECT_EQ(mesh.faces.size(), 12u);
}

// Undirected edge -> the sorted pair of its faces, as a fresh topology sees it.
std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> adjacency(const MeshData& mesh)
{
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> out;
    for (const MeshEdge& edge : mesh.edges)
        out[{std::min(edge.va, edge.vb), std::max(edge.va, edge.vb)}] = {std::min(edge.fa, edge.fb),
                                                                          std::max(edge.fa, edge.fb)};
    return out;
}

std::set<std::pair<int32_t, int32_t>> neighbourPairs(const MeshData& mesh)
{
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t f = 0; f < static_cast<int32_t>(mesh.faces.size()); ++f)
        for (int side = 0; side < 3; ++side)
            out.insert({f, mesh.faces[f].nb[side]});
    return out;
}

TEST(RingStitching, RefinedEdgesKeepTheAdjacencyOfAFreshTopology)
{
    const Paths ringA{square(20.0)};
    const Paths ringB = offsetContours(ringA, 3.0f);
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        MeshData mesh;
        ASSERT_TRUE(stitchRingBand(0.0f, ringA, ringB, 1.0f, true, mesh));
        std::vector<int32_t> chosen;
        for (int32_t k = 0; k < static_cast<int32_t>(mesh.edges.size()); ++k)
            if (random() % 3 == 0)
                chosen.push_back(k);
        refineStitchEdges(mesh, chosen, 0.0f);
        MeshData fresh = mesh;
        fresh.buildTopology();
        EXPECT_EQ(adjacency(mesh), adjacency(fresh)) << "round " << round;
        EXPECT_EQ(neighbourPairs(mesh), neighbourPairs(fresh)) << "round " << round;
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            auto sorted = [](std::span<const int32_t> list) {
                std::vector<int32_t> copy(list.begin(), list.end());
                std::sort(copy.begin(), copy.end());
                return copy;
            };
            const auto vertex = static_cast<int32_t>(v);
            EXPECT_EQ(sorted(mesh.vertexFaces(vertex)), sorted(fresh.vertexFaces(vertex)));
            EXPECT_EQ(mesh.vertexEdges(vertex).size(), fresh.vertexEdges(vertex).size());
        }
    }
}

TEST(RingStitching, CollectsStripsOnlyAlongMappedLoops)
{
    MeshData ring;
    ASSERT_TRUE(triangulatePaths(testcontours::squareRing(20.0, 10.0), ring));
    ContourPointMap outerMap;
    indexContourPoints({square(20.0)}, outerMap);
    std::vector<MeshData> strips;
    EXPECT_TRUE(collectBoundaryLoops(strips, ring, outerMap, 0.0f, 3.0f));
    ASSERT_EQ(strips.size(), 2u);
    const size_t built = strips[0].faces.empty() ? 1 : 0;
    EXPECT_TRUE(strips[1 - built].faces.empty());
    EXPECT_EQ(strips[built].faces.size(), 8u);
    EXPECT_EQ(strips[built].getAABB()._max.z, 3.0f);
}

TEST(RingStitching, MergeSkipsListMeshesOfOneFaceOrNone)
{
    std::vector<MeshData> list(2);
    list[1].vertices.resize(3);
    list[1].faces.emplace_back().v = {0, 1, 2};
    list[1].buildTopology();
    MeshData merged;
    EXPECT_TRUE(mergeMeshes(merged, nullptr, 0, list));
    EXPECT_TRUE(merged.faces.empty());
}

} // namespace
