#include "engine/math/OBB2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

double crossOf(const Vec2& o, const Vec2& a, const Vec2& b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Andrew's monotone chain; collinear points dropped, counter-clockwise.
std::vector<Vec2> convexHull(std::vector<Vec2> points)
{
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    std::vector<Vec2> hull(2 * points.size());
    size_t k = 0;
    for (const Vec2& p : points) {
        while (k >= 2 && crossOf(hull[k - 2], hull[k - 1], p) <= 0.0)
            --k;
        hull[k++] = p;
    }
    const size_t lower = k + 1;
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && crossOf(hull[k - 2], hull[k - 1], points[i]) <= 0.0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// A rectangle around the hull with one side on a hull edge: positions along that edge (u) and away from it (v).
struct EdgeFrame {
    double ux = 1.0, uy = 0.0;
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;

    double area() const { return (maxU - minU) * (maxV - minV); }
};

double along(const Vec2& p, double ux, double uy) { return p.x * ux + p.y * uy; }
double across(const Vec2& p, double ux, double uy) { return -p.x * uy + p.y * ux; }

} // namespace

OBB2D::OBB2D(const std::vector<Vec2>& points)
{
    const std::vector<Vec2> hull = convexHull(points);
    if (hull.empty())
        return;
    const size_t h = hull.size();
    auto at = [&](size_t index) -> const Vec2& { return hull[index % h]; };
    // Rotating calipers: for each hull edge in turn, the farthest point ahead along the edge, the farthest
    // point away from it and the farthest point behind only ever move forward around the hull, so each
    // index goes round at most once. The hull is counter-clockwise, so it lies to the left of every edge.
    size_t ahead = 0, away = 0, behind = 0;
    EdgeFrame best;
    double bestArea = std::numeric_limits<double>::infinity();
    // A single point or a segment still yields its box (axis-aligned for a point).
    const size_t edges = h > 1 ? h : 1;
    for (size_t i = 0; i < edges; ++i) {
        const Vec2 edge = h > 1 ? at(i + 1) - hull[i] : Vec2(1.0f, 0.0f);
        const double length = std::hypot(static_cast<double>(edge.x), static_cast<double>(edge.y));
        if (length == 0.0)
            continue;
        const double ux = edge.x / length, uy = edge.y / length;
        ahead = std::max(ahead, i + 1);
        for (size_t steps = 0; steps < h && along(at(ahead + 1), ux, uy) > along(at(ahead), ux, uy); ++steps)
            ++ahead;
        away = std::max(away, ahead);
        for (size_t steps = 0; steps < h && across(at(away + 1), ux, uy) > across(at(away), ux, uy); ++steps)
            ++away;
        behind = std::max(behind, away);
        for (size_t steps = 0; steps < h && along(at(behind + 1), ux, uy) < along(at(behind), ux, uy); ++steps)
            ++behind;
        EdgeFrame frame{ux, uy};
        const double start = along(hull[i], ux, uy);
        frame.minU = std::min(along(at(behind), ux, uy), start);
        frame.maxU = std::max(along(at(ahead), ux, uy), start);
        frame.minV = across(hull[i], ux, uy);
        frame.maxV = std::max(across(at(away), ux, uy), frame.minV);
        if (frame.area() < bestArea) {
            bestArea = frame.area();
            best = frame;
        }
    }
    const double cu = (best.minU + best.maxU) / 2.0, cv = (best.minV + best.maxV) / 2.0;
    centre = Vec2(static_cast<float>(cu * best.ux - cv * best.uy), static_cast<float>(cu * best.uy + cv * best.ux));
    axisU = Vec2(static_cast<float>(best.ux), static_cast<float>(best.uy));
    axisV = Vec2(static_cast<float>(-best.uy), static_cast<float>(best.ux));
    halfU = static_cast<float>((best.maxU - best.minU) / 2.0);
    halfV = static_cast<float>((best.maxV - best.minV) / 2.0);
}

void OBB2D::project(const Vec2& axis, double& low, double& high) const
{
    const double middle = static_cast<double>(centre.x) * axis.x + static_cast<double>(centre.y) * axis.y;
    const double reach = halfU * std::fabs(static_cast<double>(axisU.dot(axis))) +
                         halfV * std::fabs(static_cast<double>(axisV.dot(axis)));
    low = middle - reach;
    high = middle + reach;
}

bool OBB2D::intersects(const OBB2D& other) const
{
    for (const Vec2& axis : {axisU, axisV, other.axisU, other.axisV}) {
        double low1 = 0.0, high1 = 0.0, low2 = 0.0, high2 = 0.0;
        project(axis, low1, high1);
        other.project(axis, low2, high2);
        // A small tolerance keeps touching boxes together despite rounding of the axes.
        const double tolerance = 1e-5 * std::max({1.0, std::fabs(low1), std::fabs(high1), std::fabs(low2),
                                                  std::fabs(high2)});
        if (high1 + tolerance < low2 || high2 + tolerance < low1)
            return false;
    }
    return true;
}

} // namespace engine
