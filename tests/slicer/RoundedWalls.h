#pragma once

// Hollow letters' sections and the points of their wall loops that leave them: the slicer tests' sweep of
// rounded corners and counters, and the full sweep the slicer bench runs.
#include "Regions.h"
#include "Toolpaths.h"

#include "geometry/OutlinePaths.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace slicertest {

// A regular polygon of `sides` round (0, 0), `apothemUm` from its centre to its sides' lines, its corners
// rounded at `radiusUm` (an arc of points every 5 degrees at most, as a flattened curve), counter-clockwise.
inline Path roundedPolygonUm(int sides, double apothemUm, double radiusUm)
{
    const double turn = 2.0 * M_PI / sides;
    const double centreUm = (apothemUm - radiusUm) / std::cos(turn / 2.0);  // to each corner's arc centre
    const int steps = radiusUm > 0.0 ? static_cast<int>(std::ceil(turn / (5.0 * M_PI / 180.0))) : 0;
    Path polygon;
    for (int corner = 0; corner < sides; ++corner) {
        const double at = corner * turn;
        for (int k = 0; k <= steps; ++k) {
            const double normal = at - turn / 2.0 + (steps > 0 ? turn * k / steps : turn / 2.0);
            polygon.push_back({std::llround(centreUm * std::cos(at) + radiusUm * std::cos(normal)),
                               std::llround(centreUm * std::sin(at) + radiusUm * std::sin(normal))});
        }
    }
    return polygon;
}

// µm: how much nearer the section's edges than half a bead a wall loop's point may lie. A corner's one
// point: the fixtures' flattened arcs and the micrometres' rounding. Any other: its loop's two round offsets
// (each within kArcToleranceUm of the true curve) on top.
inline constexpr double kCornerPointSlackUm = rarorara::kArcToleranceUm;
inline constexpr double kLoopPointSlackUm = 20.0;

struct StrayPoint {
    IntPoint point;
    bool inside = false;  // in the section
    double fromEdgesUm = 0.0;
    double halfBeadUm = 0.0;
};

// The wall's loops in one part of a letter's outline (its outer outline, then its holes) with `hollow` inside
// its walls, `count` loops `loopUm` wide.
inline Paths wallLoops(const Paths& part, const Paths& hollow, int count, double loopUm)
{
    Paths loops;
    rarorara::addWallLoops(part, rarorara::splitIntoParts(hollow), count, loopUm, loops);
    return loops;
}

// The loops' points that lie outside the section (the part less the hollow, even-odd) or nearer its edges
// than half a bead less the slack above.
inline std::vector<StrayPoint> strayPoints(const Paths& loops, const Paths& part, const Paths& hollow, int count,
                                           double loopUm)
{
    // The points the loops' arcs have before their corners are written as one point each.
    std::set<std::pair<ClipperLibX::cInt, ClipperLibX::cInt>> arcPoints;
    for (int k = 0; k < count; ++k)
        for (const Path& loop : rarorara::loopCentre(part, (k + 0.5) * loopUm, loopUm))
            for (const IntPoint& p : loop)
                arcPoints.insert({p.X, p.Y});
    Paths edges = part;
    edges.insert(edges.end(), hollow.begin(), hollow.end());
    std::vector<StrayPoint> stray;
    for (const Path& loop : loops)
        for (const IntPoint& p : loop) {
            double squared = INFINITY;
            bool inside = false;
            for (const Path& edge : edges) {
                for (size_t i = 0; i < edge.size(); ++i)
                    squared = std::min(squared, squaredDistanceToSegment(p, edge[i], edge[(i + 1) % edge.size()]));
                inside = ClipperLibX::PointInPolygon(p, edge) == 1 ? !inside : inside;
            }
            const double slack = arcPoints.contains({p.X, p.Y}) ? kLoopPointSlackUm : kCornerPointSlackUm;
            if (!inside || std::sqrt(squared) < loopUm / 2.0 - slack)
                stray.push_back({p, inside, std::sqrt(squared), loopUm / 2.0});
        }
    return stray;
}

// The stray points of a hollow rounded polygon's wall (`sides`, 5 mm from its centre to its sides, corners
// rounded at `radiusUm`, the hollow `wallUm` inside it), in loops of about `penUm`.
inline std::vector<StrayPoint> strayRoundedWallPoints(int sides, double radiusUm, double wallUm, double penUm)
{
    const int count = std::max(1, static_cast<int>(std::lround(wallUm / penUm)));
    const Paths part{roundedPolygonUm(sides, 5000.0, radiusUm)};
    const Paths hollow{roundedPolygonUm(sides, 5000.0 - wallUm, std::max(0.0, radiusUm - wallUm))};
    return strayPoints(wallLoops(part, hollow, count, wallUm / count), part, hollow, count, wallUm / count);
}

} // namespace slicertest
