/*
 * Drives the move, rotate and scale gizmo for one letter of the shared letter list. Nodes for
 * arrows, scale handles, a centre cube, rings, ticks and guide lines are made once, filled from
 * the handle geometry of the current mode, and shown or hidden by mode and pressed part. A touch
 * is claimed only when it hits a handle, or the selected body in plane-move mode. Each move past
 * TOUCH_THRESHOLD turns the world-space drag since the last applied step into a translate, rotate
 * or scale of the selected model and reports it to the scene. Release restores the display and,
 * with commitOnRelease set and a change made, recomputes normals and pushes an undo snapshot.
 * Arrow keys nudge the model in move modes and commit on key release.
 */
#include "TransCtrlSphere.h"

#include "AppDocument.h"
#include "BaseScene.h"
#include "GizmoDrag.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/math/Plane.h"
#include "engine/render/BillBoard.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/InputDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/Texture2D.h"
#include "geometry/LetterModel.h"

#include <QImage>

#include <algorithm>
#include <cstring>

using engine::Color4B;
using engine::Color4F;
using engine::DrawNode3D;
using engine::V3F_C4B;
using engine::Vec2;
using engine::Vec3;
using namespace gizmo;

namespace {

// Indexed by axis (0 x, 1 y, 2 z) and used for the pressed arrow or scale handle.
const Color4B AXIS_HIGHLIGHT[3] = {Color4B(230, 70, 70, 255), Color4B(70, 230, 70, 255), Color4B(70, 70, 230, 255)};
const Color4B TICK_COLOUR(60, 30, 30, 255);
// Needle and axis line colours while rotating; rings are kept in the order Z, X, Y.
const Color4F RING_AXIS_COLOUR[3] = {Color4F::BLUE, Color4F::RED, Color4F::GREEN};
constexpr int RING_Z = 0;
// In view pixels; a move shorter than this on both x and y is ignored.
constexpr float TOUCH_THRESHOLD = 2.0f;

// Axis (0 x, 1 y, 2 z) of the ring or tick node at index i (Z, X, Y).
int axisOfRingNode(int i)
{
    // Ring order Z, X, Y maps to axes: 0 gives 2, 1 gives 0, 2 gives 1.
    return (i + 2) % 3;
}

template <std::size_t N>
void setNodeVertices(DrawNode3D* node, const std::array<Vec3, N>& points, const Color4B& colour)
{
    std::array<V3F_C4B, N> records;
    for (std::size_t i = 0; i < N; ++i)
        records[i] = {points[i], colour};
    node->setVertices(records.data(), static_cast<int>(N));
}

template <std::size_t N>
void setNodeIndices(DrawNode3D* node, const std::array<uint32_t, N>& table)
{
    // Growth may fall short, so the capacity is checked again and the node is left unchanged when
    // it is still too small.
    node->ensureIndexedCapacity(0, static_cast<int>(N));
    if (node->indexCapacity < static_cast<int>(N))
        return;
    std::copy(table.begin(), table.end(), node->indices.begin());
    node->indexCount = static_cast<int>(N);
    node->dirty = true;
}

// A texture of a resource image; null when the image cannot be read.
engine::Texture2D* loadImageTexture(const std::string& file)
{
    const QImage image(QString::fromStdString(engine::FileUtils::getInstance()->fullPathForFilename(file)));
    if (image.isNull())
        return nullptr;
    // Premultiplied RGBA gives 4 bytes per pixel; copying each constScanLine gives tightly packed
    // rows of width*4 bytes whatever the image's line stride.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba.width()) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), rgba.constScanLine(y), rowBytes);
    return engine::Texture2D::create(std::move(pixels), rgba.width(), rgba.height());
}

void emptyNode(DrawNode3D* node)
{
    // Counts are zeroed while the storage is kept, so the node draws nothing until it is refilled.
    node->vertexCount = 0;
    node->indexCount = 0;
    node->dirty = true;
}

} // namespace

TransCtrlSphere* TransCtrlSphere::create(BaseScene* scene, std::vector<LetterModel>* letters, PlateSize printPlate)
{
    auto* gizmo = new TransCtrlSphere();
    // On failure the gizmo is deleted directly; it is autoreleased only after init succeeds.
    if (!gizmo->initWithScene(scene, letters, std::move(printPlate))) {
        delete gizmo;
        return nullptr;
    }
    gizmo->autorelease();
    return gizmo;
}

TransCtrlSphere::~TransCtrlSphere()
{
    // The listener is added at the start of initWithScene, so this also removes it after an init
    // that failed later.
    if (_foregroundListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_foregroundListener);
}

bool TransCtrlSphere::initWithScene(BaseScene* owner, std::vector<LetterModel>* letters, PlateSize printPlate)
{
    if (!owner || !letters)
        return false;
    _foregroundListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "event_come_to_foreground", [this](engine::EventCustom* event) { onComeToForeground(event); });
    scene = owner;
    models = letters;
    _printPlate = std::move(printPlate);
    // Any failing step fails init, and create then deletes the gizmo.
    if (!createNodes() || !createReadout() || !buildGeometry())
        return false;
    // Line and ring nodes start hidden; setMode shows the rings only in rotate mode.
    for (DrawNode3D* node : lineAndRingNodes())
        node->setVisible(false);
    return true;
}

void TransCtrlSphere::registerInput(engine::InputDispatcher& dispatcher)
{
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // A cancelled touch takes the release path, so the display is restored and a changed model is
    // still committed.
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode k, engine::Event* e) { onKeyPressed(k, e); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

bool TransCtrlSphere::createNodes()
{
    // The draw-mode arguments here (1 for solid handles, 2 for rings) are the values
    // resetDrawModes reapplies.
    centreCubeNode = DrawNode3D::create(1);
    guideNode = DrawNode3D::create(0);
    sweepNode = DrawNode3D::create(0);
    for (int i = 0; i < 3; ++i) {
        moveArrowNodes[i] = DrawNode3D::create(1);
        scaleHandleNodes[i] = DrawNode3D::create(1);
        ringNodes[i] = DrawNode3D::create(2);
        tickNodes[i] = DrawNode3D::create(0);
    }
    const auto solid = solidHandleNodes();
    const auto lines = lineAndRingNodes();
    // Any node that could not be made fails the whole gizmo.
    if (std::find(solid.begin(), solid.end(), nullptr) != solid.end() ||
        std::find(lines.begin(), lines.end(), nullptr) != lines.end())
        return false;
    for (DrawNode3D* node : solid) {
        // Solid handles are drawn without depth testing, so geometry in front of them cannot hide
        // them.
        node->depthTest = false;
        addChild(node);
    }
    for (DrawNode3D* node : lines)
        addChild(node);
    centreCubeNode->setScale(0.5f);
    for (DrawNode3D* ring : ringNodes)
        ring->lineWidth = 4.0f;
    return true;
}

bool TransCtrlSphere::createReadout()
{
    labelBoard = engine::BillBoard::create(loadImageTexture("image/transtext.png"),
                                           engine::Size(64.0f, 24.0f));
    valueLabel = engine::Label::create("0", 12.0f, engine::Color3B::WHITE);
    if (!labelBoard || !valueLabel)
        return false;
    labelBoard->setOpacity(255);
    labelBoard->setGlobalZOrder(1.0f);
    valueLabel->setScale(0.5f);
    valueLabel->setGlobalZOrder(2.0f);
    // The value label is a child of the board, so it moves and hides with it; global z orders 1
    // and 2 draw the text over the board.
    labelBoard->addChild(valueLabel, 1);
    labelBoard->setVisible(false);
    addChild(labelBoard);
    return true;
}

std::array<DrawNode3D*, 7> TransCtrlSphere::solidHandleNodes() const
{
    return {centreCubeNode,      moveArrowNodes[0],   moveArrowNodes[1],  moveArrowNodes[2],
            scaleHandleNodes[0], scaleHandleNodes[1], scaleHandleNodes[2]};
}

std::array<DrawNode3D*, 8> TransCtrlSphere::lineAndRingNodes() const
{
    return {ringNodes[0], ringNodes[1], ringNodes[2], guideNode, sweepNode, tickNodes[0], tickNodes[1], tickNodes[2]};
}

void TransCtrlSphere::setNodesVisible(std::initializer_list<DrawNode3D*> nodes, bool visible)
{
    for (DrawNode3D* node : nodes)
        node->setVisible(visible);
}

// _printPlate is a callable that also gives the plate size; its presence alone marks the print
// workspace.
bool TransCtrlSphere::isPrintWorkspace() const { return bool(_printPlate); }

bool TransCtrlSphere::hasValidModel() const
{
    // The list can change after attachment, so the index is checked on every use instead of once.
    return modelIndex >= 0 && modelIndex < static_cast<int>(models->size());
}

LetterModel& TransCtrlSphere::selectedModel() const
{
    return (*models)[static_cast<std::size_t>(modelIndex)];
}

float TransCtrlSphere::zoomFactor() const
{
    return scene->getZoomFactor();
}

gizmo::ViewCamera TransCtrlSphere::viewCamera() const
{
    return {camera->getViewProjectionMatrix(), camera->getViewportSize()};
}

void TransCtrlSphere::setMode(int m)
{
    // Setting the current mode again does nothing and leaves the geometry as built.
    if (m == mode)
        return;
    mode = m;
    const bool move = m == MODE_MOVE || m == MODE_MOVE_PLANE;
    // An unknown mode is stored but no visibility is changed.
    if (!move && m != MODE_ROTATE && m != MODE_SCALE)
        return;
    for (int i = 0; i < 3; ++i) {
        moveArrowNodes[i]->setVisible(move);
        scaleHandleNodes[i]->setVisible(m == MODE_SCALE);
        ringNodes[i]->setVisible(m == MODE_ROTATE);
    }
    centreCubeNode->setVisible(m == MODE_SCALE);
    setNodesVisible({guideNode, sweepNode, tickNodes[0], tickNodes[1], tickNodes[2]}, false);
}

void TransCtrlSphere::attachToModel(int index)
{
    modelIndex = index;
    // An out-of-range index detaches the gizmo (-1) and hides it entirely.
    if (!hasValidModel()) {
        modelIndex = -1;
        setVisible(false);
        return;
    }
    // fillNodes refills only the current mode's nodes, so all nodes are emptied first to clear
    // geometry left by another mode.
    for (DrawNode3D* node : solidHandleNodes())
        emptyNode(node);
    for (int i = 0; i < 3; ++i) {
        emptyNode(ringNodes[i]);
        emptyNode(tickNodes[i]);
    }
    // Without a camera, the previous ring radius and label scale are kept.
    if (camera) {
        ringRadius = ringRadiusFor(selectedModel().body.getAABB(), zoomFactor());
        labelBoard->setScale(zoomFactor());
    }
    buildGeometry();
    resetDrawModes();
}

void TransCtrlSphere::resetDrawModes()
{
    for (DrawNode3D* node : solidHandleNodes()) {
        node->drawMode = 1;
        node->dirty = true;
    }
    for (DrawNode3D* ring : ringNodes) {
        ring->drawMode = 2;
        ring->dirty = true;
    }
}

void TransCtrlSphere::onComeToForeground(engine::EventCustom*)
{
    resetDrawModes();
}

bool TransCtrlSphere::buildGeometry()
{
    // Sizes follow the scene zoom; the handle boxes are rebuilt with the geometry so hit tests
    // match what is drawn.
    handles.build(mode, handleSizes(zoomFactor(), handleUnit, axisLength), ringRadius);
    fillNodes();
    updateHandleBoxes();
    return true;
}

void TransCtrlSphere::fillNodes()
{
    if (mode == MODE_MOVE || mode == MODE_MOVE_PLANE) {
        for (int axis = 0; axis < 2; ++axis) {
            setNodeVertices(moveArrowNodes[axis], handles.arrows[axis], Color4B::WHITE);
            setNodeIndices(moveArrowNodes[axis], arrowIndexTable());
        }
    } else if (mode == MODE_ROTATE) {
        setNodeVertices(ringNodes[RING_Z], handles.rings[2], Color4B::BLUE);
        setNodeVertices(tickNodes[RING_Z], handles.ticks[2], TICK_COLOUR);
    } else if (mode == MODE_SCALE) {
        setNodeVertices(centreCubeNode, handles.cube, Color4B::WHITE);
        setNodeIndices(centreCubeNode, cubeIndexTable());
        for (int axis = 0; axis < 3; ++axis) {
            setNodeVertices(scaleHandleNodes[axis], handles.scaleHandles[axis], Color4B::WHITE);
            setNodeIndices(scaleHandleNodes[axis], handleIndexTable());
        }
    }
}

void TransCtrlSphere::setCenterPosition(const Vec3& p)
{
    setPosition3D(p);
    // centre is kept for the hit tests, the rotation plane and the camera distance.
    centre = p;
}

void TransCtrlSphere::updateHandleBoxes()
{
    handleBoxes = handles.handleBoxes(mode);
}

engine::Ray TransCtrlSphere::screenToRay(const Vec2& viewPoint) const
{
    return pickRay(viewCamera(), viewPoint);
}

Vec3 TransCtrlSphere::screenToWorldAtDepth(const Vec3& reference, const Vec2& viewPoint) const
{
    return worldAtDepth(viewCamera(), reference, viewPoint);
}

bool TransCtrlSphere::hitTestSelectedModel(const Vec2& viewPoint) const
{
    return hasValidModel() && scene->hitTestMesh(viewPoint, &selectedModel().body);
}

bool TransCtrlSphere::isTouchInside(engine::Touch* touch)
{
    // Reset first, so every early return leaves no part active.
    activePart = PART_NONE;
    if (!camera)
        return false;
    const Vec2 location = touch->getLocationInView();
    const engine::Ray ray = screenToRay(location);
    if (mode == MODE_ROTATE)
        activePart = pickRingPart(viewCamera(), ray, centre, ringRadius, handles.rings[2], location);
    else
        activePart = pickBoxPart(mode, handleBoxes, centre, ray);
    // In plane-move mode, touching the selected body outside any handle drags it in the XY plane.
    if (mode == MODE_MOVE_PLANE && activePart == PART_NONE && hitTestSelectedModel(location))
        activePart = PART_PLANE_XY;
    return activePart != PART_NONE;
}

bool TransCtrlSphere::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Cleared on every press, so a release commits only a drag that changed the model.
    dragChanged = false;
    if (!isVisible() || !hasValidModel() || !isTouchInside(touch))
        return false;
    touchStart = touchPrevious = touch->getLocationInView();
    // The drag start is taken at the depth of the world origin; a ring press replaces it with the
    // ring point.
    dragPrevious = screenToWorldAtDepth(Vec3::ZERO, touchStart);
    rotationAngle = 0.0f;
    // A ring press whose ray misses the z plane through the centre is not claimed at all.
    if (activePart == PART_RING_Z && !beginRotation()) {
        activePart = PART_NONE;
        return false;
    }
    highlightPressedPart();
    return true;
}

void TransCtrlSphere::highlightPressedPart()
{
    if (activePart >= PART_CUBE && activePart <= PART_MOVE_Z) {
        // This range includes the centre cube, which highlights the x arrow; move parts map by
        // their offset from PART_MOVE_X.
        const int axis = activePart == PART_CUBE ? 0 : activePart - PART_MOVE_X;
        moveArrowNodes[axis]->setAllColors(AXIS_HIGHLIGHT[axis]);
        for (int i = 0; i < 3; ++i)
            moveArrowNodes[i]->setVisible(i == axis);
    } else if (activePart >= PART_SCALE_X && activePart <= PART_SCALE_Z) {
        const int axis = activePart - PART_SCALE_X;
        scaleHandleNodes[axis]->setAllColors(AXIS_HIGHLIGHT[axis]);
        for (int i = 0; i < 3; ++i)
            if (i != axis)
                scaleHandleNodes[i]->setVisible(false);
        for (DrawNode3D* node : lineAndRingNodes())
            node->setVisible(false);
    } else if (activePart >= PART_PLANE_XY) {
        setNodesVisible({centreCubeNode, scaleHandleNodes[0], scaleHandleNodes[1], scaleHandleNodes[2]}, false);
        for (DrawNode3D* node : lineAndRingNodes())
            node->setVisible(false);
    } else if (activePart == PART_RING_Z) {
        setNodesVisible({ringNodes[1], ringNodes[2], tickNodes[1], tickNodes[2], centreCubeNode, scaleHandleNodes[0],
                         scaleHandleNodes[1], scaleHandleNodes[2]},
                        false);
        setNodesVisible({guideNode, sweepNode, tickNodes[RING_Z]}, true);
    }
}

bool TransCtrlSphere::beginRotation()
{
    engine::Ray ray;
    scene->screenToRay(ray, touchStart);
    Vec3 hit;
    // The rotation works on the horizontal plane through the centre, so a ray parallel to it gives
    // no start point.
    if (!ray.intersects(engine::Plane(Vec3::UNIT_Z, centre), &hit))
        return false;
    // The hit is snapped to the Z ring, and the vector from the centre becomes the reference that
    // rotationStep measures against.
    dragPrevious = ringPointTowards(2, hit);
    rotationReference = dragPrevious - centre;
    const bool print = isPrintWorkspace();
    const float labelOffset = print ? 10.0f : 40.0f;
    const Vec3 direction = rotationReference.getNormalized();
    const Vec3& origin = handles.localOrigin;
    emptyNode(guideNode);
    // Outside the print workspace the needle ends at ringRadius + 20, and the read-out sits at
    // ringRadius + 50; in print it is +5 then +15.
    labelAnchor = origin + direction * (labelOffset / 2.0f + ringRadius);
    guideNode->drawLine(origin, labelAnchor, Color4F::BLACK);
    guideNode->drawLine(origin, origin + Vec3::UNIT_Z * ringRadius, RING_AXIS_COLOUR[RING_Z]);
    // The read-out sits a little beyond the needle's tip, along the needle.
    labelAnchor += direction * (print ? 10.0f : 30.0f);
    valueLabel->setString("0");
    labelBoard->setPosition3D(labelAnchor);
    labelBoard->setVisible(true);
    return true;
}

void TransCtrlSphere::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    const Vec2 location = touch->getLocationInView();
    // touchPrevious is not advanced on an ignored move, so small moves add up: two steps of 1.5
    // pixels reach 3 and the second is handled.
    if (std::fabs(location.x - touchPrevious.x) < TOUCH_THRESHOLD &&
        std::fabs(location.y - touchPrevious.y) < TOUCH_THRESHOLD)
        return;
    touchCurrent = location;
    dragCurrent = screenToWorldAtDepth(Vec3::ZERO, location);
    if (activePart != PART_NONE && hasValidModel()) {
        switch (activePart) {
        case PART_CUBE:
            dragScale(SCALE_UNIFORM);
            break;
        case PART_MOVE_X:
        case PART_MOVE_Y:
            dragMove(activePart == PART_MOVE_X ? MOVE_X : MOVE_Y);
            break;
        case PART_SCALE_X:
        case PART_SCALE_Y:
        case PART_SCALE_Z:
            dragScale(activePart - PART_SCALE_X);
            break;
        case PART_RING_Z:
            dragRotate();
            break;
        case PART_PLANE_XY:
        case PART_PLANE_YZ:
        case PART_PLANE_XZ:
            dragMove(MOVE_XY + (activePart - PART_PLANE_XY));
            break;
        default:
            break;
        }
    }
    touchPrevious = touchCurrent;
}

void TransCtrlSphere::dragMove(int kind)
{
    // An empty offset leaves dragPrevious unchanged, so the drag keeps accumulating until a step
    // is accepted.
    const std::optional<Vec3> offset =
        moveStepOffset(kind, dragCurrent - dragPrevious, AppDocument::getInstance()->viewDirection);
    if (offset)
        moveSelectedModel(*offset);
}

void TransCtrlSphere::moveSelectedModel(const Vec3& offset)
{
    selectedModel().translate(offset, !isPrintWorkspace());
    translateHandles(offset);
    scene->onModelChanged(modelIndex);
    dragPrevious = dragCurrent;
    dragChanged = true;
    // Only plane moves refresh the scene bounds here; arrow moves do not.
    if (mode == MODE_MOVE_PLANE)
        scene->updateSceneBounds();
}

void TransCtrlSphere::translateHandles(const Vec3& offset)
{
    // Only move and plane parts carry the arrows along; a scale or rotate drag leaves them where
    // they are.
    const bool movePart = (activePart >= PART_MOVE_X && activePart <= PART_MOVE_Z) || activePart >= PART_PLANE_XY;
    if (!movePart)
        return;
    handles.translateMoveHandles(offset);
    for (DrawNode3D* node : moveArrowNodes) {
        for (int i = 0; i < node->vertexCount; ++i)
            node->vertices[static_cast<std::size_t>(i)].vertices += offset;
        node->dirty = true;
    }
}

Vec3 TransCtrlSphere::ringPointTowards(int ring, const Vec3& p) const
{
    return gizmo::ringPointTowards(handles.rings[static_cast<std::size_t>(ring)], centre, p);
}

void TransCtrlSphere::dragRotate()
{
    engine::Ray ray;
    scene->screenToRay(ray, touchCurrent);
    Vec3 hit;
    // A miss leaves dragPrevious and the reference unchanged, so the next hit measures from the
    // last accepted point.
    if (!ray.intersects(engine::Plane(Vec3::UNIT_Z, centre), &hit))
        return;
    dragCurrent = ringPointTowards(2, hit);
    const Vec3 direction = dragCurrent - centre;
    const Vec3& origin = handles.localOrigin;
    emptyNode(sweepNode);
    // The sweep needle is shorter than the guide: ringRadius + 20, or + 5 in the print workspace.
    const Vec3 needle = origin + direction.getNormalized() * (ringRadius + (isPrintWorkspace() ? 5.0f : 20.0f));
    sweepNode->drawLine(origin, needle, Color4F::BLACK);
    labelAnchor = needle;
    const float delta = rotationStep(rotationReference, direction);
    // The wrapped total is shown only in the label; the model itself turns by this step's delta
    // alone.
    rotationAngle = wrapRotation(rotationAngle + delta);
    valueLabel->setString(degreesText(rotationAngle));
    engine::Mat4 rotation;
    rotation.rotate(Vec3::UNIT_Z, delta);
    // Rotates about world Z through the gizmo centre, not the model's own centre.
    selectedModel().transformAbout(rotation, centre, !isPrintWorkspace());
    dragPrevious = dragCurrent;
    // The reference advances, so each delta is measured from the previous step rather than from
    // the press.
    rotationReference = direction;
    reportChange();
    scene->updateSceneBounds();
}

void TransCtrlSphere::dragScale(int kind)
{
    LetterModel& letter = selectedModel();
    const engine::AABB box = letter.body.getAABB();
    ScaleStep step;
    step.kind = kind;
    step.d = dragCurrent - dragPrevious;
    step.touchDelta = touchCurrent - touchPrevious;
    step.viewDirection = AppDocument::getInstance()->viewDirection;
    // Distance from the camera to the gizmo centre, with 1.0 used when there is no camera.
    step.cameraDistance = camera ? camera->getNodeToWorldTransform().getTranslation().distance(centre) : 1.0f;
    step.extents = box.getSize();
    // Advanced before the factor is checked, so a rejected step is dropped instead of accumulated,
    // unlike dragMove.
    dragPrevious = dragCurrent;
    const std::optional<float> f = scaleStepFactor(step);
    if (!f)
        return;
    letter.transformAroundCentre(scaleMatrix(kind, *f), !isPrintWorkspace());
    reportChange();
}

void TransCtrlSphere::reportChange()
{
    scene->onModelChanged(modelIndex);
    dragChanged = true;
}

void TransCtrlSphere::onTouchEnded(engine::Touch*, engine::Event*)
{
    // With no part pressed there is no drag display to restore.
    if (activePart == PART_NONE)
        return;
    labelBoard->setVisible(false);
    // Parts from PART_RING_Z to PART_RING_Y rebuild the ticks of all three rings from the handle
    // geometry.
    if (activePart >= PART_RING_Z && activePart <= PART_RING_Y)
        restoreTicks();
    if (commitOnRelease && dragChanged && hasValidModel()) {
        // Normals are recomputed once at release rather than on each drag step.
        selectedModel().body.computeNormals();
        scene->pushUndoSnapshot();
        // Cleared so a later arrow-key release does not push a second snapshot for the same state.
        nudgePending = false;
    }
    endDragDisplay();
    // Boxes are refreshed so the next press hits the handles where they now are.
    updateHandleBoxes();
}

void TransCtrlSphere::restoreTicks()
{
    for (int i = 0; i < 3; ++i)
        setNodeVertices(tickNodes[i], handles.ticks[static_cast<std::size_t>(axisOfRingNode(i))], TICK_COLOUR);
}

void TransCtrlSphere::endDragDisplay()
{
    if (mode == MODE_MOVE || mode == MODE_MOVE_PLANE) {
        for (DrawNode3D* node : moveArrowNodes) {
            node->setVisible(true);
            node->setAllColors(Color4B::WHITE);
        }
    } else if (mode == MODE_ROTATE) {
        setNodesVisible({ringNodes[0], ringNodes[1], ringNodes[2]}, true);
        setNodesVisible({guideNode, sweepNode, tickNodes[0], tickNodes[1], tickNodes[2], scaleHandleNodes[0],
                         scaleHandleNodes[1], scaleHandleNodes[2]},
                        false);
        // Both line nodes are emptied so the next rotation starts without the old needles.
        emptyNode(guideNode);
        emptyNode(sweepNode);
    } else if (mode == MODE_SCALE) {
        centreCubeNode->setVisible(true);
        for (DrawNode3D* node : scaleHandleNodes) {
            node->setVisible(true);
            node->setAllColors(Color4B::WHITE);
        }
    }
}

void TransCtrlSphere::onKeyPressed(engine::EventKeyboard::KeyCode key, engine::Event*)
{
    if (!isVisible())
        return;
    const bool print = isPrintWorkspace();
    const int code = static_cast<int>(key);
    // The step is 0.05 in the print workspace and 1.0 otherwise; keys that are not arrows give no
    // offset.
    std::optional<Vec3> offset = arrowKeyOffset(code, print ? 0.05f : 1.0f);
    if (!offset || !hasValidModel() || (mode != MODE_MOVE && mode != MODE_MOVE_PLANE))
        return;
    if (print) {
        const engine::Size plate = _printPlate();
        // The plate size is read on each press, and the step is cut so the model's box stops at
        // the plate edge.
        offset = stopAtPlateEdge(code, *offset, selectedModel().body.getAABB(), plate.width, plate.height);
    }
    moveSelectedModel(*offset);
    // The undo snapshot waits for the key release, so a held key gives one snapshot.
    nudgePending = true;
}

void TransCtrlSphere::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*)
{
    // arrowKeyOffset is used here only to test that the key is an arrow; its step value is
    // ignored.
    if (!nudgePending || !arrowKeyOffset(static_cast<int>(key), 1.0f))
        return;
    nudgePending = false;
    if (commitOnRelease)
        scene->pushUndoSnapshot();
}
