#include "geometry/BSplineCurve.h"

#include "geometry/CSpline.h"
#include "geometry/PointBudget.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Vec2;

namespace {

// Up-front reservation only; headers may declare more than a file holds.
constexpr int32_t MAX_RESERVE = 1 << 16;

size_t reserveCount(int32_t declared)
{
    return static_cast<size_t>(std::clamp(declared, 0, MAX_RESERVE));
}

// A point in homogeneous form (w x, w y, w), so that rational spans are cut and evaluated as polynomial ones.
struct Homogeneous {
    double x = 0.0, y = 0.0, w = 0.0;

    Homogeneous towards(const Homogeneous& other, double alpha) const
    {
        return {x + (other.x - x) * alpha, y + (other.y - y) * alpha, w + (other.w - w) * alpha};
    }
    Vec2 projected() const
    {
        return w != 0.0 ? Vec2(static_cast<float>(x / w), static_cast<float>(y / w))
                        : Vec2(static_cast<float>(x), static_cast<float>(y));
    }
};

using SpanPoints = std::array<Homogeneous, BSplineCurve::kMaxDegree + 1>;

// One level of de Boor's triangle at x over points whose knot windows are `knot(j) .. knot(j + p - 1)`: every
// point j >= level takes x in place of the knot its window loses.
template <typename Knot>
void deBoorLevel(SpanPoints& points, int p, int level, double x, const Knot& knot)
{
    for (int j = p; j >= level; --j) {
        const double low = knot(j - 1);
        const double difference = knot(j + p - level) - low;
        const double alpha = difference != 0.0 ? (x - low) / difference : 0.0;
        points[j] = points[j - 1].towards(points[j], alpha);
    }
}

// The Bezier form of one span [a, b] of degree p: its p + 1 points and local knots k[0 .. 2p - 1], the span
// between k[p - 1] = a and k[p] = b. Inserting a, then b, until each fills a whole window (each a de Boor
// triangle) leaves the points whose windows are a^(p-m) b^m.
SpanPoints bezierForm(SpanPoints points, int p, const float* k)
{
    const double a = k[p - 1];
    const double b = k[p];
    SpanPoints towardsB;
    towardsB[p] = points[p];
    for (int level = 1; level <= p; ++level) {
        deBoorLevel(points, p, level, a, [k](int index) { return static_cast<double>(k[index]); });
        towardsB[p - level] = points[p];
    }
    // The windows of towardsB are a^p followed by k[p ..]: insert b into them.
    SpanPoints bezier;
    bezier[0] = towardsB[0];
    for (int level = 1; level <= p; ++level) {
        deBoorLevel(towardsB, p, level, b,
                    [k, p, a](int index) { return index < p ? a : static_cast<double>(k[index]); });
        bezier[level] = towardsB[level];
    }
    return bezier;
}

// The longest second difference of the span's Bezier points, as drawn.
double longestSecondDifference(const SpanPoints& bezier, int p)
{
    double longest = 0.0;
    for (int i = 0; i + 2 <= p; ++i) {
        const Vec2 difference = bezier[i].projected() - bezier[i + 1].projected() * 2.0f + bezier[i + 2].projected();
        longest = std::max(longest, static_cast<double>(difference.length()));
    }
    return longest;
}

// Bernstein weights C(p, k) of the curve's degree.
using Binomials = std::array<double, BSplineCurve::kMaxDegree + 1>;

Binomials binomials(int p)
{
    Binomials c{};
    c[0] = 1.0;
    for (int k = 1; k <= p; ++k)
        c[k] = c[k - 1] * static_cast<double>(p - k + 1) / static_cast<double>(k);
    return c;
}

// The Bezier curve at t, by Horner's rule in t / (1 - t) on the half nearer t = 0 and in (1 - t) / t on the
// other: a number of steps linear in the degree.
Vec2 bezierPoint(const SpanPoints& bezier, const Binomials& c, int p, double t)
{
    const bool nearStart = t <= 0.5;
    const double s = nearStart ? t / (1.0 - t) : (1.0 - t) / t;
    Homogeneous sum;
    for (int i = 0; i <= p; ++i) {
        const int k = nearStart ? p - i : i;
        sum = {sum.x * s + bezier[k].x * c[k], sum.y * s + bezier[k].y * c[k], sum.w * s + bezier[k].w * c[k]};
    }
    const double scale = std::pow(nearStart ? 1.0 - t : t, p);
    return Homogeneous{sum.x * scale, sum.y * scale, sum.w * scale}.projected();
}

} // namespace

BSplineCurve::BSplineCurve(int32_t degree, int32_t controlPointCount, int32_t knotCount)
    : degree(degree), controlPointCount(controlPointCount)
{
    controlPoints.reserve(reserveCount(controlPointCount));
    weights.reserve(reserveCount(controlPointCount));
    knots.reserve(reserveCount(knotCount));
}

bool BSplineCurve::usesWeights() const
{
    for (size_t i = 0; i < controlPoints.size(); ++i)
        if (weightAt(static_cast<int>(i)) != 1.0f)
            return true;
    return false;
}

// Missing, non-positive or non-finite weights count as 1.
float BSplineCurve::weightAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(weights.size()))
        return 1.0f;
    const float w = weights[index];
    return std::isfinite(w) && w > 0.0f ? w : 1.0f;
}

bool BSplineCurve::tessellate(std::vector<Vec2>& out, PointBudget& budget, double drawnScale) const
{
    const int p = degree;
    const int n = static_cast<int>(controlPoints.size());
    if (p < 1 || p > kMaxDegree || knots.size() != static_cast<size_t>(n) + static_cast<size_t>(p) + 1)
        return false;
    const bool rational = usesWeights();
    const Binomials c = binomials(p);
    const int minimum = std::min(p, kMinSpanChords);
    SpanPoints lastSpan;
    bool anySpan = false;
    for (int i = p; i < n; ++i) {
        if (!(knots[i + 1] > knots[i]))
            continue;
        if (!budget.spend(static_cast<size_t>(p) + 1))
            return false;
        SpanPoints points;
        for (int j = 0; j <= p; ++j) {
            const int index = i - p + j;
            const double w = rational ? weightAt(index) : 1.0;
            points[j] = {controlPoints[index].x * w, controlPoints[index].y * w, w};
        }
        const SpanPoints bezier = bezierForm(points, p, &knots[i - p + 1]);
        const int chords = bezierChordCount(p, longestSecondDifference(bezier, p) * drawnScale, kChordTolerance,
                                            minimum, kMaxSpanChords);
        if (!budget.spend(static_cast<size_t>(chords)))
            return false;
        for (int s = 0; s < chords; ++s)
            out.push_back(bezierPoint(bezier, c, p, static_cast<double>(s) / chords));
        lastSpan = bezier;
        anySpan = true;
    }
    if (anySpan) {
        if (!budget.spend(1))
            return false;
        out.push_back(lastSpan[p].projected());
    }
    return true;
}
