#include "geometry/Triangulation.h"

#include "geometry/BuildWork.h"
#include "geometry/GeometryHelpers.h"
#include "geometry/MeshData.h"
#include "geometry/triangle/Triangle.h"

#include <algorithm>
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

// A seed point inside the hole and not in an island lying close to the hole's corner.
bool findHoleSeed(const ContourSet& polylines, const std::vector<Vec2>& hole, Vec2& seed)
{
    Vec2 corner;
    seed = polygonInteriorPoint(hole, corner);
    for (int retry = 0; liesInMaterial(polylines, seed); ++retry) {
        if (retry == SEED_RETRIES)
            return false;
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
