/*
 * Defines the Vec3 constants, normalisation, the unsigned angle between two vectors and in-place
 * rotations about the coordinate axes.
 */
#include "Vec3.h"

namespace engine {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

void Vec3::normalize()
{
    const float n = lengthSquared();
    // Exact unit vectors and near-zero vectors are left unchanged, so a zero vector stays zero
    // instead of becoming NaN.
    if (n == 1.0f || n < MATH_TOLERANCE)
        return;
    const float inv = 1.0f / std::sqrt(n);
    x *= inv;
    y *= inv;
    z *= inv;
}

Vec3 Vec3::getNormalized() const
{
    Vec3 v(*this);
    v.normalize();
    return v;
}

float Vec3::angle(const Vec3& v1, const Vec3& v2)
{
    const float crossLength = cross(v1, v2).length();
    return std::atan2(crossLength + MATH_FLOAT_SMALL, v1.dot(v2));
}

Vec3& Vec3::RotateX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The new y is held aside because z's update still needs the old y. For example, (0,1,0)
    // rotated by pi/2 gives (0,0,1).
    const float ny = y * c - z * s;
    z = y * s + z * c;
    y = ny;
    return *this;
}

Vec3& Vec3::RotateY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float nx = x * c + z * s;
    z = -x * s + z * c;
    x = nx;
    return *this;
}

Vec3& Vec3::RotateZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return *this;
}

} // namespace engine
