#pragma once

// A real editor scene over the fresh document and history, talking to scripted file choosers and messages,
// reached through its roles, its widgets and the nodes of its 3D view.
#include "support/EditorFakes.h"

#include "app/Model3DDrawNode.h"
#include "app/SketchSpline.h"
#include "app/TransCtrlSphere.h"
#include "editor/MainScene.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/render/DrawNode3D.h"
#include "engine/ui/Layout.h"
#include "geometry/LetterFixtures.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace scenetest {

// A 10 mm cube.
inline LetterModel boxLetter(int id, const std::string& name = "")
{
    LetterModel letter;
    letter.id = id;
    letter.name = name;
    letter.body = testletters::boxMesh(engine::Vec3(0, 0, 0), engine::Vec3(10, 10, 10));
    return letter;
}

// A node of the editor's 3D view by its name: "outlineNode", "sketchNode", "letterNode", "gizmo", "groundGrid".
template <typename T>
T* viewNode(const editor::MainScene& scene, const char* name)
{
    return dynamic_cast<T*>(scene.layer3D->getChildByName(name));
}

class EditorSceneTest : public testing::Test {
protected:
    void TearDown() override
    {
        scene.reset();
        engine::AutoreleasePool::getInstance().clear();
        engine::UserDefault::getInstance()->deleteValueForKey("LANGUAGE");
    }

    void build()
    {
        scene.reset(editor::MainScene::create());
        ASSERT_TRUE(scene);
        scene->setUserPorts(dialogs, messages);
    }
    template <typename T>
    T* widget(const char* name) const
    {
        return engine::findWidget<T>(scene.get(), name);
    }
    // Clicks the button and lets an import or a build it started end.
    void click(const char* button) const
    {
        widget<QPushButton>(button)->click();
        scene->waitForCommandWork();
    }

    editor::DesignView& design() const { return scene->designView(); }
    editor::LetterView& letterView() const { return scene->letterView(); }
    editor::HistoryHost& historyHost() const { return scene->historyHost(); }
    engine::DrawNode3D* outlineNode() const { return viewNode<engine::DrawNode3D>(*scene, "outlineNode"); }
    Model3DDrawNode* letterNode() const { return viewNode<Model3DDrawNode>(*scene, "letterNode"); }
    TransCtrlSphere* gizmo() const { return viewNode<TransCtrlSphere>(*scene, "gizmo"); }

    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    std::unique_ptr<editor::MainScene> scene;
};

} // namespace scenetest
