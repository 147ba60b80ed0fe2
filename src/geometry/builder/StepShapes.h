#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/RingCache.h"

#include <cstddef>
#include <vector>

// Shared pieces of the step finishes.

// tan 40 degrees: the lip's underside slope, measured from the vertical.
float stepSlopeTangent();
// Outline correction of the step edges: half a pen width less 1.5 percent of the pen.
float stepOutlineAdjust(float penWidth);
// A wall narrower than 1.3 pen widths, which the step widens.
bool isThinWall(float penWidth, float wallWidth);
// The band between two contour sets as a flat mesh at z; false when it cannot be triangulated.
bool buildFlatRing(RingCache& rings, const Paths& a, const Paths& b, float z, MeshData& mesh);
// z moved by a small step formed in double precision (records just above or below a level).
float nudgedHeight(float z, double by);
// Vertical strips along the mesh's boundary loops on `contours`, from lowZ to highZ; none when both are equal.
void stripsOnContours(MeshData& mesh, const Paths& contours, float lowZ, float highZ, std::vector<MeshData>& strips);
