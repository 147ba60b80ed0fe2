/*
 * An application-wide event filter that turns three kinds of event into the one onOutside
 * callback: a press or touch on the area or inside it but outside the kept widgets, a dialog or
 * modal window being shown, and Escape in the area's window while the test given to closeOnEscape
 * holds. Only Escape is consumed; presses and shows still reach their targets after the callback.
 */
#include "engine/ui/OutsideClickWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace engine {

OutsideClickWatcher::OutsideClickWatcher(QWidget* area, std::vector<QWidget*> kept, std::function<void()> onOutside)
    : QObject(area), _area(area), _kept(std::move(kept)), _onOutside(std::move(onOutside))
{
    // Installed on the application rather than on the area, so that presses on any widget inside
    // the area are seen and not only those on the area itself.
    qApp->installEventFilter(this);
}

bool OutsideClickWatcher::isKept(const QWidget* widget) const
{
    return std::any_of(_kept.begin(), _kept.end(),
                       [widget](const QWidget* kept) { return kept == widget || kept->isAncestorOf(widget); });
}

// A dialog, chooser or message box opening in a window of its own: the menu is not left open behind it.
bool OutsideClickWatcher::opensOver(const QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget != _area->window() && widget->isWindow() &&
           (qobject_cast<const QDialog*>(widget) || widget->isModal());
}

void OutsideClickWatcher::closeOnEscape(std::function<bool()> isOpen) { _isOpen = std::move(isOpen); }

bool OutsideClickWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Escape is left alone until closeOnEscape has set `_isOpen`.
    if (type == QEvent::KeyPress && _isOpen && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() == _area->window() && _isOpen()) {
            _onOutside();
            return true;
        }
    }
    if (type == QEvent::Show && opensOver(watched)) {
        _onOutside();
        // The show event is passed on, so the dialog still opens; only the menu is closed.
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // A press on the area itself counts as outside; a press on a kept widget or anything
        // inside one does not.
        if (widget && (widget == _area || _area->isAncestorOf(widget)) && !isKept(widget))
            _onOutside();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace engine
