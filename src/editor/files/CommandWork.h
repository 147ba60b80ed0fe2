#pragma once

#include "base/TaskPool.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace editor {

// How a command does its long part (reading a drawing, building letters): `work` uses only what it was
// given, never the document; `finish` then changes the document on the thread that called run.
class CommandWork {
public:
    virtual ~CommandWork() = default;
    virtual void run(std::function<void()> work, std::function<void()> finish) = 0;
    // A flag that is set once a running work should end early (its finish is then dropped), for the work to
    // watch; it outlives every work run here. Never set unless a work may be called off.
    const std::atomic<bool>* cancelFlag() const { return &_cancelled; }

protected:
    std::atomic<bool> _cancelled{false};
};

// Both at once on the calling thread.
class ImmediateCommandWork final : public CommandWork {
public:
    void run(std::function<void()> work, std::function<void()> finish) override;
};

// The one immediate work, which the commands use until they are given another.
ImmediateCommandWork& immediateCommandWork();

// The work on a background task while the event loop goes on drawing and taking input; the finish runs from
// the event loop once the work has ended. `busyChanged(true)` comes before the work starts and
// `busyChanged(false)` just before the finish. One work at a time: callers check busy() first. A work that
// throws is finished all the same (its command then finds no result). Destroying the object waits for a
// running work and drops its finish; it calls the work off first (cancelFlag), so a work that watches the
// flag ends at once.
class BackgroundCommandWork final : public CommandWork {
public:
    explicit BackgroundCommandWork(std::function<void(bool)> busyChanged);
    ~BackgroundCommandWork() override;

    void run(std::function<void()> work, std::function<void()> finish) override;
    bool busy() const { return _task != nullptr; }
    // Runs the event loop until no work is running.
    void waitUntilIdle() const;

private:
    void finishIfDone();

    std::function<void(bool)> _busyChanged;
    std::function<void()> _finish;
    std::unique_ptr<base::BackgroundTask> _task;
    QTimer _poll;
};

} // namespace editor
