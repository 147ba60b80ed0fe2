#pragma once

#include "EventDispatcher.h"
#include "Scheduler.h"

namespace engine {

// Process-wide owner of the scheduler and the event dispatcher. One frame: timers and posted functions,
// then the autorelease pool is drained. The windowing side drives `mainLoop` from its 60 Hz timer.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() { return &_scheduler; }
    EventDispatcher* getEventDispatcher() { return &_eventDispatcher; }
    float getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(float interval) { _animationInterval = interval; }

    void mainLoop(float dt);

private:
    Director() = default;

    Scheduler _scheduler;
    EventDispatcher _eventDispatcher;
    float _animationInterval = 1.0f / 60.0f;
};

} // namespace engine
