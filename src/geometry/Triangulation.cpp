#include "geometry/Triangulation.h"

#include "geometry/BuildWork.h"
#include "geometry/GeometryHelpers.h"
#include "geometry/MeshData.h"
#include "geometry/triangle/Triangle.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Vec2;

namespace {

constexpr int OUTER_MARKER = 1;
constexpr int HOLE_MARKER = 2;
// How often a hole seed lying in material is moved halfway back to its corner before giving up.
constexpr int SEED_RETRIES = 4;

// Even-odd rule over all polylines: true when p lies in material.
bool liesInMaterial(const ContourSet& polylines, const Vec2& p)
{
    bool inside = false;
    for (const auto& polyline : polylines) {
        const size_t n = polyline.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2& a = polyline[i];
            const Vec2& b = polyline[j];
            if ((a.y > p.y) == (b.y > p.y))
                continue;
            const double crossingX = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < crossingX)
                inside = !inside;
        }
    }
    return inside;
}

// The height halfway across the widest gap between the heights of the polyline's points: a level line there
// passes none of its points.
float levelBetweenPoints(const std::vector<Vec2>& polyline)
{
    std::vector<float> heights;
    heights.reserve(polyline.size());
    for (const Vec2& point : polyline)
        heights.push_back(point.y);
    std::sort(heights.begin(), heights.end());
    float level = heights.front();
    float widest = 0.0f;
    for (size_t i = 1; i < heights.size(); ++i)
        if (heights[i] - heights[i - 1] > widest) {
            widest = heights[i] - heights[i - 1];
            level = heights[i - 1] + 0.5f * widest;
        }
    return level;
}

// Where the polyline's edges cross the level line at height y, counted as liesInMaterial counts them.
void levelCrossings(const std::vector<Vec2>& polyline, float y, std::vector<double>& crossings)
{
    const size_t n = polyline.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = polyline[i];
        const Vec2& b = polyline[j];
        if ((a.y > y) != (b.y > y))
            crossings.push_back(a.x + (double(y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
    }
}

// A seed inside the hole on a level line through it that passes none of its points: the middle of the
// widest stretch of the line that begins or ends on the hole's own edge and lies in no material, strictly
// inside that stretch at the coordinates' resolution. Taken where the seed near a corner is lost: at a
// nearly straight corner far from the origin, the step into the hole is below the resolution of the
// coordinates and the seed stays on the hole's edge.
bool findLevelLineSeed(const ContourSet& polylines, const std::vector<Vec2>& hole, Vec2& seed)
{
    const float y = levelBetweenPoints(hole);
    std::vector<double> own;
    levelCrossings(hole, y, own);
    std::vector<double> all;
    for (const auto& polyline : polylines)
        levelCrossings(polyline, y, all);
    std::sort(all.begin(), all.end());
    double widest = 0.0;
    for (const double x : own) {
        const auto at = std::lower_bound(all.begin(), all.end(), x);
        for (const double end : {at == all.begin() ? x : *(at - 1), at + 1 == all.end() ? x : *(at + 1)}) {
            const Vec2 middle(static_cast<float>(0.5 * (x + end)), y);
            const bool between = std::min(x, end) < middle.x && middle.x < std::max(x, end);
            if (std::fabs(end - x) > widest && between && !liesInMaterial(polylines, middle)) {
                widest = std::fabs(end - x);
                seed = middle;
            }
        }
    }
    return widest > 0.0;
}

// A seed point inside the hole and not in an island lying close to the hole's corner, or on a level line
// through the hole when none is found there.
bool findHoleSeed(const ContourSet& polylines, const std::vector<Vec2>& hole, Vec2& seed)
{
    Vec2 corner;
    seed = polygonInteriorPoint(hole, corner);
    for (int retry = 0; liesInMaterial(polylines, seed); ++retry) {
        if (retry == SEED_RETRIES)
            return findLevelLineSeed(polylines, hole, seed);
        seed = corner + (seed - corner) * 0.5f;
    }
    return true;
}

// The triangulator's input lists: every point, one closing segment per point with its polyline's
// marker, and one seed per hole.
class TriangulatorInput {
public:
    bool build(const ContourSet& polylines, size_t pointCount)
    {
        _points.reserve(2 * pointCount);
        _segments.reserve(2 * pointCount);
        _markers.reserve(pointCount);
        for (const auto& polyline : polylines) {
            const bool hole = isClockwise(polyline);
            if (hole && !addHoleSeed(polylines, polyline))
                return false;
            addPolyline(polyline, hole ? HOLE_MARKER : OUTER_MARKER);
        }
        return true;
    }

    triangulateio record()
    {
        triangulateio in;
        in.pointlist = _points.data();
        in.numberofpoints = static_cast<int>(_points.size() / 2);
        in.segmentlist = _segments.data();
        in.segmentmarkerlist = _markers.data();
        in.numberofsegments = static_cast<int>(_markers.size());
        in.holelist = _holes.empty() ? nullptr : _holes.data();
        in.numberofholes = static_cast<int>(_holes.size() / 2);
        return in;
    }

private:
    bool addHoleSeed(const ContourSet& polylines, const std::vector<Vec2>& hole)
    {
        Vec2 seed;
        if (!findHoleSeed(polylines, hole, seed))
            return false;
        _holes.push_back(seed.x);
        _holes.push_back(seed.y);
        return true;
    }

    void addPolyline(const std::vector<Vec2>& polyline, int marker)
    {
        const int first = static_cast<int>(_points.size() / 2);
        const int count = static_cast<int>(polyline.size());
        for (int i = 0; i < count; ++i) {
            _points.push_back(polyline[i].x);
            _points.push_back(polyline[i].y);
            _segments.push_back(first + i);
            _segments.push_back(first + (i + 1) % count);
            _markers.push_back(marker);
        }
    }

    std::vector<REAL> _points;
    std::vector<int> _segments;
    std::vector<int> _markers;
    std::vector<REAL> _holes;
};

// The triangulator's output record, released on every path.
struct TriangulatorOutput {
    triangulateio io;
    TriangulatorOutput() = default;
    TriangulatorOutput(const TriangulatorOutput&) = delete;
    TriangulatorOutput& operator=(const TriangulatorOutput&) = delete;
    ~TriangulatorOutput() { freeTriangulateIO(io); }
};

size_t countPoints(const ContourSet& polylines)
{
    size_t count = 0;
    for (const auto& polyline : polylines)
        count += polyline.size();
    return count;
}

// The work of a triangulation for a build's budget: its points, and every point again for each hole's seed.
long long triangulationWork(const ContourSet& polylines, size_t pointCount)
{
    const auto holes = std::count_if(polylines.begin(), polylines.end(),
                                     [](const std::vector<Vec2>& polyline) { return isClockwise(polyline); });
    return static_cast<long long>(pointCount) * (1 + holes);
}

} // namespace

bool triangulateContours(const ContourSet& polylines, MeshData& mesh, const char* switches)
{
    const size_t pointCount = countPoints(polylines);
    if (pointCount < 3 || !chargeBuildWork(triangulationWork(polylines, pointCount)))
        return false;
    TriangulatorInput input;
    if (!input.build(polylines, pointCount))
        return false;
    triangulateio in = input.record();
    TriangulatorOutput out;
    try {
        triangulate(switches, &in, &out.io, nullptr);
    } catch (const TriangulationError&) {
        return false;
    }
    MeshData result;
    if (!result.setFromTriangulateIO(out.io) || result.faces.empty())
        return false;
    result.computeNormals();
    mesh = std::move(result);
    return true;
}
