/*
 * Helpers for scenes and dialogs built from Qt widgets. They turn resource names, through
 * FileUtils, into images, fonts and style-sheet image paths. They convert sizes and positions
 * through the screen-fit scale, and they adjust widgets after a layout is loaded. Design-pixel
 * sizes pass through toWindowPixels and toDesignPixels, so they follow whatever screen-fit scale
 * is set at the moment of the call.
 */
#include "WidgetHelpers.h"

#include "ScreenFit.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

QPixmap loadImage(const std::string& name)
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // An empty path from FileUtils gives a null pixmap without trying to read anything.
    return path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path));
}

QFont fontOfSize(float designPixelSize)
{
    QFont font = QApplication::font();
    // A pixel size must be at least 1. Example: at scale 0.5, a design size of 0.8 rounds to 0 and
    // becomes 1.
    font.setPixelSize(std::max(1, toWindowPixels(designPixelSize)));
    return font;
}

QFont fontOfFile(const std::string& fontFile, float designPixelSize, int face)
{
    // Each file is registered once; its faces' families, in face order, name them.
    static std::map<std::string, QStringList> families;
    auto found = families.find(fontFile);
    if (found == families.end()) {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        const int id = path.empty() ? -1 : QFontDatabase::addApplicationFont(QString::fromStdString(path));
        // A failed load is cached too, as an empty list, so an unreadable file is tried only once
        // and from then on gives the application font.
        found = families.emplace(fontFile, id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id)).first;
    }
    QFont font = fontOfSize(designPixelSize);
    const QStringList& names = found->second;
    if (!names.isEmpty())
        font.setFamilies({face >= 0 && face < names.size() ? names[face] : names.front()});
    return font;
}

QString plainToolTip(const QString& text)
{
    // convertFromPlainText escapes the markup and wraps the text as rich text with normal
    // white-space, so the tooltip shows the characters exactly as written.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setTextColor(QWidget* widget, const Color3B& color)
{
    QPalette palette = widget->palette();
    const QColor qcolor(color.r, color.g, color.b);
    // All three roles are set, because labels draw with WindowText, buttons with ButtonText and
    // text fields with Text.
    palette.setColor(QPalette::WindowText, qcolor);
    palette.setColor(QPalette::ButtonText, qcolor);
    palette.setColor(QPalette::Text, qcolor);
    widget->setPalette(palette);
}

void setWidgetText(QWidget* widget, const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(QString::fromStdString(text));
}

QString imageButtonStyle(const std::string& normal, const std::string& selected, const std::string& disabled)
{
    const FileUtils* files = FileUtils::getInstance();
    const QString normalPath = QString::fromStdString(files->fullPathForFilename(normal));
    auto pathOr = [&](const std::string& name) {
        // An empty name and a name that FileUtils cannot resolve both fall back to the normal
        // image's path.
        const std::string path = name.empty() ? std::string() : files->fullPathForFilename(name);
        return path.empty() ? normalPath : QString::fromStdString(path);
    };
    return QString("QPushButton { border-image: url(\"%1\"); }"
                   "QPushButton:pressed, QPushButton:checked { border-image: url(\"%2\"); }"
                   "QPushButton:disabled { border-image: url(\"%3\"); }")
        .arg(normalPath, pathOr(selected), pathOr(disabled));
}

Size designSizeOf(const QWidget* widget)
{
    // Rounded to whole design pixels. Example: at scale 0.5, a widget 51 window pixels wide reads
    // as 102.
    return Size(std::round(toDesignPixels(widget->width())), std::round(toDesignPixels(widget->height())));
}

void acceptDecimalsOnly(QLineEdit* field)
{
    // The validator matches the whole text, so it takes "", "12", "12.", ".5" and "1.25" but not
    // "1.2.3" or "-1".
    static const QRegularExpression decimals(QStringLiteral("[0-9]*\\.?[0-9]*"));
    field->setValidator(new QRegularExpressionValidator(decimals, field));
}

void placeAt(QWidget* widget, float x, float y, const Vec2& anchor)
{
    // The widget's current window size is read back in design pixels, so the widget must already
    // have its final size before it is placed.
    placeWidget(widget, Vec2(x, y), anchor, designSizeOf(widget));
}

float visibleWidth() { return Director::getInstance()->getVisibleSize().width; }

float visibleHeight() { return Director::getInstance()->getVisibleSize().height; }

namespace {

template <typename T>
void greyTextOfKindWhenDisabled(QWidget* root, const char* kind)
{
    for (T* widget : root->findChildren<T*>()) {
        const QString sheet = widget->styleSheet();
        // Any sheet that mentions color qualifies, and a sheet that already has a :disabled rule
        // is left alone, so calling this twice adds the rule only once.
        if (sheet.contains(QStringLiteral("color")) && !sheet.contains(QStringLiteral(":disabled")))
            widget->setStyleSheet(sheet + QStringLiteral(" %1:disabled { color: rgb(185, 185, 185); }").arg(kind));
    }
}

} // namespace

void greyTextWhenDisabled(QWidget* root)
{
    greyTextOfKindWhenDisabled<QPushButton>(root, "QPushButton");
    greyTextOfKindWhenDisabled<QLineEdit>(root, "QLineEdit");
    greyTextOfKindWhenDisabled<QCheckBox>(root, "QCheckBox");
}

void removeWithCleanup(QWidget* widget)
{
    widget->hide();
    // Hiding takes the widget off screen at once. deleteLater lets the events already queued for
    // it finish before it is deleted.
    widget->deleteLater();
}

QScrollArea* scrollInPlace(QLabel* label)
{
    auto* area = new QScrollArea(label->parentWidget());
    area->setObjectName(label->objectName() + QStringLiteral("_Scroll"));
    area->setGeometry(label->geometry());
    area->setFrameShape(QFrame::NoFrame);
    // The dialog's keys and tab order stay as they were: the wheel and the scroll bars scroll.
    area->setFocusPolicy(Qt::NoFocus);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // The label is stretched to at least the viewport and grows beyond it when its size hint does;
    // that is when the scroll bars appear.
    area->setWidgetResizable(true);
    // stackUnder needs the label to still be a sibling, so it comes before setWidget, which moves
    // the label into the area.
    area->stackUnder(label);
    area->setWidget(label);
    label->setAutoFillBackground(false);
    return area;
}

} // namespace engine
