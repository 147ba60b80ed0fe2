// The editor on screen: the program's next scene after the splash is the editor, it draws a frame with its
// grid and outlines over the grey background, and its key nodes hang in the view's tree.
#include "EditorGlSceneTest.h"
#include "EditorSceneTest.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/Node.h"

#include <QImage>

#include <gtest/gtest.h>

using engine::Vec2;
using engine::Vec3;

namespace {

class MainSceneGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->sourceOutlines.resize(1);
        document->workingOutlines = {{Vec2(-40, 20), Vec2(40, 20), Vec2(40, 60), Vec2(-40, 60)}};
        openEditor();
    }
};

TEST_F(MainSceneGlTest, TheEditorDrawsItsViewWithTheKeyNodesInTheTree)
{
    EXPECT_EQ(editor::g_mainScene, mainScene);
    engine::Node* layer3D = scene->getGLView()->getRoot()->getChildByName("layer3D");
    ASSERT_EQ(layer3D, mainScene->layer3D);
    EXPECT_EQ(layer3D->getChildByName("camera1"), mainScene->camera);
    using scenetest::viewNode;
    EXPECT_NE(viewNode<engine::DrawNode3D>(*mainScene, "outlineNode"), nullptr);
    EXPECT_NE(viewNode<TransCtrlSphere>(*mainScene, "gizmo"), nullptr);
    EXPECT_NE(viewNode<Model3DDrawNode>(*mainScene, "letterNode"), nullptr);
    EXPECT_NE(viewNode<engine::Node>(*mainScene, "groundGrid"), nullptr);

    const QImage frame = scene->getGLView()->grabFramebuffer();
    EXPECT_EQ(scene->getGLView()->getLastGlError(), 0u);
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100)) << "grey background";
    // The top edge of the outline rectangle, drawn in cyan at its projected place.
    const Vec2 onOutline = mainScene->camera->project(Vec3(0, 60, 0));
    const qreal ratio = scene->getGLView()->devicePixelRatioF();
    bool cyan = false;
    for (int dy = -2; dy <= 2 && !cyan; ++dy) {
        const QColor c = frame.pixelColor(int(onOutline.x * ratio), int(onOutline.y * ratio) + dy);
        cyan = c.red() < 60 && c.green() > 200 && c.blue() > 200;
    }
    EXPECT_TRUE(cyan) << "no outline at (" << onOutline.x << ", " << onOutline.y << ")";
}

} // namespace
