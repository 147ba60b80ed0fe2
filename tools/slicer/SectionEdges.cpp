#include "SectionEdges.h"

#include "SegmentDistance.h"

#include <algorithm>

namespace rarorara {

namespace {

double cross(const IntPoint& from, const IntPoint& to, const IntPoint& p)
{
    return double(to.X - from.X) * double(p.Y - from.Y) - double(to.Y - from.Y) * double(p.X - from.X);
}

// The bounds of the region's outer outline (its first path).
ClipperLibX::IntRect boundsOf(const Paths& region)
{
    ClipperLibX::IntRect bounds{0, 0, -1, -1};
    if (region.empty() || region.front().empty())
        return bounds;
    bounds = {region.front().front().X, region.front().front().Y, region.front().front().X, region.front().front().Y};
    for (const IntPoint& p : region.front()) {
        bounds.left = std::min(bounds.left, p.X);
        bounds.right = std::max(bounds.right, p.X);
        bounds.top = std::min(bounds.top, p.Y);
        bounds.bottom = std::max(bounds.bottom, p.Y);
    }
    return bounds;
}

} // namespace

SectionEdges::SectionEdges(const Paths& part, const std::vector<Paths>& hollow)
{
    addRegion(part, false);
    // Only the hollow's parts within the part's bounds: the others' edges are never near its loops.
    const ClipperLibX::IntRect bounds = boundsOf(part);
    for (const Paths& piece : hollow) {
        const ClipperLibX::IntRect other = boundsOf(piece);
        if (other.left <= bounds.right && other.right >= bounds.left && other.top <= bounds.bottom &&
            other.bottom >= bounds.top)
            addRegion(piece, true);
    }
}

void SectionEdges::addRegion(const Paths& region, bool hollow)
{
    for (size_t i = 0; i < region.size(); ++i) {
        if (region[i].size() < 3)
            continue;
        Path path = region[i];
        // The outer outline counter-clockwise, the holes clockwise: the region on the left of every edge.
        if (ClipperLibX::Orientation(path) != (i == 0))
            ClipperLibX::ReversePath(path);
        const size_t index = _paths.size();
        for (size_t k = 0; k < path.size(); ++k) {
            _grid.addByBounds(static_cast<uint32_t>(_edges.size()), path[k], path[(k + 1) % path.size()]);
            _edges.push_back({index, k});
        }
        _paths.push_back(std::move(path));
        _hollow.push_back(hollow);
    }
}

std::optional<SectionEdges::Nearest> SectionEdges::nearestOutline(const IntPoint& p, double reachUm) const
{
    return nearest(p, reachUm, false);
}

std::optional<SectionEdges::Nearest> SectionEdges::nearestHollow(const IntPoint& p, double reachUm) const
{
    return nearest(p, reachUm, true);
}

std::optional<SectionEdges::Nearest> SectionEdges::nearest(const IntPoint& p, double reachUm, bool hollow) const
{
    std::optional<Nearest> best;
    const double x = double(p.X), y = double(p.Y);
    _grid.forEachNear(x, y, reachUm, [&](uint32_t index) {
        const Edge& edge = _edges[index];
        if (_hollow[edge.path] != hollow)
            return true;
        const Path& path = _paths[edge.path];
        const NearestOnSegment on = nearestOnSegment(x, y, path[edge.first], path[(edge.first + 1) % path.size()]);
        if (on.distance < reachUm && (!best || on.distance < best->distance))
            best = Nearest{on.distance, leftOf(edge, p, on.fraction)};
        return true;
    });
    return best;
}

// Whether the point lies on the region's side of the edge, whose point at `fraction` is its nearest: beside
// the edge, its left; at a corner, the left of both edges there where the region turns left (a convex
// corner), of either where it turns right.
bool SectionEdges::leftOf(const Edge& edge, const IntPoint& p, double fraction) const
{
    const Path& path = _paths[edge.path];
    const size_t n = path.size();
    if (fraction > 0.0 && fraction < 1.0)
        return cross(path[edge.first], path[(edge.first + 1) % n], p) > 0.0;
    const size_t corner = fraction <= 0.0 ? edge.first : (edge.first + 1) % n;
    const IntPoint& before = path[(corner + n - 1) % n];
    const IntPoint& at = path[corner];
    const IntPoint& after = path[(corner + 1) % n];
    const bool leftOfBefore = cross(before, at, p) > 0.0;
    const bool leftOfAfter = cross(at, after, p) > 0.0;
    return cross(before, at, after) > 0.0 ? leftOfBefore && leftOfAfter : leftOfBefore || leftOfAfter;
}

} // namespace rarorara
