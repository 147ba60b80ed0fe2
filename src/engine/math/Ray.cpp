/*
 * Sets up a ray and tests it against an axis-aligned box (slab test), a plane and a triangle
 * (Möller–Trumbore). set normalises the direction, so for a non-zero direction the reported
 * distances are lengths along the ray.
 */
#include "Ray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

void Ray::set(const Vec3& origin, const Vec3& direction)
{
    _origin = origin;
    _direction = direction.getNormalized();
}

namespace {

// Narrows [tMin, tMax] by one slab; false when the ray misses it.
bool clipSlab(float origin, float direction, float slabMin, float slabMax, float& tMin, float& tMax)
{
    // A ray parallel to this slab never crosses its planes, so it hits only if the origin already
    // lies between them.
    if (std::fabs(direction) < MATH_EPSILON)
        return origin >= slabMin && origin <= slabMax;
    float t1 = (slabMin - origin) / direction;
    float t2 = (slabMax - origin) / direction;
    if (t1 > t2)
        std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    return tMin <= tMax;
}

} // namespace

bool Ray::intersects(const AABB& box, float* distance) const
{
    if (box.isEmpty())
        return false;
    // Starting tMin at 0 drops hits behind the origin and reports 0 when the origin is inside.
    // Example: origin (0,0,0), direction (1,0,0), box (2,-1,-1)..(4,1,1). The x slab gives t in
    // 2..4; y and z are parallel with the origin inside them. The distance is 2.
    float tMin = 0.0f;
    float tMax = FLT_MAX;
    if (!clipSlab(_origin.x, _direction.x, box._min.x, box._max.x, tMin, tMax) ||
        !clipSlab(_origin.y, _direction.y, box._min.y, box._max.y, tMin, tMax) ||
        !clipSlab(_origin.z, _direction.z, box._min.z, box._max.z, tMin, tMax))
        return false;
    if (distance)
        *distance = tMin;
    return true;
}

bool Ray::intersects(const Plane& plane, Vec3* point) const
{
    const float denominator = plane.getNormal().dot(_direction);
    if (std::fabs(denominator) < MATH_EPSILON)
        return false;
    // t solves n·(o + t·dir) = d; dist2Plane returns n·o − d, hence the minus sign.
    const float t = -plane.dist2Plane(_origin) / denominator;
    if (t < 0.0f)
        return false;
    if (point)
        *point = _origin + _direction * t;
    return true;
}

bool Ray::intersects(const Vec3& a, const Vec3& b, const Vec3& c, float* distance) const
{
    const Vec3 edge1 = b - a;
    const Vec3 edge2 = c - a;
    const Vec3 p = Vec3::cross(_direction, edge2);
    const float det = edge1.dot(p);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float invDet = 1.0f / det;
    const Vec3 s = _origin - a;
    const float u = s.dot(p) * invDet;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vec3 q = Vec3::cross(s, edge1);
    const float v = _direction.dot(q) * invDet;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = edge2.dot(q) * invDet;
    if (t < 0.0f)
        return false;
    if (distance)
        *distance = t;
    return true;
}

} // namespace engine
