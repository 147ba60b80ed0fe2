/*
 * Computes one virtual-trackball step. Both screen points are lifted onto a sphere of the given
 * radius, or onto a hyperbolic sheet outside r/√2, in the camera's world axes. The axis is their
 * normalised cross product, and the angle is the asin of half the chord over the radius.
 */
#include "Trackball.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

// Below this length the cross product of two trackball points gives no usable axis.
constexpr float kTinyAxis = 1e-7f;

} // namespace

TrackballStep trackballStep(const engine::Quaternion& cameraRotation, float radius, float x1, float y1, float x2,
                            float y2)
{
    const float r = radius;
    const Vec3 up = cameraRotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 right = cameraRotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 forward = cameraRotation * Vec3(0.0f, 0.0f, -1.0f);
    const auto lift = [&](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        // With r = 1: d = 0 gives z = 1 on the sphere, and d = 1 is past 0.707 so z = 0.5/1 = 0.5
        // on the sheet. The two meet at d = r/√2.
        const float z = r * 0.7071067811865476f > d ? std::sqrt(r * r - d * d)
                                                    : (r / 1.4142135623730951f) * (r / 1.4142135623730951f) / d;
        // Subtracting forward places the lifted point toward the viewer.
        return right * x + up * y - forward * z;
    };
    const Vec3 p1 = lift(x1, y1);
    const Vec3 p2 = lift(x2, y2);
    // The order p2, p1 fixes the rotation's sign; a near-zero result returns the default step with
    // angle 0.
    const Vec3 cross = Vec3::cross(p2, p1);
    if (cross.length() < kTinyAxis)
        return {};
    return {cross.getNormalized(), std::asin(std::clamp((p2 - p1).length() / (2.0f * r), -1.0f, 1.0f))};
}
