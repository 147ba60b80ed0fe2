#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace engine {

// Calls back when a mouse button or a touch goes down on `area` or any widget inside it, except on the
// kept widgets and their children, and when a dialog opens in a window of its own (a chooser, a message
// box): a pop-up menu closes at a click anywhere else and never stays open behind a dialog. Ends with `area`.
class OutsideClickWatcher final : public QObject {
public:
    OutsideClickWatcher(QWidget* area, std::vector<QWidget*> kept, std::function<void()> onOutside);

    // Escape anywhere in the area's window calls back too while `isOpen` holds, and is then used up; while
    // the menu is closed, the key goes where it would.
    void closeOnEscape(std::function<bool()> isOpen);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isKept(const QWidget* widget) const;
    bool opensOver(const QObject* watched) const;

    QWidget* _area;
    std::vector<QWidget*> _kept;
    std::function<void()> _onOutside;
    std::function<bool()> _isOpen;
};

} // namespace engine
