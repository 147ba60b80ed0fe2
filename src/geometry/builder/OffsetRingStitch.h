#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

// Slanted band from ring A at zA to ring B at zB when ring B is a close offset of ring A: every path of A
// is paired with the path of B that runs beside it, and the two are zipped together directly, each face
// joining both rings and every vertex a ring point. The band covers the area between the rings exactly
// once, seen from +z its faces run counter-clockwise, and its vertices all lie on its open boundary.
// The band is appended to the mesh with vertices of its own (as appendBand would add it); into an empty
// mesh it is the whole mesh, with valid boundary marks. False, with the mesh untouched, when the rings do
// not pair up so simply (different path counts, a path claimed twice or turning the other way, a point on
// both rings, repeated points) or when a face would fold over: the band then needs a triangulation.
// For bands stitched one after another, pathStarts carries where each path of the ring they share starts
// in the mesh: given for ring A (the ring the previous band ended on, at zA), the band uses those points
// and no longer marks them as open boundary, which is what welding the two bands gives; unless ring A
// meets itself, as the weld would then join its points. On success it is set for ring B.
bool stitchOffsetRings(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh,
                       std::vector<int32_t>* pathStarts = nullptr);

// The work of a band between ring A and ring B, a ring inside it, that cannot be zipped path to path because
// the two have different numbers of paths: its triangulation, each of its points for each of its holes (the
// holes of A, and B's outer paths). 0 for rings of as many paths, whose pairing is charged as it runs.
long long unzippableBandWork(const Paths& ringA, const Paths& ringB);

// Appends a band's vertices, with its boundary marks, and its faces to the mesh without welding them to
// what the mesh holds; a band without faces is left out. The band is left empty.
void appendBand(MeshData& band, MeshData& mesh);

// The bands of a surface side by side in one mesh, not welded: every band keeps its own vertices and its
// boundary marks, and the mesh is marked as carrying valid boundary marks. Welding the mesh into a part
// then gives what welding the bands one by one would, without a weld of the surface on its own first.
// Bands without faces are left out; the bands are left empty.
void gatherBands(std::vector<MeshData>& bands, MeshData& mesh);
