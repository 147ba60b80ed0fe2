#pragma once

#include "engine/math/Vec3.h"

#include <array>
#include <string>
#include <vector>

namespace rarorara {

using Triangle = std::array<engine::Vec3, 3>;

// Reads a binary STL file whose triangle count matches its size. Throws SlicerError otherwise (an ASCII
// or truncated file included) and for coordinates that are not finite.
std::vector<Triangle> readBinaryStl(const std::string& path);

// The highest z of the triangles, at least 0 (the plate).
float highestPoint(const std::vector<Triangle>& triangles);

} // namespace rarorara
