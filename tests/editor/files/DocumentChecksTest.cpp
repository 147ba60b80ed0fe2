// Face limit, model size texts, outline validity and the save-name rules of the editor's commands.
#include "editor/files/DocumentCommandFakes.h"
#include "support/EditorFakes.h"

#include "base/LanguageTable.h"
#include "editor/files/DocumentChecks.h"
#include "editor/files/FileChoice.h"
#include "geometry/LetterModel.h"

#include <gtest/gtest.h>

namespace {

using testsupport::letterWithFaces;

// One case: the face count of the candidate letter and whether checkFaceLimit is expected to
// refuse it.
struct FaceCase {
    std::size_t candidate;
    bool refused;
};

class FaceLimitTest : public ::testing::TestWithParam<FaceCase> {};

// Letters of 600,000 faces take a candidate of up to 400,000 more.
TEST_P(FaceLimitTest, RefusesAboveOneMillionFacesWithTheWarning)
{
    LetterList letters;
    letters.letters.push_back(letterWithFaces(250'000));
    letters.letters.push_back(letterWithFaces(350'000));
    testsupport::RecordingMessages messages;
    EXPECT_EQ(editor::countFaces(letters), 600'000);
    // checkFaceLimit returns true for a refusal and then shows one warning. 600,000 + 400,000 =
    // 1,000,000 still passes, and 400,001 more does not.
    EXPECT_EQ(editor::checkFaceLimit(letters, letterWithFaces(GetParam().candidate), messages), GetParam().refused);
    const std::vector<std::string> warning = {getText("TIP_WARNING") + "|" + getText("MODEL_OUTOF")};
    EXPECT_EQ(messages.shown, GetParam().refused ? warning : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Candidates, FaceLimitTest,
                         ::testing::Values(FaceCase{0, false}, FaceCase{400'000, false}, FaceCase{400'001, true}),
                         [](const auto& info) { return "Plus" + std::to_string(info.param.candidate); });

TEST(ModelSizeTextsTest, ShowsTheBodyExtentsWithTwoDecimals)
{
    LetterModel letter;
    letter.body.vertices.resize(2);
    letter.body.vertices[0].position = engine::Vec3(-1.0f, 2.0f, 0.0f);
    letter.body.vertices[1].position = engine::Vec3(24.456f, 12.3f, 0.5f);
    // Each text is max minus min on one axis, shown with two decimals. x gives 24.456 − (−1) =
    // 25.456, shown as 25.46; y gives 12.3 − 2 = 10.30; z gives 0.5 − 0 = 0.50.
    EXPECT_EQ(editor::modelSizeTexts(letter), (std::array<std::string, 3>{"25.46", "10.30", "0.50"}));
}

// Axis-aligned rectangle from (x0, y0) to (x1, y1), given as its four corners in order.
Path box(ClipperLibX::cInt x0, ClipperLibX::cInt y0, ClipperLibX::cInt x1, ClipperLibX::cInt y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct ValidityCase {
    const char* name;
    OutlineGroups groups;
    bool valid;
};

class OutlinesValidTest : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(OutlinesValidTest, NeedsAnEnclosingPathInGroupsOfSeveralPaths)
{
    EXPECT_EQ(editor::outlinesValid(GetParam().groups), GetParam().valid);
}

// Groups of one path pass here. In Ring the 2..8 box lies inside the 0..10 box. Side-by-side
// boxes, or the partly overlapping 0..10 and 5..15 boxes, enclose neither. One bad group makes the
// whole set invalid, as SecondGroupInvalid shows.
INSTANTIATE_TEST_SUITE_P(
    Groups, OutlinesValidTest,
    ::testing::Values(ValidityCase{"NoGroups", {}, true}, ValidityCase{"OnePathGroups", {{box(0, 0, 10, 10)}, {box(20, 0, 30, 10)}}, true},
                      ValidityCase{"Ring", {{box(0, 0, 10, 10), box(2, 2, 8, 8)}}, true},
                      ValidityCase{"SideBySide", {{box(0, 0, 10, 10), box(20, 0, 30, 10)}}, false},
                      ValidityCase{"SecondGroupInvalid",
                                   {{box(0, 0, 10, 10)}, {box(0, 0, 10, 10), box(5, 5, 15, 15)}},
                                   false}),
    [](const ::testing::TestParamInfo<ValidityCase>& info) { return std::string(info.param.name); });

TEST(FileChoiceTest, DialogTitlesFollowTheSystemLanguage)
{
    using engine::LanguageType;
    // Chinese and Japanese get their own titles, while German and English both get the English
    // one.
    EXPECT_EQ(editor::importDialogTitle(LanguageType::CHINESE), "导入文件");
    EXPECT_EQ(editor::importDialogTitle(LanguageType::JAPANESE), "導入ファイル ");
    EXPECT_EQ(editor::importDialogTitle(LanguageType::GERMAN), "Import File");
    EXPECT_EQ(editor::exportDialogTitle(LanguageType::CHINESE), "导出文件");
    EXPECT_EQ(editor::exportDialogTitle(LanguageType::JAPANESE), "導出ファイル");
    EXPECT_EQ(editor::exportDialogTitle(LanguageType::ENGLISH), "Export File");
}

TEST(FileChoiceTest, SaveCancelAsksNothingFurther)
{
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    // The dialog answers in turn: first a cancel (nullopt), then an empty name. Each makes
    // chooseSaveTarget return false before any question is asked.
    dialogs.answers.push_back(std::nullopt);
    dialogs.answers.push_back(std::string());
    EXPECT_FALSE(editor::chooseSaveTarget(dialogs, messages, "t", "f", ".stl"));
    EXPECT_FALSE(editor::chooseSaveTarget(dialogs, messages, "t", "f", ".stl"));
    EXPECT_TRUE(messages.questions.empty());
}

} // namespace
