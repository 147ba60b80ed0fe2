// Scene switching of the director: a replacement takes effect at the next frame, after the timers; and
// frames are drawn only when something asked for one.
#include "engine/core/Director.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace engine {
class Scene {}; // stands for the windowing side's scene type, which the director never looks into
} // namespace engine

namespace {

using engine::Director;
using engine::Scene;

// The host records every (next, previous) pair it is shown and every scene it draws, so tests can
// count both.
class RecordingHost : public engine::SceneHost {
public:
    void showScene(Scene* next, Scene* previous) override { shown.emplace_back(next, previous); }
    void drawScene(Scene* scene) override { drawn.push_back(scene); }

    std::vector<std::pair<Scene*, Scene*>> shown;
    std::vector<Scene*> drawn;
};

// A position that actions move; nothing else.
class PointTarget : public engine::ActionTarget {
public:
    engine::Vec3 getPosition3D() const override { return position; }
    void setPosition3D(const engine::Vec3& value) override { position = value; }
    engine::Vec3 getScale3D() const override { return {1, 1, 1}; }
    void setScale3D(const engine::Vec3&) override {}
    engine::Vec3 getRotation3D() const override { return {}; }
    void setRotation3D(const engine::Vec3&) override {}

    // Only the position is stored. Scale and rotation read as fixed values and ignore writes,
    // which is enough for a move action to run without a Node.
    engine::Vec3 position;
};

// Director is the process-wide instance, so its state carries from test to test. SetUp points it
// at this test's host, and TearDown calls end on it.
class DirectorSceneTest : public testing::Test {
protected:
    void SetUp() override { director->setSceneHost(&host); }
    void TearDown() override { director->end(); }

    Director* director = Director::getInstance();
    RecordingHost host;
    Scene first;
    Scene second;
};

TEST_F(DirectorSceneTest, ReplacementWaitsForTheNextFrameAndIsDrawn)
{
    // runWithScene shows the first scene at once, with a null previous scene, and starts
    // animation.
    director->runWithScene(&first);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], std::make_pair(&first, static_cast<Scene*>(nullptr)));
    EXPECT_TRUE(director->isAnimating());

    // replaceScene does not switch scenes on its own. The next mainLoop shows second with first as
    // previous and draws second exactly once, and a later frame shows nothing new.
    director->replaceScene(&second);
    EXPECT_EQ(director->getRunningScene(), &first);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(director->getRunningScene(), &second);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[1], std::make_pair(&second, &first));
    EXPECT_EQ(host.drawn, std::vector<Scene*>{&second});

    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.shown.size(), 2u);
}

TEST_F(DirectorSceneTest, AReplacementAskedForByATimerTakesEffectInTheSameFrame)
{
    director->runWithScene(&first);
    // A timer that fires within the first frame asks for the replacement. Timers run before the
    // pending scene is taken, so that same frame draws second and first is never drawn.
    director->getScheduler()->schedule([this](float) { director->replaceScene(&second); }, this, 0.0f, 0, 0.0f,
                                       false, "replace");
    director->mainLoop(0.1f);
    EXPECT_EQ(host.drawn, std::vector<Scene*>{&second});
}

TEST_F(DirectorSceneTest, FramesAreDrawnOnlyWhenAskedFor)
{
    director->runWithScene(&first);
    // The first frame after runWithScene draws. The ten idle frames that follow draw nothing.
    director->mainLoop(1.0f / 60.0f);
    ASSERT_EQ(host.drawn.size(), 1u) << "the first scene is drawn once";
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.drawn.size(), 1u) << "nothing asked for a frame";

    const unsigned long long framesBefore = director->getDrawnFrames();
    // Two requests made before a frame collapse into one draw, and the drawn-frame counter rises
    // by exactly one.
    director->requestFrame();
    director->requestFrame();
    director->mainLoop(1.0f / 60.0f);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.drawn.size(), 2u) << "two asks before one frame draw it once";
    EXPECT_EQ(director->getDrawnFrames(), framesBefore + 1);

    {
        // A request made while a FramePainting is alive is expected to be ignored, so the next
        // frame draws nothing.
        const engine::FramePainting painting;
        engine::requestFrame();
    }
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.drawn.size(), 2u) << "asks made by the painting itself";
}

TEST_F(DirectorSceneTest, TimersPostedFunctionsAndQueuedCallsAskForAFrame)
{
    director->runWithScene(&first);
    director->mainLoop(1.0f / 60.0f);
    ASSERT_EQ(host.drawn.size(), 1u);

    engine::Scheduler* scheduler = director->getScheduler();
    // The timer has a 0.5 s interval. It is not due after 0.25 s, but runs after 0.5 s in total,
    // and that frame draws. A posted function and a queued Qt call each add one more draw.
    scheduler->schedule([](float) {}, this, 0.5f, 0, 0.0f, false, "later");
    director->mainLoop(0.25f);
    EXPECT_EQ(host.drawn.size(), 1u) << "the timer is not due yet";
    director->mainLoop(0.25f);
    EXPECT_EQ(host.drawn.size(), 2u) << "the timer ran";

    scheduler->performFunctionInMainThread([] {});
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.drawn.size(), 3u) << "a posted function ran";

    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(host.drawn.size(), 4u) << "work handed to the main thread through the event loop";
}

TEST_F(DirectorSceneTest, RunningActionsAreDrawnEveryFrameUntilTheyEnd)
{
    director->runWithScene(&first);
    director->mainLoop(1.0f / 60.0f);
    PointTarget target;
    // The 0.1 s move is reached by three frames of 0.04 s, or 0.12 s. Those three frames each
    // draw, giving 1 + 3 = 4. The fourth frame draws nothing because the action has ended.
    director->getActionManager()->addAction(engine::MoveBy::create(0.1f, engine::Vec3(1, 0, 0)), &target);
    for (int frame = 0; frame < 3; ++frame)
        director->mainLoop(0.04f);
    EXPECT_FLOAT_EQ(target.position.x, 1.0f);
    EXPECT_EQ(host.drawn.size(), 4u);
    director->mainLoop(0.04f);
    EXPECT_EQ(host.drawn.size(), 4u) << "the action has ended";
}

TEST_F(DirectorSceneTest, StopAndStartAnimation)
{
    // startAnimation and stopAnimation switch isAnimating on and off.
    director->startAnimation();
    EXPECT_TRUE(director->isAnimating());
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
}

} // namespace
