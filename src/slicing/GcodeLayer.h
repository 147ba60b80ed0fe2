#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "slicing/GcodeMove.h"

#include <cstdint>
#include <numbers>
#include <vector>

// Cross-section of a 1.75 mm filament, mm².
inline constexpr double s_filamentArea = std::numbers::pi * 0.875 * 0.875;

// The vertex of the preview: position, normal and colour, uploaded as it is.
struct GcodeVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Color4B color;
};
static_assert(sizeof(GcodeVertex) == 28, "the preview uploads 28-byte vertices");

// One extruding move as a flat box: the transform maps the unit box onto it.
struct GcodeSegment {
    uint8_t skip = 0;          // 1 = not drawn
    uint8_t extruderCode = 2;  // as in GcodeMove
    engine::Mat4 transform;
};

struct SegmentPath {
    float thickness = 0.0f;
    std::vector<GcodeSegment> segments;
};

// Makes the segment from a to b. False when the two points coincide (no segment); a segment is skipped when the
// extruder changes, the filament goes back, or its width is implausible.
bool makeGcodeSegment(GcodeSegment& segment, float thickness, const GcodeMove& a, const GcodeMove& b);
void setSegmentTransform(GcodeSegment& segment, float width, const engine::Vec3& start, const engine::Vec3& end,
                         float thickness);

// One preview layer: the boxes of the model and support moves of each path.
class GcodeLayer {
public:
    void build(const ParsedLayer& layer);
    // One path of consecutive moves; a segment's thickness is its end's z minus `previousZ`.
    void buildFromMoves(float previousZ, const GcodeMove* first, const GcodeMove* end);

    // Appends 24 vertices for each drawn model segment.
    void fillVertices(std::vector<GcodeVertex>& vertices) const;
    size_t segmentCount() const;
    // Box of the drawn model segments.
    const engine::AABB& getAABB() const { return _bounds; }
    bool empty() const { return _empty; }
    const std::vector<SegmentPath>& modelPaths() const { return _modelPaths; }

private:
    static void reserveSegments(const GcodeMove* first, const GcodeMove* end, SegmentPath& model,
                                SegmentPath& support);
    void addSegment(const GcodeSegment& segment, bool model, SegmentPath& modelPath, SegmentPath& supportPath);
    void updateBounds();

    bool _empty = true;
    std::vector<SegmentPath> _modelPaths;
    std::vector<SegmentPath> _supportPaths;
    engine::AABB _bounds;
};
