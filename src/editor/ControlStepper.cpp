/*
 * Two push buttons that step a double value within [minimum, maximum], with `_step` as the
 * increment. Every path to a new value goes through setValue, which clamps, refreshes which
 * buttons are enabled and calls valueChanged unless told to stay silent.
 */
#include "editor/ControlStepper.h"

#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QPushButton>

#include <algorithm>

namespace editor {
namespace {

constexpr float kButtonSize = 24.0f;

} // namespace

ControlStepper::ControlStepper(QWidget* parent)
    : QWidget(parent), _minus(new QPushButton(QStringLiteral("\u2212"), this)), _plus(new QPushButton("+", this))
{
    // Square buttons side by side, sized from the design size in window pixels.
    const int side = engine::toWindowPixels(kButtonSize);
    _minus->setObjectName("minus");
    _plus->setObjectName("plus");
    _minus->setGeometry(0, 0, side, side);
    _plus->setGeometry(side, 0, side, side);
    for (QPushButton* button : {_minus, _plus})
        button->setFont(engine::fontOfSize(16.0f));
    resize(2 * side, side);
    // The step may overshoot; setValue clamps it, e.g. 99.5 + 1 gives 100.
    connect(_minus, &QPushButton::clicked, this, [this] { setValue(_value - _step); });
    connect(_plus, &QPushButton::clicked, this, [this] { setValue(_value + _step); });
    updateButtons();
}

void ControlStepper::setValue(double value, bool notify)
{
    // Clamped into the range: with range 0..100, setValue(-3) stores 0.
    _value = std::max(_minimum, std::min(value, _maximum));
    updateButtons();
    if (notify && valueChanged)
        valueChanged();
}

void ControlStepper::setRange(double minimum, double maximum)
{
    _minimum = minimum;
    _maximum = maximum;
    // Reclamps the current value with no notification, and refreshes the buttons.
    setValue(_value, false);
}

void ControlStepper::updateButtons()
{
    _minus->setEnabled(_value > _minimum);
    _plus->setEnabled(_value < _maximum);
}

} // namespace editor
