/*
 * Draws a node tree for one frame. renderTree first walks the visible nodes to gather cameras and
 * enabled lights. Then, for each camera that passes the flag filter, it visits the tree, which
 * queues CustomCommands through addCommand, and render runs and empties that queue in global-Z
 * order. The static current renderer and the visiting camera are saved before the frame and
 * restored after it.
 */
#include "Renderer.h"

#include "Camera.h"
#include "GlewSupport.h"
#include "Light.h"

#include <algorithm>

namespace engine {

void Renderer::render()
{
    // Swapping empties the queue before any command runs, so a command queued while another runs
    // waits for the next render.
    std::vector<CustomCommand> commands;
    commands.swap(_commands);
    // Stable, so equal Z keeps queue order: Z values 1, 0, 1 run as the second, then the first,
    // then the third.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CustomCommand& a, const CustomCommand& b) { return a.globalZOrder < b.globalZOrder; });
    for (const CustomCommand& command : commands)
        if (command.func)
            command.func();
}

void Renderer::collect(Node* node, std::vector<Camera*>& cameras)
{
    // A hidden node prunes its whole subtree, including any cameras and lights beneath it.
    if (!node->isVisible())
        return;
    if (auto* camera = dynamic_cast<Camera*>(node))
        cameras.push_back(camera);
    if (auto* light = dynamic_cast<BaseLight*>(node); light && light->isEnabled())
        _lights.push_back(light);
    for (Node* child : node->getChildren())
        collect(child, cameras);
}

void Renderer::renderTree(Node* root, const Size& viewport, const Color4F& clearColor, unsigned short cameraFlags,
                          bool offscreen)
{
    // Saved so that a renderTree nested inside another restores the outer renderer when it
    // returns.
    Renderer* previous = s_current;
    s_current = this;
    _drawnBatches = 0;
    _lights.clear();
    std::vector<Camera*> cameras;
    collect(root, cameras);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
    resetFrameState();
    // Channels are scaled and truncated, so 0.5 becomes 127.
    clearFramebuffer(static_cast<unsigned char>(clearColor.r * 255.0f), static_cast<unsigned char>(clearColor.g * 255.0f),
                     static_cast<unsigned char>(clearColor.b * 255.0f), static_cast<unsigned char>(clearColor.a * 255.0f));
    const Camera* previousCamera = Camera::getVisitingCamera();
    for (Camera* camera : cameras) {
        // A USER1 camera (bit 2) is skipped when cameraFlags is 1.
        if ((static_cast<unsigned short>(camera->getCameraFlag()) & cameraFlags) == 0)
            continue;
        const Size kept = camera->getViewportSize();
        camera->setViewportSize(viewport);
        Camera::setVisitingCamera(camera);
        root->visit(this, Mat4::IDENTITY, 0);
        render();
        // Each camera starts with a clear depth buffer, so an earlier camera's depth never hides
        // later drawing, while colour accumulates.
        clearDepth();
        // On screen the camera keeps this viewport for picking; off screen its previous size is
        // restored.
        if (offscreen)
            camera->setViewportSize(kept);
    }
    Camera::setVisitingCamera(previousCamera);
    _lights.clear();
    s_current = previous;
}

} // namespace engine
