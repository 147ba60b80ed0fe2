#pragma once

namespace engine {
class Scene;
}

// The scene that follows the splash: the editor.
engine::Scene* createMainScene();
