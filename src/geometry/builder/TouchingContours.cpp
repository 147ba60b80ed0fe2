#include "geometry/builder/TouchingContours.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using ClipperLibX::cInt;

namespace {

// A corner or an edge by its contour and its place there; edge i runs from corner i to the next one.
struct Place {
    uint32_t contour;
    uint32_t index;
};

struct Edge {
    Place place;
    IntPoint from;
    IntPoint to;
    cInt minX() const { return std::min(from.X, to.X); }
    cInt maxX() const { return std::max(from.X, to.X); }
};

bool onSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    if (p.Y < std::min(a.Y, b.Y) || p.Y > std::max(a.Y, b.Y) || p.X < std::min(a.X, b.X) || p.X > std::max(a.X, b.X))
        return false;
    const __int128 cross = static_cast<__int128>(b.X - a.X) * (p.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (p.X - a.X);
    return cross == 0;
}

// Whether the edge is one of the two that end at the corner.
bool endsAt(const Edge& edge, const Place& corner, size_t cornerCount)
{
    if (edge.place.contour != corner.contour)
        return false;
    const size_t before = (corner.index + cornerCount - 1) % cornerCount;
    return edge.place.index == corner.index || edge.place.index == before;
}

} // namespace

bool contoursTouch(const Paths& contours)
{
    std::vector<Edge> edges;
    std::vector<Place> corners;
    for (uint32_t c = 0; c < contours.size(); ++c) {
        const Path& path = contours[c];
        for (uint32_t i = 0; i < path.size(); ++i) {
            edges.push_back({{c, i}, path[i], path[(i + 1) % path.size()]});
            corners.push_back({c, i});
        }
    }
    const auto at = [&contours](const Place& place) -> const IntPoint& { return contours[place.contour][place.index]; };
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.minX() < b.minX(); });
    std::sort(corners.begin(), corners.end(), [&at](const Place& a, const Place& b) { return at(a).X < at(b).X; });
    // A sweep from left to right: the edges whose span in x holds the corner's x are the only ones it may lie on.
    std::vector<Edge> active;
    size_t nextEdge = 0;
    for (const Place& corner : corners) {
        const IntPoint& point = at(corner);
        while (nextEdge < edges.size() && edges[nextEdge].minX() <= point.X)
            active.push_back(edges[nextEdge++]);
        std::erase_if(active, [&point](const Edge& edge) { return edge.maxX() < point.X; });
        const size_t cornerCount = contours[corner.contour].size();
        for (const Edge& edge : active)
            if (!endsAt(edge, corner, cornerCount) && onSegment(point, edge.from, edge.to))
                return true;
    }
    return false;
}

bool partTouchingContours(const Paths& contours, Paths& parted)
{
    parted.clear();
    try {
        ClipperLibX::ClipperOffset offset;
        offset.AddPaths(contours, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
        offset.Execute(parted, -static_cast<double>(kTouchPartingUnits));
    } catch (const ClipperLibX::clipperException&) {
        parted.clear();
        return false;
    }
    return true;
}
