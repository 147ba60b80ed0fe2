#pragma once

#include "Action.h"
#include "EventDispatcher.h"
#include "Scheduler.h"

namespace engine {

// Process-wide owner of the scheduler, the action manager and the event dispatcher. One frame: timers
// (the actions among them) and posted functions, then the autorelease pool is drained. The windowing side drives `mainLoop` from its 60 Hz timer.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() { return &_scheduler; }
    EventDispatcher* getEventDispatcher() { return &_eventDispatcher; }
    ActionManager* getActionManager() { return &_actionManager; }
    float getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(float interval) { _animationInterval = interval; }

    void mainLoop(float dt);

private:
    Director();

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;
    float _animationInterval = 1.0f / 60.0f;
};

} // namespace engine
