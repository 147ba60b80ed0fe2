#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Handle geometry of the transform gizmo: point templates, index tables, the rotation ring with its
// degree ticks and the hit boxes. Positions are millimetres relative to the gizmo centre.

namespace gizmo {

constexpr int ARROW_POINTS = 37;
constexpr int ARROW_INDICES = 180;
constexpr int CUBE_POINTS = 8;
constexpr int CUBE_INDICES = 36;
constexpr int HANDLE_POINTS = 50;
constexpr int HANDLE_INDICES = 288;
constexpr int RING_POINTS = 361;
constexpr int TICK_VERTICES = 722;
constexpr int PLANE_POINTS = 4;
// Gap between the ring radius R and the drawn ring.
constexpr float RING_GAP = 10.0f;

enum Mode { MODE_MOVE = 0, MODE_ROTATE = 1, MODE_MOVE_PLANE = 2, MODE_SCALE = 3 };

// Handle sizes at a zoom factor: s1 for heads, cube and handles, s2 for the arrows, T = s2 truncated.
struct HandleSizes {
    float s1 = 10.0f;
    float s2 = 80.0f;
    float T = 80.0f;
};
HandleSizes handleSizes(float zoom, float handleUnit, float axisLength);

using ArrowPoints = std::array<engine::Vec3, ARROW_POINTS>;
using HandlePoints = std::array<engine::Vec3, HANDLE_POINTS>;
using CubePoints = std::array<engine::Vec3, CUBE_POINTS>;
using RingPoints = std::array<engine::Vec3, RING_POINTS>;
using TickPoints = std::array<engine::Vec3, TICK_VERTICES>;
using PlanePoints = std::array<engine::Vec3, PLANE_POINTS>;

const std::array<uint32_t, ARROW_INDICES>& arrowIndexTable();
const std::array<uint32_t, CUBE_INDICES>& cubeIndexTable();
const std::array<uint32_t, HANDLE_INDICES>& handleIndexTable();
const CubePoints& cubeCorners();

// Arrow along +z: a shaft from height shaftStart to T, a flat shoulder and a cone of height headHeight.
ArrowPoints arrowTemplate(const HandleSizes& sizes, float shaftStart, float headHeight);
// Scale handle along +z: an inverted cone at the inner end, a thin shaft and a cone at the outer end.
HandlePoints scaleHandleTemplate(const HandleSizes& sizes);

// A +z template turned to point along +x (about y) or +y (about x); axis 2 leaves it as it is.
template <std::size_t N>
std::array<engine::Vec3, N> orientTemplate(std::array<engine::Vec3, N> points, int axis)
{
    constexpr float halfPi = 1.5707964f;
    for (engine::Vec3& p : points) {
        if (axis == 0)
            p.RotateY(halfPi);
        else if (axis == 1)
            p.RotateX(-halfPi);
    }
    return points;
}

// Ring about z at radius R + RING_GAP, one point per degree from 0 to 360.
RingPoints zRingPoints(float ringRadius);
// One segment per degree ending at R + RING_GAP; longest every 10 degrees, middle every 5.
TickPoints zTickPoints(float ringRadius);
// The square of the XY plane handle.
PlanePoints xyPlaneSquare(const HandleSizes& sizes);

// Ring radius for a letter's body box: 0.717 x half the diagonal, half the largest extent, or 80 x zoom,
// whichever is largest.
float ringRadiusFor(const engine::AABB& body, float zoom);

engine::AABB boundsOf(std::span<const engine::Vec3> points);

// All handle positions of one gizmo, held in fixed arrays so that a drag allocates nothing.
struct HandleGeometry {
    CubePoints cube{};
    std::array<ArrowPoints, 3> arrows{};
    std::array<HandlePoints, 3> scaleHandles{};
    std::array<PlanePoints, 3> planes{};
    std::array<RingPoints, 3> rings{};
    std::array<TickPoints, 3> ticks{};
    engine::Vec3 localOrigin;

    // Rebuilds the handles of a mode; the other arrays keep their content.
    void build(int mode, const HandleSizes& sizes, float ringRadius);
    // Shifts the origin, cube, arrows and plane square by an offset (move handles follow the letter).
    void translateMoveHandles(const engine::Vec3& offset);
    // Hit boxes in hit-test order: mode 0 three arrows, mode 2 three arrows and the plane square,
    // mode 3 the cube and three scale handles, mode 1 none.
    std::vector<engine::AABB> handleBoxes(int mode) const;
};

} // namespace gizmo
