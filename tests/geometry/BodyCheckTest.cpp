#include "LetterFixtures.h"

#include "geometry/BodyCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using testletters::boxMesh;
using testletters::meshOf;

namespace {

// Two unit cubes standing corner to corner: they share only the vertical edge at x = y = 1, which four
// faces use. Every other edge is an ordinary one.
MeshData cubesSharingAnEdge()
{
    std::vector<engine::Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, i & 4 ? 1.0f : 0.0f);
    // The second cube's corners; its corners 0 and 4 are the first cube's corners 3 and 7.
    const int32_t second[8] = {3, 8, 9, 10, 7, 11, 12, 13};
    for (int i = 1; i < 8; ++i)
        if (i != 4)
            points.emplace_back(i & 1 ? 2.0f : 1.0f, i & 2 ? 2.0f : 1.0f, i & 4 ? 1.0f : 0.0f);
    const std::vector<testletters::Triangle> cube = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<testletters::Triangle> faces = cube;
    for (const testletters::Triangle& face : cube)
        faces.push_back({second[face[0]], second[face[1]], second[face[2]]});
    return meshOf(points, faces);
}

// A closed tetrahedron whose edge a-b is split at its middle m on one side only; the flat triangle a, b, m
// closes the gap, so every edge still has two faces.
MeshData tetrahedronWithSliver()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0, 0}},
                  {{0, 2, 1}, {0, 3, 2}, {1, 2, 3}, {0, 4, 3}, {4, 1, 3}, {0, 1, 4}});
}

// The box with every face given corners of its own, as an STL file holds it.
MeshData triangleSoup(const MeshData& mesh)
{
    MeshData soup;
    for (const MeshFace& face : mesh.faces) {
        MeshFace& copy = soup.faces.emplace_back();
        for (int corner = 0; corner < 3; ++corner) {
            copy.v[corner] = static_cast<int32_t>(soup.vertices.size());
            soup.vertices.emplace_back().position = mesh.vertices[face.v[corner]].position;
        }
    }
    return soup;
}

struct BodyCase {
    const char* name;
    std::function<MeshData()> mesh;
    BodyCheck expected;
};

const BodyCase bodyCases[] = {
    {"ClosedBox", [] { return boxMesh({0, 0, 0}, {2, 3, 4}); }, {.volume = 24.0}},
    {"FacesWithCornersOfTheirOwn", [] { return triangleSoup(boxMesh({0, 0, 0}, {2, 3, 4})); }, {.volume = 24.0}},
    {"MissingFace",
     [] {
         MeshData box = boxMesh({0, 0, 0}, {1, 1, 1});
         box.faces.pop_back();
         return box;
     },
     {.openEdges = 3, .volume = 5.0 / 6.0}},
    {"FaceTurnedInward",
     [] {
         MeshData box = boxMesh({0, 0, 0}, {1, 1, 1});
         std::swap(box.faces[0].v[1], box.faces[0].v[2]);
         return box;
     },
     {.sameDirectionEdges = 3, .volume = 1.0}},
    {"InsideOut",
     [] {
         MeshData box = boxMesh({0, 0, 0}, {1, 1, 1});
         box.flipFaces();
         return box;
     },
     {.volume = -1.0}},
    {"EdgeSharedByFourFaces", cubesSharingAnEdge, {.crowdedEdges = 1, .volume = 2.0}},
    {"SliverAlongAnEdge", tetrahedronWithSliver, {.zeroAreaFaces = 1, .volume = 1.0 / 6.0}},
    {"CoordinateNotANumber",
     [] {
         MeshData box = boxMesh({0, 0, 0}, {1, 1, 1});
         box.vertices[7].position.z = std::nanf("");
         return box;
     },
     {.nonFiniteVertices = 1, .volume = std::nan("")}},
    {"NoFaces", [] { return MeshData(); }, {}},
};

void expectFaults(const BodyCheck& check, const BodyCheck& expected)
{
    EXPECT_EQ(check.openEdges, expected.openEdges);
    EXPECT_EQ(check.crowdedEdges, expected.crowdedEdges);
    EXPECT_EQ(check.sameDirectionEdges, expected.sameDirectionEdges);
    EXPECT_EQ(check.zeroAreaFaces, expected.zeroAreaFaces);
    EXPECT_EQ(check.nonFiniteVertices, expected.nonFiniteVertices);
    if (std::isnan(expected.volume))
        EXPECT_TRUE(std::isnan(check.volume));
    else
        EXPECT_NEAR(check.volume, expected.volume, 1e-9);
    const bool faultless = expected.openEdges == 0 && expected.crowdedEdges == 0 &&
                           expected.sameDirectionEdges == 0 && expected.zeroAreaFaces == 0 &&
                           expected.nonFiniteVertices == 0 && expected.volume > 0.0;
    EXPECT_EQ(check.sound(), faultless);
}

class BodyCheckTest : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyCheckTest, CountsEachFault) { expectFaults(checkBody(GetParam().mesh()), GetParam().expected); }

// Counted along the edges the topology build made, or by points where a face has corners of its own.
TEST_P(BodyCheckTest, CountsEachFaultAlongBuiltEdges)
{
    MeshData mesh = GetParam().mesh();
    mesh.buildTopology();
    expectFaults(checkBuiltBody(mesh), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyCheckTest, testing::ValuesIn(bodyCases),
                         [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The edge list makes a fourth face look like the second face of an ordinary edge: an open-edge search
// finds nothing wrong with two solids touching along a line.
TEST(BodyCheck, FourFaceEdgeIsNoOpenEdge)
{
    MeshData cubes = cubesSharingAnEdge();
    cubes.markBoundary();
    for (const MeshEdge& edge : cubes.edges)
        EXPECT_FALSE(edge.flags & MESH_BOUNDARY);
    EXPECT_FALSE(checkBody(cubes).sound());
}

// Edges made before a face was turned no longer join that face's corners in its order: the check goes by
// the points and still finds the turned face.
TEST(BodyCheck, StaleEdgesAreNotTrusted)
{
    MeshData box = boxMesh({0, 0, 0}, {1, 1, 1});
    box.buildTopology();
    std::swap(box.faces[0].v[1], box.faces[0].v[2]);
    const BodyCheck check = checkBuiltBody(box);
    EXPECT_EQ(check.sameDirectionEdges, 3);
    EXPECT_FALSE(check.sound());
}

// Sound bodies moved far from the origin, where the floats are coarser than some of their details: still sound
// after the move exactly when checkBody finds the moved body sound.
TEST(BodyCheck, StillSoundAfterMoveAsCheckBodySays)
{
    const struct {
        const char* name;
        MeshData body;
        engine::Vec3 shift;
        bool sound;
    } cases[] = {
        {"BoxMovedFar", boxMesh({0, 0, 0}, {2, 3, 4}), {1024, -2048, 0}, true},
        {"FacesWithCornersOfTheirOwnMovedFar", triangleSoup(boxMesh({0, 0, 0}, {2, 3, 4})), {1024, 0, 0}, true},
        // 10 um thick: at 1024 mm both of its sides round to one x, and its corners fall together in pairs.
        {"ThinSlabFallsTogether", boxMesh({0, 0, 0}, {1e-5f, 1, 1}), {1024, 0, 0}, false},
        // A base triangle 10 um wide: its corners stay apart, but at y = 1024 mm all three lie on one line.
        {"SliverFaceLosesItsArea",
         meshOf({{0, 0, 0}, {1, 0, 0}, {0.5f, 1e-5f, 0}, {0.5f, 0.5f, 1}},
                {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}),
         {0, 1024, 0},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(checkBody(c.body).sound());
        MeshData moved = c.body;
        for (MeshVertex& vertex : moved.vertices)
            vertex.position += c.shift;
        EXPECT_EQ(checkBody(moved).sound(), c.sound);
        EXPECT_EQ(stillSoundAfterMove(moved), c.sound);
    }
}

} // namespace
