/*
 * Translates Qt widget events into ViewInputSink calls. As an event filter on the view, it routes
 * mouse, wheel and touch events to handlers that convert positions to engine vectors.
 * _lastLocations holds each active touch's last location; it supplies previousLocation and marks
 * which touches began here. Touches that start where the filter claims them stay in
 * _skippedTouches until released or cancelled, so none of their events reach the gestures. Wheel
 * angle is accumulated and sent out in whole steps.
 */
#include "editor/view/ViewInputAdapter.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

using engine::Vec2;

namespace editor {

namespace {

Vec2 toVec2(const QPointF& point) { return Vec2(static_cast<float>(point.x()), static_cast<float>(point.y())); }

} // namespace

ViewInputAdapter::ViewInputAdapter(ViewInputSink& gestures, QObject* parent) : QObject(parent), _gestures(gestures) {}

void ViewInputAdapter::install(QWidget* view)
{
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->installEventFilter(this);
}

TouchSample ViewInputAdapter::advance(int id, const Vec2& location)
{
    // A touch with no stored location reports its current location as the previous one, so its
    // first sample shows no movement.
    const auto last = _lastLocations.find(id);
    const Vec2 previous = last == _lastLocations.end() ? location : last->second;
    _lastLocations[id] = location;
    return {id, location, previous};
}

void ViewInputAdapter::mousePress(const QMouseEvent& event)
{
    const Vec2 location = toVec2(event.position());
    if (event.button() == Qt::LeftButton && !takenElsewhere(location)) {
        // Any old entry is dropped so the press reports no movement.
        _lastLocations.erase(MOUSE_TOUCH_ID);
        _gestures.onTouchesBegan({advance(MOUSE_TOUCH_ID, location)});
    }
    // Every button press also reaches onMouseDown; ViewGestures acts there only on the right
    // button.
    _gestures.onMouseDown(event.button() == Qt::RightButton, location);
}

void ViewInputAdapter::mouseMove(const QMouseEvent& event)
{
    const Vec2 location = toVec2(event.position());
    // Moves are sent as a touch only for a press this adapter began, so a press the filter gave
    // away never drags.
    if (event.buttons().testFlag(Qt::LeftButton) && _lastLocations.contains(MOUSE_TOUCH_ID))
        _gestures.onTouchesMoved({advance(MOUSE_TOUCH_ID, location)});
    _gestures.onMouseMove(event.buttons().testFlag(Qt::RightButton), location);
}

void ViewInputAdapter::mouseRelease(const QMouseEvent& event)
{
    // The touch ends before the mouse resets the drag flag: a drag must not count as a tap.
    if (event.button() == Qt::LeftButton && _lastLocations.contains(MOUSE_TOUCH_ID)) {
        _gestures.onTouchesEnded({advance(MOUSE_TOUCH_ID, toVec2(event.position()))});
        // Erased after the end so that later moves without a new press are not sent.
        _lastLocations.erase(MOUSE_TOUCH_ID);
    }
    _gestures.onMouseUp();
}

void ViewInputAdapter::wheel(const QWheelEvent& event)
{
    // The angle is subtracted, so turning away from the user gives negative units and zoom-in
    // steps. Example: +240 gives two onMouseScroll(-1.0f) calls; +60 is kept until another +60
    // arrives.
    _wheelUnits -= event.angleDelta().y();
    for (; _wheelUnits >= WHEEL_UNITS_PER_STEP; _wheelUnits -= WHEEL_UNITS_PER_STEP)
        _gestures.onMouseScroll(1.0f);
    for (; _wheelUnits <= -WHEEL_UNITS_PER_STEP; _wheelUnits += WHEEL_UNITS_PER_STEP)
        _gestures.onMouseScroll(-1.0f);
}

void ViewInputAdapter::touch(const QTouchEvent& event)
{
    std::vector<TouchSample> began;
    std::vector<TouchSample> moved;
    std::vector<TouchSample> ended;
    // A cancel ends every touch that began here, whatever state its points report.
    const bool cancelled = event.type() == QEvent::TouchCancel;
    for (const QEventPoint& point : event.points()) {
        const int id = point.id();
        const Vec2 location = toVec2(point.position());
        // A skipped touch produces no samples and leaves the set once it ends.
        if (_skippedTouches.contains(id)) {
            if (cancelled || point.state() == QEventPoint::Released)
                _skippedTouches.erase(id);
        } else if (point.state() == QEventPoint::Pressed && !cancelled) {
            if (takenElsewhere(location))
                _skippedTouches.insert(id);
            else
                began.push_back(advance(id, location));
        } else if (!_lastLocations.contains(id)) {
            // Points of touches that never began here are ignored.
            continue;
        } else if (cancelled || point.state() == QEventPoint::Released) {
            ended.push_back(advance(id, location));
            _lastLocations.erase(id);
        } else if (point.state() == QEventPoint::Updated) {
            moved.push_back(advance(id, location));
        }
    }
    // Begins are sent before moves and moves before ends, so a touch pressed and lifted in one
    // event still begins first.
    if (!began.empty())
        _gestures.onTouchesBegan(began);
    if (!moved.empty())
        _gestures.onTouchesMoved(moved);
    if (!ended.empty())
        _gestures.onTouchesEnded(ended);
}

bool ViewInputAdapter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: mousePress(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseMove: mouseMove(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: mouseRelease(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::Wheel: wheel(*static_cast<QWheelEvent*>(event)); break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(*static_cast<QTouchEvent*>(event));
        // Taken here, so that Qt makes no mouse events of the touches.
        event->accept();
        return true;
    default: break;
    }
    // Mouse and wheel events fall through to the base class, so the view still receives them.
    return QObject::eventFilter(watched, event);
}

} // namespace editor
