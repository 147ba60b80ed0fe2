/*
 * Connects the editor's camera, picking and gizmo logic to the scene's nodes. applyCameraPlacement
 * copies a computed camera placement onto the scene's camera and lights and into the shared
 * document. pickLetterInView turns a view point into a ray and hands it to pickLetter with a
 * visibility test. The three gizmo functions bind the transform gizmo to a letter index, decide
 * whether it claims a touch, and keep it on the selection after camera changes.
 */
#include "editor/view/EditorViewNodes.h"

#include "app/AppDocument.h"
#include "app/BaseScene.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/InputEvents.h"
#include "engine/render/Light.h"

using engine::Vec3;

namespace editor {

namespace {

// Where the spot light stands as seen from the camera.
const Vec3 SPOT_LIGHT_OFFSET(-500.0f, -500.0f, 2000.0f);

bool hasShownSprite(const engine::Node* letterNode, const LetterModel& letter)
{
    // A null letter node counts as no sprite, so then every letter is hidden from picking.
    const engine::Node* sprite = letterNode ? letterNode->getChildByTag(letter.id) : nullptr;
    return sprite && sprite->isVisible();
}

} // namespace

void applyCameraPlacement(BaseScene& scene, const EditorCamera& camera, const CameraPlacement& placement)
{
    if (scene.camera) {
        scene.camera->setRotationQuat(placement.rotation);
        scene.camera->setPosition3D(placement.position);
    }
    AppDocument* document = AppDocument::getInstance();
    document->cameraPosition = placement.position;
    document->viewDirection = placement.viewDirection;
    if (scene.pointLight)
        scene.pointLight->setPosition3D(placement.position);
    if (scene.spotLight) {
        Vec3 position;
        // The fixed offset goes through the placement's transform, so the spot light follows the
        // view's orientation instead of staying fixed in the world.
        placement.transform.transformVector(SPOT_LIGHT_OFFSET, &position);
        scene.spotLight->setPosition3D(position);
        scene.spotLight->setRotationQuat(placement.rotation);
    }
    if (scene.directionLight)
        scene.directionLight->setRotationQuat(placement.rotation);
    scene.cameraDistance = camera.cameraDistance;
    scene.cameraTarget = camera.cameraTarget;
    scene.cameraRotation = camera.cameraRotation;
    scene.targetRotation = camera.targetRotation;
}

LetterPick pickLetterInView(const BaseScene& scene, const engine::Vec2& point)
{
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    // With no letters or no pick camera, the default pick comes back with letter index -1.
    if (letters.empty() || !scene.pickCamera)
        return {};
    engine::Ray ray;
    scene.screenToRay(ray, point);
    // Only letters whose sprite under the scene's model node is shown can be hit.
    return pickLetter(letters, ray, [&](std::size_t i) { return hasShownSprite(scene.modelNode, letters[i]); });
}

void placeGizmo(TransCtrlSphere& gizmo, engine::Camera* camera, int index, const Vec3& position)
{
    gizmo.camera = camera;
    // attachToModel decides whether the index is usable. A negative modelIndex afterwards means no
    // letter, and the function returns without showing or moving the gizmo.
    gizmo.attachToModel(index);
    if (gizmo.modelIndex < 0)
        return;
    gizmo.setVisible(true);
    gizmo.setCenterPosition(position);
}

bool gizmoTakesTouch(TransCtrlSphere& gizmo, const engine::Vec2& location)
{
    // The order of the tests matters: models is dereferenced only after its null check, and the
    // index is checked against its size before isTouchInside runs.
    if (!gizmo.isVisible() || !gizmo.models || gizmo.modelIndex < 0 ||
        static_cast<std::size_t>(gizmo.modelIndex) >= gizmo.models->size())
        return false;
    // A temporary touch carries the location to isTouchInside.
    engine::Touch touch(0, location);
    return gizmo.isTouchInside(&touch);
}

void refreshGizmo(TransCtrlSphere& gizmo, int selectedIndex, const std::vector<LetterModel>& letters)
{
    // A hidden gizmo or an out-of-range selection leaves everything unchanged.
    if (!gizmo.isVisible() || selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= letters.size())
        return;
    gizmo.attachToModel(selectedIndex);
    gizmo.setCenterPosition(letters[std::size_t(selectedIndex)].body.getCenter());
}

} // namespace editor
