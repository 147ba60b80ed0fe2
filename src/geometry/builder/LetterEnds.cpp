// Ends of a letter: ring caps, fill boards, the curved top and the widened bottoms.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"

#include <cmath>

using engine::Color4F;
using engine::Vec3;

namespace {

// Side strips from every boundary loop of `mesh` (at its own heights) to secondZ, coloured.
void stripsAlongLoops(MeshData& mesh, float secondZ, bool upward, const Color4F& colour, std::vector<MeshData>& strips)
{
    std::vector<std::vector<int32_t>> vertexLoops;
    std::vector<std::vector<int32_t>> edgeLoops;
    // One strip is appended per vertex loop and runs from that loop's own vertex heights to
    // secondZ. Strips already in the list stay where they are.
    mesh.extractBoundaryLoops(vertexLoops, edgeLoops);
    for (const std::vector<int32_t>& loop : vertexLoops) {
        MeshData& strip = strips.emplace_back();
        buildSideStrip(loopPositions(mesh, loop), secondZ, upward, strip);
        // The colour is written onto every strip vertex after buildSideStrip returns, replacing
        // whatever colour the strip had.
        for (MeshVertex& vertex : strip.vertices)
            vertex.colour = colour;
    }
}

// Height offset of a point at distance u from the middle of a circular arc of radius r whose centre lies
// d below the chord's level line.
float bendHeight(float u, float r, float d)
{
    // Moves the point on the level line, which lies l from the centre, out along the centre line
    // to radius r; d*(r/l - 1) is how far that lifts it. With r = 5 and d = 3, u = 0 gives 2, and
    // u = 4 gives l = 5 and so 0.
    const float l = std::sqrt(u * u + d * d);
    return d * (r / l - 1.0f);
}

// The sum is formed in double and narrowed to float once. Callers pass shifts of a few millionths
// to place a record just off a cap's height.
float nudged(float z, double by) { return static_cast<float>(static_cast<double>(z) + by); }

} // namespace

// Builds a flat board at one end: capA over the contours at z, capB over the contours shrunk by
// inset at secondZ, and side strips along capA's loops between the two. It returns false when
// either triangulation fails or the inset leaves nothing. It also moves one wall end to secondZ
// (wallBottomZ for a bottom, wallTopZ for a top), and the wall builders read that value
// afterwards.
bool LetterBuilder::buildFillBoard(float inset, const Paths& contours, Paths& inner, MeshData& mesh, float z,
                                   bool topSide, const Color4F& colour)
{
    MeshData capA;
    if (!triangulatePaths(contours, capA))
        return false;
    capA.setZAndColor(z, colour);
    // This outline is recorded before the inset is tried, so a false return at the next step
    // leaves it in the list.
    addOutline(contours, {.kind = 1, .z = z, .endZ = z});
    MeshData capB;
    inner = rings.offset(contours, inset);
    if (inner.empty() || !triangulatePaths(inner, capB))
        return false;
    const float halfPen = params.penWidth * 0.5f;
    float secondZ = 0.0f;
    // A bottom board rises from z, and capA, its underside, is flipped. For example, z = 0 with
    // bottomFillHeight 2 puts capB and the wall foot at 2.
    if (!topSide) {
        secondZ = z + params.bottomFillHeight;
        bottomPartTopZ = wallBottomZ = secondZ;
        capB.setZAndColor(secondZ, colour);
        capA.flipFaces();
        addOutline(contours, {.kind = 1, .z = secondZ});
        addRingOutline(nudged(secondZ, 1e-6), 0.0f, contours, inset, halfPen, secondZ, 0.0f, inset);
    } else {
        secondZ = z - params.topFillHeight;
        topPartBottomZ = wallTopZ = secondZ;
        capB.setZAndColor(secondZ, colour);
        capB.flipFaces();
        addOutline(contours, {.kind = 1, .z = secondZ, .endZ = z});
        addRingOutline(nudged(secondZ, -1e-6), 0.0f, contours, inset, halfPen, secondZ, 0.0f, inset);
    }
    std::vector<MeshData> strips;
    // The strips follow capA's loops, which lie on the uninset contours, so the board's sides stay
    // on the outline while capB is smaller by inset.
    stripsAlongLoops(capA, secondZ, topSide, colour, strips);
    MeshData* caps[] = {&capA, &capB};
    return mergeMeshesRaw(mesh, caps, 2, strips);
}

// Lays a flat ring between endContours and base offset by ringOffset, at height z. When the offset
// is empty or the ring fails it returns false before any outline is recorded.
bool LetterBuilder::buildRingCap(float shift, const Paths& base, const Paths& endContours, float ringOffset, float z,
                                 float lean, MeshData& mesh, Paths& inner, bool topSide)
{
    inner = rings.offset(base, ringOffset);
    if (inner.empty() || !rings.flatRing(endContours, inner, mesh))
        return false;
    mesh.setZ(z);
    float endZ = z;
    float endOffset = shift;
    // The record's far end depends on the side and the lean. A bottom always keeps z and shift. A
    // top without lean ends at 0. With lean placement it ends leanDistance below z at the same
    // shift, or at 0 with offset 0 when there is no straight zone. With lean but no placement it
    // ends at height leanDistance with offset lean.
    if (topSide && !params.leanOn) {
        endZ = 0.0f;
    } else if (topSide && params.leanPlacement) {
        const bool straightZone = params.leanDistance > 0.0f;
        endZ = straightZone ? z - params.leanDistance : 0.0f;
        endOffset = straightZone ? shift : 0.0f;
    } else if (topSide) {
        endZ = params.leanDistance;
        endOffset = lean;
    }
    addRingOutline(z, shift, endContours, ringOffset, params.penWidth * 0.5f, endZ, endOffset, ringOffset - shift);
    return true;
}

bool LetterBuilder::buildCurvedTop(float inset, const Paths& contours, Paths& inner, MeshData& mesh, float height,
                                   const Color4F& colour)
{
    const float rise = params.topFillHeight;
    // !(rise > 0) also rejects NaN, and a zero rise would divide by zero in the radius below.
    if (!(rise > 0.0f))
        return false;
    MeshData capA;
    if (!triangulatePaths(contours, capA))
        return false;
    // The arc spans the outline's y extent: y and w of outlineBounds hold the min and max y.
    const float minY = params.outlineBounds.y;
    const float maxY = params.outlineBounds.w;
    const float halfChord = (maxY - minY) * 0.5f;
    const float middle = (minY + maxY) * 0.5f;
    // This is the circle through both chord ends and the apex, which sits rise above the chord's
    // middle; its centre lies depth = r - rise below the level line. Example: rise 2 over y from 0
    // to 8 gives halfChord 4, r = 5 and depth 3. A vertex at y = 4 then gets height + 2, and one
    // at y = 0 or y = 8 gets height.
    const float radius = (rise * rise + halfChord * halfChord) / (2.0f * rise);
    const float depth = radius - rise;
    for (MeshVertex& vertex : capA.vertices)
        vertex.position.z = height + bendHeight(vertex.position.y - middle, radius, depth);
    MeshData capB;
    inner = rings.offset(contours, inset);
    if (inner.empty() || !triangulatePaths(inner, capB))
        return false;
    // The underside and the wall top sit one full rise below height, which is the curve's height
    // at the chord ends.
    const float bottomZ = height - rise;
    topPartBottomZ = wallTopZ = bottomZ;
    capB.setZAndColor(bottomZ, colour);
    capB.flipFaces();
    std::vector<MeshData> strips;
    // Strips run from capA's loops, each vertex at its bent height, down to bottomZ, so the
    // strips' upper edges follow the curve.
    stripsAlongLoops(capA, bottomZ, true, colour, strips);
    MeshData* caps[] = {&capA, &capB};
    return mergeMeshesRaw(mesh, caps, 2, strips);
}

bool LetterBuilder::buildBottomWidenOutward(float shift, const Paths& base, const Paths& bottomContours, float z,
                                            MeshData& mesh, Paths& inner, const Color4F&)
{
    // Widens the foot outward with three parts: a flange between base offset by w + shift and the
    // bottom contours, a wall ring from the bottom contours in to base offset by shift - t, and a
    // flange top 0.5 above z, all closed by boundary strips. The whole mesh is flipped at the end.
    // A failed wall ring returns false early. A failed flange does not stop the build and shows
    // only in the return value.
    const float w = params.bottomWiden;
    const float t = params.wallWidth;
    const Paths widened = rings.offset(base, w + shift);
    inner = rings.offset(base, shift - t);
    MeshData wallRing;
    if (!rings.flatRing(bottomContours, inner, wallRing))
        return false;
    wallRing.setZ(z);
    MeshData flange;
    const bool flangeBuilt = triangulateRing(widened, bottomContours, flange);
    flange.setZ(z);
    const float topZ = z + 0.5f;
    bottomPartTopZ = wallBottomZ = topZ;
    MeshData flangeTop = flange;
    flangeTop.setZ(topZ);
    flangeTop.flipFaces();
    ContourPointMap widenedMap;
    ContourPointMap innerMap;
    indexContourPoints(widened, widenedMap);
    indexContourPoints(inner, innerMap);
    std::vector<MeshData> flangeStrips;
    std::vector<MeshData> innerStrips;
    collectBoundaryLoops(flangeStrips, flange, widenedMap, z, topZ);
    collectBoundaryLoops(innerStrips, wallRing, innerMap, z, topZ);
    // This is the width of the outline records. Walls narrower than kRingWallRatio pen widths get
    // -w, ring walls get -w - t. Example: a pen of 0.8 gives 1.04; with t = 1.0 the wall is
    // narrower, so the width is -1.2, and with t = 1.2 it is -2.4.
    const float width = kRingWallRatio * static_cast<double>(params.penWidth) > static_cast<double>(t) ? -w : -w - t;
    addOutline(bottomContours, {.kind = 1, .z = z, .offset = w + shift, .width = width, .endOffset = w + shift,
                                .endWidth = width});
    // The second record spans from the wall foot back down to z, with the same offset and width.
    addOutline(bottomContours, {.kind = 1, .z = wallBottomZ, .offset = w + shift, .width = width, .endZ = z,
                                .endOffset = w + shift, .endWidth = width});
    // The ring record sits 5e-6 above the foot, so its height differs from that of the record at
    // wallBottomZ.
    addRingOutline(nudged(wallBottomZ, 5e-6), shift, bottomContours, shift - t, 0.0f, wallBottomZ, shift, -t);
    MeshData* parts[] = {&flange, &wallRing, &flangeTop};
    mergeMeshLists(mesh, parts, 3, flangeStrips, innerStrips);
    mesh.flipFaces();
    return flangeBuilt;
}

// Widens the foot inward. A lower ring at z runs from the bottom contours in to base offset by
// shift - t - w, and an upper ring 0.15 above runs from the inner contour to that same deep
// contour. Strips follow every loop of the lower ring up to topZ. It returns false only when
// either ring fails to triangulate.
bool LetterBuilder::buildBottomWidenInward(float shift, const Paths& base, const Paths& bottomContours, float z,
                                           MeshData& mesh, Paths& inner, const Color4F& colour)
{
    const float w = params.bottomWiden;
    const float t = params.wallWidth;
    const Paths deep = offsetContours(base, shift - t - w);
    inner = rings.offset(base, shift - t);
    MeshData lower;
    if (!triangulateRing(bottomContours, deep, lower))
        return false;
    lower.setZ(z);
    MeshData upper;
    if (!triangulateRing(inner, deep, upper))
        return false;
    const float topZ = z + 0.15f;
    bottomPartTopZ = wallBottomZ = topZ;
    upper.setZ(topZ);
    upper.flipFaces();
    // The width rule matches the outward foot, but the records keep offset shift, because here the
    // outer edge is not moved out.
    const float width = kRingWallRatio * static_cast<double>(params.penWidth) > static_cast<double>(t) ? -w : -w - t;
    addOutline(bottomContours, {.kind = 1, .z = z, .offset = shift, .width = width, .endOffset = shift,
                                .endWidth = width});
    addOutline(bottomContours, {.kind = 1, .z = wallBottomZ, .offset = shift, .width = width, .endZ = z,
                                .endOffset = shift, .endWidth = width});
    addRingOutline(nudged(wallBottomZ, 1e-6), shift, bottomContours, shift - t, 0.0f, wallBottomZ, shift, -t);
    std::vector<MeshData> strips;
    stripsAlongLoops(lower, topZ, true, colour, strips);
    MeshData* parts[] = {&lower, &upper};
    mergeMeshes(mesh, parts, 2, strips);
    mesh.flipFaces();
    return true;
}
