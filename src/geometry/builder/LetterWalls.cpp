// Side walls of a letter: vertical strips, or stacks of slanted bands when the walls lean.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/CutOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterWalls.h"
#include "geometry/builder/RingStitching.h"

#include <cmath>
#include <cstdlib>

using engine::Vec3;

// Counts are cast to long long so the difference of two sizes can go negative before abs. The
// tolerance of 20 lets the leaning walls treat offset levels that only add or drop a few points as
// unchanged.
bool samePathShape(const Paths& a, const Paths& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(static_cast<long long>(a[i].size()) - static_cast<long long>(b[i].size())) > 20)
            return false;
    return true;
}

namespace {

// The path index of the loop's first vertex in map, when the loop is long enough for that path.
bool matchLoop(const MeshData& mesh, const std::vector<int32_t>& loop, const Paths& contours,
               const ContourPointMap& map, int32_t& index, bool& found)
{
    // Only the loop's first vertex is looked up, by the contourKey of its position. The loop must
    // reach a tenth of the path's point count by integer division, so for a 95-point path 9
    // vertices are enough.
    const auto it = map.find(contourKey(mesh.vertices[loop.front()].position));
    found = it != map.end();
    if (!found)
        return false;
    index = it->second;
    return loop.size() >= contours[index].size() / 10;
}

} // namespace

bool classifyWallLoop(const MeshData& bottomPart, const std::vector<int32_t>& loop, const Paths& outerContours,
                      const Paths& innerContours, const ContourPointMap& outerMap, const ContourPointMap& innerMap,
                      int32_t& outerIndex, int32_t& innerIndex)
{
    // Loops with fewer than two vertices are rejected here, before matchLoop reads loop.front().
    if (loop.size() < 2)
        return false;
    bool found = false;
    const bool outerMatch = matchLoop(bottomPart, loop, outerContours, outerMap, outerIndex, found);
    // A first vertex found in the outer map settles the answer even when the loop is too short.
    // The inner map is then not tried, and innerIndex is left as it was passed in.
    if (found)
        return outerMatch;
    return matchLoop(bottomPart, loop, innerContours, innerMap, innerIndex, found);
}

bool LetterBuilder::buildWalls(MeshData& bottomPart, MeshData& topPart, const Paths& baseContours,
                               const Paths& bottomContours, const Paths& bottomInner, const Paths& topContours,
                               const Paths& topInner, std::vector<MeshData>& wallMeshes)
{
    bool complete = true;
    if (params.leanOn) {
        complete = buildLeaningWalls(bottomPart, topPart, baseContours, bottomContours, bottomInner, topContours,
                                     topInner, wallMeshes);
    } else {
        // Only step tops and ring-cap tops raise the outermost contour.
        if (params.topMode == TOP_STEP || params.topMode == TOP_NONE)
            raiseOutestContour(topContours, bottomPart, topPart);
        buildStraightWalls(bottomPart, topPart, bottomContours, bottomInner, wallMeshes, wallTopZ, topPartBottomZ,
                           complete);
    }
    // The result is false when any loop could not be matched or when no wall mesh exists at all.
    return complete && !wallMeshes.empty();
}

namespace {

// Which loops of the bottom part rise to the raised outermost contour.
class OutestRaise {
public:
    // The raise is off unless height is positive. The outermost path is looked up only in contour
    // sets of two or more paths; otherwise the index stays -1 and no loop matches it.
    OutestRaise(float height, const Paths& outer, const Paths& inner)
        : m_on(height > 0.0f), m_outerK(m_on && outer.size() >= 2 ? findOuterContour(outer) : -1),
          m_innerK(m_on && inner.size() >= 2 ? findOuterContour(inner) : -1)
    {
    }

    bool raises(MeshData& bottomPart, MeshData& topPart, int32_t firstVertex, int32_t outerIndex, int32_t innerIndex)
    {
        if (!m_on || (outerIndex < 0 && innerIndex < 0))
            return false;
        // Both parts are labelled once, on the first loop that gets this far.
        if (!m_labelled) {
            bottomPart.labelComponents();
            topPart.labelComponents();
            m_labelled = true;
        }
        // Raising is skipped unless the top part has more than one piece and the bottom part has
        // the same number.
        if (topPart.componentCount <= 1 || topPart.componentCount != bottomPart.componentCount)
            return false;
        const int32_t component = bottomPart.vertices[firstVertex].component;
        // The loop on the outermost outer path raises and records its component. Later loops of
        // that component, and the loop on the outermost inner path, are raised too. A loop of that
        // component handled before the outermost one is not raised by the component test, because
        // m_component is still -1 at that point.
        if (outerIndex >= 0 && outerIndex == m_outerK) {
            m_component = component;
            return true;
        }
        return (innerIndex >= 0 && innerIndex == m_innerK) || component == m_component;
    }

private:
    bool m_on;
    int32_t m_outerK;
    int32_t m_innerK;
    // Component of the last loop that followed the outermost outer path, or -1 until such a loop
    // is met.
    int32_t m_component = -1;
    bool m_labelled = false;
};

// Marks the strip's lowest and highest rows as its open boundary, as the topology of a strip over three or
// more loop points would: the body merge reads only these marks, so the strip needs no edge list. Shorter
// loops get their topology built.
void markOpenRows(MeshData& strip, int32_t n, int levels)
{
    if (n < 3) {
        strip.buildTopology();
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        // Row 0 holds vertices 0 to n-1, and the top row starts at levels·n. With n = 10 and
        // levels = 2 these are vertices 0–9 and 20–29.
        strip.vertices[j].flags |= MESH_BOUNDARY;
        strip.vertices[static_cast<size_t>(levels) * n + j].flags |= MESH_BOUNDARY;
    }
    strip.boundaryValid = true;
}

} // namespace

void buildWallStrip(const std::vector<Vec3>& loop, float lowZ, float topZ, int levels, bool upward, MeshData& strip)
{
    const int32_t n = static_cast<int32_t>(loop.size());
    strip.clear();
    strip.vertices.resize(static_cast<size_t>(levels + 1) * n);
    for (int s = 0; s <= levels; ++s) {
        // The bottom row keeps the loop's own points with their own z. The top row is set to topZ
        // exactly rather than interpolated. Example: lowZ 2, topZ 22 and levels 2 give a middle
        // row at 12.
        const float z = s == 0 ? lowZ : s == levels ? topZ : lowZ + (topZ - lowZ) * static_cast<float>(s) / levels;
        for (int32_t j = 0; j < n; ++j)
            strip.vertices[s * n + j].position = s == 0 ? loop[j] : Vec3(loop[j].x, loop[j].y, z);
    }
    // Two faces per loop edge per level. next wraps the last point back to the first, which closes
    // the strip.
    strip.faces.reserve(2 * static_cast<size_t>(levels) * n);
    auto addFace = [&strip](int32_t a, int32_t b, int32_t c) { strip.faces.emplace_back().v = {a, b, c}; };
    for (int s = 1; s <= levels; ++s) {
        const int32_t b = (s - 1) * n;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t next = (j + 1) % n;
            // Both windings split the quad between two rows along the same diagonal, from b+next
            // to b+n+j. Only the corner order differs, and with it the facing.
            if (upward) {
                addFace(b + j, b + next, b + n + j);
                addFace(b + next, b + n + next, b + n + j);
            } else {
                addFace(b + j, b + n + j, b + next);
                addFace(b + next, b + n + j, b + n + next);
            }
        }
    }
    markOpenRows(strip, n, levels);
}

bool LetterBuilder::buildStraightWalls(MeshData& bottomPart, MeshData& topPart, const Paths& outerContours,
                                       const Paths& innerContours, std::vector<MeshData>& wallMeshes, float outerTopZ,
                                       float innerTopZ, bool& complete)
{
    std::vector<std::vector<int32_t>> loops;
    std::vector<std::vector<int32_t>> edgeLoops;
    bottomPart.extractBoundaryLoops(loops, edgeLoops);
    // One slot per loop is reserved after the existing entries, so loop i writes to slot first +
    // i. Skipped loops leave their slot as an empty mesh.
    const size_t first = wallMeshes.size();
    wallMeshes.resize(first + loops.size());
    ContourPointMap outerMap;
    ContourPointMap innerMap;
    indexContourPoints(outerContours, outerMap);
    indexContourPoints(innerContours, innerMap);
    OutestRaise raise(params.outestHeight, outerContours, innerContours);
    // Walls whose outer top is above 10 get a middle row, and inner loops use the same count.
    const int levels = outerTopZ > 10.0f ? 2 : 1;
    for (size_t i = 0; i < loops.size(); ++i) {
        int32_t outerIndex = -1;
        int32_t innerIndex = -1;
        if (!classifyWallLoop(bottomPart, loops[i], outerContours, innerContours, outerMap, innerMap, outerIndex,
                              innerIndex)) {
            complete = false;
            continue;
        }
        const bool outerLoop = outerIndex >= 0;
        // Outer loops run from the wall foot to outerTopZ, inner loops from the bottom part's top
        // to innerTopZ.
        const float lowZ = outerLoop ? wallBottomZ : bottomPartTopZ;
        float topZ = outerLoop ? outerTopZ : innerTopZ;
        if (raise.raises(bottomPart, topPart, loops[i].front(), outerIndex, innerIndex))
            topZ += params.outestHeight;
        // A zero-height wall would only weld into repeated corners.
        if (topZ == lowZ)
            continue;
        // Faces are wound upward only for a fill bottom.
        buildWallStrip(loopPositions(bottomPart, loops[i]), lowZ, topZ, levels, params.bottomMode == BOTTOM_FILL,
                       wallMeshes[first + i]);
    }
    // This only tells whether any loop existed; buildWalls reads complete and wallMeshes instead.
    return !loops.empty();
}

bool LetterBuilder::stitchRings(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh) const
{
    // The flag passed to stitchRingBand is true exactly when the walls do not lean.
    return stitchRingBand(zA, ringA, ringB, zB, !params.leanOn, mesh);
}

namespace {

// A ring of the leaning wall stack: its contours and height.
struct WallRing {
    Paths contours;
    float z = 0.0f;
};

// The record values the next leaning level interpolates from.
struct RecordEnd {
    float z = 0.0f;
    float offset = 0.0f;
    float width = 0.0f;
};

} // namespace

bool LetterBuilder::buildLeaningWalls(MeshData& bottomPart, MeshData& topPart, const Paths& baseContours,
                                      const Paths& bottomContours, const Paths& bottomInner, const Paths& topContours,
                                      const Paths& topInner, std::vector<MeshData>& wallMeshes)
{
    // Converts the lean angle from degrees to radians; t is the horizontal shift per unit of
    // height.
    const float t = std::tan(params.leanAngle * 0.017453292f);
    // There is one level per 0.1 mm of shift over the full character height. Example: charHeight
    // 20 at 1° gives 20·0.01746 = 0.349, then /0.1 = 3.49, truncated to 3, plus 1 gives 4. So
    // rings r = 1 to 3 lie between the ends, and each side gets four bands.
    const int ringCount = static_cast<int>(params.charHeight * t / 0.1f) + 1;
    const float wall = params.wallWidth;
    const float halfPen = params.penWidth * 0.5f;
    const bool placement = params.leanPlacement;
    const float straight = params.leanDistance;
    float outerLow = wallBottomZ;
    float outerTop = wallTopZ;
    float innerLow = bottomPartTopZ;
    float innerTop = topPartBottomZ;
    // Without placement the offset shrinks to zero at this height: the wall top for a fillet top,
    // otherwise the character height.
    const float reference = params.topMode == TOP_FILLET ? wallTopZ : params.charHeight;
    RecordEnd previous;
    // With placement the straight zone is taken from the top of the slant, and its ring record
    // sits at outerTop. Without placement it is taken from the bottom, and the slant starts above
    // it.
    if (placement) {
        outerTop -= straight;
        innerTop -= straight;
        if (straight > 0.0f) {
            const float o = (outerTop - wallBottomZ) * t;
            addRingOutline(outerTop, o, topContours, o - wall, halfPen, 0.0f, 0.0f, -wall);
        }
        previous = {wallBottomZ, 0.0f, -wall};
    } else {
        outerLow += straight;
        innerLow += straight;
        // Offset where the slant starts when there is no placement. For example, reference 20,
        // outerLow 2 and t 0.01746 give about 0.314.
        const float o = (reference - outerLow) * t;
        if (straight > 0.0f)
            addRingOutline(outerLow, o, bottomContours, o - wall, halfPen, 0.0f, o, -wall);
        previous = {outerLow, o, -wall};
    }

    bool complete = true;
    // Joins two rings; the band faces outward once flipped where the lean direction requires.
    auto stitch = [&](const WallRing& from, const WallRing& to, bool flip) {
        MeshData& band = wallMeshes.emplace_back();
        if (!stitchRings(from.z, from.contours, to.contours, to.z, band)) {
            complete = false;
            return;
        }
        if (flip)
            band.flipFaces();
    };
    WallRing outer{bottomContours, outerLow};
    WallRing inner{bottomInner, innerLow};
    const bool doubleRingRecord = kRingWallRatio * static_cast<double>(params.penWidth) <= static_cast<double>(wall);
    for (int r = 1; r < ringCount; ++r) {
        // Rings are spaced at even steps of height, with the outer and inner sides using their own
        // low and top heights.
        WallRing nextOuter{{}, outerLow + r * (outerTop - outerLow) / ringCount};
        WallRing nextInner{{}, innerLow + r * (innerTop - innerLow) / ringCount};
        const float dA = placement ? nextOuter.z - outerLow : reference - nextOuter.z;
        const float dB = placement ? nextInner.z - innerLow : reference - nextInner.z;
        const float oA = dA * t;
        // The inner ring lies a wall width further in than the slant offset at its own height.
        const float oB = dB * t - wall;
        nextOuter.contours = offsetContours(baseContours, oA);
        nextInner.contours = offsetContours(baseContours, oB);
        // A level whose new outer and inner rings keep the shape of the current ones is skipped,
        // so the next band spans both levels. The last level is skipped only when the current
        // rings also match the top contours.
        if (samePathShape(nextOuter.contours, outer.contours) && samePathShape(nextInner.contours, inner.contours)) {
            const bool last = r == ringCount - 1;
            if (!last || (samePathShape(outer.contours, topContours) && samePathShape(inner.contours, topInner)))
                continue;
        }
        // Outer and inner bands are flipped in opposite cases, and which one is flipped follows
        // leanPlacement.
        stitch(outer, nextOuter, placement);
        stitch(inner, nextInner, !placement);
        OutlineShape& shape = outlines.shapes.emplace_back();
        shape.z = nextInner.z;
        shape.offset = oA;
        shape.endZ = previous.z;
        shape.endOffset = previous.offset;
        shape.paths = nextInner.contours;
        // Ring walls, at least kRingWallRatio pen widths wide, record a band of width oB - oA at
        // the inner ring's height. Narrower walls record only the offset, and their next record
        // starts from the outer ring's height.
        if (doubleRingRecord) {
            shape.kind = 1;
            shape.width = oB - oA;
            shape.adjust = halfPen;
            shape.endWidth = previous.width;
            previous = {nextInner.z, oA, oB - oA};
        } else {
            previous = {nextOuter.z, oA, 0.0f};
        }
        outer = std::move(nextOuter);
        inner = std::move(nextInner);
    }
    // The closing bands reach the top contours at the top heights, whether or not the last level
    // was skipped.
    stitch(outer, {topContours, outerTop}, placement);
    stitch(inner, {topInner, innerTop}, !placement);

    // The straight zone's walls are added after the slant, at whichever end placement put them.
    if (straight > 0.0f)
        addStraightZone(bottomPart, topPart, bottomContours, bottomInner, topContours, topInner, outerTop, innerTop,
                        wallMeshes);
    return complete;
}

void LetterBuilder::addStraightZone(MeshData& bottomPart, MeshData& topPart, const Paths& bottomContours,
                                    const Paths& bottomInner, const Paths& topContours, const Paths& topInner,
                                    float outerTop, float innerTop, std::vector<MeshData>& wallMeshes)
{
    const float straight = params.leanDistance;
    ContourPointMap outerMap;
    ContourPointMap innerMap;
    std::vector<MeshData> strips;
    // With placement the straight zone sits at the top, running from the slant's top up to the
    // wall tops. Otherwise it runs from the wall foot and the bottom part's top straight up by
    // leanDistance.
    if (params.leanPlacement) {
        indexContourPoints(topContours, outerMap);
        indexContourPoints(topInner, innerMap);
        collectBoundaryLoops(strips, topPart, outerMap, outerTop, wallTopZ);
        collectBoundaryLoops(strips, topPart, innerMap, innerTop, topPartBottomZ);
    } else {
        indexContourPoints(bottomContours, outerMap);
        indexContourPoints(bottomInner, innerMap);
        collectBoundaryLoops(strips, bottomPart, outerMap, wallBottomZ, wallBottomZ + straight);
        collectBoundaryLoops(strips, bottomPart, innerMap, bottomPartTopZ, bottomPartTopZ + straight);
    }
    for (MeshData& strip : strips) {
        // Strips with one face or none are dropped; the rest are flipped and moved into the wall
        // list.
        if (strip.faces.size() <= 1)
            continue;
        strip.flipFaces();
        wallMeshes.push_back(std::move(strip));
    }
}
