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
#include <vector>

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

class CjkTextLettersTest : public testing::TestWithParam<CjkCase> {};

TEST_P(CjkTextLettersTest, EachCharacterIsASoundLetterOrAStepTooWideForItsStrokes)
{
    const auto& [face, size, finish] = GetParam();
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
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

// Characters typed at their place in the corpus's lists of frequent characters (the whole list as one line of
// text), that once failed there:
// - at the middle size with a step top and bottom, built with a gap: an offset ring kept a point on the
//   straight line between its neighbours, which the flat ring beside its ring stack left out (some were
//   reported as strokes too thin for the step);
// - at the middle size with a step bottom, where a stroke too narrow for the lip split the lip's inner ring:
//   the lip's top and the slope below it crossed the gap on the same chord, an edge of four faces;
// - at the middle size with a step bottom, where a stroke's tip shrank to a thin triangle in the slope's rings
//   metres along the line: the triangle's orientation, summed from products of coordinates that large, came
//   out wrong, and the slope's band filled the triangle that the band above it covers too;
// - at the middle size with a step top and bottom in the serif face, where a stroke's tip shrank to a sliver
//   triangle on one ring of a slope and was gone on the next: the band after that ring left the sliver out,
//   the band before kept it, and its three edges stayed open (three were reported as strokes too thin for the
//   step);
// - at the middle size with a step bottom, where a stroke narrowed away in the slope's rings: a ring touched
//   itself, a corner on its own edge, which the band below it and the band above it did not split alike;
// - at the middle size with a step top and bottom in the serif face, where a bold horizontal stroke closed up
//   exactly on a ring of the bottom slope: the ring ran along the stroke's middle and back, a slit of no width,
//   whose edges the bands on both sides did not share (reported as strokes too thin for the step);
// - at the largest size with a fill top and bottom, 17 to 35 m from the line's middle, where the outline's
//   coordinates are coarse: the seed from a hole's nearly straight corner into the hole of the inner fill
//   board was lost to that coarseness;
// - at the middle size with a fillet top, metres along the line, where the single-precision steps of the
//   fillet's flat lip (triangulation, loop matching) could not tell its thin band's points apart: the fillet
//   was left out;
// - at the middle size with a fillet top, where a stroke narrowing away in a slope of the fillet's lip left a
//   spike a few micrometres wide on one ring, which the bands below and above it split differently (the fillet
//   was left out);
// - at the middle size with a fillet top, 12 to 21 m along the line, where points of the letter built about a
//   nearby origin fell together when it was moved into place (the fillet was left out).
struct PlacedCharacters {
    const char* face;
    const char* list;
    const char* characters;
    int size;
    Finish finish;
};

const PlacedCharacters kPlacedCharacters[] = {
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "金意解夜警験", 360, kFinishes[1]},
    {"NotoSansCJK-Regular.ttc", "frequent-chinese.txt", "说每求", 360, kFinishes[1]},
    {"NotoSansCJK-Bold.ttc", "frequent-japanese.txt", "金来特投研岡本内協", 360, kFinishes[1]},
    {"NotoSansCJK-Bold.ttc", "frequent-chinese.txt", "来金特还两", 360, kFinishes[1]},
    {"NotoSerifCJK-Bold.ttc", "frequent-chinese.txt", "道识议说话业别", 360, kFinishes[1]},
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "映横融", 600, kFinishes[0]},
    {"NotoSansCJK-Bold.ttc", "frequent-japanese.txt", "申", 600, kFinishes[0]},
    {"NotoSansCJK-Bold.ttc", "frequent-chinese.txt", "虽", 600, kFinishes[0]},
    {"NotoSerifCJK-Bold.ttc", "frequent-japanese.txt", "長果乗農六業特起待", 360, kFinishes[1]},
    {"NotoSansCJK-Bold.ttc", "frequent-japanese.txt", "日四最期解算幹線脳融", 360, kFinishes[2]},
    {"NotoSansCJK-Regular.ttc", "frequent-japanese.txt", "閣製", 360, kFinishes[2]},
    {"NotoSansCJK-Regular.ttc", "frequent-chinese.txt", "满", 360, kFinishes[2]},
    {"NotoSerifCJK-Regular.ttc", "frequent-japanese.txt", "問職病監種成港", 360, kFinishes[2]},
    {"NotoSerifCJK-Regular.ttc", "frequent-chinese.txt", "斯", 360, kFinishes[2]},
};

std::string listedCharacters(const std::string& list)
{
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/" + list);
    std::string characters;
    for (std::string line; std::getline(in, line);)
        characters += line;
    return characters;
}

class CjkPlacedLettersTest : public testing::TestWithParam<PlacedCharacters> {};

TEST_P(CjkPlacedLettersTest, EachCharacterIsASoundLetterNotReportedFailed)
{
    const PlacedCharacters& placed = GetParam();
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    const std::string path =
        (std::filesystem::path(testsupport::cjkFontPath()).parent_path() / placed.face).string();
    TextOutline text;
    OutlineGroups groups;
    ASSERT_TRUE(text.build({path, listedCharacters(placed.list), placed.size, 0}, groups)) << path;
    const std::vector<std::string> characters = text.groupCharacters();
    editor::checkExtrudeOutlines(groups);
    OutlineGroups picked;
    std::string found;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].empty() && std::string(placed.characters).find(characters[i]) != std::string::npos) {
            picked.push_back(groups[i]);
            found += characters[i];
        }
    ASSERT_EQ(found.size(), std::string(placed.characters).size()) << found;

    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(
        picked, letters, testsupport::panelParamsWithFinishes(placed.finish.topBox, placed.finish.bottomBox));
    EXPECT_TRUE(result.failedCharacters.empty());
    EXPECT_TRUE(result.filletLeftOut.empty());
    ASSERT_EQ(letters.size(), picked.size());
    for (const LetterModel& letter : letters) {
        EXPECT_TRUE(checkBody(letter.body).sound());
        MeshData pieces = letter.body;
        testsupport::expectClosedSolid(letter.body, pieces.labelComponents());
    }
}

// The lists at the sizes this tree builds: none in the sanitizer tree, which builds the smallest size only.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CjkPlacedLettersTest);
std::vector<PlacedCharacters> placedAtTheSizesBuilt()
{
    std::vector<PlacedCharacters> built;
    for (const PlacedCharacters& placed : kPlacedCharacters)
        if (std::ranges::find(kSizes, placed.size) != std::end(kSizes))
            built.push_back(placed);
    return built;
}

INSTANTIATE_TEST_SUITE_P(Lists, CjkPlacedLettersTest, testing::ValuesIn(placedAtTheSizesBuilt()),
                         [](const testing::TestParamInfo<PlacedCharacters>& info) {
                             std::string face = std::filesystem::path(info.param.face).stem().string();
                             std::erase(face, '-');
                             const std::string list = std::filesystem::path(info.param.list).stem().string();
                             return face + (list == "frequent-japanese" ? "Japanese" : "Chinese") +
                                    info.param.finish.name + std::to_string(info.param.size);
                         });

} // namespace
