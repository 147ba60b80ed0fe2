#pragma once

#include "geometry/CSpline.h"

#include <utility>
#include <vector>

namespace testsupport {

// A curve segment of a type over the given control points.
inline CSpline makeSpline(int type, std::vector<engine::Vec3> points)
{
    CSpline spline;
    spline.type = type;
    spline.points = std::move(points);
    return spline;
}

} // namespace testsupport
