#pragma once

#include "Action.h"
#include "EventDispatcher.h"
#include "FrameRequest.h"
#include "Scheduler.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

class QObject;
class QTimer;

namespace engine {

class Scene;

// The windowing side that shows scenes; the director only decides which one runs.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    // Shows `next` in place of `previous` (null at the first scene) and cleans the previous one up.
    virtual void showScene(Scene* next, Scene* previous) = 0;
    // Draws one frame of the running scene.
    virtual void drawScene(Scene* scene) = 0;
};

// Process-wide owner of the scheduler, the action manager, the event dispatcher and the running scene.
// One frame: timers (the actions among them) and posted functions, then a scene replacement that was asked
// for, then the running scene is drawn when something asked for a frame, and the autorelease pool drained.
// Once started, a timer at the animation interval runs the frames. Frames are asked for by input and work
// handed to the main thread (watched on the application), a timer or posted function that ran, running
// actions, a scene switch, and the nodes and views whose look changes (requestFrame).
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() { return &_scheduler; }
    EventDispatcher* getEventDispatcher() { return &_eventDispatcher; }
    ActionManager* getActionManager() { return &_actionManager; }
    void setAnimationInterval(float interval);

    // Design and visible size of the window in design pixels.
    Size getWinSize() const { return _winSize; }
    Size getVisibleSize() const { return _winSize; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor; }

    // Background colour of the scenes' views.
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    void setSceneHost(SceneHost* host) { _host = host; }
    Scene* getRunningScene() const { return _runningScene; }
    // Shows the first scene at once and starts the frame timer.
    void runWithScene(Scene* scene);
    // The scene takes over at the start of the next frame.
    void replaceScene(Scene* scene);
    // Drops the scenes and the host and stops the frames (the host owns and deletes the scenes).
    void end();

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

    void mainLoop(float dt);

    void requestFrame();
    bool isFrameRequested() const { return _frameRequested; }
    // Frames drawn since the process started.
    unsigned long long getDrawnFrames() const { return _drawnFrames; }
    void setPainting(bool painting) { _painting = painting; }

private:
    Director();
    void watchApplicationEvents();
    void setNextScene();
    void onFrameTimer();

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;
    float _animationInterval = 1.0f / 60.0f;
    Size _winSize{1920.0f, 1080.0f};
    float _contentScaleFactor = 1.0f;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    SceneHost* _host = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::unique_ptr<QTimer> _frameTimer;
    QElapsedTimer _frameClock;
    std::unique_ptr<QObject> _eventWatch;
    std::atomic<bool> _frameRequested{false};
    std::atomic<bool> _painting{false};
    unsigned long long _drawnFrames = 0;
};

// The engine's flip transition; here the new scene takes over without an animation.
struct TransitionFlipX {
    static Scene* create(float /*duration*/, Scene* scene) { return scene; }
};

} // namespace engine
