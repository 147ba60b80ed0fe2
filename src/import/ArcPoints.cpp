#include "import/ArcPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arcpoints {

namespace {

engine::Vec2 pointAt(double cx, double cy, double radius, double angle)
{
    return {static_cast<float>(cx + std::cos(angle) * radius), static_cast<float>(cy + std::sin(angle) * radius)};
}

} // namespace

double sweepWithinTurn(double sweep, double turn)
{
    // Rounding can take a sweep of exactly none or one turn a hair outside: such a sweep stays as it is.
    const double slack = turn * 1e-9;
    if (sweep >= -slack && sweep <= turn + slack)
        return sweep;
    const double part = std::fmod(sweep, turn);
    return part < 0.0 ? part + turn : part;
}

int chordCount(double sweep, double radius, int minimum)
{
    return clampedCount(std::fabs(sweep) / (0.5 / radius), minimum, std::max(minimum, kMaxCurvePoints));
}

bool appendArc(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius,
               double start, double sweep, int first)
{
    const int n = chordCount(sweep, radius, 6);
    if (!budget.spend(static_cast<size_t>(std::max(0, n + 1 - first))))
        return false;
    for (int i = first; i <= n; ++i)
        out.push_back(pointAt(cx, cy, radius, i * sweep / n + start));
    return true;
}

bool appendCircle(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius)
{
    const int n = chordCount(6.2831855f, radius, 6);
    if (!budget.spend(static_cast<size_t>(n)))
        return false;
    const float degree = static_cast<float>(kDegree);
    for (int i = 0; i < n; ++i) {
        const float angle = (static_cast<float>(i) * 360.0f / static_cast<float>(n)) * degree;
        out.push_back(pointAt(cx, cy, radius, angle));
    }
    return true;
}

bool appendEllipse(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double mx,
                   double my, double ratio, double t1, double t2)
{
    double sweep = t2 - t1;
    if (t1 > t2)
        sweep += 2.0 * std::numbers::pi;
    sweep = sweepWithinTurn(sweep, 2.0 * std::numbers::pi);
    const double major = std::hypot(mx, my);
    const int n = chordCount(sweep, std::min(major, major * std::fabs(ratio)), 20);
    if (!budget.spend(static_cast<size_t>(n) + 1))
        return false;
    for (int i = 0; i <= n; ++i) {
        const double t = i * sweep / n + t1;
        const double c = std::cos(t);
        const double s = std::sin(t) * ratio;
        out.push_back({static_cast<float>(cx + c * mx - s * my), static_cast<float>(cy + c * my + s * mx)});
    }
    return true;
}

bool appendBulge(std::vector<engine::Vec2>& out, PointBudget& budget, double x1, double y1, double x2, double y2,
                 double bulge)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (bulge == 0.0 || !std::isfinite(bulge) || (dx == 0.0 && dy == 0.0))
        return true;
    // The centre lies on the chord's perpendicular bisector, (1 - b^2) / 4b chord lengths off the middle.
    const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
    const double cx = (x1 + x2) / 2.0 - dy * offset;
    const double cy = (y1 + y2) / 2.0 + dx * offset;
    const double radius = std::hypot(x1 - cx, y1 - cy);
    const double sweep = 4.0 * std::atan(bulge);
    const double start = std::atan2(y1 - cy, x1 - cx);
    const int n = chordCount(sweep, radius, 6);
    if (!budget.spend(static_cast<size_t>(n - 1)))
        return false;
    for (int i = 1; i < n; ++i)
        out.push_back(pointAt(cx, cy, radius, i * sweep / n + start));
    return true;
}

} // namespace arcpoints
