#pragma once

#include "GizmoGeometry.h"

#include "engine/math/AABB.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <vector>

// Turning a touch into a gizmo part: pick rays, projections and the hit tests of the handles.
// View points are window pixels with y down.

// World point of a window point (x, y, depth) under a view-projection matrix; depth 0 is the near plane,
// 1 the far plane.
engine::Vec3 unprojectPoint(const engine::Mat4& viewProjection, const engine::Size& viewport,
                            const engine::Vec3& windowPoint);

namespace gizmo {

// What picking needs of a camera.
struct ViewCamera {
    engine::Mat4 viewProjection;
    engine::Size viewport;
};

// Parts of the gizmo under a press.
enum Part {
    PART_NONE = 0,
    PART_CUBE = 1,
    PART_MOVE_X = 2,
    PART_MOVE_Y = 3,
    PART_MOVE_Z = 4,
    PART_SCALE_X = 5,
    PART_SCALE_Y = 6,
    PART_SCALE_Z = 7,
    PART_RING_Z = 8,
    PART_RING_X = 9,
    PART_RING_Y = 10,
    PART_PLANE_XY = 11,
    PART_PLANE_YZ = 12,
    PART_PLANE_XZ = 13,
};

// Ray from the unprojection at depth -1 towards the one at depth 1.
engine::Ray pickRay(const ViewCamera& camera, const engine::Vec2& viewPoint);
// The point on the view ray of viewPoint at the clip depth of reference.
engine::Vec3 worldAtDepth(const ViewCamera& camera, const engine::Vec3& reference, const engine::Vec2& viewPoint);
// World point to window pixels, y down.
engine::Vec2 projectToView(const ViewCamera& camera, const engine::Vec3& world);

// Index of the first box (in gizmo coordinates, moved by centre) that the ray hits, -1 when none.
// A box at ignoredIndex is passed over.
int firstBoxHit(const std::vector<engine::AABB>& boxes, const engine::Vec3& centre, const engine::Ray& ray,
                int ignoredIndex = -1);

// Part of a box-handle mode under the ray; PART_NONE when no box is hit. The Z move arrow is never
// drawn, so its box does not take presses.
Part pickBoxPart(int mode, const std::vector<engine::AABB>& boxes, const engine::Vec3& centre,
                 const engine::Ray& ray);

// PART_RING_Z when the ray meets the sphere of 1.7 R about centre and a ring point projects within
// 40 pixels of the touch; else PART_NONE.
Part pickRingPart(const ViewCamera& camera, const engine::Ray& ray, const engine::Vec3& centre, float ringRadius,
                  const RingPoints& zRing, const engine::Vec2& touch);

} // namespace gizmo
