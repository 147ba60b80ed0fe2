/*
 * Runs at most one slice job at a time on a std::thread. Each job's Reporter packs the worker's
 * reports into SliceJobEvents and hands them to Post, which runs them on the main thread. There,
 * deliver filters them by job id and state and passes them to onEvent. Posted calls reach the
 * runner only through a weak pointer to _self, so a runner that has been destroyed is never
 * called. cancel and shutDown set the job's shared atomic flag, which runSliceJob reads.
 */
#include "print/job/SliceJobRunner.h"

#include "print/job/SliceJobWorker.h"

#include <QMetaObject>
#include <QObject>

#include <system_error>
#include <utility>

namespace print {

// Turns the worker's reports into events posted to the main thread.
class SliceJobRunner::Reporter final : public SliceJobReporter {
public:
    // Each reporter keeps the id of the job it was made for, so deliver can reject events from an
    // older job.
    Reporter(Post post, std::weak_ptr<SliceJobRunner*> runner, int jobId)
        : _post(std::move(post)), _runner(std::move(runner)), _jobId(jobId)
    {
    }

    void report(SliceJobEvent::Kind kind, float progress, const std::string& textKey) override
    {
        SliceJobEvent event;
        event.jobId = _jobId;
        event.kind = kind;
        event.progress = progress;
        event.textKey = textKey;
        send(std::move(event));
    }

    void finish(SliceJobResult result)
    {
        SliceJobEvent event;
        event.jobId = _jobId;
        // Finished and Cancelled pass through unchanged; any other end state is reported as
        // Failed, and progress is set to 1.
        event.kind = result.state == SliceJobState::Finished    ? SliceJobEvent::Kind::Finished
                     : result.state == SliceJobState::Cancelled ? SliceJobEvent::Kind::Cancelled
                                                                : SliceJobEvent::Kind::Failed;
        event.progress = 1.0f;
        // The result is held behind a shared pointer to const, so copies of the event share one
        // result.
        event.result = std::make_shared<const SliceJobResult>(std::move(result));
        send(std::move(event));
    }

private:
    void send(SliceJobEvent event)
    {
        // The weak pointer is only locked on the main thread, where the runner is destroyed.
        _post([runner = _runner, event = std::move(event)]() mutable {
            if (const std::shared_ptr<SliceJobRunner*> alive = runner.lock())
                (*alive)->deliver(std::move(event));
        });
    }

    Post _post;
    std::weak_ptr<SliceJobRunner*> _runner;
    int _jobId;
};

// _self owns the only strong reference; reporters get weak copies.
SliceJobRunner::SliceJobRunner(Post post, Handler onEvent)
    : _post(std::move(post)), _onEvent(std::move(onEvent)), _self(std::make_shared<SliceJobRunner*>(this))
{
}

SliceJobRunner::~SliceJobRunner()
{
    // The worker is joined before _self is released. Calls still queued then fail to lock and
    // never reach the destroyed runner.
    shutDown();
    _self.reset();
}

int SliceJobRunner::start(SliceJobInput input)
{
    // A start while a job is running returns 0, an id that no job ever gets.
    if (isRunning())
        return 0;
    // A worker that has ended but not been joined must be joined first; assigning to a joinable
    // std::thread calls std::terminate.
    joinWorker();
    const int jobId = _lastJobId + 1;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    try {
        _worker = std::thread([input = std::move(input), reporter = Reporter(_post, _self, jobId),
                               cancelled]() mutable {
            SliceJobResult result = runSliceJob(input, reporter, *cancelled);
            reporter.finish(std::move(result));
        });
    } catch (const std::system_error&) {
        // Thread creation failed: the id, flag and state stay as they were.
        return 0;
    }
    _lastJobId = jobId;
    _jobId = jobId;
    _cancelled = std::move(cancelled);
    _state = SliceJobState::Running;
    return jobId;
}

bool SliceJobRunner::cancel()
{
    // When no job is running, cancel is true only if a cancel is already pending.
    if (_state != SliceJobState::Running)
        return _state == SliceJobState::Cancelling;
    // This only asks the job to stop. It runs until runSliceJob sees the flag, and the state stays
    // Cancelling until the final event arrives.
    _cancelled->store(true);
    _state = SliceJobState::Cancelling;
    return true;
}

void SliceJobRunner::shutDown()
{
    if (_cancelled)
        _cancelled->store(true);
    joinWorker();
    if (isRunning())
        _state = SliceJobState::Cancelled;
    // Events already queued carry the old id, and deliver drops them because it rejects 0 and any
    // mismatch.
    _jobId = 0; // what is still queued of the job is now stale
}

void SliceJobRunner::deliver(SliceJobEvent event)
{
    // Drops events from older jobs, events that arrive after shutDown, and events that come when
    // the runner is not running.
    if (event.jobId == 0 || event.jobId != _jobId || !isRunning())
        return;
    if (event.isFinal()) {
        // The final event is the worker's last act, so this join returns once the thread's
        // function has ended.
        joinWorker();
        // A job that ended after Cancel was pressed counts as cancelled, whatever it reached.
        if (_state == SliceJobState::Cancelling)
            event.kind = SliceJobEvent::Kind::Cancelled;
        _state = event.kind == SliceJobEvent::Kind::Finished    ? SliceJobState::Finished
                 : event.kind == SliceJobEvent::Kind::Cancelled ? SliceJobState::Cancelled
                                                                : SliceJobState::Failed;
    }
    if (_onEvent)
        _onEvent(event);
}

void SliceJobRunner::joinWorker()
{
    if (_worker.joinable())
        _worker.join();
}

SliceJobRunner::Post postTo(QObject* context)
{
    // Each call queues the function onto the context object's thread.
    return [context](std::function<void()> function) {
        // Queued to the context's thread; Qt drops the call when the context is destroyed first.
        QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
    };
}

} // namespace print
