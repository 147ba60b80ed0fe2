#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>
#include <vector>

// One spline entity of a drawing: control points with weights, knot vector and degree.
class BSplineCurve {
public:
    std::vector<engine::Vec2> controlPoints;
    std::vector<float> weights;
    std::vector<float> knots;
    int32_t degree = 0;
    // As declared by the entity header; the tessellation uses the points actually given.
    int32_t controlPointCount = 0;

    BSplineCurve(int32_t degree, int32_t controlPointCount, int32_t knotCount);

    // Appends points along every span whose control points exist, then the curve's end point.
    // False with nothing appended when the degree is below 1 or the knot count is not
    // points + degree + 1.
    bool tessellate(std::vector<engine::Vec2>& out) const;
    // De Boor point of span i at level r for degree p at parameter u (rational when weights differ from 1).
    engine::Vec2 evaluate(int i, int r, int p, float u) const;

private:
    engine::Vec2 deBoor(int i, int r, int p, float u, bool rational) const;
    bool usesWeights() const;
    float weightAt(int index) const;
};
