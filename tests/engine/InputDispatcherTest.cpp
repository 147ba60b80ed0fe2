// Delivery order and ownership of touches, mouse and key events.
#include "engine/render/InputDispatcher.h"
#include "engine/render/Node.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class InputDispatcherTest : public testing::Test {
protected:
    // front sits at z 5 above back at z 0, so it counts as nearer for scene-graph order. The root
    // is retained because create autoreleases.
    void SetUp() override
    {
        root = Node::create();
        root->retain();
        back = Node::create();
        front = Node::create();
        root->addChild(back, 0);
        root->addChild(front, 5);
        dispatcher = std::make_unique<InputDispatcher>(root);
    }
    void TearDown() override
    {
        // The dispatcher is destroyed before the root it was built on is released.
        dispatcher.reset();
        root->release();
        AutoreleasePool::getInstance().clear();
    }

    // A touch listener that records its calls under `name` and claims touches when `claim` is set.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The returned value decides ownership. Only a listener whose began returns true receives
        // the moves and the end of that touch.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += name + ".began ";
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch* t, Event*) {
            // The logged x shows which move reached the listener.
            log += name + ".moved(" + std::to_string(int(t->getLocationInView().x)) + ") ";
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log += name + ".ended "; };
        return listener;
    }

    Node* root = nullptr;
    Node* back = nullptr;
    Node* front = nullptr;
    std::unique_ptr<InputDispatcher> dispatcher;
    std::string log;
};

TEST_F(InputDispatcherTest, FrontMostNodeFirstThenFixedPriorities)
{
    // No listener claims, so all of them see began. Scene-graph listeners come first, front node
    // before back node, and then fixed priorities in ascending order, 1 before 2, whatever order
    // they were added in.
    dispatcher->addEventListenerWithFixedPriority(touchListener("fixed2", false, false), 2);
    dispatcher->addEventListenerWithFixedPriority(touchListener("fixed1", false, false), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", false, false), back);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", false, false), front);
    dispatcher->touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, "front.began back.began fixed1.began fixed2.began ");
}

TEST_F(InputDispatcherTest, OnlyOwnersGetMovesAndASwallowingOwnerStopsTheRest)
{
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", true, true), front);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", true, false), back);
    // front claims and swallows, so back never even sees began, although it would claim too.
    dispatcher->touchBegan(0, Vec2(1, 1));
    dispatcher->touchMoved(0, Vec2(7, 1));
    dispatcher->touchEnded(0, Vec2(8, 1));
    EXPECT_EQ(log, "front.began front.moved(7) front.ended ");

    log.clear();
    dispatcher->addEventListenerWithFixedPriority(touchListener("observer", false, false), 1);
    // A hidden front node gets nothing. back claims without swallowing, so the fixed observer
    // still sees began, but only the owner, back, receives the move.
    front->setVisible(false);
    dispatcher->touchBegan(0, Vec2(1, 1));
    dispatcher->touchMoved(0, Vec2(3, 1));
    EXPECT_EQ(log, "back.began observer.began back.moved(3) ");
}

TEST_F(InputDispatcherTest, RemovedNodesAndDetachedNodesGetNothing)
{
    Node* loose = Node::create();
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("loose", true, false), loose);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", true, false), front);
    // loose was never attached and front has been removed from the tree, so neither listener hears
    // the touch.
    root->removeChild(front);
    dispatcher->touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, "");
}

TEST_F(InputDispatcherTest, StoppedMouseAndKeyEventsGoNoFurther)
{
    std::string seen;
    EventListenerMouse* first = EventListenerMouse::create();
    first->onMouseScroll = [&](EventMouse* e) {
        seen += "first" + std::to_string(int(e->getScrollY())) + " ";
        // stopPropagation in the front listener keeps the scroll from reaching the back listener.
        e->stopPropagation();
    };
    EventListenerMouse* second = EventListenerMouse::create();
    second->onMouseScroll = [&](EventMouse*) { seen += "second "; };
    dispatcher->addEventListenerWithSceneGraphPriority(first, front);
    dispatcher->addEventListenerWithSceneGraphPriority(second, back);
    EventMouse scroll(EventMouse::MouseEventType::MOUSE_SCROLL, Vec2(0, 0));
    scroll.setScrollY(-1);
    dispatcher->mouse(scroll);
    EXPECT_EQ(seen, "first-1 ");

    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { seen += std::to_string(int(code)) + " "; };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    // The key listener records the code as an int, and KEY_Z prints as 149 after the earlier
    // scroll entry.
    dispatcher->key(EventKeyboard::KeyCode::KEY_Z, true);
    EXPECT_EQ(seen, "first-1 149 ");
}

} // namespace
