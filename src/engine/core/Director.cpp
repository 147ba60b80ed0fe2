#include "Director.h"

#include "Ref.h"

#include <QTimer>

#include <cmath>

namespace engine {

Director* Director::getInstance()
{
    static Director* instance = new Director(); // lives for the whole process
    return instance;
}

Director::Director()
{
    _scheduler.schedule([this](float dt) { _actionManager.update(dt); }, &_actionManager, 0.0f, false,
                        "engine.actions");
}

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    if (_frameTimer)
        _frameTimer->setInterval(int(std::lround(interval * 1000.0f)));
}

void Director::runWithScene(Scene* scene)
{
    _runningScene = scene;
    if (_host)
        _host->showScene(scene, nullptr);
    startAnimation();
}

void Director::replaceScene(Scene* scene) { _nextScene = scene; }

void Director::end()
{
    stopAnimation();
    _host = nullptr;
    _runningScene = nullptr;
    _nextScene = nullptr;
}

void Director::startAnimation()
{
    if (!_frameTimer) {
        _frameTimer = std::make_unique<QTimer>();
        _frameTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(_frameTimer.get(), &QTimer::timeout, [this] { onFrameTimer(); });
    }
    if (_frameTimer->isActive())
        return;
    _frameTimer->start(int(std::lround(_animationInterval * 1000.0f)));
    _frameClock.start();
}

void Director::stopAnimation()
{
    if (_frameTimer)
        _frameTimer->stop();
}

bool Director::isAnimating() const { return _frameTimer && _frameTimer->isActive(); }

void Director::onFrameTimer()
{
    const float dt = float(_frameClock.restart()) / 1000.0f;
    mainLoop(dt);
}

void Director::mainLoop(float dt)
{
    _scheduler.update(dt);
    if (_nextScene)
        setNextScene();
    if (_runningScene && _host)
        _host->drawScene(_runningScene);
    AutoreleasePool::getInstance().clear();
}

void Director::setNextScene()
{
    Scene* previous = _runningScene;
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (_host)
        _host->showScene(_runningScene, previous);
}

} // namespace engine
