#include "app/AppDelegate.h"
#include "app/GuardedApplication.h"
#include "app/StartScene.h"
#include "cloud/UpdateCheck.h"
#include "editor/MainScene.h"
#include "engine/render/SurfaceFormat.h"
#include "print/PrintScene.h"

namespace {

// The scenes that switch to each other get each other's factories here, so no scene names one above it.
void wireScenes()
{
    StartScene::setNextSceneFactory(&editor::MainScene::createScene);
    StartScene::setUpdateCheck([] { checkUpdateOnline(); });
    editor::MainScene::setStartSceneFactory(&StartScene::createScene);
    editor::MainScene::setPrintSceneFactory(&PrintScene::createScene);
    PrintScene::setEditorSceneFactory(&editor::MainScene::createScene);
}

} // namespace

int main(int argc, char* argv[])
{
    engine::setDefaultSurfaceFormat();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Lumarix");
    QApplication::setOrganizationName("Lumarix");
    wireScenes();
    AppDelegate delegate;
    return delegate.run();
}
