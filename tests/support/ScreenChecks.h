#pragma once

// What a screen or dialog shows as a user sees it: texts wider than their widgets, and widgets that lie
// outside the window or are cut off by the widget they lie in.
#include "engine/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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
    // A wrapped text is cut below its last line, or at the right where a run it cannot break is wider.
    if (label->wordWrap())
        return label->heightForWidth(label->width()) > label->height() || label->minimumSizeHint().width() > label->width();
    const QMargins margins = label->contentsMargins();
    const int room = label->width() - margins.left() - margins.right() - 2 * label->margin() - std::max(0, label->indent());
    // A label with a buddy shows its mnemonic underlined, not as "&".
    QString shown = label->text();
    if (label->buddy())
        shown.replace(QRegularExpression("&(.)"), "\\1");
    return widestLine(label->fontMetrics(), shown) > room;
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

// "name: text" of every shown label, check box and push button under root whose text is wider than it.
inline std::vector<std::string> clippedTexts(const QWidget* root)
{
    std::vector<std::string> clipped;
    auto note = [&clipped](const QWidget* widget, const QString& text) {
        clipped.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
    };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && labelClipped(label))
            note(label, label->text());
    for (const QCheckBox* box : root->findChildren<QCheckBox*>())
        if (box->isVisibleTo(root) && checkBoxClipped(box))
            note(box, box->text());
    for (const QPushButton* button : root->findChildren<QPushButton*>())
        if (button->isVisibleTo(root) && buttonClipped(button))
            note(button, button->text());
    return clipped;
}

// Whether widget lies in a scroll area's viewport, where it may be scrolled out of sight.
inline bool inScrolledContents(const QWidget* root, const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != root; parent = parent->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
            return true;
    return false;
}

// The part of root's rectangle `window` through which widget is seen: every widget it lies in cuts it off at
// its edges.
inline QRect seenArea(const QWidget* root, const QWidget* widget, const QRect& window)
{
    QRect seen = window;
    for (const QWidget* parent = widget->parentWidget(); parent && parent != root; parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(root, QPoint(0, 0)), parent->size());
    return seen;
}

// The names of the widgets under root that would be seen (shown, with a size, not in scrolled contents) but are
// not wholly seen: they reach outside `window`, a rectangle in root's coordinates, or outside a widget they
// lie in.
inline std::vector<std::string> widgetsOutside(const QWidget* root, const QRect& window)
{
    std::vector<std::string> outside;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->width() <= 0 || widget->height() <= 0 || inScrolledContents(root, widget))
            continue;
        const QRect box(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (!seenArea(root, widget, window).contains(box))
            outside.push_back(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                              " at " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
                              std::to_string(box.width()) + "x" + std::to_string(box.height()));
    }
    return outside;
}

// The controls under root that are shown but that a click does not reach everywhere: a widget drawn over
// them (a later sibling, or one of an ancestor's) or the edge of a widget they lie in takes part of them.
// Each is tried at nine points spread over it.
inline std::vector<std::string> controlsOutOfReach(const QWidget* root)
{
    std::vector<std::string> covered;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                             qobject_cast<const QAbstractSlider*>(widget);
        if (!control || !widget->isVisibleTo(root) || widget->width() <= 0 || widget->height() <= 0 ||
            inScrolledContents(root, widget))
            continue;
        for (int point = 0; point < 9; ++point) {
            const QPoint inside(widget->width() * (1 + 2 * (point % 3)) / 6, widget->height() * (1 + 2 * (point / 3)) / 6);
            const QWidget* hit = root->childAt(widget->mapTo(root, inside));
            if (hit != widget && !widget->isAncestorOf(hit)) {
                covered.push_back(std::string(widget->metaObject()->className()) + " " +
                                  widget->objectName().toStdString() + " under " +
                                  (hit ? std::string(hit->metaObject()->className()) + " " + hit->objectName().toStdString()
                                       : std::string("nothing")));
                break;
            }
        }
    }
    return covered;
}

} // namespace testsupport
