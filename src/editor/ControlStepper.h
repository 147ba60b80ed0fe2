#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace editor {

// A minus and a plus button that step a value within its range; every change of the value, by the
// buttons or by setValue, calls `valueChanged`.
class ControlStepper : public QWidget {
public:
    explicit ControlStepper(QWidget* parent = nullptr);

    double getValue() const { return _value; }
    double getMinimumValue() const { return _minimum; }
    double getMaximumValue() const { return _maximum; }
    // Clamps the value into the range; `notify` false changes it silently.
    void setValue(double value, bool notify = true);
    // A new range keeps the value inside it, silently.
    void setRange(double minimum, double maximum);
    void setStepValue(double step) { _step = step; }

    QPushButton* minusButton() const { return _minus; }
    QPushButton* plusButton() const { return _plus; }

    std::function<void()> valueChanged;

private:
    void updateButtons();

    QPushButton* _minus;
    QPushButton* _plus;
    double _value = 0.0;
    double _minimum = 0.0;
    double _maximum = 100.0;
    double _step = 1.0;
};

} // namespace editor
