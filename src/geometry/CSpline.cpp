#include "geometry/CSpline.h"

#include "engine/math/MathBase.h"

#include <algorithm>
#include <cmath>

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
    if ((P[i + 1] - P[i]).length() < SHORT_SEGMENT)
        return P[i];
    if (n < 3)
        return P[i] * (1.0f - t) + P[i + 1] * t;
    const float scale = 1.0f - c;
    Vec3 m0;
    if (i > 0) {
        m0 = ((P[i] - P[i - 1]) + (P[i + 1] - P[i])) * 0.5f * scale;
    } else {
        const Vec3 phantom = P[1] + (P[1] - (P[0] + P[2]) / 2.0f) / 2.0f;
        m0 = (phantom - P[0]) * scale;
    }
    Vec3 m1;
    if (i + 2 < n) {
        m1 = ((P[i + 1] - P[i]) + (P[i + 2] - P[i + 1])) * 0.5f * scale;
    } else {
        const Vec3 phantom = P[i] + (P[i] - (P[i - 1] + P[i + 1]) / 2.0f) / 2.0f;
        m1 = (P[i + 1] - phantom) * scale;
    }
    return hermite(P[i], m0, P[i + 1], m1, t);
}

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
    for (int j = 1; j <= k; ++j) {
        const Vec3& current = points[j % n];
        length += (current - previous).length();
        previous = current;
    }
    return length;
}

void CSpline::eraseSecondPoint()
{
    if (points.size() >= 2)
        points.erase(points.begin() + 1);
    else
        points.clear();
}

namespace {

// Most samples one record may produce; keeps absurd lengths from exhausting memory.
constexpr int MAX_SAMPLES = 1 << 20;
constexpr int MIN_SAMPLES = 10;

int sampleCount(float length, float step)
{
    const float count = length / step;
    if (!std::isfinite(count))
        return MIN_SAMPLES;
    return std::clamp(static_cast<int>(std::min(count, static_cast<float>(MAX_SAMPLES))), MIN_SAMPLES, MAX_SAMPLES);
}

class Flattener {
public:
    Flattener(std::vector<Vec2>& out, float step, float minDist) : m_out(out), m_step(step), m_minDist(minDist) {}

    void add(const CSpline& spline)
    {
        if (spline.points.empty())
            return;
        switch (spline.type) {
        case SPLINE_LINE:
            addLine(spline.points);
            break;
        case SPLINE_BEZIER:
            addBezier(spline);
            break;
        case SPLINE_ARC:
            if (spline.points.size() >= 5)
                addArc(spline.points);
            break;
        default:
            break;
        }
    }

private:
    void candidate(const Vec2& p)
    {
        if (m_out.empty() || m_out.back().distance(p) > m_minDist)
            m_out.push_back(p);
    }
    void candidate(const Vec3& p) { candidate(Vec2(p.x, p.y)); }

    void addLine(const std::vector<Vec3>& P)
    {
        candidate(P[0]);
        if (P.size() >= 2)
            candidate(P[1]);
    }

    void addBezier(const CSpline& spline)
    {
        const int n = sampleCount(spline.getLength(static_cast<int>(spline.points.size())), m_step);
        const float dt = 1.0f / static_cast<float>(n);
        const Vec3& first = spline.points[0];
        const bool repeatsLast = !m_out.empty() && m_out.back().distance(Vec2(first.x, first.y)) < m_minDist;
        for (int i = repeatsLast ? 1 : 0; i <= n; ++i)
            candidate(spline.getBezierPoint(static_cast<float>(i) * dt));
    }

    void addArc(const std::vector<Vec3>& P);

    std::vector<Vec2>& m_out;
    float m_step;
    float m_minDist;
};

// Angle from a to b: unsigned angle, negative when the cross product is negative; pi/2 for short vectors.
float signedVectorAngle(const Vec2& a, const Vec2& b)
{
    const float lengths = a.length() * b.length();
    float angle = engine::MATH_PI / 2.0f;
    if (lengths >= 1e-6f)
        angle = std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
    return a.cross(b) < 0.0f ? -angle : angle;
}

int arcFlag(float stored)
{
    if (std::isnan(stored))
        return 0;
    return static_cast<int>(std::clamp(stored, -2.0f, 2.0f));
}

// An elliptic arc in centre form: centre, radii, rotation, start angle and sweep.
struct CentreArc {
    float cx = 0.0f, cy = 0.0f;
    float rx = 0.0f, ry = 0.0f;
    float cosPhi = 1.0f, sinPhi = 0.0f;
    float theta1 = 0.0f, dtheta = 0.0f;
};

// Endpoint to centre form (x1', y1' from the half chord, centre from the radicand, then the angles),
// with radii scaled up when too small to reach the end point and the radicand clamped at 0.
CentreArc toCentreForm(const std::vector<Vec3>& P, float rx, float ry)
{
    CentreArc arc;
    const float x1 = P[0].x, y1 = P[0].y;
    const float x2 = P[4].x, y2 = P[4].y;
    const float phi = engine::degreesToRadians(P[2].x);
    const int largeArc = arcFlag(P[3].x);
    const int sweep = arcFlag(P[3].y);
    arc.cosPhi = std::cos(phi);
    arc.sinPhi = std::sin(phi);

    const float hx = (x1 - x2) / 2.0f;
    const float hy = (y1 - y2) / 2.0f;
    const float x1p = arc.cosPhi * hx + arc.sinPhi * hy;
    const float y1p = -arc.sinPhi * hx + arc.cosPhi * hy;

    const float lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0f) {
        const float grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const float rx2 = rx * rx;
    const float ry2 = ry * ry;
    const float denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    const float radicand = denominator > 0.0f ? (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / denominator : 0.0f;
    const float k = std::sqrt(std::max(0.0f, radicand));
    float cxp = k * rx * y1p / ry;
    float cyp = -k * ry * x1p / rx;
    if (largeArc == sweep) {
        cxp = -cxp;
        cyp = -cyp;
    }
    arc.cx = arc.cosPhi * cxp - arc.sinPhi * cyp + (x1 + x2) / 2.0f;
    arc.cy = arc.sinPhi * cxp + arc.cosPhi * cyp + (y1 + y2) / 2.0f;
    arc.rx = rx;
    arc.ry = ry;

    const Vec2 u((x1p - cxp) / rx, (y1p - cyp) / ry);
    const Vec2 v((-x1p - cxp) / rx, (-y1p - cyp) / ry);
    arc.theta1 = signedVectorAngle(Vec2(1.0f, 0.0f), u);
    arc.dtheta = signedVectorAngle(u, v);
    if (sweep == 0 && arc.dtheta > 0.0f)
        arc.dtheta -= 2.0f * engine::MATH_PI;
    else if (sweep == 1 && arc.dtheta < 0.0f)
        arc.dtheta += 2.0f * engine::MATH_PI;
    return arc;
}

void Flattener::addArc(const std::vector<Vec3>& P)
{
    std::vector<Vec2> samples;
    sampleArcSegment(P, m_step, MAX_SAMPLES, samples);
    for (const Vec2& sample : samples)
        candidate(sample);
}

} // namespace

void sampleArcSegment(const std::vector<Vec3>& P, float step, int maxSamples, std::vector<Vec2>& out)
{
    if (P.size() < 5 || (P[0].x == P[4].x && P[0].y == P[4].y))
        return;
    const float rx = std::fabs(P[1].x);
    const float ry = std::fabs(P[1].y);
    if (rx == 0.0f || ry == 0.0f) {
        out.emplace_back(P[0].x, P[0].y);
        out.emplace_back(P[4].x, P[4].y);
        return;
    }
    const CentreArc arc = toCentreForm(P, rx, ry);
    const int n = std::min(sampleCount(arc.rx + arc.ry, step), maxSamples);
    for (int i = 0; i <= n; ++i) {
        const float a = arc.theta1 + static_cast<float>(i) * arc.dtheta / static_cast<float>(n);
        const float X = arc.rx * std::cos(a);
        const float Y = arc.ry * std::sin(a);
        out.emplace_back(arc.cosPhi * X - arc.sinPhi * Y + arc.cx, arc.sinPhi * X + arc.cosPhi * Y + arc.cy);
    }
}

void flattenSplinePath(const std::vector<CSpline>& splines, std::vector<Vec2>& out, float step, float minDist)
{
    Flattener flattener(out, step, minDist);
    for (const CSpline& spline : splines)
        flattener.add(spline);
}
