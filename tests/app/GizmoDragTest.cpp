/*
 * Tests the drag and nudge helpers behind the gizmo, each called directly with built inputs.
 * moveStepOffset turns a drag vector and a view direction into an offset. ringPointTowards,
 * rotationStep and wrapRotation turn a drag into a snapped ring point and a signed angle, and
 * degreesText prints that angle. scaleStepFactor turns a ScaleStep into a factor or refuses it,
 * and scaleMatrix applies the factor. arrowKeyOffset and stopAtPlateEdge turn a key press into a
 * step that ends at the plate's border.
 */
#include "app/GizmoDrag.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AABB;
using engine::Vec2;
using engine::Vec3;
using namespace gizmo;

namespace {

// Looking straight down -z, every axis in the x-y plane is seen at its full length, so the move
// step has no foreshortening to undo.
const Vec3 DOWN(0.0f, 0.0f, -1.0f);

Vec3 atDegrees(float degrees, float r)
{
    // Degrees to radians (π/180).
    const float a = degrees * 0.017453292f;
    // The point at distance r from the origin, at the given angle from +x in the z = 0 plane.
    return {r * std::cos(a), r * std::sin(a), 0.0f};
}

} // namespace

TEST(GizmoMove, AxisStepKeepsTheLengthWithTheSignAlongTheAxis)
{
    // The drag (3, 4) has length 5. The X step keeps that length and takes the sign of the drag's
    // x component.
    testsupport::expectNear(*moveStepOffset(MOVE_X, Vec3(3, 4, 0), DOWN), Vec3(5, 0, 0));
    testsupport::expectNear(*moveStepOffset(MOVE_X, Vec3(-3, 4, 0), DOWN), Vec3(-5, 0, 0));
    // For the Y handle the sign comes from the y component (4), so the whole length 5 goes along
    // +y.
    testsupport::expectNear(*moveStepOffset(MOVE_Y, Vec3(3, 4, 0), DOWN), Vec3(0, 5, 0));
    // A slanted axis is foreshortened on screen; the step undoes it.
    const Vec3 slanted = Vec3(1, 0, -1).getNormalized();
    // Seen at 45°, a unit of x shows on screen as 1/√2, so a drag of 1 becomes √2.
    testsupport::expectNear(*moveStepOffset(MOVE_X, Vec3(1, 0, 0), slanted), Vec3(std::sqrt(2.0f), 0, 0), 1e-4f);
    // Viewing along the axis itself leaves the axis no length on screen, so no offset is given
    // rather than a division by zero.
    EXPECT_FALSE(moveStepOffset(MOVE_X, Vec3(3, 4, 0), Vec3(1, 0, 0)).has_value());
    // The same holds for the Y handle when looking along -y.
    EXPECT_FALSE(moveStepOffset(MOVE_Y, Vec3(3, 4, 0), Vec3(0, -1, 0)).has_value());
}

TEST(GizmoMove, PlaneStepsDropTheThirdComponent)
{
    const Vec3 d(1, 2, 3);
    // Each plane handle keeps the two components that lie in its plane and zeroes the one along
    // the plane's normal.
    testsupport::expectNear(*moveStepOffset(MOVE_XY, d, DOWN), Vec3(1, 2, 0));
    testsupport::expectNear(*moveStepOffset(MOVE_YZ, d, DOWN), Vec3(0, 2, 3));
    testsupport::expectNear(*moveStepOffset(MOVE_XZ, d, DOWN), Vec3(1, 0, 3));
}

TEST(GizmoRotate, RingPointSnapsWithinHalfADegree)
{
    // A ring built for r = 80 lies at radius 90, with one point per degree.
    const RingPoints ring = zRingPoints(80.0f);
    const Vec3 centre(200, 0, 0);
    // Only the direction from the centre counts. A pointer 40 away at 30.2° snaps to the ring
    // point at 30°.
    testsupport::expectNear(ringPointTowards(ring, centre, centre + atDegrees(30.2f, 40.0f)),
                            centre + atDegrees(30.0f, 90.0f), 1e-3f);
    // -44.8° is the same direction as 315.2°, so it snaps to the point stored for 315°.
    testsupport::expectNear(ringPointTowards(ring, centre, centre + atDegrees(-44.8f, 300.0f)),
                            centre + atDegrees(315.0f, 90.0f), 1e-3f);
    // The centre itself has no direction: it stays where it is.
    testsupport::expectNear(ringPointTowards(ring, centre, centre), centre);
}

TEST(GizmoRotate, StepIsSignedAboutZ)
{
    // From +x to +y is a quarter turn counter-clockwise about z. The lengths of the two vectors (1
    // and 2) play no part.
    EXPECT_NEAR(rotationStep(Vec3(1, 0, 0), Vec3(0, 2, 0)), 1.5707964f, 1e-5f);
    // Reversing the order reverses the sign.
    EXPECT_NEAR(rotationStep(Vec3(0, 2, 0), Vec3(1, 0, 0)), -1.5707964f, 1e-5f);
    // 10° to 25° gives +15°, returned in radians.
    EXPECT_NEAR(rotationStep(atDegrees(10, 90), atDegrees(25, 90)), 15.0f * 0.017453292f, 1e-4f);
    // A zero vector has no direction, and the angle it gives is π/2.
    EXPECT_FLOAT_EQ(angleBetween(Vec3::ZERO, Vec3(1, 0, 0)), 1.5707964f);
}

TEST(GizmoRotate, AccumulatedAngleWrapsAndReadsInDegrees)
{
    // 6.4 is more than 2π, so one whole turn is taken off.
    EXPECT_NEAR(wrapRotation(6.4f), 6.4f - 6.2831855f, 1e-6f);
    // -6.4 gets one whole turn added.
    EXPECT_NEAR(wrapRotation(-6.4f), -6.4f + 6.2831855f, 1e-6f);
    // An angle already within a turn comes back unchanged.
    EXPECT_FLOAT_EQ(wrapRotation(3.0f), 3.0f);
    // Thirty-six steps of ten degrees make a whole turn, whatever the rounding of their sum.
    float sum = 0.0f;
    for (int i = 0; i < 36; ++i)
        sum = wrapRotation(sum + 10.0f * 0.017453292f);
    // After the 36th step the sum must read as zero, not as a value just under 2π.
    EXPECT_NEAR(sum, 0.0f, 1e-4f);
    // The angle is printed as whole degrees with no decimals: π/2 gives "90", -π/4 gives "-45",
    // and zero gives plain "0".
    EXPECT_EQ(degreesText(1.5707964f), "90");
    EXPECT_EQ(degreesText(-0.7853982f), "-45");
    EXPECT_EQ(degreesText(0.0f), "0");
}

TEST(GizmoScale, AxisLimitsRefuseShrinkingSmallAndGrowingLargeExtents)
{
    ScaleStep step;
    step.kind = SCALE_X;
    step.viewDirection = DOWN;
    // The drag is divided by the camera distance, so the same drag scales less when the camera is
    // farther away.
    step.cameraDistance = 350.0f;
    step.extents = Vec3(8, 40, 5);
    step.d = Vec3(-3, 0, 0);
    // A shrinking drag (-3 along x) on an x extent of only 8 is refused.
    EXPECT_FALSE(scaleStepFactor(step).has_value());
    step.d = Vec3(3, 0, 0);
    ASSERT_TRUE(scaleStepFactor(step).has_value());
    // Growing by 3 at distance 350 gives 1 + 2·3/350 ≈ 1.0171.
    EXPECT_NEAR(*scaleStepFactor(step), 1.0f + 2.0f * 3.0f / 350.0f, 1e-6f);
    step.extents = Vec3(3600, 40, 5);
    // With an x extent of 3600, growing is refused instead.
    EXPECT_FALSE(scaleStepFactor(step).has_value());
}

TEST(GizmoScale, UniformLimitsUseTheSmallestExtentAndScreenDirection)
{
    // kind keeps its default value, and the test expects uniform scaling from it.
    ScaleStep step;
    step.cameraDistance = 100.0f;
    // For uniform scaling the limit is checked against the smallest extent, here z = 4.
    step.extents = Vec3(50, 40, 4);
    step.d = Vec3(2, 0, 0);
    step.touchDelta = Vec2(0, 5); // dragging down shrinks
    // A downward screen drag shrinks, and an extent of 4 is too small to shrink.
    EXPECT_FALSE(scaleStepFactor(step).has_value());
    step.touchDelta = Vec2(0, -5);
    // An upward drag grows: with |d| = 2 and distance 100 the factor is 1.02.
    EXPECT_NEAR(*scaleStepFactor(step), 1.02f, 1e-6f);
    // |x| = 6 is larger than |y| = 5, so the horizontal part decides, and leftwards means shrink.
    step.touchDelta = Vec2(-6, 5); // sideways wins: leftwards shrinks
    EXPECT_FALSE(scaleStepFactor(step).has_value());
    step.extents = Vec3(50, 40, 20);
    // With a smallest extent of 20 the same leftward drag is allowed, giving 0.98, the mirror of
    // 1.02.
    EXPECT_NEAR(*scaleStepFactor(step), 0.98f, 1e-6f);
}

TEST(GizmoScale, FactorStaysPositiveAndBoundedForAnyCamera)
{
    struct Case {
        int kind;
        float cameraDistance;
        Vec3 d;
        Vec2 touch;
    };
    // Zero or tiny camera distances with very large drags, in both directions, on every kind.
    const Case cases[] = {
        {SCALE_X, 0.0f, Vec3(-1000, 0, 0), Vec2()},    {SCALE_X, 0.0f, Vec3(1000, 0, 0), Vec2()},
        {SCALE_Z, 0.5f, Vec3(0, 0, -800), Vec2()},     {SCALE_UNIFORM, 0.0f, Vec3(1000, 0, 0), Vec2(-1000, 0)},
        {SCALE_UNIFORM, 0.0f, Vec3(1000, 0, 0), Vec2(1000, 0)}, {SCALE_Y, 2.0f, Vec3(0, -5000, 0), Vec2()},
    };
    for (const Case& c : cases) {
        ScaleStep step;
        step.kind = c.kind;
        step.cameraDistance = c.cameraDistance;
        step.d = c.d;
        step.touchDelta = c.touch;
        // Extents of 100 keep the size limits from refusing, so only the bounds on the factor are
        // tested.
        step.extents = Vec3(100, 100, 100);
        const auto f = scaleStepFactor(step);
        ASSERT_TRUE(f.has_value());
        EXPECT_TRUE(std::isfinite(*f));
        // The factor stays finite and within 0.5 to 2, so it never flips or collapses the model.
        EXPECT_GE(*f, 0.5f);
        EXPECT_LE(*f, 2.0f);
    }
}

TEST(GizmoScale, MatrixScalesOnlyItsAxis)
{
    Vec3 p(1, 2, 3);
    // Scaling Y by 2 changes only y: (1, 2, 3) becomes (1, 4, 3).
    scaleMatrix(SCALE_Y, 2.0f).transformPoint(&p);
    testsupport::expectNear(p, Vec3(1, 4, 3));
    p = Vec3(1, 2, 3);
    scaleMatrix(SCALE_UNIFORM, 0.5f).transformPoint(&p);
    testsupport::expectNear(p, Vec3(0.5f, 1, 1.5f));
}

TEST(GizmoNudge, ArrowKeysOnly)
{
    // Left and right move along x, up and down along y, and the second argument is the step
    // length.
    testsupport::expectNear(*arrowKeyOffset(KEY_LEFT, 1.0f), Vec3(-1, 0, 0));
    testsupport::expectNear(*arrowKeyOffset(KEY_RIGHT, 0.05f), Vec3(0.05f, 0, 0));
    testsupport::expectNear(*arrowKeyOffset(KEY_UP, 1.0f), Vec3(0, 1, 0));
    testsupport::expectNear(*arrowKeyOffset(KEY_DOWN, 1.0f), Vec3(0, -1, 0));
    // A key that is not an arrow key gives no offset.
    EXPECT_FALSE(arrowKeyOffset(30, 1.0f).has_value());
}

TEST(GizmoNudge, PlateStopLandsOnTheEdgeAndStays)
{
    // The body's right edge starts at 299.88. Per the final check, the plate's right edge is at x
    // = 300.
    AABB body(Vec3(200, -10, 0), Vec3(300.0f - 0.12f, 10, 5));
    // The first press moves the full 0.05, to 299.93. A second 0.05 would stop 0.02 short of the
    // edge, so the step grows to 0.07 and lands on it. After that, every press gives 0.
    const float expected[] = {0.05f, 0.07f, 0.0f, 0.0f};
    for (float step : expected) {
        const Vec3 offset = stopAtPlateEdge(KEY_RIGHT, *arrowKeyOffset(KEY_RIGHT, 0.05f), body, 600, 600);
        EXPECT_NEAR(offset.x, step, 1e-4f);
        // The body is moved by the returned offset, so each round starts from where the last one
        // ended.
        body._min += offset;
        body._max += offset;
    }
    EXPECT_NEAR(body._max.x, 300.0f, 1e-4f);
    // The other edges are caught the same way; a body far from the edge walks on.
    const AABB corner(Vec3(-299.97f, -299.93f, 0), Vec3(0, 299.92f, 1));
    // Moving left, the step is cut to -0.03 so the body does not pass -300.
    EXPECT_NEAR(stopAtPlateEdge(KEY_LEFT, Vec3(-0.05f, 0, 0), corner, 600, 600).x, -0.03f, 1e-4f);
    // Moving down, -0.05 would leave a gap of 0.02, so the step grows to -0.07 and lands on the
    // edge.
    EXPECT_NEAR(stopAtPlateEdge(KEY_DOWN, Vec3(0, -0.05f, 0), corner, 600, 600).y, -0.07f, 1e-4f);
    // Moving up, 0.05 would leave a gap of 0.03, so the step becomes 0.08.
    EXPECT_NEAR(stopAtPlateEdge(KEY_UP, Vec3(0, 0.05f, 0), corner, 600, 600).y, 0.08f, 1e-4f);
    // The right side is 300 away from its edge, so the full step is kept.
    EXPECT_NEAR(stopAtPlateEdge(KEY_RIGHT, Vec3(0.05f, 0, 0), corner, 600, 600).x, 0.05f, 1e-4f);
}
