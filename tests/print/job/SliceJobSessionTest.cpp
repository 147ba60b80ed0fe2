// The print workspace's side of a slicing job: what the dialog and the workspace show and do for each
// ending, Cancel while running and after the end, Send.
#include "SliceJobFixtures.h"

#include "print/job/JobFiles.h"
#include "print/job/SliceJobSession.h"

#include "base/LanguageTable.h"
#include "editor/files/FileChoice.h"

#include <gtest/gtest.h>

#include <optional>

using namespace print;

namespace {

// Records what the session asks of the workspace.
class RecordingHost final : public SliceJobHost {
public:
    void setJobTip(const std::string& text) override { tip = text; }
    void setJobProgress(float value) override { progress = value; }
    void setJobEstimates(float m, float metres, int layers) override
    {
        minutes = m;
        material = metres;
        layerCount = layers;
    }
    void setJobButtons(const SliceJobButtons& shown) override { buttons = shown; }
    void showJobFailure(const std::string& reason) override { failure = reason; }
    void hideResultDialog() override
    {
        dialogShown = false;
        steps.push_back("hide");
    }
    void showJobMessage(const std::string& text) override
    {
        messages.push_back(text);
        steps.push_back("message " + text);
    }
    void setBusy(bool value) override
    {
        busy = value;
        steps.push_back(value ? "busy" : "idle");
    }
    void removeTempFiles() override
    {
        ++removals;
        steps.push_back("remove");
    }
    void startNextTask() override
    {
        ++nextTasks;
        steps.push_back("next task");
    }
    bool hasSelectedPrinter() const override { return printerSelected; }
    void sendJob(const SliceJobResult& result) override { sent.push_back(result.archivePath); }
    void refreshPrinterAndJobLists() override { steps.push_back("lists"); }
    void autoStartJob(const std::string& jobId) override { steps.push_back("start " + jobId); }
    void checkBrimBounds(const PrintParams& params) override { brimChecks.push_back(params.brim); }

    std::string tip;
    // The reason of the failure shown, when one is.
    std::optional<std::string> failure;
    float progress = -1.0f;
    float minutes = 0.0f;
    float material = 0.0f;
    int layerCount = 0;
    SliceJobButtons buttons;
    bool dialogShown = true;
    std::vector<std::string> messages;
    bool busy = false;
    int removals = 0;
    int nextTasks = 0;
    bool printerSelected = false;
    std::vector<std::string> sent;
    // The brim setting of each check against the build volume.
    std::vector<bool> brimChecks;
    // What the workspace was asked to do, in order.
    std::vector<std::string> steps;
};

class SliceJobSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder ends in a slash because the tests build paths by plain concatenation, such as
        // folder + "Sign07.gzip".
        folder = dir.path().string() + "/";
        // goodScript copies this two-layer G-code as the slicer's output, which is why a finished
        // job reports two layers.
        slicingtest::writeFile(dir.file("fixture.g"), printtest::twoLayerGcode());
    }

    SliceJobInput job(const std::string& script)
    {
        return printtest::stlJob(folder, printtest::writeFakeSlicer(dir, "slicer.sh", script));
    }
    // The script reports progress 0.5 and then copies the fixture G-code to its second argument,
    // so the session finds a complete output file.
    std::string goodScript() const { return "echo progress:0.5\ncp '" + dir.file("fixture.g") + "' \"$2\""; }
    bool runUntilEnded(SliceJobSession& session)
    {
        // The queue is pumped until the session leaves both Running and Cancelling; the tests
        // assert on runUntil's result.
        return queue.runUntil([&] { return !runningState(session); });
    }
    static bool runningState(const SliceJobSession& session)
    {
        // Cancelling still counts as running because the session is still waiting for the slicer's
        // final report.
        return session.state() == SliceJobState::Running || session.state() == SliceJobState::Cancelling;
    }

    testsupport::TempDir dir;
    std::string folder;
    printtest::MainQueue queue;
    RecordingHost host;
};

// Every warning the slicer writes about a job it sliced is shown beside the finished job, one line each in
// its order: a letter's face-wall warning by the letter, never its file; one the program cannot name in the
// slicer's words. A job without warnings shows none.
TEST_F(SliceJobSessionTest, EveryWarningOfTheSlicerIsShownBesideTheFinishedJobByItsLetter)
{
    // The empty script is replaced below, once the file paths that the warnings must name are
    // known.
    SliceJobInput input = job("");
    // A second letter is added and the task is given model index 1, so the job covers two letters
    // with separate contour paths.
    input.letters.push_back(printtest::boxLetter("\xe5\xad\x97", 20.0f, 10.0f));
    input.task.modelIndices.push_back(1);
    const JobFiles files(folder, input.task);
    // Letter 1 needs an STL file so that the command can name a model for it.
    slicingtest::writeFile(files.modelStl(1), "solid stand-in\n");
    const std::string faces = ": the walls are only faces and no STL file beside it shows their width";
    // Three warnings go to stderr before the normal output: face-wall warnings naming the contour
    // files of models 0 and 1, with one plain warning between them.
    input.slicerProgram = printtest::writeFakeSlicer(
        dir, "warning.sh",
        "echo 'warning: face-walls: " + files.modelContours(0) + faces + "' >&2\n" +
            "echo 'warning: the plate is cold' >&2\n" +
            "echo 'warning: face-walls: " + files.modelContours(1) + faces + "' >&2\n" + goodScript());
    SliceJobSession session(queue.post(), host);
    ASSERT_TRUE(session.start(std::move(input)));
    ASSERT_TRUE(runUntilEnded(session));
    ASSERT_EQ(session.state(), SliceJobState::Finished);
    // Each face-wall warning is rewritten to name its letter through editor::textNamingFile. The
    // unnamed warning keeps the slicer's words without its "warning: " prefix, and all three are
    // joined by newlines in the order they were written.
    const std::string expected = editor::textNamingFile(kFaceWallsKey, "A") + "\nthe plate is cold\n" +
                                 editor::textNamingFile(kFaceWallsKey, "\xe5\xad\x97");
    EXPECT_EQ(host.tip, expected);
    // A ".gp" in the tip would mean a contour file path had leaked into the text.
    EXPECT_EQ(host.tip.find(".gp"), std::string::npos);
}

TEST_F(SliceJobSessionTest, FinishedJobShowsItsEstimatesAndStaysBusyUntilSendOrCancel)
{
    SliceJobSession session(queue.post(), host);
    SliceJobInput input = job(goodScript());
    // The brim is switched on so the bounds check below can be seen to receive the job's own
    // setting.
    input.params.brim = true;
    ASSERT_TRUE(session.start(std::move(input)));
    // While the slicer runs, the workspace stays busy with Print and Send off.
    EXPECT_TRUE(host.busy);
    EXPECT_FALSE(host.buttons.print);
    EXPECT_FALSE(host.buttons.send);
    ASSERT_TRUE(runUntilEnded(session));

    EXPECT_EQ(session.state(), SliceJobState::Finished);
    EXPECT_TRUE(host.busy);
    // At the end, progress is forced to 1 even though the script only reported 0.5.
    EXPECT_FLOAT_EQ(host.progress, 1.0f);
    EXPECT_GT(host.minutes, 0.0f);
    EXPECT_GT(host.material, 0.0f);
    EXPECT_EQ(host.layerCount, 2);
    EXPECT_EQ(host.tip, "");
    EXPECT_TRUE(host.buttons.print && host.buttons.send && host.buttons.exportJob && host.buttons.preview);
    EXPECT_EQ(host.brimChecks, std::vector<bool>{true}) << "checked with the job's brim once the slicer ended";
    EXPECT_TRUE(session.hasPreviewModel());
    // takePreviewModel hands back only a weak_ptr. Its expiry proves the session kept no strong
    // reference once the model was handed over.
    const std::weak_ptr<GcodeModel> model = session.takePreviewModel();
    EXPECT_TRUE(model.expired()) << "nothing but the draw nodes' maker holds the model";
    EXPECT_FALSE(session.hasPreviewModel()) << "the model goes to the draw nodes once";
    EXPECT_FALSE(session.result()->preview);

    // With no printer selected, Send shows JOB_SEND_FAIL and sends nothing; selecting one lets the
    // same call send the archive.
    session.onSend();
    EXPECT_EQ(host.messages, std::vector<std::string>{getText("JOB_SEND_FAIL")}) << "no printer selected";
    EXPECT_TRUE(host.sent.empty());
    host.printerSelected = true;
    session.onSend();
    EXPECT_EQ(host.sent, std::vector<std::string>{folder + "Sign07.gzip"});

    // Cancel after a finished job ends it completely: idle, dialog hidden, temporary files removed
    // once, and the next task started.
    session.onCancel();
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.dialogShown);
    EXPECT_EQ(host.removals, 1);
    EXPECT_EQ(host.nextTasks, 1) << "Cancel after the end moves to the next task";
}

TEST_F(SliceJobSessionTest, AFailedUploadAllowsSendingAgainAndASentJobEndsInOrder)
{
    SliceJobSession session(queue.post(), host);
    ASSERT_TRUE(session.start(job(goodScript())));
    ASSERT_TRUE(runUntilEnded(session));
    host.printerSelected = true;
    session.onSend();
    // The buttons are cleared first, so the check below proves that onSendFailed turns them back
    // on.
    host.buttons = SliceJobButtons{false, false, false, false};
    session.onSendFailed("no answer");
    EXPECT_EQ(host.messages.back(), "no answer");
    EXPECT_TRUE(host.buttons.send && host.buttons.exportJob && host.buttons.preview);
    EXPECT_TRUE(host.busy) << "the job is still to be sent or dropped";

    session.onSend();
    ASSERT_EQ(host.sent.size(), 2u);
    // The recorded steps are cleared so that only onJobSent's sequence is compared.
    host.steps.clear();
    session.onJobSent("J9");
    // Order matters: the lists are refreshed and the success is shown before the dialog closes.
    // Cleanup and the next task come before the sent job is started by its id.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"lists", "message " + getText("JOB_SEND_SUC"), "hide", "idle",
                                                    "remove", "next task", "start J9"}));
    // Once sent, the job ignores further Send presses.
    session.onSend();
    EXPECT_EQ(host.sent.size(), 2u) << "a job goes once";
}

TEST_F(SliceJobSessionTest, FailedJobShowsItsReasonAndCancelClosesIt)
{
    SliceJobSession session(queue.post(), host);
    // A non-zero exit from the slicer ends the job as Failed with the generic SLICING_ERR reason.
    ASSERT_TRUE(session.start(job("exit 3")));
    ASSERT_TRUE(runUntilEnded(session));
    EXPECT_EQ(session.state(), SliceJobState::Failed);
    EXPECT_EQ(host.failure, getText("SLICING_ERR"));
    EXPECT_TRUE(host.busy);
    // After a failure only Print stays enabled; Send, Export and Preview are off.
    EXPECT_TRUE(host.buttons.print);
    EXPECT_FALSE(host.buttons.send || host.buttons.exportJob || host.buttons.preview);
    session.onSend();
    EXPECT_TRUE(host.messages.empty()) << "Send does nothing for a failed job";
    session.onCancel();
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.nextTasks, 1);
}

TEST_F(SliceJobSessionTest, CancelWhileRunningClosesTheDialogOnlyWithTheFinalReport)
{
    SliceJobSession session(queue.post(), host);
    // exec replaces the shell with sleep, so the slicer process stays alive until the session
    // stops it.
    ASSERT_TRUE(session.start(job("echo progress:0.3\nexec sleep 60")));
    ASSERT_TRUE(queue.runUntil([&] { return host.progress > 0.2f; }));
    // Cancelling does not close the dialog or clear busy at once. Both wait for the final report,
    // which later moves the state to Cancelled.
    session.onCancel();
    EXPECT_TRUE(host.dialogShown);
    EXPECT_TRUE(host.busy);
    EXPECT_EQ(session.state(), SliceJobState::Cancelling);
    ASSERT_TRUE(runUntilEnded(session));
    EXPECT_EQ(session.state(), SliceJobState::Cancelled);
    EXPECT_FALSE(host.dialogShown);
    EXPECT_FALSE(host.busy);
    // Unlike Cancel after the end, a cancelled run keeps the current task, though temporary files
    // are still removed.
    EXPECT_EQ(host.nextTasks, 0) << "a job cancelled while running keeps its task";
    EXPECT_EQ(host.removals, 1);

    // The same session can start a new job after a cancel.
    ASSERT_TRUE(session.start(job(goodScript())));
    ASSERT_TRUE(runUntilEnded(session));
    EXPECT_EQ(session.state(), SliceJobState::Finished);
    ASSERT_TRUE(session.hasPreviewModel());
    session.onCancel();
    EXPECT_FALSE(session.hasPreviewModel()) << "Cancel drops the preview model";
}

TEST_F(SliceJobSessionTest, OverhangAndCommandErrorsAreTold)
{
    SliceJobSession session(queue.post(), host);
    SliceJobInput input = job(goodScript());
    // A floating job adds the OVER_HANG message while slicing still goes ahead.
    input.floating = true;
    input.letters[0].name = "Q";
    // Deleting the temporary files leaves letter "Q" without an STL, so building the command
    // fails. The failure names the letter in quotes.
    JobFiles(folder, input.task).removeTemporaryFiles(); // no STL: the command names the letter
    ASSERT_TRUE(session.start(std::move(input)));
    ASSERT_TRUE(runUntilEnded(session));
    EXPECT_EQ(host.messages, std::vector<std::string>{getText("OVER_HANG")});
    EXPECT_EQ(session.state(), SliceJobState::Failed);
    ASSERT_TRUE(host.failure);
    EXPECT_NE(host.failure->find("\"Q\""), std::string::npos) << *host.failure;
}

TEST_F(SliceJobSessionTest, LeavingMidJobEndsItWithoutAnyLaterReport)
{
    // The session is held in a unique_ptr so it can be destroyed while the slicer is still
    // running.
    auto session = std::make_unique<SliceJobSession>(queue.post(), host);
    ASSERT_TRUE(session->start(job("echo progress:0.3\nexec sleep 60")));
    ASSERT_TRUE(queue.runUntil([&] { return host.progress > 0.2f; }));
    session->leave();
    session.reset();
    // Progress is reset so that any report arriving after the reset would show up as a changed
    // value.
    host.progress = -1.0f;
    // Pending posts run after the session is gone; neither the progress nor the dialog may change.
    queue.runPending();
    EXPECT_FLOAT_EQ(host.progress, -1.0f);
    EXPECT_TRUE(host.dialogShown);
}

} // namespace
