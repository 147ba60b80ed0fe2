#pragma once

#include "editor/LetterView.h"
#include "editor/view/EditorCamera.h"

#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <map>
#include <vector>

class LetterModel;

namespace editor {

// One touch of an input event, in view pixels (origin top left, y down); the previous location is
// where the touch was at its last event.
struct TouchSample {
    int id = 0;
    engine::Vec2 location;
    engine::Vec2 previousLocation;
};

// What a 3D view's input is fed to: touches (the left mouse button is one of them), the mouse's own buttons
// and the wheel's steps (positive away from the target).
class ViewInputSink {
public:
    virtual ~ViewInputSink() = default;
    virtual void onTouchesBegan(const std::vector<TouchSample>& touches) = 0;
    virtual void onTouchesMoved(const std::vector<TouchSample>& touches) = 0;
    virtual void onTouchesEnded(const std::vector<TouchSample>& touches) = 0;
    virtual void onMouseDown(bool /*rightButton*/, const engine::Vec2& /*location*/) {}
    virtual void onMouseMove(bool /*rightButtonHeld*/, const engine::Vec2& /*location*/) {}
    virtual void onMouseUp() {}
    virtual void onMouseScroll(float scrollY) = 0;
};

// The 3D view's gestures: one finger (or the left button) orbits the camera or, with a transform tool,
// picks and selects a letter; two fingers pan, then pinch once their span changes by 50 px or more (or
// from the start when 400 px or more apart); the right button pans; the wheel zooms in steps of 10.
// A tap selects the touched letter, a tap on empty space clears the selection, a drag keeps it.
class ViewGestures final : public ViewInputSink {
public:
    static constexpr float PAN_MAX_START_SPAN = 400.0f;
    static constexpr float PAN_SPAN_TOLERANCE = 50.0f;
    static constexpr float ORBIT_MIN_STEP = 16.0f;
    // Closer fingers give no usable pinch ratio.
    static constexpr float PINCH_MIN_SPAN = 1.0f;
    static constexpr float WHEEL_STEP = 10.0f;
    static constexpr float TRACKBALL_RADIUS = 1.0f;

    ViewGestures(EditorCamera& camera, LetterView& host, const std::vector<LetterModel>& letters);

    void onTouchesBegan(const std::vector<TouchSample>& touches) override;
    void onTouchesMoved(const std::vector<TouchSample>& touches) override;
    void onTouchesEnded(const std::vector<TouchSample>& touches) override;
    void onMouseDown(bool rightButton, const engine::Vec2& location) override;
    void onMouseMove(bool rightButtonHeld, const engine::Vec2& location) override;
    void onMouseUp() override;
    // Wheel steps: positive moves the camera away, negative toward the target.
    void onMouseScroll(float scrollY) override;

    // Gesture state.
    std::map<int, engine::Vec2> touchPoints;
    int touchedIndex = -1;
    float pinchStartSpan = 0.0f;
    bool pinching = false;
    bool panning = false;
    engine::Vec2 panAnchor;
    bool moved = false;

private:
    void twoFingerMove();
    void panByFingers(const engine::Vec2& middle);
    void pinchTo(float span);
    void orbit(const TouchSample& touch);
    void endTap();
    void selectLetter(int index);
    void clearSelection();
    bool isValidLetter(int index) const;

    EditorCamera& _camera;
    LetterView& _host;
    const std::vector<LetterModel>& _letters;
};

} // namespace editor
