// Step top of leaning walls: every offset of the wall, the lip and its slopes follows the lean.
#include "geometry/GeometryHelpers.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Vec2;

namespace {

// Heights and offsets of the leaning step: the wall's outer (out) and inner (in) surface offsets at the
// step's levels, and the lip's offsets.
struct LeaningStep {
    // Height of the lip's top, topStepHeight below the step's top H0.
    float zL = 0.0f;
    // Height where the lip's slopes end at the bottom; the step continues below from here.
    float zS = 0.0f;
    // Height where the lip's second slope starts: q above zS, kept at least 0.1 below zL.
    float zA = 0.0f;
    // Offsets named out and in are the wall's outer and inner surface at the height in their name,
    // from the lambdas out and in.
    float oOutTop = 0.0f;
    float oInTop = 0.0f;
    float oOutL = 0.0f;
    float oOutA = 0.0f;
    float oInA = 0.0f;
    float oOutS = 0.0f;
    float oInS = 0.0f;
    // Outer offset at the bottom part's top L, where the outlines below zS end.
    float oL = 0.0f;
    // Inner edge of the lip's top ring, where the slope from S2 meets it.
    float oLedge = 0.0f;
    // Outer edge of the lip's top ring, half a pen beyond oLedge, kept 0.1 below oA2.
    float oLip = 0.0f;
    // Inner wall at zS, widened by 0.4 pen widths for a thin wall; oA2 likewise at zA.
    float oS2 = 0.0f;
    float oA2 = 0.0f;
};

} // namespace

bool LetterBuilder::buildTopStepLeaning(const Paths& baseContours, Paths& topContours, Paths& topInner,
                                        Paths& topCutInner, MeshData& mesh)
{
    const Paths& B = rings.remembered(baseContours);
    const Paths& T = rings.remembered(topContours);
    const float w = params.wallWidth;
    const float p = params.penWidth;
    const float halfPen = p * 0.5f;
    const float a3 = halfPen - 0.015f;
    const float H0 = topPartBottomZ;
    const float L = bottomPartTopZ;
    const bool placed = params.leanPlacement;
    // Degrees to radians.
    const double angle = static_cast<double>(params.leanAngle) * 0.017453292;
    const float tg = static_cast<float>(std::tan(angle));
    const float c = static_cast<float>(std::cos(angle));
    const float q = std::min(p, 0.6f);
    // With placement the lean grows upward from L, otherwise downward from H0; for example tg =
    // 0.1, H0 = 10, z = 8 gives out = 0.2 without placement.
    auto out = [&](float z) { return placed ? (z - L) * tg : (H0 - z) * tg; };
    auto in = [&](float z) { return out(z) - w; };

    LeaningStep s;
    s.zL = H0 - params.topStepHeight;
    if (placed) {
        // When a pen width plus 0.1 exceeds the step width projected by cos, the slope is instead
        // p + 0.1 tall.
        const bool narrow = static_cast<double>(p) + 0.1 > static_cast<double>(c * params.topStepWidth);
        s.zS = narrow ? s.zL - p - 0.1f : s.zL - c * params.topStepWidth;
    } else {
        s.zS = s.zL - c * (tg * params.topStepHeight + params.topStepWidth);
    }
    // If zS + q would reach zL, zA is pulled to 0.1 below zL so the upper slope keeps a height.
    s.zA = s.zS + q;
    if (s.zA >= s.zL)
        s.zA = s.zL - 0.1f;
    s.oOutTop = out(H0);
    s.oInTop = in(H0);
    s.oOutL = out(s.zL);
    s.oOutA = out(s.zA);
    s.oInA = in(s.zA);
    s.oOutS = out(s.zS);
    s.oInS = in(s.zS);
    s.oL = out(L);
    if (placed) {
        s.oLedge = out(s.zL) - w - params.topStepWidth;
        // When the lean across the slope's height exceeds 0.8 pen widths, the ledge is set one pen
        // width inside the inner wall at zS.
        if ((s.zL - s.zS) * tg > 0.8f * p)
            s.oLedge = s.oInS - p;
    } else {
        s.oLedge = tg * params.topStepHeight - w - params.topStepWidth;
    }
    s.oLip = s.oLedge + halfPen;
    const bool thin = isThinWall(p, w);
    s.oS2 = thin ? s.oInS - 0.4f * p : s.oInS;
    s.oA2 = thin ? s.oInA - 0.4f * p : s.oInA;
    if (s.oLip >= s.oA2)
        s.oLip = s.oA2 - 0.1f;
    // Lip slopes that would cross start from one offset.
    if (segmentsIntersect(Vec2(s.oS2, s.zS), Vec2(s.oLedge, s.zL), Vec2(s.oA2, s.zA), Vec2(s.oLip, s.zL)))
        s.oA2 = s.oS2;

    // The top ring's inner edge follows the lean at H0, not the plain wall width.
    topInner = rings.offset(B, s.oInTop);
    topCutInner = topInner;
    MeshData m0;
    if (!rings.flatRing(T, topInner, m0))
        return false;
    m0.setZAndColor(H0, params.colorTable.colour[COLOUR_BAND_COUNT - 1]);
    addRingOutline(H0, s.oOutTop, T, s.oInTop, halfPen, s.zL, s.oOutL, -w);

    const Paths& ledge = rings.offset(B, s.oLedge);
    const Paths& lip = rings.offset(B, s.oLip);
    MeshData m3;
    if (!buildFlatRing(rings, lip, ledge, s.zL, m3))
        return false;

    const Paths& SP = rings.offset(B, s.oInS);
    const Paths& AP = rings.offset(B, s.oInA);
    const Paths& outL = rings.offset(B, s.oOutL);
    const Paths& outA = rings.offset(B, s.oOutA);
    const Paths& outS = rings.offset(B, s.oOutS);
    // Index 0 is the inner wall from zA up to H0; 1 to 3 are the outer wall from H0 down through
    // zL and zA to zS.
    std::vector<MeshData> wallStacks(4);
    if (!buildRingStack(B, AP, topInner, s.oInA, s.oInTop, s.zA, H0, wallStacks[0]))
        return false;
    buildRingStack(B, T, outL, s.oOutTop, s.oOutL, H0, s.zL, wallStacks[1]);
    buildRingStack(B, outL, outA, s.oOutL, s.oOutA, s.zL, s.zA, wallStacks[2]);
    buildRingStack(B, outA, outS, s.oOutA, s.oOutS, s.zA, s.zS, wallStacks[3]);
    for (size_t i = 1; i < wallStacks.size(); ++i)
        wallStacks[i].flipFaces();

    // Just below zS, so that an outline record there is not taken as the one at zS.
    const float zSBelow = nudgedHeight(s.zS, -1e-6);
    Paths S2 = SP;
    Paths A2 = AP;
    MeshData m1;
    MeshData m2;
    // A thin wall gets flat rings at zS and zA that widen the inner surface by 0.4 pen widths, to
    // S2 and A2.
    if (thin) {
        S2 = rings.offset(B, s.oS2);
        A2 = rings.offset(B, s.oA2);
        if (!buildFlatRing(rings, SP, S2, s.zS, m1) || !buildFlatRing(rings, AP, A2, s.zA, m2))
            return false;
        addOutline(outS, {.z = zSBelow, .offset = s.oOutS, .endZ = L, .endOffset = s.oL});
        addOutline(outS, {.kind = 1, .z = s.zS, .offset = s.oOutS, .width = s.oS2 - s.oOutS, .adjust = a3, .endZ = s.zS,
                          .endOffset = s.oOutS, .endWidth = s.oS2 - s.oOutS});
        addOutline(outS, {.kind = 1, .z = nudgedHeight(s.zA, -1e-6), .offset = s.oOutA, .width = s.oA2 - s.oOutA,
                          .adjust = a3, .endZ = s.zS, .endOffset = s.oOutS, .endWidth = s.oS2 - s.oOutS});
        addOutline(outA, {.z = s.zA, .offset = s.oOutA, .endZ = s.zS, .endOffset = s.oOutS});
        addOutline(A2, {.z = s.zA, .offset = s.oA2, .adjust = a3, .endZ = s.zS, .endOffset = s.oS2});
    } else {
        addOutline(outS, {.kind = 1, .z = zSBelow, .offset = s.oOutS, .width = -w, .adjust = halfPen, .endZ = L,
                          .endOffset = s.oL, .endWidth = -w});
        addOutline(outS, {.kind = 1, .z = s.zS, .offset = s.oOutS, .width = -w, .adjust = halfPen, .endZ = L,
                          .endOffset = s.oL, .endWidth = -w});
        addOutline(outA, {.kind = 1, .z = s.zA, .offset = s.oOutA, .width = -w, .adjust = halfPen, .endZ = L,
                          .endOffset = s.oL, .endWidth = -w});
        addOutline(SP, {.z = s.zA, .offset = s.oS2, .adjust = halfPen, .endZ = s.zS, .endOffset = s.oS2});
    }

    // The upper slope, from A2 at zA up to the lip's outer edge at zL.
    MeshData m5;
    if (!buildRingStack(B, A2, lip, s.oA2, s.oLip, s.zA, s.zL, m5))
        return false;
    // The lower slope, from S2 at zS up to the ledge at zL.
    MeshData m4;
    if (!buildRingStack(B, S2, ledge, s.oS2, s.oLedge, s.zS, s.zL, m4))
        return false;
    // Where the ledge split (a stroke too narrow for it), the lip's top and the slope below it may both cross
    // the gap on the same chord.
    liftChordsSharedWithSurfaceBelow(m3, m4, ledge);

    if (thin)
        addOutline(outL, {.z = s.zL, .offset = s.oOutL, .endZ = s.zS, .endOffset = s.oOutS});
    else
        addOutline(outL, {.kind = 1, .z = s.zL, .offset = s.oOutL, .width = -w, .adjust = halfPen, .endZ = s.zS,
                          .endOffset = s.oOutS, .endWidth = -w});
    addOutline(ledge, {.z = s.zL, .offset = s.oLedge, .adjust = a3, .endZ = s.zA, .endOffset = s.oA2});

    // The caller continues below the step from zS with these contours: outer surface outS and
    // inner surface SP.
    topInner = SP;
    topContours = outS;
    topPartBottomZ = wallTopZ = topMarkLow = s.zS;
    topMarkHigh = s.zL;

    m1.flipFaces();
    m5.flipFaces();
    // With placement each stack of more than one face is flipped once more, so the outer stacks
    // end unflipped and the inner one flipped.
    if (placed)
        for (MeshData& stack : wallStacks)
            if (stack.faces.size() > 1)
                stack.flipFaces();
    // With placement a ledge that merged or lost contours against the wall's inner edge fails the part.
    const long long pathChange = static_cast<long long>(ledge.size()) - static_cast<long long>(SP.size());
    if (placed && std::llabs(pathChange) > 3)
        return false;
    MeshData* parts[] = {&m0, &m1, &m2, &m3, &m4, &m5};
    // The six flat and sloped parts are merged together with the four wall stacks into mesh.
    return mergeMeshes(mesh, parts, 6, wallStacks);
}
