#include "editor/files/CommandWork.h"

#include <QCoreApplication>

namespace editor {
namespace {

// How often the event loop looks whether the work has ended.
constexpr int kPollMilliseconds = 15;

} // namespace

ImmediateCommandWork& immediateCommandWork()
{
    static ImmediateCommandWork work;
    return work;
}

void ImmediateCommandWork::run(std::function<void()> work, std::function<void()> finish)
{
    work();
    finish();
}

BackgroundCommandWork::BackgroundCommandWork(std::function<void(bool)> busyChanged)
    : _busyChanged(std::move(busyChanged))
{
    _poll.setInterval(kPollMilliseconds);
    QObject::connect(&_poll, &QTimer::timeout, [this] { finishIfDone(); });
}

BackgroundCommandWork::~BackgroundCommandWork()
{
    _poll.stop();
    _cancelled = true;
    _task.reset();
}

void BackgroundCommandWork::run(std::function<void()> work, std::function<void()> finish)
{
    if (busy())
        return;
    _busyChanged(true);
    _finish = std::move(finish);
    _task = std::make_unique<base::BackgroundTask>(std::move(work));
    _poll.start();
}

void BackgroundCommandWork::waitUntilIdle() const
{
    while (busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMilliseconds);
}

void BackgroundCommandWork::finishIfDone()
{
    if (!_task || !_task->finished())
        return;
    _poll.stop();
    try {
        _task->rethrowFailure();
    } catch (...) {
        // The command's result stays as it was before the work, which its finish reports as a failure.
    }
    _task.reset();
    std::function<void()> finish = std::move(_finish);
    _finish = nullptr;
    _busyChanged(false);
    finish();
}

} // namespace editor
