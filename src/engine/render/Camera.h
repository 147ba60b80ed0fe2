#pragma once

#include "Node.h"
#include "engine/math/AABB.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {

// A perspective camera node. Its view is the inverse of its world transform; `project`
// and `unproject` work in view pixels (origin top left, y down) of its viewport, the view's logical size.
class Camera : public Node {
public:
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);

    // The camera drawing right now (set by the renderer around each camera's pass), or null.
    static const Camera* getVisitingCamera() { return s_visitingCamera; }
    static void setVisitingCamera(const Camera* camera) { s_visitingCamera = camera; }

    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }
    int getDepth() const { return _depth; }
    const Size& getViewportSize() const { return _viewportSize; }
    void setViewportSize(const Size& size) { _viewportSize = size; }

    // Turns the camera so that it looks from its position at `target` with `up` as the upward hint.
    void lookAt(const Vec3& target, const Vec3& up = Vec3::UNIT_Y);

    const Mat4& getProjectionMatrix() const { return _projection; }
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const { return _projection * getViewMatrix(); }

    // World point -> view pixels (y down).
    Vec2 project(const Vec3& world) const;
    // View pixels and depth (0 at the near plane, 1 at the far plane) -> world point.
    Vec3 unproject(const Vec3& screen) const;
    // Whether any part of a world box may be seen.
    bool isVisibleInFrustum(const AABB& box) const;

    Camera(const Mat4& projection) : _projection(projection) {}

private:
    static inline const Camera* s_visitingCamera = nullptr;

    Mat4 _projection;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int _depth = 0;
    Size _viewportSize{1920.0f, 1080.0f};
};

} // namespace engine
