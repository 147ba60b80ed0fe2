#include "PrintScene.h"

#include <memory>

namespace {

// Build volume used while no printer is chosen.
constexpr float DEFAULT_PLATE_WIDTH = 600.0f;
constexpr float DEFAULT_PLATE_DEPTH = 600.0f;
constexpr float DEFAULT_PLATE_HEIGHT = 100.0f;

} // namespace

PrintScene* PrintScene::create()
{
    std::unique_ptr<PrintScene> scene(new PrintScene());
    if (!scene->init())
        return nullptr;
    return scene.release();
}

bool PrintScene::init()
{
    setObjectName(QLatin1String(SCENE_NAME));
    return true;
}

void PrintScene::getPlateSize(float& width, float& depth, float& height) const
{
    width = DEFAULT_PLATE_WIDTH;
    depth = DEFAULT_PLATE_DEPTH;
    height = DEFAULT_PLATE_HEIGHT;
}
