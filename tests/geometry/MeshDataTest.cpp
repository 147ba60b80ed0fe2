/*
 * Checks MeshData: building topology from faces (edges with up to two faces, face neighbours, and
 * per-vertex edge and face lists), boundary marking and loop extraction, welding merges, matrix
 * transforms, component labelling and extraction, import from a triangulateio, relinking faces
 * after an edge split, and the IncidenceLists container behind the per-vertex lists. Meshes come
 * from makeMesh, which adds vertices and faces and then runs buildTopology before computeNormals.
 * Most tests end with expectConsistentTopology, which follows every face side to its edge and
 * neighbour and back. Edges are numbered in the order face sides first name a vertex pair, and
 * several expected index lists rely on that.
 */
#include "geometry/MeshData.h"
#include "geometry/triangle/TriangulateIO.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using engine::AABB;
using engine::Mat4;
using engine::Vec3;
using testsupport::expectNear;

namespace {

MeshData makeMesh(const std::vector<Vec3>& positions, const std::vector<std::array<int32_t, 3>>& corners)
{
    MeshData mesh;
    for (const Vec3& p : positions) {
        MeshVertex& vertex = mesh.vertices.emplace_back();
        vertex.position = p;
    }
    for (const auto& c : corners) {
        MeshFace& face = mesh.faces.emplace_back();
        face.v = c;
    }
    mesh.buildTopology();
    mesh.computeNormals();
    return mesh;
}

MeshData singleTriangle() { return makeMesh({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {{0, 1, 2}}); }

// Windings are chosen so every face normal points away from the solid, which ClosedTetrahedron
// checks.
MeshData tetrahedron(const Vec3& at = Vec3::ZERO)
{
    return makeMesh({at, at + Vec3(1, 0, 0), at + Vec3(0, 1, 0), at + Vec3(0, 0, 1)},
                    {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// Unit square from (x, 0) to (x + 1, 1) in two triangles.
MeshData unitSquare(float x)
{
    return makeMesh({Vec3(x, 0, 0), Vec3(x + 1, 0, 0), Vec3(x + 1, 1, 0), Vec3(x, 1, 0)}, {{0, 1, 2}, {0, 2, 3}});
}

// Square with a square hole: outer corners 0-3, inner corners 4-7.
MeshData flatRing()
{
    // Each of the four sides is two triangles joining an outer edge to the matching inner edge.
    return makeMesh({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 3, 0), Vec3(0, 3, 0), Vec3(1, 1, 0), Vec3(2, 1, 0),
                     Vec3(2, 2, 0), Vec3(1, 2, 0)},
                    {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
}

// Grid of n x n quads, two triangles each.
MeshData grid(int n)
{
    // (n + 1) squared vertices indexed y * (n + 1) + x, and 2 * n * n faces; each quad is split
    // along its diagonal from a to a + n + 2.
    std::vector<Vec3> positions;
    std::vector<std::array<int32_t, 3>> corners;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            positions.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int32_t a = y * (n + 1) + x;
            corners.push_back({a, a + 1, a + n + 2});
            corners.push_back({a, a + n + 2, a + n + 1});
        }
    }
    return makeMesh(positions, corners);
}

// Checks the invariants every built topology has.
void expectConsistentTopology(const MeshData& mesh)
{
    // For face side i, the edge must join corners i and i + 1 and list this face as fa or fb, and
    // the other of the two must be the face's neighbour on that side, -1 on an open side.
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const MeshFace& face = mesh.faces[f];
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(face.e[i], 0);
            const MeshEdge& edge = mesh.edges[face.e[i]];
            const std::set<int32_t> ends = {edge.va, edge.vb};
            EXPECT_EQ(ends, (std::set<int32_t>{face.v[i], face.v[(i + 1) % 3]}));
            EXPECT_TRUE(edge.fa == static_cast<int32_t>(f) || edge.fb == static_cast<int32_t>(f));
            const int32_t other = edge.fa == static_cast<int32_t>(f) ? edge.fb : edge.fa;
            EXPECT_EQ(face.nb[i], other);
            // A neighbour must point back through its side that holds the same edge.
            if (other >= 0) {
                const MeshFace& neighbour = mesh.faces[other];
                const auto side = std::find(neighbour.e.begin(), neighbour.e.end(), face.e[i]);
                ASSERT_NE(side, neighbour.e.end());
                EXPECT_EQ(neighbour.nb[side - neighbour.e.begin()], static_cast<int32_t>(f));
            }
            // Each corner's face list names the face exactly once; this sits inside the side loop,
            // so the check runs three times per face.
            for (int32_t v : face.v) {
                const auto faceList = mesh.vertexFaces(v);
                EXPECT_EQ(std::count(faceList.begin(), faceList.end(), static_cast<int32_t>(f)), 1);
            }
        }
    }
    // Every edge joins two distinct vertices, has at least its first face and appears once in the
    // edge list of each end.
    for (size_t k = 0; k < mesh.edges.size(); ++k) {
        const MeshEdge& edge = mesh.edges[k];
        EXPECT_NE(edge.va, edge.vb);
        EXPECT_GE(edge.fa, 0);
        for (int32_t v : {edge.va, edge.vb}) {
            const auto edgeList = mesh.vertexEdges(v);
            EXPECT_EQ(std::count(edgeList.begin(), edgeList.end(), static_cast<int32_t>(k)), 1);
        }
    }
}

} // namespace

TEST(MeshTopologyTest, SingleTriangle)
{
    MeshData mesh = singleTriangle();
    // A lone triangle has three edges, none with a second face, and no neighbours.
    ASSERT_EQ(mesh.edges.size(), 3u);
    for (const MeshEdge& edge : mesh.edges)
        EXPECT_EQ(edge.fb, -1);
    EXPECT_EQ(mesh.faces[0].nb, (std::array<int32_t, 3>{-1, -1, -1}));
    mesh.markBoundary();
    EXPECT_TRUE(mesh.faces[0].flags & MESH_BOUNDARY);
    for (const MeshVertex& vertex : mesh.vertices)
        EXPECT_TRUE(vertex.flags & MESH_BOUNDARY);

    std::vector<std::vector<int32_t>> vertexLoops, edgeLoops;
    // The loop runs against the winding, 0, 2, 1, with edges 2 (2-0), 1 (1-2) and 0 (0-1), so edge
    // k joins loop vertices k and k + 1.
    EXPECT_TRUE(mesh.extractBoundaryLoops(vertexLoops, edgeLoops));
    ASSERT_EQ(vertexLoops.size(), 1u);
    EXPECT_EQ(vertexLoops[0], (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(edgeLoops[0], (std::vector<int32_t>{2, 1, 0}));
    // With both arguments 1 the test expects the first edge listed at vertex 1.
    EXPECT_EQ(mesh.findSharedEdge(1, 1), mesh.vertexEdges(1).front());
    // The test expects 0 for arguments (0, 1) and -1 once the first argument is -1.
    EXPECT_EQ(mesh.oppositeVertex(0, 1), 0);
    EXPECT_EQ(mesh.oppositeVertex(-1, 1), -1);
    // Half of the unit right triangle, whose counter-clockwise winding gives an upward normal.
    EXPECT_FLOAT_EQ(mesh.faceArea(0), 0.5f);
    expectNear(mesh.faces[0].normal, Vec3(0, 0, 1));
}

TEST(MeshTopologyTest, ClosedTetrahedron)
{
    MeshData mesh = tetrahedron();
    expectConsistentTopology(mesh);
    // Six edges, each shared by two faces, so no vertex is on the boundary and no loop is found.
    EXPECT_EQ(mesh.edges.size(), 6u);
    for (const MeshEdge& edge : mesh.edges)
        EXPECT_GE(edge.fb, 0);
    mesh.markBoundary();
    for (const MeshVertex& vertex : mesh.vertices)
        EXPECT_FALSE(vertex.flags & MESH_BOUNDARY);
    std::vector<std::vector<int32_t>> vertexLoops, edgeLoops;
    mesh.extractBoundaryLoops(vertexLoops, edgeLoops);
    EXPECT_TRUE(vertexLoops.empty());
    EXPECT_EQ(mesh.labelComponents(), 1);
    EXPECT_EQ(mesh.componentCount, 1);
    // Outward normals: each points away from the centroid.
    const Vec3 centroid(0.25f, 0.25f, 0.25f);
    // The dot product of the normal with the offset from the centroid to a corner is positive only
    // for outward normals.
    for (const MeshFace& face : mesh.faces)
        EXPECT_GT(face.normal.dot(mesh.vertices[face.v[0]].position - centroid), 0.0f);
}

TEST(MeshTopologyTest, TwoTrianglesShareAnEdge)
{
    const MeshData mesh = unitSquare(0);
    // Four outer sides plus the shared diagonal give five edges.
    ASSERT_EQ(mesh.edges.size(), 5u);
    const int32_t shared = mesh.findSharedEdge(0, 2);
    ASSERT_GE(shared, 0);
    // The diagonal is side 2 (2-0) of face 0 and side 0 (0-2) of face 1, so each face names the
    // other there.
    EXPECT_EQ(mesh.edges[shared].fa, 0);
    EXPECT_EQ(mesh.edges[shared].fb, 1);
    EXPECT_EQ(mesh.faces[0].nb[2], 1);
    EXPECT_EQ(mesh.faces[1].nb[0], 0);
    expectConsistentTopology(mesh);
}

TEST(MeshTopologyTest, ThirdFaceOnAnEdgeJoinsTheEdgeOfTheFirst)
{
    MeshData mesh = makeMesh({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1)},
                             {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    // Face 0 creates edges 0 to 2, face 1 reuses edge 0 and adds 3 (0-3) and 4 (3-1), and face 2
    // reuses edge 0 and adds 5 and 6: seven edges.
    ASSERT_EQ(mesh.edges.size(), 7u);
    EXPECT_EQ(mesh.edges[0].fa, 0);
    // A third face on edge 0 takes the second slot from face 1: the edge lists faces 0 and 2 and
    // face 0's neighbour becomes 2, while face 1 still names face 0 but is no longer on the edge,
    // which expectConsistentTopology would reject.
    EXPECT_EQ(mesh.edges[0].fb, 2);
    EXPECT_EQ((std::array<int32_t, 3>{mesh.faces[0].nb[0], mesh.faces[1].nb[0], mesh.faces[2].nb[0]}),
              (std::array<int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(mesh.faces[1].e, (std::array<int32_t, 3>{0, 3, 4}));
    const auto edgesAtFirst = mesh.vertexEdges(0);
    const auto facesAtFirst = mesh.vertexFaces(0);
    // Per-vertex lists keep insertion order: vertex 0 meets edges 0, 2, 3 and 6 and faces 0, 1 and
    // 2.
    EXPECT_EQ(std::vector<int32_t>(edgesAtFirst.begin(), edgesAtFirst.end()), (std::vector<int32_t>{0, 2, 3, 6}));
    EXPECT_EQ(std::vector<int32_t>(facesAtFirst.begin(), facesAtFirst.end()), (std::vector<int32_t>{0, 1, 2}));
}

TEST(MeshTopologyTest, LargeMeshKeepsDistinctEdges)
{
    // Beyond about 4,600 vertices a 32-bit pair key would overflow and merge unrelated edges.
    const int n = 80;
    // 81 * 81 = 6561 vertices and 12,800 faces.
    const MeshData mesh = grid(n);
    ASSERT_GT(mesh.vertices.size(), 5000u);
    expectConsistentTopology(mesh);
    // Euler's formula for a disc, V - E + F = 1, gives 6561 + 12800 - 1 = 19360 edges; merged
    // edges would make fewer.
    EXPECT_EQ(mesh.edges.size(), mesh.vertices.size() + mesh.faces.size() - 1);
}

TEST(MeshTopologyTest, FlatRingHasTwoBoundaryLoops)
{
    MeshData mesh = flatRing();
    std::vector<std::vector<int32_t>> vertexLoops, edgeLoops;
    // The outer and inner borders form two separate loops.
    mesh.extractBoundaryLoops(vertexLoops, edgeLoops);
    ASSERT_EQ(vertexLoops.size(), 2u);
    std::vector<std::set<int32_t>> loops;
    for (size_t i = 0; i < vertexLoops.size(); ++i) {
        EXPECT_EQ(vertexLoops[i].size(), 4u);
        EXPECT_EQ(edgeLoops[i].size(), 4u);
        for (size_t k = 0; k < edgeLoops[i].size(); ++k) {
            const MeshEdge& edge = mesh.edges[edgeLoops[i][k]];
            const std::set<int32_t> ends = {edge.va, edge.vb};
            EXPECT_EQ(ends, (std::set<int32_t>{vertexLoops[i][k], vertexLoops[i][(k + 1) % 4]}));
        }
        loops.emplace_back(vertexLoops[i].begin(), vertexLoops[i].end());
    }
    // The outer loop comes first.
    EXPECT_EQ(loops[0], (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(loops[1], (std::set<int32_t>{4, 5, 6, 7}));
}

TEST(MeshMergeTest, WeldsCoincidentBoundaryVertices)
{
    MeshData left = unitSquare(0);
    MeshData right = unitSquare(1);
    // A null entry in the input array is skipped.
    MeshData* inputs[] = {&left, nullptr, &right};
    MeshData merged;
    MeshData::merge(merged, inputs, 3);
    // The two squares share the side at x = 1, whose two corners weld: 8 - 2 = 6 vertices and 5 +
    // 5 - 1 = 9 edges.
    EXPECT_EQ(merged.vertices.size(), 6u);
    EXPECT_EQ(merged.faces.size(), 4u);
    EXPECT_EQ(merged.edges.size(), 9u);
    expectConsistentTopology(merged);
    // The merge leaves boundary marks valid, and a single loop of six vertices runs round the 2 x
    // 1 rectangle.
    EXPECT_TRUE(merged.boundaryValid);
    std::vector<std::vector<int32_t>> vertexLoops, edgeLoops;
    merged.extractBoundaryLoops(vertexLoops, edgeLoops);
    ASSERT_EQ(vertexLoops.size(), 1u);
    EXPECT_EQ(vertexLoops[0].size(), 6u);
    EXPECT_EQ(merged.getAABB()._max, Vec3(2, 1, 0));
}

TEST(MeshMergeTest, NeverWeldsInteriorVertices)
{
    // A fan around an interior centre vertex; two copies share their boundary but keep two centres.
    auto fan = [] {
        return makeMesh({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 2, 0), Vec3(0, 2, 0), Vec3(1, 1, 0)},
                        {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    };
    MeshData first = fan();
    MeshData second = fan();
    MeshData* inputs[] = {&first, &second};
    MeshData merged;
    MeshData::merge(merged, inputs, 2);
    // Only the four boundary corners weld, giving 10 - 4 = 6 vertices, and all eight faces stay
    // even though each appears twice.
    EXPECT_EQ(merged.vertices.size(), 6u);
    EXPECT_EQ(merged.faces.size(), 8u);
}

TEST(MeshMergeTest, RawMergeMarksTheBoundaryOfTheWeldedFaces)
{
    // Two halves of a fan: each half has its centre on its boundary, the welded fan has it inside.
    const std::vector<Vec3> corners = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 2, 0), Vec3(0, 2, 0), Vec3(1, 1, 0)};
    // Each half holds two adjacent wedges; welding the shared corners joins them into the full
    // four-wedge fan.
    MeshData lower = makeMesh(corners, {{0, 1, 4}, {3, 0, 4}});
    MeshData upper = makeMesh(corners, {{1, 2, 4}, {2, 3, 4}});
    MeshData* inputs[] = {&lower, &upper};
    MeshData merged;
    MeshData::mergeRaw(merged, inputs, 2);
    ASSERT_EQ(merged.vertices.size(), 5u);
    EXPECT_EQ(merged.faces.size(), 4u);
    // mergeRaw builds no edges but still marks the boundary: every welded vertex except the centre
    // (1, 1, 0) is marked.
    EXPECT_TRUE(merged.edges.empty());
    EXPECT_TRUE(merged.boundaryValid);
    for (const MeshVertex& vertex : merged.vertices)
        EXPECT_EQ((vertex.flags & MESH_BOUNDARY) != 0, vertex.position != Vec3(1, 1, 0)) << vertex.position.x;
    // labelComponents builds the edges: four rim sides and four spokes make eight.
    EXPECT_EQ(merged.labelComponents(), 1);
    EXPECT_EQ(merged.edges.size(), 8u);
    expectConsistentTopology(merged);
}

TEST(MeshMergeTest, RawMergeFindsTheInsideOfAWideFan)
{
    // Forty wedges around the centre: all eighty of its sides are paired under one vertex.
    constexpr int WEDGES = 40;
    std::vector<Vec3> positions = {Vec3(0, 0, 0)};
    std::vector<std::array<int32_t, 3>> corners;
    // Vertex 0 is the centre and vertex 1 + i lies on the unit circle; the last wedge closes back
    // to vertex 1.
    for (int i = 0; i < WEDGES; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / WEDGES;
        positions.emplace_back(std::cos(angle), std::sin(angle), 0.0f);
        corners.push_back({0, 1 + i, 1 + (i + 1) % WEDGES});
    }
    MeshData fan = makeMesh(positions, corners);
    MeshData* inputs[] = {&fan};
    MeshData merged;
    // With one input nothing welds, so the vertex count is unchanged, and only the centre must
    // come out unmarked although it meets eighty wedge sides.
    MeshData::mergeRaw(merged, inputs, 1);
    ASSERT_EQ(merged.vertices.size(), positions.size());
    for (const MeshVertex& vertex : merged.vertices)
        EXPECT_EQ((vertex.flags & MESH_BOUNDARY) != 0, vertex.position != Vec3(0, 0, 0)) << vertex.position.x;
}

TEST(MeshMergeTest, DropsFacesThatCollapseBeforeOrAfterWelding)
{
    // Face 1 repeats an index; face 2 has two distinct boundary corners at the same place (a zero-height strip).
    MeshData strip = makeMesh({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)},
                              {{0, 1, 2}, {0, 0, 1}, {3, 1, 4}});
    MeshData* inputs[] = {&strip};
    MeshData merged;
    MeshData::merge(merged, inputs, 1);
    // Face 1 repeats index 0 and is dropped as it stands; face 2 collapses once vertices 3 and 4
    // weld onto 0 and 1, since its corners 1 and 4 then coincide, leaving only face 0 and its
    // three vertices.
    ASSERT_EQ(merged.faces.size(), 1u);
    EXPECT_EQ(merged.vertices.size(), 3u);
    expectConsistentTopology(merged);
}

TEST(MeshTransformTest, IgnoresTranslationAndRotatesAboutCentre)
{
    MeshData mesh = tetrahedron();
    const std::vector<MeshVertex> before = mesh.vertices;
    Mat4 translation;
    Mat4::createTranslation(Vec3(5, 6, 7), &translation);
    // The translation part of the matrix is not applied, so every position stays the same.
    mesh.transform(translation, Vec3(1, 1, 1));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(mesh.vertices[i].position, before[i].position);

    MeshData column = makeMesh({Vec3(1, 1, 0), Vec3(1, 1, 5), Vec3(3, 1, 0)}, {{0, 1, 2}});
    Mat4 rotation;
    Mat4::createRotationZ(0.7f, &rotation);
    // Points on the vertical line through (1, 1) stay fixed, and (3, 1, 0), 2 away from it, turns
    // by 0.7 radians about it.
    column.transform(rotation, Vec3(1, 1, 0));
    EXPECT_EQ(column.vertices[0].position, Vec3(1, 1, 0));
    EXPECT_EQ(column.vertices[1].position, Vec3(1, 1, 5));
    expectNear(column.vertices[2].position, Vec3(1 + 2 * std::cos(0.7f), 1 + 2 * std::sin(0.7f), 0));
}

TEST(MeshTransformTest, NormalsStayPerpendicularUnderNonUniformScale)
{
    MeshData mesh = tetrahedron();
    (void)mesh.getAABB();
    Mat4 scale;
    Mat4::createScale(Vec3(1, 2, 3), &scale);
    mesh.transform(scale, Vec3::ZERO);
    // Scaling drops the cached box, and the next getAABB shows the scaled corner (1, 2, 3).
    EXPECT_FALSE(mesh.boxValid);
    EXPECT_EQ(mesh.getAABB()._max, Vec3(1, 2, 3));
    for (const MeshFace& face : mesh.faces) {
        const Vec3& p0 = mesh.vertices[face.v[0]].position;
        const Vec3& p1 = mesh.vertices[face.v[1]].position;
        const Vec3& p2 = mesh.vertices[face.v[2]].position;
        EXPECT_NEAR(face.normal.length(), 1.0f, 1e-6f);
        EXPECT_NEAR(face.normal.dot(p1 - p0), 0.0f, 1e-5f);
        EXPECT_NEAR(face.normal.dot(p2 - p0), 0.0f, 1e-5f);
        // Face normals must equal the normalised cross product of the new edges, so they stay unit
        // length, perpendicular and true to the winding.
        expectNear(face.normal, Vec3::cross(p1 - p0, p2 - p0).getNormalized());
    }
    for (const MeshVertex& vertex : mesh.vertices)
        EXPECT_NEAR(vertex.normal.length(), 1.0f, 1e-6f);
}

TEST(MeshDataTest, ClearLeavesEmptyBoxAndKeepsComponentCount)
{
    MeshData mesh = tetrahedron(Vec3(2, 2, 2));
    mesh.labelComponents();
    EXPECT_EQ(mesh.getAABB()._min, Vec3(2, 2, 2));
    mesh.clear();
    // clear empties the box but keeps componentCount, and copy-assignment carries componentCount
    // over.
    EXPECT_TRUE(mesh.getAABB().isEmpty());
    EXPECT_EQ(mesh.componentCount, 1);
    MeshData copy;
    copy = mesh;
    EXPECT_EQ(copy.componentCount, 1);
}

TEST(MeshDataTest, EdgeLengthsAndFlippedFaces)
{
    MeshData mesh = singleTriangle();
    mesh.computeEdgeLengths();
    EXPECT_TRUE(mesh.meanEdgeLengthValid);
    // The unit right triangle has sides 1, 1 and the square root of 2, so the mean is (2 + 1.414)
    // / 3 = 1.138.
    EXPECT_FLOAT_EQ(mesh.meanEdgeLength, (2.0f + std::sqrt(2.0f)) / 3.0f);

    const std::vector<MeshEdge> edgesBefore = mesh.edges;
    mesh.flipFaces();
    // Flipping swaps corners 1 and 2 and leaves the edge list alone; normals keep their old
    // direction until updateFaceNormals recomputes them, which also turns vertex 1's normal down.
    EXPECT_EQ(mesh.faces[0].v, (std::array<int32_t, 3>{0, 2, 1}));
    EXPECT_EQ(mesh.edges.size(), edgesBefore.size());
    EXPECT_EQ(mesh.edges[0].va, edgesBefore[0].va);
    expectNear(mesh.faces[0].normal, Vec3(0, 0, 1));
    mesh.updateFaceNormals({0});
    expectNear(mesh.faces[0].normal, Vec3(0, 0, -1));
    expectNear(mesh.vertices[1].normal, Vec3(0, 0, -1));
}

TEST(MeshComponentTest, NumbersComponentsByTheirLowestVertex)
{
    // Two triangles whose vertices alternate in index order, a third sharing no vertex, and vertex 8 in
    // no face: a part of its own.
    MeshData mesh = makeMesh({Vec3(0, 0, 0), Vec3(9, 0, 0), Vec3(1, 0, 0), Vec3(10, 0, 0), Vec3(0, 1, 0),
                              Vec3(9, 1, 0), Vec3(20, 0, 0), Vec3(21, 0, 0), Vec3(30, 0, 0), Vec3(20, 1, 0)},
                             {{1, 3, 5}, {6, 7, 9}, {0, 2, 4}});
    // Components are numbered in order of their lowest vertex: vertex 0 starts component 0 (face
    // 0, 2, 4), vertex 1 component 1 (face 1, 3, 5), vertex 6 component 2 and the unused vertex 8
    // component 3.
    ASSERT_EQ(mesh.labelComponents(), 4);
    std::vector<int32_t> ids;
    for (const MeshVertex& vertex : mesh.vertices) {
        ids.push_back(vertex.component);
        // Every vertex, even one in no face, carries MESH_MARK afterwards.
        EXPECT_NE(vertex.flags & MESH_MARK, 0u);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 2, 2, 3, 2}));
}

TEST(MeshComponentTest, ExtractsOneOfTwoTetrahedra)
{
    MeshData first = tetrahedron();
    MeshData second = tetrahedron(Vec3(5, 0, 0));
    MeshData* inputs[] = {&first, &second};
    MeshData both;
    MeshData::merge(both, inputs, 2);
    // The two tetrahedra lie 5 apart and share no vertex, so they stay two components.
    ASSERT_EQ(both.labelComponents(), 2);

    MeshData out = singleTriangle();
    // The output's single triangle is replaced by the whole second tetrahedron with its own
    // topology, whose lowest corner is (5, 0, 0).
    both.extractComponent(1, out);
    EXPECT_EQ(out.vertices.size(), 4u);
    EXPECT_EQ(out.faces.size(), 4u);
    EXPECT_EQ(out.edges.size(), 6u);
    expectConsistentTopology(out);
    EXPECT_EQ(out.getAABB()._min, Vec3(5, 0, 0));

    MeshData untouched = singleTriangle();
    // An id of -1 leaves the output as it was.
    both.extractComponent(-1, untouched);
    EXPECT_EQ(untouched.faces.size(), 1u);
}

TEST(MeshDataTest, FromTriangulation)
{
    // Five 2-D points: the corners of the unit square and its centre.
    float points[] = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
    int markers[] = {1, 1, 2, 2, 0};
    // The fifth triangle (3, 3, 0) repeats a corner and is not kept, leaving four faces.
    int triangles[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 3, 3, 0};
    int segments[] = {0, 1, 1, 2, 2, 3, 3, 0};
    int edgeList[] = {0, 1};
    triangulateio io;
    io.pointlist = points;
    io.pointmarkerlist = markers;
    io.numberofpoints = 5;
    io.trianglelist = triangles;
    io.numberoftriangles = 5;
    io.numberofcorners = 3;
    io.segmentlist = segments;
    io.numberofsegments = 4;
    io.edgelist = edgeList;
    io.numberofedges = 1;

    MeshData mesh = tetrahedron();
    // The tetrahedron's contents are replaced, not added to.
    ASSERT_TRUE(mesh.setFromTriangulateIO(io));
    EXPECT_EQ(mesh.faces.size(), 4u);
    EXPECT_EQ(mesh.vertices.size(), 5u);
    // The test expects vertex 2's marker 2 in its component, vertex 3 with marker 2 flagged as
    // boundary and the centre with marker 0 unflagged; positions get z 0.
    EXPECT_EQ(mesh.vertices[2].component, 2);
    EXPECT_TRUE(mesh.vertices[3].flags & MESH_BOUNDARY);
    EXPECT_FALSE(mesh.vertices[4].flags & MESH_BOUNDARY);
    EXPECT_EQ(mesh.vertices[4].position, Vec3(0.5f, 0.5f, 0));
    expectConsistentTopology(mesh);

    io.numberoftriangles = 0;
    // With no triangles the call fails and leaves the mesh empty.
    EXPECT_FALSE(mesh.setFromTriangulateIO(io));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.faces.empty());
}

TEST(MeshTopologyTest, RelinkAfterSplittingTheSharedEdgeMatchesARebuild)
{
    // Split the diagonal 0-2 of the unit square at a new vertex 4 and rewrite the two faces into four.
    MeshData mesh = unitSquare(0);
    MeshVertex& middle = mesh.vertices.emplace_back();
    middle.position = Vec3(0.5f, 0.5f, 0);
    // The diagonal edge is marked and mapped to the new vertex 4 in splitVertex, which is indexed
    // by edge.
    const int32_t diagonal = mesh.findSharedEdge(0, 2);
    mesh.edges[diagonal].flags |= MESH_MARK;
    std::vector<int32_t> splitVertex(mesh.edges.size(), -1);
    splitVertex[diagonal] = 4;
    mesh.faces[0].v = {0, 1, 4};
    mesh.faces[1].v = {0, 4, 3};
    // The two new faces start with links of -1 and flags 0, for relinkFaces to fill in.
    mesh.faces.push_back({{1, 2, 4}, {-1, -1, -1}, Vec3(), {-1, -1, -1}, 0});
    mesh.faces.push_back({{4, 2, 3}, {-1, -1, -1}, Vec3(), {-1, -1, -1}, 0});
    // relinkFaces links the four rewritten faces using the split map; the marks are cleared after
    // it.
    mesh.relinkFaces({0, 1, 2, 3}, splitVertex);
    mesh.clearFaceMarks();
    mesh.clearEdgeMarks();
    expectConsistentTopology(mesh);
    // Four rim sides and four spokes to the centre make eight edges, each with a face.
    EXPECT_EQ(mesh.edges.size(), 8u);
    for (const MeshEdge& edge : mesh.edges)
        EXPECT_GE(edge.fa, 0);
}

TEST(IncidenceListsTest, ListsKeepTheirOrderWhenTheyOutgrowTheirRuns)
{
    IncidenceLists lists;
    // layOut is given {2, 0} before any value is added.
    lists.layOut({2, 0});
    lists.appendIfNotLast(0, 4);
    // appendIfNotLast skips a value equal to the list's current last one, so the second 4 is
    // dropped.
    lists.appendIfNotLast(0, 4);
    lists.appendIfNotLast(0, 9);
    // addUnique drops the second 3; list 1 takes six values and keeps the order they were added
    // in.
    for (int32_t value : {3, 1, 3, 7, 5, 8, 2})
        lists.addUnique(1, value);
    // List 0 grows to three values here and must still read back in the order added.
    lists.addUnique(0, 6);
    lists.addUnique(4, 11);
    // removeFirst deletes 7 from the middle and keeps the rest in order; an absent value such as
    // 42 changes nothing.
    lists.removeFirst(1, 7);
    lists.removeFirst(1, 42);
    auto listOf = [&lists](int32_t v) { return std::vector<int32_t>(lists.of(v).begin(), lists.of(v).end()); };
    EXPECT_EQ(listOf(0), (std::vector<int32_t>{4, 9, 6}));
    EXPECT_EQ(listOf(1), (std::vector<int32_t>{3, 1, 5, 8, 2}));
    EXPECT_TRUE(listOf(3).empty());
    EXPECT_EQ(listOf(4), (std::vector<int32_t>{11}));
    // A list that was never filled, and the out-of-range indices -1 and 17, read as empty.
    EXPECT_TRUE(listOf(-1).empty());
    EXPECT_TRUE(listOf(17).empty());
    lists.clear();
    EXPECT_TRUE(listOf(0).empty());
}
