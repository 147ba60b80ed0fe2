#pragma once

#include <stdexcept>
#include <string>

// Two-dimensional constrained Delaunay triangulation behind the record interface of the classic
// Triangle program, so that callers fill and read `triangulateio` as they always have.
// REAL is single precision. Switches understood: p (planar straight-line graph), n (neighbours),
// Q (quiet), Y/YY (no extra points on segments), z (number from zero), F (sweepline; no effect here).
// Points are never moved or added, except where two segments cross: the crossing is appended after the
// input points with the marker of the segment it splits. Triangles are counter-clockwise; the triangles
// reachable from the convex hull or from a hole point without crossing a segment are removed.

using REAL = float;

struct triangulateio {
    REAL* pointlist = nullptr;
    REAL* pointattributelist = nullptr;
    int* pointmarkerlist = nullptr;
    int numberofpoints = 0;
    int numberofpointattributes = 0;

    int* trianglelist = nullptr;
    REAL* triangleattributelist = nullptr;
    REAL* trianglearealist = nullptr;
    int* neighborlist = nullptr;
    int numberoftriangles = 0;
    int numberofcorners = 0;
    int numberoftriangleattributes = 0;

    int* segmentlist = nullptr;
    int* segmentmarkerlist = nullptr;
    int numberofsegments = 0;

    REAL* holelist = nullptr;
    int numberofholes = 0;

    REAL* regionlist = nullptr;
    int numberofregions = 0;

    int* edgelist = nullptr;
    int* edgemarkerlist = nullptr;
    REAL* normlist = nullptr;
    int numberofedges = 0;
};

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
