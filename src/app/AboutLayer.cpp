/*
 * Builds the About box from the "AboutLayer" layout, fills its labels with localised text and the
 * version, and handles its three buttons by tag. create constructs and initialises the box and
 * deletes it when the layout fails to load. initWithBackground tags and connects each button, so
 * its presses reach buttonCallback, which notifies the outside callback and then opens a shipped
 * file or removes the box.
 */
#include "AboutLayer.h"

#include "AppDocument.h"
#include "BaseScene.h"
#include "base/LanguageTable.h"
#include "engine/core/Application.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Chinese gets its own wording; every other language gets the English line.
std::string copyrightLine()
{
    if (engine::Application::getCurrentLanguage() == engine::LanguageType::CHINESE)
        return "版权所有 © 2026 Lumarix 团队";
    return "© 2026 The Lumarix team";
}

} // namespace

std::string AboutLayer::shippedFileUrl(const std::string& fileName)
{
    // Resolved against the executable's folder, not the working directory.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromStdString(fileName));
    return QUrl::fromLocalFile(path).toString().toStdString();
}

AboutLayer* AboutLayer::create(const std::string& backgroundImage, const engine::Size& size)
{
    auto* about = new AboutLayer();
    // Nothing else holds the half-built box, so it is deleted here.
    if (!about->initWithBackground(backgroundImage, size)) {
        delete about;
        return nullptr;
    }
    return about;
}

bool AboutLayer::initWithBackground(const std::string& /*backgroundImage*/, const engine::Size& size)
{
    QWidget* panel = engine::loadLayout("AboutLayer");
    if (!panel)
        return false;
    setPanel(panel);
    // A zero size keeps the size the layout gives.
    if (size != engine::Size::ZERO)
        setContentSize(size);
    auto text = [panel](const char* name, const std::string& value) {
        engine::findWidget<QLabel>(panel, name)->setText(QString::fromStdString(value));
    };
    text("TextTitle", getText("ABOUT_TITLE"));
    text("TextVersion", getText("ABOUT_VERSION") + AppDocument::getInstance()->displayVersion);
    text("TextTel", getText("ABOUT_TEL"));
    text("TextCopyRight", copyrightLine());
    text("Text_1", "Lumarix");
    engine::findWidget<QPushButton>(panel, "ButtonGuanWang")->setText(QString::fromStdString(getText("ABOUT_README")));
    engine::findWidget<QPushButton>(panel, "ButtonWeibo")->setText(QString::fromStdString(getText("ABOUT_LICENSE")));
    auto* version = engine::findWidget<QLabel>(panel, "TextVersion");
    // Lines the version label's left edge up with the product name's label, keeping its own
    // height.
    version->move(engine::findWidget<QLabel>(panel, "Text_1")->x(), version->y());
    const std::pair<const char*, int> buttons[] = {
        {"ButtonGuanWang", TAG_README}, {"ButtonWeibo", TAG_LICENCE}, {"ButtonClose", TAG_CLOSE}};
    // The tags let the one buttonCallback tell the three buttons apart.
    for (const auto& [name, tag] : buttons) {
        auto* button = engine::findWidget<QPushButton>(panel, name);
        engine::setTag(button, tag);
        connectButton(button);
    }
    auto* close = engine::findWidget<QPushButton>(panel, "ButtonClose");
    setDefaultButton(close);
    setEscapeButton(close);
    return true;
}

void AboutLayer::buttonCallback(QWidget* sender)
{
    // The outside callback hears of every press, with null data, before the box acts on it.
    if (callback)
        callback(sender, nullptr);
    switch (engine::getTag(sender)) {
    // The link buttons open their file and leave the box open.
    case TAG_README: openLinkOrShowAddress(this, shippedFileUrl(README_FILE)); break;
    case TAG_LICENCE: openLinkOrShowAddress(this, shippedFileUrl(LICENCE_FILE)); break;
    // Any other tag, TAG_CLOSE among them, removes the box.
    default: engine::removeWithCleanup(this);
    }
}
