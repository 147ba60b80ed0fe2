// Contours that touch at a point, as strokes of CJK glyphs do: found exactly, parted by a small inset, and
// built as one sound letter that is not reported failed.
#include "ContourFixtures.h"
#include "MeshStlChecks.h"

#include "geometry/BuildWork.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/TouchingContours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using testcontours::rectangle;
using testcontours::square;

IntPoint mm(double x, double y) { return IntPoint(std::llround(x * 1000.0), std::llround(y * 1000.0)); }

// A diamond of the given width whose left corner is at (x, y).
Path diamond(double x, double y, double width)
{
    const double half = width / 2.0;
    return {mm(x, y), mm(x + half, y - half), mm(x + width, y), mm(x + half, y + half)};
}

// A disc of radius 15 mm about (0, 0) flattened through the points of its circle with whole millimetres,
// except (15, 0): its edge from (12, -9) to (12, 9) passes through (12, 0).
Path flattenedDisc()
{
    const double corners[][2] = {{12, -9}, {12, 9},  {9, 12},   {0, 15},  {-9, 12}, {-12, 9},
                                 {-15, 0}, {-12, -9}, {-9, -12}, {0, -15}, {9, -12}};
    Path disc;
    for (const auto& corner : corners)
        disc.push_back(mm(corner[0], corner[1]));
    return disc;
}

struct TouchCase {
    const char* name;
    Paths contours;
    bool touch;
};

void PrintTo(const TouchCase& touch, std::ostream* out) { *out << touch.name; }

// The letters a font draws with one contour's corner on another contour: each must build whole.
const TouchCase kTouchingLetters[] = {
    {"CornerOnStraightEdge", {rectangle(0, 0, 20, 40), diamond(20, 20, 20)}, true},
    {"CornerOnCurvedEdge", {flattenedDisc(), diamond(12, 0, 20)}, true},
    {"TwoCornersAtOnePlace", {square(20), square(20, 20, 20)}, true},
    // One contour round two squares that meet at a corner, passing through it twice.
    {"ContourTouchingItself",
     {{mm(0, 0), mm(20, 0), mm(20, 20), mm(40, 20), mm(40, 40), mm(20, 40), mm(20, 20), mm(0, 20)}},
     true},
};

const TouchCase kOtherContours[] = {
    {"Apart", {square(20), square(20, 20.001, 0)}, false},
    {"CornerOneUnitOffTheEdge", {rectangle(0, 0, 20, 40), diamond(20.001, 20, 20)}, false},
    // The corners of a contour along its own straight edge end their edges: no touch.
    {"PointsAlongAStraightEdge", {{mm(0, 0), mm(10, 0), mm(20, 0), mm(20, 20), mm(0, 20)}}, false},
    {"HoleApart", testcontours::squareRing(20, 10), false},
    {"CornerOnASlopedEdge", {diamond(0, 0, 20), square(10, 15, 5)}, true},
    {"HoleCornerOnTheOuterEdge", {square(20), {mm(0, 10), mm(10, 15), mm(10, 5)}}, true},
    // A notch whose tip comes back onto the contour's own bottom edge.
    {"TipOnTheOwnEdge", {{mm(0, 0), mm(30, 0), mm(30, 20), mm(16, 20), mm(15, 0), mm(14, 20), mm(0, 20)}}, true},
};

class TouchingContoursTest : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchingContoursTest, TouchesAreFoundExactlyAndPartedByTheInset)
{
    const TouchCase& given = GetParam();
    EXPECT_EQ(contoursTouch(given.contours), given.touch);
    if (!given.touch)
        return;
    Paths united = testcontours::clipperUnion(given.contours, ClipperLibX::pftNonZero);
    Paths parted;
    ASSERT_TRUE(partTouchingContours(united, parted));
    EXPECT_FALSE(contoursTouch(parted));
    // The inset takes a band of its width along the boundary and nothing more.
    double area = 0.0;
    double partedArea = 0.0;
    double perimeter = 0.0;
    for (const Path& path : united) {
        area += ClipperLibX::Area(path);
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
        }
    }
    for (const Path& path : parted)
        partedArea += ClipperLibX::Area(path);
    EXPECT_NEAR(area - partedArea, perimeter * static_cast<double>(kTouchPartingUnits), perimeter);
}

INSTANTIATE_TEST_SUITE_P(Touching, TouchingContoursTest, testing::ValuesIn(kTouchingLetters),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Others, TouchingContoursTest, testing::ValuesIn(kOtherContours),
                         [](const auto& info) { return std::string(info.param.name); });

// Asked for corners within a distance, the search also finds near touches: a spike narrower than that, a
// corner that close to another contour's edge; corners farther off and the ends of a contour's own edges are no
// touch.
TEST(TouchingContoursNearTest, CornersWithinTheDistanceTouch)
{
    const struct {
        const char* name;
        Paths contours;
        bool touchWithin10;
    } cases[] = {
        {"Spike3UnitsWide",
         {{mm(0, 0), mm(20, 0), mm(20, 20), mm(10.003, 20), mm(10.002, 30), mm(10, 20), mm(0, 20)}},
         true},
        {"Corner5UnitsOffTheEdge", {rectangle(0, 0, 20, 40), diamond(20.005, 20, 20)}, true},
        {"Corner15UnitsOffTheEdge", {rectangle(0, 0, 20, 40), diamond(20.015, 20, 20)}, false},
        {"PointsAlongAStraightEdge", {{mm(0, 0), mm(10, 0), mm(20, 0), mm(20, 20), mm(0, 20)}}, false},
        {"HoleApart", testcontours::squareRing(20, 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(contoursTouch(c.contours));
        EXPECT_EQ(contoursTouch(c.contours, kTouchPartingUnits), c.touchWithin10);
    }
}

// A disc of 400 corners and a bar lying along it: the bar's long edge passes many cells of corners, and the one
// corner on it lies far from its ends.
TEST(TouchingContoursManyCornersTest, CornersOnLongEdgesAreFound)
{
    constexpr int kRadius = 30'000;
    Path disc;
    for (int i = 0; i < 400; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 400.0;
        disc.push_back(IntPoint(std::llround(kRadius * std::cos(angle)), std::llround(kRadius * std::sin(angle))));
    }
    // The disc's top corner is (0, kRadius), its right one (kRadius, 0).
    using Bar = Path (*)(int gap);
    const Bar barAbove = [](int gap) {
        return Path{IntPoint(-50'000, kRadius + gap), IntPoint(50'000, kRadius + gap),
                    IntPoint(50'000, kRadius + gap + 10'000), IntPoint(-50'000, kRadius + gap + 10'000)};
    };
    const Bar barRight = [](int gap) {
        return Path{IntPoint(kRadius + gap, -50'000), IntPoint(kRadius + gap + 10'000, -50'000),
                    IntPoint(kRadius + gap + 10'000, 50'000), IntPoint(kRadius + gap, 50'000)};
    };
    for (const Bar bar : {barAbove, barRight}) {
        EXPECT_TRUE(contoursTouch({disc, bar(0)}));
        EXPECT_FALSE(contoursTouch({disc, bar(1)}));
        EXPECT_TRUE(contoursTouch({disc, bar(1)}, 1));
        EXPECT_FALSE(contoursTouch({disc, bar(2)}, 1));
        EXPECT_TRUE(contoursTouch({disc, bar(5)}, kTouchPartingUnits));
        EXPECT_FALSE(contoursTouch({disc, bar(15)}, kTouchPartingUnits));
    }
}

// Long edges side by side each span the corners of all the others: the search pays for its tests and ends
// with the build's work.
TEST(TouchingContoursWorkTest, TheSearchEndsWithTheBuildsWork)
{
    Paths bars;
    for (int i = 0; i < 300; ++i)
        bars.push_back({mm(i, 0), mm(i + 0.3, 0), mm(i + 100.3, 100), mm(i + 100, 100)});
    BuildWork work(1'000);
    const base::TaskContext::Scope scope(&work);
    EXPECT_FALSE(contoursTouch(bars));
    EXPECT_TRUE(work.ended());
}

struct Finish {
    const char* name;
    int32_t top;
    int32_t bottom;
};

void PrintTo(const Finish& finish, std::ostream* out) { *out << finish.name; }

const Finish kFinishes[] = {{"Fill", TOP_FILL, BOTTOM_FILL}, {"Step", TOP_STEP, BOTTOM_STEP},
                            {"Fillet", TOP_FILLET, BOTTOM_NONE}};

class TouchingLetterTest : public testing::TestWithParam<std::tuple<TouchCase, Finish>> {};

TEST_P(TouchingLetterTest, BuildsOneSoundLetterNotReportedFailed)
{
    const auto& [touching, finish] = GetParam();
    LetterParams params;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    params.topMode = finish.top;
    params.bottomMode = finish.bottom;
    params.bottomStepHeight = 2.0f;
    params.bottomStepWidth = 1.0f;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({touching.contours}, letters, params);
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.filletLeftOut.empty());
    ASSERT_EQ(letters.size(), 1u);
    MeshData pieces = letters[0].body;
    testletters::expectMeshChecksOut(letters[0].body, pieces.labelComponents());
}

INSTANTIATE_TEST_SUITE_P(Letters, TouchingLetterTest,
                         testing::Combine(testing::ValuesIn(kTouchingLetters), testing::ValuesIn(kFinishes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

} // namespace
