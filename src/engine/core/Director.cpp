#include "Director.h"

#include "Ref.h"

namespace engine {

Director* Director::getInstance()
{
    static Director* instance = new Director(); // lives for the whole process
    return instance;
}

Director::Director()
{
    _scheduler.schedule([this](float dt) { _actionManager.update(dt); }, &_actionManager, 0.0f, false,
                        "engine.actions");
}

void Director::mainLoop(float dt)
{
    _scheduler.update(dt);
    AutoreleasePool::getInstance().clear();
}

} // namespace engine
