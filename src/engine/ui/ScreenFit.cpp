/*
 * Converts between design pixels and window pixels through one stored scale, and fits the window
 * to a screen. fitWindowToArea works out the scale from the area left once the frame is taken off,
 * and setScreenFitScale stores it. Every later conversion, placement and font size reads that
 * stored value, so a widget placed before it is set uses the old scale.
 */
#include "ScreenFit.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

float g_screenFitScale = 1.0f;

} // namespace

float fitScaleForArea(const QSize& available)
{
    // An empty or invalid area gives 1, never a zero or negative scale.
    if (available.width() <= 0 || available.height() <= 0)
        return 1.0f;
    const float byWidth = float(available.width()) / kDesignWidth;
    const float byHeight = float(available.height()) / kDesignHeight;
    // Example: 1366 x 728 available gives byWidth 0.711 and byHeight 0.674, so the scale is 0.674.
    // An area larger than the design never enlarges the window past 1.
    return std::min({1.0f, byWidth, byHeight});
}

float getScreenFitScale() { return g_screenFitScale; }

QMargins expectedWindowFrame() { return {4, 40, 4, 4}; }

WindowFit fitWindowToArea(const QRect& available, const QMargins& frame)
{
    WindowFit fit;
    fit.scale = fitScaleForArea(available.size().shrunkBy(frame));
    const auto windowPixels = [&fit](int designLength) { return int(std::lround(float(designLength) * fit.scale)); };
    const QSize framed = QSize(windowPixels(kDesignWidth), windowPixels(kDesignHeight)).grownBy(frame);
    fit.frame = QRect(available.topLeft(), framed);
    fit.frame.moveCenter(available.center());
    // After centring, the frame is pushed right or down so that its top left never lies above or
    // to the left of the area, even when the frame is larger than the area.
    fit.frame.moveTopLeft(QPoint(std::max(available.left(), fit.frame.left()), std::max(available.top(), fit.frame.top())));
    return fit;
}

void setScreenFitScale(float scale) { g_screenFitScale = scale; }

int toWindowPixels(float designLength) { return int(std::lround(designLength * g_screenFitScale)); }

QPoint toWindowPoint(float x, float y) { return {toWindowPixels(x), toWindowPixels(y)}; }

float toDesignPixels(int windowLength) { return float(windowLength) / g_screenFitScale; }

QPoint toQtTopLeft(const Vec2& position, const Vec2& anchor, const Size& size, float parentHeight)
{
    const float left = position.x - anchor.x * size.width;
    // Flips y. Example: position (100, 200), anchor (0.5, 0.5) and size 40 x 20 in a parent 1080
    // high give left 100 - 20 = 80 and top 1080 - 200 - 10 = 870.
    const float top = parentHeight - position.y - (1.0f - anchor.y) * size.height;
    return toWindowPoint(left, top);
}

void placeWidget(QWidget* widget, const Vec2& position, const Vec2& anchor, const Size& size, float parentHeight)
{
    const QPoint topLeft = toQtTopLeft(position, anchor, size, parentHeight);
    widget->setGeometry(QRect(topLeft, QSize(toWindowPixels(size.width), toWindowPixels(size.height))));
}

void scaleWidgetTree(QWidget* root, float scale)
{
    if (scale == 1.0f)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    // Fonts are read before any is changed: a child that inherits its font follows its parent's.
    std::vector<std::pair<QWidget*, QFont>> ownFonts;
    for (QWidget* widget : widgets)
        if (widget == root || widget->testAttribute(Qt::WA_SetFont))
            ownFonts.emplace_back(widget, widget->font());
    auto scaled = [scale](int value) { return int(std::lround(value * scale)); };
    for (QWidget* widget : widgets) {
        const QRect g = widget->geometry();
        const QPoint topLeft(scaled(g.x()), scaled(g.y()));
        // The edges are scaled rather than the width, so neighbouring widgets stay flush. Example:
        // x 3 and width 3 at scale 0.5 give left lround(1.5) = 2 and right lround(3) = 3, so the
        // width is 1.
        const QSize size(scaled(g.x() + g.width()) - topLeft.x(), scaled(g.y() + g.height()) - topLeft.y());
        // A fixed size would clamp the new geometry, so it is reset to the scaled size first.
        if (widget->minimumSize() == widget->maximumSize())
            widget->setFixedSize(size);
        widget->setGeometry(QRect(topLeft, size));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setIconSize(QSize(scaled(button->iconSize().width()), scaled(button->iconSize().height())));
    }
    for (auto& [widget, font] : ownFonts) {
        // Point sizes are scaled without rounding. Pixel sizes are rounded and kept at 1 or more.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, scaled(font.pixelSize())));
        widget->setFont(font);
    }
}

} // namespace engine
