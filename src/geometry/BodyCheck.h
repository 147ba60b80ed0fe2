#pragma once

#include "geometry/MeshData.h"

#include <cstdint>

// What the check of a body found. A sound body is a closed, consistently oriented 2-manifold: every
// undirected edge joins exactly two faces that run along it in opposite directions, no face has zero
// area, every coordinate is finite and the enclosed volume is positive.
struct BodyCheck {
    int32_t openEdges = 0;          // one face only
    int32_t crowdedEdges = 0;       // more than two faces: the body touches itself along the edge
    int32_t sameDirectionEdges = 0; // two faces running the same way: one of them faces inward
    int32_t zeroAreaFaces = 0;
    int32_t nonFiniteVertices = 0;
    double volume = 0.0;

    bool sound() const;
};

// Checks a body from its faces and vertex positions alone; the edge list is not trusted. Vertices at
// one position count as one point, as they do once the body is written as STL.
BodyCheck checkBody(const MeshData& mesh);

// The same check for a body whose edges buildTopology has just made from its faces (each pair of vertices
// joined by one edge): the sides are counted along those edges, without sorting them by point. Where that
// could differ from checkBody (two vertices at one position, a face repeating a vertex, a side whose edge
// does not join its corners) it is checkBody.
BodyCheck checkBuiltBody(const MeshData& mesh);

// Whether a body that was sound (checkBody) still is after its vertices moved, as by a shift that rounds them to
// the floats at their new place: as checkBody says. Where the vertices keep distinct positions, its faces still
// join along the same edges, and only their areas and the volume are measured again.
bool stillSoundAfterMove(const MeshData& mesh);
