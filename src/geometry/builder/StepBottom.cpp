// Step bottom: a ring closing the wall's lower end and an inward lip sloped at 30 degrees from the vertical.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <cmath>

// Builds the floor ring m0, for thin walls a ledge m1 at bsh with its copy m2 at z1, the lip top
// m3 between A and B at z2, and stacks m5 (C1 to A, z1 to z2) and m4 (C1 to B, bsh to z2),
// recording outlines along the way.
bool LetterBuilder::buildBottomStep(const Paths& bottomContours, Paths& bottomInner, MeshData& mesh)
{
    const Paths& Pb = rings.remembered(bottomContours);
    const float w = params.wallWidth;
    const float p = params.penWidth;
    const float halfPen = p * 0.5f;
    const float bsh = params.bottomStepHeight;
    const float z1 = bsh + 0.6f;
    const float z2 = bsh + 1.2f;
    const float t30 = static_cast<float>(std::tan(0.5235988));
    const float a2 = stepOutlineAdjust(p);
    const bool thin = isThinWall(p, w);
    const float thinWidth = kRingWallRatioF * p;
    const float inner = thin ? -thinWidth : -w;
    // t30 is the tangent of the 30-degree slope; oA and oB step out by 0.6 and then 1.2 times it,
    // so inner -2 gives oA about -2.346 and oB about -3.039.
    const float oA = inner - 0.6f * t30;
    const float oB = oA - 1.2f * t30;
    bottomPartTopZ = wallBottomZ = z1;
    bottomMarkLow = bsh;
    bottomMarkHigh = z2;

    bottomInner = rings.offset(Pb, -w);
    MeshData m0;
    if (!buildFlatRing(rings, Pb, bottomInner, 0.0f, m0))
        return false;
    addRingOutline(0.0f, 0.0f, Pb, -w, halfPen, 0.0f, 0.0f, -w);
    std::vector<MeshData> innerStrips;
    std::vector<MeshData> outerStrips;
    stripsOnContours(m0, bottomInner, 0.0f, bsh, innerStrips);
    stripsOnContours(m0, Pb, 0.0f, z1, outerStrips);

    Paths C1 = bottomInner;
    MeshData m1;
    MeshData m2;
    if (thin) {
        C1 = rings.offset(Pb, -thinWidth);
        if (!buildFlatRing(rings, bottomInner, C1, bsh, m1))
            return false;
        // m2 is the ledge copied and raised to z1, flipped before merging to face the other way.
        m2 = m1;
        m2.setZ(z1);
        addOutline(Pb, {.z = nudgedHeight(bsh, -1e-6)});
        addOutline(Pb, {.kind = 1, .z = bsh, .width = -thinWidth, .adjust = a2, .endZ = bsh, .endWidth = -thinWidth});
        addOutline(Pb, {.kind = 1, .z = z1, .width = -thinWidth, .adjust = a2, .endZ = bsh, .endWidth = -thinWidth});
        addOutline(Pb, {.z = nudgedHeight(z1, 1e-6), .endZ = bsh});
        addOutline(C1, {.z = nudgedHeight(z1, 1e-6), .offset = -thinWidth, .adjust = a2, .endZ = bsh,
                        .endOffset = -thinWidth});
    } else {
        addOutline(Pb, {.kind = 1, .z = bsh, .width = -w, .adjust = halfPen, .endWidth = -w});
        addOutline(Pb, {.kind = 1, .z = z1, .width = -w, .adjust = halfPen, .endZ = z1, .endWidth = -w});
        addOutline(bottomInner, {.z = z1, .offset = -w, .adjust = halfPen, .endZ = bsh, .endOffset = -w});
    }

    const Paths& B = rings.offset(Pb, oB);
    const Paths& A = rings.offset(Pb, oA);
    MeshData m3;
    if (!buildFlatRing(rings, A, B, z2, m3))
        return false;
    MeshData m5;
    if (!buildRingStack(Pb, C1, A, inner, oA, z1, z2, m5))
        return false;
    MeshData m4;
    // A failed stack returns false before anything is merged.
    if (!buildRingStack(Pb, C1, B, inner, oB, bsh, z2, m4))
        return false;
    // Where the lip's inner ring split (a stroke too narrow for the lip), its top and the slope below it
    // may both cross the gap on the same chord.
    liftChordsSharedWithSurfaceBelow(m3, m4, B);

    if (thin)
        addOutline(Pb, {.z = z2, .endZ = z1});
    else
        addOutline(Pb, {.kind = 1, .z = z2, .width = -w, .adjust = halfPen, .endZ = z1, .endWidth = -w});
    // The lip's end offset lies 0.2 pen widths beyond inner, computed in double: inner -2 and p 1
    // give -2.2.
    const float lipEndOffset = static_cast<float>(static_cast<double>(inner) - 0.2 * static_cast<double>(p));
    addOutline(B, {.z = z2, .offset = oB, .adjust = halfPen, .endZ = z1, .endOffset = lipEndOffset});

    // m2 stays empty for thick walls.
    m2.flipFaces();
    m3.flipFaces();
    m4.flipFaces();
    MeshData* parts[] = {&m0, &m1, &m2, &m3, &m4, &m5};
    mergeMeshLists(mesh, parts, 6, innerStrips, outerStrips);
    // The whole merged part is flipped after the three per-part flips.
    mesh.flipFaces();
    return true;
}
