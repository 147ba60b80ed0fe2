#pragma once

#include "Ref.h"
#include "engine/math/Vec3.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

// What actions change on the object they run on; the render layer's Node implements it.
class ActionTarget {
public:
    virtual ~ActionTarget() = default;
    virtual Vec3 getPosition3D() const = 0;
    virtual void setPosition3D(const Vec3& position) = 0;
    virtual Vec3 getScale3D() const = 0;
    virtual void setScale3D(const Vec3& scale) = 0;
    // Euler angles in degrees about x, y and z.
    virtual Vec3 getRotation3D() const = 0;
    virtual void setRotation3D(const Vec3& degrees) = 0;
};

// A change of a target over time. `startWithTarget` begins it, `step` advances it by the frame time,
// `update` applies the progress t in [0, 1].
class FiniteTimeAction : public Ref {
public:
    float getDuration() const { return _duration; }

    virtual void startWithTarget(ActionTarget* target);
    virtual void stop() { _target = nullptr; }
    virtual void update(float t) = 0;
    void step(float dt);
    bool isDone() const { return _started && _elapsed >= _duration; }

protected:
    explicit FiniteTimeAction(float duration) : _duration(duration > 0.0f ? duration : 0.0f) {}

    ActionTarget* _target = nullptr;

private:
    float _duration;
    float _elapsed = 0.0f;
    bool _started = false;
};

// Runs its actions one after the other.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Sequence() override;
    void startWithTarget(ActionTarget* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(std::vector<FiniteTimeAction*> actions, float duration);

    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _started;
    std::vector<bool> _finished;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Spawn() override;
    void startWithTarget(ActionTarget* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(std::vector<FiniteTimeAction*> actions, float duration);

    std::vector<FiniteTimeAction*> _actions;
};

// Scales uniformly to a final factor.
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    void startWithTarget(ActionTarget* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float scale) : FiniteTimeAction(duration), _end(scale, scale, scale) {}
    Vec3 _start;
    Vec3 _end;
};

// Moves by an offset.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, const Vec3& delta);
    void startWithTarget(ActionTarget* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec3& delta) : FiniteTimeAction(duration), _delta(delta) {}
    Vec3 _start;
    Vec3 _delta;
};

// Moves to a position.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec3& position);
    void startWithTarget(ActionTarget* target) override;

private:
    MoveTo(float duration, const Vec3& position) : MoveBy(duration, Vec3::ZERO), _end(position) {}
    Vec3 _end;
};

// Turns by Euler angles in degrees; the one-angle form turns about z.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, const Vec3& degrees);
    void startWithTarget(ActionTarget* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, const Vec3& degrees) : FiniteTimeAction(duration), _delta(degrees) {}
    Vec3 _start;
    Vec3 _delta;
};

// Calls a function once.
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> function) : FiniteTimeAction(0.0f), _function(std::move(function)) {}
    std::function<void()> _function;
    bool _called = false;
};

// Runs the actions of all targets; updated every frame by the director's scheduler.
class ActionManager {
public:
    ~ActionManager();
    void addAction(FiniteTimeAction* action, ActionTarget* target);
    void removeAction(FiniteTimeAction* action);
    void removeAllActionsFromTarget(ActionTarget* target);
    std::size_t getNumberOfRunningActionsInTarget(const ActionTarget* target) const;
    bool hasRunningActions() const { return !_entries.empty(); }
    void update(float dt);

private:
    struct Entry {
        FiniteTimeAction* action;
        ActionTarget* target;
    };
    std::vector<Entry> _entries;
};

} // namespace engine
