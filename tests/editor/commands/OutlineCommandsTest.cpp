// The outline commands: slider, size fields, mirror and typed text, with the undo steps they record.
#include "editor/commands/CommandFakes.h"
#include "editor/files/DocumentCommandFakes.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "base/Numbers.h"
#include "geometry/builder/LetterBuilder.h"
#include "support/EditorFakes.h"
#include "support/GlyphOutlines.h"
#include "support/LetterChecks.h"

#include <gtest/gtest.h>

namespace {

using editor::OutlineSizeField;
using engine::Vec2;

// Corners in the order (x0, y0), (x1, y0), (x1, y1), (x0, y1), in thousandths of a millimetre:
// 40000 becomes 40.0 in the working outlines.
Path rectanglePath(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

class OutlineCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The document is a singleton shared by every test, so its letters and scale are reset
        // before each one.
        document.letters.clear();
        document.outlineScale = 1.0f;
        // One 40 x 10 mm rectangle.
        setOutlines({{rectanglePath(0, 0, 40000, 10000)}});
    }
    void TearDown() override
    {
        document.sourceOutlines.clear();
        document.workingOutlines.clear();
    }

    // Stores the groups as the source outlines, flattens every group's polylines into one working
    // list and recomputes bounds from that list; the tests take bounds.z - bounds.x as the length
    // and bounds.y + bounds.w as the mirror axis.
    void setOutlines(const OutlineGroups& groups)
    {
        document.sourceOutlines = groups;
        document.workingOutlines.clear();
        for (const Paths& group : groups) {
            ContourSet polylines;
            intPathsToPolygons(group, polylines);
            document.workingOutlines.insert(document.workingOutlines.end(), polylines.begin(), polylines.end());
        }
        bounds = getPathsBounds(document.workingOutlines);
    }

    AppDocument& document = *AppDocument::getInstance();
    // A reference, so setting scale in a test sets the document's outline scale.
    float& scale = document.outlineScale;
    engine::Vec4 bounds;
    commandtest::RecordingOutlineView view;
    testsupport::RecordingUndo steps;
    testsupport::RecordingMessages messages;
    // Declared last, after every member it is built from.
    editor::OutlineCommands commands{document, bounds, view, steps, messages};
};

TEST(OutlineSlider, PositionsAndScalesMapBothWays)
{
    // Piecewise linear on each side of 50. Below it the scale is 0.01 + position x 0.99 / 50, so
    // 25 gives 0.505. Above it the scale is 1 + (position - 50) x 99 / 50, so 75 gives 50.5.
    const std::pair<int, float> table[] = {{0, 0.01f}, {25, 0.505f}, {50, 1.0f}, {75, 50.5f}, {100, 100.0f}};
    for (const auto& [position, scale] : table) {
        EXPECT_FLOAT_EQ(editor::sliderPositionToScale(position), scale) << position;
        EXPECT_EQ(editor::scaleToSliderPosition(scale), position) << scale;
    }
    // 2.0 lies at 50 + 50 / 99, about 50.5, cut to 50.
    EXPECT_EQ(editor::scaleToSliderPosition(2.0f), 50) << "the position is truncated";
}

TEST_F(OutlineCommandsTest, DraggingPreviewsAndOnlyAReleaseAtANewScaleRecords)
{
    // Position 75 is scale 50.5, so the 40 x 10 rectangle shows as 2020 x 505 and its third corner
    // is drawn at x 2020; the document's scale stays 1 until release.
    commands.previewSlider(75);
    EXPECT_EQ(view.length, "2020.000");
    EXPECT_EQ(view.width, "505.000");
    ASSERT_EQ(view.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(view.drawn[0][2].x, 2020.0f);
    EXPECT_EQ(scale, 1.0f);

    // 50 maps to 1.0, the scale already set, so nothing is recorded.
    commands.releaseSlider(50);
    EXPECT_TRUE(steps.steps.empty()) << "released where the scale already is";
    commands.releaseSlider(75);
    EXPECT_FLOAT_EQ(scale, 50.5f);
    EXPECT_EQ(steps.summary(), std::vector<std::string>{"outlines+letters 102"});
}

struct SizeEntryCase {
    OutlineSizeField field;
    const char* typed;
    float scale;
    const char* length;
    const char* width;
    int slider;
};

TEST_F(OutlineCommandsTest, TypedSizeBecomesTheAbsoluteSizeWithinOneHundredthToAHundredTimes)
{
    // The typed value is the absolute size. 80 on a length of 40 gives scale 2. 5000 would give
    // 125 and is held at 100. A length of 0.1 and a width of 0.05 give 0.0025 and 0.005; both are
    // raised to 0.01, so the size shows as 0.400 x 0.100.
    const SizeEntryCase cases[] = {
        {OutlineSizeField::Length, "80", 2.0f, "80.000", "20.000", 50},
        {OutlineSizeField::Length, "5000", 100.0f, "4000.000", "1000.000", 100},
        {OutlineSizeField::Length, "0.1", 0.01f, "0.400", "0.100", 0},
        {OutlineSizeField::Width, "0.05", 0.01f, "0.400", "0.100", 0},
        {OutlineSizeField::Width, "10", 1.0f, "40.000", "10.000", 50},
    };
    for (const SizeEntryCase& c : cases) {
        // Starting each case from 3 shows the new scale does not depend on the old one.
        scale = 3.0f;
        steps.steps.clear();
        commands.enterOutlineSize(c.field, c.typed);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.typed;
        EXPECT_EQ(view.length, c.length) << c.typed;
        EXPECT_EQ(view.width, c.width) << c.typed;
        EXPECT_EQ(view.cursorField, c.field) << c.typed;
        // Scale 2 also lands on position 50, by the truncation shown above.
        EXPECT_EQ(view.slider, c.slider) << c.typed;
        ASSERT_EQ(view.drawn.size(), 1u);
        EXPECT_FLOAT_EQ(view.drawn[0][2].y, 10.0f * c.scale) << c.typed;
        EXPECT_EQ(steps.summary(), std::vector<std::string>{"outlines+letters 102"}) << c.typed;
    }
    EXPECT_EQ(document.workingOutlines[0][2], Vec2(40.0f, 10.0f)) << "the document keeps the unscaled outlines";
}

TEST_F(OutlineCommandsTest, EntryWithoutFocusOrOnAFlatOutlineChangesNothing)
{
    scale = 2.0f;
    // With no field focused, the entry is dropped before anything is shown.
    commands.enterOutlineSize(OutlineSizeField::None, "80");
    EXPECT_EQ(view.length, "unset");

    // A horizontal line at y = 5 mm, 40 mm long, so the outline has zero width and a width entry
    // has nothing to scale.
    setOutlines({{{{0, 5000}, {40000, 5000}}}});
    for (const char* typed : {"20", "abc"}) {
        commands.enterOutlineSize(OutlineSizeField::Width, typed);
        // At scale 2 the view shows the current size, 80 x 0, and takes the cursor off the field.
        EXPECT_EQ(view.length, "80.000") << typed;
        EXPECT_EQ(view.width, "0.000") << typed;
        EXPECT_EQ(view.cursorField, OutlineSizeField::None);
    }
    commands.enterOutlineSize(OutlineSizeField::Length, "abc");
    EXPECT_EQ(scale, 2.0f);
    // draws counts only drawOutlines, which none of these entries reached.
    EXPECT_EQ(view.draws, 0);
    EXPECT_TRUE(steps.steps.empty());
}

TEST_F(OutlineCommandsTest, MirrorFlipsAboutTheCentreLineKeepsOrientationAndTwiceRestores)
{
    // Real glyph outlines at scale 2, so the drawn copy differs from the working one.
    const OutlineGroups glyphs = testsupport::glyphOutlines(testsupport::glyphFontPath(), "R4", 23.7f);
    setOutlines(glyphs);
    const ContourSet working = document.workingOutlines;
    scale = 2.0f;

    commands.mirror();
    // Mirroring reflects y about min y + max y: in a 0..10 box a y of 2.5 becomes 7.5.
    const float axis = bounds.y + bounds.w;
    ASSERT_EQ(document.workingOutlines.size(), working.size());
    for (std::size_t i = 0; i < working.size(); ++i) {
        const std::vector<Vec2>& before = working[i];
        const std::vector<Vec2>& after = document.workingOutlines[i];
        ASSERT_EQ(after.size(), before.size());
        // Each path's points are reversed as well as reflected, so its last point is the
        // reflection of its first and its winding stays as it was.
        EXPECT_EQ(after.back().x, before.front().x);
        EXPECT_FLOAT_EQ(after.back().y, axis - before.front().y);
        EXPECT_EQ(isClockwise(after), isClockwise(before)) << i;
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        for (std::size_t p = 0; p < glyphs[g].size(); ++p)
            EXPECT_EQ(ClipperLibX::Orientation(document.sourceOutlines[g][p]), ClipperLibX::Orientation(glyphs[g][p]));
    EXPECT_FLOAT_EQ(view.drawn[0][0].y, 2.0f * document.workingOutlines[0][0].y);
    EXPECT_EQ(steps.summary(), std::vector<std::string>{"outlines+letters 102"});

    // Integer outlines come back exactly; float ones to the rounding of the axis distance.
    commands.mirror();
    EXPECT_EQ(document.sourceOutlines, glyphs);
    for (std::size_t i = 0; i < working.size(); ++i)
        for (std::size_t j = 0; j < working[i].size(); ++j) {
            EXPECT_EQ(document.workingOutlines[i][j].x, working[i][j].x);
            EXPECT_NEAR(document.workingOutlines[i][j].y, working[i][j].y, 4e-6f);
        }
}

TEST_F(OutlineCommandsTest, MirroringTwiceRestoresExactlyWhatTheArithmeticKeeps)
{
    setOutlines({{rectanglePath(0, 0, 40000, 10000), {{5000, 2500}, {5000, 7500}, {7500, 5000}}}});
    const OutlineGroups source = document.sourceOutlines;
    const ContourSet working = document.workingOutlines;
    commands.mirror();
    // Reflecting about y = 10 turns (5, 2.5), (5, 7.5), (7.5, 5) into (5, 7.5), (5, 2.5), (7.5,
    // 5); reversing that order gives the points here.
    EXPECT_EQ(document.workingOutlines[1], (std::vector<Vec2>{Vec2(7.5f, 5.0f), Vec2(5.0f, 2.5f), Vec2(5.0f, 7.5f)}));
    commands.mirror();
    EXPECT_EQ(document.sourceOutlines, source);
    EXPECT_EQ(document.workingOutlines, working);
    EXPECT_EQ(bounds, getPathsBounds(working));
}

TEST_F(OutlineCommandsTest, MirroredOutlinesBuildClosedLettersWithMirroredBoxes)
{
    setOutlines(testsupport::glyphOutlines(testsupport::glyphFontPath(), "RG", 30.0f));
    LetterParams params;
    params.topMode = TOP_FILL;
    params.bottomMode = BOTTOM_FILL;
    LetterBuilder builder;
    std::vector<LetterModel> plain;
    // The same builder and parameters before and after one mirror, so the reflection is the only
    // difference between the two letter sets.
    EXPECT_TRUE(builder.build(document.sourceOutlines, plain, params));
    commands.mirror();
    std::vector<LetterModel> mirrored;
    EXPECT_TRUE(builder.build(document.sourceOutlines, mirrored, params));

    ASSERT_EQ(mirrored.size(), plain.size());
    const float axis = bounds.y + bounds.w;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        testsupport::expectClosedSolid(mirrored[i].body, 2);
        const engine::AABB& a = plain[i].body.getAABB();
        const engine::AABB& b = mirrored[i].body.getAABB();
        // Path clean-up runs along the point order, so a few micrometres may differ.
        EXPECT_NEAR(b._min.x, a._min.x, 0.01f);
        EXPECT_NEAR(b._max.x, a._max.x, 0.01f);
        // A reflected box swaps its ends: the new min y is the axis less the old max y.
        EXPECT_NEAR(b._min.y, axis - a._max.y, 0.01f);
        EXPECT_NEAR(b._max.y, axis - a._min.y, 0.01f);
        EXPECT_NEAR(b._min.z, a._min.z, 1e-4f);
        EXPECT_NEAR(b._max.z, a._max.z, 1e-4f);
    }
}

TEST_F(OutlineCommandsTest, ConfirmedTextReplacesTheOutlinesAtScaleOne)
{
    scale = 2.0f;
    // "Lo" gives one group per character, two source groups, and three working outlines between
    // them; the scale goes back to 1.
    commands.textDialogClosed(editor::OutlineCommands::TEXT_DIALOG_OK, {testsupport::glyphFontPath(), "Lo", 200, 0});
    EXPECT_EQ(scale, 1.0f);
    ASSERT_EQ(document.sourceOutlines.size(), 2u);
    EXPECT_EQ(document.sourceCharacters, (std::vector<std::string>{"L", "o"}));
    EXPECT_EQ(document.workingOutlines.size(), 3u);
    EXPECT_EQ(bounds, getPathsBounds(document.workingOutlines));
    EXPECT_TRUE(view.commandsEnabled);
    EXPECT_TRUE(view.valid);
    EXPECT_TRUE(view.outerTop);
    EXPECT_EQ(view.drawn, document.workingOutlines);
    EXPECT_EQ(view.length, base::formatFixed(bounds.z - bounds.x, 3));
    EXPECT_EQ(steps.summary(), std::vector<std::string>{"outlines+letters 102"});
}

TEST_F(OutlineCommandsTest, CancelledOrFailedTextKeepsOutlinesAndScale)
{
    scale = 2.0f;
    const OutlineGroups source = document.sourceOutlines;
    const ContourSet working = document.workingOutlines;
    // A result other than TEXT_DIALOG_OK, here 0, is a cancel: no message and no change.
    commands.textDialogClosed(0, {testsupport::glyphFontPath(), "Lo", 200, 0});
    EXPECT_TRUE(messages.shown.empty());

    // An empty text, a missing font file and a text of only spaces each end in the same tip and
    // error message.
    const TextOutlineParams failing[] = {{testsupport::glyphFontPath(), "", 200, 0},
                                         {"fonts/no-such-font.ttf", "Lo", 200, 0},
                                         {testsupport::glyphFontPath(), "   ", 200, 0}};
    for (const TextOutlineParams& params : failing)
        commands.textDialogClosed(editor::OutlineCommands::TEXT_DIALOG_OK, params);
    EXPECT_EQ(messages.shown, std::vector<std::string>(3, getText("TIP_TIP") + "|" + getText("TEXT_OUTLINE_ERR")));
    EXPECT_EQ(scale, 2.0f);
    EXPECT_EQ(document.sourceOutlines, source);
    EXPECT_EQ(document.workingOutlines, working);
    EXPECT_FALSE(view.commandsEnabled);
    EXPECT_TRUE(steps.steps.empty());
}

// Characters the font lacks are named when the text's outlines are made: those taken from another face, and
// those no face has, which are left out (a text of only those gives no outlines).
TEST_F(OutlineCommandsTest, TextCharactersFromAnotherFaceOrLeftOutAreNamed)
{
    // Fails rather than skips, so a machine without a CJK font cannot pass this test.
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    commands.textDialogClosed(editor::OutlineCommands::TEXT_DIALOG_OK,
                              {testsupport::glyphFontPath(), "\xE6\x88\x90" "A\xF4\x8F\xBF\xBD", 200, 0}); // 成 A U+10FFFD
    // The first character is taken from another face and the last is left out, so two characters
    // remain.
    EXPECT_EQ(document.sourceCharacters, (std::vector<std::string>{"\xE6\x88\x90", "A"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& note = messages.shown[0];
    // The note opens with the tip title and the borrowed character, names that character's face
    // after " from ", and names the missing code point.
    EXPECT_EQ(note.rfind(getText("TIP_TIP") + "|\xE6\x88\x90 ", 0), 0u) << note;
    EXPECT_NE(note.find(" from "), std::string::npos) << note;
    EXPECT_NE(note.find("U+10FFFD"), std::string::npos) << note;

    const OutlineGroups source = document.sourceOutlines;
    // A text of only the missing character gives no outlines, so the message is the error text, a
    // newline and the code point, and the old outlines are kept.
    commands.textDialogClosed(editor::OutlineCommands::TEXT_DIALOG_OK, {testsupport::glyphFontPath(), "\xF4\x8F\xBF\xBD", 200, 0});
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].rfind(getText("TIP_TIP") + "|" + getText("TEXT_OUTLINE_ERR") + "\n", 0), 0u);
    EXPECT_NE(messages.shown[1].find("U+10FFFD"), std::string::npos);
    EXPECT_EQ(document.sourceOutlines, source);
}

TEST(OutlineValidity, EveryMultiPathGroupNeedsAPathEnclosingTheOthers)
{
    const Path outer = rectanglePath(0, 0, 10000, 10000);
    const Path hole = rectanglePath(2000, 2000, 8000, 8000);
    const Path beside = rectanglePath(20000, 0, 30000, 10000);
    // An empty set is valid, as are groups of one path each and a group in which one path encloses
    // the other.
    EXPECT_TRUE(editor::outlinesValid({}));
    EXPECT_TRUE(editor::outlinesValid({{outer}, {beside}}));
    EXPECT_TRUE(editor::outlinesValid({{outer, hole}, {beside}}));
    // In a group of outer and beside neither path encloses the other, which makes the whole set
    // invalid even though its first group is fine.
    EXPECT_FALSE(editor::outlinesValid({{outer, hole}, {outer, beside}}));
}

} // namespace
