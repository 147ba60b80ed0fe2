#pragma once

// What a screen or dialog shows as a user sees it: texts wider than their widgets, and widgets that lie
// outside the window.
#include "engine/ui/ScreenFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// The screens the program is fitted to: a small laptop and a full HD screen.
inline const QSize kScreenSizes[] = {QSize(1366, 768), QSize(1920, 1080)};

// Sets the screen-fit scale the program takes on a screen of that size (its frame included) while it lives.
class ScreenSizeScale {
public:
    explicit ScreenSizeScale(const QSize& screen)
    {
        engine::setScreenFitScale(engine::fitWindowToArea(QRect(QPoint(0, 0), screen), engine::expectedWindowFrame()).scale);
    }
    ~ScreenSizeScale() { engine::setScreenFitScale(1.0f); }
    ScreenSizeScale(const ScreenSizeScale&) = delete;
    ScreenSizeScale& operator=(const ScreenSizeScale&) = delete;

    // The window's inside at that scale.
    static QRect windowRect()
    {
        return {0, 0, engine::toWindowPixels(engine::kDesignWidth), engine::toWindowPixels(engine::kDesignHeight)};
    }
};

inline int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline bool labelClipped(const QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return false;
    if (label->wordWrap())
        return label->heightForWidth(label->width()) > label->height();
    const QMargins margins = label->contentsMargins();
    const int room = label->width() - margins.left() - margins.right() - 2 * label->margin() - std::max(0, label->indent());
    return widestLine(label->fontMetrics(), label->text()) > room;
}

inline bool checkBoxClipped(const QCheckBox* box)
{
    if (box->text().isEmpty())
        return false;
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return widestLine(box->fontMetrics(), box->text()) > text.width();
}

inline bool buttonClipped(const QPushButton* button)
{
    return !button->text().isEmpty() && widestLine(button->fontMetrics(), button->text()) > button->width();
}

// "name: text" of every label, check box and push button under root whose text is wider than it.
inline std::vector<std::string> clippedTexts(const QWidget* root)
{
    std::vector<std::string> clipped;
    auto note = [&clipped](const QWidget* widget, const QString& text) {
        clipped.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
    };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (labelClipped(label))
            note(label, label->text());
    for (const QCheckBox* box : root->findChildren<QCheckBox*>())
        if (checkBoxClipped(box))
            note(box, box->text());
    for (const QPushButton* button : root->findChildren<QPushButton*>())
        if (buttonClipped(button))
            note(button, button->text());
    return clipped;
}

// The names of the widgets under root that would be seen (shown, with a size) but do not lie wholly inside
// `window`, a rectangle in root's coordinates.
inline std::vector<std::string> widgetsOutside(const QWidget* root, const QRect& window)
{
    std::vector<std::string> outside;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        const QRect box(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (!window.contains(box))
            outside.push_back(widget->objectName().toStdString() + " at " + std::to_string(box.x()) + "," +
                              std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
                              std::to_string(box.height()));
    }
    return outside;
}

} // namespace testsupport
