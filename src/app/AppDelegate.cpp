#include "AppDelegate.h"

#include "BaseScene.h"
#include "DropDownList.h"
#include "Notices.h"
#include "ResolutionPolicy.h"
#include "StartScene.h"
#include "engine/core/Director.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SceneHostWindow.h"
#include "engine/ui/ScreenFit.h"

#include <QApplication>
#include <QScreen>

#include <optional>

namespace {

// Our own widget classes that layout files may name.
void registerLayoutWidgets()
{
    engine::registerLayoutWidget("DropDownList", [](QWidget* parent) {
        DropDownList* dropDown = DropDownList::create("", "image/dropdownlistbtn.png", "image/dropdownlistbtn_h.png");
        dropDown->setParent(parent);
        return dropDown;
    });
}

// The scenes' message box: a notice centred over the scene, nobody waits for it.
void installMessageBox()
{
    BaseScene::setMessageDlgFactory([](BaseScene* scene, const std::string& title, const std::string& content) {
        showNotice(scene->parentWidget() ? scene->parentWidget() : scene, title, content);
    });
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

int AppDelegate::run()
{
    if (!applicationDidFinishLaunching())
        return 1;
    return QApplication::exec();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    // The window with its title bar and borders fits the screen's free area; a window's position is its frame's.
    std::optional<QPoint> frameTopLeft;
    if (QScreen* screen = QApplication::primaryScreen()) {
        const engine::WindowFit fit = engine::fitWindowToArea(screen->availableGeometry(), engine::expectedWindowFrame());
        engine::setScreenFitScale(fit.scale);
        frameTopLeft = fit.frame.topLeft();
    }
    _window = std::make_unique<engine::SceneHostWindow>();
    if (frameTopLeft)
        _window->move(*frameTopLeft);
    director->setAnimationInterval(1.0f / 60.0f);
    director->setContentScaleFactor(contentScaleFactorForFrameHeight(float(_window->height())));
    registerLayoutWidgets();
    installMessageBox();

    engine::Scene* scene = StartScene::createScene();
    if (!scene)
        return false;
    director->runWithScene(scene);
    _window->show();
    return true;
}
