#pragma once

#include "geometry/OutlinePaths.h"

// The union of outlines that neither cross nor touch, without the clipping module: its sweep walks every edge
// it meets at every height, so outlines nested a thousand deep cost it the square of their edges. Here one
// sweep with the edges ordered in a tree (n log n) finds whether any two edges meet, and otherwise which
// outline lies in which: the union is then the outlines themselves, each kept where the filling differs on its
// two sides, turned counter-clockwise around what is filled.

// Outlines of at least this many edges in all are worth the sweep; below, the clipping module is as quick.
inline constexpr size_t kSeparateOutlinesMinEdges = 1000;

// The union of `paths` under the filling into `out`, as the clipping module gives it up to the order of the
// outlines and their first points: every outline with at least three points, without repeated and collinear
// points. False, with `out` untouched, when two edges meet anywhere but at the point that joins neighbours of
// one outline (crossings, touching, overlaps), or an outline has fewer than three points: the clipping module
// must unite those.
bool uniteSeparateOutlines(const Paths& paths, ClipperLibX::PolyFillType fillType, Paths& out);
