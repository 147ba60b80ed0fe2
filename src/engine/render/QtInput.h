#pragma once

#include "InputEvents.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace engine {

class InputDispatcher;

// Qt input turned into the engine's: the left button is touch 0, every button also a mouse event,
// the wheel a scroll, keys the engine's key codes.
EventKeyboard::KeyCode keyCodeFromQt(const QKeyEvent& event);
void dispatchMousePress(InputDispatcher& dispatcher, const QMouseEvent& event);
void dispatchMouseMove(InputDispatcher& dispatcher, const QMouseEvent& event);
void dispatchMouseRelease(InputDispatcher& dispatcher, const QMouseEvent& event);
void dispatchWheel(InputDispatcher& dispatcher, const QWheelEvent& event);
// Key presses, auto-repeated ones included (a held arrow key keeps nudging); only the final release
// of a held key is delivered, not the releases Qt interleaves with its repeats.
void dispatchKey(InputDispatcher& dispatcher, const QKeyEvent& event);

} // namespace engine
