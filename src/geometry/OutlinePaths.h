#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec4.h"

#include <polyclipping/clipper.hpp>

#include <vector>

// Integer outlines in micrometres (1 unit = 0.001 mm, y up) and the clipping operations on them.
namespace ClipperLibX = ClipperLib;

using IntPoint = ClipperLibX::IntPoint;
// One closed outline; the first point is not repeated. Counter-clockwise = outer contour, clockwise = hole.
using Path = ClipperLibX::Path;
using Paths = ClipperLibX::Paths;
// One contour set per character.
using OutlineGroups = std::vector<Paths>;
// Float polylines in millimetres.
using ContourSet = std::vector<std::vector<engine::Vec2>>;

// Largest magnitude in millimetres that converts to units.
inline constexpr float MAX_OUTLINE_MM = 1.0e6f;

// Millimetres to units: truncate(mm * 1000) in single precision. False (units untouched) for NaN,
// infinities and magnitudes beyond MAX_OUTLINE_MM.
bool mmToUnits(float mm, ClipperLibX::cInt& units);
// Units to millimetres: units / 1000 in double, rounded to float.
float unitsToMm(ClipperLibX::cInt units);
// Squared distance in units from p to the segment a-b, in double.
double squaredDistanceToSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b);

// Even-odd union of `in`; then, when distanceMm is not 0, an offset by it (round joins, clean-up 0.05 mm).
// Without offset the paths are cleaned with 50 units. True when the output holds a path; false with an
// empty output for an unusable distance or coordinates out of the clipping range.
bool clipperUnionPaths(const Paths& in, Paths& out, float distanceMm);

// Whether the path is a thin sliver triangle, which the polylines of the unions below leave out.
bool isSliverPath(const Path& path);

// Even-odd union of a and b together into `out`, and the same as millimetre polylines in `polylines`
// (cleared first) without sliver triangles. False with both outputs empty on coordinates out of range.
bool clipperUnionTwo(const Paths& a, const Paths& b, Paths& out, ContourSet& polylines);
// The band between two rings as clipperUnionTwo makes it, keeping the points of the rings that lie on a
// straight line between their neighbours (the union drops them): a surface triangulated on the band then
// has every point of both rings on its edge, as the surfaces zipped to the same rings have.
bool clipperRingBand(const Paths& a, const Paths& b, Paths& out, ContourSet& polylines);

// Offset by distanceUnits with round joins, then cleanPath on each path with truncate(toleranceMm * 1000)
// units; emptied paths are erased. False with an empty output for an unusable distance or coordinates, or
// when the build's work in force (BuildWork) cannot pay offsetWork; it is charged before the offset runs.
bool clipperOffsetPaths(const Paths& in, Paths& out, float distanceUnits, float toleranceMm);
// The work of that offset for a build's budget: the points it makes (each point up to three, and a full turn
// of round join for each path, shared out over its points), each times the paths its sweep line crosses there
// (those whose heights, grown by the distance, hold the point's). The sweep passes every point along all the edges beside it, so
// the holes side by side of a plate make each of their points cost as many.
long long offsetWork(const Paths& in, double distanceUnits);

// The points of all the paths together.
size_t countContourPoints(const Paths& contours);
// Every point moved by whole units, exactly.
void shiftPaths(Paths& paths, const IntPoint& by);

// Removes near-duplicate and near-collinear points in one forward pass; a path left with fewer than
// three points is emptied.
void cleanPath(Path& path, float toleranceUnits);

// One millimetre polyline per path (out is replaced).
void intPathsToPolygons(const Paths& paths, ContourSet& out);

// (min x, min y, max x, max y) over all points; zeros when there is no point.
engine::Vec4 getPathsBounds(const ContourSet& polylines);
engine::Vec4 getPointsBounds(const std::vector<engine::Vec2>& points);

// True when the signed area is negative; false below three points.
bool isClockwise(const std::vector<engine::Vec2>& points);
