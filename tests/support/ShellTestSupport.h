#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace shelltest {

// A stand-in scene: a design-sized window whose 3D view (the back widget) records the presses it gets.
class ViewRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

struct FakeScene {
    FakeScene()
    {
        window->resize(1920, 1080);
        view->setGeometry(window->rect());
        window->show();
    }
    // A click at a window point, found by Qt's own hit test as a user's click would be.
    void clickAt(const QPoint& point) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point); }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ViewRecorder* view = new ViewRecorder(window.get());
};

// Runs the deletions the event loop would run.
inline void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A widget's centre in its window, in exact (possibly half) pixels.
inline QPointF centreInWindow(const QWidget* widget)
{
    const QPoint topLeft = widget->mapTo(widget->window(), QPoint(0, 0));
    return {topLeft.x() + widget->width() / 2.0, topLeft.y() + widget->height() / 2.0};
}

} // namespace shelltest
