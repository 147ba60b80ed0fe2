#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

// Distance (mm) within which the offsets' and cuts' clean-up merges points.
constexpr float CLEAN_UP_MM = 0.05f;

// Contours offset by d mm (truncate(d * 1000) units in single precision), round joins, clean-up
// 0.05 mm; empty for an unusable distance.
Paths offsetContours(const Paths& contours, float d);
// Flat triangulation of the contours at z 0 ("npQYYz"); false on failure.
bool triangulatePaths(const Paths& contours, MeshData& mesh);
// Flat triangulation of the band between two contour sets (their even-odd union); false on failure.
bool triangulateRing(const Paths& a, const Paths& b, MeshData& mesh);
