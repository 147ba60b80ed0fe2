#pragma once

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

#include <functional>
#include <vector>

namespace engine {

class BaseLight;
class Camera;
class Node;

// One queued piece of GL work of a node, run after the tree has been visited.
struct CustomCommand {
    float globalZOrder = 0.0f;
    std::function<void()> func;
};

// Draws a node tree: for every camera found in the tree (by depth), visits the tree with that camera
// and runs the queued commands sorted by global Z (stable). Keeps the enabled lights and the draw statistics.
class Renderer {
public:
    void addCommand(CustomCommand command) { _commands.push_back(std::move(command)); }
    void render();

    void addDrawnBatches(int batches) { _drawnBatches += batches; }
    int getDrawnBatches() const { return _drawnBatches; }

    const std::vector<BaseLight*>& getLights() const { return _lights; }

    // Clears to `clearColor` and draws the tree under `root` into the bound framebuffer of `viewport`
    // logical pixels, with only the cameras whose flag is in `cameraFlags`. The cameras keep that viewport
    // for picking, unless the drawing is `offscreen`.
    void renderTree(Node* root, const Size& viewport, const Color4F& clearColor, unsigned short cameraFlags = 0xFFFF,
                    bool offscreen = false);

    // The renderer drawing right now (inside `renderTree`), or null.
    static Renderer* getCurrent() { return s_current; }

private:
    static inline Renderer* s_current = nullptr;

    void collect(Node* node, std::vector<Camera*>& cameras);

    std::vector<CustomCommand> _commands;
    std::vector<BaseLight*> _lights;
    int _drawnBatches = 0;
};

} // namespace engine
