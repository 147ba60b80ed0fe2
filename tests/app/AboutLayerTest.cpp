// The About box: its texts, links that leave it open, and Close.
#include "support/ShellTestSupport.h"
#include "app/AboutLayer.h"
#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AboutLayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The opener records each address and reports success, so clicks are seen without
        // launching anything; TearDown installs an empty opener again.
        engine::setLinkOpener([this](const std::string& url) { opened.push_back(url); return true; });
        // Created with an empty background path and a 400 x 370 size.
        about = AboutLayer::create("", engine::Size(400, 370));
        ASSERT_TRUE(about);
        about->setParent(scene.window.get());
        about->show();
    }
    void TearDown() override { engine::setLinkOpener({}); }

    void click(const char* name) { QTest::mouseClick(engine::findWidget<QPushButton>(about.data(), name), Qt::LeftButton); }
    QString text(const char* name) { return engine::findWidget<QLabel>(about.data(), name)->text(); }

    shelltest::FakeScene scene;
    // A QPointer turns null once the box is deleted, which is how the tests see that it closed.
    QPointer<AboutLayer> about;
    std::vector<std::string> opened;
};

TEST_F(AboutLayerTest, ShowsNameVersionAndSupportLines)
{
    EXPECT_EQ(text("Text_1"), "Lumarix");
    // The version label is the translated prefix followed directly by V1.2.0.0.
    EXPECT_EQ(text("TextVersion").toStdString(), getText("ABOUT_VERSION") + "V1.2.0.0");
    EXPECT_EQ(text("TextTitle").toStdString(), getText("ABOUT_TITLE"));
    EXPECT_EQ(text("TextTel").toStdString(), getText("ABOUT_TEL"));
    EXPECT_FALSE(text("TextCopyRight").isEmpty());
    // The version label lines up with the name label's left edge.
    EXPECT_EQ(engine::findWidget<QLabel>(about.data(), "TextVersion")->x(),
              engine::findWidget<QLabel>(about.data(), "Text_1")->x());
}

TEST_F(AboutLayerTest, LinksOpenTheirAddressAndTheBoxStays)
{
    click("ButtonGuanWang");
    click("ButtonWeibo");
    // Pending deletes are run so that a box a link had closed would already be gone.
    shelltest::runDeferredDeletes();
    ASSERT_FALSE(about.isNull());
    EXPECT_FALSE(about->isHidden());
    ASSERT_EQ(opened.size(), 2u);
    // The README and the licence shipped beside the program.
    for (const auto& [url, file] : {std::pair{opened[0], "README.md"}, std::pair{opened[1], "LICENSE"}}) {
        const QUrl address(QString::fromStdString(url));
        EXPECT_TRUE(address.isLocalFile()) << url;
        EXPECT_EQ(address.toLocalFile(), QDir(QCoreApplication::applicationDirPath()).filePath(file));
        EXPECT_TRUE(QFileInfo::exists(address.toLocalFile())) << url;
    }
    EXPECT_EQ(engine::findWidget<QPushButton>(about.data(), "ButtonGuanWang")->text().toStdString(),
              getText("ABOUT_README"));
    EXPECT_EQ(engine::findWidget<QPushButton>(about.data(), "ButtonWeibo")->text().toStdString(),
              getText("ABOUT_LICENSE"));
}

TEST_F(AboutLayerTest, ReturnAndEscapeClose)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        std::vector<int> reported;
        // The callback is set again each round because SetUp builds a new box.
        about->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
        QTest::keyClick(about.data(), key);
        shelltest::runDeferredDeletes();
        EXPECT_TRUE(about.isNull()) << key;
        EXPECT_EQ(reported, std::vector<int>{AboutLayer::TAG_CLOSE});
        // Called by hand to create a fresh box for the next key, since the previous one was
        // deleted; this also installs the recording opener again.
        SetUp();
    }
}

TEST_F(AboutLayerTest, CloseRemovesTheBox)
{
    std::vector<int> reported;
    about->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
    click("ButtonClose");
    shelltest::runDeferredDeletes();
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(reported, std::vector<int>{AboutLayer::TAG_CLOSE});
    // Close reports its tag and opens no link.
    EXPECT_TRUE(opened.empty());
}

} // namespace
