/*
 * Tests base::runTasks and the worker threads it keeps, the TaskContext scope handed to tasks,
 * machineThreadCount and BackgroundTask. runTasks(count, threads, f) calls f once for each index
 * from 0 to count - 1, and the calling thread takes tasks too. The tests cover single runs for
 * several thread counts, index order with one thread, runs started from inside a task, and which
 * context each task sees. They also cover workers kept across runs and a thrown exception reaching
 * the caller. machineThreadCount is checked against the processors the thread's affinity mask
 * allows.
 */
#include "base/TaskPool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(TaskPool, RunsEveryTaskOnceWhateverTheThreadCount)
{
    // Counters are atomics because workers increment them at the same time; 64 threads for 100
    // tasks checks that surplus threads take no task twice.
    for (unsigned threads : {0u, 1u, 3u, 64u}) {
        std::vector<std::atomic<int>> runs(100);
        base::runTasks(runs.size(), threads, [&runs](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << "task " << i << " with " << threads << " threads";
    }
    // With zero tasks the function must never be called.
    base::runTasks(0, 4, [](size_t) { FAIL() << "no task to run"; });
}

TEST(TaskPool, CountsOnlyTheProcessorsTheThreadMayUse)
{
    cpu_set_t allowed;
    // The mask is saved first so it can be restored right after the measurement and before any
    // EXPECT, leaving later tests with all their processors.
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int first = 0;
    // Walks to the lowest processor the mask allows; a running thread's mask has at least one.
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const unsigned restricted = base::machineThreadCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(restricted, 1u);
    EXPECT_EQ(base::machineThreadCount(), static_cast<unsigned>(CPU_COUNT(&allowed)));
}

TEST(TaskPool, OneThreadRunsTheTasksInOrder)
{
    std::vector<size_t> order;
    // order is a plain vector with no lock, which holds only because one thread runs every task in
    // turn.
    base::runTasks(5, 1, [&order](size_t i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST(TaskPool, ATaskMayRunTasksOfItsOwn)
{
    std::vector<std::atomic<int>> runs(8 * 8);
    // Both levels use the default thread count, so inner runs start while outer tasks hold the
    // workers; all 64 slots must still run exactly once, with no hang.
    base::runTasks(8, 0, [&runs](size_t outer) {
        base::runTasks(8, 0, [&runs, outer](size_t inner) { ++runs[outer * 8 + inner]; });
    });
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count.load(), 1);
}

// Each task sees the context of the thread that ran runTasks, on whichever thread it runs, also in the
// tasks it runs in turn; the workers are left without it, and the calling thread with its own.
TEST(TaskPool, TasksRunInTheContextOfTheThreadThatRunsThem)
{
    base::TaskContext outer;
    base::TaskContext inner;
    const base::TaskContext::Scope scope(&outer);
    // Slot task * 9 holds what the outer task saw and the next eight slots what its subtasks saw,
    // hence the i % 9 check below.
    std::vector<std::atomic<base::TaskContext*>> seen(8 * 9);
    base::runTasks(8, 0, [&](size_t task) {
        seen[task * 9] = base::TaskContext::current();
        // Held up a moment, so that the workers take tasks too.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const base::TaskContext::Scope nested(&inner);
        base::runTasks(8, 0, [&](size_t subtask) { seen[task * 9 + 1 + subtask] = base::TaskContext::current(); });
    });
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].load(), i % 9 == 0 ? &outer : &inner) << i;
    EXPECT_EQ(base::TaskContext::current(), &outer);
    std::vector<std::atomic<base::TaskContext*>> afterwards(64);
    {
        // With no context in scope, the workers that just ran under outer and inner must report
        // none.
        const base::TaskContext::Scope none(nullptr);
        base::runTasks(afterwards.size(), 0, [&](size_t task) { afterwards[task] = base::TaskContext::current(); });
    }
    for (const auto& context : afterwards)
        EXPECT_EQ(context.load(), nullptr);
}

TEST(TaskPool, WorkersOutliveARun)
{
    // Threads made for one run would each start with a fresh count; the kept workers, however many runs
    // they join, start with one only once each.
    thread_local int tasksHere = 0;
    // Tasks on the calling thread are left out, so the bound machineThreadCount() - 1 counts
    // workers alone; the 1 ms sleep spreads each run over them.
    const auto callerId = std::this_thread::get_id();
    std::atomic<unsigned> freshThreads{0};
    for (int run = 0; run < 20; ++run)
        base::runTasks(16, 0, [&](size_t) {
            if (std::this_thread::get_id() == callerId)
                return;
            if (tasksHere++ == 0)
                ++freshThreads;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    EXPECT_LE(freshThreads.load(), base::machineThreadCount() - 1);
}

TEST(TaskPool, AFailingTaskReachesTheCaller)
{
    for (unsigned threads : {1u, 4u}) {
        std::atomic<int> started{0};
        // Task 3 throws; the 100 µs sleep in the others keeps the run long enough that tasks not
        // yet started can be seen skipped, with one thread and with four.
        EXPECT_THROW(base::runTasks(1000, threads,
                                    [&started](size_t i) {
                                        ++started;
                                        if (i == 3)
                                            throw std::runtime_error("task failed");
                                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                                    }),
                     std::runtime_error);
        EXPECT_LT(started.load(), 1000) << "the tasks after the failure were skipped";
    }
}

} // namespace

TEST(BackgroundTaskTest, RunsOffTheCallingThreadAndHandsBackWhatItThrew)
{
    std::atomic<bool> release{false};
    std::thread::id ranOn;
    // The work spins until release is set, so if the constructor ran it on the calling thread the
    // test would hang here instead of reaching the check below.
    base::BackgroundTask task([&] {
        ranOn = std::this_thread::get_id();
        while (!release.load())
            std::this_thread::yield();
    });
    EXPECT_FALSE(task.finished()) << "the work waits for the caller, who did not wait for it";
    release = true;
    task.wait();
    EXPECT_TRUE(task.finished());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // Work that returned normally leaves nothing to rethrow.
    EXPECT_NO_THROW(task.rethrowFailure());

    // The exception thrown by the work is held and then rethrown with its type by rethrowFailure
    // on the waiting thread.
    base::BackgroundTask failing([] { throw std::runtime_error("no memory"); });
    failing.wait();
    EXPECT_THROW(failing.rethrowFailure(), std::runtime_error);
}
