#include "engine/ui/MenuRows.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace engine {

MenuRows::MenuRows(QWidget* panel) : QObject(panel), _panel(panel) { panel->installEventFilter(this); }

QPushButton* MenuRows::rowButtonAt(int y) const
{
    for (QPushButton* button : _panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible() && y >= button->y() && y < button->y() + button->height())
            return button;
    return nullptr;
}

// Clicks on the labels and gaps of a row reach the panel, since those ignore them; the row's button acts at
// the release, as it would itself, when the press was in the same row.
bool MenuRows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != _panel ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    mouse->accept();
    if (mouse->button() != Qt::LeftButton)
        return true;
    QPushButton* row = rowButtonAt(mouse->position().toPoint().y());
    if (type == QEvent::MouseButtonPress) {
        _pressedRow = row;
    } else if (type == QEvent::MouseButtonRelease) {
        QPushButton* pressed = std::exchange(_pressedRow, nullptr);
        if (row && row == pressed && row->isEnabled() && _panel->rect().contains(mouse->position().toPoint()))
            row->click();
    }
    return true;
}

} // namespace engine
