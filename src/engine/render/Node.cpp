/*
 * A scene-graph node. Parents own their children through retain and release. Children are ordered
 * by local z, with arrival order breaking ties. The transform is built from position, a rotation
 * quaternion and scale. visit draws children with negative z before the node and the rest after
 * it. Actions and scheduled callbacks are kept by the director's managers, keyed by the node.
 * Changes that alter what is drawn call requestFrame.
 */
#include "Node.h"

#include "Camera.h"
#include "InputDispatcher.h"
#include "Renderer.h"
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One counter for all nodes, starting at 1; each addChild takes a larger value, so later children
// sort after earlier ones of equal z.
unsigned int nextOrderOfArrival()
{
    static unsigned int counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Rotation about x first, then y, then z.
Quaternion quaternionFromEuler(const Vec3& degrees)
{
    const Quaternion qx(Vec3::UNIT_X, degrees.x * kDegreesToRadians);
    const Quaternion qy(Vec3::UNIT_Y, degrees.y * kDegreesToRadians);
    const Quaternion qz(Vec3::UNIT_Z, degrees.z * kDegreesToRadians);
    // With qz * qy * qx, the x rotation is applied first.
    return qz * qy * qx;
}

Vec3 eulerFromQuaternion(const Quaternion& q)
{
    // The sine is clamped to [-1, 1] so rounding near ±90 degrees of pitch cannot make asin return
    // NaN.
    const float sinPitch = std::clamp(2.0f * (q.w * q.y - q.z * q.x), -1.0f, 1.0f);
    const float x = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float y = std::asin(sinPitch);
    const float z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return Vec3(x, y, z) / kDegreesToRadians;
}

} // namespace

Node* Node::create() { return createNode<Node>(); }

// Stops this node's actions, removes its listeners from every dispatcher, and releases the
// children taken in addChild after clearing their parent. The children are not cleaned up.
Node::~Node()
{
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
    InputDispatcher::forgetNodeEverywhere(this);
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // A null child or one that already has a parent is ignored, so a node cannot be added twice.
    if (!child || child->_parent)
        return;
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    // INVALID_TAG keeps the child's existing tag.
    if (tag != INVALID_TAG)
        child->_tag = tag;
    _children.push_back(child);
    requestFrame();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // The name is set only if the add succeeded, which _parent == this shows.
    addChild(child, localZOrder, INVALID_TAG);
    if (child && child->_parent == this)
        child->_name = name;
}

void Node::removeChild(Node* child, bool cleanup)
{
    // Only the first match is removed; a child that is not found changes nothing.
    const auto found = std::find(_children.begin(), _children.end(), child);
    if (found != _children.end())
        detachChild(static_cast<std::size_t>(found - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detaching from the back avoids shifting the remaining children on each erase.
    while (!_children.empty())
        detachChild(_children.size() - 1, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup)
{
    // Cleanup runs first, then the parent pointer is cleared, and release comes last because it
    // may destroy the child.
    Node* child = _children[index];
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (cleanup)
        child->cleanup();
    child->_parent = nullptr;
    child->release();
    requestFrame();
}

Node* Node::getChildByTag(int tag) const
{
    // Only direct children are searched, and the first match wins.
    const auto found = std::find_if(_children.begin(), _children.end(), [&](Node* c) { return c->_tag == tag; });
    return found == _children.end() ? nullptr : *found;
}

Node* Node::getChildByName(const std::string& name) const
{
    const auto found = std::find_if(_children.begin(), _children.end(), [&](Node* c) { return c->_name == name; });
    return found == _children.end() ? nullptr : *found;
}

void Node::setRotation3D(const Vec3& degrees)
{
    _rotation3D = degrees;
    _rotationQuat = quaternionFromEuler(degrees);
    requestFrame();
}

void Node::setRotationQuat(const Quaternion& rotation)
{
    _rotationQuat = rotation;
    _rotation3D = eulerFromQuaternion(rotation);
    requestFrame();
}

// The matrix is translation * rotation * scale, so scale applies first. With position (1,0,0) and
// scale 2, the local point (1,0,0) maps to (3,0,0).
Mat4 Node::getNodeToParentTransform() const
{
    Mat4 transform;
    Mat4::createTranslation(_position, &transform);
    transform.rotate(_rotationQuat);
    transform.scale(_scale);
    return transform;
}

// Ancestors multiply on the left, and the result is recomputed on every call, at a cost that grows
// with depth.
Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 transform = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        transform = p->getNodeToParentTransform() * transform;
    return transform;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    requestFrame();
    if (applyChildren)
        for (Node* child : _children)
            child->setCameraMask(mask, true);
}

std::vector<Node*> Node::childrenInDrawOrder() const
{
    // The sort works on a copy so _children keeps insertion order. Local z values 1, -1, 0 with
    // arrivals 5, 6, 7 give the order -1, 0, 1.
    std::vector<Node*> ordered = _children;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    return ordered;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const Camera* camera = Camera::getVisitingCamera();
    // Without a visiting camera the node always draws. The mask gates only this node's draw, and
    // each child tests itself.
    const bool seen = !camera || (_cameraMask & static_cast<unsigned short>(camera->getCameraFlag())) != 0;
    // Children behind (negative local Z) first, then the node, then the rest; each retained while it runs.
    std::vector<Node*> ordered = childrenInDrawOrder();
    // The retains keep the visited children alive even if a draw removes them from this node.
    for (Node* child : ordered)
        child->retain();
    std::size_t i = 0;
    for (; i < ordered.size() && ordered[i]->_localZOrder < 0; ++i)
        ordered[i]->visit(renderer, transform, parentFlags);
    if (seen)
        draw(renderer, transform, parentFlags);
    for (; i < ordered.size(); ++i)
        ordered[i]->visit(renderer, transform, parentFlags);
    for (Node* child : ordered)
        child->release();
}

FiniteTimeAction* Node::runAction(FiniteTimeAction* action)
{
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

std::size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// Stops actions and scheduled callbacks down the whole subtree, but detaches and releases nothing.
void Node::cleanup()
{
    stopAllActions();
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : _children)
        child->cleanup();
}

} // namespace engine
