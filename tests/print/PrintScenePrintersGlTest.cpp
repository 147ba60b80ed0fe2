// The printer panel on the print workspace against the loopback service: the printer rows and the plate
// of the selected printer, the current printer's texts and job buttons, the job list and the plate touch
// that hides it, logout, and a reply still on its way when the workspace is left.
#include "SentenceLetters.h"

#include "editor/EditorGlSceneTest.h"
#include "support/CloudTestService.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/UserLogin.h"
#include "engine/core/Director.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "print/PrintScene.h"
#include "print/printers/PanelList.h"
#include "print/printers/PrinterPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The account under which SetUp registers both printers and logs in, so the printer list the panel
// asks for holds them.
const std::string ANN = "ann@example.com";

// Each test starts in the print scene reached from a real editor: two printers on the loopback
// service, a sentence of letters in the document, and the print button pressed once.
class PrintScenePrintersGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cloudtest::logInAsAnn());
        engine::UserDefault::getInstance()->setBoolForKey("UserLogin", true);
        // The two printers differ in build volume, so the plate shows which one is selected:
        // 300x200x150 for row 1 and 400x300x200 for row 2.
        fakecloud::FakePrinter& first = service().addPrinter(ANN, "PRN001", "Printer 1");
        first.printerType = "LX-1";
        first.measure = "300x200x150";
        fakecloud::FakePrinter& second = service().addPrinter(ANN, "PRN002", "Printer 2");
        second.printerType = "LX-2";
        second.measure = "400x300x200";
        // Message dialogs are replaced by a recorder of their content, which tests compare with
        // language texts. The factory captures this, so TearDown clears it before the fixture is
        // gone.
        BaseScene::setMessageDlgFactory(
            [this](BaseScene*, const std::string&, const std::string& content) { messages.push_back(content); });

        AppDocument* document = AppDocument::getInstance();
        document->letters.letters = testplate::quickBrownFox();
        // The letters get ids 0 to n-1 and nextModelId is set to n, so five letters take ids 0 to
        // 4 and the next model is 5, with no id repeated.
        for (std::size_t i = 0; i < document->letters.letters.size(); ++i)
            document->letters.letters[i].id = int32_t(i);
        document->nextModelId = int32_t(document->letters.letters.size());
        // Both factories are set so that BtnPrint can build the print scene and BtnReturn can go
        // back to the editor, which the last test relies on.
        editor::MainScene::setPrintSceneFactory(&PrintScene::createScene);
        PrintScene::setEditorSceneFactory(&editor::MainScene::createScene);
        openEditor();
        engine::findWidget<QPushButton>(mainScene, "BtnPrint")->click();
        // The scene switch runs inside the main loop, so the print scene can only be found by its
        // name after a frame.
        nextFrame();
        print = dynamic_cast<PrintScene*>(
            engine::Director::getInstance()->getRunningScene()->findChild<QWidget*>(PrintScene::SCENE_NAME));
        ASSERT_TRUE(print);
    }
    void TearDown() override
    {
        BaseScene::setMessageDlgFactory(nullptr);
        EditorGlSceneTest::TearDown();
    }

    fakecloud::FakeCloud& service() { return *loopback.service; }
    // Deferred deletes are sent last, so widgets released during the frame are gone before any
    // check looks for them.
    void nextFrame()
    {
        engine::Director::getInstance()->mainLoop(0.0f);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Frames until the condition holds (at most 10 s).
    template <typename Condition>
    bool settle(Condition condition)
    {
        // waitFor gives up after its limit and returns false, which the callers turn into a failed
        // ASSERT.
        return cloudtest::waitFor([&] {
            nextFrame();
            return condition();
        });
    }
    template <typename T>
    T* widget(const char* name) const
    {
        return engine::findWidget<T>(print, name);
    }
    QString rowText(const char* list, int row, int column) const
    {
        // Each column's text sits in its own data role, PANEL_TEXT_ROLE plus the column, so column
        // 0 is the name and column 1 the state.
        return widget<QListWidget>(list)->item(row)->data(print::PANEL_TEXT_ROLE + column).toString();
    }
    void clickRow(const char* list, int row)
    {
        QListWidget* view = widget<QListWidget>(list);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // item's centre, not to the list itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
        nextFrame();
    }
    // The shown job row's pin and delete buttons.
    std::pair<bool, bool> rowButtons(int row) const
    {
        QListWidget* view = widget<QListWidget>("ListJob");
        bool pin = false;
        bool remove = false;
        if (QWidget* buttons = view->itemWidget(view->item(row)))
            for (QPushButton* button : buttons->findChildren<QPushButton*>())
                (engine::getTag(button) == 13 ? pin : remove) = !button->isHidden();
        return {pin, remove};
    }
    std::array<float, 3> plate() const
    {
        std::array<float, 3> size{};
        print->getPlateSize(size[0], size[1], size[2]);
        return size;
    }

    cloudtest::LoopbackCloud loopback;
    PrintScene* print = nullptr;
    std::vector<std::string> messages;
};

} // namespace

TEST_F(PrintScenePrintersGlTest, PrintersJobsAndCommandsOnThePanel)
{
    const std::string queued = service().addJob("PRN002", "queued-sign-model.g");
    const std::string second = service().addJob("PRN002", "second.g");
    // Three rows means one row above the printers, with the two printers in rows 1 and 2. The
    // first printer is then selected without a click.
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListPrinters")->count() == 3; }));
    EXPECT_EQ(rowText("ListPrinters", 1, 0), "Printer 1");
    EXPECT_EQ(rowText("ListPrinters", 2, 1).toStdString(), getText("PSTATE_READY"));
    EXPECT_EQ(rowText("ListPrinters", 2, 2), "2");
    EXPECT_EQ(plate(), (std::array<float, 3>{300.0f, 200.0f, 150.0f})) << "the first printer is selected";
    EXPECT_EQ(widget<QLabel>("Text_remainTime")->text(), "00:00");
    EXPECT_EQ(widget<QLabel>("Text_ExtrueTmp")->text(), "25 / 0");
    EXPECT_TRUE(widget<QPushButton>("Button_Job")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("Button_Stop")->isEnabled()) << "no job on the first printer";

    clickRow("ListPrinters", 2);
    EXPECT_EQ(print->printerPanel().selectedRegistrationCode(), "PRN002");
    EXPECT_EQ(plate(), (std::array<float, 3>{400.0f, 300.0f, 200.0f}));
    EXPECT_TRUE(widget<QPushButton>("Button_Stop")->isEnabled()) << "a pending job can be started";
    EXPECT_FALSE(widget<QPushButton>("Button_Cancel")->isEnabled());

    widget<QPushButton>("Button_Job")->click();
    EXPECT_TRUE(widget<QListWidget>("ListJob")->isVisibleTo(print));
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListJob")->count() == 3; }));
    // The model name is shortened for its row, so "queued-sign-model.g" reads "queued-...".
    EXPECT_EQ(rowText("ListJob", 1, 0), "queued-...");
    EXPECT_EQ(rowText("ListJob", 2, 1).toStdString(), getText("JSTATE_PENDING"));
    clickRow("ListJob", 1);
    EXPECT_EQ(rowButtons(1), std::make_pair(false, true));
    clickRow("ListJob", 2);
    EXPECT_EQ(rowButtons(1), std::make_pair(false, false));
    EXPECT_EQ(rowButtons(2), std::make_pair(true, true));

    // The job is started without a click. Button_Cancel only turns on once the reply and the
    // printer list after it show PRN002 busy.
    print->printerPanel().startJob("PRN002", queued);
    QPushButton* stop = widget<QPushButton>("Button_Stop");
    // The printer list that follows the reply shows the printer busy with the job.
    ASSERT_TRUE(settle([&] { return widget<QPushButton>("Button_Cancel")->isEnabled(); }));
    EXPECT_EQ(stop->property("state"), "pause");
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(stop->text().toStdString(), getText("PAUSE"));
    EXPECT_EQ(widget<QLabel>("Text_JobID")->text(), "queued-...");
    EXPECT_EQ(messages.back(), getText("PRINT_START"));
    // Pausing turns the same button back into a start button. Only the started job becomes paused,
    // and the second job stays pending.
    stop->click();
    ASSERT_TRUE(settle([&] { return messages.back() == getText("PRINT_PAUSE"); }));
    EXPECT_EQ(stop->property("state"), "start");
    EXPECT_EQ(stop->text().toStdString(), getText("START"));
    EXPECT_EQ(service().job("PRN002", queued)->status, "paused");
    EXPECT_EQ(service().job("PRN002", second)->status, "pending");
}

TEST_F(PrintScenePrintersGlTest, LogoutEmptiesThePanelAndFreesThePlate)
{
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListPrinters")->count() == 3; }));
    widget<QPushButton>("Button_Job")->click();
    cloud::UserLogin().logout();
    // After logout only the row above the printers is left. The job list, the current printer's
    // texts and the printer's plate size are all dropped.
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListPrinters")->count() == 1; }));
    EXPECT_FALSE(widget<QListWidget>("ListJob")->isVisibleTo(print));
    EXPECT_FALSE(widget<QPushButton>("Button_Job")->isEnabled());
    EXPECT_EQ(widget<QLabel>("Text_ExtrueTmp")->text(), "");
    // With no printer chosen, the plate falls back to 600x600x100.
    EXPECT_EQ(plate(), (std::array<float, 3>{600.0f, 600.0f, 100.0f}));
}

// A touch on the plate puts a shown job list away.
TEST_F(PrintScenePrintersGlTest, ATouchOnThePlateHidesTheJobList)
{
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListPrinters")->count() == 3; }));
    widget<QPushButton>("Button_Job")->click();
    ASSERT_TRUE(widget<QListWidget>("ListJob")->isVisibleTo(print));
    // The click lands in the middle of the scene, on the plate and not on the panel, and the job
    // list must close at once, without a frame.
    QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(print->width() / 2, print->height() / 2));
    EXPECT_FALSE(widget<QListWidget>("ListJob")->isVisibleTo(print));
    EXPECT_FALSE(print->printerPanel().jobListVisible());
}

// Leaving the workspace drops the panel's requests still on their way; their replies run nothing.
TEST_F(PrintScenePrintersGlTest, LeavingDropsRepliesOnTheirWay)
{
    ASSERT_TRUE(settle([&] { return widget<QListWidget>("ListPrinters")->count() == 3; }));
    // The sentence does not fit the first printer's plate one letter by one: that is said before leaving.
    EXPECT_EQ(messages, std::vector<std::string>{getText("WORDFORWORD_OUT")});
    messages.clear();
    // With faults on both list calls, a printer list and a job list are asked for, and BtnReturn
    // leaves before their replies are handled.
    service().setFault("/user/printer GetPrinterList", {std::nullopt, std::nullopt, {}, 200, false});
    service().setFault("/job/command GetJobList", {std::nullopt, std::nullopt, {}, 200, false});
    print->printerPanel().requestPrinterList();
    widget<QPushButton>("Button_Job")->click();
    widget<QPushButton>("BtnReturn")->click();
    nextFrame();
    // The editor is running again. The test then waits until the loopback reports no reply in
    // flight, so any late reply has had its chance to show a message.
    ASSERT_NE(engine::Director::getInstance()->getRunningScene()->findChild<QWidget*>("mainScene"), nullptr);
    ASSERT_TRUE(settle([] { return cloudtest::noReplyInFlight(); }));
    EXPECT_TRUE(messages.empty());
}
