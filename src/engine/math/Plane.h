#pragma once

#include "Vec3.h"

namespace engine {

// Plane n·p = d with a unit normal.
class Plane {
public:
    Plane() = default;
    Plane(const Vec3& normal, float dist) { initPlane(normal, dist); }
    Plane(const Vec3& normal, const Vec3& point) { initPlane(normal, point); }

    void initPlane(const Vec3& normal, float dist);
    void initPlane(const Vec3& normal, const Vec3& point);

    // Signed distance of a point, positive on the side the normal points to.
    float dist2Plane(const Vec3& p) const { return _normal.dot(p) - _dist; }
    const Vec3& getNormal() const { return _normal; }

private:
    Vec3 _normal{0.0f, 0.0f, 1.0f};
    float _dist = 0.0f;
};

} // namespace engine
