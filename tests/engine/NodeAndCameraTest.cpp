// The node tree, node transforms, the camera's projection, unprojection and frustum test, and the frames
// that node changes ask for.
#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/Node.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Tests create nodes that go into the autorelease pool. Clearing it after each test frees the ones
// that were not retained, so nothing carries over into the next test.
class RenderTreeTest : public testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

TEST_F(RenderTreeTest, ChildrenAreFoundByTagAndNameAndReleasedWithTheirParent)
{
    Node* root = Node::create();
    // Both nodes are retained so they outlive any pool drain, and each retain is matched by a
    // release at the end.
    root->retain();
    Node* child = Node::create();
    child->retain();
    // The last argument, 42, is the tag that getChildByTag looks up.
    root->addChild(child, 1, 42);
    root->addChild(Node::create(), 0, "grid");
    EXPECT_EQ(root->getChildByTag(42), child);
    EXPECT_NE(root->getChildByName("grid"), nullptr);
    EXPECT_EQ(child->getParent(), root);
    // Removing the child clears both its parent link and the parent's tag lookup.
    root->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    child->release();
    root->release();
}

TEST_F(RenderTreeTest, CameraMaskReachesChildren)
{
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    // The mask is set only on the parent; the child is expected to carry the same value, 8.
    root->setCameraMask(static_cast<unsigned short>(CameraFlag::USER3));
    EXPECT_EQ(child->getCameraMask(), 8);
}

TEST_F(RenderTreeTest, WorldTransformComposesParentAndChild)
{
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setPosition3D(Vec3(10, 0, 0));
    // Worked: the child's point (1,0,0) scaled by 2 is (2,0,0). Moved by the child's position it
    // becomes (3,0,0) in root space. The root's 90-degree turn about z makes it (0,3,0), and the
    // root's position adds 10 to x, giving (10,3).
    root->setRotation3D(Vec3(0, 0, 90));
    child->setPosition3D(Vec3(1, 0, 0));
    child->setScale(2.0f);
    const Vec3 p = child->getNodeToWorldTransform().transformPoint(Vec3(1, 0, 0));
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
}

Camera* topCamera()
{
    // Shared setup: a perspective camera 350 units up +z, looking at the origin with +y up, on a
    // 1920 by 1080 viewport.
    Camera* camera = Camera::createPerspective(60.0f, 1920.0f / 1080.0f, 1.0f, 10000.0f);
    camera->setPosition3D(Vec3(0, 0, 350));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    camera->setViewportSize(Size(1920, 1080));
    return camera;
}

TEST_F(RenderTreeTest, ProjectGivesViewPixelsWithYDown)
{
    Camera* camera = topCamera();
    // The origin lies on the view axis, so it projects to the viewport centre, (960,540).
    const Vec2 centre = camera->project(Vec3::ZERO);
    EXPECT_NEAR(centre.x, 960.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 540.0f, 1e-3f);
    // Moving up in +y gives a smaller pixel y, because view pixels count y downwards.
    EXPECT_LT(camera->project(Vec3(0, 50, 0)).y, 540.0f);
    EXPECT_GT(camera->project(Vec3(50, 0, 0)).x, 960.0f);
}

TEST_F(RenderTreeTest, UnprojectInvertsProject)
{
    Camera* camera = topCamera();
    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(120, -40, 0), Vec3(-70, 90, 30)}) {
        const Vec2 screen = camera->project(world);
        // Depths 0 and 1 unproject to the near-plane and far-plane points under the same pixel.
        // The world point must lie on the line through them, so the two directions have a dot
        // product of 1.
        const Vec3 nearPoint = camera->unproject(Vec3(screen.x, screen.y, 0.0f));
        const Vec3 farPoint = camera->unproject(Vec3(screen.x, screen.y, 1.0f));
        const Vec3 towards = (world - nearPoint).getNormalized();
        const Vec3 along = (farPoint - nearPoint).getNormalized();
        EXPECT_NEAR(towards.dot(along), 1.0f, 1e-5f);
    }
    // The camera sits at z=350 with its near plane 1 unit ahead, so the centre at depth 0
    // unprojects to z=349.
    EXPECT_NEAR(camera->unproject(Vec3(960, 540, 0.0f)).z, 349.0f, 1e-2f);
}

TEST_F(RenderTreeTest, FrustumTestKeepsBoxesInViewOnly)
{
    Camera* camera = topCamera();
    EXPECT_TRUE(camera->isVisibleInFrustum(AABB(Vec3(-5, -5, 0), Vec3(5, 5, 10))));
    // A box 5000 units to the side is outside the view.
    EXPECT_FALSE(camera->isVisibleInFrustum(AABB(Vec3(5000, 0, 0), Vec3(5010, 10, 10))));
    // A box at z 400 to 410 lies behind the camera at z=350.
    EXPECT_FALSE(camera->isVisibleInFrustum(AABB(Vec3(-5, -5, 400), Vec3(5, 5, 410))));
}

} // namespace

namespace {

// True when the change asked the director for a frame.
bool asksForAFrame(const std::function<void()>& change)
{
    Director* director = Director::getInstance();
    director->mainLoop(0.0f); // takes any ask made before
    // Only what the change does, between the frame run above and this check, decides the result.
    change();
    return director->isFrameRequested();
}

TEST_F(RenderTreeTest, ChangesOfWhatIsShownAskForAFrame)
{
    // The director's frames drain the autorelease pool: the test holds its nodes.
    Node* node = Node::create();
    Node* child = Node::create();
    node->retain();
    child->retain();
    DrawNode3D* lines = DrawNode3D::create(0);
    node->addChild(lines);
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"position", [&] { node->setPosition3D(Vec3(1, 2, 3)); }},
        {"rotation", [&] { node->setRotation3D(Vec3(0, 90, 0)); }},
        {"scale", [&] { node->setScale(2.0f); }},
        {"visibility", [&] { node->setVisible(false); }},
        {"colour", [&] { node->setColor(Color3B(1, 2, 3)); }},
        {"camera mask", [&] { node->setCameraMask(2); }},
        {"new child", [&] { node->addChild(child); }},
        {"removed child", [&] { node->removeChild(child); }},
        {"lines", [&] { lines->drawLine(Vec3(0, 0, 0), Vec3(1, 0, 0), Color4F(1, 0, 0, 1)); }},
        {"line colours", [&] { lines->setAllColors(Color4B(0, 0, 0, 255)); }},
    };
    // The changes run in order on the same node, so the removed-child case depends on the
    // new-child case having added it first.
    for (const auto& test : changes)
        EXPECT_TRUE(asksForAFrame(test.change)) << test.name;
    // A name change is the negative case: it must not ask for a frame.
    EXPECT_FALSE(asksForAFrame([&] { node->setName("quiet"); })) << "a name is not shown";
    child->release();
    node->release();
}

} // namespace
