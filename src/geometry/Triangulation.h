#pragma once

#include "geometry/OutlinePaths.h"

class MeshData;

// Flat triangle mesh at z = 0 of closed millimetre polylines (counter-clockwise outer contours,
// clockwise holes) through the triangulator with the given switches ("npQYYz", "npQYYzF").
// False, with the mesh unchanged, when there is nothing to triangulate, a hole's seed point cannot be
// placed inside it, the triangulator fails or no triangle results.
bool triangulateContours(const ContourSet& polylines, MeshData& mesh, const char* switches);
