#pragma once

#include "geometry/ContourGroup.h"
#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

#include "engine/math/Vec2.h"

#include <cstdint>
#include <vector>

// The path's points in millimetres (out is replaced).
void pathToPolygon(const Path& path, std::vector<engine::Vec2>& polygon);
// One interior point per separate region of the contours, in region order.
std::vector<engine::Vec2> computeHolePoints(const Paths& contours);
// Index of the contour whose box strictly contains the boxes of all others; -1 when there is none.
int32_t findOuterContour(const Paths& contours);
// Component of the first mesh vertex at height zA or zB lying on a point of the contour; -1 when none.
int32_t findContourComponent(const Path& contour, const MeshData& mesh, float zA, float zB);
// Larger box area first.
bool compareContourAreaDesc(const ContourGroup& a, const ContourGroup& b);
