#pragma once

#include "geometry/CSpline.h"

#include <vector>

// Turns a TrueType-style outline (points in font units, tags 1 on-curve / 0 quadratic control / 2 cubic
// control, the index of each contour's last point) into one list of curve segments per contour, scaled by
// `scale`: straight segments (SPLINE_LINE) and quadratic or cubic Bezier segments (SPLINE_BEZIER).
// Two quadratic control points in a row imply an on-curve point midway between them. A contour starting with a
// control point starts at the last point, or midway between the last and first when both are controls.
// A Bezier segment whose points all share one x or one y becomes a straight segment.
std::vector<std::vector<CSpline>> walkGlyphContours(const std::vector<engine::Vec2>& points,
                                                    const std::vector<unsigned char>& tags,
                                                    const std::vector<int>& contourEnds, float scale);
