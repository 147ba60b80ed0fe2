/*
 * Translates Qt widget events into calls on an InputDispatcher, keeping no state of its own. Key
 * events become engine key codes, through a fixed table and consecutive letter, digit and
 * function-key ranges, and are sent as presses or releases. Each mouse event becomes an
 * EventMouse, and the left button also drives touch 0 through begin, move and end. Wheel events
 * become scroll mouse events scaled to notches.
 */
#include "QtInput.h"

#include "InputDispatcher.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <unordered_map>

namespace engine {

namespace {

using KeyCode = EventKeyboard::KeyCode;

// Relies on each run of engine key codes (A to Z, 0 to 9, F1 to F12) being consecutive values in
// the same order as Qt's. For example, Qt::Key_C gives KEY_A plus 2.
KeyCode offset(KeyCode first, int steps) { return static_cast<KeyCode>(static_cast<int>(first) + steps); }

// Widget-local position as floats; the same point is used for both the touch and the mouse event.
Vec2 locationOf(const QMouseEvent& event)
{
    return Vec2(static_cast<float>(event.position().x()), static_cast<float>(event.position().y()));
}

} // namespace

KeyCode keyCodeFromQt(const QKeyEvent& event)
{
    // Built once on the first call. Keys without an entry fall through to the letter, digit and
    // function-key ranges below.
    static const std::unordered_map<int, KeyCode> named = {
        {Qt::Key_Escape, KeyCode::KEY_ESCAPE},       {Qt::Key_Backspace, KeyCode::KEY_BACKSPACE},
        {Qt::Key_Tab, KeyCode::KEY_TAB},             {Qt::Key_Shift, KeyCode::KEY_SHIFT},
        {Qt::Key_Control, KeyCode::KEY_CTRL},        {Qt::Key_Alt, KeyCode::KEY_ALT},
        {Qt::Key_Insert, KeyCode::KEY_INSERT},       {Qt::Key_Home, KeyCode::KEY_HOME},
        {Qt::Key_PageUp, KeyCode::KEY_PG_UP},        {Qt::Key_Delete, KeyCode::KEY_DELETE},
        {Qt::Key_End, KeyCode::KEY_END},             {Qt::Key_PageDown, KeyCode::KEY_PG_DOWN},
        {Qt::Key_Left, KeyCode::KEY_LEFT_ARROW},     {Qt::Key_Right, KeyCode::KEY_RIGHT_ARROW},
        {Qt::Key_Up, KeyCode::KEY_UP_ARROW},         {Qt::Key_Down, KeyCode::KEY_DOWN_ARROW},
        {Qt::Key_Space, KeyCode::KEY_SPACE},         {Qt::Key_Return, KeyCode::KEY_ENTER},
    };
    const int key = event.key();
    // Checked before the table: Key_Enter with the keypad modifier is the keypad Enter, and
    // without it Key_Enter is treated like Return.
    if (key == Qt::Key_Enter)
        return event.modifiers().testFlag(Qt::KeypadModifier) ? KeyCode::KEY_KP_ENTER : KeyCode::KEY_ENTER;
    if (const auto found = named.find(key); found != named.end())
        return found->second;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return offset(KeyCode::KEY_A, key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return offset(KeyCode::KEY_0, key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return offset(KeyCode::KEY_F1, key - Qt::Key_F1);
    // Any other key, such as a punctuation key or F13, yields KEY_NONE, and dispatchKey still
    // dispatches it.
    return KeyCode::KEY_NONE;
}

void dispatchMousePress(InputDispatcher& dispatcher, const QMouseEvent& event)
{
    // button() is the button that changed, so only a left press begins touch 0, while every button
    // still yields MOUSE_DOWN below.
    if (event.button() == Qt::LeftButton)
        dispatcher.touchBegan(0, locationOf(event));
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_DOWN, locationOf(event));
    dispatcher.mouse(mouse);
}

void dispatchMouseMove(InputDispatcher& dispatcher, const QMouseEvent& event)
{
    // During a move, button() names no button, so buttons() is tested instead. The touch moves
    // only while the left button is held, but the mouse event goes out for every move.
    if (event.buttons().testFlag(Qt::LeftButton))
        dispatcher.touchMoved(0, locationOf(event));
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_MOVE, locationOf(event));
    dispatcher.mouse(mouse);
}

void dispatchMouseRelease(InputDispatcher& dispatcher, const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        dispatcher.touchEnded(0, locationOf(event));
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_UP, locationOf(event));
    dispatcher.mouse(mouse);
}

void dispatchWheel(InputDispatcher& dispatcher, const QWheelEvent& event)
{
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_SCROLL,
                     Vec2(static_cast<float>(event.position().x()), static_cast<float>(event.position().y())));
    // angleDelta is in eighths of a degree, 120 per usual notch. One notch away from the user
    // (+120) gives scroll Y of -1, and half a notch (+60) gives -0.5.
    mouse.setScrollY(-event.angleDelta().y() / 120.0f);
    dispatcher.mouse(mouse);
}

void dispatchKey(InputDispatcher& dispatcher, const QKeyEvent& event)
{
    // Any event that is not a KeyPress counts as a release.
    const bool pressed = event.type() == QEvent::KeyPress;
    // Auto-repeated presses pass, so a held key keeps firing; auto-repeated releases are dropped,
    // leaving only the real one.
    if (pressed || !event.isAutoRepeat())
        dispatcher.key(keyCodeFromQt(event), pressed);
}

} // namespace engine
