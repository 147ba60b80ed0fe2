#pragma once

// A real editor scene over a fresh document and history, talking to scripted file choosers and messages.
#include "support/EditorFakes.h"
#include "EditorSceneDocument.h"
#include "editor/MainScene.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace scenetest {

class EditorSceneTest : public testing::Test {
protected:
    void SetUp() override { resetDocument(); }
    void TearDown() override
    {
        scene.reset();
        engine::AutoreleasePool::getInstance().clear();
        resetDocument();
        engine::UserDefault::getInstance()->deleteValueForKey("LANGUAGE");
    }

    void build()
    {
        scene.reset(MainScene::create());
        ASSERT_TRUE(scene);
        scene->setUserPorts(dialogs, messages);
    }
    template <typename T>
    T* widget(const char* name) const
    {
        return engine::findWidget<T>(scene.get(), name);
    }
    void click(const char* button) const { widget<QPushButton>(button)->click(); }

    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    std::unique_ptr<MainScene> scene;
};

} // namespace scenetest
