/*
 * Turns the 3D view's touch and wheel events into picking, selection, face laying and camera moves
 * on the print plate. Touch points are tracked by id in _touches until any finger lifts. _grabbed
 * holds the letter picked when one finger lands, and _facePick holds the face picked in the flip
 * mode; both are used and reset when the finger lifts. _viewRotated records whether that finger
 * turned the view, so a touch beside the letters that only turned the view keeps the selection.
 */
#include "print/PlateGestures.h"

#include "print/PrintWorkspace.h"
#include "print/plate/PlateCamera.h"

using engine::Vec2;
using engine::Vec3;

namespace print {

namespace {

// These are the modes in which a touch picks a letter for selection; the flip mode picks a face
// instead.
bool picksLetters(int mode) { return mode == PLACEMENT_NONE || mode == PLACEMENT_ROTATE || mode == PLACEMENT_MOVE; }

} // namespace

PlateGestures::PlateGestures(PrintWorkspace& workspace, PlateCamera& camera, PlateGestureHost& host)
    : _workspace(workspace), _camera(camera), _host(host)
{
}

PlatePick PlateGestures::pick(const Vec2& point) const
{
    const std::vector<LetterModel>& letters = _workspace.letters();
    if (letters.empty())
        return {};
    // The direction back toward the eye, used to skip faces turned away from it.
    const Vec3 towardEye = _camera.rotation() * Vec3(0.0f, 0.0f, 1.0f);
    const PlateModels& models = _workspace.models();
    return pickPlateLetter(letters, _host.rayAt(point), towardEye, [&](std::size_t i) { return models.isChecked(i); });
}

void PlateGestures::onTouchesBegan(const std::vector<editor::TouchSample>& touches)
{
    for (const editor::TouchSample& touch : touches)
        _touches[touch.id] = touch.location;
    // A second finger resets the pinch and picks nothing.
    if (_touches.size() >= 2) {
        _camera.endPinch();
        return;
    }
    if (touches.empty())
        return;
    const int mode = _workspace.placementMode();
    if (picksLetters(mode)) {
        beginPick(touches.front().location);
    } else if (mode == PLACEMENT_FLIP) {
        // Nothing is grabbed in the flip mode, so dragging one finger still turns the view.
        _grabbed = -1;
        _facePick = pick(touches.front().location);
        _workspace.setHighlightedRow(-1);
    }
}

// The size of a touched letter shows at once; a touch beside the letters drops the selection.
void PlateGestures::beginPick(const Vec2& location)
{
    _grabbed = pick(location).model;
    _workspace.setHighlightedRow(_grabbed);
    _workspace.updatePanelSize(_grabbed);
}

void PlateGestures::onTouchesMoved(const std::vector<editor::TouchSample>& touches)
{
    if (touches.empty())
        return;
    for (const editor::TouchSample& touch : touches)
        _touches[touch.id] = touch.location;
    if (_touches.size() == 2) {
        // The pinch follows the distance between the two touches with the lowest ids.
        _camera.pinchTo(_touches.begin()->second.distance(std::next(_touches.begin())->second));
        _host.updateCamera();
    } else if (_touches.size() == 1 && _grabbed < 0) {
        const editor::TouchSample& touch = touches.front();
        _camera.turn(touch.previousLocation, touch.location, _host.viewSize());
        _host.updateCamera();
        _viewRotated = true;
    }
}

// Any lifted finger ends the whole gesture.
void PlateGestures::onTouchesEnded(const std::vector<editor::TouchSample>&)
{
    _touches.clear();
    _camera.endPinch();
    const int mode = _workspace.placementMode();
    if (picksLetters(mode))
        endPick();
    else if (mode == PLACEMENT_FLIP)
        endFlip();
    _viewRotated = false;
}

// A grabbed letter becomes the selection; a touch beside the letters clears it unless it turned the view.
void PlateGestures::endPick()
{
    // isLetter decides whether _grabbed, which is -1 after a miss, names a letter.
    if (_workspace.models().isLetter(_grabbed)) {
        _workspace.selectModel(_grabbed);
        if (_workspace.placementMode() != PLACEMENT_NONE)
            _workspace.showGizmoOnSelection();
    } else if (!_viewRotated) {
        _workspace.clearSelection();
    }
    _grabbed = -1;
}

void PlateGestures::endFlip()
{
    if (_facePick.model >= 0) {
        _workspace.layModelOnFace(_facePick);
        _workspace.selectModel(_facePick.model);
    }
    _facePick = {};
    _grabbed = -1;
}

void PlateGestures::onMouseScroll(float amount)
{
    _camera.scroll(amount);
    _host.updateCamera();
}

} // namespace print
