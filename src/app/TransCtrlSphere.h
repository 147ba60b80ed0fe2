#pragma once

#include "GizmoGeometry.h"
#include "GizmoPicking.h"

#include "engine/math/AABB.h"
#include "engine/math/Geometry.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/InputEvents.h"
#include "engine/render/Node.h"

#include <array>
#include <functional>
#include <vector>

class BaseScene;
class LetterModel;

namespace engine {
class BillBoard;
class Camera;
class DrawNode3D;
class EventCustom;
class EventListenerCustom;
class InputDispatcher;
class Label;
} // namespace engine

// The move, rotate and scale gizmo over one letter of a letter list. A press on one of its parts starts a
// drag that changes the letter in place; every change is reported through the owning scene's hooks.
// Handles are drawn by child draw nodes in the gizmo's own coordinates; the owner places the gizmo node.
class TransCtrlSphere : public engine::Node {
public:
    // The build plate's width and depth in millimetres, asked when an arrow key nudges a letter.
    using PlateSize = std::function<engine::Size()>;

    // A gizmo of the editor, or of the print workspace when it is given the print workspace's plate: there
    // letters move in finer arrow-key steps that stop at the plate's edges, and keep their place on the plate.
    static TransCtrlSphere* create(BaseScene* scene, std::vector<LetterModel>* letters, PlateSize printPlate = nullptr);
    ~TransCtrlSphere() override;
    bool initWithScene(BaseScene* scene, std::vector<LetterModel>* letters, PlateSize printPlate = nullptr);
    // Touches and keys reach the gizmo through the dispatcher of the view it is drawn in.
    void registerInput(engine::InputDispatcher& dispatcher);

    void setMode(int m);
    void attachToModel(int index);
    bool buildGeometry();
    void setCenterPosition(const engine::Vec3& p);
    void updateHandleBoxes();
    bool isTouchInside(engine::Touch* touch);
    bool hitTestSelectedModel(const engine::Vec2& viewPoint) const;
    engine::Ray screenToRay(const engine::Vec2& viewPoint) const;
    engine::Vec3 screenToWorldAtDepth(const engine::Vec3& reference, const engine::Vec2& viewPoint) const;
    void onComeToForeground(engine::EventCustom* event);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyPressed(engine::EventKeyboard::KeyCode key, engine::Event* event);
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);

    void dragMove(int kind);
    void moveSelectedModel(const engine::Vec3& offset);
    void translateHandles(const engine::Vec3& offset);
    void dragRotate();
    void dragScale(int kind);
    engine::Vec3 ringPointTowards(int ring, const engine::Vec3& p) const;

    engine::Camera* camera = nullptr;
    int modelIndex = -1;
    bool dragChanged = false;
    bool commitOnRelease = false;
    float handleUnit = 10.0f;
    float axisLength = 80.0f;
    float ringRadius = 80.0f;
    BaseScene* scene = nullptr;
    std::vector<LetterModel>* models = nullptr;
    int mode = 0;
    int activePart = 0;
    engine::Vec3 centre;

    engine::Vec3 dragCurrent;
    engine::Vec3 dragPrevious;
    engine::Vec2 touchStart;
    engine::Vec2 touchCurrent;
    engine::Vec2 touchPrevious;
    engine::Vec3 labelAnchor;
    float rotationAngle = 0.0f;
    // Direction from the centre to the previous rotation point: the reference of the next rotation step.
    engine::Vec3 rotationReference;
    // An arrow-key nudge moved the letter since the last undo snapshot.
    bool nudgePending = false;

    engine::DrawNode3D* centreCubeNode = nullptr;
    std::array<engine::DrawNode3D*, 3> moveArrowNodes{};
    std::array<engine::DrawNode3D*, 3> scaleHandleNodes{};
    // Rings and ticks are indexed Z, X, Y.
    std::array<engine::DrawNode3D*, 3> ringNodes{};
    engine::DrawNode3D* guideNode = nullptr;
    engine::DrawNode3D* sweepNode = nullptr;
    std::array<engine::DrawNode3D*, 3> tickNodes{};
    engine::Label* valueLabel = nullptr;
    engine::BillBoard* labelBoard = nullptr;

    gizmo::HandleGeometry handles;
    std::vector<engine::AABB> handleBoxes;

private:
    bool isPrintWorkspace() const;
    bool hasValidModel() const;
    LetterModel& selectedModel() const;
    gizmo::ViewCamera viewCamera() const;
    float zoomFactor() const;
    bool createNodes();
    bool createReadout();
    // The cube, arrows and scale handles: drawn as triangles, over everything else.
    std::array<engine::DrawNode3D*, 7> solidHandleNodes() const;
    // The rings, the rotation needles and the ticks.
    std::array<engine::DrawNode3D*, 8> lineAndRingNodes() const;
    void setNodesVisible(std::initializer_list<engine::DrawNode3D*> nodes, bool visible);
    void resetDrawModes();
    void fillNodes();
    void highlightPressedPart();
    bool beginRotation();
    void endDragDisplay();
    void restoreTicks();
    void reportChange();

    engine::EventListenerCustom* _foregroundListener = nullptr;
    PlateSize _printPlate;
};
