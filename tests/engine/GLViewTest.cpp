// A GL view draws its node tree: the ground grid's axes land where the camera projects them, frames leave
// no GL error, views can be made and destroyed repeatedly, and a lost context is recovered.
#include "app/BackGroundDrawNode3d.h"
#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "engine/render/BillBoard.h"
#include "engine/render/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/Texture2D.h"

#include "support/GlViewWait.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using testsupport::waitUntilValid;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

// Fills a view with a top camera at (0, 0, 500), the grid, and a filled and a strip node.
void populate(GLView& view)
{
    Camera* camera = Camera::createPerspective(60.0f, float(kWidth) / float(kHeight), 1.0f, 5000.0f);
    camera->setPosition3D(Vec3(0, 0, 500));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Y);
    view.getRoot()->addChild(camera, 0, 1);
    view.getRoot()->addChild(BackGroundDrawNode3d::create());
    DrawNode3D* rect = DrawNode3D::create(1);
    rect->setRect(Vec3(-100, -100, 0), Vec3(-60, -60, 0), Color4B(0, 0, 255, 255));
    view.getRoot()->addChild(rect);
    DrawNode3D* strip = DrawNode3D::create(2);
    strip->drawLine(Vec3(50, -50, 1), Vec3(90, -90, 1), Color4F(1, 1, 0, 1));
    view.getRoot()->addChild(strip);
}

// Whether a pixel near `at` is clearly of the given channel (smoothed lines blend with the background).
bool hasColourNear(const QImage& image, Vec2 at, int channel)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(int(at.x) + dx, int(at.y) + dy);
            const int values[3] = {c.red(), c.green(), c.blue()};
            bool match = values[channel] > 150;
            for (int other = 0; other < 3; ++other)
                match = match && (other == channel || values[channel] - values[other] > 50);
            if (match)
                return true;
        }
    return false;
}

class GLViewTest : public testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

TEST_F(GLViewTest, AxesAreDrawnWhereTheCameraProjectsThem)
{
    GLView view;
    view.resize(kWidth, kHeight);
    populate(view);
    view.show();
    ASSERT_TRUE(waitUntilValid(view));
    const QImage image = view.grabFramebuffer();
    ASSERT_EQ(image.width(), kWidth);
    EXPECT_EQ(view.getLastGlError(), 0u);
    auto* camera = static_cast<Camera*>(view.getRoot()->getChildByTag(1));
    EXPECT_TRUE(hasColourNear(image, camera->project(Vec3(200, 0, 0)), 0));
    EXPECT_TRUE(hasColourNear(image, camera->project(Vec3(0, 200, 0)), 1));
    EXPECT_TRUE(hasColourNear(image, camera->project(Vec3(-80, -80, 0)), 2));
    EXPECT_FALSE(hasColourNear(image, camera->project(Vec3(200, 25, 0)), 0));
}

// A 16 x 16 texture's pixels, all opaque magenta.
std::vector<uint8_t> magentaPixels()
{
    std::vector<uint8_t> magenta(16 * 16 * 4);
    for (std::size_t i = 0; i < magenta.size(); i += 4) {
        magenta[i] = 255;
        magenta[i + 2] = 255;
        magenta[i + 3] = 255;
    }
    return magenta;
}

// The populated view, its camera looking down at the origin from the front and above.
Camera* populateSeenFromFrontAbove(GLView& view)
{
    view.resize(kWidth, kHeight);
    populate(view);
    auto* camera = static_cast<Camera*>(view.getRoot()->getChildByTag(1));
    camera->setPosition3D(Vec3(0, -400, 300));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Z);
    return camera;
}

TEST_F(GLViewTest, BillboardsAndLabelsFaceTheCamera)
{
    GLView view;
    Camera* camera = populateSeenFromFrontAbove(view);
    const std::vector<uint8_t> magenta = magentaPixels();
    BillBoard* board = BillBoard::create(Texture2D::create(magenta, 16, 16), Size(40, 40));
    board->setPosition3D(Vec3(-100, 0, 50));
    view.getRoot()->addChild(board);
    Label* label = Label::create("XYZ", 32, Color3B(0, 0, 0));
    label->setPosition3D(Vec3(100, 0, 50));
    view.getRoot()->addChild(label);
    view.show();
    ASSERT_TRUE(waitUntilValid(view));
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    const Vec2 centre = camera->project(Vec3(-100, 0, 50));
    const Vec2 corner = camera->project(Vec3(-100 + 18, 0, 50 + 18 * 0.8f));
    for (const Vec2 at : {centre, corner}) {
        const QColor c = image.pixelColor(int(at.x), int(at.y));
        EXPECT_GT(c.red(), 200);
        EXPECT_GT(c.blue(), 200);
        EXPECT_LT(c.green(), 60);
    }
    const Vec2 text = camera->project(Vec3(100, 0, 50));
    int dark = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -30; dx <= 30; ++dx)
            dark += image.pixelColor(int(text.x) + dx, int(text.y) + dy).lightness() < 80;
    EXPECT_GT(dark, 10);
}

// Two boards turned a quarter about the y axis: the one facing the camera still shows its face, the one
// that does not lies in its own turned plane, seen edge on, and leaves the view beside its centre empty.
TEST_F(GLViewTest, ABillboardThatDoesNotFaceTheCameraLiesInItsOwnPlane)
{
    GLView view;
    Camera* camera = populateSeenFromFrontAbove(view);
    const std::vector<uint8_t> magenta = magentaPixels();
    const float xs[] = {-100.0f, 100.0f};
    for (const float x : xs) {
        BillBoard* board = BillBoard::create(Texture2D::create(magenta, 16, 16), Size(40, 40));
        board->setPosition3D(Vec3(x, 0, 50));
        board->setRotation3D(Vec3(0, 90, 0));
        board->setFacingCamera(x < 0.0f);
        view.getRoot()->addChild(board);
    }
    view.show();
    ASSERT_TRUE(waitUntilValid(view));
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    const auto isMagenta = [&](const Vec3& at) {
        const Vec2 p = camera->project(at);
        const QColor c = image.pixelColor(int(p.x), int(p.y));
        return c.red() > 200 && c.blue() > 200 && c.green() < 60;
    };
    EXPECT_TRUE(isMagenta(Vec3(-100 + 15, 0, 50))) << "facing";
    EXPECT_FALSE(isMagenta(Vec3(100 + 15, 0, 50))) << "in its own plane";
    EXPECT_TRUE(isMagenta(Vec3(100, 0, 50 + 10))) << "in its own plane";
}

TEST_F(GLViewTest, RepeatedViewsLeaveNoErrorBehind)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        auto view = std::make_unique<GLView>();
        view->resize(kWidth / 4, kHeight / 4);
        populate(*view);
        view->show();
        ASSERT_TRUE(waitUntilValid(*view));
        view->grabFramebuffer();
        ASSERT_EQ(view->getLastGlError(), 0u) << "cycle " << cycle;
        view.reset();
        AutoreleasePool::getInstance().clear();
    }
}

TEST_F(GLViewTest, NewContextRebuildsTheTreeAndAnnouncesIt)
{
    int announced = 0;
    EventListenerCustom* listener = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "event_come_to_foreground", [&](EventCustom*) { ++announced; });
    QWidget first;
    QWidget second;
    auto* view = new GLView(&first);
    view->resize(kWidth, kHeight);
    populate(*view);
    first.resize(kWidth, kHeight);
    first.show();
    ASSERT_TRUE(waitUntilValid(*view));
    view->grabFramebuffer();

    // Moving the view to another window replaces its context.
    view->setParent(&second);
    second.resize(kWidth, kHeight);
    second.show();
    view->show();
    ASSERT_TRUE(waitUntilValid(*view));
    const QImage image = view->grabFramebuffer();
    EXPECT_EQ(view->getLastGlError(), 0u);
    auto* camera = static_cast<Camera*>(view->getRoot()->getChildByTag(1));
    EXPECT_TRUE(hasColourNear(image, camera->project(Vec3(200, 0, 0)), 0));
    EXPECT_GE(announced, 1);
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

} // namespace
