#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

// Independent tasks spread over the processor's threads.
namespace base {

// The hardware threads the calling thread may run on (fewer than the machine has under a CPU set or a
// container's limit), at least one.
unsigned machineThreadCount();

// What a piece of work carries into every task it runs, such as what is left of a build's budget: the
// context in force on the thread that calls runTasks is in force in each of its tasks, on whichever thread
// the task runs, so that steps deep in the work find it without its being passed along.
class TaskContext {
public:
    virtual ~TaskContext() = default;

    // The context in force on the calling thread; null outside any.
    static TaskContext* current();

    // Puts a context (null: none) in force on the constructing thread until the scope ends.
    class Scope {
    public:
        explicit Scope(TaskContext* context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TaskContext* _previous;
    };
};

// Runs task(0) to task(count - 1), each once, on up to `threads` threads (0: machineThreadCount()), the
// calling thread among them, in the calling thread's context, and returns when all have ended. The other threads are workers kept for the
// life of the process (machineThreadCount() - 1, started on first use), so that what a task keeps per
// thread outlives the run; the idle ones join, and a task may run tasks of its own. One thread, or one
// task, runs everything on the calling thread in index order. When a task throws, the tasks not yet
// started are skipped and the first exception is rethrown to the caller once every thread has ended.
void runTasks(size_t count, unsigned threads, const std::function<void(size_t)>& task);

// One piece of work that the starting thread does not wait for (an import, a build), on a thread of its own
// beside the pool's workers; the work may run tasks of its own. Destroying the object waits for the work.
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<void()> work);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool finished() const { return _finished.load(std::memory_order_acquire); }
    // Waits for the work to end.
    void wait();
    // Once finished: rethrows what the work threw, if anything.
    void rethrowFailure() const;

private:
    std::exception_ptr _failure;
    std::atomic<bool> _finished{false};
    std::thread _thread;
};

} // namespace base
