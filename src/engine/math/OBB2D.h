#pragma once

#include "engine/math/Vec2.h"

#include <vector>

namespace engine {

// Oriented rectangle in the plane: centre, two perpendicular unit axes and the half extents along them.
// Built as the smallest-area rectangle around the convex hull of a point set.
class OBB2D {
public:
    OBB2D() = default;
    // The minimum-area enclosing rectangle; a default (zero-size) box at the origin for no points.
    explicit OBB2D(const std::vector<Vec2>& points);

    // Separating-axis test; boxes that only touch overlap.
    bool intersects(const OBB2D& other) const;

    Vec2 centre;
    Vec2 axisU{1.0f, 0.0f};
    Vec2 axisV{0.0f, 1.0f};
    float halfU = 0.0f;
    float halfV = 0.0f;

private:
    // The interval of the box's corners projected on the axis.
    void project(const Vec2& axis, double& low, double& high) const;
};

} // namespace engine
