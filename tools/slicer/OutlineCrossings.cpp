/*
 * Tests whether a straight travel crosses any outline edge. The constructor stores each edge and
 * puts it in every grid cell it passes through. crosses walks only the cells around the travel and
 * tests each edge once per call, using a query counter shared across calls.
 */
#include "OutlineCrossings.h"

#include <algorithm>
#include <cmath>

namespace rarorara {

namespace {

int sideOf(double px, double py, double qx, double qy, double rx, double ry)
{
    const double cross = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (cross > 0.0) - (cross < 0.0);
}

bool leftOrOn(double px, double py, double qx, double qy, double rx, double ry)
{
    return sideOf(px, py, qx, qy, rx, ry) >= 0;
}

} // namespace

OutlineCrossings::OutlineCrossings(const Paths& outlines)
{
    for (const Path& path : outlines)
        for (size_t i = 0; path.size() > 1 && i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            const auto index = static_cast<uint32_t>(_edges.size());
            _edges.push_back({double(a.X), double(a.Y), double(b.X), double(b.Y)});
            _grid.addAlong(index, double(a.X), double(a.Y), double(b.X), double(b.Y));
        }
    // Each edge starts at 0, and _query is incremented before every use, so no edge counts as
    // already tested in a fresh query.
    _lastQuery.assign(_edges.size(), 0);
}

bool OutlineCrossings::crosses(double ax, double ay, double bx, double by) const
{
    if (_edges.empty())
        return false;
    // One edge can sit in several cells. Stamping it with this query's number makes the later
    // cells skip it.
    ++_query;
    bool found = false;
    _grid.forEachAround(ax, ay, bx, by, [&](uint32_t index) {
        if (_lastQuery[index] == _query)
            return true;
        _lastQuery[index] = _query;
        const Edge& e = _edges[index];
        // An edge's end on the travel's line counts as lying to its left: a travel through a corner crosses
        // one of the corner's two edges.
        found = leftOrOn(ax, ay, bx, by, e.x0, e.y0) != leftOrOn(ax, ay, bx, by, e.x1, e.y1) &&
                sideOf(e.x0, e.y0, e.x1, e.y1, ax, ay) * sideOf(e.x0, e.y0, e.x1, e.y1, bx, by) < 0;
        // Returning false stops the walk at the first crossing found.
        return !found;
    });
    return found;
}

} // namespace rarorara
