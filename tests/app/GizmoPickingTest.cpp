#include "GizmoTestCamera.h"

#include "app/GizmoPicking.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

using engine::Vec2;
using engine::Vec3;
using namespace gizmo;

namespace {

// A gizmo in one mode at a centre, seen by the fixed camera from above.
class GizmoPicking : public testing::Test {
protected:
    void build(int mode, const Vec3& centre = Vec3::ZERO)
    {
        _mode = mode;
        _centre = centre;
        _handles.build(mode, handleSizes(1.0f, 10.0f, 80.0f), 80.0f);
        _boxes = _handles.handleBoxes(mode);
    }

    // The part under the view point of a world point (in gizmo coordinates).
    Part partAt(const Vec3& local) const
    {
        const Vec2 touch = projectToView(_camera, _centre + local);
        const engine::Ray ray = pickRay(_camera, touch);
        if (_mode == MODE_ROTATE)
            return pickRingPart(_camera, ray, _centre, 80.0f, _handles.rings[2], touch);
        return pickBoxPart(_mode, _boxes, _centre, ray);
    }

    ViewCamera _camera = testsupport::fixedCamera();
    HandleGeometry _handles;
    std::vector<engine::AABB> _boxes;
    Vec3 _centre;
    int _mode = 0;
};

} // namespace

TEST_F(GizmoPicking, ArrowTipsAndEmptySpaceInMoveMode)
{
    build(MODE_MOVE);
    EXPECT_EQ(partAt(Vec3(95, 0, 0)), PART_MOVE_X);
    EXPECT_EQ(partAt(Vec3(0, 95, 0)), PART_MOVE_Y);
    EXPECT_EQ(partAt(Vec3(-120, -150, 0)), PART_NONE);
}

TEST_F(GizmoPicking, BoxesFollowTheCentre)
{
    build(MODE_MOVE, Vec3(200, -50, 0));
    EXPECT_EQ(partAt(Vec3(95, 0, 0)), PART_MOVE_X);
    EXPECT_EQ(partAt(Vec3(0, 95, 0)), PART_MOVE_Y);
    const engine::Ray atOrigin = pickRay(_camera, projectToView(_camera, Vec3(95, 0, 0)));
    EXPECT_EQ(pickBoxPart(MODE_MOVE, _boxes, _centre, atOrigin), PART_NONE);
}

TEST_F(GizmoPicking, TheUndrawnZArrowTakesNoPress)
{
    build(MODE_MOVE);
    // Straight down the z axis only the Z arrow's box lies under the press.
    const engine::Ray ray = pickRay(_camera, projectToView(_camera, Vec3::ZERO));
    EXPECT_EQ(firstBoxHit(_boxes, Vec3::ZERO, ray), 2);
    EXPECT_EQ(partAt(Vec3::ZERO), PART_NONE);
}

TEST_F(GizmoPicking, PlaneSquareAndScaleHandles)
{
    build(MODE_MOVE_PLANE);
    EXPECT_EQ(partAt(Vec3(60, 60, 0)), PART_PLANE_XY);
    EXPECT_EQ(partAt(Vec3(85, 0, 0)), PART_MOVE_X);
    build(MODE_SCALE);
    EXPECT_EQ(partAt(Vec3(8, -8, 0)), PART_CUBE);
    EXPECT_EQ(partAt(Vec3(100, 0, 0)), PART_SCALE_X);
    EXPECT_EQ(partAt(Vec3(0, 70, 0)), PART_SCALE_Y);
}

TEST_F(GizmoPicking, RingPressesInRotateMode)
{
    build(MODE_ROTATE);
    EXPECT_EQ(partAt(Vec3(90, 0, 0)), PART_RING_Z);
    EXPECT_EQ(partAt(Vec3(0, -95, 0)), PART_RING_Z);
    // Near the centre but off the ring, and far outside the 1.7 R sphere.
    EXPECT_EQ(partAt(Vec3(5, 5, 0)), PART_NONE);
    EXPECT_EQ(partAt(Vec3(300, 0, 0)), PART_NONE);
}

TEST_F(GizmoPicking, RingNearOnScreenButOffTheSphereIsRefused)
{
    build(MODE_ROTATE);
    // From far away the whole ring shrinks to a few pixels; a press beside it misses the sphere.
    _camera = testsupport::fixedCamera(Vec3(0, 0, 4000));
    const Vec2 ringPoint = projectToView(_camera, Vec3(90, 0, 0));
    const Vec2 touch = ringPoint + Vec2(30, 0);
    const engine::Ray ray = pickRay(_camera, touch);
    EXPECT_EQ(pickRingPart(_camera, ray, Vec3::ZERO, 80.0f, _handles.rings[2], touch), PART_NONE);
}

TEST(GizmoUnproject, RoundTripsWithProjection)
{
    const ViewCamera camera = testsupport::fixedCamera(Vec3(120, -300, 260), Vec3(10, 20, 0), Vec3::UNIT_Z);
    for (const Vec3& world : {Vec3(0, 0, 0), Vec3(40, -25, 12), Vec3(-80, 60, 3)}) {
        const engine::Vec4 clip = camera.viewProjection * engine::Vec4(world, 1.0f);
        const float depth = (clip.z / clip.w + 1.0f) / 2.0f;
        const Vec2 view = projectToView(camera, world);
        testsupport::expectNear(unprojectPoint(camera.viewProjection, camera.viewport, Vec3(view.x, view.y, depth)),
                                world, 2e-2f);
        // The pick ray passes through the point, and the same-depth point of the view point is the point.
        const engine::Ray ray = pickRay(camera, view);
        const Vec3 toWorld = world - ray._origin;
        EXPECT_NEAR(Vec3::cross(toWorld, ray._direction).length() / toWorld.length(), 0.0f, 1e-4f);
        testsupport::expectNear(worldAtDepth(camera, world, view), world, 2e-2f);
    }
}

TEST(GizmoUnproject, WorldAtDepthKeepsTheReferenceDepth)
{
    const ViewCamera camera = testsupport::fixedCamera();
    const Vec3 p = worldAtDepth(camera, Vec3::ZERO, Vec2(700, 300));
    EXPECT_NEAR(p.z, 0.0f, 2e-2f);
    const Vec2 back = projectToView(camera, p);
    EXPECT_NEAR(back.x, 700.0f, 1e-2f);
    EXPECT_NEAR(back.y, 300.0f, 1e-2f);
}
