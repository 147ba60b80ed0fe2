// The splash: logs out, hands over exactly once (at the first tick when loading is done, at the 42nd at
// the latest), and survives its loading worker.
#include "app/StartScene.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"

#include <QProgressBar>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>

namespace {

// Fixture that replaces the splash's two static hooks. The next-scene factory only counts its
// calls and returns no scene. The loading launcher is chosen per test. Because the hooks are
// static they outlive each test, so TearDown clears the factory and puts back a launcher that runs
// the worker.
class StartSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartScene::setNextSceneFactory([this] {
            ++nextScenesMade;
            return nullptr;
        });
    }
    void TearDown() override
    {
        StartScene::setNextSceneFactory({});
        StartScene::setLoadingLauncher([](const SplashProgress& progress) { runLoadingWorker(progress); });
    }

    // With doneAtOnce the launcher runs the worker on the calling thread when the splash invokes
    // it, so progress is already complete before the first tick. Otherwise the worker never runs,
    // progress stays at 0, and only the tick limit can trigger the handover.
    static void setLoading(bool doneAtOnce)
    {
        StartScene::setLoadingLauncher([doneAtOnce](const SplashProgress& progress) {
            if (doneAtOnce)
                runLoadingWorker(progress);
        });
    }
    // One tick of the splash's one-second timer, as the frame loop would run it.
    static void tick() { engine::Director::getInstance()->getScheduler()->update(StartScene::TICK_INTERVAL); }

    // Counts factory calls; each handover the splash makes adds exactly one.
    int nextScenesMade = 0;
};

TEST_F(StartSceneTest, LoadingDoneAtOnceHandsOverAtTheFirstTickOnly)
{
    setLoading(true);
    std::unique_ptr<StartScene> splash(StartScene::create());
    ASSERT_TRUE(splash);
    EXPECT_EQ(nextScenesMade, 0);
    tick();
    EXPECT_EQ(nextScenesMade, 1);
    EXPECT_EQ(splash->loadingBar->value(), 100);
    for (int i = 0; i < 50; ++i)
        tick();
    EXPECT_EQ(nextScenesMade, 1);
    // The 50 extra ticks leave the count at 1, and the splash must no longer have its tick
    // registered with the scheduler under this key.
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduled("StartScene::onTick", splash.get()));
}

TEST_F(StartSceneTest, LoadingNeverDoneHandsOverAtTheFortySecondTick)
{
    setLoading(false);
    std::unique_ptr<StartScene> splash(StartScene::create());
    ASSERT_TRUE(splash);
    // With loading never done, 41 ticks hand over nothing and the bar stays at 0. The 42nd tick
    // forces the handover and sets the shared progress to 100.
    for (int i = 0; i < 41; ++i)
        tick();
    EXPECT_EQ(nextScenesMade, 0);
    EXPECT_EQ(splash->loadingBar->value(), 0);
    tick();
    EXPECT_EQ(nextScenesMade, 1);
    EXPECT_FLOAT_EQ(splash->progress->load(), 100.0f);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(nextScenesMade, 1);
}

TEST_F(StartSceneTest, EveryStartBeginsLoggedOut)
{
    setLoading(true);
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", true);
    std::unique_ptr<StartScene> splash(StartScene::create());
    ASSERT_TRUE(splash);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("UserLogin", true));
}

TEST_F(StartSceneTest, TheWorkerMayOutliveTheSplash)
{
    std::latch release(1);
    std::thread worker;
    SplashProgress seen;
    StartScene::setLoadingLauncher([&](const SplashProgress& progress) {
        seen = progress;
        // The thread captures its own copy of the shared progress pointer, and the latch holds it
        // back until the splash has been destroyed.
        worker = std::thread([&release, progress] {
            release.wait();
            runLoadingWorker(progress);
        });
    });
    std::unique_ptr<StartScene> splash(StartScene::create());
    ASSERT_TRUE(splash);
    splash.reset();
    release.count_down();
    worker.join();
    EXPECT_FLOAT_EQ(seen->load(), 100.0f);
    // After the join, `seen` must be the only owner left, so the destroyed splash kept no share of
    // the progress.
    EXPECT_EQ(seen.use_count(), 1);
    tick();
    // A tick after destruction must not reach the splash's callback, so no next scene is made.
    EXPECT_EQ(nextScenesMade, 0) << "a deleted splash's tick is gone";
}

TEST(LoadingWorkerTest, EndsAtOneHundred)
{
    auto progress = std::make_shared<std::atomic<float>>(0.0f);
    runLoadingWorker(progress);
    EXPECT_FLOAT_EQ(progress->load(), 100.0f);
}

} // namespace
