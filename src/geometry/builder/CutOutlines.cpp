/*
 * Builds a letter's cut outlines from the builder's parameters and contours, finds one interior
 * point per region by triangulating the contours, and lifts the outermost contour's component of a
 * mesh. The offsets go through the builder's ring cache, so repeated insets are computed once. The
 * outermost contour is chosen by bounding boxes alone. Its mesh component is then found by
 * matching contour points to vertices at one of two heights.
 */
#include "geometry/builder/CutOutlines.h"

#include "geometry/BuildWork.h"
#include "geometry/Triangulation.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

// Regions whose largest face exceeds this area (mm²) take their point from it without looking further.
constexpr float LARGE_FACE_AREA = 100.0f;

// Shrunk by the pen width and grown by e; the contours themselves when that changes their number.
Paths opening(RingCache& rings, const Paths& contours, float penWidth, double e)
{
    // The inset uses the float offset and the regrowth uses the exact one. If the contour count
    // changes, for example 3 paths become 2 because a thin stroke vanished under the pen width,
    // the original contours are returned instead.
    Paths out = rings.offsetExact(rings.offset(contours, -penWidth), e);
    return out.size() == contours.size() ? out : contours;
}

ContourSet polygons(const Paths& contours)
{
    ContourSet out(contours.size());
    for (size_t i = 0; i < contours.size(); ++i)
        pathToPolygon(contours[i], out[i]);
    return out;
}

} // namespace

void pathToPolygon(const Path& path, std::vector<Vec2>& polygon)
{
    polygon.clear();
    polygon.reserve(path.size());
    for (const IntPoint& point : path)
        polygon.emplace_back(unitsToMm(point.X), unitsToMm(point.Y));
}

void LetterBuilder::fillCutOutlines(LetterModel& letter, const Paths& bottomContours, const Paths& topContours,
                                    const Paths& bottomInner, const Paths& topInner, const Paths& topCutInner) const
{
    // All four cuts are cleared first, so a mode that skips a cut leaves it empty: TOP_FILLET, for
    // example, sets no topOuterCut.
    letter.bottomOuterCut.clear();
    letter.topOuterCut.clear();
    letter.bottomInnerCut.clear();
    letter.topInnerCut.clear();
    const double pen = params.penWidth;
    // The builder's records, which the letter takes when its body is assembled (possibly on another thread).
    const bool hasRecords = !outlines.shapes.empty();
    const bool leaning = params.leanAngle > 0.0f;
    if (params.bottomMode != BOTTOM_FILL) {
        const bool widened = params.bottomMode == BOTTOM_WIDEN && params.widenOutward;
        letter.bottomOuterCut = polygons(widened ? rings.offset(bottomContours, params.bottomWiden) : bottomContours);
        // With e = pen + 0.3 the inner contours are shrunk by the pen width and grown back 0.3 mm
        // further than they shrank.
        letter.bottomInnerCut =
            polygons(hasRecords ? opening(rings, bottomInner, params.penWidth, pen + 0.3) : bottomInner);
    }
    // Only TOP_NONE and TOP_STEP get an outer top cut.
    if (params.topMode == TOP_NONE || params.topMode == TOP_STEP)
        letter.topOuterCut = polygons(topContours);
    if (params.topMode == TOP_NONE) {
        const double e = leaning ? pen + 0.25 : pen + 0.3;
        letter.topInnerCut = polygons(hasRecords ? opening(rings, topInner, params.penWidth, e) : topInner);
    } else if (params.topMode == TOP_STEP || params.topMode == TOP_FILLET) {
        const bool fillet = params.topMode == TOP_FILLET;
        double e = 0.0;
        // With pen 0.4 and no records, a fillet gets e = 0.3, a net 0.1 mm inset; a plain step
        // gets e = 0.4, netting zero.
        if (hasRecords)
            e = fillet ? pen - 0.1 : leaning ? pen + 0.25 : pen + 0.3;
        else
            e = leaning || fillet ? pen - 0.1 : pen;
        // Unlike the bottom and TOP_NONE cases, the opening is applied here even without records.
        letter.topInnerCut = polygons(opening(rings, topCutInner, params.penWidth, e));
    }
}

std::vector<Vec2> computeHolePoints(const Paths& contours)
{
    Paths grown;
    clipperOffsetPaths(contours, grown, 0.4f, CLEAN_UP_MM);
    ContourSet polylines;
    intPathsToPolygons(grown, polylines);
    MeshData scratch;
    std::vector<Vec2> points;
    // A failed triangulation yields no points at all.
    if (!triangulateContours(polylines, scratch, "npQYYz"))
        return points;
    const int32_t count = scratch.labelComponents();
    // Each component looks through the faces for a large one.
    if (!chargeBuildWork(static_cast<long long>(count) * static_cast<long long>(scratch.faces.size())))
        return points;
    for (int32_t c = 0; c < count; ++c) {
        int32_t best = 0;
        float bestArea = 0.0f;
        // Each face belongs to the component of its first vertex. The scan stops early once a face
        // above 100 mm² is found.
        for (int32_t f = 0; f < static_cast<int32_t>(scratch.faces.size()); ++f) {
            if (scratch.vertices[scratch.faces[f].v[0]].component != c)
                continue;
            const float area = scratch.faceArea(f);
            if (area > bestArea) {
                bestArea = area;
                best = f;
            }
            if (bestArea > LARGE_FACE_AREA)
                break;
        }
        const MeshFace& face = scratch.faces[best];
        const auto xy = [&scratch](int32_t v) {
            const engine::Vec3& p = scratch.vertices[v].position;
            return Vec2(p.x, p.y);
        };
        // The point weights the vertices 1/4, 1/4 and 1/2, so it lies inside the face: v0 (0,0),
        // v1 (4,0), v2 (0,4) give (1,2).
        points.push_back(((xy(face.v[0]) + xy(face.v[1])) * 0.5f + xy(face.v[2])) * 0.5f);
    }
    return points;
}

void LetterBuilder::raiseOutestContour(const Paths& contours, MeshData& countedMesh, MeshData& raisedMesh) const
{
    if (params.outestHeight <= 0.0f)
        return;
    const int32_t raisedCount = raisedMesh.labelComponents();
    const int32_t countedCount = countedMesh.labelComponents();
    // Nothing is raised unless there is more than one region, both meshes have the same number of
    // components and there are at least two contours.
    if (raisedCount <= 1 || raisedCount != countedCount || contours.size() < 2)
        return;
    const int32_t k = findOuterContour(contours);
    if (k < 0)
        return;
    const int32_t component = findContourComponent(contours[k], raisedMesh, wallTopZ, topPartBottomZ);
    for (MeshVertex& vertex : raisedMesh.vertices)
        if (vertex.component == component)
            vertex.position.z += params.outestHeight;
    // The z values changed, so the cached bounding box is marked stale.
    raisedMesh.boxValid = false;
}

bool compareContourAreaDesc(const ContourGroup& a, const ContourGroup& b) { return a.boxArea() > b.boxArea(); }

int32_t findOuterContour(const Paths& contours)
{
    std::vector<ContourGroup> groups;
    groups.reserve(contours.size());
    for (size_t i = 0; i < contours.size(); ++i) {
        ContourGroup& group = groups.emplace_back(contours[i]);
        group.index = static_cast<int32_t>(i);
    }
    if (groups.empty())
        return -1;
    // The stable sort keeps input order among equal box areas, so a tie goes to the earlier
    // contour.
    std::stable_sort(groups.begin(), groups.end(), compareContourAreaDesc);
    const ContourGroup& outer = groups.front();
    for (size_t i = 1; i < groups.size(); ++i) {
        const ContourGroup& g = groups[i];
        // One box that touches or crosses the largest one, such as two strokes side by side, means
        // there is no outer contour.
        if (!(g.minX > outer.minX && g.minY > outer.minY && g.maxX < outer.maxX && g.maxY < outer.maxY))
            return -1;
    }
    return outer.index;
}

int32_t findContourComponent(const Path& contour, const MeshData& mesh, float zA, float zB)
{
    for (const IntPoint& point : contour) {
        const float x = unitsToMm(point.X);
        const float y = unitsToMm(point.Y);
        for (const MeshVertex& vertex : mesh.vertices) {
            const engine::Vec3& p = vertex.position;
            if (std::fabs(p.z - zA) > 0.001f && std::fabs(p.z - zB) > 0.001f)
                continue;
            const float dx = p.x - x;
            const float dy = p.y - y;
            // A vertex matches when it lies within sqrt(1e-5), about 0.0032 mm, of the contour
            // point.
            if (dx * dx + dy * dy < 1e-5f) {
                if (vertex.component >= 0)
                    return vertex.component;
                // A matching vertex without a component ends the search for this point only; the
                // scan moves on to the next contour point.
                break;
            }
        }
    }
    return -1;
}
