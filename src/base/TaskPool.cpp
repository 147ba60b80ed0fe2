#include "base/TaskPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

unsigned machineThreadCount()
{
    // The processors this process may run on (a container or a CPU set can allow fewer than the machine has).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

thread_local TaskContext* t_context = nullptr;

} // namespace

TaskContext* TaskContext::current() { return t_context; }

TaskContext::Scope::Scope(TaskContext* context) : _previous(t_context) { t_context = context; }

TaskContext::Scope::~Scope() { t_context = _previous; }

namespace {

// Hands out task indices, in the context of the thread that made the queue, and keeps the first failure.
class TaskQueue {
public:
    TaskQueue(size_t count, const std::function<void(size_t)>& task)
        : m_count(count), m_task(task), m_context(TaskContext::current())
    {
    }

    void work()
    {
        const TaskContext::Scope scope(m_context);
        for (size_t i = m_next++; i < m_count && !m_failed; i = m_next++) {
            try {
                m_task(i);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_failed = true;
            }
        }
    }

    void rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    const size_t m_count;
    const std::function<void(size_t)>& m_task;
    TaskContext* const m_context;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::exception_ptr m_failure;
};

// Threads kept for the life of the process, started on first use: what tasks keep per thread (scratch
// memory) is still there for the next run, and a run starts no thread. A run offers seats on its queue,
// and idle workers take them.
class Workers {
public:
    static Workers& shared()
    {
        static Workers workers(machineThreadCount() - 1);
        return workers;
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_threads.clear();
    }

    // Works the queue on the calling thread with up to `helpers` idle workers beside it, and returns once
    // every worker that joined has left it.
    void run(TaskQueue& queue, size_t helpers)
    {
        Offer offer{&queue, std::min(helpers, m_threads.size())};
        if (offer.seats > 0) {
            {
                const std::lock_guard lock(m_mutex);
                m_offers.push_back(&offer);
            }
            m_wake.notify_all();
        }
        queue.work();
        std::unique_lock lock(m_mutex);
        std::erase(m_offers, &offer);
        m_left.wait(lock, [&offer] { return offer.working == 0; });
    }

private:
    struct Offer {
        TaskQueue* queue = nullptr;
        size_t seats = 0;
        size_t working = 0;
    };

    explicit Workers(size_t count)
    {
        m_threads.reserve(count);
        for (size_t i = 0; i < count; ++i)
            m_threads.emplace_back([this] { serve(); });
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_offers.empty(); });
            if (m_stopping)
                return;
            Offer& offer = *m_offers.front();
            if (--offer.seats == 0)
                m_offers.pop_front();
            ++offer.working;
            lock.unlock();
            offer.queue->work();
            lock.lock();
            if (--offer.working == 0)
                m_left.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_left;
    std::deque<Offer*> m_offers;
    bool m_stopping = false;
    // Last, so that the threads start once the rest is there.
    std::vector<std::jthread> m_threads;
};

} // namespace

void runTasks(size_t count, unsigned threads, const std::function<void(size_t)>& task)
{
    const size_t workers = std::min<size_t>(count, threads == 0 ? machineThreadCount() : threads);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    TaskQueue queue(count, task);
    Workers::shared().run(queue, workers - 1);
    queue.rethrowFailure();
}

BackgroundTask::BackgroundTask(std::function<void()> work)
    : _thread([this, work = std::move(work)] {
          try {
              work();
          } catch (...) {
              _failure = std::current_exception();
          }
          _finished.store(true, std::memory_order_release);
      })
{
}

BackgroundTask::~BackgroundTask() { wait(); }

void BackgroundTask::wait()
{
    if (_thread.joinable())
        _thread.join();
}

void BackgroundTask::rethrowFailure() const
{
    if (_failure)
        std::rethrow_exception(_failure);
}

} // namespace base
