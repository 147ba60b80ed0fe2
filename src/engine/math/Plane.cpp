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

PointSide Plane::getSide(const Vec3& point) const
{
    const float d = dist2Plane(point);
    if (d > 0.0f)
        return PointSide::FRONT_PLANE;
    if (d < 0.0f)
        return PointSide::BEHIND_PLANE;
    return PointSide::IN_PLANE;
}

} // namespace engine
