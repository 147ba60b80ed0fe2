#pragma once

#include "editor/view/EditorCamera.h"

#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace print {

// The print workspace's orbit camera over the plate: the editor camera's placement (M = R(q) · T(0, 0, d) ·
// T(target)) with the workspace's start, wheel steps, pinch zoom and trackball turns.
class PlateCamera {
public:
    static constexpr float START_DISTANCE = 1050.0f;
    static constexpr float MIN_DISTANCE = 20.0f;
    static constexpr float MAX_DISTANCE = 200000.0f;
    static constexpr float SCROLL_STEP = 20.0f;
    // Closer fingers give no usable pinch ratio.
    static constexpr float PINCH_MIN_SPAN = 1.0f;
    static constexpr float TRACKBALL_RADIUS = 1.0f;

    static engine::Vec3 startTarget() { return {0.0f, 50.0f, 0.0f}; }
    // Tilted by 60 degrees about x.
    static engine::Quaternion startRotation();

    PlateCamera();

    editor::EditorCamera& view() { return _view; }
    const editor::EditorCamera& view() const { return _view; }
    float distance() const { return _view.cameraDistance; }
    const engine::Quaternion& rotation() const { return _view.cameraRotation; }

    // One wheel step: positive moves the camera away (up to MAX_DISTANCE), negative toward the target
    // (down to MIN_DISTANCE); a step that would pass a limit is still taken from inside it.
    void scroll(float amount);
    // Two fingers `span` pixels apart: the first span of a pinch is its reference, later ones scale the
    // distance by reference span / span.
    void pinchTo(float span);
    void endPinch() { _pinching = false; }
    // Turns the view by the trackball step between two view points (pixels, y down) in a view of `size`.
    void turn(const engine::Vec2& from, const engine::Vec2& to, const engine::Size& size);

private:
    editor::EditorCamera _view;
    float _pinchStartDistance = START_DISTANCE;
    float _pinchStartSpan = 0.0f;
    bool _pinching = false;
};

} // namespace print
