#pragma once

#include "geometry/OutlinePaths.h"

#include <algorithm>
#include <cmath>

namespace rarorara {

// The point of the segment from a to b (micrometres) nearest to (x, y), its distance, and how far along the
// segment it lies (0 at a, 1 at b).
struct NearestOnSegment {
    double x = 0.0;
    double y = 0.0;
    double distance = 0.0;
    double fraction = 0.0;
};

inline NearestOnSegment nearestOnSegment(double x, double y, const IntPoint& a, const IntPoint& b)
{
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    const double projected = (x - double(a.X)) * dx + (y - double(a.Y)) * dy;
    const double t = length2 > 0.0 ? std::clamp(projected / length2, 0.0, 1.0) : 0.0;
    const double nx = double(a.X) + t * dx, ny = double(a.Y) + t * dy;
    return {nx, ny, std::hypot(x - nx, y - ny), t};
}

} // namespace rarorara
