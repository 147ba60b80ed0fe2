// Contour layers of letters and the contour files the slicer reads.
#include "print/PrintFixtures.h"

#include "print/job/ContourFile.h"
#include "print/job/ContourLayers.h"
#include "print/job/JobFiles.h"
#include "print/job/LayerPlan.h"

#include "slicing/SlicerConfig.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>

using namespace print;
using printtest::ringLetter;
using printtest::record;
using printtest::square;

namespace {

// Gathers each layer's z in order, so a test compares all heights as one vector.
std::vector<float> zOf(const std::vector<ContourLayer>& layers)
{
    std::vector<float> z;
    for (const ContourLayer& layer : layers)
        z.push_back(layer.z);
    return z;
}

// The lines of a contour file, CR LF removed; fails the test on a line without its CR.
std::vector<std::string> fileLines(const std::string& path)
{
    // Splitting on LF leaves the CR at the end of each line; pop_back removes it.
    std::istringstream text(slicingtest::readAll(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        EXPECT_TRUE(line.ends_with('\r')) << line;
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The written bytes are compared with a fixture file, which pins the CR LF line ends and the
// number format together.
TEST(ContourFile, BytesAsTheSlicerReadsThem)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(writeContourFile(dir.file("a.gp"), printtest::twoContourLayers()));
    EXPECT_EQ(slicingtest::readAll(dir.file("a.gp")), slicingtest::readAll(testsupport::fixturePath("print/two_layers.gp")));
}

TEST(ContourLayers, EveryTopCutsTheLetter)
{
    // Tops are given in thousandths: 270 becomes z 0.27. Each layer of the ring has two loops, and
    // an empty list of tops gives no layers.
    const std::vector<ContourLayer> layers = buildContourLayers(ringLetter(), {270, 450, 630});
    EXPECT_EQ(zOf(layers), (std::vector<float>{0.27f, 0.45f, 0.63f}));
    for (const ContourLayer& layer : layers) {
        EXPECT_EQ(layer.loopNum(), 2);
        EXPECT_FALSE(layer.useLastLayer);
    }
    EXPECT_TRUE(buildContourLayers(ringLetter(), {}).empty());

    // Lifting the second outline record to z 0.5 leaves no layer at all for these tops.
    LetterModel floating = ringLetter();
    floating.outlines.shapes[1].z = 0.5f;
    EXPECT_TRUE(buildContourLayers(floating, {270, 450, 630}).empty());
}

TEST(ContourLayers, CutThatFindsNothingLeavesNoLayer)
{
    LetterModel letter = printtest::boxLetter("I", 10.0f, 10.0f);
    OutlineShape empty = record(5.0f, 0, {});
    empty.offset = empty.endOffset = 1.0f; // an offset of the (empty) base contours
    letter.outlines.shapes = {record(0.0f, 0, {square(0, 0, 10)}), empty, record(10.0f, 0, {square(0, 0, 10)})};
    // Records lie at z 0, 5 and 10. Only the top at 2 yields nothing: the cut there finds no
    // contours, and that layer is left out instead of being written empty.
    const std::vector<ContourLayer> layers = buildContourLayers(letter, {1000, 2000, 6000, 7000});
    EXPECT_EQ(zOf(layers), (std::vector<float>{1.0f, 6.0f, 7.0f}));
}

TEST(ContourLayers, FirstLayerKeepsTheSupportPlateOfAnUprightLetter)
{
    LetterModel letter = printtest::boxLetter("P", 10.0f, 10.0f);
    letter.outlines.base.paths = {square(0, 0, 10)};
    // The plate square runs from −20 to 30 around the 10 mm base. An upright letter's first layer
    // keeps it as its last path, tagged PLATE_COMPONENT, with pathCount matching the paths.
    const Path plate = square(-20, -20, 50);
    OutlineShape wall = record(0.0f, 1, {square(0, 0, 10), plate}, {0, PLATE_COMPONENT});
    wall.width = 1.0f; // a ring out to 1 mm around the base contours
    letter.outlines.shapes = {wall, record(10.0f, 1, {square(0, 0, 10)})};

    const OutlineShape upright = buildContourLayers(letter, {270}).front().shapes.front();
    EXPECT_EQ(upright.paths.back(), plate);
    EXPECT_EQ(upright.components.back(), PLATE_COMPONENT);
    EXPECT_EQ(upright.pathCount, static_cast<int32_t>(upright.paths.size()));

    letter.upright = false;
    // Turned over, the same letter's first layer has no plate path.
    const OutlineShape turned = buildContourLayers(letter, {270}).front().shapes.front();
    EXPECT_EQ(std::count(turned.paths.begin(), turned.paths.end(), plate), 0);
}

class ContourFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.layerHeight = 5.0f; // tops 5, 10, 15, 20 for a 20 mm task
        config.firstLayerHeight = 5.0f;
        params.brim = false;
    }

    // files() builds a JobFiles from the current task each time, so the paths follow any change to
    // task.modelIndices.
    bool write() { return writeContourFiles(task, letters, params, config, SliceJob(), files()); }
    JobFiles files() const { return JobFiles(dir.path().string() + "/", task); }
    std::vector<std::string> lines(std::size_t position) const { return fileLines(files().modelContours(position)); }

    testsupport::TempDir dir;
    PrintTask task = printtest::task(1, 20.0f);
    std::vector<LetterModel> letters{ringLetter()};
    PrintParams params = printtest::defaultParams();
    SlicerConfig config;
};

TEST_F(ContourFilesTest, UprightLetter)
{
    ASSERT_TRUE(write());
    const std::vector<std::string> file = lines(0);
    // Two header lines, then three lines per layer (the layer line and the ring's two loops): 4
    // layers give 14.
    ASSERT_EQ(file.size(), 2u + 4u * 3u);
    EXPECT_EQ(file[1], "layerNum:4");
    EXPECT_EQ(file[2], "layer:0,z:5,loopNum:2,useLastLayer:0");
    EXPECT_EQ(file[11], "layer:3,z:20,loopNum:2,useLastLayer:0");
    // The inner loop closes back on its first point, 0,0.
    EXPECT_EQ(file[12], "loopFlag:1,loopPnts:0,0;10,0;10,10;0,10;0,0;");
}

TEST_F(ContourFilesTest, UpsideDownLetterRisesFromItsFormerTop)
{
    // The letter stands on its top; its bottom record's second path belongs to no body part.
    LetterModel& letter = letters[0];
    letter.upright = false;
    letter.outlines.shapes[0].components = {0, -1};
    letter.outlines.shapes[1].components = {0, -1};
    ASSERT_TRUE(write());
    const std::vector<std::string> file = lines(0);
    EXPECT_EQ(file[2], "layer:0,z:5,loopNum:2,useLastLayer:0"); // the former top layer
    EXPECT_EQ(file[5], "layer:1,z:10,loopNum:2,useLastLayer:0");
    EXPECT_EQ(file[11], "layer:3,z:20,loopNum:1,useLastLayer:0"); // the former first layer, body paths only
    // One line fewer than upright, because the last layer carries a single loop.
    EXPECT_EQ(file.size(), 13u);
}

TEST_F(ContourFilesTest, BrimTabsJoinTheFirstLayerAndItsLoopCount)
{
    params.brim = true;
    ASSERT_TRUE(write());
    std::vector<std::string> file = lines(0);
    std::size_t tabLoops = 0;
    // Tab loops are the loopFlag:0 lines after layer 0's line, up to the next layer line. That
    // line must follow the header, layer 0's line, the 2 ring loops and the tabs.
    std::size_t at = 3;
    for (; at < file.size() && !file[at].starts_with("layer:"); ++at)
        tabLoops += file[at].starts_with("loopFlag:0,") ? 1 : 0;
    EXPECT_GE(tabLoops, 1u);
    EXPECT_EQ(file[2], "layer:0,z:5,loopNum:" + std::to_string(2 + tabLoops) + ",useLastLayer:0");
    EXPECT_EQ(at, 3 + 2 + tabLoops);
    for (; at < file.size(); ++at)
        EXPECT_FALSE(file[at].starts_with("loopFlag:0,")) << "only the first layer has tabs";

    params.slicerMode = 1; // the slicer makes the brim itself
    ASSERT_TRUE(write());
    // With slicerMode 1 the same write gives layer 0 only its two ring loops.
    EXPECT_EQ(lines(0)[2], "layer:0,z:5,loopNum:2,useLastLayer:0");
}

TEST_F(ContourFilesTest, LettersWithoutContoursGetNoFile)
{
    letters.push_back(printtest::boxLetter("dot", 5.0f, 20.0f)); // no outline records
    task.modelIndices = {0, 1};
    // The leftover file at the dot's path shows that the write removes it and does not only skip
    // writing it.
    slicingtest::writeFile(files().modelContours(1), "left from an earlier job");
    ASSERT_TRUE(write());
    EXPECT_TRUE(std::filesystem::exists(files().modelContours(0)));
    EXPECT_FALSE(std::filesystem::exists(files().modelContours(1)));

    // With no models the write still succeeds and leaves the directory empty.
    task.modelIndices.clear();
    std::filesystem::remove(files().modelContours(0));
    EXPECT_TRUE(write());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    task = printtest::task(1, 0.1f); // lower than half a layer: no layer, no file
    EXPECT_TRUE(write());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A cancelled job stops cutting: the letter under way gets no file, and the writing reports it.
TEST_F(ContourFilesTest, ACancelStopsTheCutting)
{
    // cancelled is set before the call, so nothing is written and the call returns false.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(writeContourFiles(task, letters, params, config, SliceJob(), files(), &cancelled));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(buildContourLayers(letters.front(), {5000, 10000, 15000, 20000}, &cancelled).size(), 1u)
        << "only the first layer, made before the first cut";
}

TEST_F(ContourFilesTest, FailuresAreReported)
{
    // A model index beyond the single letter, a zero layer height and a missing directory each
    // make the write fail.
    task.modelIndices = {3};
    EXPECT_FALSE(write());
    task.modelIndices = {0};
    config.layerHeight = 0.0f;
    EXPECT_FALSE(write());
    config.layerHeight = 5.0f;
    EXPECT_FALSE(writeContourFiles(task, letters, params, config, SliceJob(),
                                   JobFiles(dir.path().string() + "/missing/", task)));
}

// Files may grow only to a few bytes while it lives; writes beyond fail (no signal).
class SmallFileLimit {
public:
    // SIGXFSZ is ignored, so a write past RLIMIT_FSIZE fails with an error instead of ending the
    // process. The soft limit drops to 100 bytes.
    SmallFileLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_previous);
        rlimit small = _previous;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit()
    {
        // The earlier limits and the default handler come back when the object is destroyed.
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit _previous{};
};

TEST_F(ContourFilesTest, FileCutShortIsNotLeftBehind)
{
    {
        SmallFileLimit limit;
        // A single layer line is already 37 bytes and the ring's file has 14 lines, so the write
        // fails partway through.
        EXPECT_FALSE(write());
    }
    // The check runs after the limit's scope ends, against the file system as the write left it.
    EXPECT_FALSE(std::filesystem::exists(files().modelContours(0)));
}

} // namespace
