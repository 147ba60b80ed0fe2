#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

#include <functional>

namespace engine {

// An input event; a handler may stop it from reaching the listeners after it.
class Event {
public:
    virtual ~Event() = default;
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    bool _stopped = false;
};

// One touch (the left mouse button is touch 0), in view pixels with y down.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : _id(id), _location(location) {}
    int getID() const { return _id; }
    Vec2 getLocationInView() const { return _location; }
    void moveTo(const Vec2& location) { _location = location; }

private:
    int _id;
    Vec2 _location;
};

class EventTouch : public Event {};

// A mouse button, move or wheel event in view pixels with y down.
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    EventMouse(MouseEventType type, const Vec2& location) : _type(type), _location(location) {}
    MouseEventType getMouseEventType() const { return _type; }
    Vec2 getLocationInView() const { return _location; }
    // Wheel steps; turning the wheel away from the user gives negative y.
    void setScrollY(float y) { _scrollY = y; }
    float getScrollY() const { return _scrollY; }

private:
    MouseEventType _type;
    Vec2 _location;
    float _scrollY = 0.0f;
};

class EventKeyboard : public Event {
public:
    // The engine's key codes (numbers as the engine has them).
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_CTRL = 14,
        KEY_RIGHT_CTRL = 15,
        KEY_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PG_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PG_DOWN = 25,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_KP_ENTER = 35,
        KEY_F1 = 47,
        KEY_SPACE = 59,
        KEY_0 = 76,
        KEY_A = 124,
        KEY_Y = 148,
        KEY_Z = 149,
        KEY_ENTER = 164,
    };
};

// Touch handlers, one touch at a time. A began handler returning true owns the touch: only owners get its
// moves and end. A swallowing owner keeps the touch from the listeners after it.
class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() = default;
    bool _swallowTouches = false;
    bool _enabled = true;
};

class EventListenerMouse : public Ref {
public:
    static EventListenerMouse* create();
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

private:
    EventListenerMouse() = default;
    bool _enabled = true;
};

class EventListenerKeyboard : public Ref {
public:
    static EventListenerKeyboard* create();
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
    bool _enabled = true;
};

} // namespace engine
