/*
 * Joins the separate solids of a character with thin rectangular bridges and builds a flat plate
 * mesh under them. build stores wallWidth and calls linkContours, which insets every contour,
 * wraps each inset path in a ContourGroup sorted by box area, finds each group's neighbours on its
 * four sides and asks addBridges for at most one bridge per side. addBridges reads wallWidth and
 * the linkFlags set by earlier calls, so it depends on build and on that loop's order. The bridge
 * paths are then copied out by fillOutlineShape and extruded by triangulatePlate. Each costly
 * stage first charges chargeBuildWork and stops on a false result.
 */
#include "geometry/SupportPlateBuilder.h"

#include "geometry/BuildWork.h"
#include "geometry/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum Side { LEFT, RIGHT, TOP, BOTTOM };

constexpr int64_t INSET_UNITS = 200;
// Each hit puts its two points 600 units either side of the ray's line, giving a bridge 1200 units
// (1.2 mm) wide.
constexpr int64_t HALF_BRIDGE_UNITS = 600;
// A neighbour farther than this along the ray is skipped unless it is within half its own extent.
// The same limit bounds the sideways offset in the back-link check.
constexpr int64_t FAR_UNITS = 60000;
constexpr float PLATE_HEIGHT = 0.2f;
// Bridges that only touch are grown by 10 units (0.01 mm) so that they overlap.
constexpr int64_t TOUCH_GROWTH_UNITS = 10;

int opposite(int side)
{
    // The enum's order puts each side and its opposite in one pair differing in the low bit: LEFT
    // 0 with RIGHT 1, TOP 2 with BOTTOM 3.
    return side ^ 1;
}

bool horizontalSide(int side)
{
    return side == LEFT || side == RIGHT;
}

// Coordinates along and across a horizontal or vertical ray.
struct Axes {
    bool horizontal;
    int64_t along(const IntPoint& p) const { return horizontal ? p.X : p.Y; }
    int64_t across(const IntPoint& p) const { return horizontal ? p.Y : p.X; }
    IntPoint point(int64_t alongValue, int64_t acrossValue) const
    {
        return horizontal ? IntPoint(alongValue, acrossValue) : IntPoint(acrossValue, alongValue);
    }
};

bool castRay(const Axes& axes, bool towardPositive, const IntPoint& start, const Path& contour, RayHit& hit)
{
    const int64_t line = axes.across(start);
    const int64_t origin = axes.along(start);
    bool found = false;
    int64_t bestDistance = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const IntPoint& a = contour[i];
        const IntPoint& b = contour[(i + 1) % contour.size()];
        const int64_t acrossA = axes.across(a);
        const int64_t acrossB = axes.across(b);
        // Edges along the ray's line are met through their neighbours.
        if (acrossA == acrossB)
            continue;
        // The ends count as on the line, so an edge ending exactly on the ray is still crossed.
        if (std::min(acrossA, acrossB) > line || std::max(acrossA, acrossB) < line)
            continue;
        // The slope is the change along the ray per unit across it. The crossing is interpolated
        // from a and truncated toward zero. For a=(0,0), b=(100,200) and a horizontal ray at Y=50,
        // slope 0.5 gives crossing 25.
        const double slope = static_cast<double>(axes.along(b) - axes.along(a)) / static_cast<double>(acrossB - acrossA);
        const int64_t crossing =
            static_cast<int64_t>(static_cast<double>(axes.along(a)) + static_cast<double>(line - acrossA) * slope);
        const int64_t distance = towardPositive ? crossing - origin : origin - crossing;
        // Crossings behind the start are ignored. On equal distances the first edge found is kept.
        if (distance < 0 || (found && distance >= bestDistance))
            continue;
        found = true;
        bestDistance = distance;
        const float k = static_cast<float>(slope);
        // The hit's pair is shifted along the ray in proportion to the edge's slope: k = 0.5 gives
        // w = 400 units. Slopes steeper than 20 get no shift, where w would exceed 16000 units.
        const int64_t w = std::fabs(k) > 20.0f ? 0 : static_cast<int64_t>(static_cast<double>(k) * 0.8 * 1000.0);
        hit.low = axes.point(crossing - w, line - HALF_BRIDGE_UNITS);
        hit.high = axes.point(crossing + w, line + HALF_BRIDGE_UNITS);
    }
    return found;
}

// Casts from `start` toward the side `side` of a contour (outward) or back from it (inward).
bool castFromSide(int side, bool outward, const IntPoint& start, const Path& contour, RayHit& hit)
{
    // For example, side LEFT with outward false gives towardPositive true: from a point left of
    // the contour the ray is cast toward +x, back onto it.
    const bool positiveSide = side == RIGHT || side == TOP;
    const bool towardPositive = outward == positiveSide;
    if (horizontalSide(side))
        return castHorizontalRay(towardPositive, start, contour, hit);
    return castVerticalRay(towardPositive, start, contour, hit);
}

// The component of the source contour an inset path came from: the contour nearest its first point,
// when that lies within the inset distance (plus rounding). -1 when none does or it has no id.
int32_t sourceComponent(const Path& inset, const Paths& contours, const std::vector<int32_t>& componentIds)
{
    if (inset.empty())
        return -1;
    // The squared limit is 201 units squared, so only contours within 201 units qualify. Because
    // of the <=, a later contour at an equal distance replaces an earlier one.
    const double limit = static_cast<double>(INSET_UNITS + 1);
    double best = limit * limit;
    int32_t component = -1;
    // Contours beyond the end of componentIds are never considered.
    for (size_t c = 0; c < contours.size() && c < componentIds.size(); ++c) {
        const Path& contour = contours[c];
        for (size_t i = 0; i < contour.size(); ++i) {
            const double d2 = squaredDistanceToSegment(inset.front(), contour[i], contour[(i + 1) % contour.size()]);
            if (d2 <= best) {
                best = d2;
                component = componentIds[c];
            }
        }
    }
    return component;
}

bool inRange(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

bool isNeighbour(const ContourGroup& g, const ContourGroup& h, int side)
{
    // h qualifies when it spans g's side point across that side and reaches farther than g does on
    // that side.
    const IntPoint& p = g.sidePoints[side];
    switch (side) {
    case LEFT:
        return inRange(p.Y, h.minY, h.maxY) && h.minX < g.minX;
    case RIGHT:
        return inRange(p.Y, h.minY, h.maxY) && h.maxX > g.maxX;
    case TOP:
        return inRange(p.X, h.minX, h.maxX) && h.maxY > g.maxY;
    default:
        return inRange(p.X, h.minX, h.maxX) && h.minY < g.minY;
    }
}

// The side point moved outward by d units.
IntPoint outsidePoint(const IntPoint& p, int side, int64_t d)
{
    switch (side) {
    case LEFT:
        return IntPoint(p.X - d, p.Y);
    case RIGHT:
        return IntPoint(p.X + d, p.Y);
    case TOP:
        return IntPoint(p.X, p.Y + d);
    default:
        return IntPoint(p.X, p.Y - d);
    }
}

// Whether a point of the paths occurs twice: outlines touching at a point, or one touching itself.
bool pathsTouchAtAPoint(const Paths& paths)
{
    std::vector<IntPoint> points;
    for (const Path& path : paths)
        points.insert(points.end(), path.begin(), path.end());
    // Lexicographic order puts equal points next to each other, so that adjacent_find can find any
    // point that occurs twice.
    const auto before = [](const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
    std::sort(points.begin(), points.end(), before);
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

// The area the bridges cover as outer outlines (counter-clockwise) and holes, bridges that touch or overlap
// united into one outline. Where two only touch at a point (a corner on another bridge's side or corner),
// their union would meet itself there and the plate's side walls would share the edge up from that point;
// such bridges are widened by TOUCH_GROWTH_UNITS on every side, so that they overlap. Touching shows as
// a point that occurs twice, or as outlines that the widening joins.
Paths unitedBridges(const Paths& bridges)
{
    Paths united;
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(bridges, ClipperLibX::ptSubject, true);
    clipper.Execute(ClipperLibX::ctUnion, united, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    Paths widened;
    ClipperLibX::ClipperOffset widen;
    widen.AddPaths(bridges, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
    // Every bridge is grown outward by TOUCH_GROWTH_UNITS with mitred corners. This result is only
    // used when touching is detected.
    widen.Execute(widened, static_cast<double>(TOUCH_GROWTH_UNITS));
    // A count that differs means the widening merged outlines that the union kept apart, that is,
    // bridges that touched.
    if (widened.size() != united.size() || pathsTouchAtAPoint(united))
        return widened;
    return united;
}

MeshData sideWall(const MeshData& bottom, const std::vector<int32_t>& loop)
{
    // Vertices 0..n-1 are the loop at z 0 and n..2n-1 the same points at PLATE_HEIGHT, whatever z
    // the bottom had.
    const int32_t n = static_cast<int32_t>(loop.size());
    MeshData wall;
    wall.vertices.resize(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const engine::Vec3& p = bottom.vertices[loop[i]].position;
        wall.vertices[i].position = engine::Vec3(p.x, p.y, 0.0f);
        wall.vertices[n + i].position = engine::Vec3(p.x, p.y, PLATE_HEIGHT);
    }
    auto addFace = [&wall](int32_t a, int32_t b, int32_t c) { wall.faces.emplace_back().v = {a, b, c}; };
    // Each pair of consecutive points makes a quad of two triangles. For n=3 this gives (0,3,1),
    // (1,3,4), (1,4,2) and (2,4,5).
    for (int32_t i = 0; i + 1 < n; ++i) {
        addFace(i, n + i, i + 1);
        addFace(i + 1, n + i, n + i + 1);
    }
    // These two faces close the band from the last point back to the first: for n=3, (2,5,0) and
    // (0,5,3).
    addFace(n - 1, 2 * n - 1, 0);
    addFace(0, 2 * n - 1, n);
    wall.buildTopology();
    return wall;
}

} // namespace

bool castHorizontalRay(bool towardPositive, const IntPoint& start, const Path& contour, RayHit& hit)
{
    return castRay(Axes{true}, towardPositive, start, contour, hit);
}

bool castVerticalRay(bool towardPositive, const IntPoint& start, const Path& contour, RayHit& hit)
{
    return castRay(Axes{false}, towardPositive, start, contour, hit);
}

bool compareBoxArea(const ContourGroup& a, const ContourGroup& b)
{
    return a.boxArea() < b.boxArea();
}

bool SupportPlateBuilder::build(const Paths& contours, const std::vector<int32_t>& componentIds, MeshData& plate,
                                OutlineShape& shape, float wall)
{
    if (contours.size() < 2)
        return false;
    // wallWidth must be stored before linking, because addBridges reads it.
    wallWidth = wall;
    Paths bridges;
    if (!linkContours(bridges, contours, componentIds))
        return false;
    // Reached only once linking succeeded, so on a false result shape and plate are left
    // untouched.
    fillOutlineShape(bridges, shape);
    triangulatePlate(bridges, plate);
    return true;
}

bool SupportPlateBuilder::linkContours(Paths& bridges, const Paths& contours, const std::vector<int32_t>& componentIds)
{
    Paths inset;
    clipperOffsetPaths(contours, inset, -static_cast<float>(INSET_UNITS), 0.05f);
    std::vector<ContourGroup> groups;
    std::vector<int32_t> insetComponents;
    // Each inset contour looks its source up among every contour point, each contour its neighbours among
    // every contour and the bridges to them along theirs: work of the build, which a plate of thousands of
    // holes would spend seconds on.
    const long long contourPoints = static_cast<long long>(countContourPoints(contours));
    // Each inset path is charged every contour point, because sourceComponent measures against all
    // of them.
    for (size_t i = 0; i < inset.size(); ++i) {
        if (!chargeBuildWork(contourPoints))
            return false;
        // index keeps the group's inset path and component reachable after the sort reorders
        // groups.
        groups.emplace_back(inset[i]).index = static_cast<int32_t>(i);
        insetComponents.push_back(sourceComponent(inset[i], contours, componentIds));
    }
    // Groups are sorted smallest box first; groups of equal area keep their inset order.
    std::stable_sort(groups.begin(), groups.end(), compareBoxArea);
    const int32_t count = static_cast<int32_t>(groups.size());
    // The neighbour search compares every group with every other group on four sides.
    if (!chargeBuildWork(4LL * count * count))
        return false;
    for (ContourGroup& g : groups) {
        for (int side = 0; side < 4; ++side) {
            g.neighbours[side].clear();
            for (int32_t h = 0; h < count; ++h)
                if (&groups[h] != &g && isNeighbour(g, groups[h], side))
                    g.neighbours[side].push_back(h);
            // Flags are reset for all groups before any bridge is made, so the back-link check
            // only sees links made earlier in the loop below.
            g.linkFlags[side].assign(static_cast<size_t>(count), false);
        }
    }
    // Groups are visited in ascending box area, so a smaller group's links are recorded before a
    // larger group looks back at it.
    for (int32_t own = 0; own < count; ++own) {
        for (int side = 0; side < 4; ++side) {
            if (groups[own].neighbours[side].empty())
                continue;
            Path bridge;
            const std::vector<int32_t> neighbours = groups[own].neighbours[side];
            long long neighbourPoints = 0;
            // One ray is cast onto each neighbour's inset path, so the charge is their point
            // count.
            for (const int32_t n : neighbours)
                neighbourPoints += static_cast<long long>(inset[static_cast<size_t>(groups[n].index)].size());
            if (!chargeBuildWork(neighbourPoints))
                return false;
            addBridges(inset, insetComponents, groups, own, neighbours, side, bridge);
            if (!bridge.empty())
                bridges.push_back(std::move(bridge));
        }
    }
    return true;
}

void SupportPlateBuilder::addBridges(const Paths& insetContours, const std::vector<int32_t>& groupComponents,
                                     std::vector<ContourGroup>& groups, int32_t own,
                                     const std::vector<int32_t>& neighbours, int side, Path& bridge) const
{
    bridge.clear();
    ContourGroup& g = groups[own];
    if (g.isEmpty())
        return;
    // The start point lies twice the wall width outside the group's side point: wall 0.8 gives d =
    // 1600 units. The ray cast inward from there finds a on the group's own inset contour.
    const int64_t d = static_cast<int64_t>(wallWidth * 2.0f * 1000.0f);
    RayHit a;
    if (!castFromSide(side, false, outsidePoint(g.sidePoints[side], side, d), insetContours[g.index], a))
        return;
    // The middle of a's pair is its unshifted crossing on the ray's line; rays toward the
    // neighbours start there.
    const IntPoint origin((a.low.X + a.high.X) / 2, (a.low.Y + a.high.Y) / 2);
    const Axes ray{horizontalSide(side)};

    int32_t chosen = -1;
    int64_t chosenDistance = std::numeric_limits<int64_t>::max();
    RayHit b;
    for (int32_t n : neighbours) {
        RayHit hit;
        if (!castFromSide(side, true, origin, insetContours[groups[n].index], hit))
            continue;
        const int64_t distance = std::llabs(ray.along(a.low) - ray.along(hit.low));
        const ContourGroup& h = groups[n];
        const int64_t extent = horizontalSide(side) ? h.maxX - h.minX : h.maxY - h.minY;
        // A neighbour is only dropped when it is both beyond FAR_UNITS and beyond half its own
        // extent. A neighbour 70000 units away and 200000 wide is still a candidate.
        if (distance > FAR_UNITS && distance > extent / 2)
            continue;
        if (distance < chosenDistance) {
            chosenDistance = distance;
            chosen = n;
            b = hit;
        }
    }
    if (chosen < 0)
        return;
    // The link is recorded even when the checks below then produce no bridge.
    g.linkFlags[side][chosen] = true;

    const int32_t ownComponent = groupComponents[g.index];
    const int32_t otherComponent = groupComponents[groups[chosen].index];
    // Bridges only join two known, different components.
    if (ownComponent < 0 || otherComponent < 0 || ownComponent == otherComponent)
        return;
    const ContourGroup& target = groups[chosen];
    const int back = opposite(side);
    // When the target has already linked back toward this group and the two lines lie within
    // FAR_UNITS of each other, no second bridge is made.
    if (target.linkFlags[back][own] &&
        std::llabs(ray.across(a.low) - ray.across(target.sidePoints[back])) <= FAR_UNITS)
        return;

    // This is the turn at a.high from a's pair toward b. For a.low=(0,-600), a.high=(0,600),
    // b.high=(1000,600) the cross product is -1200000, so the reversed order is used and the quad
    // still runs counter-clockwise.
    const int64_t cross = (a.high.X - a.low.X) * (b.high.Y - a.high.Y) - (a.high.Y - a.low.Y) * (b.high.X - a.high.X);
    if (cross > 0)
        bridge = {a.low, a.high, b.high, b.low};
    else
        bridge = {b.low, b.high, a.high, a.low};
}

void SupportPlateBuilder::fillOutlineShape(const Paths& bridges, OutlineShape& shape)
{
    // The shape is reset so that no field of an earlier shape remains.
    shape = OutlineShape();
    shape.pathCount = static_cast<int32_t>(bridges.size());
    shape.paths = bridges;
}

void SupportPlateBuilder::triangulatePlate(const Paths& bridges, MeshData& plate)
{
    plate.clear();
    if (!chargeBuildWork(static_cast<long long>(countContourPoints(bridges))))
        return;
    ContourSet polygons;
    intPathsToPolygons(unitedBridges(bridges), polygons);
    MeshData bottom;
    // With no bridges there are no polygons, and the plate stays cleared.
    if (polygons.empty() || !triangulateContours(polygons, bottom, "npQYYzF"))
        return;
    // The bottom is turned over and the top is a copy raised to PLATE_HEIGHT and turned back, so
    // the two caps face opposite ways.
    bottom.flipFaces();
    MeshData top = bottom;
    top.setZ(PLATE_HEIGHT);
    top.flipFaces();

    std::vector<std::vector<int32_t>> vertexLoops;
    std::vector<std::vector<int32_t>> edgeLoops;
    bottom.markBoundary();
    // Each boundary loop of the bottom, outer or hole, becomes one side wall.
    bottom.extractBoundaryLoops(vertexLoops, edgeLoops);
    std::vector<MeshData> walls;
    for (const std::vector<int32_t>& loop : vertexLoops)
        if (loop.size() >= 2)
            walls.push_back(sideWall(bottom, loop));
    // Pointers are taken only after walls has stopped growing, since a push_back could otherwise
    // move the walls they point to.
    std::vector<MeshData*> inputs;
    for (MeshData& wall : walls)
        inputs.push_back(&wall);
    inputs.push_back(&bottom);
    inputs.push_back(&top);
    MeshData::merge(plate, inputs.data(), static_cast<int>(inputs.size()));
}

void addSupportPlate(LetterModel& letter, const Paths& bottomContours, float wallWidth)
{
    // The plate is cleared first, so a letter without outline records ends with an empty plate.
    letter.plate.clear();
    if (letter.outlines.shapes.empty())
        return;
    OutlineShape& first = letter.outlines.shapes.front();
    OutlineShape scratch;
    SupportPlateBuilder builder;
    // The first record's components serve as the contour ids. When build returns false, scratch
    // stays empty and nothing is appended.
    builder.build(bottomContours, first.components, letter.plate, scratch, wallWidth);
    for (Path& path : scratch.paths) {
        first.paths.push_back(std::move(path));
        // Each appended path gets PLATE_COMPONENT, so components stays one entry per path.
        first.components.push_back(PLATE_COMPONENT);
    }
    first.pathCount = static_cast<int32_t>(first.paths.size());
}
