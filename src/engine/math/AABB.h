#pragma once

#include "Mat4.h"
#include "Vec3.h"

namespace engine {

// Axis-aligned bounding box. After reset() min lies above max, so the box is empty until a point is added.
class AABB {
public:
    Vec3 _min;
    Vec3 _max;

    AABB() { reset(); }
    AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

    void reset();
    bool isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }
    Vec3 getCenter() const { return (_min + _max) * 0.5f; }
    Vec3 getSize() const { return _max - _min; }
    // The eight corners, near face first (z = max) as the engine orders them.
    void getCorners(Vec3* dst) const;
    bool intersects(const AABB& other) const;
    void merge(const AABB& box);
    void expand(const Vec3& point);
    void set(const Vec3& min, const Vec3& max) { _min = min; _max = max; }
    void updateMinMax(const Vec3* points, int count);
    // Replaces the box by the bounding box of its transformed corners.
    void transform(const Mat4& mat);
};

} // namespace engine
