// The shell with real scenes: the splash hands over to the 3D scene once, a dialog keeps clicks from the
// 3D view, a fitted window keeps the splash's proportions, an idle scene is not painted again, and Qt's own
// dialogs speak the language the splash starts in.
#include "app/DialogLayer.h"
#include "app/StartScene.h"
#include "base/LanguageTable.h"
#include "editor/MainScene.h"
#include "engine/core/Director.h"
#include "engine/core/QtTranslations.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/QtFileDialogs.h"
#include "engine/render/GLView.h"
#include "engine/render/InputEvents.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SceneHostWindow.h"
#include "engine/ui/ScreenFit.h"
#include "support/GlViewWait.h"
#include "support/ModalAnswer.h"
#include "support/ShellTestSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Director;

// A window hosting a scene with the splash; frames are run by hand with a fake clock.
class ShellGlTest : public testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        shelltest::runDeferredDeletes();
        engine::AutoreleasePool::getInstance().clear();
        StartScene::setNextSceneFactory({});
        engine::setScreenFitScale(1.0f);
    }

    void openWithSplash()
    {
        StartScene::setLoadingLauncher([](const SplashProgress& progress) { runLoadingWorker(progress); });
        window = std::make_unique<engine::SceneHostWindow>();
        splashScene = new engine::Scene();
        splash = StartScene::create();
        ASSERT_NE(splash, nullptr);
        splashScene->addLayer(splash);
        Director::getInstance()->runWithScene(splashScene);
        Director::getInstance()->stopAnimation();
        window->show();
    }

    std::unique_ptr<engine::SceneHostWindow> window;
    QPointer<engine::Scene> splashScene;
    StartScene* splash = nullptr;
};

TEST_F(ShellGlTest, TheSplashHandsOverToTheNextSceneExactlyOnce)
{
    int made = 0;
    StartScene::setNextSceneFactory([&made] {
        ++made;
        return editor::MainScene::createScene();
    });
    openWithSplash();
    std::vector<engine::Scene*> running;
    for (int frame = 0; frame < 5; ++frame) {
        Director::getInstance()->mainLoop(1.0f);
        if (running.empty() || running.back() != Director::getInstance()->getRunningScene())
            running.push_back(Director::getInstance()->getRunningScene());
    }
    EXPECT_EQ(made, 1);
    ASSERT_EQ(running.size(), 1u) << "the scene changed in the first frame and never again";
    EXPECT_NE(running.front(), splashScene.data());
    shelltest::runDeferredDeletes();
    EXPECT_TRUE(splashScene.isNull());
}

TEST_F(ShellGlTest, AShownDialogKeepsClicksFromTheSceneAndAHiddenOneDoesNot)
{
    window = std::make_unique<engine::SceneHostWindow>();
    auto* scene = editor::MainScene::createScene();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stopAnimation();
    window->show();
    int touches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](engine::Touch*, engine::Event*) {
        ++touches;
        return true;
    };
    scene->getGLView()->getInputDispatcher().addEventListenerWithFixedPriority(listener, 1);

    DialogLayer* dialog = DialogLayer::create("image/tishikuang.png", engine::Size(0, 0));
    scene->addLayer(dialog);
    // The middle of the window, where the editor shows only its 3D view.
    const QPoint point = scene->mapTo(window.get(), QPoint(scene->width() / 2, scene->height() / 2));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    EXPECT_EQ(touches, 0);
    dialog->hide();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    EXPECT_EQ(touches, 1);
}

TEST_F(ShellGlTest, AFittedWindowFitsTheScreenAndTheLoadingBarKeepsItsPlace)
{
    engine::setScreenFitScale(engine::fitScaleForArea(QSize(1366, 768)));
    openWithSplash();
    EXPECT_LE(window->width(), 1366);
    EXPECT_LE(window->height(), 768);
    const auto* bar = engine::findWidget<QProgressBar>(splash, "LoadingBar");
    const QPoint centre = bar->mapTo(window.get(), bar->rect().center());
    EXPECT_NEAR(double(centre.x()) / window->width(), 960.0 / 1920.0, 0.005);
    EXPECT_NEAR(double(centre.y()) / window->height(), 768.0 / 1080.0, 0.005);
}

// A button's text as read, without its shortcut mark ("打开(&O)" and "&Open" as "打开" and "Open").
QString withoutMnemonic(QString text) { return text.remove(QRegularExpression("\\(&.\\)")).remove('&'); }

// The splash of each start, and of each language switch, puts Qt's own file dialog into the chosen language,
// and back into English.
TEST_F(ShellGlTest, QtsOwnFileDialogSpeaksTheLanguageTheSplashStartsIn)
{
    struct Case {
        int language;
        QString open;
        QString cancel;
    };
    const Case cases[] = {
        {1, "打开", "取消"},
        {2, "開く", "キャンセル"},
        {0, "Open", "Cancel"},
    };
    for (const Case& c : cases) {
        engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", c.language);
        loadLanguageTable(LanguageTable::fileForLanguage(c.language));
        openWithSplash();
        QStringList buttons;
        testsupport::ModalAnswer<QFileDialog> answer([&buttons](QFileDialog* dialog) {
            for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons << withoutMnemonic(button->text());
            dialog->reject();
        });
        engine::QtFileDialogs(window.get()).chooseOpenFile("Import", "DXF (*.dxf)");
        EXPECT_EQ(answer.met, 1) << c.language;
        EXPECT_TRUE(buttons.contains(c.open)) << c.language << ": " << buttons.join(", ").toStdString();
        EXPECT_TRUE(buttons.contains(c.cancel)) << c.language << ": " << buttons.join(", ").toStdString();
    }
    engine::UserDefault::getInstance()->deleteValueForKey("LANGUAGE");
}

// Runs frames by hand, letting the event loop deliver what they asked for.
void runFrames(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        QCoreApplication::processEvents();
    }
}

// Runs frames until `painted` holds, at most ten seconds: a window is painted when the windowing system
// asks for it, in its own time, not within a set number of frames.
template <typename Condition>
bool runFramesUntil(Condition painted)
{
    return QTest::qWaitFor([&] {
        runFrames(1);
        return painted();
    }, 10000);
}

TEST_F(ShellGlTest, AnIdleEditorIsNotPaintedAgainUntilSomethingChanges)
{
    window = std::make_unique<engine::SceneHostWindow>();
    auto* scene = editor::MainScene::createScene();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stopAnimation();
    window->show();
    engine::GLView* view = scene->getGLView();
    ASSERT_TRUE(testsupport::waitUntilValid(*view));
    int painted = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, [&painted] { ++painted; });
    // The start: the window shown on the screen and painted, then the frames its showing and sizing asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->windowHandle()));
    ASSERT_TRUE(runFramesUntil([&] { return painted > 0; }));
    runFrames(30);

    const unsigned long long drawn = Director::getInstance()->getDrawnFrames();
    painted = 0;
    runFrames(30);
    EXPECT_EQ(Director::getInstance()->getDrawnFrames(), drawn);
    EXPECT_EQ(painted, 0);

    // A key that turns the view: the next frame draws it, and the window paints it.
    const QPoint middle = scene->mapTo(window.get(), QPoint(scene->width() / 2, scene->height() / 2));
    QTest::mouseMove(window->windowHandle(), middle);
    QTest::keyClick(window->windowHandle(), Qt::Key_Left);
    runFrames(3);
    EXPECT_GT(Director::getInstance()->getDrawnFrames(), drawn);
    EXPECT_TRUE(runFramesUntil([&] { return painted > 0; }));
}

} // namespace
