// The About box: its texts, links that leave it open, and Close.
#include "support/ShellTestSupport.h"
#include "app/AboutLayer.h"
#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Layout.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AboutLayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::setLinkOpener([this](const std::string& url) { opened.push_back(url); });
        about = AboutLayer::create("", engine::Size(400, 370));
        ASSERT_TRUE(about);
        about->setParent(scene.window.get());
        about->show();
    }
    void TearDown() override { engine::setLinkOpener({}); }

    void click(const char* name) { QTest::mouseClick(engine::findWidget<QPushButton>(about.data(), name), Qt::LeftButton); }
    QString text(const char* name) { return engine::findWidget<QLabel>(about.data(), name)->text(); }

    shelltest::FakeScene scene;
    QPointer<AboutLayer> about;
    std::vector<std::string> opened;
};

TEST_F(AboutLayerTest, ShowsNameVersionAndSupportLines)
{
    EXPECT_EQ(text("Text_1"), "Lumarix");
    EXPECT_EQ(text("TextVersion").toStdString(), getText("ABOUT_VERSION") + "V1.2.0.0");
    EXPECT_EQ(text("TextTitle").toStdString(), getText("ABOUT_TITLE"));
    EXPECT_EQ(text("TextTel").toStdString(), getText("ABOUT_TEL"));
    EXPECT_FALSE(text("TextCopyRight").isEmpty());
    EXPECT_EQ(engine::findWidget<QLabel>(about.data(), "TextVersion")->x(),
              engine::findWidget<QLabel>(about.data(), "Text_1")->x());
}

TEST_F(AboutLayerTest, LinksOpenTheirAddressAndTheBoxStays)
{
    click("ButtonGuanWang");
    click("ButtonWeibo");
    shelltest::runDeferredDeletes();
    ASSERT_FALSE(about.isNull());
    EXPECT_FALSE(about->isHidden());
    EXPECT_EQ(opened, (std::vector<std::string>{AboutLayer::WEB_SITE_URL, AboutLayer::SOCIAL_PAGE_URL}));
}

TEST_F(AboutLayerTest, CloseRemovesTheBox)
{
    std::vector<int> reported;
    about->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
    click("ButtonClose");
    shelltest::runDeferredDeletes();
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(reported, std::vector<int>{AboutLayer::TAG_CLOSE});
    EXPECT_TRUE(opened.empty());
}

} // namespace
