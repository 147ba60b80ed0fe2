#pragma once

#include <QWidget>

namespace print {

// The slice result's progress dial: a ring filled clockwise from the top by the value (0 to 1), green, or
// red for a failed job; it takes no input.
class ProgressDial final : public QWidget {
public:
    explicit ProgressDial(QWidget* parent);

    void setValue(float value);
    float value() const { return _value; }
    void setFailed(bool failed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float _value = 0.0f;
    bool _failed = false;
};

} // namespace print
