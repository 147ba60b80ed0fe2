/*
 * Keeps timers in a map keyed by (target, key) and runs them from update, which walks a snapshot
 * of the map so callbacks can add, replace or remove timers mid-frame. The map and the snapshot
 * share each Timer through shared_ptr. Whenever a timer leaves the map it is marked cancelled, so
 * the snapshot loop skips it. advance adds the frame time, uses up the start delay, then fires
 * once per whole interval (or once a frame when the interval is 0) through fire, which counts
 * calls and says whether to go on. Functions posted from other threads wait in a mutex-guarded
 * queue and run after the timers.
 */
#include "Scheduler.h"

namespace engine {

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key)
{
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->delayPending = delay > 0.0f;
    timer->paused = paused;
    // operator[] makes an empty slot for a new key; an old timer in the slot is flagged cancelled
    // so a snapshot already taken in update skips it.
    auto& slot = _timers[TimerKey(target, key)];
    if (slot)
        slot->cancelled = true;
    slot = std::move(timer);
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key)
{
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    const auto it = _timers.find(TimerKey(target, key));
    if (it == _timers.end())
        return;
    it->second->cancelled = true;
    // Erasing only drops the map's reference; a snapshot in a running update may still hold the
    // timer, which is why it is flagged first.
    _timers.erase(it);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    for (auto it = _timers.begin(); it != _timers.end();) {
        if (it->first.first == target) {
            it->second->cancelled = true;
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    return _timers.count(TimerKey(target, key)) != 0;
}

void Scheduler::pauseTarget(void* target)
{
    for (auto& [key, timer] : _timers)
        if (key.first == target)
            timer->paused = true;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function)
{
    std::lock_guard lock(_postedMutex);
    _posted.push_back(std::move(function));
}

bool Scheduler::update(float dt, const void* quietTarget)
{
    // Snapshot: callbacks may schedule, re-schedule or unschedule anything, themselves included.
    std::vector<std::pair<TimerKey, std::shared_ptr<Timer>>> due(_timers.begin(), _timers.end());
    bool ran = false;
    for (auto& [key, timer] : due) {
        if (timer->cancelled || timer->paused)
            continue;
        const unsigned int executed = timer->timesExecuted;
        advance(*timer, dt);
        // Counts only when a callback really ran this frame (timesExecuted moved) and its target
        // is not quietTarget.
        ran = ran || (timer->timesExecuted != executed && key.first != quietTarget);
        if (timer->cancelled)
            continue;
        // repeat counts extra calls: with repeat 2 the timer is finished once timesExecuted
        // reaches 3.
        const bool finished = timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat;
        if (finished) {
            timer->cancelled = true;
            const auto it = _timers.find(key);
            // A callback may have rescheduled the same key with a new Timer; erasing only when the
            // entry is still this timer keeps the new one.
            if (it != _timers.end() && it->second == timer)
                _timers.erase(it);
        }
    }
    // runPostedFunctions goes first so the || cannot skip it when a timer already ran.
    return runPostedFunctions() || ran;
}

// Runs the callback once; false when the timer is done (cancelled or out of repeats).
bool Scheduler::fire(Timer& timer, float dt)
{
    ++timer.timesExecuted;
    Callback callback = timer.callback; // the timer may be replaced while it runs
    callback(dt);
    // With repeat 0 the first call makes timesExecuted 1 > 0, so this returns false.
    return !timer.cancelled && (timer.repeat == REPEAT_FOREVER || timer.timesExecuted <= timer.repeat);
}

void Scheduler::advance(Timer& timer, float dt)
{
    timer.elapsed += dt;
    if (timer.delayPending) {
        if (timer.elapsed < timer.delay)
            return;
        timer.elapsed -= timer.delay;
        timer.delayPending = false;
        // The delayed first call gets dt = delay, and leftover time carries on: delay 1, interval
        // 0.5, elapsed 1.6 fires here, leaves 0.6, fires once below, leaves 0.1.
        if (!fire(timer, timer.delay))
            return;
    }
    // With interval 0 the callback runs once per update with all time gathered since its last
    // call, and the time is then reset.
    if (timer.interval <= 0.0f) {
        const float elapsed = timer.elapsed;
        timer.elapsed = 0.0f;
        fire(timer, elapsed);
        return;
    }
    // A long frame catches up: dt 1.0 with interval 0.25 fires four times.
    while (timer.elapsed >= timer.interval) {
        timer.elapsed -= timer.interval;
        if (!fire(timer, timer.interval))
            return;
    }
}

bool Scheduler::runPostedFunctions()
{
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard lock(_postedMutex);
        // Swapping under the lock and running outside it lets a function post more work without
        // deadlock; that work runs at the next update.
        functions.swap(_posted);
    }
    for (auto& function : functions)
        function();
    return !functions.empty();
}

} // namespace engine
