/*
 * Implements the camera's construction, its turning and the mapping between world points and view
 * pixels. The view matrix is recomputed each time as the inverse of the node's world transform,
 * and project, unproject and the frustum test all go through projection times view, so moving or
 * turning the node is enough to change them.
 */
#include "Camera.h"

#include "engine/math/Vec4.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// Rotation of an orthonormal matrix (column-major) as a quaternion.
Quaternion quaternionFromRotation(const Mat4& r)
{
    // Reads element (row, column) from column-major storage.
    const auto at = [&](int row, int column) { return r.m[column * 4 + row]; };
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    Quaternion q;
    // The branch with the largest diagonal term keeps s away from zero; the identity has trace 3,
    // giving s = 4, w = 1 and x, y, z = 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(at(2, 1) - at(1, 2)) / s, (at(0, 2) - at(2, 0)) / s, (at(1, 0) - at(0, 1)) / s, 0.25f * s};
    } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
        const float s = std::sqrt(1.0f + at(0, 0) - at(1, 1) - at(2, 2)) * 2.0f;
        q = {0.25f * s, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s, (at(2, 1) - at(1, 2)) / s};
    } else if (at(1, 1) > at(2, 2)) {
        const float s = std::sqrt(1.0f + at(1, 1) - at(0, 0) - at(2, 2)) * 2.0f;
        q = {(at(0, 1) + at(1, 0)) / s, 0.25f * s, (at(1, 2) + at(2, 1)) / s, (at(0, 2) - at(2, 0)) / s};
    } else {
        const float s = std::sqrt(1.0f + at(2, 2) - at(0, 0) - at(1, 1)) * 2.0f;
        q = {(at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, 0.25f * s, (at(1, 0) - at(0, 1)) / s};
    }
    return q.getNormalized();
}

template <typename T>
T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

} // namespace

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    Mat4 projection;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &projection);
    return autoreleased(new Camera(projection));
}

void Camera::lookAt(const Vec3& target, const Vec3& up)
{
    Mat4 view;
    Mat4::createLookAt(getPosition3D(), target, up, &view);
    // The look-at matrix maps world to camera space, so its inverse carries the camera's own
    // orientation. Only its 3x3 part is read, so the position stays as it was set.
    setRotationQuat(quaternionFromRotation(view.getInversed()));
}

Mat4 Camera::getViewMatrix() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Camera::project(const Vec3& world) const
{
    const Vec4 clip = getViewProjectionMatrix() * Vec4(world.x, world.y, world.z, 1.0f);
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    // NDC -1..1 maps to 0..width, and y is flipped so +1 is the top: on 1920 by 1080, NDC (0, 1)
    // becomes pixel (960, 0).
    return Vec2((ndcX + 1.0f) * 0.5f * _viewportSize.width, (1.0f - ndcY) * 0.5f * _viewportSize.height);
}

Vec3 Camera::unproject(const Vec3& screen) const
{
    const Vec4 ndc(2.0f * screen.x / _viewportSize.width - 1.0f, 1.0f - 2.0f * screen.y / _viewportSize.height,
                   2.0f * screen.z - 1.0f, 1.0f);
    const Vec4 world = getViewProjectionMatrix().getInversed() * ndc;
    return Vec3(world.x, world.y, world.z) / world.w;
}

bool Camera::isVisibleInFrustum(const AABB& box) const
{
    if (box.isEmpty())
        return false;
    std::array<Vec3, 8> corners;
    box.getCorners(corners.data());
    const Mat4 viewProjection = getViewProjectionMatrix();
    std::array<Vec4, 8> clip;
    for (std::size_t i = 0; i < corners.size(); ++i)
        clip[i] = viewProjection * Vec4(corners[i].x, corners[i].y, corners[i].z, 1.0f);
    // Outside when every corner lies beyond the same clip plane.
    const auto allOutside = [&](auto beyond) {
        for (const Vec4& c : clip)
            if (!beyond(c))
                return false;
        return true;
    };
    // A box is rejected only when all eight corners fail the same plane test, so some boxes
    // outside the frustum near its edges still count as visible.
    return !(allOutside([](const Vec4& c) { return c.x < -c.w; }) || allOutside([](const Vec4& c) { return c.x > c.w; })
             || allOutside([](const Vec4& c) { return c.y < -c.w; })
             || allOutside([](const Vec4& c) { return c.y > c.w; })
             || allOutside([](const Vec4& c) { return c.z < -c.w; })
             || allOutside([](const Vec4& c) { return c.z > c.w; }));
}

} // namespace engine
