/*
 * Stateless helpers that turn gizmo drags and arrow-key nudges into world offsets, angles and
 * scale factors. Callers supply each step's world delta, view direction and box sizes. Move steps
 * undo axis foreshortening, rotation steps measure signed turns about +z and snap to ring points,
 * and scale steps map drag travel to a clamped factor checked against size limits. Nudges snap a
 * body onto a plate edge it nearly touches.
 */
#include "GizmoDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::AABB;
using engine::Mat4;
using engine::Vec3;

namespace gizmo {

namespace {

constexpr float TWO_PI = 6.2831855f;
// Tolerance of `ringPointTowards`, half a degree in radians.
constexpr float HALF_DEGREE = 0.008726646f;
// A single step at most halves or doubles a size.
constexpr float MIN_SCALE_STEP = 0.5f;
constexpr float MAX_SCALE_STEP = 2.0f;
// How close, in world units, a body edge must be to the plate edge to snap.
constexpr float PLATE_CATCH = 0.1f;
// Rotation steps are whole degrees; their float sum may miss a whole turn by this much.
constexpr float FULL_TURN_SLACK = 0.001f;

Vec3 unitAxis(int axis)
{
    // Any axis other than 0 or 1 means z.
    return axis == 0 ? Vec3::UNIT_X : (axis == 1 ? Vec3::UNIT_Y : Vec3::UNIT_Z);
}

float axisComponent(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Sine between an axis and the view direction.
float axisSine(const Vec3& axis, const Vec3& viewDirection)
{
    const float c = axis.dot(viewDirection);
    // The clamp keeps rounding, with c slightly above 1, from making sqrt NaN.
    return std::sqrt(std::max(0.0f, 1.0f - c * c));
}

float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

bool refusedBySize(float f, float extent, float smallest, float largest)
{
    // Only a change towards a violated limit is refused; f of exactly 1 always passes.
    return (f < 1.0f && extent < smallest) || (f > 1.0f && extent > largest);
}

} // namespace

std::optional<Vec3> moveStepOffset(int kind, const Vec3& d, const Vec3& viewDirection)
{
    switch (kind) {
    case MOVE_X:
    case MOVE_Y: {
        const Vec3 axis = unitAxis(kind);
        const float s = axisSine(axis, viewDirection);
        // The axis is nearly along the view, and dividing by s would blow up.
        if (s < 0.0001f)
            return std::nullopt;
        const float sign = d.dot(axis) > 0.0f ? 1.0f : -1.0f;
        // Example: a dot product of 0.5 gives s = 0.866, so |d| = 10 becomes 11.55 along the axis.
        return axis * (d.length() * sign / s);
    }
    case MOVE_XY:
        // Plane moves keep the two in-plane components and drop the third.
        return Vec3(d.x, d.y, 0.0f);
    case MOVE_YZ:
        return Vec3(0.0f, d.y, d.z);
    case MOVE_XZ:
        return Vec3(d.x, 0.0f, d.z);
    default:
        return std::nullopt;
    }
}

float angleBetween(const Vec3& a, const Vec3& b)
{
    const float lengths = a.length() * b.length();
    if (lengths < 0.000001f)
        return 1.5707964f;
    return std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
}

Vec3 ringPointTowards(const RingPoints& ring, const Vec3& centre, const Vec3& p)
{
    const Vec3 w = p - centre;
    for (const Vec3& q : ring) {
        // The first match in ring order wins.
        if (angleBetween(w, q) < HALF_DEGREE)
            return centre + q;
    }
    return p;
}

float rotationStep(const Vec3& fromDirection, const Vec3& toDirection)
{
    const Vec3 n = Vec3::cross(fromDirection, toDirection);
    // The sign comes from the z of the cross product: counterclockwise about +z is positive, and
    // parallel directions give 0.
    return signOf(n.z) * angleBetween(toDirection, fromDirection);
}

float wrapRotation(float angle)
{
    // Example: 360 one-degree steps summing to 6.2828 exceed 6.2822, so a full turn is removed.
    if (angle > TWO_PI - FULL_TURN_SLACK)
        return angle - TWO_PI;
    if (angle < -TWO_PI + FULL_TURN_SLACK)
        return angle + TWO_PI;
    return angle;
}

std::string degreesText(float radians)
{
    char text[32];
    // Converts to degrees rounded to whole, e.g. 1.5708 gives "90".
    std::snprintf(text, sizeof text, "%.0f", radians * 57.29578f);
    return text;
}

std::optional<float> scaleStepFactor(const ScaleStep& step)
{
    // Travel is divided by the camera distance, floored at 1. Example: |d| = 50 at distance 500
    // gives 0.1.
    const float k = 1.0f / std::max(1.0f, step.cameraDistance);
    const float travel = step.d.length() * k;
    float f = 1.0f;
    if (step.kind == SCALE_UNIFORM) {
        const engine::Vec2& delta = step.touchDelta;
        // The dominant touch direction decides: right or up grows, left or down shrinks, since y
        // points down.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            f = delta.x > 0.0f ? 1.0f + travel : 1.0f - travel;
        else
            f = delta.y > 0.0f ? 1.0f - travel : 1.0f + travel;
    } else {
        const Vec3 axis = unitAxis(step.kind);
        // The sine is floored at 0.1, so a slanted axis scales at most ten times faster. Travel
        // 0.1 with s = 1 gives 1.2.
        const float s = std::max(0.1f, axisSine(axis, step.viewDirection));
        f = 1.0f + 2.0f * signOf(step.d.dot(axis)) * travel / s;
    }
    f = std::clamp(f, MIN_SCALE_STEP, MAX_SCALE_STEP);
    if (step.kind == SCALE_UNIFORM) {
        const float smallest = std::min({step.extents.x, step.extents.y, step.extents.z});
        if (refusedBySize(f, smallest, 5.0f, 3200.0f))
            return std::nullopt;
    } else if (refusedBySize(f, axisComponent(step.extents, step.kind), 10.0f, 3500.0f)) {
        return std::nullopt;
    }
    return f;
}

Mat4 scaleMatrix(int kind, float f)
{
    Vec3 factors(f, f, f);
    if (kind != SCALE_UNIFORM)
        factors = Vec3::ONE + unitAxis(kind) * (f - 1.0f);
    Mat4 m;
    m.scale(factors);
    return m;
}

std::optional<Vec3> arrowKeyOffset(int keyCode, float step)
{
    switch (keyCode) {
    case KEY_LEFT:
        return Vec3(-step, 0.0f, 0.0f);
    case KEY_RIGHT:
        return Vec3(step, 0.0f, 0.0f);
    case KEY_UP:
        return Vec3(0.0f, step, 0.0f);
    case KEY_DOWN:
        return Vec3(0.0f, -step, 0.0f);
    default:
        return std::nullopt;
    }
}

Vec3 stopAtPlateEdge(int keyCode, const Vec3& offset, const AABB& body, float plateWidth, float plateDepth)
{
    const float halfX = plateWidth / 2.0f;
    const float halfY = plateDepth / 2.0f;
    switch (keyCode) {
    case KEY_LEFT:
        // Example: with a 200-wide plate, a min x of -99.95 yields -0.05, replacing the step so
        // the body lands exactly on the edge.
        if (std::fabs(body._min.x + halfX) < PLATE_CATCH)
            return {-halfX - body._min.x, 0.0f, 0.0f};
        break;
    case KEY_RIGHT:
        if (std::fabs(body._max.x - halfX) < PLATE_CATCH)
            return {halfX - body._max.x, 0.0f, 0.0f};
        break;
    case KEY_UP:
        if (std::fabs(body._max.y - halfY) < PLATE_CATCH)
            return {0.0f, halfY - body._max.y, 0.0f};
        break;
    case KEY_DOWN:
        if (std::fabs(body._min.y + halfY) < PLATE_CATCH)
            return {0.0f, -halfY - body._min.y, 0.0f};
        break;
    default:
        break;
    }
    // Away from the edges the nudge is unchanged.
    return offset;
}

} // namespace gizmo
