/*
 * Implements Vec2 normalisation, angle helpers, rotation about a pivot and line and segment
 * intersection. getSegmentPoint builds on isLineIntersect and keeps only parameters that lie
 * within both segments.
 */
#include "Vec2.h"

#include <cfloat>

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);

void Vec2::normalize()
{
    const float n = lengthSquared();
    if (n == 1.0f || n < MATH_TOLERANCE)
        return;
    const float inv = 1.0f / std::sqrt(n);
    x *= inv;
    y *= inv;
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

float Vec2::getAngle(const Vec2& other) const
{
    const Vec2 a = getNormalized();
    const Vec2 b = other.getNormalized();
    const float result = std::atan2(a.cross(b), a.dot(b));
    return std::fabs(result) < FLT_EPSILON ? 0.0f : result;
}

float Vec2::angle(const Vec2& v1, const Vec2& v2)
{
    // Adding MATH_FLOAT_SMALL avoids atan2(0,0): a zero vector gives pi/2, and parallel vectors
    // still give 0 or pi.
    return std::atan2(std::fabs(v1.cross(v2)) + MATH_FLOAT_SMALL, v1.dot(v2));
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    return pivot + (*this - pivot).rotate(forAngle(angle));
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* s, float* t)
{
    const Vec2 ab = B - A;
    const Vec2 cd = D - C;
    // Solves A + s·ab = C + t·cd with cross products; the value is zero for parallel lines or a
    // zero-length side.
    const float denominator = cd.cross(ab);
    if (denominator == 0.0f)
        return false;
    const Vec2 ca = A - C;
    if (s)
        *s = ca.cross(cd) / denominator;
    if (t)
        *t = ca.cross(ab) / denominator;
    return true;
}

bool Vec2::getSegmentPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* t)
{
    float along = 0.0f;
    float across = 0.0f;
    if (!isLineIntersect(A, B, C, D, &along, &across))
        return false;
    // The crossing lies on both segments, ends included, only when both parameters are in [0,1].
    // For example, (0,0)-(2,0) against (1,-1)-(1,1) gives s = t = 0.5.
    if (along < 0.0f || along > 1.0f || across < 0.0f || across > 1.0f)
        return false;
    if (t)
        *t = along;
    return true;
}

} // namespace engine
