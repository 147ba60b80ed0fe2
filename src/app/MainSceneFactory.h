#pragma once

namespace engine {
class Scene;
}

// The scene that follows the splash: the 3D view with the ground grid.
engine::Scene* createMainScene();
