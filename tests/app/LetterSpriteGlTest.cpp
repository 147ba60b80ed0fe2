// Letter sprites on screen: colour bands by height, the outline and second colour of a selected sprite.
#include "app/MyEffect3D.h"
#include "app/MySprite3D.h"
#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"

#include "support/Fixtures.h"
#include "support/GlViewWait.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>

using namespace engine;

namespace {

// Size of the framebuffer. It also sets the camera's aspect ratio and the viewport width that must
// come back after rendering to a texture.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A box [-20, 20] x [-10, 10] x [0, 40] as a flat triangle list, counter-clockwise seen from outside.
std::vector<float> boxTriangles()
{
    // The box is 40 high, from z = 0 to z = 40, so half of its height lies at z = 20.
    const Vec3 lo(-20, -10, 0), hi(20, 10, 40);
    // Corners 0–3 form the bottom face (z = 0), going around; corners 4–7 form the top face in the
    // same order.
    const std::array<Vec3, 8> c = {Vec3(lo.x, lo.y, lo.z), Vec3(hi.x, lo.y, lo.z), Vec3(hi.x, hi.y, lo.z),
                                   Vec3(lo.x, hi.y, lo.z), Vec3(lo.x, lo.y, hi.z), Vec3(hi.x, lo.y, hi.z),
                                   Vec3(hi.x, hi.y, hi.z), Vec3(lo.x, hi.y, hi.z)};
    // The corners of each quad are ordered so the cross product points outward. For the bottom
    // face {0, 3, 2, 1}, (c3 − c0) = (0, 20, 0) and (c2 − c0) = (40, 20, 0), which give (0, 0,
    // −800), that is −z.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    std::vector<float> floats;
    for (const auto& q : quads) {
        // Each face has one flat normal, taken from its first triangle and used for all six of its
        // vertices.
        const Vec3 normal = Vec3::cross(c[q[1]] - c[q[0]], c[q[2]] - c[q[0]]).getNormalized();
        // Each quad is split along its 0–2 diagonal into (0, 1, 2) and (0, 2, 3). Six faces × six
        // vertices × six floats make 216 floats.
        for (int corner : {q[0], q[1], q[2], q[0], q[2], q[3]})
            for (float value : {c[corner].x, c[corner].y, c[corner].z, normal.x, normal.y, normal.z})
                floats.push_back(value);
    }
    // For each vertex, the position is followed by the normal, each as three floats.
    return floats;
}

class LetterSpriteGlTest : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(kWidth, kHeight);
        // A 40° field of view, aspect ratio 1920/1080, near plane 1 and far plane 5000.
        camera = Camera::createPerspective(40.0f, float(kWidth) / float(kHeight), 1.0f, 5000.0f);
        // The camera stands 300 in front of the box, along −y, and looks at mid-height z = 20 with
        // +z up, so the front face (y = −10) faces it.
        camera->setPosition3D(Vec3(0, -300, 60));
        camera->lookAt(Vec3(0, 0, 20), Vec3::UNIT_Z);
        view.getRoot()->addChild(camera);
        view.getRoot()->addChild(AmbientLight::create(Color3B(255, 255, 255)));
        sprite = MySprite3D::create();
        sprite->initWithVertices(boxTriangles());
        // The first band ends at half the height and is red; the other nine bands are blue. The
        // tests expect red below z = 20 and blue above it.
        const float fractions[10] = {0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        Color4F colours[10];
        colours[0] = Color4F(1, 0, 0, 1);
        for (int i = 1; i < 10; ++i)
            colours[i] = Color4F(0, 0, 1, 1);
        sprite->setLayerHeightColor(fractions, colours);
        MyEffect3DOutline* outline = MyEffect3DOutline::create();
        outline->setOutlineColor(Vec3(1, 0, 0));
        // The selected-sprite test looks for this red outline 2.5 pixels outside the left edge of
        // the box.
        outline->setOutlineWidth(0.005f);
        // Added with order 5, but the tests expect the sprite to report its only effect with order
        // −1.
        sprite->addEffect(outline, 5);
        // Z-order 1, tag 7.
        view.getRoot()->addChild(sprite, 1, 7);
        view.show();
        // If the view never becomes valid, the test stops here before any framebuffer is grabbed.
        ASSERT_TRUE(testsupport::waitUntilValid(view));
    }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }

    QColor pixelAt(const QImage& image, const Vec3& world, float dx = 0.0f) const
    {
        // Projects a world point to screen pixels. dx moves the sample sideways in pixels, and the
        // result is cut to whole pixels when indexing the image.
        const Vec2 p = camera->project(world);
        return image.pixelColor(int(p.x + dx), int(p.y));
    }

    GLView view;
    Camera* camera = nullptr;
    MySprite3D* sprite = nullptr;
};

TEST_F(LetterSpriteGlTest, BandsColourTheLowerAndUpperPart)
{
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    // Points on the front face at 20% and 80% of the height, one in each band.
    const QColor low = pixelAt(image, Vec3(0, -10, 8));
    const QColor high = pixelAt(image, Vec3(0, -10, 32));
    // The loose thresholds allow for lighting while still telling red from blue.
    EXPECT_GT(low.red(), 200);
    EXPECT_LT(low.blue(), 60);
    EXPECT_GT(high.blue(), 200);
    EXPECT_LT(high.red(), 60);
}

TEST_F(LetterSpriteGlTest, SelectedSpriteHasAnOutlineAndLooksDifferent)
{
    const QImage plain = view.grabFramebuffer();
    // The selection flag is set directly; update() asks for a redraw before the next grab.
    sprite->selected = true;
    view.update();
    const QImage chosen = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    ASSERT_EQ(sprite->effects().size(), 1u);
    EXPECT_EQ(sprite->effects().front().order, -1);

    // Middle of the left silhouette edge, on the plane of the front face.
    const Vec3 leftEdge(-20, -10, 20);
    const QColor outsidePlain = pixelAt(plain, leftEdge, -2.5f);
    const QColor outsideChosen = pixelAt(chosen, leftEdge, -2.5f);
    // Before selection, that point must not already look like the red outline.
    EXPECT_FALSE(outsidePlain.red() > 200 && outsidePlain.green() < 60);
    EXPECT_GT(outsideChosen.red(), 200);
    EXPECT_LT(outsideChosen.green(), 60);
    EXPECT_LT(outsideChosen.blue(), 60);

    const QColor insidePlain = pixelAt(plain, Vec3(0, -10, 32));
    const QColor insideChosen = pixelAt(chosen, Vec3(0, -10, 32));
    // Inside the box, the selected sprite must be drawn in a different colour.
    EXPECT_NE(insidePlain, insideChosen);
}

TEST_F(LetterSpriteGlTest, RenderTextureImageShowsTheLetterAndTheViewStaysRight)
{
    view.grabFramebuffer();
    RenderTexture* texture = RenderTexture::create(256, 256);
    // Draws the scene through the default camera into a 256 × 256 texture.
    ASSERT_TRUE(view.renderToTexture(texture, static_cast<unsigned short>(CameraFlag::DEFAULT)));
    EXPECT_EQ(view.getLastGlError(), 0u);
    testsupport::TempDir folder;
    ASSERT_TRUE(texture->saveToFile(folder.file("thumb.png")));
    const QImage thumbnail(QString::fromStdString(folder.file("thumb.png")));
    ASSERT_EQ(thumbnail.size(), QSize(256, 256));
    // The centre of the thumbnail should fall on the box, in either band.
    const QColor centre = thumbnail.pixelColor(128, 128);
    EXPECT_TRUE(centre.red() > 150 || centre.blue() > 150) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 80);
    // A corner pixel shows the background, which must be exactly (238, 239, 240).
    EXPECT_EQ(thumbnail.pixelColor(5, 5), QColor(238, 239, 240));
    // Rendering to the texture must give the camera back its full window viewport.
    EXPECT_FLOAT_EQ(camera->getViewportSize().width, float(kWidth));

    view.update();
    const QImage after = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    // The window still draws both bands after the offscreen pass.
    EXPECT_GT(pixelAt(after, Vec3(0, -10, 8)).red(), 200);
    EXPECT_GT(pixelAt(after, Vec3(0, -10, 32)).blue(), 200);
}

TEST_F(LetterSpriteGlTest, SpriteOutsideTheViewIsNotDrawn)
{
    // Moved 5000 along x, well outside the view cone.
    sprite->setPosition3D(Vec3(5000, 0, 0));
    view.grabFramebuffer();
    // A culled sprite yields no draw batch.
    EXPECT_EQ(view.getRenderer().getDrawnBatches(), 0);
    sprite->setPosition3D(Vec3::ZERO);
    view.update();
    view.grabFramebuffer();
    // Back in view, the box is drawn in exactly one batch.
    EXPECT_EQ(view.getRenderer().getDrawnBatches(), 1);
}

} // namespace
