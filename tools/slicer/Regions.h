#pragma once

#include "SectionEdges.h"

#include "geometry/OutlinePaths.h"

#include <vector>

// Operations on the regions and lines of one layer, micrometres.
namespace rarorara {

// µm: how far a round offset's arcs may stray from the true circle; a hundredth of the narrowest pen.
inline constexpr double kArcToleranceUm = 5.0;

// The region offset by `distanceUm` with mitred corners, without noise points.
Paths offsetPaths(const Paths& paths, double distanceUm);

// Each outer contour with the holes directly inside it.
std::vector<Paths> splitIntoParts(const Paths& region);

// The even-odd boolean operation of two regions, without noise points.
Paths clipped(const Paths& subject, const Paths& clip, ClipperLibX::ClipType operation);

// The union of the regions.
Paths united(const std::vector<Paths>& regions);

// The centre of a loop `widthUm` wide `insetUm` inside the part, only where a line of its width passes
// without meeting the loop's other side, so no line folds onto another. With `squareCorners`
// its convex corners stay square rather than round, as a short strip's corners are much of it.
Paths loopCentre(const Paths& part, double insetUm, double widthUm, bool squareCorners = false);

// Leaves out the path's points that lie within `toleranceUm` of the line from the point kept before them to
// the point after them (an open path keeps its ends, a closed one three points at least): the path keeps
// its corners and curves, with fewer and longer segments.
void dropPointsNearTheLine(Path& path, double toleranceUm, bool closed);

// The least distance from the point to the closed loop's edges.
double distanceToLoop(const IntPoint& p, const Path& loop);

// How a wall loop's corners are written as one point each (mergeCorners).
struct CornerRule {
    double shortestUm = 0.0;   // segments shorter than this between two longer ones are the arc over a corner
    double toleranceUm = 0.0;  // how much nearer the section's edges than asked a corner's point may lie
    double strayUm = 0.0;      // how much farther from the outlines than its arc a corner's point may lie
};

// Writes the closed loop's corners as one point each: a run of segments each shorter than
// `rule.shortestUm` between two longer ones (the arc a round offset writes over a corner) becomes the point
// where the lines of those two meet, when that point lies no farther from the run's points than the run is
// long, inside the part and outside the hollow (`edges`), keeps `insetUm` from the part's outlines and half
// the loop's width (`widthUm`) from the hollow's (less `rule.toleranceUm`), so that the whole bead stays
// inside the section, and lies no farther from the outlines than the run's points by more than
// `rule.strayUm` (the loops inside it keep their room; round a concave corner, where the point lies a little
// farther than the arc, the loop strays by no more than that).
void mergeCorners(Path& loop, const SectionEdges& edges, double insetUm, double widthUm, const CornerRule& rule);

// The beads of open lines `widthUm` wide, round at their ends.
Paths lineBeads(const Paths& lines, double widthUm);

// The length of an open line.
double lineLength(const Path& line);

// The length of a closed loop.
double loopLength(const Path& loop);

// The length of the region's outlines.
double boundaryLength(const Paths& region);

// The mean width (µm) of a long narrow region: twice its area over its boundary's length.
double meanWidthUm(const Paths& region);

// The width (µm) of the rectangle with the region's area and boundary length: a long strip's width, and a
// short one's too, which its ends' share of the boundary would make look narrower. A region rounder than a
// square gives a quarter of its boundary.
double stripWidthUm(const Paths& region);

} // namespace rarorara
