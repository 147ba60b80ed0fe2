// Layouts load by name offscreen, hold the widgets the program looks up, and fail loudly on a wrong name.
#include "engine/core/FileUtils.h"
#include "engine/ui/Layout.h"
#include "support/Fixtures.h"
#include "engine/ui/ScreenFit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Each row holds a layout file, a widget name, and a lookup that requires that widget to have a
// given class.
struct Expected {
    const char* layout;
    const char* widget;
    std::function<void(const QWidget* root, const std::string& name)> find;
};

template <typename T>
auto finds()
{
    // The lookup's result is thrown away; the table test only checks that findWidget does not
    // throw, and it throws std::runtime_error on a missing or wrongly classed widget.
    return [](const QWidget* root, const std::string& name) { engine::findWidget<T>(root, name); };
}

TEST(LayoutTest, EveryLayoutHoldsTheNamedWidgetsWithTheirClasses)
{
    const Expected table[] = {
        {"qidongye.csb", "LoadingBar", finds<QProgressBar>()},
        {"qidongye.csb", "loadingbg", finds<QLabel>()},
        {"qidongye.csb", "TextCompany", finds<QLabel>()},
        {"messageDlg.csb", "TextTitle", finds<QLabel>()},
        {"messageDlg.csb", "TextContent", finds<QLabel>()},
        {"messageDlg.csb", "ButtonOK", finds<QPushButton>()},
        {"messageDlg.csb", "ButtonCancel", finds<QPushButton>()},
        {"AboutLayer.csb", "TextTitle", finds<QLabel>()},
        {"AboutLayer.csb", "TextVersion", finds<QLabel>()},
        {"AboutLayer.csb", "TextTel", finds<QLabel>()},
        {"AboutLayer.csb", "TextCopyRight", finds<QLabel>()},
        {"AboutLayer.csb", "Text_1", finds<QLabel>()},
        {"AboutLayer.csb", "ButtonGuanWang", finds<QPushButton>()},
        {"AboutLayer.csb", "ButtonWeibo", finds<QPushButton>()},
        {"AboutLayer.csb", "ButtonClose", finds<QPushButton>()},
    };
    for (const Expected& row : table) {
        // loadLayout hands back a top-level widget that this unique_ptr deletes, or null when the
        // layout cannot be loaded.
        std::unique_ptr<QWidget> root(engine::loadLayout(row.layout));
        ASSERT_TRUE(root) << row.layout;
        EXPECT_NO_THROW(row.find(root.get(), row.widget)) << row.layout << " " << row.widget;
    }
}

TEST(LayoutTest, LayoutImagesAndSizesComeFromTheResourceFolder)
{
    // The name loads without its .csb suffix too. This layout's design size is 1920 x 1080.
    std::unique_ptr<QWidget> splash(engine::loadLayout("qidongye"));
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->size(), QSize(1920, 1080));
    EXPECT_FALSE(engine::findWidget<QLabel>(splash.get(), "loadingbg")->pixmap().isNull());
    std::unique_ptr<QWidget> message(engine::loadLayout("messageDlg"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->size(), QSize(400, 228));
    const QString style = engine::findWidget<QPushButton>(message.get(), "ButtonOK")->styleSheet();
    // Stylesheet image paths are expected to be rewritten as paths under the resource folder, so
    // no relative url(image/...) is left.
    EXPECT_TRUE(style.contains("/image/btn1.png")) << style.toStdString();
    EXPECT_FALSE(style.contains("url(image/")) << style.toStdString();
}

TEST(LayoutTest, AMissingOrMistypedWidgetNamesTheLayoutAndTheWidget)
{
    std::unique_ptr<QWidget> root(engine::loadLayout("messageDlg"));
    ASSERT_TRUE(root);
    // Runs a lookup and returns the runtime_error's message, or "no error" when the lookup does
    // not throw.
    auto messageOf = [&](const std::function<void()>& lookUp) {
        try {
            lookUp();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const std::string missing = messageOf([&] { engine::findWidget<QLabel>(root.get(), "TextNone"); });
    EXPECT_NE(missing.find("messageDlg"), std::string::npos) << missing;
    EXPECT_NE(missing.find("TextNone"), std::string::npos) << missing;
    const std::string mistyped = messageOf([&] { engine::findWidget<QPushButton>(root.get(), "TextTitle"); });
    EXPECT_NE(mistyped.find("TextTitle"), std::string::npos) << mistyped;
    EXPECT_NE(mistyped.find("another class"), std::string::npos) << mistyped;
}

// An unknown layout returns null instead of throwing.
TEST(LayoutTest, AnUnknownLayoutGivesNull) { EXPECT_EQ(engine::loadLayout("noSuchLayout.csb"), nullptr); }

TEST(LayoutTest, AFittedLayoutKeepsItsWidgetsInTheirRelativePlaces)
{
    // The scale 768/1080 ≈ 0.711 turns the 1920 design width into about 1365. The scale is reset
    // straight after loading so the unscaled load and later tests use 1. The bar's centre must sit
    // at the same fraction of the root in both, within 0.002.
    engine::setScreenFitScale(768.0f / 1080.0f);
    std::unique_ptr<QWidget> root(engine::loadLayout("qidongye"));
    engine::setScreenFitScale(1.0f);
    ASSERT_TRUE(root);
    std::unique_ptr<QWidget> unscaled(engine::loadLayout("qidongye"));
    const QRect bar = engine::findWidget<QProgressBar>(root.get(), "LoadingBar")->geometry();
    const QRect design = engine::findWidget<QProgressBar>(unscaled.get(), "LoadingBar")->geometry();
    EXPECT_NEAR(double(bar.center().x()) / root->width(), double(design.center().x()) / 1920.0, 0.002);
    EXPECT_NEAR(double(bar.center().y()) / root->height(), double(design.center().y()) / 1080.0, 0.002);
    EXPECT_NEAR(root->width(), 1365, 1);
}

// A distinct subclass, so findWidget<RegisteredWidget> can only succeed if the registered factory
// built the widget.
struct RegisteredWidget : QWidget {
    using QWidget::QWidget;
};

TEST(LayoutTest, RegisteredWidgetClassesAreMadeByTheirFactory)
{
    // The fixture folder holds the "registered" layout. Its widget class OurWidget is built by the
    // factory registered next, and its geometry still comes from the layout.
    engine::FileUtils::getInstance()->addSearchPath(testsupport::fixturePath("shell"));
    engine::registerLayoutWidget("OurWidget", [](QWidget* parent) { return new RegisteredWidget(parent); });
    std::unique_ptr<QWidget> root(engine::loadLayout("registered"));
    ASSERT_TRUE(root);
    EXPECT_NO_THROW(engine::findWidget<RegisteredWidget>(root.get(), "Custom"));
    EXPECT_EQ(engine::findWidget<QWidget>(root.get(), "Custom")->geometry(), QRect(10, 20, 30, 40));
}

} // namespace
