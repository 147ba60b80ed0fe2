#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace engine {

// Widgets are laid out in design pixels (1920 x 1080). On a smaller screen the whole scene is shown at
// the largest 16:9 size that fits; the screen-fit scale turns design pixels into window pixels.
inline constexpr int kDesignWidth = 1920;
inline constexpr int kDesignHeight = 1080;

// The largest scale not above 1 at which the design resolution fits into `available`.
float fitScaleForArea(const QSize& available);
float getScreenFitScale();
void setScreenFitScale(float scale);

// The frame a window manager puts around the window (title bar and borders), as far as it can be known
// before the window is shown: a generous title bar and thin borders.
QMargins expectedWindowFrame();

// The window fitted to a screen's available area with its frame included: the screen-fit scale, and where
// the window's frame goes (centred in the area).
struct WindowFit {
    float scale = 1.0f;
    QRect frame;
};
WindowFit fitWindowToArea(const QRect& available, const QMargins& frame);

// A design length or point in window pixels, and back.
int toWindowPixels(float designLength);
QPoint toWindowPoint(float x, float y);
float toDesignPixels(int windowLength);

// The one conversion from engine positions (origin bottom left, y up; a box of `size` with its anchor
// point at `position`) to Qt's top-left corner in window pixels, within a parent `parentHeight` design
// pixels high (the window unless given).
QPoint toQtTopLeft(const Vec2& position, const Vec2& anchor, const Size& size, float parentHeight = kDesignHeight);
// Places a widget of the given design size by its engine position and anchor.
void placeWidget(QWidget* widget, const Vec2& position, const Vec2& anchor, const Size& size,
                 float parentHeight = kDesignHeight);

// Scales the geometry and fonts of a widget tree laid out in design pixels to window pixels.
void scaleWidgetTree(QWidget* root, float scale);

} // namespace engine
