#pragma once

#include "engine/math/Vec2.h"
#include "geometry/PointBudget.h"

#include <vector>

// Flattening of circular and elliptic arcs into chords of about 0.5 mm, shared by the drawing readers.
// Every count is capped at kMaxCurvePoints, so a huge radius widens the chords instead of exhausting memory,
// and every point is spent from the drawing's budget before it is made: each function returns false, with
// nothing appended, when the budget runs out.
namespace arcpoints {

// Angle of one degree as the readers use it (the single-precision value of pi/180).
inline constexpr double kDegree = 0.0174532924;

// |sweep| / (0.5 / radius) truncated toward zero, at least `minimum`, at most kMaxCurvePoints.
int chordCount(double sweep, double radius, int minimum);

// Points i = first .. n of an arc of n = chordCount(sweep, radius, 6) chords starting at `start` (radians).
bool appendArc(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius,
               double start, double sweep, int first = 0);

// A full circle: n = chordCount(2 pi, radius, 6) points, the start point not repeated.
bool appendCircle(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius);

// An elliptic arc from parameter t1 to t2 (counter-clockwise), major axis end (mx, my) relative to the centre:
// centre + cos t * M + sin t * ratio * (-my, mx); at least 20 chords.
bool appendEllipse(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double mx,
                   double my, double ratio, double t1, double t2);

// The interior points of the arc that joins two polyline vertices with the given bulge (tan of a quarter of
// the included angle, positive counter-clockwise); nothing for a straight edge.
bool appendBulge(std::vector<engine::Vec2>& out, PointBudget& budget, double x1, double y1, double x2, double y2,
                 double bulge);

} // namespace arcpoints
