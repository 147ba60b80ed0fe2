#pragma once

#include "engine/math/Vec2.h"
#include "geometry/PointBudget.h"

#include <vector>

// Flattening of circular and elliptic arcs into chords of about 0.5 mm, shared by the drawing readers. A curve
// that is drawn at another size than it is given (in a block placed at a scale) is flattened at its drawn size:
// `drawnScale` is how many times larger it is drawn, and its chord count is that of the curve at that size.
// Every count is capped at kMaxCurvePoints, so a huge radius widens the chords instead of exhausting memory,
// and every point is spent from the drawing's budget before it is made: each function returns false, with
// nothing appended, when the budget runs out.
namespace arcpoints {

// Angle of one degree as the readers use it (the single-precision value of pi/180).
inline constexpr double kDegree = 0.0174532924;

// A counter-clockwise sweep of at most one turn (2 pi for radians): as it is when it lies within [0, turn]
// (give or take rounding), otherwise reduced to [0, turn) by whole turns. Angles in a drawing name
// directions, so an arc from 0 to 1000000 degrees ends at 280 degrees instead of winding round thousands of
// times.
double sweepWithinTurn(double sweep, double turn);

// |sweep| / (0.5 / radius) truncated toward zero, at least `minimum`, at most kMaxCurvePoints.
int chordCount(double sweep, double radius, int minimum);

// Points i = first .. n of an arc of n = chordCount(sweep, radius * drawnScale, 6) chords starting at `start`
// (radians).
bool appendArc(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius,
               double start, double sweep, int first = 0, double drawnScale = 1.0);

// A full circle: n = chordCount(2 pi, radius * drawnScale, 6) points, the start point not repeated.
bool appendCircle(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius,
                  double drawnScale = 1.0);

// An elliptic arc from parameter t1 to t2 (counter-clockwise), major axis end (mx, my) relative to the centre:
// centre + cos t * M + sin t * ratio * (-my, mx), over sweepWithinTurn of the sweep; at least 20 chords.
bool appendEllipse(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double mx,
                   double my, double ratio, double t1, double t2, double drawnScale = 1.0);

// Smallest height over its chord that makes a bulged edge an arc: the precision of outlines (0.001 mm).
inline constexpr double kBulgePrecisionMm = 0.001;

// The interior points of the arc that joins two polyline vertices with the given bulge (tan of a quarter of
// the included angle, positive counter-clockwise); nothing for a straight edge or an arc whose height over
// its chord is below kBulgePrecisionMm at its drawn size.
bool appendBulge(std::vector<engine::Vec2>& out, PointBudget& budget, double x1, double y1, double x2, double y2,
                 double bulge, double drawnScale = 1.0);

} // namespace arcpoints
