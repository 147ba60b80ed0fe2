#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

namespace editor {

// Where a camera update puts the editor camera: the rotation shown, its node-to-world transform, its world
// position and the unit direction it looks along.
struct CameraPlacement {
    engine::Quaternion rotation;
    engine::Mat4 transform;
    engine::Vec3 position;
    engine::Vec3 viewDirection;
};

// The editor's orbit camera: distance, target, current and target rotation, the last transform and the
// frame-driven turn toward the target rotation (15 interpolated frames, then the target itself).
// The camera transform is R(q) · T(0, 0, distance) · T(target).
class EditorCamera {
public:
    static constexpr float START_DISTANCE = 350.0f;
    static constexpr float MIN_DISTANCE = 30.0f;
    static constexpr float MAX_DISTANCE = 3000.0f;
    static constexpr int ANIMATION_STEPS = 15;
    // Tags of the view buttons: front, back, left, right, bottom, top, axonometric, original.
    static constexpr int VIEW_FRONT = 2000;
    static constexpr int VIEW_ORIGINAL = 2007;

    static engine::Vec3 startTarget() { return {0.0f, 50.0f, 0.0f}; }
    static engine::Quaternion startRotation();
    // The default view of a newly entered editor: 45 degrees about z after 60 degrees about x.
    static engine::Quaternion defaultViewRotation();
    // Target rotation of a view button by its tag; unknown tags turn to the original view.
    static engine::Quaternion viewButtonRotation(int tag);

    float cameraDistance = START_DISTANCE;
    engine::Vec3 cameraTarget = startTarget();
    engine::Quaternion cameraRotation = startRotation();
    engine::Quaternion targetRotation = startRotation();
    int cameraAnimStep = 0;
    bool animating = false;
    engine::Mat4 viewMatrix;
    // Camera distance at the start of a pinch.
    float pinchRefDistance = START_DISTANCE;

    engine::Mat4 transformFor(const engine::Quaternion& rotation) const;
    // Places the camera along `rotation` (the current rotation is left as it is) and keeps the transform
    // in `viewMatrix`.
    CameraPlacement update(const engine::Quaternion& rotation);

    // A view button: target rotation, the view's target point and, for the original view, the distance at
    // once. True when the caller must schedule `stepAnimation` every frame; during a running turn only the
    // target changes.
    bool onViewButton(int tag);
    // The default view, counted from its first frame again.
    bool turnToDefaultView();

    struct AnimationFrame {
        engine::Quaternion rotation;
        // The last frame: the turn has ended and the caller unschedules it.
        bool finished = false;
    };
    // One frame of the turn: the rotation to show. After 15 frames the current rotation becomes the target.
    AnimationFrame stepAnimation();

private:
    bool startTurn();
};

} // namespace editor
