#pragma once

#include "AABB.h"
#include "Plane.h"
#include "Vec3.h"

namespace engine {

// Half-line from an origin along a unit direction.
class Ray {
public:
    Vec3 _origin;
    Vec3 _direction{0.0f, 0.0f, -1.0f};

    Ray() = default;
    Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }

    void set(const Vec3& origin, const Vec3& direction);

    // Slab test; `distance` is the entry distance (0 when the origin is inside).
    bool intersects(const AABB& box, float* distance = nullptr) const;
    // Hit point in front of the origin; a ray parallel to the plane or pointing away misses.
    bool intersects(const Plane& plane, Vec3* point) const;
    // Möller–Trumbore test against the triangle (a, b, c), either side; `distance` along the ray.
    bool intersects(const Vec3& a, const Vec3& b, const Vec3& c, float* distance = nullptr) const;
};

} // namespace engine
