/*
 * Evaluates curve records and flattens them into runs of 2D points. getPoint builds a cubic
 * Hermite segment between two points, with tangents from the neighbouring chords scaled by 1 - c,
 * and getBezierPoint sums the Bernstein form. Flattener takes the records in order: lines give
 * their ends, Bezier curves get equal parameter steps, and arcs are sampled from their centre
 * form. Each run is paid from a PointBudget before anything is appended, and points no farther
 * than minDist from the last kept one are dropped.
 */
#include "geometry/CSpline.h"

#include "geometry/PointBudget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using engine::Vec2;
using engine::Vec3;

CSpline& CSpline::operator=(const CSpline& other)
{
    if (this == &other)
        return *this;
    flag = other.flag;
    std::copy(std::begin(other.indices), std::end(other.indices), std::begin(indices));
    points = other.points;
    type = other.type;
    return *this;
}

namespace {

constexpr float SHORT_SEGMENT = 1e-6f;

// Cubic Hermite basis: t = 0 gives pa and t = 1 gives pb, with m0 and m1 as the tangents there.
// The weights h00 and h01 always sum to 1.
Vec3 hermite(const Vec3& pa, const Vec3& m0, const Vec3& pb, const Vec3& m1, float t)
{
    const float h00 = (t - 1.0f) * (t - 1.0f) * (2.0f * t + 1.0f);
    const float h10 = t * (1.0f - t) * (1.0f - t);
    const float h01 = t * t * (3.0f - 2.0f * t);
    const float h11 = t * t * (t - 1.0f);
    return pa * h00 + m0 * h10 + pb * h01 + m1 * h11;
}

Vec3 openSegmentPoint(const std::vector<Vec3>& P, int i, float c, float t)
{
    const int n = static_cast<int>(P.size());
    if (i < 0 || i + 1 >= n)
        return Vec3::ZERO;
    // A segment shorter than SHORT_SEGMENT gives its start point for every t.
    if ((P[i + 1] - P[i]).length() < SHORT_SEGMENT)
        return P[i];
    if (n < 3)
        return P[i] * (1.0f - t) + P[i + 1] * t;
    // Tension c scales every tangent: c = 0 keeps the averaged chords and c = 1 zeroes them.
    const float scale = 1.0f - c;
    Vec3 m0;
    if (i > 0) {
        m0 = ((P[i] - P[i - 1]) + (P[i + 1] - P[i])) * 0.5f * scale;
    } else {
        // At the first point, a phantom point stands in for the missing P[-1]: P1 moved further
        // from the midpoint of P0 and P2 by half their gap. For (0,0), (1,0), (2,0) the phantom is
        // (1,0), so m0 = (1,0).
        const Vec3 phantom = P[1] + (P[1] - (P[0] + P[2]) / 2.0f) / 2.0f;
        m0 = (phantom - P[0]) * scale;
    }
    Vec3 m1;
    if (i + 2 < n) {
        m1 = ((P[i + 1] - P[i]) + (P[i + 2] - P[i + 1])) * 0.5f * scale;
    } else {
        // The last segment mirrors this at its end. Here i is at least 1, because n >= 3 and i + 2
        // >= n, so P[i - 1] exists.
        const Vec3 phantom = P[i] + (P[i] - (P[i - 1] + P[i + 1]) / 2.0f) / 2.0f;
        m1 = (P[i + 1] - phantom) * scale;
    }
    return hermite(P[i], m0, P[i + 1], m1, t);
}

// Adds or takes only one period, which is enough for i - 1 and i + 2 when i is in 0..n-1 and n >=
// 2. With n = 1 the segment has zero length and returns before they are used.
int wrapOnce(int index, int n)
{
    if (index < 0)
        return index + n;
    if (index >= n)
        return index - n;
    return index;
}

Vec3 closedSegmentPoint(const std::vector<Vec3>& P, int i, float c, float t)
{
    const int n = static_cast<int>(P.size());
    if (i < 0 || i >= n)
        return Vec3::ZERO;
    const int a = i;
    const int b = wrapOnce(i + 1, n);
    if ((P[b] - P[a]).length() < SHORT_SEGMENT)
        return P[i];
    const int before = wrapOnce(i - 1, n);
    const int after = wrapOnce(i + 2, n);
    const float scale = 1.0f - c;
    const Vec3 m0 = ((P[a] - P[before]) + (P[b] - P[a])) * 0.5f * scale;
    const Vec3 m1 = ((P[b] - P[a]) + (P[after] - P[b])) * 0.5f * scale;
    return hermite(P[a], m0, P[b], m1, t);
}

float powerBySquaring(float base, int exponent)
{
    // Exponent 0 gives 1 even for base 0, so at t = 0 only the first Bernstein weight is 1 and the
    // curve starts exactly at point 0.
    float result = 1.0f;
    while (exponent > 0) {
        if (exponent & 1)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

// C(m, i) as the product (i+1)...m divided by (m-i)!, in double so that long control polygons do not overflow.
double binomial(int m, int i)
{
    double numerator = 1.0;
    for (int k = i + 1; k <= m; ++k)
        numerator *= k;
    double denominator = 1.0;
    for (int k = 2; k <= m - i; ++k)
        denominator *= k;
    return numerator / denominator;
}

} // namespace

Vec3 CSpline::getPoint(int i, float c, float t) const
{
    if (type == SPLINE_OPEN)
        return openSegmentPoint(points, i, c, t);
    if (type == SPLINE_CLOSED)
        return closedSegmentPoint(points, i, c, t);
    return Vec3::ZERO;
}

Vec3 CSpline::getBezierPoint(float t) const
{
    if (type != SPLINE_BEZIER || points.empty())
        return Vec3::ZERO;
    // The degree m is one less than the point count: three points give a quadratic with weights
    // (1-t)^2, 2t(1-t) and t^2.
    const int m = static_cast<int>(points.size()) - 1;
    Vec3 sum;
    for (int i = 0; i <= m; ++i) {
        const float weight =
            static_cast<float>(binomial(m, i)) * powerBySquaring(t, i) * powerBySquaring(1.0f - t, m - i);
        sum += points[i] * weight;
    }
    return sum;
}

float CSpline::getLength(int k) const
{
    const int n = static_cast<int>(points.size());
    if (k <= 0 || n == 0)
        return 0.0f;
    float length = 0.0f;
    Vec3 previous = points[0];
    // j % n wraps, so k = n also adds the chord from the last point back to point 0: four points
    // give P0P1 + P1P2 + P2P3 + P3P0.
    for (int j = 1; j <= k; ++j) {
        const Vec3& current = points[j % n];
        length += (current - previous).length();
        previous = current;
    }
    return length;
}

namespace {

constexpr int MIN_SAMPLES = 10;

// Chords of a Bezier curve too long for the cap at the usual step: enough for each to stay within
// kHugeCurveTolerance of `length` (its control polygon's) from the curve, at most the cap.
int hugeBezierPointCount(const std::vector<Vec3>& P, float length)
{
    // With fewer than three points there is no second difference, so it stays 0 and
    // bezierChordCount returns the minimum.
    double secondDifference = 0.0;
    for (size_t i = 0; i + 2 < P.size(); ++i)
        secondDifference = std::max(
            secondDifference, static_cast<double>((P[i] - P[i + 1] * 2.0f + P[i + 2]).length()));
    return bezierChordCount(static_cast<int>(P.size()) - 1, secondDifference,
                            kHugeCurveTolerance * static_cast<double>(length), MIN_SAMPLES, kMaxClippedCurvePoints);
}

class Flattener {
public:
    Flattener(std::vector<Vec2>& out, float step, float minDist, PointBudget& budget)
        : m_out(out), m_step(step), m_minDist(minDist), m_budget(budget)
    {
    }

    // False when the budget ran out; nothing of the record is added then.
    bool add(const CSpline& spline)
    {
        if (spline.points.empty())
            return true;
        switch (spline.type) {
        case SPLINE_LINE:
            return addLine(spline.points);
        case SPLINE_BEZIER:
            return addBezier(spline);
        case SPLINE_ARC:
            return spline.points.size() < 5 || addArc(spline.points);
        default:
            return true;
        }
    }

private:
    void candidate(const Vec2& p)
    {
        // The test is strictly farther than minDist, so a point exactly minDist from the last kept
        // one is dropped.
        if (m_out.empty() || m_out.back().distance(p) > m_minDist)
            m_out.push_back(p);
    }
    void candidate(const Vec3& p) { candidate(Vec2(p.x, p.y)); }

    bool addLine(const std::vector<Vec3>& P)
    {
        if (!m_budget.spend(2))
            return false;
        candidate(P[0]);
        if (P.size() >= 2)
            candidate(P[1]);
        return true;
    }

    bool addBezier(const CSpline& spline)
    {
        const float length = spline.getLength(static_cast<int>(spline.points.size()));
        // The length includes the closing chord, since getLength gets the point count as k. Where
        // length / step passes the cap, the count comes from the control points' bend instead,
        // with a tolerance proportional to that length.
        const int n = length / m_step <= static_cast<float>(kMaxClippedCurvePoints)
                          ? curvePointCount(length, m_step, MIN_SAMPLES, kMaxClippedCurvePoints)
                          : hugeBezierPointCount(spline.points, length);
        if (!m_budget.spend(static_cast<size_t>(n) + 1))
            return false;
        const float dt = 1.0f / static_cast<float>(n);
        const Vec3& first = spline.points[0];
        // A curve that starts within minDist of the last kept point skips its first sample,
        // although the budget has already paid for it.
        const bool repeatsLast = !m_out.empty() && m_out.back().distance(Vec2(first.x, first.y)) < m_minDist;
        for (int i = repeatsLast ? 1 : 0; i <= n; ++i)
            candidate(spline.getBezierPoint(static_cast<float>(i) * dt));
        return true;
    }

    bool addArc(const std::vector<Vec3>& P)
    {
        std::vector<Vec2> samples;
        if (!sampleArcSegment(P, m_step, kMaxClippedCurvePoints, m_budget, samples))
            return false;
        for (const Vec2& sample : samples)
            candidate(sample);
        return true;
    }

    std::vector<Vec2>& m_out;
    float m_step;
    float m_minDist;
    PointBudget& m_budget;
};

// Angle from a to b: unsigned angle, negative when the cross product is negative; pi/2 for short vectors.
double signedVectorAngle(double ax, double ay, double bx, double by)
{
    // Near-zero vectors have no direction, so pi/2 stands in. The sign comes from the cross
    // product, so the result lies in -pi..pi.
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    double angle = std::numbers::pi / 2.0;
    if (lengths >= 1e-6)
        angle = std::acos(std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0));
    return ax * by - ay * bx < 0.0 ? -angle : angle;
}

int arcFlag(float stored) { return std::isnan(stored) ? 0 : clampedCount(stored, -2, 2); }

// An elliptic arc in centre form: centre, radii, rotation, start angle and sweep.
struct CentreArc {
    double cx = 0.0, cy = 0.0;
    double rx = 0.0, ry = 0.0;
    double cosPhi = 1.0, sinPhi = 0.0;
    double theta1 = 0.0, dtheta = 0.0;
};

// Endpoint to centre form (x1', y1' from the half chord, centre from the radicand, then the angles) in double
// precision, with radii scaled up when too small to reach the end point and the radicand clamped at 0.
CentreArc toCentreForm(const std::vector<Vec3>& P, double rx, double ry)
{
    CentreArc arc;
    const double x1 = P[0].x, y1 = P[0].y;
    const double x2 = P[4].x, y2 = P[4].y;
    const double phi = P[2].x * std::numbers::pi / 180.0;
    const int largeArc = arcFlag(P[3].x);
    const int sweep = arcFlag(P[3].y);
    arc.cosPhi = std::cos(phi);
    arc.sinPhi = std::sin(phi);

    const double hx = (x1 - x2) / 2.0;
    const double hy = (y1 - y2) / 2.0;
    const double x1p = arc.cosPhi * hx + arc.sinPhi * hy;
    const double y1p = -arc.sinPhi * hx + arc.cosPhi * hy;

    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // A lambda above 1 means the radii cannot span the end points, so both grow by sqrt(lambda).
    // For rx = ry = 1 and ends 4 apart along x: x1p = 2, lambda = 4, the radii become 2, the
    // radicand is 0 and the centre is the chord's midpoint, giving a half circle.
    if (lambda > 1.0) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    // The denominator is zero only when the half chord is. Rounding can push the radicand a little
    // below 0, which is why it is clamped.
    const double radicand = denominator > 0.0 ? (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / denominator : 0.0;
    const double k = std::sqrt(std::max(0.0, radicand));
    double cxp = k * rx * y1p / ry;
    double cyp = -k * ry * x1p / rx;
    if (largeArc == sweep) {
        cxp = -cxp;
        cyp = -cyp;
    }
    arc.cx = arc.cosPhi * cxp - arc.sinPhi * cyp + (x1 + x2) / 2.0;
    arc.cy = arc.sinPhi * cxp + arc.cosPhi * cyp + (y1 + y2) / 2.0;
    arc.rx = rx;
    arc.ry = ry;

    // Start and end as vectors from the centre, scaled to the unit circle. theta1 is the start's
    // angle from the x axis and dtheta the turn from start to end.
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    arc.theta1 = signedVectorAngle(1.0, 0.0, ux, uy);
    arc.dtheta = signedVectorAngle(ux, uy, vx, vy);
    // In the branches below, sweep 0 runs with falling angle and sweep 1 with rising angle, so
    // dtheta moves by a full turn to match: +pi/2 with sweep 0 becomes -3pi/2.
    if (arc.dtheta == 0.0 && largeArc != 0) // end points too close to tell apart: the long way is a full turn
        arc.dtheta = sweep == 0 ? -2.0 * std::numbers::pi : 2.0 * std::numbers::pi;
    else if (sweep == 0 && arc.dtheta > 0.0)
        arc.dtheta -= 2.0 * std::numbers::pi;
    else if (sweep == 1 && arc.dtheta < 0.0)
        arc.dtheta += 2.0 * std::numbers::pi;
    return arc;
}

} // namespace

int bezierChordCount(int degree, double secondDifference, double tolerance, int minimum, int maximum)
{
    // Solves d (d - 1) M / (8 n^2) <= tolerance for n. For example, degree 3, M = 8 and tolerance
    // 0.01 give sqrt(600) = 24.5, so 25 before clamping.
    const double d = static_cast<double>(degree);
    return clampedCount(std::ceil(std::sqrt(d * (d - 1.0) * secondDifference / (8.0 * tolerance))), minimum, maximum);
}

bool sampleArcSegment(const std::vector<Vec3>& P, float step, int maxSamples, PointBudget& budget,
                      std::vector<Vec2>& out)
{
    // Equal end points draw nothing, and fewer than five points cannot describe an arc; both count
    // as success.
    if (P.size() < 5 || (P[0].x == P[4].x && P[0].y == P[4].y))
        return true;
    const double rx = std::fabs(P[1].x);
    const double ry = std::fabs(P[1].y);
    if (rx == 0.0 || ry == 0.0) {
        if (!budget.spend(2))
            return false;
        out.emplace_back(P[0].x, P[0].y);
        out.emplace_back(P[4].x, P[4].y);
        return true;
    }
    const CentreArc arc = toCentreForm(P, rx, ry);
    // The count uses the radii as grown in toCentreForm, capped at the lower of maxSamples and
    // kMaxCurvePoints.
    const int n = curvePointCount(arc.rx + arc.ry, step, MIN_SAMPLES, std::min(maxSamples, kMaxCurvePoints));
    if (!budget.spend(static_cast<size_t>(n) + 1))
        return false;
    for (int i = 0; i <= n; ++i) {
        // i runs from 0 to n, so both ends are sampled. The last point is computed from dtheta and
        // can differ from P[4] by rounding.
        const double a = arc.theta1 + i * arc.dtheta / n;
        const double X = arc.rx * std::cos(a);
        const double Y = arc.ry * std::sin(a);
        out.emplace_back(static_cast<float>(arc.cosPhi * X - arc.sinPhi * Y + arc.cx),
                         static_cast<float>(arc.sinPhi * X + arc.cosPhi * Y + arc.cy));
    }
    return true;
}

bool flattenSplinePath(const std::vector<CSpline>& splines, std::vector<Vec2>& out, float step, float minDist,
                       PointBudget& budget)
{
    // Records are added in order, and the loop stops at the first one the budget refuses; records
    // before it stay in out.
    Flattener flattener(out, step, minDist, budget);
    for (const CSpline& spline : splines)
        if (!flattener.add(spline))
            return false;
    return true;
}

void flattenSplinePath(const std::vector<CSpline>& splines, std::vector<Vec2>& out, float step, float minDist)
{
    // The result of the budgeted call is discarded, so this overload cannot report a refusal.
    PointBudget budget;
    flattenSplinePath(splines, out, step, minDist, budget);
}
