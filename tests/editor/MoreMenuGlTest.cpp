// The ☰ menu on the screen as a user meets it: a row responds to a click anywhere on its width, and ☰ or
// Escape close the menu.
#include "EditorGlSceneTest.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include "app/AboutLayer.h"
#include "base/LanguageTable.h"
#include "engine/platform/MessageBoxMessages.h"
#include "engine/platform/QtFileDialogs.h"
#include "engine/ui/Layout.h"
#include "support/ScreenChecks.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class MoreMenuGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        if (screen)
            scale = std::make_unique<testsupport::ScreenSizeScale>(*screen);
        openEditor();
        mainScene->setUserPorts(dialogs, messages);
        panel = engine::findWidget<QWidget>(mainScene, "PanelMore");
    }

    // A user's click at a point of a widget, delivered to whatever widget lies there in the window.
    void clickAt(const QWidget* widget, const QPoint& point)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), point));
        QCoreApplication::processEvents();
    }
    void clickMenuButton()
    {
        const auto* more = engine::findWidget<QPushButton>(mainScene, "BtnMore");
        clickAt(more, more->rect().center());
    }
    bool menuOnScreen() const { return panel->isVisible() && panel->geometry().intersects(panel->parentWidget()->rect()); }
    // Opens the menu with ☰ and lets it slide in.
    void openMenu()
    {
        clickMenuButton();
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const QRect inside = panel->parentWidget()->rect();
            return inside.contains(panel->geometry());
        }, 5000));
    }

    void TearDown() override
    {
        EditorGlSceneTest::TearDown();
        scale.reset();
    }

    std::optional<QSize> screen;
    std::unique_ptr<testsupport::ScreenSizeScale> scale;
    testsupport::TempDir preferencesFolder;
    testsupport::PreferencesFile preferences{preferencesFolder.file("preferences.ini")};
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    QWidget* panel = nullptr;
};

TEST_F(MoreMenuGlTest, ARowRespondsOnItsLabelAndBesideItsIconAsOnTheIcon)
{
    struct Row {
        const char* label;
        std::string asked; // what the file chooser was asked first
    };
    const Row rows[] = {{"Text_open", "open"}, {"Text_save", "save"}, {"Text_import", "open"}};
    for (const Row& row : rows) {
        const auto* label = engine::findWidget<QWidget>(panel, row.label);
        // On the label's text, at its far end, and in the gap between icon and label.
        const QPoint points[] = {label->rect().center(), QPoint(label->width() - 2, label->height() / 2),
                                 QPoint(-3, label->height() / 2)};
        for (const QPoint& point : points) {
            dialogs.asked.clear();
            openMenu();
            clickAt(label, point);
            ASSERT_EQ(dialogs.asked.size(), 1u) << row.label << " at " << point.x();
            EXPECT_EQ(dialogs.asked.front().substr(0, row.asked.size()), row.asked) << row.label;
            QCoreApplication::processEvents();
            EXPECT_FALSE(menuOnScreen()) << "a command closes the menu";
        }
    }
    openMenu();
    clickAt(engine::findWidget<QWidget>(panel, "Text_help"), QPoint(5, 5));
    EXPECT_TRUE(engine::findWidget<QWidget>(panel, "Panel_lan")->isVisible());
    clickAt(engine::findWidget<QWidget>(panel, "Text_about"), QPoint(5, 5));
    const QList<QWidget*> shown = mainScene->findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const QWidget* w) { return dynamic_cast<const AboutLayer*>(w) && w->isVisible(); }));
}

TEST_F(MoreMenuGlTest, TheMenuButtonAndEscapeCloseTheMenu)
{
    openMenu();
    clickMenuButton();
    EXPECT_FALSE(menuOnScreen());

    openMenu();
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuOnScreen());

    openMenu();
    EXPECT_TRUE(menuOnScreen()) << "☰ opens a closed menu again";
}

// The menu on a small laptop's screen with the program's own choosers and message boxes.
class MoreMenuDialogsGlTest : public MoreMenuGlTest {
protected:
    MoreMenuDialogsGlTest() { screen = QSize(1366, 768); }
};

} // namespace

// Save from the menu opens the program's chooser, and a message box may open while the menu is: the menu is
// closed while either is open.
TEST_F(MoreMenuDialogsGlTest, TheMenuIsClosedWhileAChooserOrMessageBoxIsOpen)
{
    engine::QtFileDialogs choosers(mainScene);
    engine::MessageBoxMessages boxes(mainScene, [](const std::string& key) { return getText(key); });
    mainScene->setUserPorts(choosers, boxes);
    // Each modal window met, and whether the menu was on the screen with it; each is then closed.
    std::vector<std::string> met;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        met.push_back(std::string(modal->metaObject()->className()) + (menuOnScreen() ? " over the open menu" : ""));
        modal->done(QDialog::Rejected);
    });
    watch.start(50);
    openMenu();
    clickAt(engine::findWidget<QWidget>(panel, "Text_save"), QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !met.empty(); }, 10000));
    openMenu();
    QTimer::singleShot(0, [&] { boxes.showMessage(getText("TIP_TIP"), getText("TIP_SAVESUC")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return met.size() == 2; }, 10000));
    EXPECT_EQ(met, (std::vector<std::string>{"QFileDialog", "QMessageBox"}));
}
