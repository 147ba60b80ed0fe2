#include "slicing/SlicerProcess.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

std::string fakeChild() { return (std::filesystem::path(SlicerProcess::defaultProgram()).parent_path() / "fake_slicer_child").string(); }

// Starts the fake child with the steps and collects the next progress value, if any.
std::optional<float> firstProgress(const std::vector<std::string>& steps)
{
    std::vector<std::string> argv{"rarorara.exe"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    SlicerProcess runner;
    EXPECT_TRUE(runner.start(fakeChild(), argv));
    for (int i = 0; i < 20; ++i) {
        float value = -1.0f;
        if (runner.readProgress(value))
            return value;
    }
    return std::nullopt;
}

int openDescriptorCount()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

} // namespace

TEST(SlicerProcessTest, ProgressLinesByTheProtocolsRules)
{
    struct Case {
        std::vector<std::string> steps;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {{"out:progress:0.2\\nprogress:0.4"}, 0.4f},
        {{"out:progress:0.9\\nexport finished"}, 0.9f},
        {{"out:export finished"}, 100.0f},
        {{"raw:progress:0.", "sleep:150", "out:35"}, 0.35f},
        {{"raw:progress:0.5\r\n"}, 0.5f},
        {{"out:progress:abc"}, 0.0f},
        {{"out:progress:1.2e-05"}, 1.2e-05f},
        {{"out:some other text", "exit:0"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> value = firstProgress(c.steps);
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.steps.front();
        if (value) {
            EXPECT_FLOAT_EQ(*value, *c.expected) << c.steps.front();
        }
    }
}

TEST(SlicerProcessTest, SilenceGivesFalseAndTheNextValueStillArrives)
{
    SlicerProcess runner;
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "sleep:1500", "out:progress:0.7"}));
    float value = -1.0f;
    EXPECT_FALSE(runner.readProgress(value));
    EXPECT_EQ(value, -1.0f);
    EXPECT_EQ(runner.poll(), 1);
    EXPECT_TRUE(runner.readProgress(value));
    EXPECT_FLOAT_EQ(value, 0.7f);
}

TEST(SlicerProcessTest, ExitIsPolledAndItsCodeKept)
{
    SlicerProcess runner;
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "exit:3"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    EXPECT_EQ(runner.exitCode(), 3);
    EXPECT_EQ(runner.poll(), -1);
    float value = 0.0f;
    EXPECT_FALSE(runner.readProgress(value));

    SlicerProcess polled;
    ASSERT_TRUE(polled.start(fakeChild(), {"rarorara.exe", "sleep:50", "exit:0"}));
    int result = 1;
    for (int i = 0; i < 200 && result == 1; ++i)
        result = polled.poll();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(polled.exitCode(), 0);
    EXPECT_EQ(polled.poll(), -1);
}

TEST(SlicerProcessTest, MissingProgramLeavesNothingOpen)
{
    const int before = openDescriptorCount();
    SlicerProcess runner;
    EXPECT_FALSE(runner.start("/no/such/rarorara", {"rarorara.exe"}));
    EXPECT_EQ(runner.poll(), -1);
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(SlicerProcessTest, ArgumentsArriveIntact)
{
    testsupport::TempDir dir;
    const std::string argsFile = dir.file("args.txt");
    const std::string model = "file:/tmp/my letters/a*b:c.stl*extruder:0";
    SlicerProcess runner;
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "args:" + argsFile, "--model", model, "$(touch x); rm"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    std::ifstream in(argsFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"rarorara.exe", "args:" + argsFile, "--model", model, "$(touch x); rm"}));
}

TEST(SlicerProcessTest, DestroyedRunnerLeavesNoChild)
{
    pid_t pid = -1;
    {
        SlicerProcess runner;
        ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "sleep:60000"}));
        pid = runner.pid();
        EXPECT_EQ(kill(pid, 0), 0);
    }
    EXPECT_EQ(kill(pid, 0), -1); // reaped: no zombie left
    EXPECT_EQ(errno, ESRCH);
}

// Kernels without process descriptors: the runner looks for the exit in short steps instead.
TEST(SlicerProcessTest, WithoutProcessDescriptorProgressExitAndEndStillArrive)
{
    SlicerProcess runner(SlicerProcess::ExitWatch::Polling);
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "out:progress:0.6", "sleep:50", "exit:3"}));
    float value = -1.0f;
    ASSERT_TRUE(runner.readProgress(value));
    EXPECT_FLOAT_EQ(value, 0.6f);
    int result = 1;
    for (int i = 0; i < 200 && result == 1; ++i)
        result = runner.poll();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runner.exitCode(), 3);

    SlicerProcess sleeper(SlicerProcess::ExitWatch::Polling);
    ASSERT_TRUE(sleeper.start(fakeChild(), {"rarorara.exe", "sleep:60000"}));
    const pid_t pid = sleeper.pid();
    EXPECT_FALSE(sleeper.waitForExit(50));
    sleeper.terminate();
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

namespace {

// What the runner made of a child's output: the last progress value read, the message and the warnings.
struct Outcome {
    std::optional<float> progress;
    std::string message;
    std::vector<std::string> warnings;
};

// Runs the fake child with the steps the way the slicing worker does (poll, then read) until it has ended.
Outcome runToEnd(const std::vector<std::string>& steps)
{
    std::vector<std::string> argv{"rarorara.exe"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    SlicerProcess runner;
    EXPECT_TRUE(runner.start(fakeChild(), argv));
    Outcome outcome;
    for (int i = 0; i < 500 && runner.poll() == 1; ++i) {
        float value = 0.0f;
        if (runner.readProgress(value))
            outcome.progress = value;
    }
    EXPECT_FALSE(runner.isRunning());
    outcome.message = runner.message();
    outcome.warnings = runner.warnings();
    return outcome;
}

std::string messageAfterExit(const std::vector<std::string>& steps) { return runToEnd(steps).message; }

} // namespace

// The slicer's reason for giving up reaches the program, however it is written and whenever the child
// exits; what is kept is one bounded line of plain text.
TEST(SlicerProcessTest, TheLastErrorLineIsKeptAsTheMessage)
{
    const std::string longReason(5000, 'r');
    struct Case {
        std::vector<std::string> steps;
        std::string expected;
    };
    const Case cases[] = {
        {{"out:progress:0.3", "err:error: the waste wall finds no room", "exit:1"}, "the waste wall finds no room"},
        // Written right before the exit, with no time for a read while the child runs.
        {{"err:error: too tall\\nprogress:0.5", "exit:1"}, "too tall"},
        {{"out:rarorara: a move lies outside the build volume", "exit:1"},
         "rarorara: a move lies outside the build volume"},
        {{"err:error: first reason", "out:chatter after it", "exit:1"}, "first reason"},
        {{"err:error: one", "err:  error:  two\r", "exit:1"}, "two"},
        {{"raw:error: no line end", "exit:1"}, "no line end"},
        {{"out:<b>bold</b>\tand\x07more", "exit:1"}, "<b>bold</b> and more"},
        {{"out:progress:0.5\\nexport finished", "exit:0"}, ""},
        {{"err:error: " + longReason, "exit:1"}, longReason.substr(0, SlicerProcess::kMaxMessage)},
        {{"fill:100000", "out:progress:0.9", "err:error: after a long line", "exit:1"}, "after a long line"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageAfterExit(c.steps), c.expected) << c.steps.front().substr(0, 60);
}

TEST(SlicerProcessTest, AMessageIsCutBetweenCharactersAndANewStartForgetsIt)
{
    // "é" is two bytes; a cut inside it would leave half a character.
    const std::string reason = std::string(SlicerProcess::kMaxMessage - 1, 'a') + "\xc3\xa9";
    const std::string kept = messageAfterExit({"err:error: " + reason, "exit:1"});
    EXPECT_EQ(kept, std::string(SlicerProcess::kMaxMessage - 1, 'a'));

    SlicerProcess runner;
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "err:error: old", "exit:1"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    EXPECT_EQ(runner.message(), "old");
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "exit:0"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    EXPECT_EQ(runner.message(), "");
}

// A line is what its leading word says: the protocol's words inside an error, a warning or other text (a
// folder named "progress:0.5" or "export finished") are part of that text and report no progress.
TEST(SlicerProcessTest, LinesAreToldByTheirLeadingWordAlone)
{
    struct Case {
        std::string line;
        std::optional<float> progress;
        std::string message;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"err:error: cannot-write: cannot create /home/me/progress:0.5/job.gcode.part", std::nullopt,
         "cannot-write: cannot create /home/me/progress:0.5/job.gcode.part", {}},
        {"err:error: bad-input: cannot read /tmp/export finished/letter_0.gp", std::nullopt,
         "bad-input: cannot read /tmp/export finished/letter_0.gp", {}},
        {"out:reading /data/progress:1/a.stl", std::nullopt, "reading /data/progress:1/a.stl", {}},
        {"out:done, export finished", std::nullopt, "done, export finished", {}},
        {"out:  progress:0.4", 0.4f, "", {}},
        {"out:export finished", 100.0f, "", {}},
        {"err:warning: the walls are taken as one pen wide (no file shows them)", std::nullopt, "",
         {"the walls are taken as one pen wide (no file shows them)"}},
        {"err:warning: see /tmp/error: here", std::nullopt, "", {"see /tmp/error: here"}},
        {"err:a note with warning: inside", std::nullopt, "a note with warning: inside", {}},
    };
    for (const Case& c : cases) {
        // The child lingers, so that its line is read as it runs rather than after its exit.
        const Outcome outcome = runToEnd({c.line, "sleep:200", "exit:1"});
        EXPECT_EQ(outcome.progress.has_value(), c.progress.has_value()) << c.line;
        if (outcome.progress && c.progress) {
            EXPECT_FLOAT_EQ(*outcome.progress, *c.progress) << c.line;
        }
        EXPECT_EQ(outcome.message, c.message) << c.line;
        EXPECT_EQ(outcome.warnings, c.warnings) << c.line;
    }
}

// Every warning stays, in the order written, beside the error and the progress; blank ones are none; a
// flood is cut at the bound; a new start forgets them.
TEST(SlicerProcessTest, EveryWarningIsKeptInOrderBesideTheMessageUntilTheNextStart)
{
    const Outcome both = runToEnd({"err:warning: first", "out:progress:0.5", "err:warning:  ", "err:warning: second",
                                   "err:error: bad-input: gone", "exit:1"});
    EXPECT_EQ(both.warnings, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(both.message, "bad-input: gone");

    std::string flood;
    for (size_t i = 0; i < SlicerProcess::kMaxWarnings + 5; ++i)
        flood += "warning: w" + std::to_string(i) + "\\n";
    const Outcome flooded = runToEnd({"err:" + flood, "exit:0"});
    ASSERT_EQ(flooded.warnings.size(), SlicerProcess::kMaxWarnings);
    EXPECT_EQ(flooded.warnings.back(), "w" + std::to_string(SlicerProcess::kMaxWarnings - 1));

    SlicerProcess runner;
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "err:warning: old", "exit:0"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    EXPECT_EQ(runner.warnings(), std::vector<std::string>{"old"});
    ASSERT_TRUE(runner.start(fakeChild(), {"rarorara.exe", "exit:0"}));
    ASSERT_TRUE(runner.waitForExit(5000));
    EXPECT_TRUE(runner.warnings().empty());
}
