#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace engine {

// Makes each row of a menu panel respond on its whole width: a click beside one of the panel's own buttons
// (on its label or the space between), at the button's height, clicks that button. The panel keeps every
// click on it from the widgets below. Ends with the panel.
class MenuRows final : public QObject {
public:
    explicit MenuRows(QWidget* panel);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* rowButtonAt(int y) const;

    QWidget* _panel;
    QPushButton* _pressedRow = nullptr;
};

} // namespace engine
