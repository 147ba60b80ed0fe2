/*
 * Sets a plane from a normal, which is normalised first, and either its distance or a point on it.
 */
#include "Plane.h"

namespace engine {

void Plane::initPlane(const Vec3& normal, float dist)
{
    _normal = normal.getNormalized();
    _dist = dist;
}

void Plane::initPlane(const Vec3& normal, const Vec3& point)
{
    _normal = normal.getNormalized();
    _dist = _normal.dot(point);
}

} // namespace engine
