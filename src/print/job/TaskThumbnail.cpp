/*
 * Draws a task's letters from straight above into an off-screen square picture and saves it.
 * renderTaskThumbnail builds a camera tagged with one user flag and adds that flag to the letters'
 * masks, so only the letters answer to it. It then renders through the view, and DrawingState puts
 * the masks and the clear colour back when its scope ends, before the picture is written.
 */
#include "print/job/TaskThumbnail.h"

#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace print {

namespace {

constexpr float kViewAngle = 60.0f;
constexpr float kFill = 0.9f;
constexpr auto kThumbnailFlag = engine::CameraFlag::USER3;

// Restores a node's camera mask (and its children's) and the view's clear colour when it goes.
class DrawingState {
public:
    DrawingState(engine::GLView& view, engine::Node* letters)
        : _view(view), _letters(letters), _mask(letters->getCameraMask()), _clear(view.getClearColor())
    {
    }
    ~DrawingState()
    {
        _letters->setCameraMask(_mask, true);
        _view.setClearColor(_clear);
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;

private:
    engine::GLView& _view;
    engine::Node* _letters;
    unsigned short _mask;
    engine::Color4F _clear;
};

} // namespace

bool renderTaskThumbnail(engine::GLView& view, engine::Node* letters, const engine::AABB& taskBox,
                         const std::string& path)
{
    if (!letters || taskBox.isEmpty())
        return false;
    const engine::Vec3 centre((taskBox._min.x + taskBox._max.x) / 2.0f, (taskBox._min.y + taskBox._max.y) / 2.0f,
                              taskBox._max.z);
    const float halfExtent = std::max(taskBox._max.x - taskBox._min.x, taskBox._max.y - taskBox._min.y) / 2.0f;
    // The distance makes the larger half-side fill 0.9 of the half view: tan 30° ≈ 0.577, so a box
    // 100 mm wide puts the camera about 50 / 0.9 / 0.577 ≈ 96 mm above its top; a box under 1.8 mm
    // is treated as that size.
    const float distance =
        std::max(halfExtent / kFill, 1.0f) / std::tan(kViewAngle / 2.0f * std::numbers::pi_v<float> / 180.0f);
    engine::Camera* camera = engine::Camera::createPerspective(kViewAngle, 1.0f, 0.1f, 10000.0f);
    camera->setCameraFlag(kThumbnailFlag);
    camera->setPosition3D(centre + engine::Vec3(0.0f, 0.0f, distance));
    camera->lookAt(centre, engine::Vec3::UNIT_Y);

    engine::RenderTexture* texture = engine::RenderTexture::create(kThumbnailSize, kThumbnailSize);
    if (!texture)
        return false;
    bool drawn = false;
    {
        const DrawingState restore(view, letters);
        // The flag is added to the existing mask, for the letters and all their children, so the
        // cameras that already saw them still do.
        letters->setCameraMask(static_cast<unsigned short>(letters->getCameraMask() | unsigned(kThumbnailFlag)), true);
        view.setClearColor(engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f));
        view.getRoot()->addChild(camera);
        drawn = view.renderToTexture(texture, static_cast<unsigned short>(kThumbnailFlag));
        camera->removeFromParent();
    }
    return drawn && texture->saveToFile(path);
}

} // namespace print
