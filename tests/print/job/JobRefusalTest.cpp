// Why a job fails, as the user reads it: the slicer's own words, named where the program can name them, and
// the refusals found before the slicer runs (a brim off the plate, no room for the waste wall).
#include "SliceJobFixtures.h"

#include "print/job/JobRefusal.h"
#include "print/job/SliceJobSession.h"
#include "print/job/SliceJobWorker.h"

#include "base/LanguageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace print;

namespace {

class IgnoredReports final : public SliceJobReporter {
public:
    void report(SliceJobEvent::Kind, float, const std::string&) override {}
};

class JobRefusalTest : public ::testing::Test {
protected:
    void SetUp() override { folder = dir.path().string() + "/"; }

    // A job whose slicer leaves a mark when it runs, then runs the script.
    SliceJobInput job(const std::string& script)
    {
        return printtest::stlJob(folder,
                                 printtest::writeFakeSlicer(dir, "slicer.sh", "touch '" + marker() + "'\n" + script));
    }
    std::string marker() const { return dir.file("slicer-ran"); }
    bool slicerRan() const { return std::filesystem::exists(marker()); }

    SliceJobResult run(const SliceJobInput& input)
    {
        const std::atomic<bool> cancelled{false};
        return runSliceJob(input, reports, cancelled);
    }

    // A two-colour job on a 120 mm plate with a sign of the given size in its middle, wasting as the mode
    // says (1: on the waste wall, 0: in place), by a slicer that fails if it runs.
    SliceJobInput twoColourJob(float size, int wasteMode)
    {
        SliceJobInput input = job("exit 1");
        input.params.wasteMode = wasteMode;
        input.params.wasteLength = 50.0f;
        input.task.bandExtruders = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
        input.task.bandHeights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        input.printer.volumeX = input.printer.volumeY = 120;
        placeLetter(input, -size / 2.0f, -size / 2.0f, size / 2.0f, size / 2.0f);
        return input;
    }

    static void placeLetter(SliceJobInput& input, float x0, float y0, float x1, float y1)
    {
        input.letters[0].body.vertices[0].position = engine::Vec3(x0, y0, 0.0f);
        input.letters[0].body.vertices[1].position = engine::Vec3(x1, y1, 10.0f);
        input.letters[0].body.boxValid = false;
        input.taskBox = input.letters[0].body.getAABB();
    }

    testsupport::TempDir dir;
    std::string folder;
    IgnoredReports reports;
};

// The slicer's reason code decides, never its words: paths and texts that hold the words of other reasons
// change nothing, and whatever the program cannot name is shown in the slicer's words.
TEST(SlicerFailureReason, ReasonCodesDecideNeverWords)
{
    struct Case {
        std::string message;
        bool taller;
        const char* key;
        std::string detail;
    };
    const std::string tooTall = "the model is taller than the build volume (100.100 mm, the printer takes 100.000 mm)";
    const Case cases[] = {
        {"no-wall-room: the waste wall finds no room on the plate beside the models", false, kNoWallRoomKey, ""},
        {"no-prime-room: the prime line of tool 1 finds no room on the plate", false, kNoPrimeRoomKey, ""},
        {"too-tall: " + tooTall, false, kTooTallKey, tooTall},
        {"off-plate: the model lies off the plate (X 290.00 to 310.00)", true, kOffPlateKey, ""},
        {"outside-volume: a move lies outside the build volume (X 0.000 Y 0.000 Z 100.250)", true, kTooTallKey, ""},
        {"outside-volume: a move lies outside the build volume (X 301.000 Y 0.000 Z 0.270)", false, kOffPlateKey, ""},
        // Known codes the program has no words for, whose paths hold the words of other reasons.
        {"bad-input: cannot open the STL file /home/sign/taller signs/A.stl", true, kSlicingErrorKey,
         "cannot open the STL file /home/sign/taller signs/A.stl"},
        {"bad-input: contour file /jobs/build height/B.gp, line 3: a layer does not rise", true, kSlicingErrorKey,
         "contour file /jobs/build height/B.gp, line 3: a layer does not rise"},
        {"cannot-write: cannot write the G-code file /signs/waste wall beside the models/off the plate.gcode", false,
         kSlicingErrorKey, "cannot write the G-code file /signs/waste wall beside the models/off the plate.gcode"},
        // A code the program does not know, and messages without one.
        {"out-of-memory: the layers need more memory", false, kSlicingErrorKey, "the layers need more memory"},
        {"The model is too tall for the printer", true, kSlicingErrorKey, "The model is too tall for the printer"},
        {"a move to X 0 Y 0 Z 100.25 lies outside the build volume", true, kSlicingErrorKey,
         "a move to X 0 Y 0 Z 100.25 lies outside the build volume"},
        {"Too-Tall: shouting", true, kSlicingErrorKey, "Too-Tall: shouting"},
        {"part 3: no room", false, kSlicingErrorKey, "part 3: no room"},
        {"", false, kSlicingErrorKey, ""},
    };
    for (const Case& c : cases) {
        const JobFailureReason reason = slicerFailureReason(c.message, c.taller);
        EXPECT_EQ(reason.key, c.key) << c.message;
        EXPECT_EQ(reason.detail, c.detail) << c.message;
    }
}

// Each warning the slicer writes is one line for the user, in the slicer's order: a face-wall warning about a
// letter's file names the letter, never the file (a folder or name holding ": " included); whatever the
// program cannot name keeps the slicer's words.
TEST(SlicerJobWarnings, FaceWallWarningsNameTheirLetterNeverTheFile)
{
    const std::vector<LetterFile> files = {{"/w/Task00_00_0.gp", "e"},
                                           {"/w/Task00_00_0.stl", "e"},
                                           {"/w/Task00_00_1.gp", "\xe5\xad\x97"},
                                           {"/odd: folder/Task00_00_2.gp", "l"}};
    const std::string faces = ": the walls are only faces and no STL file beside it shows their width";
    struct Case {
        std::string warning;
        JobWarning shown;
    };
    const Case cases[] = {
        {"face-walls: /w/Task00_00_1.gp" + faces, {kFaceWallsKey, "\xe5\xad\x97", ""}},
        {"face-walls: /w/Task00_00_0.stl" + faces, {kFaceWallsKey, "e", ""}},
        {"face-walls: /odd: folder/Task00_00_2.gp" + faces, {kFaceWallsKey, "l", ""}},
        // A file of no letter of the job, a file name that only starts like one, other codes, no code.
        {"face-walls: /w/Task00_00_9.gp" + faces, {"", "", "face-walls: /w/Task00_00_9.gp" + faces}},
        {"face-walls: /w/Task00_00_1.gp.old" + faces, {"", "", "face-walls: /w/Task00_00_1.gp.old" + faces}},
        {"thin-walls: /w/Task00_00_1.gp: too thin", {"", "", "thin-walls: /w/Task00_00_1.gp: too thin"}},
        {"the walls of Task00_00_1.gp are thin", {"", "", "the walls of Task00_00_1.gp are thin"}},
    };
    std::vector<std::string> warnings;
    std::vector<JobWarning> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(slicerJobWarnings({c.warning}, files), std::vector<JobWarning>{c.shown}) << c.warning;
        warnings.push_back(c.warning);
        expected.push_back(c.shown);
    }
    EXPECT_EQ(slicerJobWarnings(warnings, files), expected);
}

// The slicer's last error line reaches the job's result; what the program cannot name follows "Slicing
// failed." as it stands.
TEST_F(JobRefusalTest, TheSlicersReasonEndsInTheFailureText)
{
    struct Case {
        const char* name;
        std::string script;
        float top;
        const char* key;
        std::string text;
    };
    const Case cases[] = {
        {"named", "echo progress:0.4\necho 'error: no-wall-room: the waste wall finds no room on the plate' >&2\nexit 1",
         10.0f, kNoWallRoomKey, getText(kNoWallRoomKey)},
        {"too tall by the letters' height",
         "echo 'error: outside-volume: a move lies outside the build volume (Z 100.250)' >&2\nexit 1", 120.0f,
         kTooTallKey, getText(kTooTallKey)},
        {"too tall, named by the slicer with the model's height",
         "echo 'error: too-tall: the model is taller than the build volume (120.000 mm)' >&2\nexit 1", 120.0f,
         kTooTallKey, getText(kTooTallKey) + " the model is taller than the build volume (120.000 mm)"},
        {"not named", "echo 'error: <b>part</b> 3 cannot be read' >&2\nexit 2", 10.0f, kSlicingErrorKey,
         getText(kSlicingErrorKey) + " <b>part</b> 3 cannot be read"},
        {"said on standard output", "echo 'something broke'\nexit 1", 10.0f, kSlicingErrorKey,
         getText(kSlicingErrorKey) + " something broke"},
        {"silent", "exit 1", 10.0f, kSlicingErrorKey, getText(kSlicingErrorKey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceJobInput input = job(c.script);
        input.letters[0].body.vertices[1].position.z = c.top;
        input.letters[0].body.boxValid = false;
        input.taskBox = input.letters[0].body.getAABB();
        const SliceJobResult result = run(input);
        EXPECT_EQ(result.state, SliceJobState::Failed);
        EXPECT_EQ(result.errorKey, c.key);
        EXPECT_EQ(jobFailureText(result), c.text);
        EXPECT_EQ(printtest::remainingJobFiles(input), std::vector<std::string>());
    }
}

// In contour mode the brim reaches 2 mm beyond the letters; on the default 600 mm plate the edge is at 300.
TEST_F(JobRefusalTest, ABrimOffThePlateIsRefusedBeforeSlicing)
{
    struct Case {
        const char* name;
        int slicerMode;
        bool brim;
        float right;
        bool refused;
    };
    const Case cases[] = {
        {"brim past the edge", 0, true, 299.0f, true},
        {"brim up to the edge", 0, true, 298.0f, false},
        {"no brim", 0, false, 299.0f, false},
        {"STL mode: the slicer's own brim", 1, true, 299.0f, false},
        {"the letters themselves off the plate: the placement warning's matter", 0, true, 301.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceJobInput input = job("exit 1");
        input.params.slicerMode = c.slicerMode;
        input.params.brim = c.brim;
        placeLetter(input, c.right - 20.0f, -10.0f, c.right, 10.0f);
        EXPECT_EQ(brimRefusal(input), c.refused ? kBrimOffPlateKey : "");
    }

    SliceJobInput input = job("exit 0");
    input.params.slicerMode = 0;
    input.params.brim = true;
    placeLetter(input, -10.0f, -299.5f, 10.0f, -279.5f);
    const SliceJobResult result = run(input);
    EXPECT_EQ(result.errorKey, kBrimOffPlateKey);
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    EXPECT_NE(lower(getText(kBrimOffPlateKey)).find(lower(getText("PRAR_DLG_BRIM1"))), std::string::npos)
        << "the message names the brim";
    EXPECT_FALSE(slicerRan());
}

// A two-colour job on a plate its letters fill: no place for the waste wall, said before the slicer runs.
TEST_F(JobRefusalTest, NoRoomForTheWasteWallIsRefusedBeforeSlicing)
{
    SliceJobResult result = run(twoColourJob(100.0f, 1));
    EXPECT_EQ(result.errorKey, kNoWallRoomKey);
    EXPECT_FALSE(slicerRan());

    result = run(twoColourJob(60.0f, 1));
    EXPECT_EQ(result.errorKey, kSlicingErrorKey) << "room beside a smaller sign: the slicer runs";
    EXPECT_TRUE(slicerRan());
}

// A two-colour job wasting in place (no wall) on a plate its sign nearly fills: no room for the prime line,
// said before the slicer runs.
TEST_F(JobRefusalTest, NoRoomForThePrimeLineIsRefusedBeforeSlicing)
{
    SliceJobResult result = run(twoColourJob(100.0f, 0));
    EXPECT_EQ(result.errorKey, kNoPrimeRoomKey);
    EXPECT_EQ(jobFailureText(result), getText(kNoPrimeRoomKey));
    EXPECT_FALSE(slicerRan());

    result = run(twoColourJob(60.0f, 0));
    EXPECT_EQ(result.errorKey, kSlicingErrorKey) << "room beside a smaller sign: the slicer runs";
    EXPECT_TRUE(slicerRan());
}

} // namespace
