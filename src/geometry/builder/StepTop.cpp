// Step top: an inward lip below the top edge, its underside sloped at 40 degrees from the vertical.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <cmath>

float stepSlopeTangent() { return static_cast<float>(std::tan(0.6981317)); }

float stepOutlineAdjust(float penWidth)
{
    return static_cast<float>(static_cast<double>(penWidth * 0.5f) - 0.015 * static_cast<double>(penWidth));
}

bool isThinWall(float penWidth, float wallWidth)
{
    return kRingWallRatio * static_cast<double>(penWidth) > static_cast<double>(wallWidth);
}

bool buildFlatRing(RingCache& rings, const Paths& a, const Paths& b, float z, MeshData& mesh)
{
    if (!rings.flatRing(a, b, mesh))
        return false;
    mesh.setZ(z);
    return true;
}

float nudgedHeight(float z, double by) { return static_cast<float>(static_cast<double>(z) + by); }

void stripsOnContours(MeshData& mesh, const Paths& contours, float lowZ, float highZ, std::vector<MeshData>& strips)
{
    if (lowZ == highZ)
        return;
    ContourPointMap map;
    indexContourPoints(contours, map);
    collectBoundaryLoops(strips, mesh, map, lowZ, highZ);
}

namespace {

// The step's width below the lip: the panel's less 0.1 mm, and with a thin wall at least 0.5 mm beyond the
// thin wall's extra width.
float lipStepWidth(const LetterParams& params)
{
    float sw = params.topStepWidth - 0.1f;
    const float r = kRingWallRatioF * params.penWidth - params.wallWidth;
    if (isThinWall(params.penWidth, params.wallWidth) && sw - r < 0.4f)
        sw = r + 0.5f;
    return sw;
}

// How far the lip's outer edge, where its sloped top starts, reaches in from the base contours, in mm.
float lipEdgeInset(const LetterParams& params) { return params.wallWidth + lipStepWidth(params); }

} // namespace

float LetterBuilder::topStepLipInset() const { return lipEdgeInset(params) + 0.4f; }

bool LetterBuilder::strokesTooThinForStep(const Paths& contours) const
{
    Paths united;
    clipperUnionPaths(contours, united, 0.0f);
    // Counted at both edges of the lip: a stroke that its outer edge splits, leaving a piece that the inner
    // edge loses, comes out of the inner edge alone as many contours as it went in.
    for (const float inset : {lipEdgeInset(params), topStepLipInset()})
        if (offsetContours(united, -inset).size() != united.size())
            return true;
    return false;
}

bool LetterBuilder::buildTopStep(const Paths& baseContours, const Paths& topContours, Paths& topInner,
                                 Paths& topCutInner, MeshData& mesh)
{
    const Paths& B = rings.remembered(baseContours);
    const Paths& T = rings.remembered(topContours);
    const float w = params.wallWidth;
    const float p = params.penWidth;
    const float halfPen = p * 0.5f;
    const float H0 = topPartBottomZ;
    const float zL = H0 - params.topStepHeight;
    const float t40 = stepSlopeTangent();
    const float a2 = stepOutlineAdjust(p);
    const bool thin = isThinWall(p, w);
    const float thinWidth = kRingWallRatioF * p;
    const float sw = lipStepWidth(params);
    float inner = -w;
    float zV = 0.0f;
    if (thin) {
        inner = -thinWidth;
        const float r = thinWidth - w;
        zV = zL - (sw - r) / t40;
    } else {
        zV = zL - sw / t40;
    }
    const float zC = zV - 0.5f;
    topPartBottomZ = zC;

    topInner = rings.offset(B, -w);
    topCutInner = topInner;
    MeshData m0;
    if (!rings.flatRing(T, topInner, m0))
        return false;
    m0.setZAndColor(H0, params.colorTable.colour[COLOUR_BAND_COUNT - 1]);
    addRingOutline(H0, 0.0f, T, -w, halfPen, zL, 0.0f, -w);

    const float lipEdge = -lipEdgeInset(params);
    const float lipInner = -topStepLipInset();
    const Paths& E = rings.offset(B, lipEdge);
    const Paths& F = rings.offset(B, lipInner);
    MeshData m3;
    if (!buildFlatRing(rings, E, F, zL, m3))
        return false;

    std::vector<MeshData> strips;
    stripsOnContours(m0, topInner, H0, zV, strips);

    Paths C1 = topInner;
    MeshData m1;
    MeshData m2;
    if (thin) {
        C1 = rings.offset(B, -thinWidth);
        if (!buildFlatRing(rings, topInner, C1, zC, m1))
            return false;
        m2 = m1;
        m2.setZ(zV);
        addOutline(T, {.z = nudgedHeight(zC, -1e-6), .endZ = bottomPartTopZ});
        addOutline(T, {.kind = 1, .z = zC, .width = -thinWidth, .adjust = a2, .endZ = bottomPartTopZ,
                       .endWidth = -thinWidth});
        addOutline(T, {.kind = 1, .z = nudgedHeight(zV, -1e-6), .width = -thinWidth, .adjust = a2, .endZ = zC});
        addOutline(T, {.z = zV, .endZ = bottomPartTopZ});
        addOutline(C1, {.z = zV, .offset = -thinWidth, .adjust = a2, .endZ = zC, .endOffset = -thinWidth});
    } else {
        addOutline(T, {.kind = 1, .z = nudgedHeight(zV, -1e-6), .width = -w, .adjust = halfPen, .endZ = bottomPartTopZ,
                       .endWidth = -w});
        addOutline(T, {.kind = 1, .z = zV, .width = -w, .adjust = halfPen, .endZ = nudgedHeight(zV, -1e-6),
                       .endWidth = -w});
        addOutline(topInner, {.z = zV, .offset = -w, .adjust = a2, .endZ = zC, .endOffset = -w});
    }

    MeshData m5;
    if (!buildRingStack(B, C1, E, inner, lipEdge, zV, zL, m5))
        return false;
    MeshData m4;
    if (!buildRingStack(B, C1, F, inner, lipInner, zC, zL, m4))
        return false;
    // Where the lip's inner ring split (a stroke too narrow for the lip), its top and the slope below it
    // may both cross the gap on the same chord.
    liftChordsSharedWithSurfaceBelow(m3, m4, F);

    if (thin)
        addOutline(T, {.z = zL, .endZ = zC});
    else
        addOutline(T, {.kind = 1, .z = zL, .width = -w, .adjust = halfPen, .endZ = zL, .endWidth = -w});
    addOutline(F, {.z = zL, .offset = lipInner, .adjust = halfPen, .endZ = zV, .endOffset = inner});
    topMarkLow = zC;
    topMarkHigh = zL;

    m1.flipFaces();
    m5.flipFaces();
    if (params.leanPlacement)
        for (MeshData& strip : strips)
            if (strip.faces.size() > 1)
                strip.flipFaces();
    MeshData* parts[] = {&m0, &m1, &m2, &m3, &m4, &m5};
    return mergeMeshesRaw(mesh, parts, 6, strips);
}
