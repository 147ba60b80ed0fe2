#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Scene.h"

#include <functional>
#include <optional>
#include <string>

class MeshData;
class Model3DDrawNode;

namespace engine {
class AmbientLight;
class Camera;
class DirectionLight;
class InputDispatcher;
class Node;
class PointLight;
class SpotLight;
} // namespace engine

// Language key of the message that a workspace or dialog cannot be opened because its layout is missing or
// damaged.
inline constexpr const char* LAYOUT_BROKEN_KEY = "LAYOUT_BROKEN";

// Common base of the 3D workspaces: lights, camera and orbit state, picking (screen rays, points on the
// ground or on a plane facing the viewer, projection), the virtual trackball, the message box and the
// hooks through which the transform gizmo reports changes. Screen points are view pixels, y down.
class BaseScene : public engine::Layer {
public:
    // Shows a message box over a scene; installed by the application shell.
    using MessageDlgFactory = std::function<void(BaseScene* scene, const std::string& title, const std::string& content)>;
    static void setMessageDlgFactory(MessageDlgFactory factory);

    explicit BaseScene(QWidget* parent = nullptr);
    // Releases a 3D tree never handed to a scene.
    ~BaseScene() override;
    // A new engine scene holding the layer over the scene's 3D view; null without a layer.
    static engine::Scene* createSceneWith(BaseScene* layer);
    // Puts the layer over the scene's 3D view and hands the scene the 3D tree, which owns it from then on.
    void attachToScene(engine::Scene* scene);

    virtual void initLights();
    void screenToRay(engine::Ray& ray, const engine::Vec2& screen) const;
    virtual std::optional<engine::Vec3> screenToGround(const engine::Vec2& screen) const;
    // World length of one pixel on the ground; the last good value when the ground is not in view.
    virtual float getPixelWorldSize();
    // Redraws letter `index` of the document after the gizmo changed it.
    virtual void onModelChanged(int index);
    virtual float getZoomFactor() const { return cameraDistance / 350.0f; }
    virtual void updateSceneBounds() {}
    virtual void pushUndoSnapshot() {}
    // Whether the pick ray under a screen point crosses a face of the mesh (the first hit in face order).
    virtual bool hitTestMesh(const engine::Vec2& screen, const MeshData* mesh) const;
    void showMessageDlg(const std::string& title, const std::string& content);

    engine::Node* layer3D = nullptr;
    engine::AmbientLight* ambientLight = nullptr;
    engine::DirectionLight* directionLight = nullptr;
    engine::PointLight* pointLight = nullptr;
    engine::SpotLight* spotLight = nullptr;
    // Set by a subclass that shows its letters here; not owned.
    Model3DDrawNode* modelNode = nullptr;
    engine::Camera* camera = nullptr;
    engine::Vec3 cameraTarget;
    engine::Camera* pickCamera = nullptr;
    float cameraDistance = 500.0f;
    engine::Quaternion cameraRotation;
    engine::Quaternion targetRotation;

protected:
    // The layer is shown in its scene (entered) or hidden again (left); each once per showing.
    virtual void onEnter() {}
    virtual void onExit() {}
    bool isEntered() const { return _entered; }
    // Gives the nodes that take the view's keys and touches themselves (the gizmo) the view's dispatcher.
    virtual void registerViewInput(engine::InputDispatcher& dispatcher);
    // The empty 3D tree, "layer3D", held by the layer until a scene takes it.
    void createLayer3D();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    float _lastPixelWorldSize = 1.0f;
    bool _ownsLayer3D = true;
    bool _entered = false;
};

// Opens a web address in the browser; when none starts, the scene under `from` shows the address in a
// message, so that it can be copied into a browser by hand.
void openLinkOrShowAddress(QWidget* from, const std::string& url);
