#pragma once

#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Makes one of our own widget classes, named in a layout file, under `parent`.
using LayoutWidgetFactory = std::function<QWidget*(QWidget* parent)>;
void registerLayoutWidget(const std::string& className, LayoutWidgetFactory factory);

// The .ui file of a layout name ("qidongye", "qidongye.csb" or "qidongye.ui"): resources/layouts/qidongye.ui.
std::string layoutFilePath(const std::string& name);

// Loads a layout by name, laid out in design pixels and scaled to the window; images in it are found
// in the resource folder. A parentless widget for the caller to own, or null when the file is missing
// or unreadable. Its labels show plain text.
QWidget* loadLayout(const std::string& name, QWidget* parent = nullptr);

// The name of the layout a widget tree was loaded from ("" for a tree made in code).
std::string layoutNameOf(const QWidget* root);

// The widget `name` under `root` as a T; throws std::runtime_error naming the layout and the widget when
// there is none of that name or it is of another class.
template <typename T>
T* findWidget(const QWidget* root, const std::string& name)
{
    QWidget* found = root ? root->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
    if (T* widget = dynamic_cast<T*>(found))
        return widget;
    throw std::runtime_error("layout \"" + layoutNameOf(root) + "\": widget \"" + name + "\" " +
                             (found ? "is of another class" : "is missing"));
}

// The engine's integer tag of a widget, kept in its dynamic property "tag" (0 when unset).
int getTag(const QObject* object);
void setTag(QObject* object, int tag);

} // namespace engine
