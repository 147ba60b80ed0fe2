/*
 * Draws a grey ring and, over it, an arc whose length follows the value, in green or in red once
 * the job has failed. Both setters only store state and call update(), so the repaint happens
 * later. The widget lets mouse events through to what lies beneath.
 */
#include "print/job/ProgressDial.h"

#include <QPainter>

#include <algorithm>

namespace print {

ProgressDial::ProgressDial(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ProgressDial::setValue(float value)
{
    _value = value;
    update();
}

void ProgressDial::setFailed(bool failed)
{
    _failed = failed;
    update();
}

void ProgressDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shrinking the side by 12 px leaves room for the 10 px pen, which is centred on the ring's
    // outline.
    const int side = std::min(width(), height()) - 12;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(QColor(225, 225, 225), 10));
    painter.drawEllipse(ring);
    const QColor fill = _failed ? QColor(200, 40, 40) : QColor(60, 170, 90);
    painter.setPen(QPen(fill, 10, Qt::SolidLine, Qt::RoundCap));
    const float shown = std::clamp(_value, 0.0f, 1.0f);
    // Qt measures angles in sixteenths of a degree, starting at the top (90°); a negative span
    // runs clockwise, so 0.25 gives -1440.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(shown * 360.0f * 16.0f));
}

} // namespace print
