/*
 * Builds the point and index data for the transform gizmo's handles: arrows and scale handles made
 * of 12-point circles, cube corners, the Z rotation ring with its degree ticks, the plane square
 * and the axis-aligned hit boxes around them. Each template is built along +z, and
 * HandleGeometry::build turns copies of it to x and y with orientTemplate. The index tables are
 * built once, on first use, as function-local statics and then shared. HandleGeometry keeps its
 * arrays between calls: build rewrites only the arrays of one mode, translateMoveHandles shifts
 * some of them, and handleBoxes reads them back in the order that pickBoxPart maps to parts, so
 * build must run with the current sizes before boxes are taken.
 */
#include "GizmoGeometry.h"

#include <algorithm>
#include <cmath>

using engine::AABB;
using engine::Vec3;

namespace gizmo {

namespace {

// Points per circle. The index builders hard-code ring offsets of 12, 24 and so on, so those
// offsets change together with this value.
constexpr int CIRCLE_POINTS = 12;
constexpr float DEG_TO_RAD = 0.017453292f;

// Point k of a 12-point circle (30 degrees apart) of radius r at a height.
Vec3 circlePoint(int k, float r, float height)
{
    // Example: k = 3 gives 90 degrees, so the point is about (0, r, height).
    const float a = 30.0f * static_cast<float>(k) * DEG_TO_RAD;
    return {r * std::cos(a), r * std::sin(a), height};
}

// Writes points[first] to points[first + 11] without a bounds check, so the caller must keep first
// + 12 <= N.
template <std::size_t N>
void putCircle(std::array<Vec3, N>& points, int first, float r, float height)
{
    for (int k = 0; k < CIRCLE_POINTS; ++k)
        points[first + k] = circlePoint(k, r, height);
}

// Appends index triples to a table.
struct TriangleWriter {
    // Slot that the next triple goes to; each call moves it 3 ahead, and the caller sizes the
    // table for every call made.
    uint32_t* next;
    void operator()(int a, int b, int c)
    {
        *next++ = static_cast<uint32_t>(a);
        *next++ = static_cast<uint32_t>(b);
        *next++ = static_cast<uint32_t>(c);
    }
};

// Arrow points run 0-11 (shaft foot), 12-23 (shaft top), 24-35 (shoulder rim) and 36 (tip); 12
// segments times 5 triangles times 3 gives the 180 indices.
std::array<uint32_t, ARROW_INDICES> makeArrowIndices()
{
    std::array<uint32_t, ARROW_INDICES> t{};
    TriangleWriter tri{t.data()};
    for (int k = 0; k < CIRCLE_POINTS; ++k) {
        // Wraps the last segment back to point 0: k = 11 gives k1 = 0.
        const int k1 = (k + 1) % CIRCLE_POINTS;
        // Two triangles form the side quad of the shaft between angles k and k1.
        tri(k, 12 + k, k1);
        tri(12 + k, 12 + k1, k1);
        // Quad of the flat shoulder, from the thin ring out to the wide ring at the same height T.
        tri(12 + k, 24 + k, 12 + k1);
        tri(24 + k, 24 + k1, 12 + k1);
        // Cone fan from the shoulder rim to the tip.
        tri(24 + k, 36, 24 + k1);
    }
    return t;
}

// Handle points run: 0 (inner apex), 1-12 (wide ring, inner end), 13-24 (thin ring, inner end),
// 25-36 (thin ring, outer end), 37-48 (wide ring, outer end) and 49 (tip). That gives 12 + 3 x 24
// + 12 = 96 triangles, or 288 indices.
std::array<uint32_t, HANDLE_INDICES> makeHandleIndices()
{
    std::array<uint32_t, HANDLE_INDICES> t{};
    TriangleWriter tri{t.data()};
    // Fan from the apex to the wide inner ring; the apex lies below that ring, so the cone points
    // inwards.
    for (int j = 0; j < CIRCLE_POINTS; ++j)
        tri(0, 1 + j, 1 + (j + 1) % CIRCLE_POINTS);
    // Each band b joins ring b..b+11 to ring b+12..b+23: b = 1 is the inner annulus, 13 the shaft
    // and 25 the outer annulus.
    for (int b : {1, 13, 25}) {
        for (int i = 0; i < CIRCLE_POINTS; ++i) {
            const int i1 = (i + 1) % CIRCLE_POINTS;
            tri(b + i, b + 12 + i, b + i1);
            tri(b + 12 + i, b + 12 + i1, b + i1);
        }
    }
    // Fan from the wide outer ring up to the tip.
    for (int j = 0; j < CIRCLE_POINTS; ++j)
        tri(37 + j, 49, 37 + (j + 1) % CIRCLE_POINTS);
    return t;
}

} // namespace

// Example: zoom 1.25, handleUnit 10, axisLength 85 gives s1 = 12.5, s2 = 106.25 and T = 106, since
// trunc drops the fraction.
HandleSizes handleSizes(float zoom, float handleUnit, float axisLength)
{
    HandleSizes sizes;
    sizes.s1 = zoom * handleUnit;
    sizes.s2 = zoom * axisLength;
    sizes.T = std::trunc(sizes.s2);
    return sizes;
}

const std::array<uint32_t, ARROW_INDICES>& arrowIndexTable()
{
    // Built on the first call only; the reference stays valid for the rest of the program.
    static const auto table = makeArrowIndices();
    return table;
}

const std::array<uint32_t, CUBE_INDICES>& cubeIndexTable()
{
    static const std::array<uint32_t, CUBE_INDICES> table{1, 0, 2, 2, 0, 3, 4, 5, 6, 6, 7, 4, 0, 4, 3, 3, 4, 7,
                                                         1, 2, 5, 2, 6, 5, 0, 1, 4, 5, 4, 1, 3, 7, 2, 2, 7, 6};
    return table;
}

const std::array<uint32_t, HANDLE_INDICES>& handleIndexTable()
{
    static const auto table = makeHandleIndices();
    return table;
}

const CubePoints& cubeCorners()
{
    // Corners at +-1: build multiplies them by s1, so a side is 2 s1 long. Indices 0-3 lie at z =
    // +1 and 4-7 at z = -1.
    static const CubePoints corners{Vec3(1, 1, 1),   Vec3(1, -1, 1),   Vec3(-1, -1, 1),  Vec3(-1, 1, 1),
                                    Vec3(1, 1, -1), Vec3(1, -1, -1), Vec3(-1, -1, -1), Vec3(-1, 1, -1)};
    return corners;
}

// Example: s1 = 10, T = 80, shaftStart 30, headHeight 20 gives a shaft of radius 2 from z 30 to
// 80, a shoulder out to radius 10 at 80 and the tip at 100.
ArrowPoints arrowTemplate(const HandleSizes& sizes, float shaftStart, float headHeight)
{
    ArrowPoints p{};
    putCircle(p, 0, 0.2f * sizes.s1, shaftStart);
    putCircle(p, 12, 0.2f * sizes.s1, sizes.T);
    putCircle(p, 24, sizes.s1, sizes.T);
    p[36] = Vec3(0.0f, 0.0f, sizes.T + headHeight);
    return p;
}

// Depends on s1 only, not on T. Example: s1 = 10 gives the apex at 45, the inner rings at 60 with
// radii 10 and 3, the outer rings at 90 and the tip at 105.
HandlePoints scaleHandleTemplate(const HandleSizes& sizes)
{
    const float s1 = sizes.s1;
    const float inner = 6.0f * s1;
    // trunc drops the fraction: s1 = 10.3 gives 82.4, so outerBase is 82 and outer is 92.3.
    const float outerBase = std::trunc(8.0f * s1);
    const float outer = outerBase + s1;
    HandlePoints p{};
    p[0] = Vec3(0.0f, 0.0f, 4.5f * s1);
    putCircle(p, 1, s1, inner);
    putCircle(p, 13, 0.3f * s1, inner);
    putCircle(p, 25, 0.3f * s1, outer);
    putCircle(p, 37, s1, outer);
    p[49] = Vec3(0.0f, 0.0f, outerBase + 2.5f * s1);
    return p;
}

// Runs i = 0 to 360, so point 360 repeats point 0 and a line strip through all points closes.
RingPoints zRingPoints(float ringRadius)
{
    RingPoints ring{};
    const float r = ringRadius + RING_GAP;
    for (int i = 0; i < RING_POINTS; ++i) {
        const float a = static_cast<float>(i) * DEG_TO_RAD;
        ring[i] = Vec3(std::cos(a) * r, std::sin(a) * r, 0.0f);
    }
    return ring;
}

// Two vertices per degree, 2 x 361 = 722, all ending at R + RING_GAP.
TickPoints zTickPoints(float ringRadius)
{
    TickPoints ticks{};
    const float outer = ringRadius + RING_GAP;
    for (int i = 0; i < RING_POINTS; ++i) {
        // Tick lengths: default 5; multiples of 5 give about 6.67; multiples of 10 give 10. The
        // %10 test comes first, so i = 10 gets the long tick and i = 5 the middle one.
        float inner = ringRadius + 5.0f;
        if (i % 10 == 0)
            inner = ringRadius;
        else if (i % 5 == 0)
            inner = ringRadius + 3.3333333f;
        const float a = static_cast<float>(i) * DEG_TO_RAD;
        const float c = std::cos(a);
        const float s = std::sin(a);
        ticks[2 * i] = Vec3(c * inner, s * inner, 0.0f);
        ticks[2 * i + 1] = Vec3(c * outer, s * outer, 0.0f);
    }
    return ticks;
}

// Example: s1 = 10, T = 80 gives a square from (20, 20) to (100, 100) in z = 0, corners listed in
// order around it.
PlanePoints xyPlaneSquare(const HandleSizes& sizes)
{
    const float lo = 2.0f * sizes.s1;
    const float hi = sizes.T + 2.0f * sizes.s1;
    return {Vec3(lo, lo, 0.0f), Vec3(lo, hi, 0.0f), Vec3(hi, hi, 0.0f), Vec3(hi, lo, 0.0f)};
}

// Example: size (300, 100, 50) has a diagonal of about 320.16, so 0.717 x 160.08 is about 114.78;
// half the largest extent is 150, and 80 x zoom (zoom 1) is 80. The result is 150.
float ringRadiusFor(const AABB& body, float zoom)
{
    const Vec3 size = body.getSize();
    float r = 0.717f * (0.5f * size.length());
    r = std::max(r, 0.5f * std::max({size.x, size.y, size.z}));
    return std::max(r, 80.0f * zoom);
}

// Grows the box one point at a time; an empty span returns the box as default-constructed.
AABB boundsOf(std::span<const Vec3> points)
{
    AABB box;
    for (const Vec3& p : points)
        box.updateMinMax(&p, 1);
    return box;
}

// Only the arrays of the given mode are written: rotate mode fills slot 2 of rings and ticks,
// plane mode fills only planes[0]. Other arrays keep older content.
void HandleGeometry::build(int mode, const HandleSizes& sizes, float ringRadius)
{
    // Reset for every mode, so offsets given earlier to translateMoveHandles must be applied again
    // after a build.
    localOrigin = Vec3::ZERO;
    if (mode == MODE_MOVE || mode == MODE_MOVE_PLANE) {
        const bool plane = mode == MODE_MOVE_PLANE;
        // The plane variant has a shorter arrow: its shaft starts at 2 s1 and its head is s1 tall,
        // against 3 s1 and 2 s1.
        const ArrowPoints arrow = plane ? arrowTemplate(sizes, 2.0f * sizes.s1, sizes.s1)
                                        : arrowTemplate(sizes, 3.0f * sizes.s1, 2.0f * sizes.s1);
        // axis 0 points along +x, 1 along +y and 2 stays on +z; this order matches the move parts
        // in pickBoxPart.
        for (int axis = 0; axis < 3; ++axis)
            arrows[axis] = orientTemplate(arrow, axis);
        if (plane)
            planes[0] = xyPlaneSquare(sizes);
    } else if (mode == MODE_ROTATE) {
        rings[2] = zRingPoints(ringRadius);
        ticks[2] = zTickPoints(ringRadius);
    } else if (mode == MODE_SCALE) {
        // s1 = 10 puts the corners at +-10.
        for (int i = 0; i < CUBE_POINTS; ++i)
            cube[i] = cubeCorners()[i] * sizes.s1;
        const HandlePoints handle = scaleHandleTemplate(sizes);
        for (int axis = 0; axis < 3; ++axis)
            scaleHandles[axis] = orientTemplate(handle, axis);
    }
}

// Scale handles, rings and ticks are not shifted. All three plane squares move, built or not.
void HandleGeometry::translateMoveHandles(const Vec3& offset)
{
    localOrigin += offset;
    for (Vec3& p : cube)
        p += offset;
    for (ArrowPoints& arrow : arrows)
        for (Vec3& p : arrow)
            p += offset;
    for (PlanePoints& plane : planes)
        for (Vec3& p : plane)
            p += offset;
}

// The order is the index that pickBoxPart maps to a part. Boxes stay in gizmo coordinates;
// firstBoxHit moves them by the centre. Rotate mode returns an empty vector.
std::vector<AABB> HandleGeometry::handleBoxes(int mode) const
{
    std::vector<AABB> boxes;
    if (mode == MODE_MOVE || mode == MODE_MOVE_PLANE) {
        for (const ArrowPoints& arrow : arrows)
            boxes.push_back(boundsOf(arrow));
        if (mode == MODE_MOVE_PLANE)
            boxes.push_back(boundsOf(planes[0]));
    } else if (mode == MODE_SCALE) {
        boxes.push_back(boundsOf(cube));
        for (const HandlePoints& handle : scaleHandles)
            boxes.push_back(boundsOf(handle));
    }
    return boxes;
}

} // namespace gizmo
