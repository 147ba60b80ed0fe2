// Scene switching of the director: a replacement takes effect at the next frame, after the timers.
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace engine {
class Scene {}; // stands for the windowing side's scene type, which the director never looks into
} // namespace engine

namespace {

using engine::Director;
using engine::Scene;

class RecordingHost : public engine::SceneHost {
public:
    void showScene(Scene* next, Scene* previous) override { shown.emplace_back(next, previous); }
    void drawScene(Scene* scene) override { drawn.push_back(scene); }

    std::vector<std::pair<Scene*, Scene*>> shown;
    std::vector<Scene*> drawn;
};

class DirectorSceneTest : public testing::Test {
protected:
    void SetUp() override { director->setSceneHost(&host); }
    void TearDown() override { director->end(); }

    Director* director = Director::getInstance();
    RecordingHost host;
    Scene first;
    Scene second;
};

TEST_F(DirectorSceneTest, ReplacementWaitsForTheNextFrameAndEachFrameDrawsTheRunningScene)
{
    director->runWithScene(&first);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], std::make_pair(&first, static_cast<Scene*>(nullptr)));
    EXPECT_TRUE(director->isAnimating());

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
    director->getScheduler()->schedule([this](float) { director->replaceScene(&second); }, this, 0.0f, 0, 0.0f,
                                       false, "replace");
    director->mainLoop(0.1f);
    EXPECT_EQ(host.drawn, std::vector<Scene*>{&second});
}

TEST_F(DirectorSceneTest, StopAndStartAnimation)
{
    director->startAnimation();
    EXPECT_TRUE(director->isAnimating());
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
}

} // namespace
