#pragma once

#include "geometry/MeshData.h"

#include <string>
#include <vector>

namespace testsupport {

// Signed volume enclosed by the faces (positive for outward-facing closed meshes).
double signedVolume(const MeshData& mesh);

// Checks from the faces alone that the mesh is a closed, consistently oriented solid: every directed edge
// a->b occurs once and b->a once, no face has two corners at one position, the volume is positive and
// the faces form `parts` connected pieces.
void expectClosedSolid(const MeshData& mesh, int parts);

// Runs the admesh program on a binary STL file and checks its report of the file as read: no
// disconnected, degenerate, removed, added or reversed facets, no fixed or backwards edges, a positive
// volume and `parts` parts.
void admeshCheck(const std::string& stlPath, int parts);

// The "solid" ... "endsolid" blocks of an ASCII STL file, each written to a file of its own in `folder`.
std::vector<std::string> splitSolids(const std::string& stlPath, const std::string& folder);

} // namespace testsupport
