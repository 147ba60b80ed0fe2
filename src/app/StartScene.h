#pragma once

#include "engine/render/Scene.h"

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

// Loading progress in percent, shared by the splash and its loading worker so that either may end first.
using SplashProgress = std::shared_ptr<std::atomic<float>>;

// Advances the loading progress to 100; touches nothing but the shared progress.
void runLoadingWorker(const SplashProgress& progress);

// The splash: logs out, shows "qidongye.ui" with its loading bar and company line, and once a second
// checks whether loading is done; then, or at the latest at the 42nd tick, it hands over to the next
// scene exactly once.
class StartScene : public engine::Layer {
public:
    static constexpr float TICK_INTERVAL = 1.0f;
    static constexpr float TICK_LIMIT = 20.0f;

    // Starts the loading worker on the shared progress (a detached thread unless replaced).
    using LoadingLauncher = std::function<void(const SplashProgress&)>;
    static void setLoadingLauncher(LoadingLauncher launcher);
    // Makes the scene that follows the splash (the program registers the editor's).
    using NextSceneFactory = std::function<engine::Scene*()>;
    static void setNextSceneFactory(NextSceneFactory factory);
    // Starts the look for a newer program version at each splash (the program registers the cloud's).
    using UpdateCheck = std::function<void()>;
    static void setUpdateCheck(UpdateCheck check);

    // A parentless splash, or null when its layout cannot be loaded.
    static StartScene* create();
    // A new engine scene holding a new splash; null when the splash cannot be made.
    static engine::Scene* createScene();
    ~StartScene() override;

    bool init();
    void onTick(float dt);

    QProgressBar* loadingBar = nullptr;
    QLabel* loadingBackground = nullptr;
    SplashProgress progress = std::make_shared<std::atomic<float>>(0.0f);
    float tickCounter = 0.0f;
    bool ready = false;

protected:
    StartScene() = default;

private:
    void showProgress();
    void replaceWithNextScene();
};
