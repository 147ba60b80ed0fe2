// The warning after a build: each letter's outcome and cause, the remedies the panel can give, and the
// outline headline only where no cause is known; the measured CJK cases in the three languages.
#include "GlyphOutlines.h"
#include "editor/files/DocumentCommandFakes.h"
#include "support/EditorFakes.h"
#include "support/FreshDocument.h"
#include "support/PanelFinishes.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/files/BuildWarning.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/NewLetters.h"
#include "engine/core/UserDefault.h"
#include "import/TextOutline.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sets the shown language for the life of the object, then the one shown before.
class ShownLanguage {
public:
    explicit ShownLanguage(int language) : _before(shownLanguage()) { set(language); }
    ~ShownLanguage() { set(_before); }
    ShownLanguage(const ShownLanguage&) = delete;
    ShownLanguage& operator=(const ShownLanguage&) = delete;

private:
    static void set(int language) { engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language); }
    int _before;
};

// The panel values a warning reads; the defaults are the panel's starting values, each its field's least.
struct PanelValues {
    float wall = 0.6f;
    float pen = 0.6f;
    float stepWidth = 0.8f;
    float filletRadius = 1.0f;
    float outlineScale = 1.0f;
};

struct WarningCase {
    const char* name;
    std::vector<size_t> built;
    std::vector<size_t> failed;
    std::vector<size_t> tooThinForStep;
    std::vector<LetterBuildResult::ThinStrokes> thinnerThanWalls;
    std::vector<size_t> filletLeftOut;
    PanelValues panel;
    const char* expected;
    // The typed characters of the three outline groups; none for a drawing.
    std::vector<std::string> characters = {"K", "L", "M"};
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

class BuildWarningTest : public testing::TestWithParam<WarningCase> {};

TEST_P(BuildWarningTest, NamesEachLettersOutcomeCauseAndTheRemediesThePanelCanGive)
{
    const WarningCase& c = GetParam();
    const ShownLanguage english(0);
    LetterBuildResult result;
    result.builtCharacters = c.built;
    result.failedCharacters = c.failed;
    result.strokesTooThinForStep = c.tooThinForStep;
    result.strokesThinnerThanWalls = c.thinnerThanWalls;
    result.filletLeftOut = c.filletLeftOut;
    LetterParams params;
    params.wallWidth = c.panel.wall;
    params.penWidth = c.panel.pen;
    params.topStepWidth = c.panel.stepWidth;
    params.topFillHeight = c.panel.filletRadius;
    EXPECT_EQ(editor::buildWarning(result, {params, c.panel.outlineScale, c.characters, 3}), c.expected);
}

const std::string kModelError = "The outline could not be fully turned into a letter. Please check the outline.";

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildWarningTest,
    testing::Values(
        WarningCase{"AllBuiltAsSet", {0, 1, 2}, {}, {}, {}, {}, {}, ""},
        WarningCase{"NothingBuiltAndNoFailure", {}, {}, {}, {}, {}, {}, kModelError.c_str()},
        // At the panel's starting values only the size can change the step's lip.
        WarningCase{"StepAtThePanelsLeastValues", {1, 2}, {0}, {0}, {}, {}, {},
                    "K was left out: its strokes are too thin for the step top \xE2\x80\x94 raise the size"},
        WarningCase{"StepAboveTheLeastValues", {0, 2}, {1}, {1}, {}, {}, {.wall = 1.2f, .stepWidth = 1.5f},
                    "L was left out: its strokes are too thin for the step top \xE2\x80\x94 lower the step width, "
                    "lower the wall or raise the size"},
        WarningCase{"StepAtTheLargestSizeAndLeastValues", {}, {0}, {0}, {}, {},
                    {.outlineScale = editor::kMaxOutlineScale},
                    "K was left out: its strokes are too thin for the step top"},
        // Lowering the wall helps only when two of the least walls fit the stroke.
        WarningCase{"WallsThatTheLeastWallFits", {1, 2}, {0}, {}, {{0, 1.1f}}, {}, {.wall = 1.2f, .pen = 0.4f},
                    "K was left out: its narrowest strokes, 1.1 mm, are thinner than two 1.2 mm walls \xE2\x80\x94 "
                    "lower the wall or raise the size"},
        WarningCase{"WallsThatTheLeastWallDoesNotFit", {}, {0}, {}, {{0, 0.45f}}, {}, {.wall = 1.2f},
                    "K was left out: its narrowest strokes, 0.45 mm, are thinner than two 1.2 mm walls \xE2\x80\x94 "
                    "raise the size"},
        WarningCase{"WallsAtTheLeastWall", {1, 2}, {0}, {}, {{0, 1.1f}}, {}, {},
                    "K was left out: its narrowest strokes, 1.1 mm, are thinner than two 0.6 mm walls \xE2\x80\x94 "
                    "raise the size"},
        // At 90 times the size a stroke of 0.01 mm grows to some 0.011 mm at the largest: still under two walls.
        WarningCase{"WallsTheLargestSizeDoesNotFit", {}, {0}, {}, {{0, 0.01f}}, {}, {.outlineScale = 90.0f},
                    "K was left out: its narrowest strokes, 0.01 mm, are thinner than two 0.6 mm walls"},
        WarningCase{"FilletLeftOut", {0, 1, 2}, {}, {}, {}, {1}, {.filletRadius = 2.0f},
                    "L: fillet left out, built with a plain top \xE2\x80\x94 lower the fillet radius or raise the "
                    "size to keep it"},
        WarningCase{"FilletLeftOutAtTheLeastRadius", {0, 1, 2}, {}, {}, {}, {0, 2}, {},
                    "K: fillet left out, built with a plain top \xE2\x80\x94 raise the size to keep it\n"
                    "M: fillet left out, built with a plain top \xE2\x80\x94 raise the size to keep it"},
        // A failed letter that still came out is not said to be left out.
        WarningCase{"FailedButBuilt", {0, 1, 2}, {0}, {}, {{0, 0.5f}}, {}, {.wall = 1.2f},
                    "K was built, but part of it not as set: its narrowest strokes, 0.5 mm, are thinner than two "
                    "1.2 mm walls \xE2\x80\x94 raise the size"},
        WarningCase{"UnknownCause", {1, 2}, {0}, {}, {}, {}, {},
                    "The outline could not be fully turned into a letter. Please check the outline.\n"
                    "K was left out: the cause is not known\nBuilt: L, M"},
        WarningCase{"UnknownCauseAndNothingBuilt", {}, {0, 1, 2}, {}, {}, {}, {},
                    "The outline could not be fully turned into a letter. Please check the outline.\n"
                    "K was left out: the cause is not known\nL was left out: the cause is not known\n"
                    "M was left out: the cause is not known\nNo letter was built."},
        // Beside a known cause the headline goes; each letter in the outlines' order.
        WarningCase{"KnownAndUnknownCauses", {1}, {0, 2}, {2}, {}, {1}, {},
                    "K was left out: the cause is not known\n"
                    "L: fillet left out, built with a plain top \xE2\x80\x94 raise the size to keep it\n"
                    "M was left out: its strokes are too thin for the step top \xE2\x80\x94 raise the size\n"
                    "Built: L"},
        WarningCase{"Drawing", {0, 2}, {1}, {1}, {}, {}, {},
                    "outline 2 was left out: its strokes are too thin for the step top \xE2\x80\x94 raise the size",
                    {}},
        WarningCase{"CharacterTypedTwice", {1}, {0, 2}, {0, 2}, {}, {}, {},
                    "\xE5\xB1\x95 (letter 1) was left out: its strokes are too thin for the step top \xE2\x80\x94 "
                    "raise the size\n"
                    "\xE5\xB1\x95 (letter 3) was left out: its strokes are too thin for the step top \xE2\x80\x94 "
                    "raise the size",
                    {"\xE5\xB1\x95", "K", "\xE5\xB1\x95"}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// A long text that fails letter by letter still gives a readable warning: the first letters named, one a
// line, the rest counted; of the letters that were built the first are named and all are counted.
TEST(BuildWarning, ALongTextNamesItsFirstLettersAndCountsTheRest)
{
    const ShownLanguage english(0);
    const size_t count = 500;
    std::vector<std::string> characters;
    LetterBuildResult result;
    for (size_t group = 0; group < count; ++group) {
        characters.push_back(std::to_string(group));
        (group % 2 == 0 ? result.failedCharacters : result.builtCharacters).push_back(group);
    }
    const LetterParams params;
    const std::string warning = editor::buildWarning(result, {params, 1.0f, characters, count});
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        std::istringstream in(warning);
        for (std::string line; std::getline(in, line);)
            split.push_back(line);
        return split;
    }();
    ASSERT_EQ(lines.size(), 1u + 30u + 2u);
    EXPECT_EQ(lines[1], "0 was left out: the cause is not known");
    EXPECT_EQ(lines[30], "58 was left out: the cause is not known");
    EXPECT_EQ(lines[31], "\xE2\x80\xA6" "and 220 more letters not built as set");
    EXPECT_TRUE(lines[32].starts_with("Built: 1, 3, 5, ")) << lines[32];
    EXPECT_TRUE(lines[32].ends_with(", 79 \xE2\x80\xA6 (250 letters in all)")) << lines[32];
}

TEST(CharacterNames, TypedCharactersOrNamedOutlinesInTheUsersLanguage)
{
    EXPECT_EQ(editor::characterNames({1}, {"A", "\xC3\x84", "B"}, 3), "\xC3\x84");
    EXPECT_EQ(editor::characterNames({0, 2}, {"A", "B", "A"}, 3), "A (letter 1), A (letter 3)");
    EXPECT_EQ(editor::characterNames({}, {}, 3), "");
    // A drawing has no characters, and characters of other outlines than the current ones are not used.
    const std::pair<int, const char*> languages[] = {
        {0, "outline 1, outline 3"}, {1, "轮廓 1, 轮廓 3"}, {2, "アウトライン 1, アウトライン 3"}};
    for (const auto& [language, names] : languages) {
        const ShownLanguage shown(language);
        EXPECT_EQ(editor::characterNames({0, 2}, {"A", "B"}, 3), names) << language;
    }
}

// Typed CJK text built by Make 3D with the panel's values: the warning in English, Chinese and Japanese.
struct TypedCase {
    const char* name;
    const char* face; // a file of the CJK font's folder; its first face
    const char* text;
    int size;
    const char* topBox;
    float wall; // 0: the panel's
    std::size_t lettersBuilt;
    std::array<const char*, 3> warning;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedBuildWarningTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedBuildWarningTest, LeadsWithEachLettersCauseInEveryLanguage)
{
    const TypedCase& c = GetParam();
    ASSERT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font: install fonts-noto-cjk";
    const std::string path = (std::filesystem::path(testsupport::cjkFontPath()).parent_path() / c.face).string();
    ASSERT_TRUE(std::filesystem::exists(path)) << "not installed (fonts-noto-cjk): " << path;
    LetterParams params = testsupport::panelParamsWithFinishes(c.topBox, nullptr);
    if (c.wall > 0.0f)
        params.wallWidth = c.wall;
    for (int language = 0; language < 3; ++language) {
        const ShownLanguage shown(language);
        AppDocument& document = testsupport::freshDocument();
        TextOutline text;
        ASSERT_TRUE(text.build({path, c.text, c.size, 0, 0}, document.sourceOutlines));
        document.sourceCharacters = text.groupCharacters();
        testsupport::RecordingMessages messages;
        testsupport::RecordingCommandHost host;
        testsupport::RecordingUndo undo;
        LetterBuilder builder;
        editor::BuilderLetterFactory factory(builder);
        editor::ExtrudeCommand command({document, messages, host, host, undo, factory}, editor::kLetterColour);
        EXPECT_EQ(command.onButtonExtrude(params), c.lettersBuilt) << language;
        const std::string expected = "!" + getText("TIP_WARNING") + "|" + c.warning[language];
        EXPECT_EQ(messages.shown, std::vector<std::string>{expected}) << language;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedBuildWarningTest,
    testing::Values(
        // Two of the least walls are still thicker than the stroke: only the size helps.
        TypedCase{"StrokesThinnerThanTwoWalls", "NotoSansCJK-Regular.ttc", "展", 120, "CheckBoxUpFill", 1.2f, 0,
                  {"展 was left out: its narrowest strokes, 0.5 mm, are thinner than two 1.2 mm walls — raise the size",
                   "展 未能生成：最细的笔画宽 0.5 mm，比两层 1.2 mm 的壁还细——请增大尺寸",
                   "展 は作成できませんでした：最も細い線（0.5 mm）が 1.2 mm の壁 2 枚分より細くなっています — "
                   "サイズを大きくすると作成できる場合があります"}},
        TypedCase{"LeftOutBesideABuiltLetter", "NotoSerifCJK-Regular.ttc", "鷗戀", 240, "CheckBoxUpStep", 0.0f, 1,
                  {"鷗 was left out: its strokes are too thin for the step top — raise the size",
                   "鷗 未能生成：笔画太细，无法做台阶顶——请增大尺寸",
                   "鷗 は作成できませんでした：線が細すぎて段の上面にできません — "
                   "サイズを大きくすると作成できる場合があります"}},
        TypedCase{"OneCharacterLeftOutAtThePanelsDefaults", "NotoSerifCJK-Regular.ttc", "鷗", 120, "CheckBoxUpStep",
                  0.0f, 0,
                  {"鷗 was left out: its strokes are too thin for the step top — raise the size",
                   "鷗 未能生成：笔画太细，无法做台阶顶——请增大尺寸",
                   "鷗 は作成できませんでした：線が細すぎて段の上面にできません — "
                   "サイズを大きくすると作成できる場合があります"}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

} // namespace
