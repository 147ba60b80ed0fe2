#pragma once

#include "editor/view/ViewGestures.h"

#include "engine/math/Vec2.h"

#include <QObject>

#include <functional>
#include <map>
#include <set>

class QMouseEvent;
class QTouchEvent;
class QWheelEvent;
class QWidget;

namespace editor {

// Feeds the 3D view's Qt input to its gestures: the left button is one touch, the right button pans
// (tested on the buttons held during a move), the wheel gives one zoom step per 120 units of angle with
// the sign turned (away from the user zooms in), and touch screens give their touches. Touches that begin
// where the filter says another owner takes them (the gizmo's handles) are left out until they end.
class ViewInputAdapter : public QObject {
public:
    using TouchFilter = std::function<bool(const engine::Vec2& location)>;

    // Touch id of the left mouse button, apart from the ids of a touch screen.
    static constexpr int MOUSE_TOUCH_ID = -1;
    static constexpr int WHEEL_UNITS_PER_STEP = 120;

    explicit ViewInputAdapter(ViewInputSink& gestures, QObject* parent = nullptr);

    // Watches `view` (which then receives touch events); its mouse and wheel events still reach it.
    void install(QWidget* view);
    void setTouchFilter(TouchFilter filter) { _takenElsewhere = std::move(filter); }

    void mousePress(const QMouseEvent& event);
    void mouseMove(const QMouseEvent& event);
    void mouseRelease(const QMouseEvent& event);
    void wheel(const QWheelEvent& event);
    void touch(const QTouchEvent& event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takenElsewhere(const engine::Vec2& location) const { return _takenElsewhere && _takenElsewhere(location); }
    // A touch that has begun here, with its location at its last event.
    TouchSample advance(int id, const engine::Vec2& location);

    ViewInputSink& _gestures;
    TouchFilter _takenElsewhere;
    std::map<int, engine::Vec2> _lastLocations;
    std::set<int> _skippedTouches;
    int _wheelUnits = 0;
};

} // namespace editor
