#include "app/AppDelegate.h"
#include "editor/MainScene.h"
#include "engine/render/SurfaceFormat.h"
#include "print/PrintScene.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    engine::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumarix");
    QApplication::setOrganizationName("Lumarix");
    // The editor and the print workspace switch to each other.
    MainScene::setPrintSceneFactory(&PrintScene::createScene);
    PrintScene::setEditorSceneFactory(&MainScene::createScene);
    AppDelegate delegate;
    return delegate.run();
}
