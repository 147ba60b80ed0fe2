#include "geometry/BSplineCurve.h"

#include "engine/math/Vec3.h"
#include "geometry/PointBudget.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Vec2;
using engine::Vec3;

namespace {

// Up-front reservation only; headers may declare more than a file holds.
constexpr int32_t MAX_RESERVE = 1 << 16;
constexpr float SAMPLE_SPACING = 0.005f;
constexpr int MIN_SPAN_SAMPLES = 20;

size_t reserveCount(int32_t declared)
{
    return static_cast<size_t>(std::clamp(declared, 0, MAX_RESERVE));
}

// The parameter step: SAMPLE_SPACING, or wider when the sampled range would exceed a curve's points.
float sampleSpacing(float range)
{
    const float widest = range / static_cast<float>(kMaxCurvePoints);
    return widest > SAMPLE_SPACING ? widest : SAMPLE_SPACING;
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

Vec2 BSplineCurve::evaluate(int i, int r, int p, float u) const
{
    return deBoor(i, r, p, u, usesWeights());
}

Vec2 BSplineCurve::deBoor(int i, int r, int p, float u, bool rational) const
{
    // De Boor's triangle for span i from level 0 up to level r, on homogeneous points (w x, w y, w).
    const int count = static_cast<int>(controlPoints.size());
    const int knotCount = static_cast<int>(knots.size());
    if (r < 0 || p < 0 || r > kMaxDegree)
        return Vec2::ZERO;
    std::array<Vec3, kMaxDegree + 1> d{};
    for (int j = 0; j <= r; ++j) {
        const int index = i - r + j;
        if (index < 0 || index >= count)
            continue;
        const float w = rational ? weightAt(index) : 1.0f;
        d[j] = Vec3(controlPoints[index].x * w, controlPoints[index].y * w, w);
    }
    for (int level = 1; level <= r; ++level) {
        for (int j = r; j >= level; --j) {
            const int index = i - r + j;
            const int upper = index + p - level + 1;
            float alpha = 0.0f;
            if (index >= 0 && upper < knotCount && upper >= 0 && index < knotCount) {
                const float difference = knots[upper] - knots[index];
                if (difference != 0.0f)
                    alpha = (u - knots[index]) / difference;
            }
            d[j] = d[j - 1] * (1.0f - alpha) + d[j] * alpha;
        }
    }
    const Vec3& point = d[r];
    if (!rational)
        return {point.x, point.y};
    return point.z != 0.0f ? Vec2(point.x / point.z, point.y / point.z) : Vec2(point.x, point.y);
}

bool BSplineCurve::tessellate(std::vector<Vec2>& out, PointBudget& budget) const
{
    const int p = degree;
    const int n = static_cast<int>(controlPoints.size());
    if (p < 1 || p > kMaxDegree || knots.size() != static_cast<size_t>(n) + static_cast<size_t>(p) + 1)
        return false;
    const bool rational = usesWeights();
    const float spacing = n > p ? sampleSpacing(knots[n] - knots[p]) : SAMPLE_SPACING;
    int lastSpan = -1;
    for (int i = p; i < n; ++i) {
        const float start = knots[i];
        const float end = knots[i + 1];
        const float span = end - start;
        if (!(span > 0.0f))
            continue;
        const int samples = clampedCount(span / spacing, MIN_SPAN_SAMPLES, kMaxCurvePoints);
        if (!budget.spend(static_cast<size_t>(samples) + 1))
            return false;
        const float h = span / static_cast<float>(samples);
        float u = start;
        for (int s = 0; s <= samples && u < end; ++s) {
            out.push_back(deBoor(i, p, p, u, rational));
            const float next = u + h;
            if (!(next > u))
                break;
            u = next;
        }
        lastSpan = i;
    }
    if (lastSpan >= 0) {
        if (!budget.spend(1))
            return false;
        out.push_back(deBoor(lastSpan, p, p, knots[lastSpan + 1], rational));
    }
    return true;
}
