// CJK characters whose strokes touch at a point (a corner on another stroke's straight or curved edge, two
// corners at one place), typed in the text dialog and built as Make 3D builds them: each a sound letter not
// reported failed, in every finish at every size of the dialog; only a step top may fail, and then for
// strokes too thin for it.
#include "GlyphOutlines.h"
#include "LetterChecks.h"
#include "support/PanelFinishes.h"

#include "editor/files/ExtrudeCommand.h"
#include "geometry/BodyCheck.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

const char* const kTouchingCharacters = "成常会新海等亲櫻梫鑑領眼影齋";

struct Finish {
    const char* name;
    const char* topBox;
    const char* bottomBox;
};

const Finish kFinishes[] = {{"Fill", "CheckBoxUpFill", "CheckBoxDownFill"},
                            {"Step", "CheckBoxUpStep", "CheckBoxDownStep"},
                            {"Fillet", "CheckBoxUpField", nullptr}};

// The text dialog's smallest, middle and largest sizes. The sanitizer tree, where a build takes about ten times
// as long, builds the smallest.
#if defined(__SANITIZE_ADDRESS__)
const int kSizes[] = {120};
#else
const int kSizes[] = {120, 360, 600};
#endif

const char* const kFaces[] = {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"};

using CjkCase = std::tuple<const char*, int, Finish>;

// Failures of another cause than touching contours, known and left as they are: in the bold face at the
// largest size, the ring stacks of the step top and bottom leave a gap in the walls of 梫.
struct KnownFailure {
    const char* face;
    int size;
    const char* finish;
    const char* character;
};
const KnownFailure kKnownFailures[] = {{"NotoSansCJK-Bold.ttc", 600, "Step", "梫"}};

bool knownFailure(const CjkCase& build, const std::string& character)
{
    const auto& [face, size, finish] = build;
    return std::ranges::any_of(kKnownFailures, [&](const KnownFailure& known) {
        return std::string(known.face) == face && known.size == size && std::string(known.finish) == finish.name &&
               known.character == character;
    });
}

class CjkTextLettersTest : public testing::TestWithParam<CjkCase> {};

TEST_P(CjkTextLettersTest, EachCharacterIsASoundLetterOrAStepTooWideForItsStrokes)
{
    const auto& [face, size, finish] = GetParam();
    if (testsupport::cjkFontPath().empty())
        GTEST_SKIP() << "no CJK font (fonts-noto-cjk)";
    const std::string path = (std::filesystem::path(testsupport::cjkFontPath()).parent_path() / face).string();
    TextOutline text;
    OutlineGroups groups;
    ASSERT_TRUE(text.build({path, kTouchingCharacters, size, 0}, groups)) << path;
    const std::vector<std::string> characters = text.groupCharacters();
    ASSERT_EQ(groups.size(), 14u);
    editor::checkExtrudeOutlines(groups);

    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result =
        builder.build(groups, letters, testsupport::panelParamsWithFinishes(finish.topBox, finish.bottomBox));
    // Most characters at the smallest size, and 櫻 in the regular face at every size, have strokes thinner
    // than twice the step's lip inset.
    const bool thinStrokesMayFail = std::string(finish.name) == "Step";
    for (size_t failed : result.failedCharacters) {
        if (knownFailure(GetParam(), characters[failed]))
            continue;
        EXPECT_TRUE(thinStrokesMayFail) << characters[failed] << " failed";
        EXPECT_NE(std::find(result.strokesTooThinForStep.begin(), result.strokesTooThinForStep.end(), failed),
                  result.strokesTooThinForStep.end())
            << characters[failed] << " failed for another cause than its thin strokes";
    }
    EXPECT_EQ(letters.size(), groups.size() - result.failedCharacters.size());
    for (const LetterModel& letter : letters) {
        EXPECT_TRUE(checkBody(letter.body).sound());
        MeshData pieces = letter.body;
        testsupport::expectClosedSolid(letter.body, pieces.labelComponents());
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, CjkTextLettersTest,
                         testing::Combine(testing::ValuesIn(kFaces), testing::ValuesIn(kSizes),
                                          testing::ValuesIn(kFinishes)),
                         [](const testing::TestParamInfo<CjkCase>& info) {
                             std::string face = std::filesystem::path(std::get<0>(info.param)).stem().string();
                             std::erase(face, '-');
                             return face + "Size" + std::to_string(std::get<1>(info.param)) +
                                    std::get<2>(info.param).name;
                         });

// Characters set far along a line of text, where the outline's coordinates are coarse: each is the
// character in the line the frequent list makes, typed at the largest size (17 to 35 m from the line's
// middle), built with fill top and bottom. The step from a hole's nearly straight corner into the hole
// of their inner fill board was lost to that coarseness.
struct FarCharacter {
    const char* face;
    const char* list;
    const char* character;
    int size;
};

const FarCharacter kFarAlongTheLine[] = {
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "映", 600},
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "横", 600},
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "融", 600},
    {"NotoSansCJK-Bold.ttc", "frequent-japanese.txt", "申", 600},
    {"NotoSansCJK-Bold.ttc", "frequent-chinese.txt", "虽", 600},
};

void PrintTo(const FarCharacter& far, std::ostream* out) { *out << far.face << " " << far.character; }

std::string listedCharacters(const std::string& list)
{
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/" + list);
    std::string characters;
    for (std::string line; std::getline(in, line);)
        characters += line;
    return characters;
}

class CjkFarAlongTheLineTest : public testing::TestWithParam<FarCharacter> {};

TEST_P(CjkFarAlongTheLineTest, IsASoundLetterNotReportedFailed)
{
    const FarCharacter& far = GetParam();
    if (testsupport::cjkFontPath().empty())
        GTEST_SKIP() << "no CJK font (fonts-noto-cjk)";
    if (std::ranges::find(kSizes, far.size) == std::end(kSizes))
        GTEST_SKIP() << "size " << far.size << " is not built in this tree";
    const std::string path = (std::filesystem::path(testsupport::cjkFontPath()).parent_path() / far.face).string();
    TextOutline text;
    OutlineGroups groups;
    ASSERT_TRUE(text.build({path, listedCharacters(far.list), far.size, 0}, groups)) << path;
    editor::checkExtrudeOutlines(groups);
    const std::vector<std::string> characters = text.groupCharacters();
    const auto at = std::ranges::find(characters, std::string(far.character));
    ASSERT_NE(at, characters.end());

    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result =
        builder.build({groups[static_cast<size_t>(at - characters.begin())]}, letters,
                      testsupport::panelParamsWithFinishes("CheckBoxUpFill", "CheckBoxDownFill"));
    EXPECT_TRUE(result.failedCharacters.empty());
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_TRUE(checkBody(letters[0].body).sound());
    MeshData pieces = letters[0].body;
    testsupport::expectClosedSolid(letters[0].body, pieces.labelComponents());
}

INSTANTIATE_TEST_SUITE_P(Characters, CjkFarAlongTheLineTest, testing::ValuesIn(kFarAlongTheLine),
                         [](const testing::TestParamInfo<FarCharacter>& info) {
                             std::string face = std::filesystem::path(info.param.face).stem().string();
                             std::erase(face, '-');
                             return face + "Size" + std::to_string(info.param.size) + "Character" +
                                    std::to_string(info.index);
                         });

} // namespace
