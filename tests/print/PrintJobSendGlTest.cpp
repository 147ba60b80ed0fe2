// A job sliced by the stand-in slicer and sent from the print workspace to a printer of the loopback cloud
// service: the service takes the form and the job starts on the ready printer; a failed upload allows
// Send again; Cancel or leaving the workspace during an upload runs nothing of its outcome.
#include "PrintJobGlFixture.h"

#include "support/CloudTestService.h"
#include "support/SceneMessages.h"

#include "base/LanguageTable.h"
#include "cloud/UserLogin.h"
#include "print/PrintWorkspace.h"
#include "print/job/JobFiles.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/SliceJobSession.h"
#include "print/printers/PrinterPanel.h"

#include <QProgressBar>

#include <filesystem>

namespace {

// The workspace logged in to the loopback service, its printer panel showing the account's printer "AB12CD",
// selected.
class PrintJobSendGlTest : public printtest::PrintJobGlTest {
protected:
    void SetUp() override
    {
        printtest::PrintJobGlTest::SetUp();
        loopback.service->addPrinter("ann@example.com", kCode, "Shop");
        cloud::CloudRequests login;
        bool loggedIn = false;
        cloud::UserLogin(login).login("ann@example.com", "secret1",
                                      [&](const auto& outcome) { loggedIn = outcome.ok; });
        ASSERT_TRUE(cloudtest::waitFor([&] { return loggedIn; }));
        // The login reaches the printer panel, whose list selects the account's one printer.
        ASSERT_TRUE(runUntil([&] {
            nextFrame();
            return print->printerPanel().selectedRegistrationCode() == kCode;
        }));
    }

    // The print button and the parameter dialog's OK, then the slicing to its end.
    void sliceTheSign()
    {
        PrintParaSettingDlg* parameters = pressPrint();
        ASSERT_TRUE(parameters);
        engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
        ASSERT_TRUE(runUntil([&] { return print->jobSession().state() != print::SliceJobState::Running; }));
        ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);
    }

    // Send with the service answering only after half a second, `during` the upload, then until the upload
    // has ended, dropped or answered, and what its end set off has run.
    template <typename During>
    void sendSlowlyAndThen(During during)
    {
        fakecloud::Fault slow;
        slow.delayMs = 500;
        loopback.service->setFault("/job/create4gcode", slow);
        const int uploads = loopback.service->requestCount("/job/create4gcode");
        print->resultDialog()->sendButton()->click();
        ASSERT_TRUE(runUntil([&] { return loopback.service->requestCount("/job/create4gcode") == uploads + 1; }));
        during();
        ASSERT_TRUE(runUntil([&] {
            nextFrame();
            return cloudtest::noReplyInFlight();
        }));
    }

    static constexpr const char* kCode = "AB12CD";
    cloudtest::LoopbackCloud loopback;
    testsupport::SceneMessages messagesShown;
};

TEST_F(PrintJobSendGlTest, ASlicedJobIsSentAndStartsOnTheReadyPrinter)
{
    sliceTheSign();
    const print::PrintTask task = print->workspace().models().tasks().front();
    const print::JobFiles files(print::writableFolder(), task);
    PrintSliceResultDlg* result = print->resultDialog();
    result->sendButton()->click();
    EXPECT_FALSE(result->sendButton()->isEnabled()) << "one upload at a time";
    ASSERT_TRUE(runUntil([&] { return loopback.service->requestCount("/job/command", "resume") == 1; }));
    ASSERT_TRUE(runUntil([&] { return messagesShown.shown.size() == 2; }));

    EXPECT_EQ(messagesShown.shown, (std::vector<std::string>{getText("TIP_TIP") + "|" + getText("JOB_SEND_SUC"),
                                                             getText("TIP_TIP") + "|" + getText("PRINT_START")}));
    const std::vector<fakecloud::FakePrinter> printers = loopback.service->printers("ann@example.com");
    ASSERT_EQ(printers[0].jobs.size(), 1u) << "the service took the form";
    const fakecloud::FakeJob& job = printers[0].jobs[0];
    EXPECT_EQ(job.modelName, task.jobFileName + "x");
    EXPECT_EQ(job.status, "printing");
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 1);
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(print->workspace().busy());
    EXPECT_EQ(result->loadingBar()->value(), 100) << "the bar followed the upload";
    for (const std::string& file : files.temporaryFiles())
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(print->workspace().models().tasks().empty() ||
                print->workspace().models().tasks().front().name != task.name);

    // The printer list after the start shows the job printing on the panel.
    QPushButton* stop = engine::findWidget<QPushButton>(print, "Button_Stop");
    ASSERT_TRUE(runUntil([&] {
        nextFrame();
        return stop->property("state") == "pause";
    }));
    EXPECT_EQ(print->printerPanel().currentJobId(), job.id);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(loopback.service->requestCount("/job/command", "resume"), 1);
}

TEST_F(PrintJobSendGlTest, AFailedUploadAllowsSendingAgainAndCancelDropsAnUploadInFlight)
{
    sliceTheSign();
    PrintSliceResultDlg* result = print->resultDialog();
    fakecloud::Fault failure;
    failure.status = 500;
    loopback.service->setFault("/job/create4gcode", failure);
    result->sendButton()->click();
    ASSERT_TRUE(runUntil([&] { return !messagesShown.shown.empty(); }));
    EXPECT_EQ(messagesShown.shown[0], getText("TIP_TIP") + "|" + getText("server_failed") + "\nerror:500");
    EXPECT_TRUE(result->sendButton()->isEnabled());
    EXPECT_TRUE(print->workspace().busy());

    sendSlowlyAndThen([&] { engine::findWidget<QPushButton>(result, "ButtonCancel")->click(); });
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(print->workspace().busy());
    EXPECT_EQ(messagesShown.shown.size(), 1u) << "the dropped job is not reported as sent";
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 0) << "nor did its success steps run";
}

TEST_F(PrintJobSendGlTest, LeavingTheWorkspaceDuringAnUploadRunsNothingOfIt)
{
    sliceTheSign();
    sendSlowlyAndThen([&] { print->hide(); });
    EXPECT_TRUE(messagesShown.shown.empty());
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 0);
}

} // namespace
