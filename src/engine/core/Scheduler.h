#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

// Runs timed callbacks on the main thread, keyed by (target, key), and functions posted from other threads.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Calls `callback` every `interval` seconds (0: every frame) after `delay`; `repeat` counts the extra
    // calls, so a callback runs at most repeat + 1 times (REPEAT_FOREVER: until unscheduled).
    // Scheduling a key that is already scheduled replaces its callback and timing.
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;
    void pauseTarget(void* target);

    // Queues a function to run on the main thread at the next update, in posting order. Thread-safe.
    void performFunctionInMainThread(std::function<void()> function);

    // Advances all timers by `dt` seconds and runs what is due; called once a frame. True when a callback of a
    // target other than `quietTarget`, or a posted function, ran.
    bool update(float dt, const void* quietTarget = nullptr);

private:
    struct Timer {
        Callback callback;
        float interval = 0.0f;
        unsigned int repeat = REPEAT_FOREVER;
        float delay = 0.0f;
        bool paused = false;
        bool cancelled = false;
        bool delayPending = false;
        float elapsed = 0.0f;
        unsigned int timesExecuted = 0;
    };
    using TimerKey = std::pair<void*, std::string>;

    void advance(Timer& timer, float dt);
    bool fire(Timer& timer, float dt);
    bool runPostedFunctions();

    std::map<TimerKey, std::shared_ptr<Timer>> _timers;
    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;
};

} // namespace engine
