/*
 * Lays out two auto-repeating buttons side by side. Each click shifts the value by the step
 * through setValue, which clamps the value and reports it.
 */
#include "ControlStepper.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace engine {

ControlStepper::ControlStepper(QWidget* parent)
    : QWidget(parent), _minus(new QPushButton(QStringLiteral("\u2212"), this)), _plus(new QPushButton("+", this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Auto-repeat turns a held button into repeated clicks, and NoFocus keeps a click from taking
    // keyboard focus from another widget.
    for (QPushButton* button : {_minus, _plus}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(button);
    }
    _minus->setObjectName("minus");
    _plus->setObjectName("plus");
    connect(_minus, &QPushButton::clicked, this, [this] { setValue(_value - _step); });
    connect(_plus, &QPushButton::clicked, this, [this] { setValue(_value + _step); });
}

double ControlStepper::clamped(double value) const
{
    // With range 0..100, 105 becomes 100. If the minimum exceeds the maximum, the minimum wins.
    return std::max(_minimum, std::min(value, _maximum));
}

void ControlStepper::setMinimumValue(double minimum)
{
    _minimum = minimum;
    _value = clamped(_value);
}

void ControlStepper::setMaximumValue(double maximum)
{
    _maximum = maximum;
    _value = clamped(_value);
}

void ControlStepper::setValue(double value)
{
    _value = clamped(value);
    // Reports even when the clamped value equals the old one, so pressing plus at the maximum
    // reports the maximum again.
    if (!signalsBlocked() && _onValueChanged)
        _onValueChanged(_value);
}

} // namespace engine
