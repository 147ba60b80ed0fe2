#pragma once

// The print workspace entered from the editor over "SIGN", drawn with GL, ready for a print job with the
// stand-in slicer.
#include "GlyphOutlines.h"

#include "editor/EditorGlSceneTest.h"

#include "app/AppDocument.h"
#include "engine/core/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "geometry/builder/LetterBuilder.h"
#include "print/PrintScene.h"
#include "print/params/PrintParaSettingDlg.h"
#include "print/params/PrintPreferences.h"
#include "slicing/SlicerProcess.h"
#include "support/EditorFakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace printtest {

// "SIGN" extruded at 40 mm with the builder's defaults, in red.
inline std::vector<LetterModel> signLetters()
{
    const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), "SIGN", 40.0f);
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, LetterParams());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i].id = int32_t(i);
        letters[i].name = std::string(1, "SIGN"[i]);
        letters[i].colour = engine::Color4B(230, 25, 25, 255);
        letters[i].bandColour.fill(engine::Color4F(0.9f, 0.1f, 0.1f, 1.0f));
    }
    return letters;
}

// The stand-in slicer behind a shell script: the script's lines run first, then the slicer with the job's
// arguments. The workspace runs it while this lives.
class SlicerScript {
public:
    SlicerScript(const std::string& path, const std::string& lines)
    {
        std::ofstream(path) << "#!/bin/sh\n" << lines << "exec '" << SlicerProcess::defaultProgram() << "' \"$@\"\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        print::userPreferences().setString(kProgramKey, path);
    }
    ~SlicerScript() { print::userPreferences().setString(kProgramKey, ""); }
    SlicerScript(const SlicerScript&) = delete;
    SlicerScript& operator=(const SlicerScript&) = delete;

private:
    static constexpr const char* kProgramKey = "SLICER_PROGRAM";
};

class PrintJobGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->letters.letters = signLetters();
        ASSERT_EQ(document->letters.letters.size(), 4u);
        document->nextModelId = 4;
        editor::MainScene::setPrintSceneFactory(&PrintScene::createScene);
        PrintScene::setEditorSceneFactory(&editor::MainScene::createScene);
        openEditor();
        engine::findWidget<QPushButton>(mainScene, "BtnPrint")->click();
        nextFrame();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        print = dynamic_cast<PrintScene*>(running->findChild<QWidget*>(PrintScene::SCENE_NAME));
        ASSERT_TRUE(print);
        view = running->getGLView();
        ASSERT_TRUE(testsupport::waitUntilValid(*view));
        view->grabFramebuffer();
        if (scriptedPorts)
            print->setUserPorts(dialogs, messages);
    }

    void nextFrame()
    {
        engine::Director::getInstance()->mainLoop(0.0f);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop until `done`, for at most two minutes.
    template <typename Done>
    bool runUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 120000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The print button; the parameter dialog it opened, or null.
    PrintParaSettingDlg* pressPrint()
    {
        engine::findWidget<QPushButton>(print, "BtnModelPrint")->click();
        PrintParaSettingDlg* parameters = nullptr;
        for (QWidget* child : print->findChildren<QWidget*>())
            if (auto* dialog = dynamic_cast<PrintParaSettingDlg*>(child))
                parameters = dialog;
        return parameters;
    }

    QImage frame()
    {
        view->update();
        return view->grabFramebuffer();
    }

    // The scene asks the scripted choosers and messages below, or, when a test turns this off, its own.
    bool scriptedPorts = true;
    PrintScene* print = nullptr;
    engine::GLView* view = nullptr;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
};

} // namespace printtest
