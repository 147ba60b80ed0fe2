#pragma once

#include "TriangulateIO.h"

#include <stdexcept>
#include <string>

// Two-dimensional constrained Delaunay triangulation behind the record interface of the classic
// Triangle program, so that callers fill and read `triangulateio` as they always have.
// REAL is single precision. Switches understood: p (planar straight-line graph), n (neighbours),
// Q (quiet), Y/YY (no extra points on segments), z (number from zero), F (sweepline; no effect here).
// Points are never moved or added, except where two segments cross: the crossing is appended after the
// input points with the marker of the segment it splits. Triangles are counter-clockwise; the triangles
// reachable from the convex hull or from a hole point without crossing a segment are removed.

// Raised instead of ending the process; carries the name of the failing routine.
class TriangulationError : public std::runtime_error {
public:
    explicit TriangulationError(const std::string& routine) : std::runtime_error(routine) {}
};

// Triangulates `in` into `out` (lists allocated here, released with trifree). `vorout` is unused.
// Throws TriangulationError for an unknown switch, a malformed record or an internal failure.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout);

// Releases one list of an output record (null is fine).
void trifree(void* memptr);

// Releases every list of an output record and empties it.
void freeTriangulateIO(triangulateio& io);
