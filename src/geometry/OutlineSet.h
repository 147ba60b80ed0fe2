#pragma once

#include "geometry/OutlinePaths.h"

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <vector>

class MeshData;

// Component id of a path that belongs to the support plate.
inline constexpr int32_t PLATE_COMPONENT = -1000;

// One outline record of a letter: at height z the region is the base contours offset by `offset`
// (kind 0) or the ring between the offsets `offset` and `offset + width` (kind 1), changing linearly
// towards endOffset and endWidth at endZ. Lengths in millimetres, paths in units.
struct OutlineShape {
    int32_t pathCount = 0;
    int32_t kind = 0;
    float z = 0.0f;
    float offset = 0.0f;
    float width = 0.0f;
    // Correction already added into offset/endOffset or width/endWidth once the letter is complete.
    float adjust = 0.0f;
    float endZ = 0.0f;
    float endOffset = 0.0f;
    float endWidth = 0.0f;
    bool spareFlag = false;
    // Per path, the body mesh component it belongs to; -1 none, PLATE_COMPONENT for the plate. (Both lists
    // start empty also in records written with designated initializers.)
    std::vector<int32_t> components{};
    Paths paths{};

    // Orientation of the first path; false without a path.
    bool isFirstPathClockwise() const;
    // The region of this record at its own height into out.paths, offsetting `base`; other fields of
    // `out` stay as they are.
    void buildRegion(const OutlineShape& base, OutlineShape& out) const;
};

// A letter's outline records, in the order the builder appended them, and its base contours.
struct OutlineSet {
    std::vector<OutlineShape> shapes;
    OutlineShape base;

    // Every point of the records and the base transformed by m as a point, translation included.
    void transform(const engine::Mat4& m);
    // As transform, about centre: p' = m(p - centre) + centre.
    void transformAbout(const engine::Mat4& m, const engine::Vec3& centre);
    // Every point of the records and the base moved by whole units, exactly.
    void shift(const IntPoint& by);
    // Reverses every path of the records (the base is kept).
    void reversePaths();
    // Gives every path of the records and the base the component of `mesh` (labelled into
    // componentCount components) whose vertices it runs through; -1 when none is found.
    void assignMeshComponents(const MeshData& mesh, int32_t componentCount);
    // The records and base restricted to the paths of one component; records left without paths are
    // dropped, and nothing but the empty base comes out when the base has no such path.
    void extractComponent(int32_t id, std::vector<OutlineShape>& outShapes, OutlineShape& outBase) const;
};

// Appends to `out` the records of the lowest level at or above height h of `set` (records sorted by
// ascending z), each evaluated at h.
void buildPrintRegions(const OutlineSet& set, float h, std::vector<OutlineShape>& out);
