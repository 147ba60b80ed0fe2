#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <vector>

class PointBudget;

// How the control points of a CSpline are read.
enum SplineType : int32_t {
    SPLINE_LINE = 0,     // straight segment from point 0 to point 1
    SPLINE_OPEN = 1,     // open smooth curve through all points
    SPLINE_CLOSED = 2,   // closed smooth curve through all points
    SPLINE_POLYLINE = 3, // closed polyline, not evaluated here
    SPLINE_BEZIER = 4,   // one Bezier curve over all points
    SPLINE_ARC = 5,      // elliptic arc: start, radii, rotation (x, degrees), flags (large, sweep), end
};

// One curve segment: control points and the type that says how they are read.
class CSpline {
public:
    bool flag = false;
    int32_t indices[3] = {-1, -1, -1};
    std::vector<engine::Vec3> points;
    int32_t type = SPLINE_CLOSED;

    CSpline() = default;
    CSpline(const CSpline& other) = default;
    virtual ~CSpline() = default;
    virtual CSpline& operator=(const CSpline& other);

    // Point of segment i at t in 0..1 with tension c (types 1 and 2; else the zero vector).
    engine::Vec3 getPoint(int i, float c, float t) const;
    // Bezier point at t in 0..1 (type 4; else the zero vector).
    engine::Vec3 getBezierPoint(float t) const;
    // Length of the control polygon over k segments from point 0, wrapping past the end.
    float getLength(int k) const;
};

// Chords at equal steps of the parameter that keep a Bezier curve of the given degree within `tolerance` of
// it: n chords stray at most d (d - 1) M / (8 n^2) from a curve of degree d, M the longest second difference of
// its control points. Clamped to [minimum, maximum].
int bezierChordCount(int degree, double secondDifference, double tolerance, int minimum, int maximum);

// Appends the flattened segments to `out`: a point is taken when out is empty or it lies farther than
// minDist from the last point. Types 1, 2 and 3 are skipped. A curve gets at most kMaxClippedCurvePoints
// samples.
void flattenSplinePath(const std::vector<CSpline>& splines, std::vector<engine::Vec2>& out, float step,
                       float minDist);
// The same, spending every sample from `budget` before taking it; false as soon as the budget runs out,
// with `out` holding the records flattened before.
bool flattenSplinePath(const std::vector<CSpline>& splines, std::vector<engine::Vec2>& out, float step,
                       float minDist, PointBudget& budget);

// Points of an elliptic arc segment (type 5 points): nothing between equal end points, the two ends for a
// zero radius, else n + 1 samples of the ellipse, n = (rx + ry) / step truncated, at least 10, at most
// maxSamples and kMaxCurvePoints. End points too close to tell apart with the large-arc flag set give a
// full turn. False, with nothing appended, when the samples are not left in `budget`.
bool sampleArcSegment(const std::vector<engine::Vec3>& points, float step, int maxSamples, PointBudget& budget,
                      std::vector<engine::Vec2>& out);
