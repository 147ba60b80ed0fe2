// The editor's orbit camera: placement, view buttons and the frame-driven turn.
#include "editor/view/EditorCamera.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using editor::EditorCamera;
using engine::Quaternion;
using engine::Vec3;
using testsupport::expectNear;

namespace {

// Compares component by component, so q and −q count as different here even though they are the
// same rotation; expected rotations below carry the exact sign the camera produces, as with the
// bottom view's (−1, 0, 0, 0).
void expectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Angle in radians between two rotations.
float angleBetween(const Quaternion& a, const Quaternion& b)
{
    // The absolute dot product gives q and −q the same angle, and clamping to 1 keeps rounding
    // from pushing acos into NaN; equal rotations give d = 1 and angle 0, rotations a half turn
    // apart give d = 0 and angle π.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::fmin(1.0f, d));
}

// Runs a full update for the given rotation and keeps only the direction; update also writes the
// camera's view matrix, as the first test checks, so this helper has side effects.
Vec3 viewDirectionOf(EditorCamera& camera, const Quaternion& rotation) { return camera.update(rotation).viewDirection; }

} // namespace

// The default offset (0, 50, 350), the target in the camera's plane plus the distance on its z, is
// turned 60° about x: y = 50·0.5 − 350·0.866 ≈ −278.109 and z = 50·0.866 + 350·0.5 ≈ 218.301,
// while the camera's −z becomes (0, sin 60°, −cos 60°).
TEST(EditorCameraTest, StartCameraLooksDownAtSixtyDegreesFromBehindTheTarget)
{
    EditorCamera camera;
    const editor::CameraPlacement placement = camera.update(camera.cameraRotation);
    expectNear(placement.position, Vec3(0.0f, -278.109f, 218.301f), 1e-3f);
    expectNear(placement.viewDirection, Vec3(0.0f, 0.8660254f, -0.5f), 1e-6f);
    EXPECT_EQ(camera.viewMatrix, placement.transform);
    // No turn is pending at start: the goal rotation equals the current one.
    EXPECT_EQ(camera.cameraRotation, camera.targetRotation);
}

TEST(EditorCameraTest, TargetShiftsTheCameraInItsOwnPlaneBeforeTheTurn)
{
    EditorCamera camera;
    camera.cameraDistance = 100.0f;
    camera.cameraTarget = Vec3(10.0f, 20.0f, 0.0f);
    // With no turn the offset is simply (target x, target y, distance) = (10, 20, 100); the
    // quarter turn then maps (x, y) to (−y, x), giving (−20, 10, 100).
    expectNear(camera.update(Quaternion::identity()).position, Vec3(10.0f, 20.0f, 100.0f), 1e-4f);
    // A quarter turn about z carries the shifted camera along.
    expectNear(camera.update(Quaternion(Vec3::UNIT_Z, 1.5707964f)).position, Vec3(-20.0f, 10.0f, 100.0f), 1e-3f);
}

TEST(EditorCameraTest, ViewButtonsTurnToTheirTargets)
{
    struct Case {
        int tag;
        Quaternion rotation;
        Vec3 viewDirection;
    };
    // Rotations are written x, y, z, w; each view direction is the rotation applied to the
    // camera's −z, e.g. front's quarter turn about x takes (0, 0, −1) to (0, 1, 0). Original
    // repeats top's rotation.
    const Case cases[] = {
        {2000, {0.70710677f, 0.0f, 0.0f, 0.70710677f}, {0, 1, 0}},             // front: looks along +y
        {2001, {0.0f, 0.70710677f, 0.70710677f, 0.0f}, {0, -1, 0}},            // back
        {2002, {0.5f, -0.5f, -0.5f, 0.5f}, {1, 0, 0}},                         // left
        {2003, {0.5f, 0.5f, 0.5f, 0.5f}, {-1, 0, 0}},                          // right
        {2004, {-1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 1}},                          // bottom: looks up
        {2005, {0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, -1}},                          // top
        {2006, {0.46193977f, 0.19134172f, 0.33141357f, 0.80010315f}, {-0.6123724f, 0.6123724f, -0.5f}}, // axonometric
        {2007, {0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, -1}},                          // original
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EditorCamera camera;
        // An off-centre target shows that each button puts the target back at (0, 50, 0).
        camera.cameraTarget = Vec3(5.0f, 5.0f, 5.0f);
        camera.onViewButton(c.tag);
        expectNear(camera.targetRotation, c.rotation);
        // Updating with targetRotation rather than cameraRotation checks where the camera will
        // face once the turn is over.
        expectNear(viewDirectionOf(camera, camera.targetRotation), c.viewDirection, 1e-6f);
        EXPECT_EQ(camera.cameraTarget, Vec3(0.0f, 50.0f, 0.0f));
    }
}

// A turn lasts 16 calls: the first returns the start unchanged, the next 14 come strictly closer,
// and the 16th returns the target exactly, stores it as cameraRotation and clears the step counter
// and the animating flag.
TEST(EditorCameraTest, SixteenFramesEndExactlyAtTheTarget)
{
    EditorCamera camera;
    const Quaternion start = camera.cameraRotation;
    ASSERT_TRUE(camera.onViewButton(2000));
    const Quaternion target = camera.targetRotation;
    float lastAngle = angleBetween(start, target);
    for (int frame = 0; frame < 15; ++frame) {
        SCOPED_TRACE(frame);
        const EditorCamera::AnimationFrame step = camera.stepAnimation();
        EXPECT_FALSE(step.finished);
        if (frame == 0)
            EXPECT_EQ(step.rotation, start);
        else
            EXPECT_LT(angleBetween(step.rotation, target), lastAngle);
        lastAngle = angleBetween(step.rotation, target);
        EXPECT_EQ(camera.cameraRotation, start); // every frame interpolates from the start
    }
    const EditorCamera::AnimationFrame last = camera.stepAnimation();
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.rotation, target);
    EXPECT_EQ(camera.cameraRotation, target);
    EXPECT_EQ(camera.cameraAnimStep, 0);
    EXPECT_FALSE(camera.animating);
}

TEST(EditorCameraTest, PressDuringATurnOnlyChangesTheTarget)
{
    EditorCamera camera;
    ASSERT_TRUE(camera.onViewButton(2000));
    for (int frame = 0; frame < 5; ++frame)
        camera.stepAnimation();
    EXPECT_FALSE(camera.onViewButton(2005)); // already scheduled
    // The counter keeps its 5 frames, so the turn to the new target needs only 16 − 5 = 11 more
    // calls.
    EXPECT_EQ(camera.cameraAnimStep, 5);
    int frames = 0;
    EditorCamera::AnimationFrame step;
    do {
        step = camera.stepAnimation();
        ++frames;
    } while (!step.finished);
    EXPECT_EQ(frames, 11);
    // The turn ends at the second button's rotation, top's identity, not at the front view first
    // asked for.
    EXPECT_EQ(camera.cameraRotation, Quaternion::identity());
    EXPECT_TRUE(camera.onViewButton(2000)); // a new turn is scheduled again
}

TEST(EditorCameraTest, OriginalViewResetsTheDistanceAtOnce)
{
    // An unknown tag behaves like the original view: zoom and pinch reference go back to 350 and
    // the goal becomes the identity rotation.
    for (const int tag : {2007, 1234}) {
        SCOPED_TRACE(tag);
        EditorCamera camera;
        camera.cameraDistance = 1200.0f;
        camera.pinchRefDistance = 900.0f;
        // This update leaves a non-identity view matrix, so the check below shows the button
        // itself reset it.
        camera.update(camera.cameraRotation);
        camera.onViewButton(tag);
        EXPECT_EQ(camera.cameraDistance, 350.0f);
        EXPECT_EQ(camera.pinchRefDistance, 350.0f);
        EXPECT_TRUE(camera.viewMatrix.isIdentity());
        EXPECT_EQ(camera.targetRotation, Quaternion::identity());
    }
    EditorCamera zoomed;
    zoomed.cameraDistance = 1200.0f;
    zoomed.onViewButton(2005);
    EXPECT_EQ(zoomed.cameraDistance, 1200.0f); // other views keep the zoom
}

TEST(EditorCameraTest, DefaultViewCountsItsFramesFromTheStart)
{
    EditorCamera camera;
    camera.onViewButton(2000);
    for (int frame = 0; frame < 7; ++frame)
        camera.stepAnimation();
    // During a turn the default view is not scheduled anew, but the counter restarts at 0, so a
    // full 16 frames follow from here.
    EXPECT_FALSE(camera.turnToDefaultView());
    EXPECT_EQ(camera.cameraAnimStep, 0);
    for (int frame = 0; frame < 15; ++frame)
        EXPECT_FALSE(camera.stepAnimation().finished);
    EXPECT_TRUE(camera.stepAnimation().finished);
    // It ends at the same rotation as the axonometric button.
    expectNear(camera.cameraRotation, {0.46193977f, 0.19134172f, 0.33141357f, 0.80010315f});
}

TEST(EditorCameraTest, TurnTakesTheShorterWayRound)
{
    EditorCamera camera;
    // A 170° turn about x, so the bottom view's (−1, 0, 0, 0), a half turn about x, lies only 10°
    // away but with a negative dot product; interpolating the raw components would swing the long
    // way through 350°.
    camera.cameraRotation = Quaternion(Vec3::UNIT_X, 3.1415927f - 0.17453292f);
    const Quaternion start = camera.cameraRotation;
    camera.onViewButton(2004); // 10 degrees further about x, written with the opposite sign
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_LE(angleBetween(camera.stepAnimation().rotation, start), 0.1746f);
}
