// The work the builder knows of a fillet top before the build beside the work its build charges, over the
// panel's radii and walls, the text dialog's sizes and a Latin and a CJK face: the least never passes what the
// build charges (a build refused on it surely does not fit), the most never falls under it (the characters a
// refusal names as fitting surely do).
#include "GlyphOutlines.h"
#include "support/BuildDrawings.h"
#include "support/PanelFinishes.h"

#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

namespace {

std::string latinFace(const char* name)
{
    return (std::filesystem::path(testsupport::glyphFontPath()).parent_path() / name).string();
}

OutlineGroups typed(const std::string& face, const std::string& text, int size)
{
    TextOutline outline;
    OutlineGroups groups;
    EXPECT_TRUE(outline.build({face, text, size, 0}, groups)) << face;
    return groups;
}

LetterParams filletParams(float radius, float wall)
{
    LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    params.topFillHeight = radius;
    params.wallWidth = wall;
    return params;
}

// The work a build of the characters charges, with no limit to stop it, on the threads.
LetterBuilder::FilletWork knownWork(const OutlineGroups& groups, const LetterParams& params, unsigned threads)
{
    LetterBuilder builder;
    builder.setThreadCount(threads);
    builder.startCharacter(params);
    LetterBuilder::FilletWork known;
    for (const Paths& contours : groups) {
        const LetterBuilder::FilletWork work = builder.filletTopWork(contours);
        known.least += work.least;
        known.most += work.most;
    }
    return known;
}

long long chargedWork(const OutlineGroups& groups, const LetterParams& params, unsigned threads)
{
    LetterBuilder builder;
    builder.setThreadCount(threads);
    builder.setMeshWorkLimit(std::numeric_limits<long long>::max() / 4);
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, params);
    EXPECT_FALSE(result.refused());
    return result.meshWork;
}

struct Row {
    bool cjk = false;
    int size = 0;
    float radius = 0.0f;
    float wall = 0.0f;
};

std::string PrintToString(const Row& row)
{
    return std::string(row.cjk ? "CJK" : "Latin") + " size " + std::to_string(row.size) + " radius " +
           std::to_string(row.radius) + " wall " + std::to_string(row.wall);
}

// One character a row (the work known is the sum of the characters'): a Latin letter with a counter and a
// stroke ending in a curve, a CJK character of strokes crossing round two counters.
// Typed once for all the rows of its face and size: reading the CJK face is most of a row's time.
const OutlineGroups& rowCharacter(const Row& row)
{
    static std::map<std::pair<bool, int>, OutlineGroups> typedCharacters;
    const auto [known, added] = typedCharacters.try_emplace({row.cjk, row.size});
    if (!added)
        return known->second;
    if (row.cjk) {
        EXPECT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font (fonts-noto-cjk)";
        known->second = typed(testsupport::cjkFontPath(), "\xE6\x97\xA5", row.size);
    } else {
        known->second = typed(latinFace("DejaVuSans.ttf"), "a", row.size);
    }
    return known->second;
}

// The build given the least as its work runs out of it (it charges more), on every row of the range; given the
// most, it does not, on rows of both faces at the smallest size and the smallest and largest radius.
class FilletTopWorkRange : public testing::TestWithParam<std::tuple<bool, int, float, float>> {};

TEST_P(FilletTopWorkRange, TheBuildChargesMoreThanTheLeastAndLessThanTheMost)
{
    const auto [cjk, size, radius, wall] = GetParam();
    const Row row{cjk, size, radius, wall};
    const OutlineGroups& groups = rowCharacter(row);
    const LetterParams params = filletParams(radius, wall);
    const LetterBuilder::FilletWork known = knownWork(groups, params, 2);
    const auto runsOut = [&](long long work) {
        LetterBuilder builder;
        builder.setThreadCount(2);
        builder.setMeshWorkLimit(work);
        std::vector<LetterModel> letters;
        return builder.build(groups, letters, params).refusedFor == BudgetLimit::MeshWork;
    };
    EXPECT_GT(known.least, 0);
    EXPECT_TRUE(runsOut(known.least));
    if (size == 120 && wall < 1.0f && (radius == 1.0f || radius == 8.0f)) {
        EXPECT_FALSE(runsOut(known.most));
    }
}

std::string rangeRowName(const testing::TestParamInfo<FilletTopWorkRange::ParamType>& info)
{
    return std::string(std::get<0>(info.param) ? "Cjk" : "Latin") + "Size" + std::to_string(std::get<1>(info.param)) +
           "Radius" + std::to_string(static_cast<int>(std::get<2>(info.param))) + "Wall" +
           std::to_string(static_cast<int>(std::get<3>(info.param) * 10.0f));
}

INSTANTIATE_TEST_SUITE_P(LatinAndCjk, FilletTopWorkRange,
                         testing::Combine(testing::Bool(), testing::Values(120, 360, 600),
                                          testing::Values(1.0f, 2.0f, 4.0f, 8.0f), testing::Values(0.6f, 2.0f)),
                         rangeRowName);

// On one thread an arc offsets its rings one by one up to the first empty one: the least counts only those
// that surely keep a stroke.
TEST(FilletTopWork, OnOneThreadTheLeastCountsOnlyTheRingsThatSurelyKeepAStroke)
{
    for (const bool cjk : {false, true}) {
        const Row row{cjk, 120, 8.0f, 0.6f};
        const OutlineGroups& groups = rowCharacter(row);
        const LetterParams params = filletParams(row.radius, row.wall);
        const LetterBuilder::FilletWork known = knownWork(groups, params, 1);
        EXPECT_LT(known.least, knownWork(groups, params, 2).least) << PrintToString(row);
        EXPECT_LE(known.least, chargedWork(groups, params, 1)) << PrintToString(row);
    }
}

// Texts that fit at the panel's largest radius go to the build: 90 CJK characters and 550 letters of the thinnest
// Latin face at the smallest size. Their build is measured in bench/ (bench_long_builds, filletCase): here a
// few of their characters show that each takes under its share of the build's work.
TEST(FilletTopWork, TextsThatFitAtTheLargestRadiusAreLetThroughToTheBuild)
{
    ASSERT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font (fonts-noto-cjk)";
    struct Text {
        std::string face;
        std::string characters;
    };
    LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    params.topFillHeight = 8.0f;
    for (const Text& text : {Text{testsupport::cjkFontPath(), buildwork::cjkText(90)},
                             Text{latinFace("DejaVuSans-ExtraLight.ttf"), buildwork::latinSignText(550)}}) {
        const OutlineGroups groups = typed(text.face, text.characters, 120);
        const std::atomic<bool> cancelled{true};
        LetterBuilder builder;
        builder.watchCancel(&cancelled);
        std::vector<LetterModel> letters;
        EXPECT_EQ(builder.build(groups, letters, params).refusedFor, BudgetLimit::Cancelled) << text.face;

        const OutlineGroups sample = {groups[0], groups[groups.size() / 2], groups.back()};
        EXPECT_LT(chargedWork(sample, params, 2) / 3, kMaxBuildMeshWork / static_cast<long long>(groups.size()))
            << text.face;
    }
}

// A text the least lets through but whose build would take far more than the limit (460 CJK characters at the
// largest size, some one and a half times the limit) is refused after its first few characters' work, naming
// how many of its characters surely fit: those built at what they took, the others at their most.
TEST(FilletTopWork, ATextFarOverTheLimitIsRefusedAfterItsFirstCharactersNamingThoseThatFit)
{
    ASSERT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font (fonts-noto-cjk)";
    const OutlineGroups groups = typed(testsupport::cjkFontPath(), buildwork::cjkText(460), 600);
    const LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    ASSERT_LE(knownWork(groups, params, 2).least, kMaxBuildMeshWork);
    LetterBuilder builder;
    builder.setThreadCount(2);
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, params);
    EXPECT_EQ(result.refusedFor, BudgetLimit::MeshWork);
    EXPECT_LT(result.meshWork, kMaxBuildMeshWork / 10);
    EXPECT_GT(result.charactersWithinBudget, 100u);
    EXPECT_LT(result.charactersWithinBudget, 300u);
    EXPECT_TRUE(letters.empty());
}

} // namespace
