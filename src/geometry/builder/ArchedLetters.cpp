#include "geometry/SupportPlateBuilder.h"
#include "geometry/builder/CutOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/RingStitching.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr float MIN_ARC_DEPTH = 0.5f;
constexpr float RING_NUDGE = 0.005f;
constexpr int MIN_ARC_LEVELS = 16;

// Vertical strips from lowZ to highZ along the cap's loops that follow the outer and the inner contours.
void straightZone(MeshData& cap, const Paths& outer, const Paths& inner, float lowZ, float highZ, MeshData& outerWall,
                  MeshData& innerWall)
{
    ContourPointMap outerMap;
    ContourPointMap innerMap;
    indexContourPoints(outer, outerMap);
    indexContourPoints(inner, innerMap);
    std::vector<MeshData> outerStrips;
    std::vector<MeshData> innerStrips;
    collectBoundaryLoops(outerStrips, cap, outerMap, lowZ, highZ);
    collectBoundaryLoops(innerStrips, cap, innerMap, lowZ, highZ);
    mergeMeshes(outerWall, nullptr, 0, outerStrips);
    mergeMeshes(innerWall, nullptr, 0, innerStrips);
    outerWall.flipFaces();
    innerWall.flipFaces();
}

// The paths moved by whole units so that `origin` lands on 0, 0.
Paths movedToOrigin(const Paths& paths, const IntPoint& origin)
{
    Paths moved = paths;
    shiftPaths(moved, {-origin.X, -origin.Y});
    return moved;
}

// Moves a band stitched between rings moved by -origin back to where the rings lie: ring points take the
// exact positions the neighbouring surfaces use, the band's own points are shifted.
void moveBandBack(MeshData& band, const IntPoint& origin, const Paths& movedRingA, const Paths& ringA,
                  const Paths& movedRingB, const Paths& ringB)
{
    std::unordered_map<engine::Vec3, engine::Vec3, ExactPositionHash> ringPoints;
    auto addRing = [&ringPoints](const Paths& moved, const Paths& original) {
        for (size_t i = 0; i < moved.size(); ++i)
            for (size_t j = 0; j < moved[i].size(); ++j)
                ringPoints.emplace(contourKey(moved[i][j]), contourKey(original[i][j]));
    };
    addRing(movedRingA, ringA);
    addRing(movedRingB, ringB);
    const double shiftX = unitsToMm(origin.X);
    const double shiftY = unitsToMm(origin.Y);
    for (MeshVertex& vertex : band.vertices) {
        const auto ringPoint = ringPoints.find(contourKey(vertex.position));
        if (ringPoint != ringPoints.end()) {
            vertex.position.x = ringPoint->second.x;
            vertex.position.y = ringPoint->second.y;
        } else {
            vertex.position.x = static_cast<float>(vertex.position.x + shiftX);
            vertex.position.y = static_cast<float>(vertex.position.y + shiftY);
        }
    }
    band.boxValid = false;
}

} // namespace

LetterBuildResult LetterBuilder::buildArched(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                             const LetterParams& buildParams)
{
    params = buildParams;
    return buildCharacters(groups, letters, true);
}

bool LetterBuilder::buildArchedCharacter(const Paths& contours, LetterModel& letter, bool& failed)
{
    outlines.shapes.clear();
    const float H = params.charHeight;
    wallBottomZ = bottomPartTopZ = 0.0f;
    wallTopZ = topPartBottomZ = H;
    CharacterWork work;
    prepareContours(contours, 0.0f, work);
    const ArcFrame frame = arcFrame();
    if (!(frame.span > 0.0f)) {
        failed = true;
        return false;
    }
    work.baseContours = work.bottomContours;
    outlines.base = makeOutlineShape(work.baseContours, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const float wall = params.wallWidth;
    if (buildRingCap(0.0f, work.baseContours, work.bottomContours, -wall, wallBottomZ, 0.0f, work.bottomPart,
                     work.bottomInner, false))
        work.bottomPart.flipFaces();
    if (work.bottomPart.faces.empty()) {
        failed = true;
        return false;
    }
    buildRingCap(0.0f, work.baseContours, work.topContours, -wall, wallTopZ, 0.0f, work.topPart, work.topInner, true);
    if (work.topPart.faces.empty()) {
        failed = true;
        return false;
    }

    const int S = frame.levels;
    work.wallMeshes.resize(2 * static_cast<size_t>(S) + 4);
    const bool ring = !(params.penWidth * kRingWallRatioF > wall);
    const float ringWidth = ring ? params.penWidth : 0.0f;
    if (frame.margin > 0.0f) {
        straightZone(work.bottomPart, work.bottomContours, work.bottomInner, wallBottomZ, frame.low,
                     work.wallMeshes[0], work.wallMeshes[1]);
        addOutline(work.bottomContours, {.kind = ring ? 1 : 0, .z = frame.low, .width = ringWidth,
                                         .endWidth = ringWidth});
        straightZone(work.topPart, work.topContours, work.topInner, frame.high, wallTopZ, work.wallMeshes[2 * S + 2],
                     work.wallMeshes[2 * S + 3]);
    } else if (!outlines.shapes.empty()) {
        outlines.shapes.pop_back();
    }
    if (!buildArcLevels(frame, work))
        failed = true;

    if (!assembleBody(work, letter)) {
        failed = true;
        return false;
    }
    if (params.bottomMode != BOTTOM_FILL)
        letter.holePoints = computeHolePoints(work.bottomInner);
    fillCutOutlines(letter, work.bottomContours, work.topContours, work.bottomInner, work.topInner, work.topInner);
    return true;
}

LetterBuilder::ArcFrame LetterBuilder::arcFrame() const
{
    ArcFrame frame;
    frame.margin = params.arcMargin;
    frame.low = wallBottomZ + frame.margin;
    frame.high = wallTopZ - frame.margin;
    frame.span = frame.high - frame.low;
    const float D = frame.span;
    frame.depth = std::min(std::max(params.arcDepth, MIN_ARC_DEPTH), D * 0.6f * 0.5f);
    const double depth = frame.depth;
    const double span = D;
    frame.radius = ((span * 0.5 * 0.5 * span) / depth + depth) * 0.5;
    frame.centreDistance = frame.radius - depth;
    frame.levels = std::max(2 * static_cast<int>(D * 0.5f), MIN_ARC_LEVELS);
    return frame;
}

float LetterBuilder::arcOffset(const ArcFrame& frame, int level) const
{
    const float D = frame.span;
    const float h = static_cast<float>(level) * D / static_cast<float>(frame.levels);
    const float x = std::fabs(h - D / 2.0f);
    const float R = static_cast<float>(frame.radius);
    return std::sqrt(R * R - x * x) - static_cast<float>(frame.centreDistance);
}

struct LetterBuilder::ArcSurface {
    Paths ring;
    float z = 0.0f;
    float offset = 0.0f;
    bool outer = true;
};

bool LetterBuilder::stitchArcBand(const ArcSurface& surface, const Paths& ring, float z, MeshData& wall) const
{
    // A letter far along a line lies metres from the origin, where single precision no longer tells the
    // points of two close rings apart: the band is stitched near the origin and moved back.
    if (surface.ring.empty() || surface.ring.front().empty())
        return stitchRings(surface.z, surface.ring, ring, z, wall);
    const IntPoint origin = surface.ring.front().front();
    const Paths movedFrom = movedToOrigin(surface.ring, origin);
    const Paths movedTo = movedToOrigin(ring, origin);
    if (!stitchRings(surface.z, movedFrom, movedTo, z, wall))
        return false;
    moveBandBack(wall, origin, movedFrom, surface.ring, movedTo, ring);
    return true;
}

bool LetterBuilder::joinArcLevel(ArcSurface& surface, Paths ring, float z, float offset, MeshData& wall) const
{
    if (!stitchArcBand(surface, ring, z, wall) || !bandFitsRings(wall, surface.ring, ring)) {
        wall.clear();
        return false;
    }
    // The band's winding follows whether the ring grows or shrinks; comparing z with the middle
    // height misjudges the level that lands a float step beside it.
    if ((offset > surface.offset) == surface.outer)
        wall.flipFaces();
    surface.ring = std::move(ring);
    surface.z = z;
    surface.offset = offset;
    return true;
}

bool LetterBuilder::buildArcLevels(const ArcFrame& frame, CharacterWork& work)
{
    const int S = frame.levels;
    const float wall = params.wallWidth;
    const bool ring = !(params.penWidth * kRingWallRatioF > wall);
    const float ringWidth = ring ? params.penWidth : 0.0f;
    // Near the crest consecutive rings lie a hair apart: their band may not be made, or not through the
    // rings' own points. Such a level is left out of that surface and the next level joins the last ring
    // that was.
    ArcSurface outerSurface{work.bottomContours, frame.low, 0.0f, true};
    ArcSurface innerSurface{work.bottomInner, frame.low, -wall, false};
    float previousZ = frame.low;
    float previousOffset = 0.0f;
    bool complete = true;
    for (int r = 1; r <= S; ++r) {
        // The last rings are exactly the top cap's contours, so that they weld.
        float o = 0.0f;
        float z = frame.high;
        Paths outer = work.topContours;
        Paths inner = work.topInner;
        if (r < S) {
            o = arcOffset(frame, r);
            if (std::fabs(o - previousOffset) < RING_NUDGE)
                o = o > previousOffset ? previousOffset + RING_NUDGE : previousOffset - RING_NUDGE;
            z = frame.low + static_cast<float>(r) * frame.span / static_cast<float>(S);
            clipperUnionPaths(work.baseContours, outer, o);
            clipperUnionPaths(work.baseContours, inner, o - wall);
        }
        addOutline(outer, {.kind = ring ? 1 : 0, .z = z, .offset = o, .width = ringWidth, .endZ = previousZ,
                           .endOffset = previousOffset, .endWidth = ringWidth});
        const bool outerJoined = joinArcLevel(outerSurface, std::move(outer), z, o, work.wallMeshes[2 * r]);
        const bool innerJoined = joinArcLevel(innerSurface, std::move(inner), z, o - wall, work.wallMeshes[2 * r + 1]);
        if (r == S && (!outerJoined || !innerJoined))
            complete = false;
        previousZ = z;
        previousOffset = o;
    }
    return complete;
}
