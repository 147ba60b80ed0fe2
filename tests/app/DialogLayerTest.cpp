// The dialog base: layout of its buttons, event swallowing, and the message box's results.
#include "support/ShellTestSupport.h"
#include "app/DialogLayer.h"
#include "app/MessageDlg.h"
#include "app/Notices.h"
#include "engine/platform/OpenQuestions.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using shelltest::FakeScene;

TEST(DialogLayerTest, WithNeitherBackgroundNorSizeThereIsNoDialog)
{
    // Both an empty background path and a zero size are given here, and create returns null.
    EXPECT_EQ(DialogLayer::create("", engine::Size(0, 0)), nullptr);
}

TEST(DialogLayerTest, ButtonsShareTheBackgroundWidthEvenly)
{
    FakeScene scene;
    // With a zero size, the background image sets the size, which is 400 x 228 by the check below.
    DialogLayer* dialog = DialogLayer::create("image/tishikuang.png", engine::Size(0, 0));
    ASSERT_NE(dialog, nullptr);
    for (int tag : {1, 2, 3})
        dialog->addButton("image/btn1.png", "image/btn1_p.png", "B", tag);
    dialog->setTitle(18, engine::Color3B(0, 0, 0), "Title");
    dialog->setParent(scene.window.get());
    dialog->show();

    const QList<QPushButton*> buttons = dialog->getMenu()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The 400-wide background centred on 960 starts at 760. Three buttons split it at 100, 200 and
    // 300 from its left edge, giving 860, 960 and 1060.
    const double expectedX[] = {960 - 200 + 100, 960 - 200 + 200, 960 - 200 + 300};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QPointF centre = shelltest::centreInWindow(buttons[i]);
        EXPECT_NEAR(centre.x(), expectedX[i], 0.5) << i;
        // The placement counts up from the bottom: 540 − 0.36 × 228 = 457.92, which is 622.08 from
        // the window's top.
        EXPECT_NEAR(centre.y(), 1080 - (540 - 0.36 * 228), 0.5) << i;
        EXPECT_EQ(buttons[i]->size(), QSize(120, 40));
    }
    const QRect background = dialog->getBackground()->geometry();
    // The background is centred: (1920 − 400) / 2 = 760 and (1080 − 228) / 2 = 426.
    EXPECT_EQ(background, QRect(760, 426, 400, 228));
    EXPECT_EQ(dialog->getTitleLabel()->y(), background.y() + 5);
}

TEST(DialogLayerTest, AShownDialogSwallowsClicksAndAHiddenOneLetsThemThrough)
{
    FakeScene scene;
    DialogLayer* dialog = DialogLayer::create("image/tishikuang.png", engine::Size(0, 0));
    dialog->setParent(scene.window.get());
    dialog->show();
    // view->presses counts the presses that reach the view beneath the dialog.
    scene.clickAt(QPoint(100, 100));
    EXPECT_EQ(scene.view->presses, 0);
    dialog->hide();
    scene.clickAt(QPoint(100, 100));
    // Once the dialog is hidden, the press reaches the view.
    EXPECT_EQ(scene.view->presses, 1);
}

// Each case gives the button to click, whether a callback is set, and the tags it should report.
struct MessageCase {
    const char* button;
    bool withCallback;
    std::vector<int> reported;
};

TEST(DialogLayerTest, MessageBoxButtonsReportTheirTagAndClose)
{
    // OK reports 101 and Cancel reports 102. Without a callback nothing is reported, but the box
    // still closes.
    const MessageCase cases[] = {
        {"ButtonOK", true, {101}},
        {"ButtonCancel", true, {102}},
        {"ButtonOK", false, {}},
    };
    for (const MessageCase& c : cases) {
        FakeScene scene;
        QPointer<MessageDlg> dialog = MessageDlg::create("Title", "Content");
        ASSERT_TRUE(dialog);
        std::vector<int> reported;
        if (c.withCallback)
            dialog->callback = [&reported](QWidget* sender, void* data) {
                EXPECT_EQ(data, nullptr);
                reported.push_back(engine::getTag(sender));
            };
        dialog->setParent(scene.window.get());
        dialog->show();
        auto* button = engine::findWidget<QPushButton>(dialog, c.button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(reported, c.reported) << c.button;
        EXPECT_TRUE(dialog->isHidden());
        // The box is hidden at once but only deleted when pending deletes run.
        shelltest::runDeferredDeletes();
        EXPECT_TRUE(dialog.isNull()) << c.button;
    }
}

TEST(DialogLayerTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_Return, MessageDlg::TAG_OK},
                                             {Qt::Key_Enter, MessageDlg::TAG_OK},
                                             {Qt::Key_Escape, MessageDlg::TAG_CANCEL}};
    // Return and Enter both go to OK, and Escape goes to Cancel.
    for (const auto& [key, tag] : cases) {
        FakeScene scene;
        QPointer<MessageDlg> dialog = MessageDlg::create("Title", "Content");
        std::vector<int> reported;
        dialog->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
        dialog->setParent(scene.window.get());
        dialog->show();
        QTest::keyClick(dialog, key);
        EXPECT_EQ(reported, std::vector<int>{tag}) << key;
        shelltest::runDeferredDeletes();
        EXPECT_TRUE(dialog.isNull()) << key;
    }
    // A plain dialog: its first button is the default, its last the escape button; a key does nothing else.
    FakeScene scene;
    DialogLayer* dialog = DialogLayer::create("image/tishikuang.png", engine::Size(0, 0));
    for (int tag : {0, 1, 2})
        dialog->addButton("image/btn1.png", "image/btn1_p.png", "B", tag);
    std::vector<int> reported;
    dialog->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
    dialog->setParent(scene.window.get());
    dialog->show();
    // A key other than Return, Enter or Escape reports nothing.
    QTest::keyClick(dialog, Qt::Key_A);
    EXPECT_TRUE(reported.empty());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape reports the tag of the last added button, 2.
    EXPECT_EQ(reported, std::vector<int>{2});
}

TEST(DialogLayerTest, MessageBoxShowsItsTextsCentredOnItsBackground)
{
    FakeScene scene;
    MessageDlg* dialog = MessageDlg::create("Warning", "Something happened");
    dialog->setParent(scene.window.get());
    dialog->show();
    EXPECT_EQ(engine::findWidget<QLabel>(dialog, "TextTitle")->text(), "Warning");
    EXPECT_EQ(engine::findWidget<QLabel>(dialog, "TextContent")->text(), "Something happened");
    EXPECT_FALSE(engine::findWidget<QPushButton>(dialog, "ButtonOK")->text().isEmpty());
    EXPECT_FALSE(engine::findWidget<QPushButton>(dialog, "ButtonCancel")->text().isEmpty());
    // The message box's content size equals its background's size.
    EXPECT_EQ(dialog->getContentSize(), engine::Size(400, 228));
    const QWidget* panel = engine::findWidget<QLabel>(dialog, "TextTitle")->parentWidget();
    // The text panel is centred on the same rectangle as the plain dialog's background.
    EXPECT_EQ(panel->geometry(), QRect(760, 426, 400, 228));
}

// Notices carry OK only and are read in the order they came: the second waits until the first is closed, and a
// repeated one is shown once until it is closed.
TEST(DialogLayerTest, NoticesShowOneAfterAnotherWithOkOnly)
{
    FakeScene scene;
    // A notice that comes again while it is open, shown or waiting, is not queued again.
    for (int i = 0; i < 3; ++i) {
        showNotice(scene.window.get(), "Tip", "The job was sent to the printer.");
        showNotice(scene.window.get(), "Tip", "The print was started.");
    }
    // Collects every MessageDlg under the window, whether shown or waiting.
    const auto notices = [&] {
        std::vector<MessageDlg*> dialogs;
        for (QWidget* child : scene.window->findChildren<QWidget*>())
            if (auto* dialog = dynamic_cast<MessageDlg*>(child))
                dialogs.push_back(dialog);
        return dialogs;
    };
    // Only visible notices count, which is the one at the head of the queue.
    const auto shownTexts = [&] {
        std::vector<QString> texts;
        for (MessageDlg* dialog : notices())
            if (dialog->isVisible())
                texts.push_back(engine::findWidget<QLabel>(dialog, "TextContent")->text());
        return texts;
    };
    EXPECT_EQ(shownTexts(), std::vector<QString>{"The job was sent to the printer."});
    // Six posts of two texts leave two dialogs: one shown and one hidden, waiting its turn.
    ASSERT_EQ(notices().size(), 2u);
    MessageDlg* first = notices().front();
    EXPECT_TRUE(engine::findWidget<QPushButton>(first, "ButtonOK")->isVisible());
    EXPECT_FALSE(engine::findWidget<QPushButton>(first, "ButtonCancel")->isVisible());
    QTest::mouseClick(engine::findWidget<QPushButton>(first, "ButtonOK"), Qt::LeftButton);
    // Closing the first deletes it once pending deletes run, and the waiting one is then shown.
    shelltest::runDeferredDeletes();
    EXPECT_EQ(shownTexts(), std::vector<QString>{"The print was started."});
    ASSERT_EQ(notices().size(), 1u);
    // The first text was closed, so posting it again adds a new dialog.
    showNotice(scene.window.get(), "Tip", "The job was sent to the printer.");
    EXPECT_EQ(notices().size(), 2u) << "once closed, a notice is shown again when it comes again";
}

// A notice that comes while a question waits for its answer is shown once the question is closed, and not
// at all when its window has gone with the question.
TEST(DialogLayerTest, ANoticeWaitsForAnOpenQuestion)
{
    FakeScene scene;
    const auto noticeShown = [&] {
        const QList<QWidget*> children = scene.window->findChildren<QWidget*>();
        return std::any_of(children.begin(), children.end(), [](QWidget* child) {
            return dynamic_cast<MessageDlg*>(child) && child->isVisible();
        });
    };
    {
        // While this object exists a question counts as open; leaving the block releases the held
        // notice.
        const engine::OpenQuestion question;
        showNotice(scene.window.get(), "Tip", "The drawing was refused.");
        QCoreApplication::processEvents();
        EXPECT_FALSE(noticeShown()) << "not over the question";
    }
    // Waits up to 5000 ms, because the held notice appears later through the event loop.
    EXPECT_TRUE(QTest::qWaitFor(noticeShown, 5000));

    auto gone = std::make_unique<QWidget>();
    {
        const engine::OpenQuestion question;
        showNotice(gone.get(), "Tip", "The drawing was refused.");
        // The window is destroyed while its notice is still held.
        gone.reset();
    }
    QCoreApplication::processEvents(); // nothing is left to show it on
}

TEST(DialogLayerTest, OnAFittedWindowAClickAtAButtonsScaledCentreReachesIt)
{
    // The fit scale for a 1366 x 768 screen.
    const float scale = engine::fitScaleForArea(QSize(1366, 768));
    engine::setScreenFitScale(scale);
    FakeScene scene;
    // The window is sized in window pixels for the 1920 x 1080 design area.
    scene.window->resize(engine::toWindowPixels(1920), engine::toWindowPixels(1080));
    MessageDlg* dialog = MessageDlg::create("Title", "Content");
    std::vector<int> reported;
    dialog->callback = [&reported](QWidget* sender, void*) { reported.push_back(engine::getTag(sender)); };
    dialog->setParent(scene.window.get());
    dialog->show();
    // The OK button's centre in design pixels: the centred panel's corner plus the button's centre in it.
    const QPoint designCentre(760 + 60 + 60, 426 + 172 + 20);
    // The design point is converted with the same fit scale the window uses, so the click lands on
    // the scaled button.
    scene.clickAt(engine::toWindowPoint(float(designCentre.x()), float(designCentre.y())));
    // The scale is reset to 1 before the checks, so later tests start unscaled.
    engine::setScreenFitScale(1.0f);
    // The fitted window stays within the 1366 x 768 screen.
    EXPECT_LE(scene.window->width(), 1366);
    EXPECT_LE(scene.window->height(), 768);
    EXPECT_EQ(reported, std::vector<int>{MessageDlg::TAG_OK});
}

} // namespace
