// The slicer's argument vector, and the stand-in slicer reading it.
#include "print/PrintFixtures.h"

#include "print/job/JobFiles.h"
#include "print/job/SlicerCommand.h"
#include "print/params/PrinterContext.h"

#include "CommandLine.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace print;

namespace {

// The arguments as one text, each followed by a blank.
std::string joinCommandLine(const std::vector<std::string>& arguments)
{
    // Every argument, including the last, is followed by a blank, so expected command lines end
    // with a space.
    std::string text;
    for (const std::string& argument : arguments)
        text += argument + " ";
    return text;
}

class SlicerCommandTest : public ::testing::Test {
protected:
    // Three letters 20 mm high with a 2.5 mm top fill; each has its STL file.
    void SetUp() override
    {
        // Each of the three letters gets a 2.5 top fill mark and an STL file. Both modes therefore
        // find a model file unless a test deletes one.
        for (int i = 0; i < 3; ++i) {
            letters.push_back(printtest::boxLetter("L" + std::to_string(i), 10.0f, 20.0f));
            letters.back().topFillMark = 2.5f;
            slicingtest::writeFile(files().modelStl(i), "solid");
        }
    }

    // JobFiles is rebuilt on each call, so a test that changes folder or task changes every path
    // it gets.
    JobFiles files() const { return JobFiles(folder, task); }
    std::string w() const { return folder; }

    SlicerCommand build(SlicerCommandMode mode) const
    {
        return buildSlicerCommand(mode, task, letters, params, printer, files());
    }

    // The model tokens (after each "--model").
    std::vector<std::string> tokens(SlicerCommandMode mode) const
    {
        const SlicerCommand command = build(mode);
        // gtest streams the message only when the check fails, so message() is called only when an
        // error is present.
        EXPECT_FALSE(command.error) << command.error->message();
        std::vector<std::string> found;
        // Model pairs start at index 7, after the program, -G, the G-code path, --config, its
        // path, --maxsize and the size. The remaining arguments alternate between "--model" and a
        // token.
        for (std::size_t i = 7; i + 1 < command.arguments.size(); i += 2) {
            EXPECT_EQ(command.arguments[i], "--model");
            found.push_back(command.arguments[i + 1]);
        }
        return found;
    }

    testsupport::TempDir dir;
    std::string folder = dir.path().string() + "/";
    PrintTask task = printtest::task(3, 20.0f);
    std::vector<LetterModel> letters;
    PrintParams params = printtest::defaultParams();
    PrinterContext printer;
};

TEST_F(SlicerCommandTest, ContourTokenAsDocumented)
{
    // Only model 0 is used, with explicit bands and brim off, so the whole command can be compared
    // as one exact string.
    task.modelIndices = {0};
    task.bandHeights = {5, 10, 12.5f, 12.5f, 12.5f, 12.5f, 12.5f, 12.5f, 12.5f, 12.5f};
    task.bandExtruders = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    params.brim = false;
    // With a contour file present and the default slicer mode, model 0 is given as the .gp contour
    // file with format gp.
    slicingtest::writeFile(files().modelContours(0), "version:1.0");
    const SlicerCommand command = build(SlicerCommandMode::PerTask);
    ASSERT_FALSE(command.error);
    // The bands become eleven z,extruder pairs: 0,0 then 5,1 and 10,1, followed by 12.5,0 pairs.
    // decShellZ 17.5 equals the task height of 20 less the 2.5 top fill mark.
    EXPECT_EQ(joinCommandLine(command.arguments),
              "rarorara.exe -G " + w() + "Task01_37.g --config " + w() +
                  "config-fdm.cfg --maxsize 600x600x100 --model file:" + w() +
                  "Task01_37_0.gp*extruder:0*type:model*format:gp*sequence:0*preExtrudeLen:300*decShellZ:17.5"
                  "*zExtruders:0,0;5,1;10,1;12.5,0;12.5,0;12.5,0;12.5,0;12.5,0;12.5,0;12.5,0;12.5,0; ");
}

TEST_F(SlicerCommandTest, SequencesPerLetterOrShared)
{
    auto sequences = [this](SlicerCommandMode mode) {
        std::vector<int> found;
        for (const std::string& token : tokens(mode))
            found.push_back(rarorara::parseModelArgument(token).sequence);
        return found;
    };
    // Per-model mode numbers the letters 0, 1, 2 in order; per-task mode gives every letter
    // sequence 0.
    EXPECT_EQ(sequences(SlicerCommandMode::PerModel), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(sequences(SlicerCommandMode::PerTask), (std::vector<int>{0, 0, 0}));
}

TEST_F(SlicerCommandTest, ContourModeTakesTheContourFileStlModeNeverDoes)
{
    // Only letter 1 has a contour file, so letter 0 stays STL while letter 1 switches to contours.
    slicingtest::writeFile(files().modelContours(1), "version:1.0"); // left from an earlier job
    std::vector<std::string> found = tokens(SlicerCommandMode::PerModel);
    EXPECT_EQ(rarorara::parseModelArgument(found[0]).format, rarorara::ModelFormat::Stl);
    EXPECT_EQ(rarorara::parseModelArgument(found[1]).file, files().modelContours(1));
    EXPECT_EQ(rarorara::parseModelArgument(found[1]).format, rarorara::ModelFormat::Contours);

    // slicerMode 1 forces STL even where a contour file exists.
    params.slicerMode = 1;
    found = tokens(SlicerCommandMode::PerModel);
    EXPECT_EQ(rarorara::parseModelArgument(found[1]).file, files().modelStl(1));
    EXPECT_EQ(rarorara::parseModelArgument(found[1]).format, rarorara::ModelFormat::Stl);
}

TEST_F(SlicerCommandTest, LetterWithoutAFileStopsTheCommandNamingIt)
{
    // Letter 1 loses its STL, and the contour file beside it does not count in slicerMode 1. The
    // error therefore names L1 and no arguments are returned.
    std::filesystem::remove(files().modelStl(1));
    slicingtest::writeFile(files().modelContours(1), "version:1.0");
    params.slicerMode = 1; // the contour file does not count
    const SlicerCommand command = build(SlicerCommandMode::PerModel);
    ASSERT_TRUE(command.error);
    EXPECT_EQ(command.error->textKey, "PRINT_NO_MODEL_FILE");
    EXPECT_EQ(command.error->subject, "L1");
    EXPECT_NE(command.error->message().find("L1"), std::string::npos);
    EXPECT_TRUE(command.arguments.empty());

    // Index 7 has no letter or file, so per-task mode fails as well.
    task.modelIndices = {0, 7};
    EXPECT_TRUE(build(SlicerCommandMode::PerTask).error);
}

TEST_F(SlicerCommandTest, PathWithAnAsteriskIsRefused)
{
    // An asterisk is refused in any file path because '*' separates the fields of a model token.
    // The error names the first STL path.
    const std::filesystem::path starred = dir.path() / "a*b";
    std::filesystem::create_directory(starred);
    folder = starred.string() + "/";
    for (int i = 0; i < 3; ++i)
        slicingtest::writeFile(files().modelStl(i), "solid");
    const SlicerCommand command = build(SlicerCommandMode::PerTask);
    ASSERT_TRUE(command.error);
    EXPECT_EQ(command.error->textKey, "PRINT_PATH_ASTERISK");
    EXPECT_EQ(command.error->subject, files().modelStl(0));
}

TEST_F(SlicerCommandTest, BandsChooseTheStartExtruderAndTheColourChanges)
{
    // Letter 0 uses extruder 1 throughout and letter 1 uses extruder 0 throughout. Letter 2 starts
    // on 1 and changes to 0 after its first band.
    letters[0].bandExtruder.fill(1);
    letters[1].bandExtruder.fill(0);
    letters[2].bandExtruder = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first band fraction of 0.25 on a 20-high letter puts the colour change at z 5, which
    // zExtruders[1] checks.
    letters[2].bandFraction = {0.25f, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    params.infillShape = 0;
    // With infillShape 0 the hole points are written; 0.000012 comes out in exponent form as
    // 1.2e-05.
    letters[2].holePoints = {{1.5f, -2.0f}, {0.000012f, 3.0f}};
    const std::vector<std::string> found = tokens(SlicerCommandMode::PerModel);
    const rarorara::ModelArgument allOne = rarorara::parseModelArgument(found[0]);
    EXPECT_EQ(allOne.extruder, 1);
    // A letter on a single extruder gets no zExtruders field at all, only its start extruder.
    EXPECT_TRUE(allOne.zExtruders.empty());
    EXPECT_EQ(allOne.brimExtruder, 1); // the brim goes with the start extruder
    EXPECT_TRUE(allOne.holePoints.empty());
    EXPECT_EQ(found[0].find("zExtruders"), std::string::npos);
    const rarorara::ModelArgument allZero = rarorara::parseModelArgument(found[1]);
    EXPECT_EQ(allZero.extruder, 0);
    EXPECT_TRUE(allZero.zExtruders.empty());
    const rarorara::ModelArgument mixed = rarorara::parseModelArgument(found[2]);
    EXPECT_EQ(mixed.extruder, 1);
    ASSERT_EQ(mixed.zExtruders.size(), 11u);
    EXPECT_EQ(mixed.zExtruders[0], (std::pair<float, int>{0.0f, 1}));
    EXPECT_EQ(mixed.zExtruders[1], (std::pair<float, int>{5.0f, 0}));
    EXPECT_EQ(mixed.zExtruders[10], (std::pair<float, int>{20.0f, 0}));
    EXPECT_NE(found[2].find("*holePoints:1.5,-2;1.2e-05,3;*brimExtruder:1"), std::string::npos);

    // In task mode the task's bands count, for every letter.
    task.bandExtruders.fill(1);
    for (const std::string& token : tokens(SlicerCommandMode::PerTask)) {
        EXPECT_EQ(rarorara::parseModelArgument(token).extruder, 1);
        EXPECT_EQ(token.find("zExtruders"), std::string::npos);
    }
    // Brim off removes brimExtruder, and infillShape -1 removes holePoints.
    params.brim = false;
    params.infillShape = -1;
    EXPECT_EQ(tokens(SlicerCommandMode::PerModel)[2].find("*holePoints"), std::string::npos);
    EXPECT_EQ(tokens(SlicerCommandMode::PerModel)[2].find("*brimExtruder"), std::string::npos);
}

TEST_F(SlicerCommandTest, TheStandInSlicerReadsTheWholeCommand)
{
    printer.volumeX = 300;
    printer.volumeY = 200;
    // printer.selected is left false, yet the maxsize still follows these volumes.
    printer.volumeZ = 150; // the current printer counts even when no row is selected
    const SlicerCommand command = build(SlicerCommandMode::PerModel);
    ASSERT_FALSE(command.error);
    EXPECT_EQ(command.arguments[0], "rarorara.exe");
    const rarorara::CommandLine line =
        rarorara::parseCommandLine({command.arguments.begin() + 1, command.arguments.end()});
    EXPECT_EQ(line.gcodePath, files().gcode());
    EXPECT_EQ(line.configPath, files().config());
    EXPECT_EQ(line.maxX, 300.0f);
    EXPECT_EQ(line.maxY, 200.0f);
    EXPECT_EQ(line.maxZ, 150.0f);
    ASSERT_EQ(line.models.size(), 3u);
    EXPECT_FLOAT_EQ(line.models[2].decShellZ, 17.5f);
    EXPECT_FLOAT_EQ(line.models[2].preExtrudeLength, 300.0f);
}

} // namespace
