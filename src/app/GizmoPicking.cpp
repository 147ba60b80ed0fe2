/*
 * Turns a touch into a gizmo part. unprojectPoint and pickRay map window pixels to world space
 * through the inverse view-projection, and projectToView maps world points back to pixels. Box
 * handles are tested by moving each local box to the gizmo centre and intersecting it with the
 * pick ray; the first box in list order wins. The Z ring is tested with a coarse sphere check,
 * then by the pixel distance of each projected ring point. The boxes must come from handleBoxes
 * for the same mode, so that their indices match the part tables.
 */
#include "GizmoPicking.h"

#include "geometry/GeometryHelpers.h"

#include "engine/math/Vec4.h"

using engine::AABB;
using engine::Mat4;
using engine::Ray;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Vec3 unprojectPoint(const Mat4& viewProjection, const engine::Size& viewport, const Vec3& windowPoint)
{
    // Window y grows downwards, so y is flipped. Example: viewport 1920 x 1080 and point (960,
    // 270, 0) give NDC (0, 0.5, -1).
    const Vec4 ndc(2.0f * windowPoint.x / viewport.width - 1.0f,
                   2.0f * (viewport.height - windowPoint.y) / viewport.height - 1.0f, 2.0f * windowPoint.z - 1.0f,
                   1.0f);
    Vec4 world = viewProjection.getInversed() * ndc;
    // With w equal to zero the homogeneous x, y and z are returned without division.
    if (world.w != 0.0f) {
        world.x /= world.w;
        world.y /= world.w;
        world.z /= world.w;
    }
    return {world.x, world.y, world.z};
}

namespace gizmo {

namespace {

constexpr float RING_PICK_PIXELS = 40.0f;
// Radius factor of the coarse sphere: R = 100 gives 170, which encloses the ring drawn at R + 10.
constexpr float RING_SPHERE_FACTOR = 1.7f;

} // namespace

Ray pickRay(const ViewCamera& camera, const Vec2& viewPoint)
{
    // Both points share the window x and y, so they lie on one view ray; nearPoint becomes the
    // origin and the normalised difference the direction.
    const Vec3 nearPoint = unprojectPoint(camera.viewProjection, camera.viewport, Vec3(viewPoint.x, viewPoint.y, -1.0f));
    const Vec3 farPoint = unprojectPoint(camera.viewProjection, camera.viewport, Vec3(viewPoint.x, viewPoint.y, 1.0f));
    return Ray(nearPoint, (farPoint - nearPoint).getNormalized());
}

Vec3 worldAtDepth(const ViewCamera& camera, const Vec3& reference, const Vec2& viewPoint)
{
    // Keeps the reference's clip z and w and replaces only x and y. The touch's NDC are multiplied
    // by w, so the inverse lands at the reference's depth.
    Vec4 clip = camera.viewProjection * Vec4(reference.x, reference.y, reference.z, 1.0f);
    clip.x = (2.0f * viewPoint.x / camera.viewport.width - 1.0f) * clip.w;
    clip.y = (1.0f - 2.0f * viewPoint.y / camera.viewport.height) * clip.w;
    const Vec4 world = camera.viewProjection.getInversed() * clip;
    return {world.x, world.y, world.z};
}

Vec2 projectToView(const ViewCamera& camera, const Vec3& world)
{
    const Vec4 clip = camera.viewProjection * Vec4(world.x, world.y, world.z, 1.0f);
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    // NDC (0, 0) lands at the viewport centre, for example (960, 540) in 1920 x 1080.
    return {(ndcX + 1.0f) * 0.5f * camera.viewport.width, (1.0f - ndcY) * 0.5f * camera.viewport.height};
}

int firstBoxHit(const std::vector<AABB>& boxes, const Vec3& centre, const Ray& ray, int ignoredIndex)
{
    Mat4 toWorld;
    Mat4::createTranslation(centre, &toWorld);
    // Returns the first index in list order whose box the ray meets, not the nearest box. Each box
    // is copied before it is moved, so the caller's boxes stay local.
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        if (i == ignoredIndex)
            continue;
        AABB box = boxes[i];
        box.transform(toWorld);
        if (ray.intersects(box))
            return i;
    }
    return -1;
}

Part pickBoxPart(int mode, const std::vector<AABB>& boxes, const Vec3& centre, const Ray& ray)
{
    static constexpr Part moveParts[] = {PART_MOVE_X, PART_MOVE_Y, PART_MOVE_Z, PART_PLANE_XY};
    static constexpr Part scaleParts[] = {PART_CUBE, PART_SCALE_X, PART_SCALE_Y, PART_SCALE_Z};
    if (mode == MODE_MOVE || mode == MODE_MOVE_PLANE) {
        // Index 2, the Z arrow, is skipped. Index 3 exists only in plane mode, where it maps to
        // the XY plane.
        const int hit = firstBoxHit(boxes, centre, ray, 2);
        return hit < 0 ? PART_NONE : moveParts[hit];
    }
    if (mode == MODE_SCALE) {
        // The cube comes first, so a ray through the cube and a scale handle picks the cube.
        const int hit = firstBoxHit(boxes, centre, ray);
        return hit < 0 ? PART_NONE : scaleParts[hit];
    }
    return PART_NONE;
}

Part pickRingPart(const ViewCamera& camera, const Ray& ray, const Vec3& centre, float ringRadius,
                  const RingPoints& zRing, const Vec2& touch)
{
    Vec3 hit1;
    Vec3 hit2;
    // A zero intersection count rejects the touch before any of the 361 ring points is projected;
    // the hit points themselves are not used.
    if (intersectRaySphere(ray._origin, ray._direction, RING_SPHERE_FACTOR * ringRadius, centre, hit1, hit2) == 0)
        return PART_NONE;
    // Ring points are relative to the centre; the first one within 40 pixels of the touch wins.
    // Only the Z ring is tested.
    for (const Vec3& q : zRing) {
        if (projectToView(camera, centre + q).distance(touch) < RING_PICK_PIXELS)
            return PART_RING_Z;
    }
    return PART_NONE;
}

} // namespace gizmo
