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
               double start, double sweep, int first, double drawnScale)
{
    const int n = chordCount(sweep, radius * drawnScale, 6);
    if (!budget.spend(static_cast<size_t>(std::max(0, n + 1 - first))))
        return false;
    for (int i = first; i <= n; ++i)
        out.push_back(pointAt(cx, cy, radius, i * sweep / n + start));
    return true;
}

bool appendCircle(std::vector<engine::Vec2>& out, PointBudget& budget, double cx, double cy, double radius,
                  double drawnScale)
{
    const int n = chordCount(6.2831855f, radius * drawnScale, 6);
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
                   double my, double ratio, double t1, double t2, double drawnScale)
{
    double sweep = t2 - t1;
    if (t1 > t2)
        sweep += 2.0 * std::numbers::pi;
    sweep = sweepWithinTurn(sweep, 2.0 * std::numbers::pi);
    const double major = std::hypot(mx, my);
    const int n = chordCount(sweep, std::min(major, major * std::fabs(ratio)) * drawnScale, 20);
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
                 double bulge, double drawnScale)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double chord = std::hypot(dx, dy);
    // The arc's height over its chord is |bulge| * chord / 2: below what an outline can show, it is the chord.
    if (!std::isfinite(bulge) || !std::isfinite(chord) || std::fabs(bulge) * chord / 2.0 * drawnScale < kBulgePrecisionMm)
        return true;
    // The centre lies on the chord's perpendicular bisector, (1/b - b) / 4 chords to the left of its middle.
    // Each point is taken from the start vertex along and across the chord, so a centre far away (a flat
    // arc) costs no precision and no point of an arc within a half turn lies beyond the chord's ends.
    const double offset = (1.0 / bulge - bulge) / 4.0 * chord;
    const double sweep = 4.0 * std::atan(bulge);
    const double radius = std::hypot(chord / 2.0, offset);
    const int n = chordCount(sweep, radius * drawnScale, 6);
    if (!budget.spend(static_cast<size_t>(n - 1)))
        return false;
    const double ux = dx / chord, uy = dy / chord; // along the chord; (-uy, ux) across it, to the left
    for (int i = 1; i < n; ++i) {
        const double angle = i * sweep / n;
        const double turned = 2.0 * std::pow(std::sin(angle / 2.0), 2.0); // 1 - cos, without cancellation
        const double sine = std::sin(angle);
        const double along = chord / 2.0 * turned + offset * sine;
        const double across = offset * turned - chord / 2.0 * sine;
        out.push_back({static_cast<float>(x1 + along * ux - across * uy),
                       static_cast<float>(y1 + along * uy + across * ux)});
    }
    return true;
}

} // namespace arcpoints
