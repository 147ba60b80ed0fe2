/*
 * Provides small float geometry routines: a point inside a polygon, projection onto a plane,
 * signed angles, segment and box overlap, barycentric weights and line-sphere hits.
 * polygonInteriorPoint picks a corner, looks for a polygon vertex inside that corner's triangle,
 * and steps 0.5 from the corner. The routines keep no state.
 */
#include "geometry/GeometryHelpers.h"

#include "engine/math/MathBase.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;
using engine::Vec3;

namespace {

struct Corner {
    int prev = -1;
    int at = -1;
    int next = -1;
};

// The corner point moved 0.5 along d, or by half of d when d is short.
Vec2 stepInto(const Vec2& corner, const Vec2& d)
{
    // Example: d = (4, 0) gives corner + (0.5, 0); d = (0.6, 0) gives corner + (0.3, 0).
    if (d.length() > 1.0f)
        return corner + d.getNormalized() * 0.5f;
    return corner + d * 0.5f;
}

// The convex corner of largest cross product, skipping corners with very unequal sides.
Corner findSharpestConvexCorner(const std::vector<Vec2>& P, Corner& leftmost)
{
    const int n = static_cast<int>(P.size());
    Corner best;
    // Only a cross product above 5e-4 counts, so straight and reflex corners are never chosen;
    // leftmost is tracked in the same pass, and the first of equal x is kept.
    float bestCross = 5e-4f;
    for (int i = 0; i < n; ++i) {
        const int prev = (i + n - 1) % n;
        const int next = (i + 1) % n;
        if (leftmost.at < 0 || P[i].x < P[leftmost.at].x)
            leftmost = {prev, i, next};
        const Vec2 a = P[prev] - P[i];
        const Vec2 b = P[next] - P[i];
        // A corner whose sides differ more than sixtyfold is skipped here but can still be the
        // leftmost.
        if (a.length() > 60.0f * b.length() || b.length() > 60.0f * a.length())
            continue;
        const float cross = a.x * b.y - a.y * b.x;
        if (cross > bestCross) {
            bestCross = cross;
            best = {prev, i, next};
        }
    }
    return best;
}

// The polygon vertex strictly inside the corner triangle nearest to the corner, or -1.
int nearestVertexInsideCorner(const std::vector<Vec2>& P, const Corner& corner)
{
    const int n = static_cast<int>(P.size());
    int nearest = -1;
    float nearestDistance = 0.0f;
    // Visits every vertex except the corner's three, from next + 1 round to prev; weights must be
    // strictly positive, so vertices on the triangle's sides do not count.
    for (int j = (corner.next + 1) % n; j != corner.prev; j = (j + 1) % n) {
        const Vec3 w = barycentricCoords2D(P[j], P[corner.prev], P[corner.at], P[corner.next]);
        if (!(w.x > 0.0f && w.y > 0.0f && w.z > 0.0f))
            continue;
        const float distance = P[j].distanceSquared(P[corner.at]);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = j;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

Vec2 polygonInteriorPoint(const std::vector<Vec2>& P, Vec2& cornerPoint)
{
    if (P.empty()) {
        cornerPoint = Vec2::ZERO;
        return Vec2::ZERO;
    }
    Corner leftmost;
    const Corner corner = findSharpestConvexCorner(P, leftmost);
    // No corner passed the test, so the point steps from the leftmost vertex toward the midpoint
    // of its neighbours.
    if (corner.at < 0) {
        cornerPoint = P[leftmost.at];
        return stepInto(P[leftmost.at], (P[leftmost.prev] + P[leftmost.next]) / 2.0f - P[leftmost.at]);
    }
    const int inside = nearestVertexInsideCorner(P, corner);
    const Vec2 d = inside >= 0 ? P[inside] - P[corner.at] : (P[corner.prev] + P[corner.next]) / 2.0f - P[corner.at];
    cornerPoint = P[corner.at];
    return stepInto(P[corner.at], d);
}

Vec2 polygonInteriorPoint(const std::vector<Vec2>& P)
{
    Vec2 corner;
    return polygonInteriorPoint(P, corner);
}

Vec3 projectPointOnPlane(const Vec3& P, const Vec3& Q, const Vec3& N)
{
    // b and e are the plane-side values of P and P + N, and e - b = N·N, so P + N b / (b - e) is
    // where the line along N meets the plane. Example: P = (0,0,3), Q = 0, N = (0,0,1) gives b =
    // 3, e = 4 and (0,0,0).
    const float b = (P - Q).dot(N);
    const float e = (P + N - Q).dot(N);
    if ((b >= 0.0f) == (e >= 0.0f))
        return ((P + N) * b - P * e) / (b - e);
    // Opposite signs give the same parameter b / (b - e), written with absolute values.
    return P + N * (std::fabs(b) / (std::fabs(b) + std::fabs(e)));
}

float signedAngleAroundAxis(const Vec3& O, const Vec3& A, const Vec3& B, const Vec3& N)
{
    Vec3 d = projectPointOnPlane(A, O, N) - O;
    Vec3 e = projectPointOnPlane(B, O, N) - O;
    d = d.length() < 1e-4f ? Vec3::UNIT_X : d.getNormalized();
    e = e.length() < 1e-4f ? Vec3::UNIT_X : e.getNormalized();
    const float lengths = d.length() * e.length();
    float angle = engine::MATH_PI / 2.0f;
    if (lengths >= 1e-6f)
        angle = std::acos(std::clamp(d.dot(e) / lengths, -1.0f, 1.0f));
    // acos gives [0, pi]; the sign comes from whether d × e points along N.
    return Vec3::cross(d, e).dot(N) < 0.0f ? -angle : angle;
}

namespace {

bool intervalsOverlap(float a0, float a1, float b0, float b1)
{
    const float aMin = std::min(a0, a1), aMax = std::max(a0, a1);
    const float bMin = std::min(b0, b1), bMax = std::max(b0, b1);
    // Closed intervals, so touching ends overlap; whenever they overlap, one maximum lies inside
    // the other interval.
    return (aMax >= bMin && aMax <= bMax) || (bMax >= aMin && bMax <= aMax);
}

} // namespace

bool boxesOverlap(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    return intervalsOverlap(x0, x1, x2, x3) && intervalsOverlap(y0, y1, y2, y3);
}

bool segmentsIntersect(const Vec2& P0, const Vec2& P1, const Vec2& Q0, const Vec2& Q1)
{
    // A near-vertical or zero-length P is handled apart, because the collinear test below divides
    // by P1.x - P0.x.
    if (std::fabs(P0.x - P1.x) < 1e-6f) {
        if (std::fabs(P0.y - P1.y) < 1e-6f)
            return false;
        if (P0.x < std::min(Q0.x, Q1.x) || P0.x > std::max(Q0.x, Q1.x))
            return false;
    } else {
        if (!boxesOverlap(P0.x, P0.y, P1.x, P1.y, Q0.x, Q0.y, Q1.x, Q1.y))
            return false;
        const Vec2 directionP = (P0 - P1).getNormalized();
        const Vec2 directionQ = (Q0 - Q1).getNormalized();
        const bool sameDirection = std::fabs(directionP.dot(directionQ) - 1.0f) < 1e-4f;
        // When P and Q point the same way and Q0 lies on P's line (equal parameter from x and y),
        // overlapping boxes mean they meet.
        if (sameDirection &&
            std::fabs((Q0.x - P0.x) / (P1.x - P0.x) - (Q0.y - P0.y) / (P1.y - P0.y)) < 1e-4f)
            return true;
    }
    const Vec3 w = barycentricCoords3D(Vec3(P0.x, P0.y, 0.0f), Vec3(P1.x, P1.y, 0.0f), Vec3(Q0.x, Q0.y, 0.0f),
                                       Vec3(Q1.x, Q1.y, 0.0f));
    // These are P0's weights in triangle P1, Q0, Q1. A non-positive P1 weight puts P0 on or beyond
    // line Q0-Q1 from P1, and non-negative Q0 and Q1 weights put the ray from P1 through P0
    // between Q0 and Q1.
    return w.x <= 0.0f && w.y >= 0.0f && w.z >= 0.0f;
}

Vec3 barycentricCoords3D(const Vec3& X, const Vec3& T0, const Vec3& T1, const Vec3& T2)
{
    const Vec3 n = Vec3::cross(T1 - T0, T2 - T0).getNormalized();
    const float alpha = Vec3::cross(X - T1, X - T2).dot(n);
    const float beta = Vec3::cross(X - T2, X - T0).dot(n);
    const float gamma = Vec3::cross(X - T0, X - T1).dot(n);
    const float s = alpha + beta + gamma;
    // s is twice the triangle's area along its own normal; a sum below 1e-6 counts as degenerate.
    if (s < 1e-6f)
        return {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    return {alpha / s, beta / s, gamma / s};
}

Vec3 barycentricCoords2D(const Vec2& X, const Vec2& T0, const Vec2& T1, const Vec2& T2)
{
    const Vec2 e = T1 - T0;
    const Vec2 f = T2 - T0;
    const Vec2 w = X - T0;
    const float den = e.x * f.y - e.y * f.x;
    if (std::fabs(den) <= 1e-6f)
        return {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    // Cramer's rule solves w = weight1 e + weight2 f, and T0 takes the remainder.
    const float weight2 = (e.x * w.y - e.y * w.x) / den;
    const float weight1 = (w.x * f.y - w.y * f.x) / den;
    return {1.0f - weight1 - weight2, weight1, weight2};
}

int intersectRaySphere(const Vec3& O, const Vec3& D, float r, const Vec3& C, Vec3& hit1, Vec3& hit2)
{
    const Vec3 m = O - C;
    const float a = D.dot(D);
    const float b = 2.0f * D.dot(m);
    // Discriminant of a s² + b s + c, where c = |O - C|² - r²; negative parameters are kept, so
    // hits behind O count.
    const float disc = b * b - 4.0f * a * (m.dot(m) - r * r);
    if (disc < 0.0f)
        return 0;
    if (disc == 0.0f) {
        hit1 = O + D * (-b / (2.0f * a));
        return 1;
    }
    const float root = std::sqrt(disc);
    // hit1 takes the larger root and hit2 the smaller; an exact tangent writes only hit1.
    hit1 = O + D * ((root - b) / (2.0f * a));
    hit2 = O + D * ((-b - root) / (2.0f * a));
    return 2;
}
