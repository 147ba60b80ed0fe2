// Letter meshes as the views use them: the sprite's triangle list, picking a mesh and STL import.
#include "app/BaseScene.h"
#include "app/MySprite3D.h"
#include "app/StlImport.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "geometry/MeshData.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A one-face mesh with its topology and normals built, for tests that need a hit or a plate.
MeshData triangleMesh(const Vec3& a, const Vec3& b, const Vec3& c)
{
    MeshData mesh;
    mesh.vertices.resize(3);
    mesh.vertices[0].position = a;
    mesh.vertices[1].position = b;
    mesh.vertices[2].position = c;
    MeshFace face;
    face.v = {0, 1, 2};
    mesh.faces.push_back(face);
    mesh.buildTopology();
    mesh.computeNormals();
    return mesh;
}

// A failed load is marked with EXPECT, so the test goes on with whatever the mesh then holds.
MeshData loadedFixture(const std::string& name)
{
    MeshData mesh;
    EXPECT_TRUE(loadStlMesh(mesh, Vec3::ZERO, testsupport::fixturePath("app/" + name)));
    return mesh;
}

class LetterMeshViewTest : public testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

TEST_F(LetterMeshViewTest, TriangleListHasThreeCornersPerFaceWithFaceNormals)
{
    const MeshData body = loadedFixture("cube_ascii.stl");
    MeshData plate;
    AABB box;
    // Six floats per corner, position then face normal, and three corners per face. The empty
    // plate adds nothing, and the box receives the bounds: 12 · 3 · 6 = 216.
    const std::vector<float> bodyOnly = MySprite3D::buildVertexData(body, plate, &box);
    ASSERT_EQ(bodyOnly.size(), 12u * 3 * 6);
    EXPECT_EQ(box._min, Vec3(0, 0, 0));
    EXPECT_EQ(box._max, Vec3(10, 10, 10));
    for (std::size_t f = 0; f < body.faces.size(); ++f)
        for (int corner = 0; corner < 3; ++corner) {
            const float* v = &bodyOnly[(f * 3 + std::size_t(corner)) * 6];
            EXPECT_EQ(Vec3(v[0], v[1], v[2]), body.vertices[std::size_t(body.faces[f].v[std::size_t(corner)])].position);
            EXPECT_EQ(Vec3(v[3], v[4], v[5]), body.faces[f].normal);
        }

    plate = triangleMesh(Vec3(0, 0, -1), Vec3(1, 0, -1), Vec3(0, 1, -1));
    // A one-face plate adds 18 floats.
    EXPECT_EQ(MySprite3D::buildVertexData(body, plate).size(), 13u * 3 * 6);

    MySprite3D* sprite = MySprite3D::create();
    // No corner is shared, so the indices are just 0 to 35 in order.
    ASSERT_TRUE(sprite->initWithVertices(bodyOnly));
    ASSERT_EQ(sprite->getMeshes().size(), 1u);
    const std::vector<uint32_t>& indices = sprite->getMeshes().front()->getMeshVertexData()->getIndices();
    ASSERT_EQ(indices.size(), 36u);
    for (uint32_t i = 0; i < 36; ++i)
        EXPECT_EQ(indices[i], i);
}

TEST_F(LetterMeshViewTest, UpdatedVerticesFollowAMove)
{
    MeshData body = loadedFixture("cube_ascii.stl");
    MySprite3D* sprite = MySprite3D::create();
    sprite->initWithVertices(MySprite3D::buildVertexData(body, MeshData()));
    // A copy is taken, because the reference would see the update.
    const std::vector<float> before = sprite->getMeshes().front()->getMeshVertexData()->getVertices();
    const Vec3 offset(5, -3, 2);
    for (MeshVertex& vertex : body.vertices)
        vertex.position += offset;
    // Positions move by the offset, normals stay the same, and the mesh's bounding box follows:
    // its minimum goes from (0, 0, 0) to the offset.
    sprite->updateVertexData(MySprite3D::buildVertexData(body, MeshData()));
    const std::vector<float>& after = sprite->getMeshes().front()->getMeshVertexData()->getVertices();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); i += 6) {
        EXPECT_EQ(Vec3(after[i], after[i + 1], after[i + 2]), Vec3(before[i], before[i + 1], before[i + 2]) + offset);
        EXPECT_EQ(Vec3(after[i + 3], after[i + 4], after[i + 5]), Vec3(before[i + 3], before[i + 4], before[i + 5]));
    }
    EXPECT_EQ(sprite->getMeshes().front()->getAABB()._min, offset);
}

TEST_F(LetterMeshViewTest, EmptyLetterGivesASpriteThatDrawsNothing)
{
    MySprite3D* sprite = MySprite3D::create();
    // An empty body and an empty plate still initialise, giving an empty bounding box.
    EXPECT_TRUE(sprite->initWithVertices(MySprite3D::buildVertexData(MeshData(), MeshData())));
    EXPECT_TRUE(sprite->getAABB().isEmpty());
}

TEST_F(LetterMeshViewTest, PickRayHitsTheTriangleOnlyInside)
{
    BaseScene scene;
    Camera* camera = Camera::createPerspective(60.0f, 16.0f / 9.0f, 1.0f, 5000.0f);
    camera->setPosition3D(Vec3(0, 0, 350));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    camera->setViewportSize(Size(1920, 1080));
    scene.pickCamera = camera;
    const MeshData triangle = triangleMesh(Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(0, 50, 0));
    // (10, 10) lies inside the triangle with legs of 50. (26, 26) is past the hypotenuse, since 52
    // > 50. (-1, 10) is outside the leg at x = 0.
    EXPECT_TRUE(scene.hitTestMesh(camera->project(Vec3(10, 10, 0)), &triangle));
    EXPECT_FALSE(scene.hitTestMesh(camera->project(Vec3(26, 26, 0)), &triangle));
    EXPECT_FALSE(scene.hitTestMesh(camera->project(Vec3(-1, 10, 0)), &triangle));
    const MeshData empty;
    // A mesh with no faces is never hit.
    EXPECT_FALSE(scene.hitTestMesh(camera->project(Vec3(10, 10, 0)), &empty));
}

TEST_F(LetterMeshViewTest, StlCubesLoadAsClosedMeshes)
{
    // ASCII, binary with a header beginning "solid", and a file with degenerate faces all load as
    // the same cube: 12 faces, 8 shared vertices, and 18 edges that each have a second face.
    for (const char* name : {"cube_ascii.stl", "cube_binary_solid_header.stl", "cube_with_degenerate.stl"}) {
        SCOPED_TRACE(name);
        MeshData mesh;
        ASSERT_TRUE(loadStlMesh(mesh, Vec3(100, 0, 0), testsupport::fixturePath(std::string("app/") + name)));
        EXPECT_EQ(mesh.faces.size(), 12u);
        EXPECT_EQ(mesh.vertices.size(), 8u);
        EXPECT_EQ(mesh.edges.size(), 18u);
        for (const MeshEdge& edge : mesh.edges)
            EXPECT_NE(edge.fb, -1);
        // The position argument shifts the cube's minimum to (100, 0, 0).
        EXPECT_EQ(mesh.getAABB()._min, Vec3(100, 0, 0));
        EXPECT_TRUE(mesh.meanEdgeLengthValid);
    }
}

TEST_F(LetterMeshViewTest, BadStlFilesLeaveTheMeshAsItWas)
{
    // Truncated, garbled, all-degenerate and missing files must return false with an error text
    // and leave an already filled mesh unchanged.
    const MeshData original = loadedFixture("cube_ascii.stl");
    for (const char* name : {"truncated_binary.stl", "truncated_ascii.stl", "garbled.stl", "only_degenerate.stl",
                             "missing.stl"}) {
        SCOPED_TRACE(name);
        MeshData mesh = original;
        std::string error;
        EXPECT_FALSE(loadStlMesh(mesh, Vec3::ZERO, testsupport::fixturePath(std::string("app/") + name), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(mesh.faces.size(), original.faces.size());
        EXPECT_EQ(mesh.vertices.size(), original.vertices.size());
    }
}

} // namespace
