#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>
#include <vector>

class PointBudget;

// One spline entity of a drawing: control points with weights, knot vector and degree.
class BSplineCurve {
public:
    std::vector<engine::Vec2> controlPoints;
    std::vector<float> weights;
    std::vector<float> knots;
    int32_t degree = 0;
    // As declared by the entity header; the tessellation uses the points actually given.
    int32_t controlPointCount = 0;

    // Highest degree read: drawing programs stay far below it, and a point costs the square of the degree.
    static constexpr int32_t kMaxDegree = 25;

    BSplineCurve(int32_t degree, int32_t controlPointCount, int32_t knotCount);

    // Appends points along every span whose control points exist (one every 0.005 of the parameter, at
    // least 20 a span, the spacing widened so that the whole curve stays near kMaxCurvePoints), then the
    // curve's end point; every point is spent from `budget` first. False with nothing appended when the
    // degree is below 1 or above kMaxDegree or the knot count is not points + degree + 1; false when the
    // budget runs out.
    bool tessellate(std::vector<engine::Vec2>& out, PointBudget& budget) const;
    // De Boor point of span i at level r for degree p at parameter u (rational when weights differ from 1);
    // the zero vector for a level above kMaxDegree.
    engine::Vec2 evaluate(int i, int r, int p, float u) const;

private:
    engine::Vec2 deBoor(int i, int r, int p, float u, bool rational) const;
    bool usesWeights() const;
    float weightAt(int index) const;
};
