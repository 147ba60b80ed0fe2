/*
 * Builds quaternions from an axis and an angle, and implements normalisation, inversion, component
 * lerp, the Hamilton product and the rotation of a Vec3. normalize and inverse change the
 * quaternion in place; their get counterparts call them on a copy.
 */
#include "Quaternion.h"

#include <algorithm>

namespace engine {

Quaternion::Quaternion(const Vec3& axis, float angle)
{
    const Vec3 n = axis.getNormalized();
    // Half the angle goes into the components, so pi about (0,0,1) gives (0, 0, sin(pi/2),
    // cos(pi/2)) = (0,0,1,0).
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    x = n.x * s;
    y = n.y * s;
    z = n.z * s;
    w = std::cos(half);
}

const Quaternion& Quaternion::identity()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

void Quaternion::normalize()
{
    const float n = x * x + y * y + z * z + w * w;
    // Exact unit quaternions and near-zero ones are left as they are, rather than scaled by a huge
    // factor.
    if (n == 1.0f || n < MATH_TOLERANCE)
        return;
    const float inv = 1.0f / std::sqrt(n);
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
}

Quaternion Quaternion::getNormalized() const
{
    Quaternion q(*this);
    q.normalize();
    return q;
}

bool Quaternion::inverse()
{
    const float n = x * x + y * y + z * z + w * w;
    if (n < MATH_TOLERANCE)
        return false;
    // The conjugate divided by the squared norm; for a unit quaternion this is just the conjugate.
    const float inv = 1.0f / n;
    x = -x * inv;
    y = -y * inv;
    z = -z * inv;
    w = w * inv;
    return true;
}

Quaternion Quaternion::getInversed() const
{
    Quaternion q(*this);
    q.inverse();
    return q;
}

Quaternion Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t)
{
    if (t <= 0.0f)
        return q1;
    if (t >= 1.0f)
        return q2;
    const float u = 1.0f - t;
    Quaternion r(u * q1.x + t * q2.x, u * q1.y + t * q2.y, u * q1.z + t * q2.z, u * q1.w + t * q2.w);
    r.normalize();
    return r;
}

Quaternion Quaternion::operator*(const Quaternion& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Vec3 Quaternion::operator*(const Vec3& v) const
{
    const Vec3 u(x, y, z);
    const Vec3 uv = Vec3::cross(u, v);
    const Vec3 uuv = Vec3::cross(u, uv);
    // Computes v + 2w(u×v) + 2u×(u×v) without building a matrix; the result is a pure rotation
    // only when the quaternion has unit length.
    return v + (uv * w + uuv) * 2.0f;
}

} // namespace engine
