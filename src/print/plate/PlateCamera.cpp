/*
 * Holds the plate view's camera: its distance, target and rotation, starting tilted 60 degrees
 * about x. The distance changes by fixed scroll steps or in proportion to a pinch. Drags turn the
 * camera through trackball steps, which act on the current rotation.
 */
#include "print/plate/PlateCamera.h"

#include "app/Trackball.h"

namespace print {

namespace {

// The start view's tilt: 60 degrees, in single-precision radians.
constexpr float kStartTilt = 1.0471976f;

// A view point in the trackball's coordinates: -1 to 1 across the view, y up.
engine::Vec2 normalised(const engine::Vec2& point, const engine::Size& size)
{
    // Window y grows downward, so it is flipped. For a 200 by 100 view, point (0, 100) maps to
    // (-1, -1) and point (100, 50) maps to (0, 0).
    const double x = 2.0 * double(point.x) / double(size.width) - 1.0;
    const double y = 2.0 * (double(size.height) - double(point.y)) / double(size.height) - 1.0;
    return {float(x), float(y)};
}

} // namespace

engine::Quaternion PlateCamera::startRotation() { return engine::Quaternion(engine::Vec3::UNIT_X, kStartTilt); }

PlateCamera::PlateCamera()
{
    _view.cameraDistance = START_DISTANCE;
    _view.cameraTarget = startTarget();
    _view.cameraRotation = startRotation();
    _view.targetRotation = startRotation();
}

void PlateCamera::scroll(float amount)
{
    // The bound is checked before stepping, so the distance can end up to one step past
    // MIN_DISTANCE or MAX_DISTANCE.
    if (amount > 0.0f && _view.cameraDistance < MAX_DISTANCE)
        _view.cameraDistance += SCROLL_STEP;
    else if (amount < 0.0f && _view.cameraDistance > MIN_DISTANCE)
        _view.cameraDistance -= SCROLL_STEP;
}

void PlateCamera::pinchTo(float span)
{
    // Spans below PINCH_MIN_SPAN are ignored, which also keeps the division below away from zero.
    if (span < PINCH_MIN_SPAN)
        return;
    // The first accepted span only records the starting distance and span, so the view does not
    // jump.
    if (!_pinching) {
        _pinchStartDistance = _view.cameraDistance;
        _pinchStartSpan = span;
        _pinching = true;
        return;
    }
    // Distance scales inversely with the span: spreading the fingers to twice the starting span
    // halves the starting distance.
    _view.cameraDistance = _pinchStartDistance * _pinchStartSpan / span;
}

void PlateCamera::turn(const engine::Vec2& from, const engine::Vec2& to, const engine::Size& size)
{
    // An empty view would make normalised divide by zero.
    if (size.width <= 0.0f || size.height <= 0.0f)
        return;
    const engine::Vec2 a = normalised(from, size);
    const engine::Vec2 b = normalised(to, size);
    const TrackballStep step = trackballStep(_view.cameraRotation, TRACKBALL_RADIUS, a.x, a.y, b.x, b.y);
    // The step is multiplied on the left, so each drag turns the current view rather than the
    // starting one.
    _view.cameraRotation = engine::Quaternion(step.axis, step.angle) * _view.cameraRotation;
}

} // namespace print
