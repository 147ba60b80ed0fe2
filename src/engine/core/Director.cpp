#include "Director.h"

#include "Ref.h"

namespace engine {

Director* Director::getInstance()
{
    static Director* instance = new Director(); // lives for the whole process
    return instance;
}

void Director::mainLoop(float dt)
{
    _scheduler.update(dt);
    AutoreleasePool::getInstance().clear();
}

} // namespace engine
