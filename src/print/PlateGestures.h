#pragma once

#include "print/plate/PlatePicking.h"

#include "editor/view/ViewGestures.h"

#include "engine/math/Geometry.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"

#include <map>
#include <vector>

namespace print {

class PlateCamera;
class PrintWorkspace;

// What the plate's gestures need of the scene.
class PlateGestureHost {
public:
    virtual ~PlateGestureHost() = default;
    // The pick ray under a view point (pixels, y down).
    virtual engine::Ray rayAt(const engine::Vec2& point) const = 0;
    // Width and height of the 3D view in pixels.
    virtual engine::Size viewSize() const = 0;
    // Places the camera where the plate camera now stands.
    virtual void updateCamera() = 0;
};

// Touches on the print workspace's 3D view: one finger picks a letter (the size shows at once, the letter is
// selected when the finger lifts, with the gizmo in the move and rotate modes) or, away from a letter,
// turns the view; in the flip mode a letter touched is laid on its top when the finger lifts; two fingers
// pinch the zoom; the wheel zooms in steps.
class PlateGestures final : public editor::ViewInputSink {
public:
    PlateGestures(PrintWorkspace& workspace, PlateCamera& camera, PlateGestureHost& host);

    void onTouchesBegan(const std::vector<editor::TouchSample>& touches) override;
    void onTouchesMoved(const std::vector<editor::TouchSample>& touches) override;
    void onTouchesEnded(const std::vector<editor::TouchSample>& touches) override;
    void onMouseScroll(float amount) override;

    // The visible letter and face nearest to the eye under a view point.
    PlatePick pick(const engine::Vec2& point) const;

private:
    void beginPick(const engine::Vec2& location);
    void endPick();
    void endFlip();

    PrintWorkspace& _workspace;
    PlateCamera& _camera;
    PlateGestureHost& _host;
    std::map<int, engine::Vec2> _touches;
    int _grabbed = -1;
    PlatePick _facePick;
    bool _viewRotated = false;
};

} // namespace print
