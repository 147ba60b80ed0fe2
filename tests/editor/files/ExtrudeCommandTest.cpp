// The Extrude command with a scripted letter factory, and its duplicate-point check.
#include "editor/files/DocumentCommandFakes.h"
#include "support/EditorFakes.h"
#include "support/FreshDocument.h"

#include "base/LanguageTable.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/NewLetters.h"

#include <gtest/gtest.h>

namespace {

// Answers with a fixed number of letters and failed groups; keeps what it was given.
class ScriptedLetterFactory final : public editor::LetterFactory {
public:
    // Records the groups and parameters it was given and counts the call. It then appends one
    // single-face letter per entry of builtGroups and returns the scripted result; the cancel flag
    // is ignored.
    LetterBuildResult build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                            const LetterParams& params, const std::atomic<bool>*) override
    {
        received = groups;
        receivedParams = params;
        ++calls;
        for (size_t i = 0; i < builtGroups.size(); ++i) {
            LetterModel letter;
            letter.body.faces.resize(1);
            letters.push_back(std::move(letter));
        }
        LetterBuildResult result;
        result.failedCharacters = failedGroups;
        result.builtCharacters = builtGroups;
        result.strokesThinnerThanWalls = thinnerThanWalls;
        result.refusedFor = refusedFor;
        result.charactersWithinBudget = charactersWithinBudget;
        return result;
    }

    // The groups whose letters come out, in order.
    std::vector<size_t> builtGroups;
    // Groups reported as failed, set independently of builtGroups, so a build can fail without
    // listing any group.
    std::vector<size_t> failedGroups;
    // Groups whose narrowest stroke is reported as thinner than two walls, each with that width.
    std::vector<LetterBuildResult::ThinStrokes> thinnerThanWalls;
    BudgetLimit refusedFor = BudgetLimit::None;
    // Count of characters or outlines said to fit the budget, which refusal messages quote.
    size_t charactersWithinBudget = 0;
    int calls = 0;
    OutlineGroups received;
    LetterParams receivedParams;
};

// Square of side size with its lower-left corner at (x, 0), listed counter-clockwise in a y-up
// frame.
Path square(ClipperLibX::cInt x, ClipperLibX::cInt size)
{
    return {{x, 0}, {x + size, 0}, {x + size, size}, {x, size}};
}

class ExtrudeCommandTest : public ::testing::Test {
protected:
    // Three separate 10,000-unit squares in three groups, plus one working outline. This lets each
    // test see whether the command consumes or keeps both.
    ExtrudeCommandTest() : document(testsupport::freshDocument())
    {
        document.sourceOutlines = {{square(0, 10000)}, {square(20000, 10000)}, {square(40000, 10000)}};
        document.workingOutlines = {{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}};
    }

    std::size_t extrude(const LetterParams& params = LetterParams())
    {
        // A new command is built per call with the fixture's recorders. The host serves as both
        // views.
        editor::ExtrudeCommand command({document, messages, host, host, undo, factory}, editor::kLetterColour);
        return command.onButtonExtrude(params);
    }

    std::vector<std::string> warnings(std::size_t count, const std::string& text) const
    {
        // Expected warning lines as RecordingMessages writes them: "!", the warning title, "|",
        // then the text.
        return std::vector<std::string>(count, "!" + getText("TIP_WARNING") + "|" + text);
    }

    AppDocument& document;
    testsupport::RecordingMessages messages;
    testsupport::RecordingCommandHost host;
    testsupport::RecordingUndo undo;
    ScriptedLetterFactory factory;
};

TEST_F(ExtrudeCommandTest, NewLettersTakeTheNextIdsAndConsumeTheOutlines)
{
    document.nextModelId = 7;
    LetterModel existing;
    existing.id = 3;
    document.letters.letters.push_back(existing);
    LetterParams params;
    params.colorTable.colour[2] = engine::Color4F(0.1f, 0.2f, 0.3f, 0.5f);
    params.colorTable.fraction[2] = 0.3f;
    params.colorTable.extruder[2] = 1;
    factory.builtGroups = {0, 1, 2};

    // onButtonExtrude returns the number of letters added.
    EXPECT_EQ(extrude(params), 3u);

    ASSERT_EQ(document.letters.letters.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const LetterModel& letter = document.letters.letters[1 + i];
        // Ids continue from nextModelId (7, 8, 9), not from the existing letter's id 3.
        // nextModelId ends at 10.
        EXPECT_EQ(letter.id, 7 + i);
        EXPECT_EQ(letter.name, getText("STR_MODE_NAME") + std::to_string(7 + i));
        EXPECT_EQ(letter.colour, editor::kLetterColour);
        EXPECT_EQ(letter.bandColour[2].b, 0.3f);
        // The band colour keeps the table's blue 0.3, but its alpha becomes 1 instead of the
        // table's 0.5.
        EXPECT_EQ(letter.bandColour[2].a, 1.0f);
        EXPECT_EQ(letter.bandFraction[2], 0.3f);
        EXPECT_EQ(letter.bandExtruder[2], 1);
    }
    EXPECT_EQ(document.nextModelId, 10);
    EXPECT_TRUE(document.sourceOutlines.empty());
    EXPECT_TRUE(document.workingOutlines.empty());
    // The outline display is cleared first, then one node is added per new letter. After that the
    // document is marked modified, the outline commands are switched off and the outer top widgets
    // are switched on.
    const std::vector<std::string> expected = {"drawOutlines 0",  "addLetterNode 7", "addLetterNode 8", "addLetterNode 9",
                                               "modified",        "commands off",    "outerTop on"};
    EXPECT_EQ(host.calls, expected);
    ASSERT_EQ(undo.steps.size(), 1u);
    // One undo step names the new letters by index (1 to 3, after the existing letter at 0). It is
    // recorded after the source outlines are gone, hence 0 groups, with tool mode 102.
    EXPECT_EQ(undo.steps[0].lettersWithGeometry, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(undo.steps[0].toolMode, 102);
    EXPECT_EQ(undo.steps[0].outlineGroups, 0u);
    EXPECT_TRUE(messages.shown.empty());
}

// Without a letter the outlines, their display and the commands stay, and nothing is recorded.
TEST_F(ExtrudeCommandTest, NoLetterBuiltKeepsTheOutlinesAndWarnsOnce)
{
    // The first pass builds nothing without naming a failure; the second fails all three groups.
    // Both outline sets stay after each pass.
    for (bool failure : {false, true}) {
        factory.failedGroups = failure ? std::vector<size_t>{0, 1, 2} : std::vector<size_t>{};
        EXPECT_EQ(extrude(), 0u);
        EXPECT_EQ(document.sourceOutlines.size(), 3u);
        EXPECT_EQ(document.workingOutlines.size(), 1u);
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(undo.steps.empty());
    std::vector<std::string> expected = warnings(1, getText("CTEATE_MODELERR"));
    // With failures, the warning adds one line per failed outline, numbered from 1, and a closing
    // line saying no letter was built.
    expected.push_back(warnings(1, getText("CTEATE_MODELERR") +
                                       "\noutline 1 was left out: the cause is not known"
                                       "\noutline 2 was left out: the cause is not known"
                                       "\noutline 3 was left out: the cause is not known"
                                       "\nNo letter was built.")
                           .front());
    EXPECT_EQ(messages.shown, expected);
}

// The letters that came out are added, and the warning is the build's, read at the document's outline scale.
TEST_F(ExtrudeCommandTest, APartlyFailedBuildKeepsItsLettersAndWarnsAtTheOutlineScale)
{
    // The characters name the three groups in the message, in group order.
    document.sourceCharacters = {"K", "\xC3\x84", "M"};
    document.outlineScale = editor::kMaxOutlineScale;
    LetterParams params;
    params.wallWidth = 1.2f;
    params.penWidth = 0.4f;
    factory.builtGroups = {1};
    factory.failedGroups = {0, 2};
    // Group 0's narrowest stroke is 1 mm, against 2 × 1.2 = 2.4 mm of walls.
    factory.thinnerThanWalls = {{0, 1.0f}};
    EXPECT_EQ(extrude(params), 1u);
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_TRUE(document.sourceOutlines.empty());
    // Once any letter is built, the typed characters are consumed along with the outlines.
    EXPECT_TRUE(document.sourceCharacters.empty());
    EXPECT_EQ(undo.steps.size(), 1u);
    // At the largest size only the wall can still be lowered.
    EXPECT_EQ(messages.shown,
              warnings(1, "K was left out: its narrowest strokes, 1 mm, are thinner than two 1.2 mm walls \xE2\x80\x94 "
                          "lower the wall\n"
                          "M was left out: the cause is not known\n"
                          "Built: \xC3\x84"));
}

// A build whose mesh work runs out under a fillet top names the fillet and its holes as the cost, with a
// warning; under another top it reads as outlines too complex. Of a typed text it names the characters that
// fit, none here, and never holes.
TEST_F(ExtrudeCommandTest, ARefusalForTheFilletsWorkNamesTheFilletAndItsHoles)
{
    // A 1000-unit square in reverse order serves as a hole. Group 0 holds one and group 1 two, so
    // the fillet message names 3.
    Path hole = square(2000, 1000);
    std::reverse(hole.begin(), hole.end());
    document.sourceOutlines = {{square(0, 10000), hole}, {hole, square(20000, 10000), hole}};
    const OutlineGroups outlines = document.sourceOutlines;
    factory.failedGroups = {0, 1};
    factory.refusedFor = BudgetLimit::MeshWork;
    LetterParams params;
    params.topMode = TOP_FILLET;
    EXPECT_EQ(extrude(params), 0u);
    std::string text = getText("BUILD_FILLET_TOO_COMPLEX");
    // The count replaces the first %d of the text.
    text.replace(text.find("%d"), 2, "3");
    EXPECT_EQ(messages.shown, std::vector<std::string>{"!" + getText("TIP_WARNING") + "|" + text});
    EXPECT_EQ(document.sourceOutlines, outlines);

    messages.shown.clear();
    // With typed characters, the text-length message takes charactersWithinBudget instead, here 0,
    // and no hole count.
    document.sourceCharacters = {"A", "B"};
    EXPECT_EQ(extrude(params), 0u);
    text = getText("BUILD_FILLET_TEXT_TOO_LONG");
    text.replace(text.find("%d"), 2, "0");
    EXPECT_EQ(messages.shown, std::vector<std::string>{"!" + getText("TIP_WARNING") + "|" + text});

    messages.shown.clear();
    params.topMode = TOP_NONE;
    // Without a fillet top, the same refusal shows the plain too-complex text with no count.
    extrude(params);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"!" + getText("TIP_WARNING") + "|" + getText("BUILD_TOO_COMPLEX")});
}

// A build refused before it started for the work its fillet top is expected to take names how many of the
// typed characters, or of the drawing's outlines, fit in one build.
TEST_F(ExtrudeCommandTest, ARefusalForTheFilletsExpectedWorkNamesTheCharactersOrOutlinesThatFit)
{
    const OutlineGroups outlines = document.sourceOutlines;
    factory.failedGroups = {0, 1, 2};
    factory.refusedFor = BudgetLimit::MeshWork;
    // Both refusal messages below quote this 2.
    factory.charactersWithinBudget = 2;
    LetterParams params;
    params.topMode = TOP_FILLET;
    // Builds the one expected warning line for a message key with its %d set to 2.
    const auto refusal = [](const char* key) {
        std::string text = getText(key);
        text.replace(text.find("%d"), 2, "2");
        return std::vector<std::string>{"!" + getText("TIP_WARNING") + "|" + text};
    };

    EXPECT_EQ(extrude(params), 0u);
    EXPECT_EQ(messages.shown, refusal("BUILD_FILLET_TOO_MANY_OUTLINES"));

    messages.shown.clear();
    document.sourceCharacters = {"A", "B", "C"};
    EXPECT_EQ(extrude(params), 0u);
    EXPECT_EQ(messages.shown, refusal("BUILD_FILLET_TEXT_TOO_LONG"));
    // A refusal keeps the outlines and adds no letter.
    EXPECT_EQ(document.sourceOutlines, outlines);
    EXPECT_TRUE(document.letters.letters.empty());
}

TEST_F(ExtrudeCommandTest, WithoutOutlinesNothingHappens)
{
    // With no source outlines the factory is never called, even though it would build a letter.
    document.sourceOutlines.clear();
    factory.builtGroups = {0};
    EXPECT_EQ(extrude(), 0u);
    EXPECT_EQ(factory.calls, 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(undo.steps.empty());
}

TEST_F(ExtrudeCommandTest, BuildsFromOutlinesAtTheOutlineScaleTruncatedTowardZero)
{
    // At scale 0.5 each coordinate is halved and cut toward zero: 10001 → 5000, −3 → −1 (not −2),
    // 9999 → 4999.
    document.sourceOutlines = {{{{10001, -3}, {20000, -3}, {20000, 9999}}}};
    document.outlineScale = 0.5f;
    factory.builtGroups = {0};
    extrude();
    ASSERT_EQ(factory.received.size(), 1u);
    const Path& path = factory.received[0][0];
    EXPECT_EQ(path[0], IntPoint(5000, -1));
    EXPECT_EQ(path[2], IntPoint(10000, 4999));
}

// Moving shared points is no fault of its own: a build whose letters come out sound shows no warning.
TEST_F(ExtrudeCommandTest, RepeatedPointsBuildWithTheMovedPointsAndNoWarning)
{
    // Two squares drawn as one contour through their common corner twice.
    document.sourceOutlines = {
        {{{0, 0}, {5000, 0}, {5000, 5000}, {10000, 5000}, {10000, 10000}, {5000, 10000}, {5000, 5000}, {0, 5000}}}};
    factory.builtGroups = {0};
    extrude();
    // The first passage through (5000, 5000) has edges leaving toward (0, −1) and (1, 0). Its
    // corner moves 100 units along their bisector, about (+71, −71).
    EXPECT_EQ(factory.received[0][0][2], IntPoint(5071, 4929));
    EXPECT_TRUE(messages.shown.empty());
}

struct MarkCase {
    // Finish modes in, and the fill marks the letter is expected to carry.
    int32_t topMode;
    int32_t bottomMode;
    float topFillMark;
    float bottomFillMark;
};

class ExtrudeMarksTest : public ExtrudeCommandTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ExtrudeMarksTest, LettersCarryTheFinishMarksOfTheParameters)
{
    LetterParams params;
    params.topMode = GetParam().topMode;
    params.bottomMode = GetParam().bottomMode;
    params.topFillHeight = 3.0f;
    params.bottomFillHeight = 4.0f;
    params.leanOn = true;
    params.leanAngle = 5.0f;
    params.topStepOrFillet = true;
    params.bottomStepOn = true;
    factory.builtGroups = {0};
    extrude(params);

    // The scripted factory builds one letter, so it sits at index 0 of an empty list.
    const LetterModel& letter = document.letters.letters.at(0);
    EXPECT_EQ(letter.topFillMark, GetParam().topFillMark);
    EXPECT_EQ(letter.bottomFillMark, GetParam().bottomFillMark);
    EXPECT_TRUE(letter.leanOn);
    EXPECT_EQ(letter.leanAngle, 5.0f);
    EXPECT_TRUE(letter.topStepOrFillet);
    EXPECT_TRUE(letter.bottomStepOn);
}

// Only fill-type finishes carry a mark. TOP_FILL and TOP_CURVED take topFillHeight 3, BOTTOM_FILL
// takes bottomFillHeight 4, and BOTTOM_WIDEN, bumps, steps and none give 0.
INSTANTIATE_TEST_SUITE_P(Finishes, ExtrudeMarksTest,
                         ::testing::Values(MarkCase{TOP_FILL, BOTTOM_FILL, 3.0f, 4.0f},
                                           MarkCase{TOP_CURVED, BOTTOM_WIDEN, 3.0f, 0.0f},
                                           MarkCase{TOP_BUMP, BOTTOM_STEP, 0.0f, 0.0f},
                                           MarkCase{TOP_NONE, BOTTOM_NONE, 0.0f, 0.0f}),
                         [](const auto& info) {
                             return "Top" + std::to_string(info.param.topMode + 1) + "Bottom" +
                                    std::to_string(info.param.bottomMode + 1);
                         });

// before is the input; after is the expected result, left empty when moved is false.
struct DuplicateCase {
    const char* name;
    OutlineGroups before;
    OutlineGroups after;
    bool moved;
};

// When a later path's corner lies on an earlier path's point, the later one moves, into its own
// inside or toward the side the other leaves free. In a contour that passes one point twice, the
// first passage moves.
class CheckExtrudeOutlinesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(CheckExtrudeOutlinesTest, MovesTheRightPointsApart)
{
    OutlineGroups groups = GetParam().before;
    // checkExtrudeOutlines edits the groups in place and returns whether it moved any point.
    // Unmoved input must come back unchanged.
    EXPECT_EQ(editor::checkExtrudeOutlines(groups), GetParam().moved);
    EXPECT_EQ(groups, GetParam().moved ? GetParam().after : GetParam().before);
}

const Path kTriangle = {{0, 0}, {1000, 0}, {0, 1000}};
// A 10 mm square and, drawn clockwise, a hole in it whose corner is the square's corner.
const Path kSquare = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
// Its first point coincides with kSquare's first corner (0, 0).
const Path kHoleAtTheCorner = {{0, 0}, {1000, 3000}, {3000, 1000}};

// Points are compared only within one group. A closing point that repeats the first, and a
// two-point path, do not count. A moved point goes 100 units along its corner's bisector, or half
// its shorter edge if that is less, then rounded. For example, (1000, 0) with edges toward (1, 0)
// and (1, 1)/√2 moves by (92, 38), and with 6-unit edges by (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckExtrudeOutlinesTest,
    ::testing::Values(
        DuplicateCase{"Clean", {{kTriangle, {{5000, 5000}, {6000, 5000}, {5000, 6000}}}}, {}, false},
        DuplicateCase{"LastRepeatsFirst", {{{{0, 0}, {1000, 0}, {0, 1000}, {0, 0}}}}, {}, false},
        DuplicateCase{"TwoPointPathIsLeftAlone", {{{{7, 7}, {7, 7}}}}, {}, false},
        DuplicateCase{"OtherGroupsDoNotCount", {{kTriangle}, {kTriangle}}, {}, false},
        // The later path's corner moves 100 units along its bisector into its own triangle.
        DuplicateCase{"LaterPathOfTheGroupMovesIntoItself",
                      {{kTriangle, {{1000, 0}, {2000, 0}, {2000, 1000}}}},
                      {{kTriangle, {{1092, 38}, {2000, 0}, {2000, 1000}}}},
                      true},
        DuplicateCase{"HalfTheShorterEdgeAtMost",
                      {{kTriangle, {{1000, 0}, {1006, 0}, {1000, 6}}}},
                      {{kTriangle, {{1002, 2}, {1006, 0}, {1000, 6}}}},
                      true},
        // Of a contour through one point twice, the first passage moves, to the side the second leaves free.
        DuplicateCase{"ContourThroughOnePointTwice",
                      {{{{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000},
                         {0, 1000}}}},
                      {{{{0, 0}, {1000, 0}, {1071, 929}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000},
                         {0, 1000}}}},
                      true},
        // The hole's edges enter the square's corner: the square's corner moves out, to the free side.
        DuplicateCase{"OuterCornerOnAHoleCornerMovesToTheFreeSide",
                      {{kHoleAtTheCorner, kSquare}},
                      {{kHoleAtTheCorner, {{-71, -71}, {10000, 0}, {10000, 10000}, {0, 10000}}}},
                      true},
        DuplicateCase{"HoleCornerOnTheOuterCornerMovesIntoTheHole",
                      {{kSquare, kHoleAtTheCorner}},
                      {{kSquare, {{71, 71}, {1000, 3000}, {3000, 1000}}}},
                      true},
        // Three triangles about one point: each later one moves once, for the first, whose corner alone is
        // still there when the third comes.
        DuplicateCase{"ThreeCornersAtOnePlace",
                      {{{{0, 0}, {1000, 200}, {200, 1000}},
                        {{0, 0}, {-200, 1000}, {-1000, 200}},
                        {{0, 0}, {-1000, -200}, {-200, -1000}}}},
                      {{{{0, 0}, {1000, 200}, {200, 1000}},
                        {{-71, 71}, {-200, 1000}, {-1000, 200}},
                        {{-71, -71}, {-1000, -200}, {-200, -1000}}}},
                      true}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

} // namespace
