/*
 * Tests the engine's Scheduler: repeat counting, initial delay and interval timing, pausing by
 * target, replacing a callback by key, unscheduling from inside callbacks, and functions posted
 * from another thread. Each test moves time forward only through update calls with fixed step
 * sizes, so every expected count can be traced by hand.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {
// Only its address is used, as the target that every scheduled callback in these tests is
// registered under.
int target;
}

TEST(SchedulerTest, RepeatCountsExtraCalls)
{
    for (unsigned repeat : {0u, 1u, 3u}) {
        Scheduler scheduler;
        unsigned calls = 0;
        // A 0.1 s interval over 5 s of updates would allow many more calls, so the count is
        // bounded by repeat alone: repeat 3 gives 4 calls, and the entry is gone afterwards.
        scheduler.schedule([&](float) { ++calls; }, &target, 0.1f, repeat, 0.0f, false, "tick");
        for (int frame = 0; frame < 100; ++frame)
            scheduler.update(0.05f);
        EXPECT_EQ(calls, repeat + 1) << "repeat " << repeat;
        EXPECT_FALSE(scheduler.isScheduled("tick", &target));
    }
}

TEST(SchedulerTest, DelayIntervalAndPause)
{
    Scheduler scheduler;
    std::vector<float> calls;
    // With a 0.6 s delay and a 1 s interval, steps of 0.5 and 0.2 pass the delay at 0.7 s for the
    // first call, and two more 0.5 s steps add one interval for the second.
    scheduler.schedule([&](float dt) { calls.push_back(dt); }, &target, 1.0f, REPEAT_FOREVER, 0.6f, false, "poll");
    scheduler.update(0.5f);
    EXPECT_TRUE(calls.empty());
    scheduler.update(0.2f); // delay reached
    scheduler.update(0.5f);
    scheduler.update(0.5f); // one interval after the delay
    EXPECT_EQ(calls.size(), 2u);
    scheduler.pauseTarget(&target);
    scheduler.update(5.0f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(SchedulerTest, ReschedulingReplacesTheCallback)
{
    Scheduler scheduler;
    std::string seen;
    // Same key and target, so the second schedule replaces the first instead of adding a second
    // entry.
    scheduler.schedule([&](float) { seen += "old"; }, &target, 0.0f, false, "refresh");
    scheduler.schedule([&](float) { seen += "new"; }, &target, 0.0f, false, "refresh");
    scheduler.update(0.016f);
    EXPECT_EQ(seen, "new");
}

TEST(SchedulerTest, UnschedulingInsideCallbacksIsSafe)
{
    Scheduler scheduler;
    int selfCalls = 0;
    int otherCalls = 0;
    scheduler.schedule([&](float) {
        ++selfCalls;
        // Zero otherCalls relies on "self" running before "zother" in the first update, so the
        // removal lands before zother's turn.
        scheduler.unschedule("self", &target);
        scheduler.unschedule("zother", &target);
    }, &target, 0.0f, false, "self");
    scheduler.schedule([&](float) { ++otherCalls; }, &target, 0.0f, false, "zother");
    scheduler.update(0.016f);
    scheduler.update(0.016f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST(SchedulerTest, FunctionsPostedFromThreadsRunInOrderOnUpdate)
{
    Scheduler scheduler;
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            scheduler.performFunctionInMainThread([&order, i] { order.push_back(i); });
    });
    worker.join();
    // Posted functions wait for update and never run on the posting thread.
    EXPECT_TRUE(order.empty());
    scheduler.update(0.016f);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}
