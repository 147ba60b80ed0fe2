// Qt input on a view becomes the engine's touches, mouse events and key codes.
#include "engine/render/GLView.h"
#include "engine/render/Node.h"
#include "engine/render/QtInput.h"
#include "engine/render/Scene.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace engine;
using KeyCode = EventKeyboard::KeyCode;

TEST(QtInputTest, KeysMapToTheEngineCodes)
{
    // Each case pairs a Qt key and its modifiers with the expected engine code. Return and keypad
    // Enter are expected to map to different codes.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyCode expected;
    };
    for (const Case& c : {Case{Qt::Key_Left, {}, KeyCode(26)}, Case{Qt::Key_Down, {}, KeyCode(29)},
                          Case{Qt::Key_Return, {}, KeyCode(164)}, Case{Qt::Key_Enter, Qt::KeypadModifier, KeyCode(35)},
                          Case{Qt::Key_Delete, {}, KeyCode(23)}, Case{Qt::Key_Control, Qt::ControlModifier, KeyCode(14)},
                          Case{Qt::Key_Z, Qt::ControlModifier, KeyCode(149)}, Case{Qt::Key_Y, {}, KeyCode(148)}}) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(keyCodeFromQt(event), c.expected) << c.key;
    }
}

TEST(QtInputTest, LeftButtonIsTouchZeroAtTheViewLocation)
{
    GLView view;
    view.resize(200, 100);
    std::vector<Vec2> touches;
    int scrolls = 0;
    EventListenerTouchOneByOne* touch = EventListenerTouchOneByOne::create();
    // Only the left button starts touches, always with ID 0.
    touch->onTouchBegan = [&](Touch* t, Event*) {
        EXPECT_EQ(t->getID(), 0);
        touches.push_back(t->getLocationInView());
        return true;
    };
    touch->onTouchMoved = [&](Touch* t, Event*) { touches.push_back(t->getLocationInView()); };
    EventListenerMouse* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [&](EventMouse* e) { scrolls += int(e->getScrollY()); };
    view.getInputDispatcher().addEventListenerWithFixedPriority(touch, 1);
    view.getInputDispatcher().addEventListenerWithFixedPriority(mouse, 1);

    // The positions are view-local, and the touches report them unchanged.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), QPointF(30, 20), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), QPointF(40, 25), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &move);
    // A right-button press must not start a touch, so only two touch entries are expected.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(&view, &right);
    // The angle delta is 240 upwards. The expected total of -2 means the wheel is counted in steps
    // of 120, with the sign flipped.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&view, &wheel);

    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0], Vec2(30, 20));
    EXPECT_EQ(touches[1], Vec2(40, 25));
    EXPECT_EQ(scrolls, -2);
    // Clearing the pool releases the autoreleased listeners.
    AutoreleasePool::getInstance().clear();
}

TEST(QtInputTest, InputNoLayerTakesReachesTheView)
{
    Scene scene;
    scene.resize(200, 100);
    auto* layer = new Layer();
    scene.addLayer(layer);
    std::vector<int> keys;
    int touches = 0;
    EventListenerKeyboard* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { keys.push_back(int(code)); };
    EventListenerTouchOneByOne* touch = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, and touches counts how often a touch begins.
    touch->onTouchBegan = [&](Touch*, Event*) { return ++touches > 0; };
    scene.getGLView()->getInputDispatcher().addEventListenerWithFixedPriority(keyboard, 1);
    scene.getGLView()->getInputDispatcher().addEventListenerWithFixedPriority(touch, 1);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), QPointF(30, 20), Qt::LeftButton, Qt::LeftButton, {});
    // Events are sent to the layer, not the view. The view's dispatcher must still see one touch
    // and the Delete key.
    QCoreApplication::sendEvent(layer, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, {});
    QCoreApplication::sendEvent(layer, &key);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, std::vector<int>{23});
    AutoreleasePool::getInstance().clear();
}

TEST(QtInputTest, HeldKeyRepeatsPressesAndReleasesOnce)
{
    Node* root = Node::create();
    // The dispatcher is rooted at a bare node, so no view is needed.
    InputDispatcher dispatcher(root);
    std::vector<std::pair<int, bool>> events;
    EventListenerKeyboard* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { events.push_back({int(code), true}); };
    keyboard->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { events.push_back({int(code), false}); };
    dispatcher.addEventListenerWithFixedPriority(keyboard, 1);

    // Qt's auto-repeat: press, then release/press pairs marked as repeats, then the real release.
    dispatchKey(dispatcher, QKeyEvent(QEvent::KeyPress, Qt::Key_Left, {}));
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat.
        dispatchKey(dispatcher, QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, {}, QString(), true));
        dispatchKey(dispatcher, QKeyEvent(QEvent::KeyPress, Qt::Key_Left, {}, QString(), true));
    }
    dispatchKey(dispatcher, QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, {}));
    // Every press reaches onKeyPressed, but the repeat releases are dropped: four presses (one
    // real, three repeated) and a single release.
    const std::vector<std::pair<int, bool>> expected{{26, true}, {26, true}, {26, true}, {26, true}, {26, false}};
    EXPECT_EQ(events, expected);
    AutoreleasePool::getInstance().clear();
}
