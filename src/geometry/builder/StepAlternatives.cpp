// The alternative construction of the step top and step bottom (variant other than 1).
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <cmath>

// Builds the top face m0 from T to G at H and the tread m1 from G to E at zL, all offsets of the
// remembered base rings B; when sloped, adds a ring stack m2 down to topPartBottomZ and, if eB
// lies past e, m3 closing the gap between them.
bool LetterBuilder::buildTopStepAlt(const Paths& baseContours, const Paths& topContours, Paths& topInner,
                                    Paths& topCutInner, MeshData& mesh)
{
    const Paths& B = rings.remembered(baseContours);
    const Paths& T = rings.remembered(topContours);
    const float H = params.charHeight;
    const float w = params.wallWidth;
    const float p = params.penWidth;
    const float sW = params.topStepWidth;
    const float tsh = params.topStepHeight;
    const float zL = H - tsh;
    const bool placed = params.leanPlacement;
    const float tg = params.leanOn
                         ? static_cast<float>(std::tan(static_cast<double>(params.leanAngle) * 0.017453292))
                         : 0.0f;
    // tg is the tangent of the lean angle, 0 without lean; h is the lean's horizontal shift over
    // the height from bottomPartTopZ to H, used only when placed.
    const float h = params.leanOn && placed ? (H - bottomPartTopZ) * tg : 0.0f;
    const float thinWidth = kRingWallRatioF * p;
    // Sloped when step plus pen exceeds the wall: w 2, sW 1.5 and p 1 give 2.5 > 2.
    const bool sloped = sW + p > w;
    float g = h - (w - sW);
    float d = h - w;
    float e = -w;
    float eB = e;
    topPartBottomZ = zL;
    // Unleaned example with those values: g -1, d -2.5, e -2, and the part's bottom 0.9 below zL.
    if (sloped) {
        float f = 0.0f;
        if (params.leanOn && placed) {
            g = h - thinWidth - tg * tsh;
            d = g - sW;
            f = zL - (thinWidth + sW + w) / (tg + 1.0f);
            e = h - w - (H - f) * tg;
        } else if (params.leanOn) {
            g = h - thinWidth;
            d = g - sW;
            f = zL - 2.0f * (thinWidth + sW - w + tg * tsh);
            e = h - w + (H - f) * tg;
        } else {
            g = -p;
            d = -(sW + p);
            f = zL - 1.8f * (sW + p - w);
            e = -w;
        }
        topPartBottomZ = f;
        // Thin walls put the stack's lower ring 0.5 beyond e, so e > eB and m3 is built below.
        eB = isThinWall(p, w) ? e - 0.5f : e;
    }
    topMarkLow = topPartBottomZ;
    topMarkHigh = zL;

    const Paths& G = rings.offset(B, g);
    topCutInner = G;
    MeshData m0;
    if (!buildFlatRing(rings, T, G, H, m0))
        return false;
    topInner = rings.offset(B, e);
    // When placed, E is chained from topInner by d - e; otherwise it is B offset by d directly.
    const Paths& E = placed ? rings.offset(topInner, d - e) : rings.offset(B, d);
    MeshData m1;
    bool built = buildFlatRing(rings, G, E, zL, m1);
    // Tread faces lying on one ring get their interior edges split with midpoints raised 0.005.
    refineFlatStitchFaces(m1, 0.005f);
    std::vector<MeshData> strips;
    stripsOnContours(m0, G, H, zL, strips);

    MeshData m2;
    MeshData m3;
    if (sloped) {
        topInner = rings.offset(B, e);
        Paths Fs;
        if (placed) {
            Fs = rings.offset(topInner, eB - e);
            built = buildRingStack(topInner, Fs, E, eB - e, d - e, topPartBottomZ, zL, m2);
        } else {
            Fs = rings.offset(B, eB);
            built = buildRingStack(B, Fs, E, eB, d, topPartBottomZ, zL, m2);
        }
        // A sloped step whose stack has no faces returns false before anything is merged.
        if (m2.faces.empty())
            return false;
        if (placed && d >= eB)
            m2.flipFaces();
        if (e > eB) {
            built = buildFlatRing(rings, topInner, Fs, topPartBottomZ, m3);
            m3.flipFaces();
        }
    } else {
        topInner = G;
    }
    // m2 and m3 stay empty when not sloped; array parts are merged unfiltered.
    MeshData* parts[] = {&m0, &m1, &m2, &m3};
    mergeMeshes(mesh, parts, 4, strips);
    return built;
}

bool LetterBuilder::buildBottomStepAlt(const Paths& bottomContours, Paths& bottomInner, MeshData& mesh)
{
    const Paths& Pb = rings.remembered(bottomContours);
    const float w = params.wallWidth;
    const float p = params.penWidth;
    const float bsh = params.bottomStepHeight;
    const float bsw = params.bottomStepWidth;
    // zT is bsh + 2 bsw: bsh 1 and bsw 0.5 give 2, and with w 2 the lip's outer offset oE is -2.5.
    const float zT = bsh + 2.0f * bsw;
    const float oE = -(w + bsw);
    const bool thin = isThinWall(p, w);
    const float inner = thin ? -kRingWallRatioF * p : -w;
    bottomPartTopZ = wallBottomZ = zT;

    bottomInner = rings.offset(Pb, -w);
    MeshData m0;
    if (!buildFlatRing(rings, Pb, bottomInner, 0.0f, m0))
        return false;
    std::vector<MeshData> innerStrips;
    std::vector<MeshData> outerStrips;
    stripsOnContours(m0, bottomInner, 0.0f, bsh, innerStrips);
    stripsOnContours(m0, Pb, 0.0f, zT, outerStrips);
    // A step without width has no lip: the wall rises straight from the floor ring.
    if (!(bsw > 0.0f)) {
        // The negated test also sends a NaN width here.
        MeshData* floor[] = {&m0};
        mergeMeshLists(mesh, floor, 1, innerStrips, outerStrips);
        mesh.flipFaces();
        return true;
    }
    Paths C1 = bottomInner;
    MeshData m1;
    // Only thin walls get the ledge m1 from bottomInner to C1 at bsh; otherwise C1 stays
    // bottomInner.
    if (thin) {
        C1 = rings.offset(Pb, inner);
        if (!buildFlatRing(rings, bottomInner, C1, bsh, m1))
            return false;
    }
    const Paths& E = rings.offset(Pb, oE);
    MeshData m2;
    if (!buildFlatRing(rings, bottomInner, E, zT, m2))
        return false;
    // A failed slope would leave the part open: nothing is merged.
    MeshData m3;
    if (!buildRingStack(Pb, C1, E, inner, oE, bsh, zT, m3))
        return false;
    // The lip top and slope are flipped, then the merged part is flipped once more.
    m2.flipFaces();
    m3.flipFaces();
    MeshData* parts[] = {&m0, &m1, &m2, &m3};
    mergeMeshLists(mesh, parts, 4, innerStrips, outerStrips);
    mesh.flipFaces();
    return true;
}
