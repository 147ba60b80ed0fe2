// Bump top: an outer rim 1.2 mm wide stays below the letter top, the inner part of the wall rises to it.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <cstdlib>

namespace {

// The rim's inner edge lies 1.2 mm in. On a wall about as wide it would fall on the wall's inner edge and
// the raised part would touch the wall along a line only: there it stays this far inside the wall.
constexpr ClipperLibX::cInt RIM_INSET_UNITS = 1200;
constexpr ClipperLibX::cInt RIM_CLEARANCE_UNITS = 50;

ClipperLibX::cInt rimInsetUnits(float wallWidth)
{
    ClipperLibX::cInt wallUnits = 0;
    if (!mmToUnits(wallWidth, wallUnits) || std::llabs(wallUnits - RIM_INSET_UNITS) >= RIM_CLEARANCE_UNITS)
        return RIM_INSET_UNITS;
    return wallUnits - RIM_CLEARANCE_UNITS;
}

} // namespace

bool LetterBuilder::buildBumpTop(const Paths& topContours, Paths& topInner, MeshData& mesh)
{
    const Paths& T = rings.remembered(topContours);
    const float H = params.charHeight;
    const float w = params.wallWidth;
    const float halfPen = params.penWidth * 0.5f;
    const float rimZ = H - params.bumpHeight;
    const float bw = w < 2.0f ? 2.0f : w;
    topPartBottomZ = H;
    wallTopZ = rimZ;

    const Paths& E = rings.offsetByUnits(T, -rimInsetUnits(w), 0.05f);
    topInner = rings.offset(T, -w);
    const Paths& B = rings.offset(T, -bw);
    MeshData m0;
    if (!buildFlatRing(rings, T, E, rimZ, m0))
        return false;
    MeshData m1;
    if (!buildFlatRing(rings, E, B, H, m1))
        return false;
    std::vector<MeshData> rimStrips;
    stripsOnContours(m0, E, rimZ, H, rimStrips);

    const float rimTop = nudgedHeight(rimZ, 1e-6);
    addOutline(B, {.kind = 1, .z = H, .offset = -bw, .width = bw - w, .adjust = halfPen, .endZ = rimTop,
                   .endOffset = -bw, .endWidth = bw - w});
    addOutline(B, {.kind = 1, .z = rimTop, .offset = -bw, .width = bw - w, .adjust = halfPen, .endZ = rimZ,
                   .endOffset = -bw, .endWidth = bw - w});
    addOutline(T, {.kind = 1, .z = rimZ, .width = -w, .adjust = halfPen, .endWidth = -w});

    // On a wall narrower than 2 mm the raised part overhangs the wall's inner edge.
    MeshData m2;
    std::vector<MeshData> innerStrips;
    if (w < 2.0f) {
        if (!buildFlatRing(rings, topInner, B, rimZ, m2))
            return false;
        stripsOnContours(m2, B, rimZ, H, innerStrips);
        topPartBottomZ = rimZ;
        m2.flipFaces();
    }
    for (MeshData& strip : innerStrips)
        if (strip.faces.size() > 1)
            strip.flipFaces();
    MeshData* parts[] = {&m0, &m1, &m2};
    mergeMeshLists(mesh, parts, 3, rimStrips, innerStrips);
    return true;
}
