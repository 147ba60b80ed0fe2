// The slicing job runner against scripted slicers: every way a job can end, cancelling, and the owner going
// away mid-job.
#include "SliceJobFixtures.h"

#include "print/job/SliceJobRunner.h"

#include "slicing/GcodeModel.h"

#include <gtest/gtest.h>

using namespace print;
using printtest::MainQueue;

namespace {

using Kind = SliceJobEvent::Kind;

// A runner whose events are recorded as the main thread receives them.
class SliceJobRunnerTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder and a copy of the two-layer G-code that scripted
    // slicers copy to their output path.
    void SetUp() override
    {
        folder = dir.path().string() + "/";
        gcodeFixture = dir.file("fixture.g");
        slicingtest::writeFile(gcodeFixture, printtest::twoLayerGcode());
    }

    std::unique_ptr<SliceJobRunner> makeRunner()
    {
        // Events reach `events` only when the test drains the queue, so they are recorded on the
        // test's thread in posting order.
        return std::make_unique<SliceJobRunner>(queue.post(), [this](const SliceJobEvent& event) {
            events.push_back(event);
        });
    }

    std::string slicer(const std::string& body) { return printtest::writeFakeSlicer(dir, "slicer.sh", body); }

    // Returns the first event that ends the job; any later final event is not looked at.
    const SliceJobEvent* finalEvent() const
    {
        for (const SliceJobEvent& event : events)
            if (event.isFinal())
                return &event;
        return nullptr;
    }

    bool ended() const { return finalEvent() != nullptr; }

    testsupport::TempDir dir;
    std::string folder;
    std::string gcodeFixture;
    MainQueue queue;
    std::vector<SliceJobEvent> events;
};

struct EndCase {
    const char* name;
    const char* script; // empty: a program that does not exist
    SliceJobState state;
    const char* errorKey;
};

TEST_F(SliceJobRunnerTest, EachSlicerOutcomeEndsInItsStateWithItsButtons)
{
    // A shell command that copies the fixture to the slicer's G-code path, "$2"; the single quotes
    // keep the fixture path literal.
    const std::string copyGcode = "cp '" + gcodeFixture + "' \"$2\"";
    const std::vector<EndCase> cases{
        {"success", "echo progress:0.5\nCOPY\necho 'export finished'", SliceJobState::Finished, ""},
        {"no start", "", SliceJobState::Failed, kSlicerStartErrorKey},
        {"exit 3", "COPY\nexit 3", SliceJobState::Failed, kSlicingErrorKey},
        {"no G-code", "echo progress:1.0", SliceJobState::Failed, kSlicingErrorKey},
        {"empty G-code", ": > \"$2\"", SliceJobState::Failed, kSlicingErrorKey},
        {"G-code without moves", "echo ';layer:0.2' > \"$2\"", SliceJobState::Failed, kSlicingErrorKey},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::string body = c.script;
        // Only the first COPY marker is replaced, which covers every case here since none has more
        // than one.
        if (const auto at = body.find("COPY"); at != std::string::npos)
            body.replace(at, 4, copyGcode);
        // An empty script selects a path with no file behind it, so the program cannot start.
        const std::string program = body.empty() ? dir.file("no-such-slicer") : slicer(body);
        SliceJobInput input = printtest::stlJob(folder, program);
        // input is moved into start, so this copy keeps the job's task for locating its files in
        // the checks below.
        const SliceJobInput copy = input;
        auto runner = makeRunner();
        const int id = runner->start(std::move(input));
        ASSERT_GT(id, 0);
        EXPECT_EQ(runner->state(), SliceJobState::Running);
        // While the job runs, the print button is off; once it ends, print is on for every
        // outcome, while send, export and preview follow success.
        EXPECT_FALSE(sliceJobButtons(runner->state()).print);
        ASSERT_TRUE(queue.runUntil([&] { return ended(); }));

        EXPECT_EQ(runner->state(), c.state);
        const SliceJobResult& result = *finalEvent()->result;
        EXPECT_EQ(result.state, c.state);
        EXPECT_EQ(result.errorKey, c.errorKey);
        const SliceJobButtons buttons = sliceJobButtons(runner->state());
        EXPECT_TRUE(buttons.print);
        EXPECT_EQ(buttons.send, c.state == SliceJobState::Finished);
        EXPECT_EQ(buttons.exportJob, buttons.send);
        EXPECT_EQ(buttons.preview, buttons.send);
        for (const SliceJobEvent& event : events) {
            EXPECT_EQ(event.jobId, id);
            if (event.kind == Kind::Progress) {
                EXPECT_LT(event.progress, 0.999f) << "the finish picture waits for the job's end";
            }
        }
        if (c.state == SliceJobState::Finished) {
            EXPECT_EQ(result.layerCount, 2);
            ASSERT_TRUE(result.preview);
            EXPECT_EQ(result.preview->layerCount(), 2);
            EXPECT_GT(result.printMinutes, 0.0f);
            EXPECT_GT(result.materialMetres, 0.0f);
            EXPECT_TRUE(std::filesystem::exists(result.jobFilePath));
            EXPECT_TRUE(std::filesystem::exists(result.archivePath));
            EXPECT_EQ(result.archivePath, folder + "Sign07.gzip");
            // Removing this job's files keeps the next case from finding them.
            JobFiles(folder, copy.task).removeTemporaryFiles();
        } else {
            // On failure, every temporary file of the job is gone, while the configuration file,
            // which remainingJobFiles leaves out, stays.
            EXPECT_EQ(printtest::remainingJobFiles(copy), std::vector<std::string>())
                << "a failed job leaves no files";
            EXPECT_TRUE(std::filesystem::exists(folder + "config-fdm.cfg"));
        }
    }
}

TEST_F(SliceJobRunnerTest, ContourFilesThatCannotBeWrittenFailTheJob)
{
    SliceJobInput input = printtest::stlJob(folder, slicer("exit 0"));
    // Mode 0 writes contour files rather than using the STL that stlJob prepared.
    input.params.slicerMode = 0;
    input.letters[0] = printtest::ringLetter();
    input.task.bandHeights.fill(20.0f);
    // A folder where the letter's contour file should go: the file cannot be opened.
    std::filesystem::create_directory(JobFiles(folder, input.task).modelContours(0));
    auto runner = makeRunner();
    ASSERT_GT(runner->start(std::move(input)), 0);
    ASSERT_TRUE(queue.runUntil([&] { return ended(); }));
    EXPECT_EQ(runner->state(), SliceJobState::Failed);
    EXPECT_EQ(finalEvent()->result->errorKey, kContourFileErrorKey);
}

TEST_F(SliceJobRunnerTest, CancelEndsTheSlicerAndTheJobOnlyWithTheWorkersLastReport)
{
    struct CancelCase {
        const char* name;
        const char* script;
    };
    // The slicer would run for ten minutes, far beyond the wait for the job's end (a guard against a hang):
    // a job that ends has ended its slicer.
    const std::vector<CancelCase> cases{
        {"while running", "echo progress:0.3\nexec sleep 600"},
        {"after an early end report", "echo progress:1.0\nexec sleep 600"},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        SliceJobInput input = printtest::stlJob(folder, slicer(c.script));
        // The exit wait is set long so that only cancel ending the slicer, not the wait running
        // out, can finish the job within the test's limit.
        input.exitWaitMs = 60000;
        const SliceJobInput copy = input;
        auto runner = makeRunner();
        ASSERT_GT(runner->start(std::move(input)), 0);
        // The test waits for a first progress event before cancelling, so the slicer has started
        // and reported.
        ASSERT_TRUE(queue.runUntil([&] {
            return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.kind == Kind::Progress; });
        }));
        ASSERT_TRUE(runner->cancel());
        // Cancel switches the state to Cancelling at once; the final Cancelled event arrives only
        // from the worker.
        EXPECT_EQ(runner->state(), SliceJobState::Cancelling);
        EXPECT_FALSE(ended()) << "Cancel alone does not end the job";
        ASSERT_TRUE(queue.runUntil([&] { return ended(); })) << "the slicer was not ended";
        EXPECT_EQ(finalEvent()->kind, Kind::Cancelled);
        EXPECT_EQ(runner->state(), SliceJobState::Cancelled);
        EXPECT_EQ(printtest::remainingJobFiles(copy), std::vector<std::string>());

        // The next job starts cleanly on the same runner.
        events.clear();
        const std::string good = "cp '" + gcodeFixture + "' \"$2\"";
        // The final event must carry this new id, not one left over from the cancelled job.
        const int next = runner->start(printtest::stlJob(folder, slicer(good)));
        ASSERT_GT(next, 0);
        ASSERT_TRUE(queue.runUntil([&] { return ended(); }));
        EXPECT_EQ(runner->state(), SliceJobState::Finished);
        EXPECT_EQ(finalEvent()->jobId, next);
        // Both jobs come from the same task, so this clears the second job's files too.
        JobFiles(folder, copy.task).removeTemporaryFiles();
    }
}

TEST_F(SliceJobRunnerTest, ASecondJobWaitsForTheFirstAndSlicerHangsAfterItsEndAreBounded)
{
    SliceJobInput input = printtest::stlJob(folder, slicer("echo 'export finished'\nexec sleep 60"));
    // The slicer reports its end and then sleeps; with a 300 ms exit wait the job fails well
    // within the 20 s limit instead of waiting out the sleep.
    input.exitWaitMs = 300;
    auto runner = makeRunner();
    ASSERT_GT(runner->start(input), 0);
    // A start made while a job runs returns 0 and leaves the running job alone.
    EXPECT_EQ(runner->start(input), 0) << "one job at a time";
    ASSERT_TRUE(queue.runUntil([&] { return ended(); }, std::chrono::seconds(20)));
    EXPECT_EQ(runner->state(), SliceJobState::Failed);
}

TEST_F(SliceJobRunnerTest, NoReportReachesTheOwnerOnceItIsGone)
{
    // Covers both ways the owner can go: shutDown followed by destruction, and destruction alone.
    for (const bool shutDownFirst : {true, false}) {
        SCOPED_TRACE(shutDownFirst ? "shut down" : "destroyed");
        events.clear();
        // A runner that waited for this slicer instead of ending it would hold the test beyond its time limit.
        SliceJobInput input = printtest::stlJob(folder, slicer("echo progress:0.3\nexec sleep 600"));
        const SliceJobInput copy = input;
        auto runner = makeRunner();
        ASSERT_GT(runner->start(std::move(input)), 0);
        ASSERT_TRUE(queue.runUntil([&] { return !events.empty(); }));
        // Events from before the owner goes are dropped, so only later posts are checked.
        events.clear();
        if (shutDownFirst) {
            runner->shutDown();
            EXPECT_FALSE(runner->isRunning());
        }
        runner.reset();
        // The worker ended with the runner: whatever it posted is in the queue now.
        queue.runPending();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(printtest::remainingJobFiles(copy), std::vector<std::string>());
    }
}

TEST(SliceJobValues, SnapshotFilamentAndRunningProgress)
{
    PrintTask task = printtest::task(0, 10.0f);
    // snapshotTask takes letters in modelIndices order and renumbers them 0 and 1, so indices 2
    // and 0 give C then A.
    task.modelIndices = {2, 0};
    const SliceJobInput input = snapshotTask(task, {printtest::boxLetter("A", 1, 1), printtest::boxLetter("B", 1, 1),
                                                    printtest::boxLetter("C", 1, 1)});
    EXPECT_EQ(input.task.modelIndices, (std::vector<unsigned>{0, 1}));
    ASSERT_EQ(input.letters.size(), 2u);
    EXPECT_EQ(input.letters[0].name, "C");
    EXPECT_EQ(input.letters[1].name, "A");

    // Depending on the name, the shown length is either the first value alone (2) or both values
    // added (2 + 3 = 5).
    EXPECT_FLOAT_EQ(shownFilamentMetres("VORTA", 2.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(shownFilamentMetres("ZANTREON1", 2.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(shownFilamentMetres("VORTA2", 2.0f, 3.0f), 5.0f);
    EXPECT_FLOAT_EQ(shownFilamentMetres("LUMARIX1", 2.0f, 3.0f), 5.0f);

    // Values in range pass through unchanged, values at or above the end stay below 0.999 so the
    // finish picture waits, and negatives and NaN become 0.
    EXPECT_FLOAT_EQ(runningProgress(0.5f), 0.5f);
    EXPECT_LT(runningProgress(1.0f), 0.999f);
    EXPECT_LT(runningProgress(100.0f), 0.999f);
    EXPECT_FLOAT_EQ(runningProgress(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(runningProgress(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

} // namespace
