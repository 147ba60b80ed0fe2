/*
 * Drives the engine's frames from a Qt timer and decides when the running scene is redrawn. An
 * application-wide event filter and other code call requestFrame, which only sets a flag. Each
 * timer tick runs mainLoop, which updates the scheduler, swaps in a pending scene and draws only
 * if the flag was set. FramePainting brackets a view's paint so that requests made while drawing
 * are dropped. Actions advance through a scheduler callback registered in the constructor.
 */
#include "Director.h"

#include "Ref.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cmath>

namespace engine {

namespace {

// Events after which the views may show something else: input, a window's size or state, and work handed
// to the main thread (replies, results of worker threads).
bool changesTheViews(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowStateChange:
    // MetaCall covers queued signal-slot calls and invokeMethod, which is how work from other
    // threads reaches the main thread.
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

// Watches every event of the application and asks for a frame after those that may change the views.
class FrameRequestingFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (changesTheViews(event->type()))
            Director::getInstance()->requestFrame();
        // The filter only observes: the base implementation returns false, so the event still
        // reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void requestFrame() { Director::getInstance()->requestFrame(); }

FramePainting::FramePainting() { Director::getInstance()->setPainting(true); }

FramePainting::~FramePainting() { Director::getInstance()->setPainting(false); }

Director* Director::getInstance()
{
    static Director* instance = new Director(); // lives for the whole process
    return instance;
}

Director::Director()
{
    // The action tick is keyed on the action manager and returns early when nothing runs, so idle
    // frames ask for no redraw; otherwise it asks for a frame after moving the actions.
    _scheduler.schedule(
        [this](float dt) {
            if (!_actionManager.hasRunningActions())
                return;
            _actionManager.update(dt);
            requestFrame();
        },
        &_actionManager, 0.0f, false, "engine.actions");
}

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    // Only an existing timer is retuned; before startAnimation the interval is just stored. For
    // example, 1/60 s gives lround(16.67) = 17 ms.
    if (_frameTimer)
        _frameTimer->setInterval(int(std::lround(interval * 1000.0f)));
}

void Director::runWithScene(Scene* scene)
{
    _runningScene = scene;
    requestFrame();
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
    watchApplicationEvents();
    if (!_frameTimer) {
        _frameTimer = std::make_unique<QTimer>();
        _frameTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(_frameTimer.get(), &QTimer::timeout, [this] { onFrameTimer(); });
    }
    // A second startAnimation while running leaves both the timer and the frame clock untouched.
    if (_frameTimer->isActive())
        return;
    _frameTimer->start(int(std::lround(_animationInterval * 1000.0f)));
    // Starting the clock here makes the first tick's dt the time since the timer started.
    _frameClock.start();
}

void Director::stopAnimation()
{
    if (_frameTimer)
        _frameTimer->stop();
}

void Director::watchApplicationEvents()
{
    QCoreApplication* application = QCoreApplication::instance();
    // At most one filter is installed, and none until a QCoreApplication exists.
    if (_eventWatch || !application)
        return;
    _eventWatch = std::make_unique<FrameRequestingFilter>();
    application->installEventFilter(_eventWatch.get());
}

void Director::requestFrame()
{
    // Requests made inside a FramePainting scope are discarded, so painting cannot schedule an
    // endless chain of redraws.
    if (!_painting)
        _frameRequested = true;
}

bool Director::isAnimating() const { return _frameTimer && _frameTimer->isActive(); }

void Director::onFrameTimer()
{
    // restart gives the milliseconds since the previous tick; for example, 17 ms becomes dt =
    // 0.017 s.
    const float dt = float(_frameClock.restart()) / 1000.0f;
    mainLoop(dt);
}

void Director::mainLoop(float dt)
{
    // A true result from the scheduler also asks for a frame.
    if (_scheduler.update(dt, &_actionManager))
        requestFrame();
    if (_nextScene)
        setNextScene();
    // exchange reads and clears the flag in one step, so one request yields at most one draw;
    // without a scene or host, the request is still consumed.
    if (_frameRequested.exchange(false) && _runningScene && _host) {
        _host->drawScene(_runningScene);
        ++_drawnFrames;
    }
    // Objects autoreleased during this frame are released only after drawing.
    AutoreleasePool::getInstance().clear();
}

void Director::setNextScene()
{
    // The host receives the previous scene so that it can clean it up.
    Scene* previous = _runningScene;
    _runningScene = _nextScene;
    _nextScene = nullptr;
    requestFrame();
    if (_host)
        _host->showScene(_runningScene, previous);
}

} // namespace engine
