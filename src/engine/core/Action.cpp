/*
 * Timed actions that animate an ActionTarget, and the manager that runs them. Each action gets
 * startWithTarget once; then step adds the elapsed time and calls update with progress clamped to
 * 0..1. Sequence runs its children one after another over the sum of their durations, and Spawn
 * runs them together over the longest one. Children and managed actions are held through retain
 * and release, and the create functions return autoreleased objects. ActionManager steps every
 * entry each frame; entries whose isDone reports true are removed, stopped and released.
 */
#include "Action.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

template <typename T>
T* autoreleased(T* object)
{
    // The object is handed to autorelease, so whoever keeps it must retain it, as the composites
    // and the manager do.
    object->autorelease();
    return object;
}

std::vector<FiniteTimeAction*> retainAll(std::initializer_list<FiniteTimeAction*> actions)
{
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* action : actions) {
        // Null entries are skipped, so a composite never holds null.
        if (!action)
            continue;
        // Each kept child is retained here and released once, by releaseAll in the destructor.
        action->retain();
        kept.push_back(action);
    }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions)
{
    for (FiniteTimeAction* action : actions)
        action->release();
    actions.clear();
}

} // namespace

void FiniteTimeAction::startWithTarget(ActionTarget* target)
{
    _target = target;
    _elapsed = 0.0f;
    _started = true;
}

void FiniteTimeAction::step(float dt)
{
    _elapsed += dt;
    // A duration of zero or less goes straight to progress 1. Example: duration 2 and elapsed 3
    // gives update(1).
    update(_duration > 0.0f ? std::min(1.0f, _elapsed / _duration) : 1.0f);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    std::vector<FiniteTimeAction*> kept = retainAll(actions);
    // Example: children of 1 s and 0.5 s make a 1.5 s sequence.
    const float duration = std::accumulate(kept.begin(), kept.end(), 0.0f,
                                           [](float sum, FiniteTimeAction* a) { return sum + a->getDuration(); });
    return autoreleased(new Sequence(std::move(kept), duration));
}

Sequence::Sequence(std::vector<FiniteTimeAction*> actions, float duration)
    : FiniteTimeAction(duration), _actions(std::move(actions))
{
}

Sequence::~Sequence() { releaseAll(_actions); }

void Sequence::startWithTarget(ActionTarget* target)
{
    FiniteTimeAction::startWithTarget(target);
    // update and stop index these flags, so startWithTarget must run first. Resetting them here
    // makes a restarted sequence start every child again.
    _started.assign(_actions.size(), false);
    _finished.assign(_actions.size(), false);
}

void Sequence::stop()
{
    // Only running children are stopped; finished ones were already stopped in update.
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (_started[i] && !_finished[i])
            _actions[i]->stop();
    FiniteTimeAction::stop();
}

void Sequence::update(float t)
{
    // Example: children of 1 s and 2 s at t=0.5 give now=1.5. The first gets update(1) and stop;
    // the second starts with progress 0.25.
    const float now = t * getDuration();
    float begin = 0.0f;
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        FiniteTimeAction* action = _actions[i];
        const float end = begin + action->getDuration();
        // Children not yet reached are skipped. At t=1 there is no break, so every child is
        // started, completed and stopped on the last step.
        if (now < begin && t < 1.0f)
            break;
        if (!_started[i]) {
            _started[i] = true;
            action->startWithTarget(_target);
        }
        if (!_finished[i]) {
            const bool finished = now >= end || t >= 1.0f;
            // A zero-duration child gets progress 1 and is stopped on the step that reaches it.
            action->update(finished || action->getDuration() <= 0.0f ? 1.0f : (now - begin) / action->getDuration());
            if (finished && !_finished[i]) {
                _finished[i] = true;
                action->stop();
            }
        }
        begin = end;
    }
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    std::vector<FiniteTimeAction*> kept = retainAll(actions);
    float duration = 0.0f;
    for (FiniteTimeAction* action : kept)
        duration = std::max(duration, action->getDuration());
    return autoreleased(new Spawn(std::move(kept), duration));
}

Spawn::Spawn(std::vector<FiniteTimeAction*> actions, float duration)
    : FiniteTimeAction(duration), _actions(std::move(actions))
{
}

Spawn::~Spawn() { releaseAll(_actions); }

void Spawn::startWithTarget(ActionTarget* target)
{
    FiniteTimeAction::startWithTarget(target);
    for (FiniteTimeAction* action : _actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    for (FiniteTimeAction* action : _actions)
        action->stop();
    FiniteTimeAction::stop();
}

void Spawn::update(float t)
{
    const float now = t * getDuration();
    for (FiniteTimeAction* action : _actions) {
        if (!_target)
            return;
        const float d = action->getDuration();
        // Every child runs on the shared clock and holds at 1 after its own duration. Example: 1 s
        // and 3 s children at t=0.5 (1.5 s) get 1 and 0.5.
        action->update(d > 0.0f && t < 1.0f ? std::min(1.0f, now / d) : 1.0f);
    }
}

ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased(new ScaleTo(duration, scale)); }

void ScaleTo::startWithTarget(ActionTarget* target)
{
    FiniteTimeAction::startWithTarget(target);
    // The start scale is read here, so the action scales from wherever the target is when it
    // starts.
    _start = target->getScale3D();
}

void ScaleTo::update(float t)
{
    if (_target)
        _target->setScale3D(_start.lerp(_end, t));
}

MoveBy* MoveBy::create(float duration, const Vec3& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(ActionTarget* target)
{
    FiniteTimeAction::startWithTarget(target);
    _start = target->getPosition3D();
}

void MoveBy::update(float t)
{
    if (_target)
        _target->setPosition3D(_start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec3& position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(ActionTarget* target)
{
    MoveBy::startWithTarget(target);
    // The delta is taken from the position at start, so MoveTo ends at _end from any starting
    // point.
    _delta = _end - _start;
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    // A single angle turns about z only.
    return autoreleased(new RotateBy(duration, Vec3(0.0f, 0.0f, degrees)));
}

RotateBy* RotateBy::create(float duration, const Vec3& degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(ActionTarget* target)
{
    FiniteTimeAction::startWithTarget(target);
    _start = target->getRotation3D();
}

void RotateBy::update(float t)
{
    if (_target)
        _target->setRotation3D(_start + _delta * t);
}

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

void CallFunc::update(float)
{
    // The function runs once, on the first update with a target, whatever the progress.
    if (_called || !_target)
        return;
    _called = true;
    if (_function)
        _function();
}

ActionManager::~ActionManager()
{
    for (Entry& entry : _entries)
        entry.action->release();
}

void ActionManager::addAction(FiniteTimeAction* action, ActionTarget* target)
{
    if (!action || !target)
        return;
    // The manager keeps its own reference and starts the action at once.
    action->retain();
    _entries.push_back({action, target});
    action->startWithTarget(target);
}

void ActionManager::removeAction(FiniteTimeAction* action)
{
    const auto found = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.action == action; });
    // An action that is not listed is ignored; otherwise it is stopped while still retained, then
    // released.
    if (found == _entries.end())
        return;
    _entries.erase(found);
    action->stop();
    action->release();
}

void ActionManager::removeAllActionsFromTarget(ActionTarget* target)
{
    std::vector<FiniteTimeAction*> removed;
    // Entries are erased before any stop runs.
    std::erase_if(_entries, [&](const Entry& e) {
        if (e.target != target)
            return false;
        removed.push_back(e.action);
        return true;
    });
    for (FiniteTimeAction* action : removed) {
        action->stop();
        action->release();
    }
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const ActionTarget* target) const
{
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.target == target; }));
}

void ActionManager::update(float dt)
{
    // A step may remove actions (a called function removing its node); work on a retained snapshot.
    std::vector<FiniteTimeAction*> running;
    running.reserve(_entries.size());
    for (const Entry& entry : _entries) {
        entry.action->retain();
        running.push_back(entry.action);
    }
    for (FiniteTimeAction* action : running) {
        // An action removed by an earlier step this frame is skipped. The snapshot's retain keeps
        // it alive until the final release loop.
        const bool stillListed =
            std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.action == action; });
        if (!stillListed)
            continue;
        action->step(dt);
        if (action->isDone())
            removeAction(action);
    }
    for (FiniteTimeAction* action : running)
        action->release();
}

} // namespace engine
