#pragma once

#include "editor/view/EditorCamera.h"
#include "editor/view/LetterPicking.h"

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <vector>

class BaseScene;
class LetterModel;
class TransCtrlSphere;

namespace engine {
class Camera;
}

namespace editor {

// Puts the scene's camera node where a camera update placed the view, moves the point and spot lights
// with it, turns the spot and directional lights with the view (their own directions are taken as seen
// from the camera), records the camera position and view direction in the document and mirrors the
// camera's distance, target and rotations in the scene base (the gizmo's zoom and the trackball read them).
void applyCameraPlacement(BaseScene& scene, const EditorCamera& camera, const CameraPlacement& placement);

// The visible letter of the document under a view point, through the scene's pick camera; a letter is
// visible when the scene's letter node holds a shown sprite tagged with its id.
LetterPick pickLetterInView(const BaseScene& scene, const engine::Vec2& point);

// Shows the gizmo at a position, bound to letter `index` and drawn for `camera`; hidden when there is no
// such letter.
void placeGizmo(TransCtrlSphere& gizmo, engine::Camera* camera, int index, const engine::Vec3& position);

// Whether a touch beginning at a view point lands on the shown gizmo, which then takes it.
bool gizmoTakesTouch(TransCtrlSphere& gizmo, const engine::Vec2& location);

// After a camera change: a shown gizmo stays bound to the selected letter, at the centre of its body.
void refreshGizmo(TransCtrlSphere& gizmo, int selectedIndex, const std::vector<LetterModel>& letters);

} // namespace editor
