#pragma once

#include "engine/core/Action.h"
#include "engine/core/FrameRequest.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Renderer;

// Bits of `Camera::setCameraFlag`; a node is drawn by a camera when its camera mask has that camera's bit.
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// Element of the 3D scene tree: transform (position, rotation, scale), tag and name, draw order
// (local Z among siblings, global Z between draw commands), visibility, camera mask, colour and opacity.
// Children are retained. Drawing happens in `draw`, called from `visit` for nodes the visiting camera sees.
class Node : public Ref, public ActionTarget {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node() = default;
    ~Node() override;

    virtual bool init() { return true; }

    // Tree.
    virtual void addChild(Node* child, int localZOrder = 0, int tag = INVALID_TAG);
    void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    // Transform.
    Vec3 getPosition3D() const override { return _position; }
    void setPosition3D(const Vec3& position) override
    {
        _position = position;
        requestFrame();
    }
    void setPosition(float x, float y)
    {
        _position = Vec3(x, y, _position.z);
        requestFrame();
    }
    Vec3 getScale3D() const override { return _scale; }
    void setScale3D(const Vec3& scale) override
    {
        _scale = scale;
        requestFrame();
    }
    void setScale(float scale)
    {
        _scale = Vec3(scale, scale, scale);
        requestFrame();
    }
    float getScaleX() const { return _scale.x; }
    float getScaleY() const { return _scale.y; }
    float getScaleZ() const { return _scale.z; }
    Vec3 getRotation3D() const override { return _rotation3D; }
    void setRotation3D(const Vec3& degrees) override;
    const Quaternion& getRotationQuat() const { return _rotationQuat; }
    void setRotationQuat(const Quaternion& rotation);

    Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;

    // Drawing.
    bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible)
    {
        _visible = visible;
        requestFrame();
    }
    int getLocalZOrder() const { return _localZOrder; }
    float getGlobalZOrder() const { return _globalZOrder; }
    void setGlobalZOrder(float z)
    {
        _globalZOrder = z;
        requestFrame();
    }
    unsigned short getCameraMask() const { return _cameraMask; }
    void setCameraMask(unsigned short mask, bool applyChildren = true);
    uint8_t getDisplayedOpacity() const { return _opacity; }
    void setOpacity(uint8_t opacity)
    {
        _opacity = opacity;
        requestFrame();
    }
    const Color3B& getDisplayedColor() const { return _color; }
    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color)
    {
        _color = color;
        requestFrame();
    }

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer*, const Mat4&, uint32_t) {}

    // Actions (run by the director's action manager) and clean-up: a node removed with clean-up
    // stops its actions and those of its children.
    FiniteTimeAction* runAction(FiniteTimeAction* action);
    void stopAllActions();
    std::size_t getNumberOfRunningActions() const;
    virtual void cleanup();

private:
    void detachChild(std::size_t index, bool cleanup);
    std::vector<Node*> childrenInDrawOrder() const;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    int _tag = INVALID_TAG;
    std::string _name;
    Vec3 _position;
    Vec3 _rotation3D;
    Quaternion _rotationQuat;
    Vec3 _scale{1.0f, 1.0f, 1.0f};
    bool _visible = true;
    int _localZOrder = 0;
    unsigned int _orderOfArrival = 0;
    float _globalZOrder = 0.0f;
    unsigned short _cameraMask = 1;
    uint8_t _opacity = 255;
    Color3B _color{255, 255, 255};
};

// Creates an object of a Node type with its `init`, autoreleased; null when `init` fails.
template <typename T, typename... Args>
T* createNode(Args&&... args)
{
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

} // namespace engine
