// Actions on nodes, advanced by the director's scheduler as a fake clock.
#include "engine/core/Director.h"
#include "engine/render/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The node is retained in SetUp so that clearing the autorelease pool cannot free it during a
// test. TearDown releases it first and then clears the pool.
class ActionTest : public testing::Test {
protected:
    void SetUp() override
    {
        node = Node::create();
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        AutoreleasePool::getInstance().clear();
    }
    // The span is split into equal frames. For example, 0.4 s over 24 frames gives 24 calls of
    // 1/60 s each.
    static void advance(float seconds, int frames)
    {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->mainLoop(seconds / static_cast<float>(frames));
    }

    Node* node = nullptr;
};

TEST_F(ActionTest, SpawnThenCallRunsEachPartToItsEnd)
{
    int calls = 0;
    node->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.4f, 0.001f), MoveBy::create(0.8f, Vec3(10, 20, 0)),
                                                     RotateBy::create(0.8f, 1080.0f)}),
                                      CallFunc::create([&] { ++calls; })}));
    // After 0.4 s the 0.4 s scale has ended, while the 0.8 s move is about half done at x ≈ 5. The
    // call waits for the whole spawn, which lasts as long as its longest part.
    advance(0.4f, 24);
    EXPECT_NEAR(node->getScaleX(), 0.001f, 1e-4f);
    EXPECT_NEAR(node->getPosition3D().x, 5.0f, 0.2f);
    EXPECT_EQ(calls, 0);
    // A total of 0.9 s passes the 0.8 s spawn. The call runs once, every part sits at its end
    // value, no action is left, and a further second does not call again.
    advance(0.5f, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPosition3D().x, 10.0f, 1e-4f);
    EXPECT_NEAR(node->getPosition3D().y, 20.0f, 1e-4f);
    EXPECT_NEAR(node->getRotation3D().z, 1080.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    advance(1.0f, 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, MoveToEndsAtItsTarget)
{
    node->setPosition3D(Vec3(1, 1, 1));
    node->runAction(MoveTo::create(0.5f, Vec3(3, -1, 2)));
    // Seven frames of 0.6/7 s overshoot the 0.5 s duration, yet the position must equal the target
    // exactly, with no overshoot.
    advance(0.6f, 7);
    EXPECT_EQ(node->getPosition3D(), Vec3(3, -1, 2));
}

TEST_F(ActionTest, RemovingANodeWithCleanupStopsItsActions)
{
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child, 1, 7);
    int calls = 0;
    child->runAction(Sequence::create({MoveBy::create(0.5f, Vec3(1, 0, 0)), CallFunc::create([&] { ++calls; })}));
    // After 0.2 s of the 0.5 s move, the child tagged 7 is removed. The sequence must stop there,
    // so its call never runs and the action manager holds nothing for the child.
    advance(0.2f, 2);
    parent->removeChildByTag(7);
    advance(1.0f, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(child), 0u);
    parent->release();
}

TEST_F(ActionTest, CallThatRemovesItsOwnNodeEndsCleanly)
{
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    bool called = false;
    // The call removes and cleans up its own node while that node's sequence is still running. The
    // frames afterwards must go on without trouble, and the parent must end with no children.
    child->runAction(Sequence::create({ScaleTo::create(0.1f, 2.0f), CallFunc::create([&] {
                                           called = true;
                                           child->removeFromParentAndCleanup(true);
                                       })}));
    advance(0.3f, 6);
    EXPECT_TRUE(called);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

} // namespace
