/*
 * Tests parseSvgPath() and the helpers beside it. The tests cover how path data becomes CSpline
 * segments per subpath, and how bad data stops reading while keeping what came before. They also
 * check how a style sets the fill rule, how painted pages read pairs after a move, and how the
 * point budget stops a long path. The last tests check how svgPathRect() and flattenSvgPath()
 * measure and sample a path. describe() turns a parsed path into text, so each case compares
 * against one string.
 */
#include "import/SvgPath.h"

#include "geometry/PointBudget.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// "L x,y x,y" / "B ..." / "A ..." per segment, ";" between segments, " | " between subpaths.
std::string describe(const SvgPath& path)
{
    // Only x and y of each point are printed, so in the arc case "A 0,0 5,5 30,0 1,0 10,0" the
    // stored points read as start, radii, rotation, the two flags and end.
    std::ostringstream out;
    for (size_t s = 0; s < path.subpaths.size(); ++s) {
        if (s > 0)
            out << " | ";
        for (size_t i = 0; i < path.subpaths[s].size(); ++i) {
            const CSpline& spline = path.subpaths[s][i];
            out << (i > 0 ? ";" : "") << (spline.type == SPLINE_LINE ? "L" : spline.type == SPLINE_BEZIER ? "B" : "A");
            for (const engine::Vec3& p : spline.points)
                out << ' ' << p.x << ',' << p.y;
        }
    }
    return out.str();
}

// The pages of a CorelDRAW import, read as they always were.
const SvgPathReading kPaintedPages{false, 0};

bool parse(std::string_view style, std::string_view data, SvgPath& path, const SvgPathReading& reading = {})
{
    // A fresh default budget per call, so no case spends from another's.
    PointBudget budget;
    return parseSvgPath(style, data, path, reading, budget);
}

struct GrammarCase {
    const char* name;
    const char* data;
    const char* expected;
};

// gtest prints a parameter through PrintTo, so failures name the case instead of dumping its
// bytes.
void PrintTo(const GrammarCase& grammarCase, std::ostream* out) { *out << grammarCase.name; }

class SvgPathGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(SvgPathGrammar, ParsesIntoSegments)
{
    SvgPath path;
    EXPECT_TRUE(parse("", GetParam().data, path));
    EXPECT_EQ(describe(path), GetParam().expected);
}

// The cases show several rules. Z adds no closing segment, and a smooth curve after a line takes
// the current point as its first control. Quadratics are stored as three-point Béziers, relative
// points are offset from the current point, and pairs after a move are lines. The final lambda
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Commands, SvgPathGrammar,
    testing::Values(
        GrammarCase{"LinesClosed", "M0 0 L10 0 L10 10 Z", "L 0,0 10,0;L 10,0 10,10"},
        GrammarCase{"RelativeLines", "m1 1 l10 0 v5 h-10 z", "L 1,1 11,1;L 11,1 11,6;L 11,6 1,6"},
        GrammarCase{"HorizontalVertical", "M1 2 H5 V7", "L 1,2 5,2;L 5,2 5,7"},
        GrammarCase{"PairsAfterMoveAreLines", "M0 0 10 0 20 5", "L 0,0 10,0;L 10,0 20,5"},
        GrammarCase{"PairsAfterRelativeMoveAreRelativeLines", "m1 1 2 0 0 3", "L 1,1 3,1;L 3,1 3,4"},
        GrammarCase{"PairsAfterLineAreLines", "M0,0L10,0 20-5", "L 0,0 10,0;L 10,0 20,-5"},
        GrammarCase{"Cubic", "M0 0 C1 2 3 4 5 6", "B 0,0 1,2 3,4 5,6"},
        GrammarCase{"RelativeCubic", "M1 1 c1 1 2 2 3 3", "B 1,1 2,2 3,3 4,4"},
        GrammarCase{"SmoothAfterLine", "M0 0 L2 0 S4 2 6 0", "L 0,0 2,0;B 2,0 2,0 4,2 6,0"},
        GrammarCase{"SmoothAfterCubic", "M0 0 C0 2 4 2 4 0 S8 -2 8 0", "B 0,0 0,2 4,2 4,0;B 4,0 4,-2 8,-2 8,0"},
        GrammarCase{"RelativeSmooth", "M0 0 C0 2 4 2 4 0 s4 -2 4 0", "B 0,0 0,2 4,2 4,0;B 4,0 4,-2 8,-2 8,0"},
        GrammarCase{"QuadraticAndSmooth", "M0 0 Q2 2 4 0 T8 0", "B 0,0 2,2 4,0;B 4,0 6,-2 8,0"},
        GrammarCase{"RelativeQuadratic", "M1 0 q2 2 4 0 t4 0", "B 1,0 3,2 5,0;B 5,0 7,-2 9,0"},
        GrammarCase{"Arc", "M0 0 A5 5 30 1 0 10 0", "A 0,0 5,5 30,0 1,0 10,0"},
        GrammarCase{"RelativeArc", "M1 1 a5 5 0 0 1 10 0", "A 1,1 5,5 0,0 0,1 11,1"},
        GrammarCase{"TwoClosedSubpaths", "M0 0 L9 0 L9 9 Z M2 2 L4 2 L4 4 Z",
                    "L 0,0 9,0;L 9,0 9,9 | L 2,2 4,2;L 4,2 4,4"},
        GrammarCase{"ThreeClosedSubpathsStayApart", "M0 0 L1 0 Z M2 0 L3 0 Z M4 0 L5 0 Z",
                    "L 0,0 1,0 | L 2,0 3,0 | L 4,0 5,0"},
        GrammarCase{"TwoClosesEach", "M0 0 L9 0 L9 9 Z Z M2 2 L4 2 L4 4 Z Z",
                    "L 0,0 9,0;L 9,0 9,9 | L 2,2 4,2;L 4,2 4,4"},
        GrammarCase{"OpenSubpathThenMove", "M0 0 L5 0 M7 7 L8 8", "L 0,0 5,0 | L 7,7 8,8"},
        GrammarCase{"CloseReturnsToStart", "M1 1 L5 1 Z l1 1", "L 1,1 5,1 | L 1,1 2,2"}),
    [](const testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    const char* data;
    const char* kept;
};

void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

class SvgPathBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(SvgPathBroken, StopsAndKeepsWhatCameBefore)
{
    SvgPath path;
    // The parser reports the failure on stderr, so it is captured and checked for the "parse
    // failed at" text.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parse("", GetParam().data, path));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("parse failed at \""), std::string::npos) << message;
    EXPECT_EQ(describe(path), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    BadData, SvgPathBroken,
    testing::Values(BrokenCase{"UnknownCommand", "M0 0 L10 0 Z M1 1 L2 2 X5", "L 0,0 10,0 | L 1,1 2,2"},
                    BrokenCase{"NotANumber", "M0 0 L10 0 Lnan 5", "L 0,0 10,0"},
                    BrokenCase{"Infinity", "M0 0 L10 0 Linf 5", "L 0,0 10,0"},
                    BrokenCase{"RadiusBeyondFloat", "M0 0 L1 0 A1e300 1 0 0 1 5 5", "L 0,0 1,0"},
                    BrokenCase{"MissingNumbers", "M0 0 C1 2 3", ""}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A style that names no known rule leaves the reading's own: non-zero for SVG, even-odd for painted pages.
TEST(SvgPathStyle, FillRuleFromStyle)
{
    const struct {
        const char* style;
        int32_t painted, svg;
    } cases[] = {
        {"fill-rule: evenodd; fill: #000000; ", 0, 0},
        {"fill: #000000; fill-rule:nonzero", 1, 1},
        {"fill-rule: positive;", 2, 2},
        {"fill-rule: negative", 3, 3},
        {"fill: #000000", 0, 1},
        {"fill-rule: winding", 0, 1},
        {"", 0, 1},
    };
    for (const auto& testCase : cases) {
        SvgPath painted, svg;
        // Whether parsing succeeded is not checked; only the fill rules are compared.
        parse(testCase.style, "M0 0 L1 1", painted, kPaintedPages);
        parse(testCase.style, "M0 0 L1 1", svg);
        EXPECT_EQ(painted.fillRule, testCase.painted) << testCase.style;
        EXPECT_EQ(svg.fillRule, testCase.svg) << testCase.style;
    }
    // Spaces around the name and the value, and the trailing semicolon, are dropped.
    EXPECT_EQ(getStyleValue("stroke: none; fill-rule : nonzero ;", "fill-rule"), "nonzero");
}

TEST(SvgPathPaintedPages, PairsAfterAMoveAreFurtherMoves)
{
    SvgPath path;
    EXPECT_TRUE(parse("", "M0 0 10 0 20 5 L30 5", path, kPaintedPages));
    // On painted pages each pair after M moves again, so only the move to 20,5 starts the line to
    // 30,5.
    EXPECT_EQ(describe(path), "L 20,5 30,5");
}

// Segments are paid as they are read: a path longer than the budget stops there instead of being stored whole.
TEST(SvgPathBudget, ReadingStopsWhenTheSegmentsAreNotLeft)
{
    std::string data = "M0 0";
    for (int i = 1; i <= 1000; ++i)
        data += " L" + std::to_string(i) + " 0";
    SvgPath path;
    // At four points per segment, 1000 segments need exactly 4000, the budget given below.
    PointBudget budget(40); // ten straight segments: two points each, and their keeping
    EXPECT_FALSE(parseSvgPath("", data, path, SvgPathReading(), budget));
    EXPECT_TRUE(budget.exhausted());
    PointBudget enough(4000);
    EXPECT_TRUE(parseSvgPath("", data, path, SvgPathReading(), enough));
    ASSERT_EQ(path.subpaths.size(), 1u);
    EXPECT_EQ(path.subpaths[0].size(), 1000u);
}

TEST(SvgPathExtent, ControlPointsCountAndArcsAreSampled)
{
    PointBudget budget;
    SvgPath path;
    ASSERT_TRUE(parse("", "M0 0 C0 -10 10 -10 10 0 L10 5", path));
    // The rect holds min x, min y, max x and max y: the control points give min y -10, and the
    // line's end gives max y 5.
    const engine::Vec4 rect = svgPathRect(path, budget);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, -10.0f); // a control point
    EXPECT_EQ(rect.z, 10.0f);
    EXPECT_EQ(rect.w, 5.0f);

    ASSERT_TRUE(parse("", "M0 0 A10 10 0 0 1 20 0", path));
    const engine::Vec4 arcRect = svgPathRect(path, budget);
    // The half circle from 0,0 to 20,0 reaches 10 from the chord on one side; the test accepts
    // whichever sign the extent holds it in.
    EXPECT_NEAR(std::min(arcRect.y, -arcRect.w), -10.0f, 0.01f); // the half circle's top
    EXPECT_GE(flattenSvgPath(path, budget).size(), 41u);        // (10 + 10) x 2 chords
}

TEST(SvgPathExtent, HugeArcIsCapped)
{
    PointBudget budget;
    SvgPath path;
    // 1e37 still fits a float, unlike the 1e300 radius that stops parsing; flattening then caps
    // the samples.
    ASSERT_TRUE(parse("", "M0 0 A1e37 1e37 0 0 1 10 0", path));
    const std::vector<engine::Vec2> points = flattenSvgPath(path, budget);
    EXPECT_LE(points.size(), 100001u);
    EXPECT_GE(points.size(), 2u);
}

TEST(SvgPathExtent, NoPointsGiveZeroRect)
{
    PointBudget budget;
    // With no points the rect comes back as zeros.
    const engine::Vec4 rect = svgPathRect(SvgPath(), budget);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.w, 0.0f);
}

} // namespace
