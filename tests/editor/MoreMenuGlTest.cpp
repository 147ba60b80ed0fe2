// The ☰ menu on the screen as a user meets it: a row responds to a click anywhere on its width, and ☰ or
// Escape close the menu.
#include "EditorGlSceneTest.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include "app/AboutLayer.h"
#include "engine/ui/Layout.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class MoreMenuGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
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

} // namespace
