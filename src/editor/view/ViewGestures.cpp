/*
 * Turns touch, mouse and wheel input into camera moves and letter selection. Active touches are
 * kept by id in touchPoints. With two or more, the two lowest ids drive panning or pinching. With
 * one, a drag orbits the camera through the trackball unless a letter was touched. Each camera
 * change edits the shared EditorCamera and then asks the host to update the camera. On release, a
 * transform tool turns the gesture into a select or a clear, using touchedIndex from the press and
 * the moved flag set by any drag.
 */
#include "editor/view/ViewGestures.h"

#include "editor/view/TransformModes.h"

#include "app/Trackball.h"
#include "geometry/LetterModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using engine::Vec2;

namespace editor {

namespace {

// Orbiting happens only with no tool or with a transform tool.
bool orbitsInMode(int mode) { return mode == TOOL_NONE || isTransformTool(mode); }

} // namespace

ViewGestures::ViewGestures(EditorCamera& camera, LetterView& host, const std::vector<LetterModel>& letters)
    : _camera(camera), _host(host), _letters(letters)
{
}

void ViewGestures::onTouchesBegan(const std::vector<TouchSample>& touches)
{
    _host.closeMenus();
    for (const TouchSample& touch : touches)
        touchPoints[touch.id] = touch.location;
    // A second finger starts a two-finger gesture and no letter is picked for it. pinching is
    // reset so that the next pinchTo takes fresh reference values.
    if (touchPoints.size() > 1) {
        const Vec2 p0 = touchPoints.begin()->second;
        const Vec2 p1 = std::next(touchPoints.begin())->second;
        pinching = false;
        pinchStartSpan = p0.distance(p1);
        // Fingers closer than 400 px start as a pan. Wider ones never pan and go straight to
        // pinching on the next move.
        if (pinchStartSpan < PAN_MAX_START_SPAN) {
            panAnchor = (p0 + p1) / 2.0f;
            panning = true;
        }
        return;
    }
    if (touches.empty() || !isTransformTool(_host.toolMode()))
        return;
    // Reset first, so a press on empty space leaves -1 and the drag may orbit.
    touchedIndex = -1;
    const int picked = _host.pickLetter(touches.front().location);
    if (picked > -1)
        touchedIndex = picked;
}

void ViewGestures::onTouchesMoved(const std::vector<TouchSample>& touches)
{
    if (touches.empty())
        return;
    for (const TouchSample& touch : touches)
        touchPoints[touch.id] = touch.location;
    // A single finger that began on a letter does not orbit.
    if (touchPoints.size() > 1)
        twoFingerMove();
    else if (touchedIndex < 0 && orbitsInMode(_host.toolMode()))
        orbit(touches.front());
}

void ViewGestures::twoFingerMove()
{
    const Vec2 p0 = touchPoints.begin()->second;
    const Vec2 p1 = std::next(touchPoints.begin())->second;
    const float span = p0.distance(p1);
    if (panning) {
        // The pan lasts while the span stays within 50 px of the start span. Example: start 200,
        // now 260 ends panning; this move does nothing more, and later moves pinch.
        if (std::fabs(span - pinchStartSpan) < PAN_SPAN_TOLERANCE)
            panByFingers((p0 + p1) / 2.0f);
        else
            panning = false;
    } else if (span >= PINCH_MIN_SPAN) {
        pinchTo(span);
    }
    // Marks a drag, so the release does not count as a tap on empty space.
    moved = true;
}

void ViewGestures::panByFingers(const Vec2& middle)
{
    const Vec2 delta = middle - panAnchor;
    _camera.cameraTarget.x -= delta.x;
    _camera.cameraTarget.y += delta.y;
    _host.updateCamera(_camera.cameraRotation);
    // The anchor moves with the fingers, so each call applies only the change since the last move.
    panAnchor = middle;
}

void ViewGestures::pinchTo(float span)
{
    // The first call stores the distance and span as a reference. Later calls scale by start span
    // over current span. Example: start span 200, reference 1000, span 400 gives distance 500.
    if (!pinching) {
        _camera.pinchRefDistance = _camera.cameraDistance;
        pinchStartSpan = span;
        pinching = true;
    } else {
        _camera.cameraDistance = pinchStartSpan * _camera.pinchRefDistance / span;
    }
    // The clamp runs on both paths, so the first call can also pull an out-of-range distance back.
    _camera.cameraDistance = std::clamp(_camera.cameraDistance, EditorCamera::MIN_DISTANCE, EditorCamera::MAX_DISTANCE);
    _host.updateCamera(_camera.cameraRotation);
}

void ViewGestures::orbit(const TouchSample& touch)
{
    const Vec2 previous = touch.previousLocation;
    const Vec2 current = touch.location;
    // Steps of 16 px or less since the last event are dropped, not added up.
    if (previous.distance(current) <= ORBIT_MIN_STEP)
        return;
    const engine::Size size = _host.viewSize();
    const auto normalised = [&](const Vec2& p) {
        // Maps view pixels to -1..1 with y turned upward: on an 800x600 view, (400,300) maps to
        // (0,0) and (0,0) maps to (-1,1).
        return Vec2(2.0f * p.x / size.width - 1.0f, 2.0f * (size.height - p.y) / size.height - 1.0f);
    };
    const Vec2 from = normalised(previous);
    const Vec2 to = normalised(current);
    const TrackballStep step = trackballStep(_camera.cameraRotation, TRACKBALL_RADIUS, from.x, from.y, to.x, to.y);
    // The step is multiplied on the left of the current rotation, composing it onto the existing
    // orientation.
    _camera.cameraRotation = engine::Quaternion(step.axis, step.angle) * _camera.cameraRotation;
    _host.updateCamera(_camera.cameraRotation);
    moved = true;
}

void ViewGestures::onTouchesEnded(const std::vector<TouchSample>&)
{
    // Any lifted finger ends the whole gesture.
    touchPoints.clear();
    // Only transform tools resolve a tap; in other modes the gesture is just reset.
    if (isTransformTool(_host.toolMode()))
        endTap();
    panning = false;
    moved = false;
}

void ViewGestures::endTap()
{
    // A touched letter is selected even after a drag. A press on empty space clears the selection
    // only if nothing moved.
    if (isValidLetter(touchedIndex))
        selectLetter(touchedIndex);
    else if (!moved)
        clearSelection();
    touchedIndex = -1;
}

void ViewGestures::selectLetter(int index)
{
    const int previous = _host.selectedIndex();
    // The old letter is unmarked only when it differs, so reselecting the same letter keeps its
    // mark.
    if (isValidLetter(previous) && previous != index)
        _host.showLetterSelected(previous, false);
    _host.showLetterSelected(index, true);
    _host.setSelectedIndex(index);
    // The gizmo goes to the centre of the letter body's bounding box.
    _host.placeGizmo(_letters[std::size_t(index)].body.getAABB().getCenter());
    if (_host.toolMode() == TOOL_SCALE)
        _host.showModelSize(index);
    else
        _host.hideSizePanel();
}

void ViewGestures::clearSelection()
{
    const int previous = _host.selectedIndex();
    if (isValidLetter(previous)) {
        _host.showLetterSelected(previous, false);
        _host.hideGizmo();
        _host.hideSizePanel();
    }
    // The index becomes -1 even when the previous one was out of range.
    _host.setSelectedIndex(-1);
}

bool ViewGestures::isValidLetter(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < _letters.size();
}

void ViewGestures::onMouseDown(bool rightButton, const Vec2& location)
{
    if (!rightButton)
        return;
    // A right press only starts a pan from the pointer; it never picks or selects.
    panning = true;
    panAnchor = location;
}

void ViewGestures::onMouseMove(bool rightButtonHeld, const Vec2& location)
{
    if (!panning || !rightButtonHeld)
        return;
    const Vec2 delta = location - panAnchor;
    _camera.cameraTarget.x -= delta.x;
    _camera.cameraTarget.y -= delta.y;
    _host.updateCamera(_camera.cameraRotation);
    panAnchor = location;
    // This flag is also read by endTap if a left-button touch is running at the same time.
    moved = true;
}

void ViewGestures::onMouseUp()
{
    panning = false;
    moved = false;
}

void ViewGestures::onMouseScroll(float scrollY)
{
    // The reference writes straight into the shared camera.
    float& distance = _camera.cameraDistance;
    // The limit is tested before the step, so one step may pass it.
    if (scrollY > 0.0f && distance < EditorCamera::MAX_DISTANCE)
        distance += WHEEL_STEP;
    else if (scrollY < 0.0f && distance > EditorCamera::MIN_DISTANCE)
        distance -= WHEEL_STEP;
    _host.updateCamera(_camera.cameraRotation);
}

} // namespace editor
