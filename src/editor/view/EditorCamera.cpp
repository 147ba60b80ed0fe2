/*
 * Computes the editor camera's rotations and transform and steps its turn toward a target
 * rotation. View buttons and the default view set targetRotation and call startTurn, which returns
 * true only when no turn is running, so the caller schedules stepAnimation once. Each frame
 * interpolates from the unchanged cameraRotation toward the target with a growing fraction. update
 * turns the rotation it is given into the transform kept in viewMatrix.
 */
#include "editor/view/EditorCamera.h"

using engine::Mat4;
using engine::Quaternion;
using engine::Vec3;

namespace editor {

namespace {

// Single-precision radians of the view table.
constexpr float DEG_45 = 0.7853982f;
constexpr float DEG_60 = 1.0471976f;
constexpr float DEG_90 = 1.5707964f;
constexpr float DEG_180 = 3.1415927f;

Quaternion aboutX(float angle) { return Quaternion(Vec3::UNIT_X, angle); }
Quaternion aboutY(float angle) { return Quaternion(Vec3::UNIT_Y, angle); }
Quaternion aboutZ(float angle) { return Quaternion(Vec3::UNIT_Z, angle); }

// This is the four-component dot product; a negative sign means the two quaternions lie in
// opposite hemispheres.
float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

} // namespace

Quaternion EditorCamera::startRotation() { return aboutZ(0.0f) * aboutX(DEG_60); }

Quaternion EditorCamera::defaultViewRotation() { return aboutZ(DEG_45) * aboutX(DEG_60); }

Quaternion EditorCamera::viewButtonRotation(int tag)
{
    // Tags without a case, 2005 among them, give the identity.
    switch (tag) {
    case 2000: return aboutX(DEG_90);
    case 2001: return aboutX(DEG_90) * aboutY(DEG_180);
    case 2002: return aboutZ(-DEG_90) * aboutX(DEG_90);
    case 2003: return aboutZ(DEG_90) * aboutX(DEG_90);
    case 2004: return aboutX(-DEG_180);
    case 2006: return aboutZ(DEG_45) * aboutX(DEG_60);
    default: return Quaternion::identity();
    }
}

Mat4 EditorCamera::transformFor(const Quaternion& rotation) const
{
    Mat4 turn;
    Mat4 back;
    Mat4 shift;
    Mat4::createRotation(rotation, &turn);
    Mat4::createTranslation(Vec3(0.0f, 0.0f, cameraDistance), &back);
    Mat4::createTranslation(cameraTarget, &shift);
    // The transform's translation is R·(target + (0, 0, distance)). With the identity rotation,
    // distance 350 and target (0, 50, 0), the camera sits at (0, 50, 350).
    return turn * back * shift;
}

CameraPlacement EditorCamera::update(const Quaternion& rotation)
{
    viewMatrix = transformFor(rotation);
    Vec3 forward;
    // transformVector ignores translation, so forward is the rotated −z axis.
    viewMatrix.transformVector(Vec3(0.0f, 0.0f, -1.0f), &forward);
    return {rotation, viewMatrix, viewMatrix.getTranslation(), forward.getNormalized()};
}

bool EditorCamera::onViewButton(int tag)
{
    targetRotation = viewButtonRotation(tag);
    // known covers 2000 to 2006. The original tag 2007, like any other tag, also resets the
    // distance, the transform and the pinch reference.
    const bool known = tag >= VIEW_FRONT && tag < VIEW_ORIGINAL;
    if (!known) {
        cameraDistance = START_DISTANCE;
        viewMatrix.setIdentity();
        pinchRefDistance = cameraDistance;
    }
    cameraTarget = startTarget();
    return startTurn();
}

bool EditorCamera::turnToDefaultView()
{
    // The step count is reset even during a running turn, so the default view always gets its full
    // number of frames.
    cameraAnimStep = 0;
    targetRotation = defaultViewRotation();
    return startTurn();
}

bool EditorCamera::startTurn()
{
    if (animating)
        return false;
    animating = true;
    return true;
}

EditorCamera::AnimationFrame EditorCamera::stepAnimation()
{
    if (cameraAnimStep < ANIMATION_STEPS) {
        // q and -q are the same turn: interpolate toward the nearer of the two.
        const Quaternion& t = targetRotation;
        const Quaternion towards = dot(cameraRotation, t) < 0.0f ? Quaternion(-t.x, -t.y, -t.z, -t.w) : t;
        // The fraction runs from 0/15 to 14/15, so the first frame shows the current rotation. The
        // sixteenth call sets the target itself and ends the turn.
        const float fraction = static_cast<float>(cameraAnimStep) / ANIMATION_STEPS;
        ++cameraAnimStep;
        return {Quaternion::lerp(cameraRotation, towards, fraction), false};
    }
    cameraAnimStep = 0;
    animating = false;
    cameraRotation = targetRotation;
    return {cameraRotation, true};
}

} // namespace editor
