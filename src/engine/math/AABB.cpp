/*
 * Keeps a box as min and max corners. reset sets inverted extremes, so the first expand or merge
 * sets both corners. transform rebuilds the box from its eight transformed corners, so it stays
 * axis-aligned and may grow under rotation.
 */
#include "AABB.h"

#include <algorithm>
#include <cfloat>

namespace engine {

void AABB::reset()
{
    // Any point lies below this min and above this max: expand((1,2,3)) on a reset box makes min =
    // max = (1,2,3).
    _min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    _max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void AABB::getCorners(Vec3* dst) const
{
    // Indices 0 to 3 lie at z = max, 4 to 7 at z = min.
    dst[0] = Vec3(_min.x, _max.y, _max.z);
    dst[1] = Vec3(_min.x, _min.y, _max.z);
    dst[2] = Vec3(_max.x, _min.y, _max.z);
    dst[3] = Vec3(_max.x, _max.y, _max.z);
    dst[4] = Vec3(_max.x, _max.y, _min.z);
    dst[5] = Vec3(_max.x, _min.y, _min.z);
    dst[6] = Vec3(_min.x, _min.y, _min.z);
    dst[7] = Vec3(_min.x, _max.y, _min.z);
}

bool AABB::intersects(const AABB& o) const
{
    // Uses <= and >=, so boxes that only share a face count as intersecting.
    return _min.x <= o._max.x && _max.x >= o._min.x && _min.y <= o._max.y && _max.y >= o._min.y &&
           _min.z <= o._max.z && _max.z >= o._min.z;
}

void AABB::merge(const AABB& box)
{
    // Merging an empty box changes nothing, since its min is FLT_MAX and its max is -FLT_MAX.
    _min = Vec3(std::min(_min.x, box._min.x), std::min(_min.y, box._min.y), std::min(_min.z, box._min.z));
    _max = Vec3(std::max(_max.x, box._max.x), std::max(_max.y, box._max.y), std::max(_max.z, box._max.z));
}

void AABB::expand(const Vec3& p)
{
    _min = Vec3(std::min(_min.x, p.x), std::min(_min.y, p.y), std::min(_min.z, p.z));
    _max = Vec3(std::max(_max.x, p.x), std::max(_max.y, p.y), std::max(_max.z, p.z));
}

void AABB::updateMinMax(const Vec3* points, int count)
{
    // A count of zero or less leaves the box as it was.
    for (int i = 0; i < count; ++i)
        expand(points[i]);
}

void AABB::transform(const Mat4& mat)
{
    Vec3 corners[8];
    getCorners(corners);
    // The corners are taken before reset, which throws the old bounds away.
    reset();
    for (Vec3& corner : corners) {
        mat.transformPoint(&corner);
        expand(corner);
    }
}

} // namespace engine
