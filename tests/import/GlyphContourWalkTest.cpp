/*
 * Tests walkGlyphContours, which turns a glyph's points, per-point tags and contour end indices
 * into one list of CSpline segments per contour, scaled. The parameterised cases each hold one
 * contour that ends at its last point, and list the expected segments in font units. Each expected
 * coordinate is multiplied by kScale before it is compared, and every z must be zero. A separate
 * test covers splitting at several ends.
 */
#include "import/GlyphContourWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned char On = 1;
constexpr unsigned char Quad = 0;
constexpr unsigned char Cubic = 2;
// A scale other than 1 shows the walk scales its output: an expected 10 must come back as 5.
constexpr float kScale = 0.5f;

struct ExpectedSegment {
    int type;
    std::vector<engine::Vec2> points; // font units, before scaling
};

struct WalkCase {
    std::string name;
    std::vector<engine::Vec2> points;
    std::vector<unsigned char> tags;
    std::vector<ExpectedSegment> segments;
};

// Lets gtest print a failing case by its name rather than its bytes.
void PrintTo(const WalkCase& walk, std::ostream* out) { *out << walk.name; }

// The segments unused by the walk stay empty with the default type.
const ExpectedSegment unused{SPLINE_CLOSED, {}};

// Each case but the last two ends with `unused`, one empty trailing segment beyond the walked
// ones. In FirstAndLastOffCurve, the off-curve points (10,10) and (0,10) are adjacent across the
// wrap, so their implied on-curve midpoint (5,10) starts the first curve and ends the last.
std::vector<WalkCase> walkCases()
{
    return {
        {"OnCurveSquare", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {On, On, On, On},
         {{SPLINE_LINE, {{0, 0}, {10, 0}}}, {SPLINE_LINE, {{10, 0}, {10, 10}}}, {SPLINE_LINE, {{10, 10}, {0, 10}}},
          unused}},
        {"FirstOffCurve", {{5, 10}, {0, 0}, {10, 0}}, {Quad, On, On},
         {{SPLINE_BEZIER, {{10, 0}, {5, 10}, {0, 0}}}, {SPLINE_LINE, {{0, 0}, {10, 0}}}, unused}},
        {"FirstAndLastOffCurve", {{0, 10}, {0, 0}, {10, 0}, {10, 10}}, {Quad, On, On, Quad},
         {{SPLINE_BEZIER, {{5, 10}, {0, 10}, {0, 0}}}, {SPLINE_LINE, {{0, 0}, {10, 0}}},
          {SPLINE_BEZIER, {{10, 0}, {10, 10}, {5, 10}}}, unused}},
        {"TwoMiddleOffCurve", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {On, Quad, Quad, On},
         {{SPLINE_BEZIER, {{0, 0}, {0, 10}, {5, 10}}}, {SPLINE_BEZIER, {{5, 10}, {10, 10}, {10, 0}}}, unused}},
        {"TwoLeadingOffCurveGiveTwoQuadratics", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {Quad, Quad, On, On},
         {{SPLINE_BEZIER, {{0, 0}, {0, 10}, {5, 10}}}, {SPLINE_BEZIER, {{5, 10}, {10, 10}, {10, 0}}},
          {SPLINE_LINE, {{10, 0}, {0, 0}}}, unused}},
        {"CollinearQuadraticBecomesLine", {{0, 0}, {5, 0}, {10, 0}, {5, 5}}, {On, Quad, On, On},
         {{SPLINE_LINE, {{0, 0}, {10, 0}}}, {SPLINE_LINE, {{10, 0}, {5, 5}}}, unused}},
        {"CubicWithCollinearLeadingPointsStaysCubic", {{0, 0}, {5, 0}, {10, 0}, {15, 5}, {0, 10}},
         {On, Cubic, Cubic, On, On},
         {{SPLINE_BEZIER, {{0, 0}, {5, 0}, {10, 0}, {15, 5}}}, {SPLINE_LINE, {{15, 5}, {0, 10}}}, unused}},
        {"SinglePoint", {{3, 4}}, {On}, {{SPLINE_LINE, {{3, 4}}}}},
        {"SingleCubicControlPointIsNotWalked", {{3, 4}}, {Cubic}, {}},
    };
}

class GlyphContourWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(GlyphContourWalkTest, GivesTheExpectedSegments)
{
    const WalkCase& walk = GetParam();
    // The only end index is the last point's, so the whole point list forms one contour.
    const auto contours =
        walkGlyphContours(walk.points, walk.tags, {static_cast<int>(walk.points.size()) - 1}, kScale);
    // Even SingleCubicControlPointIsNotWalked gives one contour, only with no segments.
    ASSERT_EQ(contours.size(), 1u);
    const std::vector<CSpline>& segments = contours[0];
    ASSERT_EQ(segments.size(), walk.segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(segments[i].type, walk.segments[i].type);
        ASSERT_EQ(segments[i].points.size(), walk.segments[i].points.size());
        for (size_t j = 0; j < segments[i].points.size(); ++j) {
            EXPECT_FLOAT_EQ(segments[i].points[j].x, walk.segments[i].points[j].x * kScale);
            EXPECT_FLOAT_EQ(segments[i].points[j].y, walk.segments[i].points[j].y * kScale);
            EXPECT_EQ(segments[i].points[j].z, 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outlines, GlyphContourWalkTest, testing::ValuesIn(walkCases()),
                         [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(GlyphContourWalk, SplitsContoursAtTheirEndsAndStopsAtAMalformedEnd)
{
    const std::vector<engine::Vec2> points{{0, 0}, {1, 0}, {1, 1}, {5, 5}};
    const std::vector<unsigned char> tags{On, On, On, On};
    // Ends {2,3} split the four points into 0..2 and 3..3. With {2,9}, the end 9 lies past the
    // last point, so only the first contour is returned.
    EXPECT_EQ(walkGlyphContours(points, tags, {2, 3}, 1.0f).size(), 2u);
    EXPECT_EQ(walkGlyphContours(points, tags, {2, 9}, 1.0f).size(), 1u);
}

} // namespace
