#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

// Slanted band from ring A at zA to ring B at zB when ring B is a close offset of ring A: every path of A
// is paired with the path of B that runs beside it, and the two are zipped together directly, each face
// joining both rings and every vertex a ring point. The band covers the area between the rings exactly
// once, seen from +z its faces run counter-clockwise, and its vertices all lie on its open boundary.
// False, with the mesh untouched, when the rings do not pair up so simply (different path counts,
// a path claimed twice or turning the other way, a point on both rings, repeated points) or when a face
// would fold over: the band then needs a triangulation.
bool stitchOffsetRings(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh);
