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

} // namespace

OBB2D::OBB2D(const std::vector<Vec2>& points)
{
    const std::vector<Vec2> hull = convexHull(points);
    if (hull.empty())
        return;
    double bestArea = std::numeric_limits<double>::infinity();
    // One candidate direction per hull edge (a single point or segment still yields its axis-aligned box).
    for (size_t i = 0; i < std::max<size_t>(hull.size(), 1); ++i) {
        const Vec2 edge = hull.size() > 1 ? hull[(i + 1) % hull.size()] - hull[i] : Vec2(1.0f, 0.0f);
        const double length = std::hypot(static_cast<double>(edge.x), static_cast<double>(edge.y));
        if (length == 0.0)
            continue;
        const double ux = edge.x / length, uy = edge.y / length;
        double minU = std::numeric_limits<double>::infinity(), maxU = -minU, minV = minU, maxV = -minU;
        for (const Vec2& p : hull) {
            const double u = p.x * ux + p.y * uy;
            const double v = -p.x * uy + p.y * ux;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
        const double area = (maxU - minU) * (maxV - minV);
        if (!(area < bestArea))
            continue;
        bestArea = area;
        const double cu = (minU + maxU) / 2.0, cv = (minV + maxV) / 2.0;
        centre = Vec2(static_cast<float>(cu * ux - cv * uy), static_cast<float>(cu * uy + cv * ux));
        axisU = Vec2(static_cast<float>(ux), static_cast<float>(uy));
        axisV = Vec2(static_cast<float>(-uy), static_cast<float>(ux));
        halfU = static_cast<float>((maxU - minU) / 2.0);
        halfV = static_cast<float>((maxV - minV) / 2.0);
    }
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
