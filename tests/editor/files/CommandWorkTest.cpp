/*
 * Checks BackgroundCommandWork end to end. run reports busy through the constructor's callback and
 * does the work on another thread. The finish then runs on the calling thread only once
 * waitUntilIdle serves the event loop, after idle is reported. A run while busy is dropped, and a
 * work that throws is still finished. Destruction waits for a running work but drops its finish.
 */
#include "editor/files/CommandWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(BackgroundCommandWorkTest, FinishesFromTheEventLoopAfterTheWorkAndSaysWhenItIsBusy)
{
    std::string events;
    editor::BackgroundCommandWork work([&events](bool busy) { events += busy ? "busy " : "idle "; });
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id workedOn;
    work.run([&] { workedOn = std::this_thread::get_id(); std::this_thread::sleep_for(20ms); },
             [&] {
                 EXPECT_EQ(std::this_thread::get_id(), caller);
                 events += "finish";
             });
    EXPECT_TRUE(work.busy());
    // Until the event loop is served, only the busy report has happened, even though the work may
    // be done.
    EXPECT_EQ(events, "busy ") << "the finish waits for the event loop";
    work.run([&] { events += "second work "; }, [&] { events += "second finish"; });
    work.waitUntilIdle();
    EXPECT_FALSE(work.busy());
    // Idle is reported before the finish runs, and neither the second work nor its finish ever
    // appears.
    EXPECT_EQ(events, "busy idle finish") << "a second work is not taken while one runs";
    EXPECT_NE(workedOn, caller);
}

TEST(BackgroundCommandWorkTest, AWorkThatThrowsIsFinishedAndOneStillRunningAtTheEndIsDropped)
{
    bool finished = false;
    {
        editor::BackgroundCommandWork work([](bool) {});
        work.run([] { throw std::runtime_error("no memory"); }, [&finished] { finished = true; });
        work.waitUntilIdle();
        EXPECT_TRUE(finished);
    }
    finished = false;
    bool worked = false;
    {
        editor::BackgroundCommandWork work([](bool) {});
        work.run([&worked] { std::this_thread::sleep_for(50ms); worked = true; }, [&finished] { finished = true; });
    }
    EXPECT_TRUE(worked) << "the end waits for the work";
    EXPECT_FALSE(finished) << "and drops its finish";
}

} // namespace
