#pragma once

#include "engine/math/AABB.h"

#include <string>

namespace engine {
class GLView;
class Node;
} // namespace engine

namespace print {

// Side of the square thumbnail of a print task, pixels.
inline constexpr int kThumbnailSize = 256;

// Draws the letters under `letters` (a node of the view's tree) from above into a 256 × 256 picture, with a
// camera of its own centred on the task box so that the box fills nine tenths of it, on white, and saves it
// at `path` (a ".bmp" name gives a bitmap). The view and the letters are left as they were. False when it
// cannot be drawn or saved.
bool renderTaskThumbnail(engine::GLView& view, engine::Node* letters, const engine::AABB& taskBox,
                         const std::string& path);

} // namespace print
