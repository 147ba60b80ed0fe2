/*
 * Converts between millimetres and integer clipping units (1000 units per millimetre), unites and
 * offsets closed integer paths with the clipping library, and cleans the results. Unions use
 * even-odd filling on all inputs. Offsets use round joins, are charged through chargeBuildWork
 * using offsetWork's estimate before they run, and are refused beyond the outline limit. After a
 * union or offset, cleanPath drops points that add too little area or sit too close to their
 * neighbours, along with paths left with fewer than three points. The remaining helpers turn paths
 * into millimetre polylines, filter thin three-point slivers, and measure bounds and winding.
 */
#include "geometry/OutlinePaths.h"

#include "geometry/BuildWork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using engine::Vec2;
using engine::Vec4;
using ClipperLibX::cInt;

namespace {

// 50 units, that is 0.05 mm, the same tolerance the offset path gets through OFFSET_CLEANUP_MM.
constexpr float PLAIN_UNION_TOLERANCE_UNITS = 50.0f;
constexpr float OFFSET_CLEANUP_MM = 0.05f;
// The outline limit expressed in units, so offset distances and millimetre lengths share one
// bound.
constexpr float MAX_OFFSET_UNITS = MAX_OUTLINE_MM * 1000.0f;
// The sliver thresholds compare doubled triangle areas in square millimetres; SLIVER_MAX_ANGLE is
// in radians, just under pi.
constexpr float SLIVER_AREA = 0.05f;
constexpr float SLIVER_MIN_AREA = 0.005f;
constexpr float SLIVER_MAX_ANGLE = 2.9670596f;
// How far, in units, an offset's round joins may stray from the true arc, and the mitre limit of its joins.
constexpr double OFFSET_ARC_TOLERANCE_UNITS = 0.25;
constexpr double OFFSET_MITRE_LIMIT = 2.0;

// Both sets go in as subjects, so overlaps merge and, under even-odd filling, regions covered an
// even number of times drop out. Returns what Execute returns.
bool unionEvenOdd(const Paths& a, const Paths* b, Paths& out, int clipperOptions = 0)
{
    ClipperLibX::Clipper clipper(clipperOptions);
    clipper.AddPaths(a, ClipperLibX::ptSubject, true);
    if (b)
        clipper.AddPaths(*b, ClipperLibX::ptSubject, true);
    return clipper.Execute(ClipperLibX::ctUnion, out, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
}

void cleanAndDropEmpty(Paths& paths, float toleranceUnits)
{
    for (Path& path : paths)
        cleanPath(path, toleranceUnits);
    std::erase_if(paths, [](const Path& path) { return path.empty(); });
}

// Doubled area of the triangle (a, b, c) as the magnitude of the cross product of b - a and c - a.
float doubledTriangleArea(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    // The products are formed in doubles, so they cannot overflow the integer coordinate type.
    const double abx = static_cast<double>(b.X - a.X);
    const double aby = static_cast<double>(b.Y - a.Y);
    const double acx = static_cast<double>(c.X - a.X);
    const double acy = static_cast<double>(c.Y - a.Y);
    return static_cast<float>(std::fabs(abx * acy - aby * acx));
}

double squaredDistance(const IntPoint& a, const IntPoint& b)
{
    const double dx = static_cast<double>(a.X - b.X);
    const double dy = static_cast<double>(a.Y - b.Y);
    return dx * dx + dy * dy;
}

// Unsigned angle between two vectors in radians; pi/2 when either is (nearly) zero.
float angleBetween(const Vec2& a, const Vec2& b)
{
    const float lengths = a.length() * b.length();
    if (lengths < 1e-6f)
        return engine::MATH_PI / 2.0f;
    return std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
}

// A three-point polyline is kept unless it is a thin sliver.
bool isSliverTriangle(const std::vector<Vec2>& polyline)
{
    // Areas here are doubled areas in square millimetres. At or above SLIVER_AREA the triangle
    // stays, below SLIVER_MIN_AREA it is a sliver, and in between it is one only when the corner
    // at p1 or at p0 opens wider than SLIVER_MAX_ANGLE.
    if (polyline.size() != 3)
        return false;
    const Vec2& p0 = polyline[0];
    const Vec2& p1 = polyline[1];
    const Vec2& p2 = polyline[2];
    const float area = std::fabs((p0 - p1).cross(p2 - p1));
    if (area >= SLIVER_AREA)
        return false;
    if (area < SLIVER_MIN_AREA)
        return true;
    return angleBetween(p0 - p1, p2 - p1) > SLIVER_MAX_ANGLE || angleBetween(p1 - p0, p2 - p0) > SLIVER_MAX_ANGLE;
}

std::vector<Vec2> pathPolyline(const Path& path)
{
    std::vector<Vec2> polyline;
    polyline.reserve(path.size());
    for (const IntPoint& point : path)
        polyline.emplace_back(unitsToMm(point.X), unitsToMm(point.Y));
    return polyline;
}

} // namespace

bool isSliverPath(const Path& path) { return path.size() == 3 && isSliverTriangle(pathPolyline(path)); }

bool mmToUnits(float mm, cInt& units)
{
    // Truncates toward zero: 0.0019 mm becomes 1.9 and then 1 unit, and -2.5 mm becomes -2500.
    // Non-finite values and values beyond MAX_OUTLINE_MM return false and leave units untouched.
    if (!std::isfinite(mm) || std::fabs(mm) > MAX_OUTLINE_MM)
        return false;
    const float scaled = mm * 1000.0f;
    units = static_cast<cInt>(scaled);
    return true;
}

float unitsToMm(cInt units)
{
    // Divides in double, so large unit counts keep their precision until the final float.
    return static_cast<float>(static_cast<double>(units) / 1000.0);
}

bool clipperUnionPaths(const Paths& in, Paths& out, float distanceMm)
{
    out.clear();
    try {
        // Distances under 0.0001 mm take the plain union, cleaned with 50 units. Any other
        // distance is converted, checked against the outline limit, and applied as an offset of
        // the united paths. An empty result counts as failure in both cases.
        if (std::fabs(distanceMm) < 0.0001f) {
            unionEvenOdd(in, nullptr, out);
            cleanAndDropEmpty(out, PLAIN_UNION_TOLERANCE_UNITS);
            return !out.empty();
        }
        cInt distanceUnits = 0;
        if (!mmToUnits(distanceMm, distanceUnits))
            return false;
        Paths united;
        unionEvenOdd(in, nullptr, united);
        return clipperOffsetPaths(united, out, static_cast<float>(distanceUnits), OFFSET_CLEANUP_MM) && !out.empty();
    } catch (const ClipperLibX::clipperException&) {
        out.clear();
        return false;
    }
}

double squaredDistanceToSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X);
    const double py = static_cast<double>(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    // t is the projection of p onto the segment, clamped to its ends; a zero-length segment
    // measures to a. Example: p (5,5), a (0,0) and b (10,0) give t 0.5, closest point (5,0) and
    // 25.
    const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return ex * ex + ey * ey;
}

namespace {

bool unionTwo(const Paths& a, const Paths& b, Paths& out, ContourSet& polylines, int clipperOptions)
{
    out.clear();
    polylines.clear();
    try {
        unionEvenOdd(a, &b, out, clipperOptions);
    } catch (const ClipperLibX::clipperException&) {
        out.clear();
        return false;
    }
    // out keeps every united path, while polylines, in millimetres, leave out the three-point
    // slivers. The result is true unless the library throws, whatever Execute returned.
    polylines.reserve(out.size());
    for (const Path& path : out)
        if (!isSliverPath(path))
            polylines.push_back(pathPolyline(path));
    return true;
}

} // namespace

bool clipperUnionTwo(const Paths& a, const Paths& b, Paths& out, ContourSet& polylines)
{
    return unionTwo(a, b, out, polylines, 0);
}

bool clipperRingBand(const Paths& a, const Paths& b, Paths& out, ContourSet& polylines)
{
    // Same as clipperUnionTwo, except that the library keeps collinear points of the inputs.
    return unionTwo(a, b, out, polylines, ClipperLibX::ioPreserveCollinear);
}

namespace {

// The arc steps a round join of the offset takes over a full turn, as the clipping library counts them.
double roundJoinStepsPerTurn(double distanceUnits)
{
    const double distance = std::fabs(distanceUnits);
    // Example: an offset of 1000 units uses a tolerance of 0.25, acos(0.99975) is about 0.0224,
    // and a turn takes about 140 steps, under the cap of 1000 pi. A zero distance gives 0 steps.
    const double tolerance = std::min(OFFSET_ARC_TOLERANCE_UNITS, distance * 0.25);
    if (!(tolerance > 0.0))
        return 0.0;
    return std::min(std::numbers::pi / std::acos(1.0 - tolerance / distance), distance * std::numbers::pi);
}

} // namespace

long long offsetWork(const Paths& in, double distanceUnits)
{
    // Estimates the offset cost as the points it makes, weighted by how many paths' vertically
    // grown spans each input point lies in.
    const double grown = std::fabs(distanceUnits);
    std::vector<double> bottoms;
    std::vector<double> tops;
    for (const Path& path : in) {
        if (path.empty())
            continue;
        const auto [low, high] = std::minmax_element(path.begin(), path.end(),
                                                     [](const IntPoint& a, const IntPoint& b) { return a.Y < b.Y; });
        bottoms.push_back(static_cast<double>(low->Y) - grown);
        tops.push_back(static_cast<double>(high->Y) + grown);
    }
    // With both ends sorted, for a height y the number of bottoms at or below y, less the number
    // of tops below y, is the number of grown spans containing y.
    std::sort(bottoms.begin(), bottoms.end());
    std::sort(tops.begin(), tops.end());
    const double steps = roundJoinStepsPerTurn(distanceUnits);
    double work = 0.0;
    for (const Path& path : in) {
        // The points the offset makes of this path, shared out over its points.
        const double made = (3.0 * static_cast<double>(path.size()) + steps) / static_cast<double>(path.size());
        for (const IntPoint& point : path) {
            const auto y = static_cast<double>(point.Y);
            const auto begun = std::upper_bound(bottoms.begin(), bottoms.end(), y) - bottoms.begin();
            const auto ended = std::lower_bound(tops.begin(), tops.end(), y) - tops.begin();
            work += made * static_cast<double>(begun - ended);
        }
    }
    // Capped before the cast, since converting a double beyond the long long range is undefined.
    return static_cast<long long>(std::min(work, 1e18));
}

bool clipperOffsetPaths(const Paths& in, Paths& out, float distanceUnits, float toleranceMm)
{
    out.clear();
    cInt toleranceUnits = 0;
    // The distance is in units but the tolerance is in millimetres. A non-finite or overlong
    // distance, a tolerance out of range, or a false from chargeBuildWork returns false before the
    // library runs.
    if (!std::isfinite(distanceUnits) || std::fabs(distanceUnits) > MAX_OFFSET_UNITS ||
        !mmToUnits(toleranceMm, toleranceUnits) || !chargeBuildWork(offsetWork(in, distanceUnits)))
        return false;
    try {
        ClipperLibX::ClipperOffset offset(OFFSET_MITRE_LIMIT, OFFSET_ARC_TOLERANCE_UNITS);
        offset.AddPaths(in, ClipperLibX::jtRound, ClipperLibX::etClosedPolygon);
        offset.Execute(out, static_cast<double>(distanceUnits));
    } catch (const ClipperLibX::clipperException&) {
        out.clear();
        return false;
    }
    // Unlike clipperUnionPaths, an empty result still returns true here.
    cleanAndDropEmpty(out, static_cast<float>(toleranceUnits));
    return true;
}

namespace {

// The single forward pass of cleanPath over prev, cur and next with a removal mark per point.
class PathCleaner {
public:
    // Thresholds from the tolerance t in units: a doubled area of 2t², a squared distance to prev
    // of min(t², 50), and a squared prev-to-next distance of 2t², the last two truncated to
    // integers. For t = 50 that gives 5000, 50 and 5000, about 7.1 units to prev and 70.7 from
    // prev to next. m_prev starts at the last point, so the first point is tested across the wrap.
    PathCleaner(const Path& path, float tolerance)
        : m_path(path), m_count(path.size()), m_removed(path.size(), 0),
          m_areaLimit(2.0f * tolerance * tolerance),
          m_minDistance(static_cast<double>(static_cast<int64_t>(std::min(tolerance * tolerance, 50.0f)))),
          m_minNextDistance(static_cast<double>(static_cast<int64_t>(2.0f * tolerance * tolerance))),
          m_prev(path.size() - 1)
    {
    }

    // Marks the points to remove; true when any was marked.
    bool run()
    {
        // Each round first drops cur while the triangle with its neighbours is too thin, then
        // while cur or next is too close to prev, and then slides the window on by one point. The
        // pass ends when cur runs past the end or when next would come round to prev.
        while (true) {
            if (!areaStep() || !distanceStep())
                break;
            if (!advanceNext())
                break;
            m_prev = m_cur;
            if (++m_cur >= m_count)
                break;
        }
        return m_anyRemoved;
    }

    bool removed(size_t index) const { return m_removed[index] != 0; }

private:
    float crossAt() const { return doubledTriangleArea(m_path[m_prev], m_path[m_cur], m_path[m_next]); }

    // Next unmarked index after next, cyclically; false when it reaches prev.
    bool advanceNext()
    {
        for (size_t steps = 0; steps < m_count; ++steps) {
            if (++m_next == m_count)
                m_next = 0;
            if (m_next == m_prev)
                return false;
            if (!m_removed[m_next])
                return true;
        }
        return false;
    }

    // Removes cur and moves on; false when the pass is finished.
    bool removeCurrent()
    {
        m_removed[m_cur] = 1;
        m_anyRemoved = true;
        if (++m_cur >= m_count)
            return false;
        return advanceNext();
    }

    bool areaStep()
    {
        float area = crossAt();
        while (area < m_areaLimit) {
            if (!removeCurrent())
                return false;
            // The areas of removed triangles add up, so a run of removals stops once their
            // combined area reaches the limit.
            area += crossAt();
        }
        return true;
    }

    bool distanceStep()
    {
        while (squaredDistance(m_path[m_prev], m_path[m_cur]) < m_minDistance ||
               squaredDistance(m_path[m_prev], m_path[m_next]) < m_minNextDistance) {
            if (!removeCurrent())
                return false;
        }
        return true;
    }

    const Path& m_path;
    size_t m_count;
    std::vector<unsigned char> m_removed;
    bool m_anyRemoved = false;
    float m_areaLimit;
    double m_minDistance;
    double m_minNextDistance;
    size_t m_prev;
    size_t m_cur = 0;
    size_t m_next = 1;
};

} // namespace

size_t countContourPoints(const Paths& contours)
{
    size_t count = 0;
    for (const Path& path : contours)
        count += path.size();
    return count;
}

void shiftPaths(Paths& paths, const IntPoint& by)
{
    for (Path& path : paths)
        for (IntPoint& point : path) {
            point.X += by.X;
            point.Y += by.Y;
        }
}

void cleanPath(Path& path, float toleranceUnits)
{
    // Empty paths stay empty. One or two points enclose no area and are cleared, as is any path
    // left with fewer than three points after the pass.
    if (path.empty())
        return;
    if (path.size() < 3) {
        path.clear();
        return;
    }
    PathCleaner cleaner(path, toleranceUnits);
    if (!cleaner.run())
        return;
    // Kept points are compacted in order; when nothing was marked the path is left as it was.
    size_t kept = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (!cleaner.removed(i))
            path[kept++] = path[i];
    if (kept < 3)
        path.clear();
    else
        path.resize(kept);
}

void intPathsToPolygons(const Paths& paths, ContourSet& out)
{
    out.clear();
    out.reserve(paths.size());
    // Every path becomes a millimetre polyline, empty paths and slivers included.
    for (const Path& path : paths) {
        std::vector<Vec2>& polyline = out.emplace_back();
        polyline.reserve(path.size());
        for (const IntPoint& point : path)
            polyline.emplace_back(unitsToMm(point.X), unitsToMm(point.Y));
    }
}

namespace {

// 2^31 as a float, where min and max start before any point; bounds are (min x, min y, max x, max
// y) in x, y, z and w.
constexpr float BOUNDS_START = 2147483648.0f;

void growBounds(Vec4& bounds, const std::vector<Vec2>& points)
{
    for (const Vec2& p : points) {
        bounds.x = std::min(bounds.x, p.x);
        bounds.y = std::min(bounds.y, p.y);
        bounds.z = std::max(bounds.z, p.x);
        bounds.w = std::max(bounds.w, p.y);
    }
}

} // namespace

Vec4 getPathsBounds(const ContourSet& polylines)
{
    Vec4 bounds(BOUNDS_START, BOUNDS_START, -BOUNDS_START, -BOUNDS_START);
    bool anyPoint = false;
    for (const std::vector<Vec2>& polyline : polylines) {
        growBounds(bounds, polyline);
        anyPoint = anyPoint || !polyline.empty();
    }
    // With no point at all the default Vec4 comes back rather than the inverted start bounds.
    return anyPoint ? bounds : Vec4();
}

Vec4 getPointsBounds(const std::vector<Vec2>& points)
{
    if (points.empty())
        return {};
    Vec4 bounds(BOUNDS_START, BOUNDS_START, -BOUNDS_START, -BOUNDS_START);
    growBounds(bounds, points);
    return bounds;
}

bool isClockwise(const std::vector<Vec2>& points)
{
    if (points.size() < 3)
        return false;
    // Twice the signed area, as a fan from the first point in doubles: far from the origin (a character
    // metres along a line of text) the products of the coordinates themselves are coarser than the area of
    // a thin path, while the differences between its points are exact.
    const Vec2& origin = points.front();
    // Example: (0,0), (0,1), (1,1) give ax 0, ay 1, bx 1, by 1 and a sum of -1, so clockwise.
    // Fewer than three points or a zero sum count as not clockwise.
    double sum = 0.0;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const double ax = static_cast<double>(points[i].x) - origin.x;
        const double ay = static_cast<double>(points[i].y) - origin.y;
        const double bx = static_cast<double>(points[i + 1].x) - origin.x;
        const double by = static_cast<double>(points[i + 1].y) - origin.y;
        sum += ax * by - bx * ay;
    }
    return sum < 0.0;
}
