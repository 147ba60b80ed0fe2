#pragma once

#include "print/job/SliceJobTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace print {

// Runs one slicing job at a time on a joinable worker thread of its own. The worker reads only the
// snapshot it was started with; its reports reach the main thread through `post` and are handed to
// `onEvent` there, stamped with the job's id. Reports of an older job, or arriving after the runner was
// shut down or destroyed, are dropped. The runner's state changes on the main thread only, and only the
// worker's final report ends a run.
class SliceJobRunner {
public:
    // Queues a function to run on the main thread; called from the worker (thread-safe).
    using Post = std::function<void(std::function<void()>)>;
    using Handler = std::function<void(const SliceJobEvent&)>;

    SliceJobRunner(Post post, Handler onEvent);
    // Cancels a running job and waits for its worker.
    ~SliceJobRunner();
    SliceJobRunner(const SliceJobRunner&) = delete;
    SliceJobRunner& operator=(const SliceJobRunner&) = delete;

    // Starts a job; its id (from 1), or 0 while a job is still under way or when no thread can be started.
    int start(SliceJobInput input);
    // Asks the running job to stop: Running becomes Cancelling until the worker's final report. False
    // when no job runs.
    bool cancel();
    // The owner goes away: a running job is cancelled and its worker waited for; no report of it is
    // handed on afterwards.
    void shutDown();

    SliceJobState state() const { return _state; }
    bool isRunning() const { return _state == SliceJobState::Running || _state == SliceJobState::Cancelling; }
    int jobId() const { return _jobId; }

private:
    class Reporter;

    void deliver(SliceJobEvent event);
    void joinWorker();

    Post _post;
    Handler _onEvent;
    std::thread _worker;
    std::shared_ptr<std::atomic<bool>> _cancelled;
    // Reports hold it weakly: once the runner is gone they find it expired.
    std::shared_ptr<SliceJobRunner*> _self;
    SliceJobState _state = SliceJobState::Idle;
    int _jobId = 0;
    int _lastJobId = 0;
};

// A Post that queues to the thread of `context`; queued functions are dropped once `context` is destroyed.
// The context must outlive the runner's workers (shut the runner down first).
SliceJobRunner::Post postTo(QObject* context);

} // namespace print
