// The gizmo and the sketch curve on screen: every mode draws without a GL error, and the sketch node
// leaves the depth test as it found it.
#include <GL/glew.h>

#include "app/BaseScene.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "geometry/LetterFixtures.h"
#include "geometry/LetterModel.h"

#include "support/GlViewWait.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Notes whether depth testing is on when its draw command runs; switches it on first when asked to.
class DepthProbe : public Node {
public:
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        renderer->addCommand({getGlobalZOrder(), [this] {
                                  if (switchOn)
                                      glEnable(GL_DEPTH_TEST);
                                  depthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
                              }});
    }
    bool switchOn = false;
    bool depthOn = false;
};

class GizmoGlTest : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(640, 480);
        camera = Camera::createPerspective(60.0f, 640.0f / 480.0f, 1.0f, 5000.0f);
        camera->setPosition3D(Vec3(0, -300, 400));
        camera->lookAt(Vec3::ZERO, Vec3::UNIT_Z);
        view.getRoot()->addChild(camera);
        scene.camera = camera;
        scene.pickCamera = camera;
        scene.cameraDistance = 350.0f;
        letters.emplace_back().body = testletters::boxMesh(Vec3(-50, -10, 0), Vec3(50, 10, 10));
        gizmo = TransCtrlSphere::create(&scene, &letters);
        ASSERT_NE(gizmo, nullptr);
        gizmo->camera = camera;
        view.getRoot()->addChild(gizmo);
        view.show();
        ASSERT_TRUE(testsupport::waitUntilValid(view));
    }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }

    void drawFrame()
    {
        view.grabFramebuffer();
        EXPECT_EQ(view.getLastGlError(), 0u);
    }

    GLView view;
    BaseScene scene;
    Camera* camera = nullptr;
    std::vector<LetterModel> letters;
    TransCtrlSphere* gizmo = nullptr;
};

} // namespace

TEST_F(GizmoGlTest, EveryModeDrawsWithoutAGlError)
{
    for (int mode : {1, 2, 3, 0}) {
        SCOPED_TRACE(mode);
        gizmo->setMode(mode);
        gizmo->attachToModel(0);
        drawFrame();
    }
}

TEST_F(GizmoGlTest, SketchLeavesTheDepthTestOn)
{
    SketchSpline* sketch = SketchSpline::create();
    sketch->camera = camera;
    sketch->curve.points = {Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(50, 50, 0), Vec3(0, 50, 0)};
    sketch->buildFromPoints();
    sketch->rebuildVertices(10.0f, Color4B(31, 162, 255, 255), Color4B(0, 131, 224, 255));
    // Drawn in this order: a letter-like node that wants depth testing, the sketch, then the next letter.
    auto* before = createNode<DepthProbe>();
    before->switchOn = true;
    auto* after = createNode<DepthProbe>();
    view.getRoot()->addChild(before);
    view.getRoot()->addChild(sketch);
    view.getRoot()->addChild(after);
    drawFrame();
    EXPECT_TRUE(after->depthOn);
}
