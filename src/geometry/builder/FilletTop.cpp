// Fillet top: the wall curves over inward in a quarter circle, an inner skin follows it, and a small
// lip lies 2.5 mm below the letter top.
#include "geometry/BuildWork.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/OffsetRingStitch.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"
#include "geometry/builder/TouchingContours.h"

#include "base/TaskPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>
#include <utility>

namespace {

constexpr float DEGREES = std::numbers::pi_v<float> / 180.0f;

// Insets and heights of the circle's profile: the inset grows by at least 0.1 mm from ring to ring.
void filletProfile(float radius, float angle, std::vector<float>& insets, std::vector<float>& heights)
{
    const int32_t steps = std::max(18, static_cast<int32_t>(static_cast<double>(radius) / 0.1));
    heights.assign(1, 0.0f);
    insets.clear();
    float lastInset = 0.0f;
    for (int32_t k = 1; k < steps; ++k) {
        const float t = static_cast<float>(k) * angle / static_cast<float>(steps) * DEGREES;
        const float inset = radius - radius * std::cos(t);
        if (static_cast<double>(inset) - static_cast<double>(lastInset) >= 0.1) {
            insets.push_back(inset);
            heights.push_back(radius * std::sin(t));
            lastInset = inset;
        }
    }
    insets.push_back(radius - radius * std::cos(angle * DEGREES));
    heights.push_back(radius * std::sin(angle * DEGREES));
}

constexpr float FINE_CLEAN_UP_MM = 0.005f;

// The lip below the top edge: how far inside the fillet's radius its inner and its outer edge lie.
constexpr float kFilletLipInner = 0.8f;
constexpr float kFilletLipOuter = 0.2f;

// Whether a curved surface starts from an offset of the contours rather than from the contours themselves.
bool isArcBaseOffset(float baseOffset) { return std::fabs(static_cast<double>(baseOffset)) > 0.1; }

// The ring a curved surface starts from: the contours offset by b with a fine clean-up of 0.005 mm, or the
// contours themselves for a small offset.
const Paths& arcBaseRing(RingCache& rings, const Paths& contours, float baseOffset)
{
    return isArcBaseOffset(baseOffset) ? rings.offset(contours, baseOffset, FINE_CLEAN_UP_MM) : contours;
}

bool ringsDiffer(const Paths& ring, size_t previousPoints, size_t previousPaths)
{
    const long long change =
        static_cast<long long>(countContourPoints(ring)) - static_cast<long long>(previousPoints);
    const long long pathChange = static_cast<long long>(ring.size()) - static_cast<long long>(previousPaths);
    return static_cast<long long>(ring.size()) * 50 < std::llabs(change) || std::llabs(pathChange) > 1;
}

// The inner surface's pieces side by side, unwelded (gatherBands), in the order mergeMeshLists takes them:
// the strips of more than one face of both lists, then the parts. The fillet top welds them once.
void gatherInnerPieces(MeshData* const* parts, int count, std::vector<MeshData>& upperStrips,
                       std::vector<MeshData>& lowerStrips, MeshData& mesh)
{
    std::vector<MeshData> pieces;
    for (std::vector<MeshData>* strips : {&upperStrips, &lowerStrips})
        for (MeshData& strip : *strips)
            if (strip.faces.size() > 1)
                pieces.push_back(std::move(strip));
    for (int i = 0; i < count; ++i)
        pieces.push_back(std::move(*parts[i]));
    gatherBands(pieces, mesh);
}

} // namespace

bool LetterBuilder::filletArcRings(const Paths& contours, float radius, float angle, float baseOffset,
                                   long long bandWorkBefore, FilletArc& arc) const
{
    std::vector<float> insets;
    filletProfile(radius, angle, insets, arc.heights);
    std::vector<float> offsets;
    for (float inset : insets)
        offsets.push_back(baseOffset - inset);
    if (isArcBaseOffset(baseOffset))
        offsets.push_back(baseOffset);
    rings.prepareOffsets(contours, offsets, threadCount);
    arc.rings.assign(1, &arcBaseRing(rings, contours, baseOffset));
    arc.bandWork = 0;
    // The first ring is measured against the base ring offset as the later rings are (same clean-up): a
    // base inside the contours has gained the round corners that the contours themselves lack.
    size_t previousPoints =
        countContourPoints(isArcBaseOffset(baseOffset) ? rings.offset(contours, baseOffset) : contours);
    for (size_t i = 0; i < insets.size(); ++i) {
        const Paths& ring = filletRing(contours, offsets[i]);
        // Giving way, a ring that lost or split strokes is joined all the same: the band caps each stroke
        // where its inset vanishes, and an empty ring caps what is left.
        if (!thinStrokesGiveWay && ring.empty())
            break;
        // Bands the build cannot pay end it before the rest of the rings are offset, also when the ring
        // differs: giving way to thin strokes would stitch the same band.
        const long long bandWork = unzippableBandWork(*arc.rings.back(), ring);
        arc.bandWork += bandWork;
        if (bandWork > 0 && !buildWorkLeft(bandWorkBefore + arc.bandWork))
            return false;
        if (!thinStrokesGiveWay && ringsDiffer(ring, previousPoints, arc.rings.back()->size()))
            return false;
        previousPoints = countContourPoints(ring);
        arc.rings.push_back(&ring);
    }
    return true;
}

const Paths& LetterBuilder::filletRing(const Paths& contours, float d) const
{
    const Paths& ring = rings.offset(contours, d);
    Paths parted;
    if (!nearTouchesParted || !contoursTouch(ring, kTouchPartingUnits) || !partTouchingContours(ring, parted))
        return ring;
    return rings.remembered(parted);
}

void LetterBuilder::stitchFilletArc(const FilletArc& arc, float baseZ, MeshData& mesh) const
{
    // The bands in one mesh, each zipped band on the points its predecessor ended on: at most a vertex and
    // about a face per point of their two rings.
    mesh.clear();
    size_t ringPoints = 0;
    for (const Paths* ring : arc.rings)
        ringPoints += countContourPoints(*ring);
    mesh.vertices.reserve(2 * ringPoints);
    mesh.faces.reserve(2 * ringPoints);
    size_t previous = 0;
    std::vector<int32_t> pathStarts;
    for (size_t j = 1; j < arc.rings.size(); ++j)
        if (appendOffsetBand(baseZ + arc.heights[previous], *arc.rings[previous], *arc.rings[j],
                             baseZ + arc.heights[j], mesh, pathStarts))
            previous = j;
    mesh.boundaryValid = true;
}

LetterBuilder::FilletArcs LetterBuilder::filletArcs() const
{
    const float w = params.wallWidth;
    FilletArcs arcs;
    arcs.wallInset = w;
    if (params.leanOn)
        arcs.wallInset = w - (wallTopZ - topPartBottomZ) *
                                 static_cast<float>(std::tan(static_cast<double>(params.leanAngle) * 0.017453292));
    arcs.innerSkin = params.topFillHeight + kFilletLipInner > w;
    double innerAngle = 72.0;
    if (w > kFilletLipInner)
        innerAngle =
            std::min(72.0, std::acos(static_cast<double>((w - kFilletLipInner) / params.topFillHeight)) * 57.29578);
    arcs.innerAngle = static_cast<float>(innerAngle);
    arcs.ledgeWidth = static_cast<float>(0.3 * static_cast<double>(w));
    return arcs;
}

float LetterBuilder::FilletArcs::innerEdgeInset(float radius) const
{
    if (!innerSkin)
        return wallInset;
    return (1.0f - std::cos(innerAngle * DEGREES)) * radius + wallInset + ledgeWidth;
}

namespace {

// A radius (mm) that surely fits inside the contours: the widest circle about a few points in the middle of
// their strokes, each halfway across a stroke from the middle of one of its longest edges. Every offset inset
// by less than it, with room for the offset's arcs and clean-up, keeps a contour.
constexpr size_t kStrokeProbes = 32;
constexpr double kSureInsetMarginMm = 0.25;

struct Edge {
    IntPoint from;
    IntPoint to;
};

double distanceToEdges(double x, double y, const std::vector<Edge>& edges)
{
    double nearest = std::numeric_limits<double>::max();
    for (const Edge& e : edges) {
        const double ex = static_cast<double>(e.to.X - e.from.X);
        const double ey = static_cast<double>(e.to.Y - e.from.Y);
        const double px = x - static_cast<double>(e.from.X);
        const double py = y - static_cast<double>(e.from.Y);
        const double length2 = ex * ex + ey * ey;
        const double along = length2 > 0.0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(px - along * ex, py - along * ey));
    }
    return nearest;
}

bool insideEvenOdd(double x, double y, const std::vector<Edge>& edges)
{
    bool inside = false;
    for (const Edge& e : edges) {
        const auto ay = static_cast<double>(e.from.Y);
        const auto by = static_cast<double>(e.to.Y);
        if ((ay > y) != (by > y)) {
            const double crossX = static_cast<double>(e.from.X) +
                                  (y - ay) / (by - ay) * static_cast<double>(e.to.X - e.from.X);
            inside ^= x < crossX;
        }
    }
    return inside;
}

// How far a ray from (x, y) along (dx, dy), a unit vector, runs before it meets an edge other than `skip`.
double rayLength(double x, double y, double dx, double dy, const std::vector<Edge>& edges, size_t skip)
{
    double nearest = std::numeric_limits<double>::max();
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i == skip)
            continue;
        const double ex = static_cast<double>(edges[i].to.X - edges[i].from.X);
        const double ey = static_cast<double>(edges[i].to.Y - edges[i].from.Y);
        const double denominator = dx * ey - dy * ex;
        if (denominator == 0.0)
            continue;
        const double qx = static_cast<double>(edges[i].from.X) - x;
        const double qy = static_cast<double>(edges[i].from.Y) - y;
        const double t = (qx * ey - qy * ex) / denominator;
        const double u = (qx * dy - qy * dx) / denominator;
        if (t > 0.0 && u >= 0.0 && u <= 1.0)
            nearest = std::min(nearest, t);
    }
    return nearest;
}

double sureInscribedRadiusMm(const Paths& contours)
{
    std::vector<Edge> edges;
    for (const Path& path : contours)
        for (size_t i = 0; i < path.size(); ++i)
            edges.push_back({path[i], path[(i + 1) % path.size()]});
    const auto length = [](const Edge& e) {
        return std::hypot(static_cast<double>(e.to.X - e.from.X), static_cast<double>(e.to.Y - e.from.Y));
    };
    std::vector<size_t> longest(edges.size());
    std::iota(longest.begin(), longest.end(), size_t(0));
    const size_t probes = std::min(kStrokeProbes, longest.size());
    std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(probes), longest.end(),
                      [&](size_t a, size_t b) { return length(edges[a]) > length(edges[b]); });
    double radius = 0.0;
    for (size_t k = 0; k < probes; ++k) {
        const Edge& e = edges[longest[k]];
        const double edgeLength = length(e);
        if (!(edgeLength > 0.0))
            continue;
        const double mx = 0.5 * static_cast<double>(e.from.X + e.to.X);
        const double my = 0.5 * static_cast<double>(e.from.Y + e.to.Y);
        const double nx = -static_cast<double>(e.to.Y - e.from.Y) / edgeLength;
        const double ny = static_cast<double>(e.to.X - e.from.X) / edgeLength;
        for (const double side : {1.0, -1.0}) {
            const double across = rayLength(mx, my, side * nx, side * ny, edges, longest[k]);
            if (across == std::numeric_limits<double>::max())
                continue;
            const double x = mx + side * nx * across / 2.0;
            const double y = my + side * ny * across / 2.0;
            if (insideEvenOdd(x, y, edges))
                radius = std::max(radius, distanceToEdges(x, y, edges));
        }
    }
    return radius / 1000.0;
}

// The most a ring of the fillet top may take: its offset of the united contours, and the stitching, welding
// and triangulation of the bands beside it, which follow their points, and their points again for each hole
// where a band must be triangulated. Over radii of 1 to 8 mm, walls of 0.6 to 2 mm, sizes of 60 to 600 in Latin
// and CJK faces and plates of 100 to 400 holes the build charges at most some nine tenths of this for the whole
// letter (bench_long_builds, filletWorkBesideEstimate and filletPlateWorkBesideEstimate).
constexpr double kMostRingWorkPerOffsetWork = 2.6;
constexpr double kMostRingWorkPerPoint = 6.6;
constexpr double kMostRingWorkPerHolePoint = 16.0;

double mostRingWork(const Paths& contours, size_t points, size_t holes, float offsetMm)
{
    return kMostRingWorkPerOffsetWork *
               static_cast<double>(offsetWork(contours, 1000.0 * static_cast<double>(offsetMm))) +
           (kMostRingWorkPerPoint + kMostRingWorkPerHolePoint * static_cast<double>(holes)) *
               static_cast<double>(points);
}

// The rings beside the arcs: the wall's inner edge, the inner skin's base, the lip's and the ledge's edges and
// the ring stacks between them, one ring per kRingStackStepMm.
constexpr int kFlatFilletRings = 5;
constexpr float kRingStackStepMm = 0.05f;

} // namespace

LetterBuilder::FilletWork LetterBuilder::filletTopWork(const Paths& contours) const
{
    const FilletArcs arcs = filletArcs();
    const float wF = arcs.wallInset;
    if (!(wF > 0.0f))
        return {};
    // The top contours the build offsets are the character's united (LetterBuilder::prepareContours).
    Paths united;
    clipperUnionPaths(contours, united, 0.0f);
    const float R = params.topFillHeight;
    const size_t points = countContourPoints(united);
    const auto holes = static_cast<size_t>(
        std::count_if(united.begin(), united.end(), [](const Path& path) { return !ClipperLibX::Orientation(path); }));
    // Each offset is charged once, before it runs; a repeated one is taken from the character's rings.
    std::set<std::pair<ClipperLibX::cInt, bool>> offsets;
    double least = 0.0;
    double most = 0.0;
    const auto offset = [&](float distanceMm, bool fine) {
        ClipperLibX::cInt units = 0;
        if (mmToUnits(distanceMm, units) && offsets.insert({units, fine}).second)
            least += static_cast<double>(offsetWork(united, static_cast<double>(units)));
    };
    // The wall's inner edge comes first; a fillet whose inset may lose every stroke may give up there.
    offset(-wF, false);
    const double sureInset = sureInscribedRadiusMm(united) - kSureInsetMarginMm;
    const bool arcsSure = static_cast<double>(wF) < sureInset;
    // Then the rings of both arcs: on more than one thread each arc offsets all its rings at once; on one, it
    // offsets them one by one up to the first empty one, unless a ring lost or split a stroke, when the next
    // try takes them all.
    const bool allRings = (threadCount == 0 ? base::machineThreadCount() : threadCount) > 1;
    const auto arcRings = [&](float angle, float baseOffset) {
        std::vector<float> insets;
        std::vector<float> heights;
        filletProfile(R, angle, insets, heights);
        for (const float inset : insets) {
            if (arcsSure && (allRings || static_cast<double>(inset - baseOffset) < sureInset))
                offset(baseOffset - inset, false);
            most += mostRingWork(united, points, holes, baseOffset - inset);
        }
    };
    arcRings(90.0f, 0.0f);
    if (arcs.innerSkin) {
        const float base = -(wF + arcs.ledgeWidth);
        if (arcsSure && isArcBaseOffset(base)) {
            offset(base, false);
            offset(base, true);
        }
        arcRings(arcs.innerAngle, base);
    }
    const float stacked = kFilletLipOuter + std::fabs(R + kFilletLipInner - arcs.innerEdgeInset(R));
    const double besideArcs = kFlatFilletRings + std::floor(static_cast<double>(stacked / kRingStackStepMm));
    most += besideArcs * mostRingWork(united, points, holes, -R);
    return {static_cast<long long>(std::min(least, 1e18)), static_cast<long long>(std::min(most, 1e18))};
}

bool LetterBuilder::buildFilletTop(const Paths& topContours, Paths& topInner, Paths& topCutInner, MeshData& mesh)
{
    const Paths& T = rings.remembered(topContours);
    const float R = params.topFillHeight;
    const FilletArcs arcs = filletArcs();
    const float wF = arcs.wallInset;
    // A lean that eats the whole wall leaves no inner edge to follow.
    if (!(wF > 0.0f))
        return false;
    Paths wallInner = rings.offset(T, -wF);
    if (wallInner.empty())
        return false;
    topInner = wallInner;
    const bool innerSkin = arcs.innerSkin;
    const float ang = arcs.innerAngle;
    const float t = arcs.ledgeWidth;
    FilletArc outerArc;
    FilletArc innerArc;
    // The bands of both arcs that must be triangulated cost their points times their holes each: rings of
    // many holes that merge from ring to ring end the build before any band is stitched.
    if (!filletArcRings(T, R, 90.0f, 0.0f, 0, outerArc) ||
        (innerSkin && !filletArcRings(T, R, ang, -(wF + t), outerArc.bandWork, innerArc)))
        return false;
    MeshData m0;
    stitchFilletArc(outerArc, wallTopZ, m0);
    float oF = wF;
    float zF = topPartBottomZ;
    MeshData m1;
    MeshData m3;
    if (innerSkin) {
        // The ledge ends on the very ring the inner skin starts from, so that the two weld.
        const Paths& Q = arcBaseRing(rings, T, -(wF + t));
        if (!buildFlatRing(rings, topInner, Q, topPartBottomZ, m3))
            return false;
        m3.flipFaces();
        oF = arcs.innerEdgeInset(R);
        zF = std::sin(ang * DEGREES) * R + topPartBottomZ;
        topInner = rings.offset(T, -oF);
        stitchFilletArc(innerArc, topPartBottomZ, m1);
        m1.flipFaces();
    }
    MeshData m2;
    const bool upperBuilt = params.variant == 1 ? buildFilletInner(oF, T, topInner, zF, m2, topCutInner)
                                                : buildFilletInnerAlt(oF, T, topInner, zF, m2, topCutInner);
    if (innerSkin)
        topInner = std::move(wallInner);
    if (!upperBuilt)
        return false;
    MeshData* parts[] = {&m0, &m1, &m2, &m3};
    MeshData::mergeRaw(mesh, parts, 4);
    return true;
}

bool LetterBuilder::buildFilletInner(float oF, const Paths& topContours, const Paths& topInner, float zF,
                                     MeshData& mesh, Paths& topCutInner)
{
    const Paths& T = topContours;
    const float R = params.topFillHeight;
    const float zTop = wallTopZ + R;
    const float zRing = zTop - 2.5f;
    topMarkLow = zF;
    topMarkHigh = zTop;
    const Paths& CR = filletRing(T, -R);
    topCutInner = CR;
    const float lipInner = R + kFilletLipInner;
    std::vector<MeshData> upperStrips;
    std::vector<MeshData> lowerStrips;
    MeshData n0;
    MeshData n1;
    MeshData n2;
    if (oF < lipInner) {
        const Paths& A8 = rings.offset(T, -lipInner);
        const Paths& A2 = rings.offset(T, -(R + kFilletLipOuter));
        if (!buildFilletFlatRing(A2, A8, zRing, n0))
            return false;
        refineFlatStitchFaces(n0, FLAT_FACE_SHIFT);
        const float dz = std::min(0.19999999f * std::fabs((zRing - zF) / (lipInner - oF)), zRing - zF - 0.6f);
        MeshData loopFinder;
        if (!buildFilletFlatRing(CR, A2, 0.0f, loopFinder))
            return false;
        stripsOnContours(loopFinder, CR, zRing - dz, zTop, upperStrips);
        buildRingStack(T, CR, A2, -R, -(R + kFilletLipOuter), zRing - dz, zRing, n1);
        n1.flipFaces();
        if (!buildRingStack(T, topInner, A8, -oF, -lipInner, zF, zRing, n2))
            return false;
        liftChordsSharedWithSurfaceBelow(n0, n2, A8);
        if (std::fabs(oF) > lipInner)
            n2.flipFaces();
    } else {
        const bool leaning = params.leanAngle > 0.0f;
        const Paths& S = leaning ? rings.offset(T, -params.wallWidth) : topInner;
        const float W = leaning ? params.wallWidth : oF;
        return buildFilletLedge(FilletLedge{T, topInner, CR, S, W, oF, zF, zRing, zTop, lipInner}, mesh);
    }
    MeshData* parts[] = {&n0, &n1, &n2};
    gatherInnerPieces(parts, 3, upperStrips, lowerStrips, mesh);
    return true;
}

bool LetterBuilder::buildFilletInnerAlt(float oF, const Paths& topContours, const Paths& topInner, float zF,
                                        MeshData& mesh, Paths& topCutInner)
{
    const Paths& T = topContours;
    const float w = params.wallWidth;
    const float R = params.topFillHeight;
    const float zTop = wallTopZ + R;
    const float zRing = zTop - 2.5f;
    topMarkLow = zF;
    topMarkHigh = zTop;
    const Paths& CR = filletRing(T, -R);
    topCutInner = CR;
    const float ledgeInner = R + 1.6f;
    Paths S = topInner;
    float W = oF;
    if (w < ledgeInner) {
        S = rings.offset(T, -ledgeInner);
        W = ledgeInner;
    } else if (params.leanAngle > 0.0f) {
        S = rings.offset(T, -w);
        W = w;
    }
    return buildFilletLedge(FilletLedge{T, topInner, CR, S, W, oF, zF, zRing, zTop, ledgeInner}, mesh);
}

bool LetterBuilder::buildFilletFlatRing(const Paths& outer, const Paths& inner, float z, MeshData& mesh) const
{
    if (thinStrokesGiveWay && outer.empty()) {
        mesh.clear();
        return true;
    }
    return buildFlatRing(rings, outer, inner, z, mesh);
}

bool LetterBuilder::buildFilletLedge(const FilletLedge& ledge, MeshData& mesh) const
{
    MeshData n0;
    if (!buildFilletFlatRing(ledge.CR, ledge.S, ledge.zRing, n0))
        return false;
    refineFlatStitchFaces(n0, FLAT_FACE_SHIFT);
    std::vector<MeshData> upperStrips;
    std::vector<MeshData> lowerStrips;
    stripsOnContours(n0, ledge.CR, ledge.zRing, ledge.zTop, upperStrips);
    MeshData n1;
    if (std::fabs(ledge.W - ledge.oF) < 0.001f) {
        stripsOnContours(n0, ledge.S, ledge.zRing, ledge.zF, lowerStrips);
    } else {
        if (!buildRingStack(ledge.T, ledge.S, ledge.topInner, -ledge.W, -ledge.oF, ledge.zRing, ledge.zF, n1))
            return false;
        liftChordsSharedWithSurfaceBelow(n0, n1, ledge.S);
        if (std::fabs(ledge.oF) > ledge.flipBeyond)
            n1.flipFaces();
    }
    MeshData* parts[] = {&n0, &n1};
    gatherInnerPieces(parts, 2, upperStrips, lowerStrips, mesh);
    return true;
}
