#pragma once

#include "app/GizmoPicking.h"

#include "engine/math/Mat4.h"

namespace testsupport {

// A perspective camera at `eye` looking at `target` (y up unless the view runs along y), 1000 x 800 pixels.
inline gizmo::ViewCamera fixedCamera(const engine::Vec3& eye = {0.0f, 0.0f, 500.0f},
                                     const engine::Vec3& target = engine::Vec3::ZERO,
                                     const engine::Vec3& up = engine::Vec3::UNIT_Y)
{
    engine::Mat4 projection;
    engine::Mat4::createPerspective(60.0f, 1000.0f / 800.0f, 1.0f, 5000.0f, &projection);
    engine::Mat4 view;
    engine::Mat4::createLookAt(eye, target, up, &view);
    return {projection * view, engine::Size(1000.0f, 800.0f)};
}

} // namespace testsupport
