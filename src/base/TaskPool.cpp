#include "base/TaskPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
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

// Hands out task indices and keeps the first failure.
class TaskQueue {
public:
    TaskQueue(size_t count, const std::function<void(size_t)>& task) : m_count(count), m_task(task) {}

    void work()
    {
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
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::exception_ptr m_failure;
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
    std::vector<std::jthread> helpers;
    helpers.reserve(workers - 1);
    for (size_t t = 1; t < workers; ++t)
        helpers.emplace_back([&queue] { queue.work(); });
    queue.work();
    helpers.clear();
    queue.rethrowFailure();
}

} // namespace base
