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

    // Highest degree read: drawing programs stay far below it.
    static constexpr int32_t kMaxDegree = 25;
    // How far a chord may stray from the curve, in drawing units (millimetres): far below what can be printed
    // or seen, and about the points per length that the other curves of a drawing get.
    static constexpr double kChordTolerance = 0.01;
    // Chords of one span: at least two (one for a straight span of degree 1), at most this many, beyond which a
    // span very large or very bent gets longer chords.
    static constexpr int kMinSpanChords = 2;
    static constexpr int kMaxSpanChords = 200;

    BSplineCurve(int32_t degree, int32_t controlPointCount, int32_t knotCount);

    // Appends points along every span whose control points exist, then the curve's end point: each span is cut
    // into as many chords of equal parameter steps as keep within kChordTolerance of it, by the second
    // differences of its Bezier form. Every point is spent from `budget` first, and so are the span's Bezier
    // points. False with nothing appended when the degree is below 1 or above kMaxDegree or the knot count is
    // not points + degree + 1; false when the budget runs out. A curve drawn `drawnScale` times its size (in a
    // block placed at a scale) keeps within kChordTolerance at that size.
    bool tessellate(std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale = 1.0) const;

private:
    bool usesWeights() const;
    float weightAt(int index) const;
};
