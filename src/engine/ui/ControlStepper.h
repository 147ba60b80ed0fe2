#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace engine {

// A minus and a plus button that step a value within a range; a held button repeats. Every value set,
// by a button or by setValue, is clamped into the range and reported to the value-changed callback unless
// the stepper's signals are blocked (QSignalBlocker), which makes a silent set.
class ControlStepper : public QWidget {
public:
    explicit ControlStepper(QWidget* parent = nullptr);

    double getValue() const { return _value; }
    double getMinimumValue() const { return _minimum; }
    double getMaximumValue() const { return _maximum; }
    double getStepValue() const { return _step; }

    // A new end of the range clamps the value without a report.
    void setMinimumValue(double minimum);
    void setMaximumValue(double maximum);
    void setStepValue(double step) { _step = step; }
    void setValue(double value);
    void setValueChangedCallback(std::function<void(double value)> callback) { _onValueChanged = std::move(callback); }

    QPushButton* minusButton() const { return _minus; }
    QPushButton* plusButton() const { return _plus; }

private:
    double clamped(double value) const;

    QPushButton* _minus;
    QPushButton* _plus;
    double _value = 0.0;
    double _minimum = 0.0;
    double _maximum = 100.0;
    double _step = 1.0;
    std::function<void(double)> _onValueChanged;
};

} // namespace engine
