#pragma once

// Where a widget of a loaded layout sits: inside a panel found by its object name.
#include <QWidget>

#include <string>

namespace testsupport {

// Whether some widget above `widget` is named `panel`.
inline bool liesIn(const QWidget* widget, const std::string& panel)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->objectName().toStdString() == panel)
            return true;
    return false;
}

} // namespace testsupport
