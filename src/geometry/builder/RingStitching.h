#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

#include "engine/math/Vec3.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Exact hash of a position: the bit patterns of its coordinates (negative zero taken as zero).
struct ExactPositionHash {
    size_t operator()(const engine::Vec3& p) const;
};

// Every point of a contour set (x, y in mm, z 0) to the index of its path; keys compare exactly.
using ContourPointMap = std::unordered_map<engine::Vec3, int32_t, ExactPositionHash>;

// Ring tags carried in the vertices' component fields while a band is stitched.
inline constexpr int32_t RING_TAG_NONE = 0;
inline constexpr int32_t RING_TAG_A = 1;
inline constexpr int32_t RING_TAG_B = 2;

// The contour point (x, y in mm, z 0) of a path point, as the mesh vertices made from it carry it.
engine::Vec3 contourKey(const IntPoint& point);
// The key of a mesh position: its x and y with z 0.
engine::Vec3 contourKey(const engine::Vec3& position);

void indexContourPoints(const Paths& contours, ContourPointMap& map);

// Side strip of a closed loop: the loop's points as they are, then the same x, y at secondZ, joined with
// upward or downward winding. Its two rows carry the boundary marks the merges read (buildWallStrip).
void buildSideStrip(const std::vector<engine::Vec3>& loop, float secondZ, bool upward, MeshData& strip);
// The positions of a loop of mesh vertices.
std::vector<engine::Vec3> loopPositions(const MeshData& mesh, const std::vector<int32_t>& loop);

// One entry per boundary loop of mesh: a vertical strip from lowZ to highZ along each loop whose first
// vertex lies on the mapped contours, an empty mesh for the others. Returns true.
bool collectBoundaryLoops(std::vector<MeshData>& strips, MeshData& mesh, const ContourPointMap& map, float lowZ,
                          float highZ);

// Slanted band from ring A at zA to ring B at zB (one an offset of the other), triangles joining both
// rings wherever the flips allow. Without crossing check (leaning walls) the union is taken as it is;
// with it, rings that touched or crossed give false and leave the mesh untouched.
bool stitchRingBand(float zA, const Paths& ringA, const Paths& ringB, float zB, bool checkCrossing, MeshData& mesh);

// Whether the band's open boundary runs exactly through the points of ring A and ring B, so that the
// neighbouring surfaces built on the same rings weld to it.
bool bandFitsRings(const MeshData& band, const Paths& ringA, const Paths& ringB);

// Flips interior edges joining two vertices of one ring so that triangles join both rings.
void flipStitchEdges(MeshData& mesh);
// Splits the interior edges of faces lying on one ring only, the midpoints shifted by zShift.
void refineFlatStitchFaces(MeshData& mesh, float zShift);
// Splits every listed interior edge at its midpoint (z plus zShift) and relinks the touched faces.
void refineStitchEdges(MeshData& mesh, const std::vector<int32_t>& edgeList, float zShift);

// How far a flat face's split edge is lifted off the surface it would touch, in mm.
inline constexpr float FLAT_FACE_SHIFT = 0.005f;
// A flat ledge lying on the ring that a surface below comes up to: both triangulate the area beside that
// ring, and where both chose the same chord between two of the ring's points (typically across a gap where
// the ring split, the stroke too narrow for it) that edge has four faces. Such edges of the ledge are split
// with their midpoints lifted by FLAT_FACE_SHIFT: the ledge passes just above the surface below, and each
// edge of the ring's points is used by one surface only. Nothing changes where the two share no chord.
void liftChordsSharedWithSurfaceBelow(MeshData& ledge, const MeshData& below, const Paths& ring);

// Merges the meshes of the list that have more than one face, then the array's meshes. Returns true.
bool mergeMeshes(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& list);
// As mergeMeshes with the qualifying meshes of both lists, then the array, without normals (a part whose
// edges the walls read; the letter's body merge computes the normals). Returns true.
bool mergeMeshLists(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& first,
                    std::vector<MeshData>& second);
// As mergeMeshes, merged raw (MeshData::mergeRaw): for a top part, whose topology the letter's body merge
// builds, or the walls when they ask for its loops or components.
bool mergeMeshesRaw(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& list);
