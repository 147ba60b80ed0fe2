// The plotter file: golden bytes, the scaled outline paths and the save flow with its checks.
#include "editor/commands/PltExport.h"
#include "editor/commands/PltExportCommand.h"
#include "editor/files/FileChoice.h"

#include "base/LanguageTable.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using engine::Vec2;
using engine::Vec3;

// Returns one contour whose corners run lower left, lower right, upper right, upper left, so it
// turns counter-clockwise whenever x0 < x1 and y0 < y1; the first point is not repeated at the
// end.
ContourSet square(float x0, float y0, float x1, float y1)
{
    return {{Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)}};
}

// A letter whose body has one face and the given box.
LetterModel letterWithBox(const Vec3& min, const Vec3& max)
{
    LetterModel letter;
    // The three corners span exactly min to max on every axis, since the first holds every minimum
    // and the last every maximum; the middle one only makes the face a triangle.
    for (const Vec3& corner : {min, Vec3(max.x, min.y, min.z), max}) {
        MeshVertex vertex;
        vertex.position = corner;
        letter.body.vertices.push_back(vertex);
    }
    MeshFace face;
    // Indices 0, 1 and 2 refer to the three vertices pushed above, in that order.
    face.v = {0, 1, 2};
    letter.body.faces.push_back(face);
    return letter;
}

// Depth runs from 0 to 20 whatever the arguments, so only the x and y extent of the box varies
// between tests.
engine::AABB box(float x0, float y0, float x1, float y1) { return {Vec3(x0, y0, 0.0f), Vec3(x1, y1, 20.0f)}; }

// Every line, the last included, ends in a carriage return and line feed, as the expected plotter
// text does.
std::string lines(std::initializer_list<const char*> all)
{
    std::string joined;
    for (const char* line : all)
        joined += std::string(line) + "\r\n";
    return joined;
}

// Zero offsets leave the coordinates unshifted, so the output shows only the scaling: one unit
// becomes 40, as 10 becomes 400 in the golden bytes.
std::string written(const ContourSet& list)
{
    std::string out;
    editor::writePltPolyline(out, list, 0.0f, 0.0f);
    return out;
}

// The size check is an ASSERT, so a length mismatch returns from this helper before any point is
// indexed; each point must match within 1e-4 on both axes, and the index is streamed into the
// failure message.
void expectPolylineNear(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << i;
    }
}

TEST(PltFile, SquareLetterWritesTheGoldenBytes)
{
    // The box is 10 by 10 in x and y, and both outer cuts are the same square.
    LetterModel letter = letterWithBox(Vec3(0, 0, 0), Vec3(10, 10, 20));
    letter.topOuterCut = square(0, 0, 10, 10);
    letter.bottomOuterCut = square(0, 0, 10, 10);
    letter.topInnerCut = square(2, 2, 8, 8); // not chosen
    editor::OutlineExportOptions options;
    options.topOuter = true;
    options.bottomOuter = true;

    // The top outline is written at 0..400 and the bottom one 2400 units lower, at -2400..-2000;
    // each contour is lifted to its first point, drawn around and closed back on it, between the
    // IN, PA, SP1 header and the pen-up, PA, SP0 trailer.
    EXPECT_EQ(editor::exportPlt(options, {letter}),
              lines({"IN;", "PA;", "SP1;", "PU0,0;", "PU0 0;", "PD400 0;", "PD400 400;", "PD0 400;", "PD0 0;",
                     "PU0 -2400;", "PD400 -2400;", "PD400 -2000;", "PD0 -2000;", "PD0 -2400;", "PU0, 0;", "PA;",
                     "SP0;"}));
}

TEST(PltFile, LettersWithoutBodyFacesAreLeftOutButTheirBoxesShiftTheBottom)
{
    LetterModel flat = letterWithBox(Vec3(0, -20, 0), Vec3(1, 30, 1));
    // Clearing the faces keeps the vertices, so this letter's box still spans y from -20 to 30 and
    // widens the union with the other letter's 0..10.
    flat.body.faces.clear();
    flat.topOuterCut = square(0, 0, 1, 1);
    flat.bottomInnerCut = square(0, 0, 1, 1);
    LetterModel letter = letterWithBox(Vec3(0, 0, 0), Vec3(10, 10, 20));
    letter.bottomOuterCut = square(0, 0, 10, 10);

    // Only the other letter's bottom outer cut counts, so the fourth kind is the sole one
    // reported; the flat letter's top outer and bottom inner cuts are ignored.
    EXPECT_EQ(editor::availableOutlineKinds({flat, letter}), (std::array<bool, 4>{false, false, false, true}));
    // Every kind is asked for, yet only the bottom outer square is written, at -4000..-3600: the
    // square's 0..10 moved down 100 and scaled by 40.
    editor::OutlineExportOptions options{true, true, true, true, 0.0f};
    // Union of both boxes is 50 mm high, so the bottom outlines lie 100 mm lower.
    EXPECT_EQ(editor::exportPlt(options, {flat, letter}),
              lines({"IN;", "PA;", "SP1;", "PU0,0;", "PU0 -4000;", "PD400 -4000;", "PD400 -3600;", "PD0 -3600;",
                     "PD0 -4000;", "PU0, 0;", "PA;", "SP0;"}));
}

TEST(PltFile, CoordinatesAreTruncatedTowardZeroAndClosedByTheFirstPoint)
{
    // Truncation toward zero: 10.0125 x 40 = 400.5 gives 400 and -0.0124 x 40 = -0.496 gives 0,
    // not -1; the empty middle contour writes nothing, and a one-point contour is lifted to and
    // drawn on its own point (0.0249 gives 0, 0.026 gives 1).
    EXPECT_EQ(written({{Vec2(10.0125f, -2.5f), Vec2(-10.0125f, -0.0124f)}, {}, {Vec2(0.0249f, 0.026f)}}),
              lines({"PU400 -100;", "PD-400 0;", "PD400 -100;", "PU0 1;", "PD0 1;"}));
    std::string shifted;
    // Offsets are subtracted before scaling: (1 - 0.5) x 40 = 20 and (2 - 62) x 40 = -2400.
    editor::writePltPolyline(shifted, {{Vec2(1.0f, 2.0f)}}, 0.5f, 62.0f);
    EXPECT_EQ(shifted, lines({"PU20 -2400;", "PD20 -2400;"}));
}

TEST(PltPath, CornerRichQuadrantScalesLess)
{
    // Corners per quadrant (lower left, upper left, upper right, lower right): 1, 5, 1, 1, so the upper left
    // one scales by 1 + 0.75 k and the others by 1 + k about the box centre (5, 5).
    const ContourSet notched = {{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(4, 10), Vec2(4, 8), Vec2(2, 8),
                                 Vec2(2, 10), Vec2(0, 10)}};
    ContourSet result;
    // The point (4, 10) lies in the upper left quadrant and goes to 5 + (4 - 5) x 1.375 = 3.625
    // and 5 + 5 x 1.375 = 11.875, while (10, 10) goes to 5 + 5 x 1.5 = 12.5.
    editor::buildPltPath(0.5f, notched, box(0, 0, 10, 10), result);
    ASSERT_EQ(result.size(), 1u);
    expectPolylineNear(result[0], {Vec2(-2.5f, -2.5f), Vec2(12.5f, -2.5f), Vec2(12.5f, 12.5f), Vec2(3.625f, 11.875f),
                                   Vec2(3.625f, 9.125f), Vec2(0.875f, 9.125f), Vec2(0.875f, 11.875f),
                                   Vec2(-1.875f, 11.875f)});
    // The scaled points are truncated in turn: 3.625 x 40 = 145 and 11.875 x 40 = 475; 12.5 and
    // -2.5 give 500 and -100.
    const std::string out = written(result);
    EXPECT_NE(out.find("PD145 475;\r\n"), std::string::npos);
    EXPECT_NE(out.find("PD500 -100;\r\n"), std::string::npos);
}

TEST(PltPath, EvenCornersScaleOutlinesByOnePlusKAndLargeHolesByThreeTenthsOfIt)
{
    // Outer 100 x 100 square around a clockwise 60 x 60 hole (twice its area 7200): every quadrant has two
    // corners.
    const ContourSet outline = {{Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)},
                                {Vec2(20, 20), Vec2(20, 80), Vec2(80, 80), Vec2(80, 20)}};
    ContourSet result;
    // With k = 0.05 the outline scales by 1.05 about (50, 50), 50 ± 50 x 1.05 giving -2.5 and
    // 102.5, and the hole by 1.015, 50 ± 30 x 1.015 giving 19.55 and 80.45.
    editor::buildPltPath(0.05f, outline, box(0, 0, 100, 100), result);
    ASSERT_EQ(result.size(), 2u);
    expectPolylineNear(result[0], {Vec2(-2.5f, -2.5f), Vec2(102.5f, -2.5f), Vec2(102.5f, 102.5f), Vec2(-2.5f, 102.5f)});
    expectPolylineNear(result[1], {Vec2(19.55f, 19.55f), Vec2(19.55f, 80.45f), Vec2(80.45f, 80.45f), Vec2(80.45f, 19.55f)});

    // The call reuses the filled result and must replace its contents; with k = 0 every point
    // comes back unchanged.
    editor::buildPltPath(0.0f, outline, box(0, 0, 100, 100), result);
    EXPECT_EQ(result, outline);
}

// One square hole centred on (50, 50): its side length and the growth expected on each side.
struct SmallHoleCase {
    const char* name;
    float side;
    // The hole grows by this much on every side.
    float growth;
};

TEST(PltPath, SmallHolesGrowIntoOnePathWhateverTheOffset)
{
    // Twice the area 200 gives d = -0.8 and a growth of 1.8 x 0.15 mm; 2048 gives d = -0.5904 and 1.5904 x 0.12.
    const SmallHoleCase cases[] = {{"tiny", 10.0f, 0.27f}, {"medium", 32.0f, 0.190f}};
    for (const SmallHoleCase& c : cases)
        for (float k : {0.0f, 0.05f, -0.05f}) {
            // For the tiny case the hole spans 45..55, twice its area being 200.
            const float lo = 50.0f - c.side / 2.0f;
            const float hi = 50.0f + c.side / 2.0f;
            const ContourSet hole = {{Vec2(lo, lo), Vec2(lo, hi), Vec2(hi, hi), Vec2(hi, lo)}};
            ContourSet result;
            // The hole is passed with no outline around it, and the box stays 100 by 100.
            editor::buildPltPath(k, hole, box(0, 0, 100, 100), result);
            ASSERT_EQ(result.size(), 1u) << c.name;
            // The bounds are read as minimum x, minimum y, maximum x, maximum y, each checked
            // within 1e-3.
            const engine::Vec4 bounds = getPointsBounds(result[0]);
            EXPECT_NEAR(bounds.x, lo - c.growth, 1e-3f) << c.name << " k " << k;
            EXPECT_NEAR(bounds.y, lo - c.growth, 1e-3f) << c.name << " k " << k;
            EXPECT_NEAR(bounds.z, hi + c.growth, 1e-3f) << c.name << " k " << k;
            EXPECT_NEAR(bounds.w, hi + c.growth, 1e-3f) << c.name << " k " << k;
            EXPECT_GT(result[0].size(), 4u) << "round joins at the corners";
        }
}

// Each test saves one letter with a top outer square, the only kind chosen, and starts from an
// empty temporary folder.
class PltSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        LetterModel letter = letterWithBox(Vec3(0, 0, 0), Vec3(10, 10, 20));
        letter.topOuterCut = square(0, 0, 10, 10);
        letters.push_back(letter);
        options.topOuter = true;
    }

    bool exportTo(const std::string& chosen)
    {
        // The answer is queued before the call, so the scripted chooser returns it when the save
        // flow asks for a file.
        dialogs.answers.push_back(chosen);
        return editor::exportPltToChosenFile(options, letters, dialogs, messages, engine::LanguageType::ENGLISH);
    }

    static std::string contents(const std::string& path)
    {
        // Binary mode keeps the carriage returns, so the file can be compared byte for byte with
        // exportPlt's text.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Shown messages are recorded as title and body joined by a bar, in the current language
    // table.
    std::string tip(const char* key) const { return getText("TIP_TIP") + "|" + getText(key); }

    testsupport::TempDir dir;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    std::vector<LetterModel> letters;
    editor::OutlineExportOptions options;
};

TEST_F(PltSaveTest, PltIsAppendedUnlessTheNameEndsWithItExactly)
{
    // The match is case-sensitive: a name ending in .PLT still gets .plt appended.
    EXPECT_EQ(editor::withExtension("/a/x", ".plt"), "/a/x.plt");
    EXPECT_EQ(editor::withExtension("/a/x.plt", ".plt"), "/a/x.plt");
    EXPECT_EQ(editor::withExtension("/a/x.PLT", ".plt"), "/a/x.PLT.plt");
    EXPECT_EQ(editor::pltSaveTitle(engine::LanguageType::ENGLISH), "Export File");
}

TEST_F(PltSaveTest, ChosenFileGetsTheBytesAndSuccessIsShownAfterwards)
{
    // The chosen name has no extension, so the bytes land in sign.plt; the chooser is asked once,
    // recorded as kind, title and filter joined by bars.
    ASSERT_TRUE(exportTo(dir.file("sign")));
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"save|Export File|PLT File(*.plt)"});
    EXPECT_EQ(contents(dir.file("sign.plt")), editor::exportPlt(options, letters));
    // No overwrite question comes up because sign.plt did not exist before.
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{tip("TIP_SAVESUC")});
}

TEST_F(PltSaveTest, ExportIntoAMissingFolderShowsAnErrorAndNoSuccess)
{
    // The save fails, reports one failure message and does not create the folder.
    EXPECT_FALSE(exportTo(dir.file("missing/sign.plt")));
    EXPECT_EQ(messages.shown, std::vector<std::string>{tip("TIP_SAVEFAIL")});
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(PltSaveTest, OverwriteIsAskedForTheNameReallyWritten)
{
    std::ofstream(dir.file("x.PLT")) << "kept";
    // The name actually written is x.PLT.plt, which does not exist, so nothing is asked and x.PLT
    // keeps its text.
    ASSERT_TRUE(exportTo(dir.file("x.PLT")));
    EXPECT_TRUE(messages.questions.empty()) << "x.PLT.plt did not exist";
    EXPECT_EQ(contents(dir.file("x.PLT")), "kept");

    std::ofstream(dir.file("y.plt")) << "old";
    // Refusing the overwrite makes the export return false and leaves the old file as it was; the
    // question names the full path.
    messages.okAnswers = {false};
    EXPECT_FALSE(exportTo(dir.file("y.plt")));
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_NE(messages.questions[0].find(dir.file("y.plt")), std::string::npos);
    EXPECT_EQ(contents(dir.file("y.plt")), "old");

    messages.okAnswers = {true};
    // Accepting replaces the old text with the exported bytes.
    EXPECT_TRUE(exportTo(dir.file("y.plt")));
    EXPECT_EQ(contents(dir.file("y.plt")), editor::exportPlt(options, letters));
}

TEST_F(PltSaveTest, CancelledChooserWritesNothing)
{
    // std::nullopt is the chooser being cancelled.
    dialogs.answers.push_back(std::nullopt);
    EXPECT_FALSE(editor::exportPltToChosenFile(options, letters, dialogs, messages, engine::LanguageType::CHINESE));
    // The title follows the language passed in; the filter text does not.
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"save|导出文件|PLT File(*.plt)"});
    EXPECT_TRUE(messages.shown.empty());
    // Nothing is shown and no file is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
