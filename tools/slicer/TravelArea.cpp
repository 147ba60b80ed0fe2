#include "TravelArea.h"

#include "Regions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace rarorara {

namespace {

// µm: how far inside the area's outlines a way round runs. Over the outermost bead rather than on its
// edge, yet inside strokes a third of the narrowest pen wide.
constexpr double kWayInsetUm = 100.0;

double distance(const IntPoint& a, const IntPoint& b) { return std::hypot(double(a.X - b.X), double(a.Y - b.Y)); }

// The ring's points from the crossing on edge `from` to the one on edge `to`, walking forwards (or
// backwards), and the length of that walk.
std::pair<std::vector<IntPoint>, double> walk(const Path& ring, const IntPoint& entry, size_t from,
                                              const IntPoint& exit, size_t to, bool forwards)
{
    std::vector<IntPoint> points;
    if (from != to) {
        const size_t n = ring.size();
        size_t k = forwards ? (from + 1) % n : from;
        const size_t last = forwards ? to : (to + 1) % n;
        for (;;) {
            points.push_back(ring[k]);
            if (k == last)
                break;
            k = forwards ? (k + 1) % n : (k + n - 1) % n;
        }
    }
    double length = 0.0;
    IntPoint at = entry;
    for (const IntPoint& p : points) {
        length += distance(at, p);
        at = p;
    }
    return {std::move(points), length + distance(at, exit)};
}

} // namespace

TravelArea::TravelArea(const Paths& area) : _area(area), _outlines(area)
{
    Paths outlines;
    for (const Paths& part : splitIntoParts(area))
        outlines.insert(outlines.end(), part.begin(), part.end());
    _rings = offsetPaths(outlines, -kWayInsetUm);
}

bool TravelArea::holds(double ax, double ay, double bx, double by) const
{
    if (_area.empty() || _outlines.crosses(ax, ay, bx, by))
        return false;
    const IntPoint middle{std::llround((ax + bx) / 2.0), std::llround((ay + by) / 2.0)};
    int inside = 0;
    for (const Path& outline : _area) {
        const int where = ClipperLibX::PointInPolygon(middle, outline);
        if (where < 0)
            return true;  // on an outline: along the area's edge
        inside ^= where;
    }
    return inside != 0;
}

std::optional<std::vector<IntPoint>> TravelArea::way(double ax, double ay, double bx, double by) const
{
    if (holds(ax, ay, bx, by))
        return std::vector<IntPoint>{};
    if (_area.empty())
        return std::nullopt;
    return shortened(alongRings(ax, ay, bx, by), ax, ay, bx, by);
}

// Round every ring the travel crosses, in the order the travel meets them, from its first crossing to its
// last the shorter way; rings met within a way round already taken are passed by.
std::vector<IntPoint> TravelArea::alongRings(double ax, double ay, double bx, double by) const
{
    const double minX = std::min(ax, bx), maxX = std::max(ax, bx);
    const double minY = std::min(ay, by), maxY = std::max(ay, by);
    const double dx = bx - ax, dy = by - ay;
    std::map<double, std::pair<size_t, std::pair<Crossing, Crossing>>> byFirst;  // first t: ring, first, last
    for (size_t r = 0; r < _rings.size(); ++r) {
        const Path& ring = _rings[r];
        std::optional<Crossing> first, last;
        for (size_t i = 0; i < ring.size(); ++i) {
            const IntPoint& p = ring[i];
            const IntPoint& q = ring[(i + 1) % ring.size()];
            if (std::max(p.X, q.X) < minX || std::min(p.X, q.X) > maxX || std::max(p.Y, q.Y) < minY ||
                std::min(p.Y, q.Y) > maxY)
                continue;
            const double ex = double(q.X - p.X), ey = double(q.Y - p.Y);
            const double denominator = dx * ey - dy * ex;
            if (denominator == 0.0)
                continue;
            const double t = ((double(p.X) - ax) * ey - (double(p.Y) - ay) * ex) / denominator;
            const double s = ((double(p.X) - ax) * dy - (double(p.Y) - ay) * dx) / denominator;
            if (t < 0.0 || t > 1.0 || s < 0.0 || s >= 1.0)
                continue;
            const Crossing crossing{t, i, {std::llround(ax + t * dx), std::llround(ay + t * dy)}};
            if (!first || t < first->t)
                first = crossing;
            if (!last || t > last->t)
                last = crossing;
        }
        if (first && last->t > first->t)
            byFirst.emplace(first->t, std::pair{r, std::pair{*first, *last}});
    }
    std::vector<IntPoint> points;
    double passed = -1.0;
    for (const auto& [t, ringCrossings] : byFirst) {
        const auto& [r, crossings] = ringCrossings;
        const auto& [entry, exit] = crossings;
        if (t < passed)
            continue;
        auto forwards = walk(_rings[r], entry.at, entry.edge, exit.at, exit.edge, true);
        auto backwards = walk(_rings[r], entry.at, entry.edge, exit.at, exit.edge, false);
        const auto& shorter = forwards.second <= backwards.second ? forwards.first : backwards.first;
        points.push_back(entry.at);
        points.insert(points.end(), shorter.begin(), shorter.end());
        points.push_back(exit.at);
        passed = exit.t;
    }
    return points;
}

// The way through the points with every point left out that the way can pass by in a straight line inside
// the area; nothing when a part of it leaves the area.
std::optional<std::vector<IntPoint>> TravelArea::shortened(const std::vector<IntPoint>& points, double ax,
                                                           double ay, double bx, double by) const
{
    if (points.empty())
        return std::nullopt;
    const auto x = [&](size_t i) { return i == 0 ? ax : i > points.size() ? bx : double(points[i - 1].X); };
    const auto y = [&](size_t i) { return i == 0 ? ay : i > points.size() ? by : double(points[i - 1].Y); };
    const size_t end = points.size() + 1;  // a is 0, the points 1 to size, b end
    std::vector<IntPoint> kept;
    for (size_t i = 0; i < end;) {
        size_t j = i + 1;
        if (!holds(x(i), y(i), x(j), y(j)))
            return std::nullopt;
        while (j < end && holds(x(i), y(i), x(j + 1), y(j + 1)))
            ++j;
        if (j < end)
            kept.push_back(points[j - 1]);
        i = j;
    }
    return kept;
}

} // namespace rarorara
