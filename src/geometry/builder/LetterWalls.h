#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/RingStitching.h"

#include <cstdint>
#include <vector>

// Which contour a boundary loop of the bottom part follows: the path index in the outer contours, else in
// the inner ones. False for a loop of fewer than two vertices, one on no contour, or one much shorter
// than its contour.
bool classifyWallLoop(const MeshData& bottomPart, const std::vector<int32_t>& loop, const Paths& outerContours,
                      const Paths& innerContours, const ContourPointMap& outerMap, const ContourPointMap& innerMap,
                      int32_t& outerIndex, int32_t& innerIndex);
// Same number of paths and, path by path, point counts within 20 of each other.
bool samePathShape(const Paths& a, const Paths& b);
