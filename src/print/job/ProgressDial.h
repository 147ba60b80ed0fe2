#pragma once

#include <QWidget>

namespace print {

// The slice result's progress dial: a ring filled clockwise from the top by the value (0 to 1); it takes
// no input.
class ProgressDial final : public QWidget {
public:
    explicit ProgressDial(QWidget* parent);

    void setValue(float value);
    float value() const { return _value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float _value = 0.0f;
};

} // namespace print
