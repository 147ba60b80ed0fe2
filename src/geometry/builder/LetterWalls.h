#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/RingStitching.h"

#include "engine/math/Vec3.h"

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
// Strip of `levels` rows of faces over a closed loop: the loop's points as they are, then rows at even
// steps from lowZ up to exactly topZ, the faces wound upward (or downward) along the loop. Its lowest and
// highest rows carry the boundary marks the merges read instead of an edge list (built only for a loop of
// fewer than three points).
void buildWallStrip(const std::vector<engine::Vec3>& loop, float lowZ, float topZ, int levels, bool upward,
                    MeshData& strip);
