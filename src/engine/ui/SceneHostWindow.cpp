/*
 * A main window that shows scenes as pages of a stacked widget and serves as the director's scene
 * host: the director hands it the next and previous scene to swap and asks it to redraw. The
 * window passes minimising back to the director and asks the running scene before it closes. The
 * constructor registers the window with the director, and the destructor ends the director.
 */
#include "SceneHostWindow.h"

#include "ScreenFit.h"
#include "engine/render/GLView.h"
#include "engine/render/Scene.h"

#include <QCloseEvent>
#include <QEvent>
#include <QStackedWidget>

namespace engine {

namespace {

// A scene that stops running takes its timers with it, its layers' included.
void unscheduleScene(Scene* scene)
{
    // Timers are kept per target, so the scene and every QObject below it are cleared one by one.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->unscheduleAllForTarget(scene);
    for (QObject* child : scene->findChildren<QObject*>())
        scheduler->unscheduleAllForTarget(child);
}

} // namespace

SceneHostWindow::SceneHostWindow() : _stack(new QStackedWidget(this))
{
    setWindowTitle("Lumarix");
    setFixedSize(toWindowPixels(kDesignWidth), toWindowPixels(kDesignHeight));
    setCentralWidget(_stack);
    Director::getInstance()->setSceneHost(this);
}

SceneHostWindow::~SceneHostWindow() { Director::getInstance()->end(); }

void SceneHostWindow::showScene(Scene* next, Scene* previous)
{
    if (next) {
        next->getGLView()->setClearColor(Director::getInstance()->getClearColor());
        _stack->addWidget(next);
        _stack->setCurrentWidget(next);
    }
    if (previous) {
        // The timers are cleared before deleteLater, so none of them runs on a scene that is
        // waiting to be deleted.
        unscheduleScene(previous);
        _stack->removeWidget(previous);
        previous->hide();
        previous->deleteLater();
    }
}

void SceneHostWindow::drawScene(Scene* scene) { scene->getGLView()->update(); }

void SceneHostWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        Director* director = Director::getInstance();
        if (isMinimized())
            director->stopAnimation();
        else if (!director->isAnimating())
            director->startAnimation();
    }
    QMainWindow::changeEvent(event);
}

void SceneHostWindow::closeEvent(QCloseEvent* event)
{
    Scene* running = Director::getInstance()->getRunningScene();
    if (running && !running->mayCloseWindow()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace engine
