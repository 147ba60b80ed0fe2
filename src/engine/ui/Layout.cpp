/*
 * Loads Qt Designer .ui layouts from layouts/ under the resource folder, using a QUiLoader that
 * checks a registry of widget factories by class name first. After loading, relative style-sheet
 * URLs are rewritten to absolute paths and labels are set to plain text. The root is then stamped
 * with the layout name for layoutNameOf, and the tree is scaled by the screen-fit factor. Tags are
 * stored as a tag property on any QObject.
 */
#include "Layout.h"

#include "ScreenFit.h"
#include "engine/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QUiLoader>

#include <map>

namespace engine {

namespace {

constexpr const char* kLayoutNameProperty = "layoutName";

// A function-local static, so the map exists whenever the first registration happens. Registering
// a name again replaces the earlier factory.
std::map<std::string, LayoutWidgetFactory>& widgetFactories()
{
    static std::map<std::string, LayoutWidgetFactory> factories;
    return factories;
}

// QUiLoader that also knows our registered widget classes.
class LayoutLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        // Registered class names take precedence over Qt's own classes, and a factory that returns
        // null makes this return null.
        const auto it = widgetFactories().find(className.toStdString());
        if (it == widgetFactories().end())
            return QUiLoader::createWidget(className, parent, name);
        QWidget* widget = it->second(parent);
        if (widget)
            widget->setObjectName(name);
        return widget;
    }
};

std::string baseName(const std::string& name)
{
    for (const char* extension : {".csb", ".ui"}) {
        const std::string ext(extension);
        // Strips a known extension only if something precedes it: menu.csb gives menu, while a
        // bare .ui stays as it is.
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return name.substr(0, name.size() - ext.size());
    }
    return name;
}

// Style sheets name their images relative to the resource folder, as the layout's own images are.
void resolveStyleSheetUrls(QWidget* root, const QDir& resources)
{
    // Captures a url( ) path, quoted or not, whose first character is not '/', a quote or ')', so
    // paths starting with '/' are left alone.
    static const QRegularExpression relativeUrl(R"re(url\(\s*["']?([^/"')][^"')]*)["']?\s*\))re");
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QString sheet = widget->styleSheet();
        if (!sheet.contains("url("))
            continue;
        QString resolved;
        qsizetype last = 0;
        // Rebuilds the sheet from the text between matches plus each rewritten URL, so
        // url(img/a.png) becomes the quoted absolute path of img/a.png under the resource folder.
        for (auto it = relativeUrl.globalMatch(sheet); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            resolved += sheet.mid(last, match.capturedStart() - last);
            resolved += QString("url(\"%1\")").arg(resources.absoluteFilePath(match.captured(1)));
            last = match.capturedEnd();
        }
        resolved += sheet.mid(last);
        widget->setStyleSheet(resolved);
    }
}

// The texts of layouts are never markup, and the names, files and service texts their labels come to show
// must not be read as markup either.
void makeLabelsPlain(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace

void registerLayoutWidget(const std::string& className, LayoutWidgetFactory factory)
{
    widgetFactories()[className] = std::move(factory);
}

std::string layoutFilePath(const std::string& name)
{
    // Any name, with or without .csb or .ui, is looked up as layouts/<name>.ui.
    return FileUtils::getInstance()->fullPathForFilename("layouts/" + baseName(name) + ".ui");
}

QWidget* loadLayout(const std::string& name, QWidget* parent)
{
    const std::string path = layoutFilePath(name);
    // An empty path is treated as not found.
    if (path.empty())
        return nullptr;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Images in layouts are named relative to the resource folder, the parent of layouts/.
    QDir resources = QFileInfo(file).absoluteDir();
    resources.cdUp();
    LayoutLoader loader;
    // Lets the loader resolve the layout's relative image paths against the resource folder.
    loader.setWorkingDirectory(resources);
    QWidget* root = loader.load(&file, parent);
    if (!root)
        return nullptr;
    resolveStyleSheetUrls(root, resources);
    makeLabelsPlain(root);
    // Stored on the root without extension, for layoutNameOf to find.
    root->setProperty(kLayoutNameProperty, QString::fromStdString(baseName(name)));
    scaleWidgetTree(root, getScreenFitScale());
    return root;
}

std::string layoutNameOf(const QWidget* root)
{
    // Walks up from the given widget to the nearest one stamped by loadLayout, and returns empty
    // when there is none.
    for (const QWidget* widget = root; widget; widget = widget->parentWidget()) {
        const QVariant name = widget->property(kLayoutNameProperty);
        if (name.isValid())
            return name.toString().toStdString();
    }
    return {};
}

// A null object, or one without a tag property, gives 0.
int getTag(const QObject* object) { return object ? object->property("tag").toInt() : 0; }

void setTag(QObject* object, int tag) { object->setProperty("tag", tag); }

} // namespace engine
