#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

// One step of the virtual trackball: the world rotation (axis and angle in radians) that carries the
// point under (x1, y1) to the point under (x2, y2), both normalised to -1..1 with y up, for a camera turned
// by `cameraRotation`. The angle is 0 when the points give no usable axis.
struct TrackballStep {
    engine::Vec3 axis{0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
};

TrackballStep trackballStep(const engine::Quaternion& cameraRotation, float radius, float x1, float y1, float x2,
                            float y2);
