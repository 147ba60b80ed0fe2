// The editor on screen: the program's next scene after the splash is the editor, it draws a frame with its
// grid and outlines over the grey background, and its key nodes hang in the view's tree.
#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "editor/MainScene.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/GLView.h"
#include "engine/render/Node.h"
#include "engine/render/Scene.h"
#include "engine/ui/SceneHostWindow.h"

#include "support/GlViewWait.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using engine::Vec2;
using engine::Vec3;

namespace {

class MainSceneGlTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->sourceOutlines.resize(1);
        document->workingOutlines = {{Vec2(-40, 20), Vec2(40, 20), Vec2(40, 60), Vec2(-40, 60)}};
        window = std::make_unique<engine::SceneHostWindow>();
        scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stopAnimation();
        window->show();
        ASSERT_TRUE(testsupport::waitUntilValid(*scene->getGLView()));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine::AutoreleasePool::getInstance().clear();
        AppDocument* document = AppDocument::getInstance();
        document->sourceOutlines.clear();
        document->workingOutlines.clear();
    }

    std::unique_ptr<engine::SceneHostWindow> window;
    engine::Scene* scene = nullptr;
};

TEST_F(MainSceneGlTest, TheEditorDrawsItsViewWithTheKeyNodesInTheTree)
{
    auto* editor = dynamic_cast<MainScene*>(scene->findChild<QWidget*>("mainScene"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(g_mainScene, editor);
    engine::Node* layer3D = scene->getGLView()->getRoot()->getChildByName("layer3D");
    ASSERT_EQ(layer3D, editor->layer3D);
    EXPECT_EQ(layer3D->getChildByName("camera1"), editor->camera);
    for (engine::Node* node : {static_cast<engine::Node*>(editor->outlineNode), static_cast<engine::Node*>(editor->gizmo),
                               static_cast<engine::Node*>(editor->letterNode), editor->groundGrid})
        EXPECT_EQ(node->getParent(), layer3D);

    const QImage frame = scene->getGLView()->grabFramebuffer();
    EXPECT_EQ(scene->getGLView()->getLastGlError(), 0u);
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100)) << "grey background";
    // The top edge of the outline rectangle, drawn in cyan at its projected place.
    const Vec2 onOutline = editor->camera->project(Vec3(0, 60, 0));
    const qreal ratio = scene->getGLView()->devicePixelRatioF();
    bool cyan = false;
    for (int dy = -2; dy <= 2 && !cyan; ++dy) {
        const QColor c = frame.pixelColor(int(onOutline.x * ratio), int(onOutline.y * ratio) + dy);
        cyan = c.red() < 60 && c.green() > 200 && c.blue() > 200;
    }
    EXPECT_TRUE(cyan) << "no outline at (" << onOutline.x << ", " << onOutline.y << ")";
}

} // namespace
