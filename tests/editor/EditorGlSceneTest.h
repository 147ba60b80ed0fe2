#pragma once

// The editor scene shown in a window and drawn with GL: the program's scene over the fresh document.
#include "editor/MainScene.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/GLView.h"
#include "engine/render/Scene.h"
#include "engine/ui/SceneHostWindow.h"
#include "support/GlViewWait.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace scenetest {

class EditorGlSceneTest : public testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine::AutoreleasePool::getInstance().clear();
    }

    // Runs a new editor scene in the window and waits for its first frame.
    void openEditor()
    {
        window = std::make_unique<engine::SceneHostWindow>();
        scene = editor::MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stopAnimation();
        window->show();
        ASSERT_TRUE(testsupport::waitUntilValid(*scene->getGLView()));
        mainScene = dynamic_cast<editor::MainScene*>(scene->findChild<QWidget*>("mainScene"));
        ASSERT_TRUE(mainScene);
    }

    std::unique_ptr<engine::SceneHostWindow> window;
    engine::Scene* scene = nullptr;
    editor::MainScene* mainScene = nullptr;
};

} // namespace scenetest
