// Picking maths and zoom of the scene base, with a top camera at (0, 0, 350) over a 1920 x 1080 view.
#include "app/AppDocument.h"
#include "app/BaseScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr float kFieldOfView = 60.0f;
constexpr float kDistance = 350.0f;

class BaseSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The aspect ratio matches the 1920 x 1080 viewport set below.
        camera = Camera::createPerspective(kFieldOfView, 1920.0f / 1080.0f, 1.0f, 10000.0f);
        // Retained so the camera outlives the autorelease pool; TearDown balances this.
        camera->retain();
        camera->setPosition3D(Vec3(0, 0, kDistance));
        camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
        camera->setViewportSize(Size(1920, 1080));
        scene.camera = camera;
        scene.pickCamera = camera;
    }
    void TearDown() override
    {
        camera->release();
        AutoreleasePool::getInstance().clear();
    }

    BaseScene scene;
    Camera* camera = nullptr;
};

TEST_F(BaseSceneTest, GroundPointsProjectBackToTheirPixels)
{
    // Samples a 9 x 7 grid every 240 and 180 pixels, edges included. Each pick must land on z = 0
    // and project back within half a pixel.
    for (float x = 0.0f; x <= 1920.0f; x += 240.0f)
        for (float y = 0.0f; y <= 1080.0f; y += 180.0f) {
            const std::optional<Vec3> ground = scene.screenToGround(Vec2(x, y));
            ASSERT_TRUE(ground.has_value());
            EXPECT_FLOAT_EQ(ground->z, 0.0f);
            const Vec2 back = camera->project(*ground);
            EXPECT_NEAR(back.x, x, 0.5f);
            EXPECT_NEAR(back.y, y, 0.5f);
        }
}

TEST_F(BaseSceneTest, PixelWorldSizeMatchesTheViewingAngle)
{
    // The visible height at distance d is 2 d tan(fov/2): 700 * tan 30° is about 404.1, and
    // divided over 1080 rows that gives about 0.374 world units per pixel.
    const float expected = 2.0f * kDistance * std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f) / 1080.0f;
    EXPECT_NEAR(scene.getPixelWorldSize(), expected, expected * 1e-3f);
}

TEST_F(BaseSceneTest, RayAlongTheGroundHitsNothingAndPixelSizeKeepsItsLastValue)
{
    const float before = scene.getPixelWorldSize();
    // The eye sits 50 above the ground looking along +y with z up, so the central ray runs
    // parallel to the ground.
    camera->setPosition3D(Vec3(0, -500, 50));
    camera->lookAt(Vec3(0, 0, 50), Vec3::UNIT_Z);
    EXPECT_FALSE(scene.screenToGround(Vec2(960, 540)).has_value());
    EXPECT_FALSE(scene.screenToGround(Vec2(960, 0)).has_value()); // above the horizon: behind the eye
    // The bottom row looks downward and reaches the ground.
    EXPECT_TRUE(scene.screenToGround(Vec2(960, 1080)).has_value());
    // The pixel size keeps its last value after these picks.
    EXPECT_FLOAT_EQ(scene.getPixelWorldSize(), before);
}

TEST_F(BaseSceneTest, ZoomFactorIsDistanceOver350)
{
    // 700 over 350 gives the factor 2 checked below.
    scene.cameraDistance = 350.0f;
    EXPECT_FLOAT_EQ(scene.getZoomFactor(), 1.0f);
    scene.cameraDistance = 700.0f;
    EXPECT_FLOAT_EQ(scene.getZoomFactor(), 2.0f);
}

TEST_F(BaseSceneTest, BaseLightsGoIntoThe3DLayer)
{
    // Retained so the layer outlives pool clears, since initLights needs a 3D layer to add to.
    scene.layer3D = Node::create();
    scene.layer3D->retain();
    scene.initLights();
    // The three children are the ambient, directional and point lights.
    EXPECT_EQ(scene.layer3D->getChildrenCount(), 3u);
    EXPECT_TRUE(scene.ambientLight->isEnabled());
    EXPECT_TRUE(scene.directionLight->isEnabled());
    EXPECT_FALSE(scene.pointLight->isEnabled());
    EXPECT_FLOAT_EQ(scene.pointLight->getRange(), 10000.0f);
    EXPECT_EQ(scene.directionLight->getColor(), Color3B(150, 150, 150));
    // The layer releases a 3D tree it never handed to a scene.
}

TEST_F(BaseSceneTest, MessageBoxGoesThroughTheInstalledFactory)
{
    std::string shown;
    BaseScene::setMessageDlgFactory([&](BaseScene*, const std::string& title, const std::string& content) {
        shown = title + "|" + content;
    });
    scene.showMessageDlg("Tip", "Nothing to do");
    EXPECT_EQ(shown, "Tip|Nothing to do");
    BaseScene::setMessageDlgFactory(nullptr);
}

} // namespace
