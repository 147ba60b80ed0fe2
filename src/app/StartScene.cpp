/*
 * Runs the splash layer. init resets the shared progress, logs the user out and centres the
 * "qidongye" layout, then starts the loading worker and the optional update check. It then
 * schedules a one-second tick and a zero-interval progress refresh. The tick hands over once
 * progress reaches kLoadingDone or the tick counter passes TICK_LIMIT, and replaceWithNextScene
 * unschedules both callbacks before asking the factory for the scene. The launcher, factory and
 * update check live in function-local statics that the static setters overwrite, so a setter
 * affects every splash made after it.
 */
#include "StartScene.h"

#include "base/LanguageTable.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/QtTranslations.h"
#include "engine/core/UserDefault.h"
#include "engine/math/Color.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QProgressBar>

#include <thread>

namespace {

constexpr const char* kTickKey = "StartScene::onTick";
constexpr const char* kProgressKey = "StartScene::showProgress";
// Progress is compared with this threshold rather than 100; the value 100 that the worker and
// replaceWithNextScene store passes the check.
constexpr float kLoadingDone = 99.99999f;

StartScene::LoadingLauncher& loadingLauncher()
{
    // std::thread copies the shared_ptr into the detached thread, so the progress stays alive even
    // if the splash is destroyed before the worker ends.
    static StartScene::LoadingLauncher launcher = [](const SplashProgress& progress) {
        std::thread(runLoadingWorker, progress).detach();
    };
    return launcher;
}

StartScene::NextSceneFactory& nextSceneFactory()
{
    // Empty until a factory is registered; replaceWithNextScene then unschedules the splash
    // without replacing the scene.
    static StartScene::NextSceneFactory factory;
    return factory;
}

StartScene::UpdateCheck& updateCheck()
{
    // Empty by default; init calls it only when one is set.
    static StartScene::UpdateCheck check;
    return check;
}

std::string companyLine()
{
    if (engine::Application::getCurrentLanguage() == engine::LanguageType::CHINESE)
        return "Lumarix 工作室 · 立体发光字设计";
    return "Lumarix Studio · Sign letter design";
}

} // namespace

void runLoadingWorker(const SplashProgress& progress)
{
    for (int i = 0; i < 100; ++i)
        progress->store(*progress < 100.0f ? float(i) * 100.0f : 100.0f);
    progress->store(100.0f);
}

void StartScene::setLoadingLauncher(LoadingLauncher launcher) { loadingLauncher() = std::move(launcher); }

void StartScene::setNextSceneFactory(NextSceneFactory factory) { nextSceneFactory() = std::move(factory); }

void StartScene::setUpdateCheck(UpdateCheck check) { updateCheck() = std::move(check); }

StartScene* StartScene::create()
{
    auto* splash = new StartScene();
    if (!splash->init()) {
        delete splash;
        return nullptr;
    }
    return splash;
}

engine::Scene* StartScene::createScene() { return engine::Scene::createWithLayer(create()); }

// Removes both scheduled callbacks, whose lambdas capture this, so neither can run after the
// splash is gone.
StartScene::~StartScene() { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool StartScene::init()
{
    engine::Director* director = engine::Director::getInstance();
    director->setClearColor(engine::Color4F(0.93333334f, 0.9372549f, 0.9411765f, 0.0f));
    tickCounter = 0.0f;
    ready = false;
    // Reset before the launcher runs, so a worker left over from an earlier splash does not share
    // this counter, because each splash has its own shared atomic.
    progress->store(0.0f);
    // Qt's own dialogs speak the chosen language from the start, and again after a language switch.
    engine::useQtTranslations(LanguageTable::localeForLanguage(shownLanguage()));
    // Every start begins logged out.
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", false);

    QWidget* layout = engine::loadLayout("qidongye", this);
    // A missing layout fails init, and create then deletes the splash.
    if (!layout)
        return false;
    const engine::Size win = director->getVisibleSize();
    const engine::Size size = engine::designSizeOf(layout);
    // Centres the layout in the visible area: a 1280x720 window and an 800x600 layout give the
    // position (240, 60).
    engine::placeWidget(layout, engine::Vec2((win.width - size.width) / 2.0f, (win.height - size.height) / 2.0f),
                        engine::Vec2(0.0f, 0.0f), size);
    loadingBar = engine::findWidget<QProgressBar>(layout, "LoadingBar");
    loadingBackground = engine::findWidget<QLabel>(layout, "loadingbg");
    // ready is set only after the bar and background are looked up; onTick ignores progress until
    // then.
    ready = true;
    engine::findWidget<QLabel>(layout, "TextCompany")->setText(QString::fromStdString(companyLine()));

    // The worker may finish before the first tick; the tick that follows then hands over.
    loadingLauncher()(progress);
    if (updateCheck())
        updateCheck()();

    engine::Scheduler* scheduler = director->getScheduler();
    scheduler->schedule([this](float dt) { onTick(dt); }, this, TICK_INTERVAL, false, kTickKey);
    // Zero interval, unlike the tick's TICK_INTERVAL, so the bar is refreshed far more often than
    // the done check runs.
    scheduler->schedule([this](float) { showProgress(); }, this, 0.0f, false, kProgressKey);
    return true;
}

void StartScene::showProgress() { loadingBar->setValue(int(progress->load())); }

void StartScene::onTick(float /*dt*/)
{
    // The counter grows by 0.5 per tick and is checked before it grows, so it first exceeds 20 on
    // the 42nd tick, when it holds 20.5.
    if (tickCounter > TICK_LIMIT) {
        replaceWithNextScene();
        return;
    }
    if (ready && progress->load() >= kLoadingDone)
        replaceWithNextScene();
    tickCounter += 0.5f;
}

// The tick ends here, so the next scene is made exactly once.
void StartScene::replaceWithNextScene()
{
    // The bar is filled to 100 even when the hand-over comes from the tick limit.
    progress->store(100.0f);
    showProgress();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Both callbacks are removed before the factory runs, so neither can trigger a second
    // hand-over.
    scheduler->unschedule(kTickKey, this);
    scheduler->unschedule(kProgressKey, this);
    if (nextSceneFactory())
        engine::Director::getInstance()->replaceScene(nextSceneFactory()());
}
