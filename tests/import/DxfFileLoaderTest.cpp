#include "import/DxfFileLoader.h"
#include "geometry/BSplineCurve.h"
#include "import/NCFileLoader.h"
#include "import/OutlineFile.h"

#include "DxfTestFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

namespace {

using Polyline = std::vector<engine::Vec2>;

class DxfFileLoaderTest : public testing::Test {
protected:
    // Loads the file and builds its groups; polylines() then gives the points back in drawing coordinates.
    void loadAndGroup(const DxfTestFile& file)
    {
        ASSERT_TRUE(_loader.load(file.write(_dir.file("drawing.dxf"))));
        ASSERT_TRUE(_loader.getOutlines(_groups));
    }

    ContourSet polylines() const
    {
        ContourSet moved = _loader.polylines;
        for (Polyline& polyline : moved)
            for (engine::Vec2& point : polyline)
                point += engine::Vec2(_loader.centre.x, _loader.centre.y);
        return moved;
    }

    static bool near(const engine::Vec2& a, const engine::Vec2& b, float tolerance = 1e-3f)
    {
        return a.distance(b) <= tolerance;
    }

    static float maxDistance(const Polyline& polyline, const engine::Vec2& centre)
    {
        float distance = 0.0f;
        for (const engine::Vec2& point : polyline)
            distance = std::max(distance, point.distance(centre));
        return distance;
    }

    testsupport::TempDir _dir;
    DxfFileLoader _loader;
    OutlineGroups _groups;
};

TEST_F(DxfFileLoaderTest, TwoLettersOnTwoLayersGiveTwoGroupsOfTwoPaths)
{
    DxfTestFile file;
    // Letter 1: a square with two outward-bulged sides (closing side included) around a circular hole.
    file.lwPolyline("L1", {{0, 0}, {30, 0, 0.4}, {30, 30}, {0, 30, 0.4}}, true).circle("L1", 15, 15, 5);
    // Letter 2: a stadium of line, arc, weighted spline and line, out of order, around a rotated elliptic hole.
    file.line("L2", 50, 0, 70, 0)
        .ellipse("L2", 60, 10, 3, 3, 0.5, 0, 2 * M_PI)
        .arc("L2", 70, 10, 10, -90, 90)
        .spline("L2", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{70, 20}, {63, 25, 2}, {57, 25, 2}, {50, 20}})
        .line("L2", 50, 0, 50, 20);
    loadAndGroup(file);
    ASSERT_EQ(_groups.size(), 2u);
    EXPECT_EQ(_groups[0].size(), 2u);
    EXPECT_EQ(_groups[1].size(), 2u);

    const ContourSet drawing = polylines();
    ASSERT_EQ(drawing.size(), 4u);
    const engine::Vec4 square = getPointsBounds(drawing[0]);
    EXPECT_NEAR(square.x, -6.0f, 0.01f); // sagitta of bulge 0.4 over a 30 mm side
    EXPECT_NEAR(square.z, 36.0f, 0.01f);
    EXPECT_EQ(drawing[1].size(), 62u); // circle of radius 5

    // The chain closes on its start: line, arc, spline (rational: its middle reaches y = 24.29), line.
    const Polyline& stadium = drawing[2];
    EXPECT_TRUE(near(stadium.front(), stadium.back()));
    EXPECT_NEAR(getPointsBounds(stadium).w, 170.0f / 7.0f, 0.01f);
    EXPECT_NEAR(getPointsBounds(stadium).z, 80.0f, 0.01f);

    const Polyline& ellipse = drawing[3];
    EXPECT_NEAR(maxDistance(ellipse, {60, 10}), std::hypot(3.0f, 3.0f), 1e-3f);
    EXPECT_TRUE(std::any_of(ellipse.begin(), ellipse.end(), [](const engine::Vec2& p) { return near(p, {63, 13}); }));
    // Every point on the ellipse with semi-axes 4.24 along (1, 1) and 2.12 along (-1, 1).
    for (const engine::Vec2& point : ellipse) {
        const engine::Vec2 offset = point - engine::Vec2(60, 10);
        const float along = (offset.x + offset.y) / 6.0f;
        const float across = (offset.y - offset.x) / 3.0f;
        EXPECT_NEAR(along * along + across * across, 1.0f, 1e-3f);
    }
}

TEST_F(DxfFileLoaderTest, ShuffledReversedLinesJoinIntoOneClosedPath)
{
    const std::vector<engine::Vec2> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<std::pair<engine::Vec2, engine::Vec2>> sides;
    for (size_t i = 0; i < 4; ++i)
        sides.push_back({corners[i], corners[(i + 1) % 4]});
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        std::shuffle(sides.begin(), sides.end(), random);
        DxfTestFile file;
        for (auto [from, to] : sides) {
            if (random() % 2)
                std::swap(from, to);
            file.line("0", from.x, from.y, to.x, to.y);
        }
        DxfFileLoader loader;
        OutlineGroups groups;
        ASSERT_TRUE(loader.load(file.write(_dir.file("square.dxf"))));
        ASSERT_TRUE(loader.getOutlines(groups));
        ASSERT_EQ(loader.polylines.size(), 1u);
        EXPECT_EQ(loader.polylines[0].front(), loader.polylines[0].back());
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].size(), 1u);
        EXPECT_EQ(std::abs(ClipperLibX::Area(groups[0][0])), 1e8);
    }
}

TEST_F(DxfFileLoaderTest, OldStylePolylineIsReadWholeWithItsBulges)
{
    DxfTestFile file;
    file.polyline("P", {{0, 0}, {20, 0, 1.0}, {20, 10}, {0, 10}}, true).line("P", 100, 100, 110, 100);
    loadAndGroup(file);
    const ContourSet drawing = polylines();
    ASSERT_EQ(drawing.size(), 2u);
    EXPECT_GT(drawing[0].size(), 4u);
    EXPECT_NEAR(getPointsBounds(drawing[0]).z, 25.0f, 0.01f); // a half circle on the right side
    ASSERT_EQ(_groups.size(), 1u);
}

TEST_F(DxfFileLoaderTest, SplineGivenByFitPointsOnlyIsTheirPolyline)
{
    DxfTestFile file;
    file.spline("S", 3, {}, {}, {{0, 0}, {5, 5}, {10, 0}});
    loadAndGroup(file);
    EXPECT_EQ(polylines(), (ContourSet{{{0, 0}, {5, 5}, {10, 0}}}));
}

// A closed entity that gives no points leaves its closing behind with nothing: the lines drawn after it still
// join into the square they draw, none of them taken for a closed outline of its own.
TEST_F(DxfFileLoaderTest, AClosedEntityWithoutPointsLeavesTheNextEntityOpen)
{
    const struct {
        const char* name;
        DxfTestFile file;
    } empties[] = {
        {"a closed spline without points", DxfTestFile().spline("0", 3, {}, {}, {}, true)},
        {"a closed polyline without vertices", DxfTestFile().polyline("0", {}, true)},
        {"a closed light polyline without vertices", DxfTestFile().lwPolyline("0", {}, true)},
    };
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.name);
        DxfTestFile file = empty.file;
        file.line("0", 0, 0, 10, 0).line("0", 10, 0, 10, 10).line("0", 10, 10, 0, 10).line("0", 0, 10, 0, 0);
        loadAndGroup(file);
        ASSERT_EQ(_groups.size(), 1u);
        ASSERT_EQ(_groups[0].size(), 1u);
        EXPECT_EQ(std::abs(ClipperLibX::Area(_groups[0][0])), 1e8);
    }
}

TEST_F(DxfFileLoaderTest, BlocksAppearWhereInsertedOnly)
{
    DxfTestFile file;
    file.beginBlock("RECT", 5, 0).lwPolyline("0", {{5, 0}, {15, 0}, {15, 5}, {5, 5}}, true).endBlock();
    file.beginBlock("NESTED").insert("0", "RECT", 0, 0, 0).endBlock();
    file.beginBlock("UNUSED").circle("X", 0, 0, 3).endBlock();
    file.insert("A", "RECT", 100, 0, 90)
        .insert("B", "RECT", 200, 0, 0, 2.0, 2, 50)
        .insert("C", "NESTED", 300, 0, 0);
    loadAndGroup(file);
    const ContourSet drawing = polylines();
    ASSERT_EQ(drawing.size(), 4u);
    // Rotated by 90 degrees about the insertion point, the block's base point on it.
    const Polyline rotated{{100, 0}, {100, 10}, {95, 10}, {95, 0}};
    ASSERT_EQ(drawing[0].size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(near(drawing[0][i], rotated[i])) << i;
    EXPECT_TRUE(near(drawing[1][2], {220, 10}));  // scaled by 2
    EXPECT_TRUE(near(drawing[2][0], {250, 0}));   // second column
    EXPECT_TRUE(near(drawing[3][0], {300, 0}));   // nested insert
    ASSERT_EQ(_groups.size(), 3u);                // layers A, B and C (layer 0 takes the insert's layer)
    EXPECT_EQ(_groups[1].size(), 2u);
}

// Largest distance of a chord's middle from the circle: how far the flattening strays from the curve.
float largestChordSagitta(const Polyline& polyline, const engine::Vec2& centre, float radius)
{
    float largest = 0.0f;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        largest = std::max(largest, std::fabs(((polyline[i] + polyline[i + 1]) * 0.5f).distance(centre) - radius));
    return largest;
}

float distanceToPolyline(const engine::Vec2& point, const Polyline& polyline)
{
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const engine::Vec2 along = polyline[i + 1] - polyline[i];
        const float length = along.dot(along);
        const float t = length > 0.0f ? std::clamp((point - polyline[i]).dot(along) / length, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, point.distance(polyline[i] + along * t));
    }
    return nearest;
}

// A curve in a block placed at a scale gets the points its drawn size needs: the chords of a circle 0.5 mm
// long and a spline within 0.01 mm of its curve, at the size they have in the drawing, whatever the size of the
// block they are given in (a drawing in inches placed in millimetres, a symbol enlarged).
TEST_F(DxfFileLoaderTest, CurvesInScaledBlocksAreFlattenedAtTheSizeTheyAreDrawn)
{
    // Each draws a circle of radius 1 at 50 times its size: 100 mm across, 628 chords of 0.5 mm, 0.0006 mm off
    // (the circle flattened in the block and then scaled is a 12-gon 1.7 mm off).
    const struct {
        const char* name;
        DxfTestFile file;
    } circles[] = {
        {"a circle", DxfTestFile().beginBlock("C").circle("0", 0, 0, 1).endBlock().insert("0", "C", 0, 0, 0, 50)},
        {"a circle in nested blocks at 5 and 10",
         DxfTestFile().beginBlock("C").circle("0", 0, 0, 1).endBlock()
             .beginBlock("N").insert("0", "C", 0, 0, 0, 5).endBlock().insert("0", "N", 0, 0, 0, 10)},
        {"a mirrored ellipse", DxfTestFile().beginBlock("E").ellipse("0", 0, 0, 1, 0, 1, 0, 2 * M_PI).endBlock()
                                  .insert("0", "E", 0, 0, 0, -50)},
        {"a polyline of two bulges", DxfTestFile().beginBlock("P").lwPolyline("0", {{-1, 0, 1}, {1, 0, 1}}, true)
                                        .endBlock().insert("0", "P", 0, 0, 0, 50)},
    };
    for (const auto& c : circles) {
        SCOPED_TRACE(c.name);
        loadAndGroup(c.file);
        const ContourSet drawing = polylines();
        ASSERT_EQ(drawing.size(), 1u);
        EXPECT_GE(drawing[0].size(), 600u);
        EXPECT_LE(drawing[0].size(), 640u);
        Polyline closed = drawing[0];
        closed.push_back(closed.front());
        EXPECT_LE(largestChordSagitta(closed, {0, 0}, 50.0f), 0.002f);
    }

    // Scales nested in blocks multiply along each axis: stretches that cancel draw the circle at its own size,
    // with the points of a circle drawn in the drawing itself, and stretches along one axis draw it that long.
    const auto pointsOfCircle = [this](const DxfTestFile& file) {
        loadAndGroup(file);
        return polylines().at(0).size();
    };
    const auto nestedStretches = [](double innerX, double innerY, double outerX, double outerY) {
        return DxfTestFile().beginBlock("C").circle("0", 0, 0, 10).endBlock()
            .beginBlock("N").stretchedInsert("0", "C", innerX, innerY).endBlock()
            .stretchedInsert("0", "N", outerX, outerY);
    };
    const size_t atOwnSize = pointsOfCircle(DxfTestFile().circle("0", 0, 0, 10));
    EXPECT_EQ(pointsOfCircle(nestedStretches(10, 0.1, 0.1, 10)), atOwnSize);
    EXPECT_EQ(pointsOfCircle(nestedStretches(0.1, 10, 10, 0.1)), atOwnSize);
    EXPECT_EQ(pointsOfCircle(nestedStretches(10, 0.1, 10, 0.1)), pointsOfCircle(DxfTestFile().circle("0", 0, 0, 1000)));

    // A flower 48 mm across, drawn in inches and placed at 25.4, as close to its curve as when drawn in mm.
    std::vector<DxfTestFile::ControlPoint> inches;
    constexpr int kPetalPoints = 20;
    for (int i = 0; i < kPetalPoints + 3; ++i) {
        const double angle = 2.0 * M_PI * (i % kPetalPoints) / kPetalPoints;
        const double radius = 24.0 / 25.4 * (0.7 + 0.3 * std::cos(5.0 * angle));
        inches.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    std::vector<double> knots;
    for (size_t k = 0; k < inches.size() + 4; ++k)
        knots.push_back(static_cast<double>(k));
    loadAndGroup(DxfTestFile().beginBlock("FLOWER").spline("0", 3, knots, inches).endBlock()
                     .insert("0", "FLOWER", 0, 0, 0, 25.4));
    const Polyline flower = polylines().at(0);
    BSplineCurve millimetres(3, static_cast<int>(inches.size()), static_cast<int>(knots.size()));
    for (const DxfTestFile::ControlPoint& point : inches) {
        millimetres.controlPoints.push_back({static_cast<float>(point.x * 25.4), static_cast<float>(point.y * 25.4)});
        millimetres.weights.push_back(1.0f);
    }
    millimetres.knots.assign(knots.begin(), knots.end());
    PointBudget budget;
    Polyline drawnInMillimetres;
    ASSERT_TRUE(millimetres.tessellate(drawnInMillimetres, budget));
    Polyline fine;
    ASSERT_TRUE(millimetres.tessellate(fine, budget, 100.0));
    EXPECT_EQ(flower.size(), drawnInMillimetres.size());
    float largest = 0.0f;
    for (size_t i = 0; i + 1 < flower.size(); ++i)
        largest = std::max(largest, distanceToPolyline((flower[i] + flower[i + 1]) * 0.5f, fine));
    EXPECT_LE(largest, 0.02f);
}

TEST_F(DxfFileLoaderTest, ClosedPolylinesSharingAVertexStaySeparate)
{
    DxfTestFile file;
    file.lwPolyline("T", {{0, 0}, {10, 0}, {5, 5}}, true).lwPolyline("T", {{5, 5}, {10, 10}, {0, 10}}, true);
    loadAndGroup(file);
    EXPECT_EQ(_loader.polylines.size(), 2u);
    ASSERT_EQ(_groups.size(), 1u);
    EXPECT_EQ(_groups[0].size(), 2u);
}

TEST_F(DxfFileLoaderTest, ArcAndCircleChordCounts)
{
    DxfTestFile file;
    file.circle("0", 0, 0, 1).circle("0", 0, 0, 100).arc("0", 0, 0, 10, 350, 10).circle("0", 0, 0, 1e5);
    loadAndGroup(file);
    ASSERT_EQ(_loader.polylines.size(), 4u);
    EXPECT_EQ(_loader.polylines[0].size(), 12u);
    EXPECT_EQ(_loader.polylines[1].size(), 1256u);
    EXPECT_EQ(_loader.polylines[3].size(), 100000u); // wider chords instead of 1.2 million points
    const ContourSet drawing = polylines();
    const Polyline& arc = drawing[2];
    EXPECT_EQ(arc.size(), 7u); // 20 degrees of radius 10: 6 chords (the minimum)
    EXPECT_TRUE(near(arc[3], {10, 0}));
}

// Angles name directions: an arc or ellipse whose angles lie turns apart ends where its end angle points, as
// the same arc within one turn does, instead of winding round thousands of times.
TEST_F(DxfFileLoaderTest, ArcsAndEllipsesBeyondOneTurnEndWhereTheirAnglesPoint)
{
    DxfTestFile file;
    file.arc("0", 0, 0, 10, 0, 1e6)
        .arc("0", 100, 0, 10, 0, 280)
        .ellipse("0", 0, 50, 6, 0, 0.5, 0, 2000 * M_PI + 1.0)
        .ellipse("0", 100, 50, 6, 0, 0.5, 0, 1.0);
    loadAndGroup(file);
    const ContourSet drawing = polylines();
    ASSERT_EQ(drawing.size(), 4u);
    for (size_t k = 0; k < 4; k += 2) {
        const Polyline& wound = drawing[k];
        const Polyline& plain = drawing[k + 1];
        ASSERT_EQ(wound.size(), plain.size()) << k;
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(near(wound[i] + engine::Vec2(100, 0), plain[i])) << k << " " << i;
    }
}

// The 1-based line at which `needle` starts in `text`.
int lineOf(const std::string& text, const std::string& needle)
{
    const size_t at = text.find(needle);
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// The reader keeps a line in a buffer of 1024 characters with its terminator and never returns from a longer
// one; a carriage return takes a character of it. A value longer than that (DXF allows 2,049 characters) is
// skipped with its group code and the geometry kept; a group code line that long is no group code.
TEST_F(DxfFileLoaderTest, ValuesLongerThanTheReaderHoldsAreSkipped)
{
    const struct {
        size_t length;
        const char* end;
    } cases[] = {{1023, "\n"}, {1024, "\n"}, {1022, "\r\n"}, {1023, "\r\n"}, {2049, "\n"}, {100000, "\n"}};
    const std::string drawing = DxfTestFile().line("0", 0, 0, 1, 1).text();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.length);
        const std::string path = _dir.file("comment.dxf");
        std::ofstream(path, std::ios::binary) << "999" << testCase.end << std::string(testCase.length, 'c')
                                              << testCase.end << drawing;
        DxfFileLoader loader;
        OutlineGroups groups;
        ASSERT_TRUE(loader.load(path));
        ASSERT_TRUE(loader.getOutlines(groups));
        EXPECT_EQ(loader.polylines.size(), 1u);
    }
    // A text beside a line, its string longer than the reader holds.
    const std::string text = DxfTestFile().line("0", 0, 0, 10, 0).pair(0, "TEXT").pair(8, "0").pair(10, 0.0)
                                 .pair(20, 0.0).pair(1, std::string(1100, 't')).line("0", 10, 0, 10, 5).text();
    std::ofstream(_dir.file("text.dxf"), std::ios::binary) << text;
    DxfFileLoader loader;
    OutlineGroups groups;
    ASSERT_TRUE(loader.load(_dir.file("text.dxf")));
    ASSERT_TRUE(loader.getOutlines(groups));
    EXPECT_EQ(getPathsBounds(loader.polylines).w - getPathsBounds(loader.polylines).y, 5.0f);

    const std::string path = _dir.file("code.dxf");
    std::ofstream(path, std::ios::binary) << std::string(1021, ' ') << "999\ncomment\n" << drawing;
    EXPECT_FALSE(loader.load(path));
    EXPECT_EQ(loader.failure(), LoaderBase::Failure::Corrupt);
    EXPECT_EQ(loader.failureLine(), 1);
}

TEST_F(DxfFileLoaderTest, SplineDegreeAboveTwentyFiveFailsNamingTheLine)
{
    for (int degree : {25, 26}) {
        SCOPED_TRACE(degree);
        std::vector<double> knots(static_cast<size_t>(degree) + 1, 0.0);
        knots.resize(2 * knots.size(), 1.0);
        std::vector<DxfTestFile::ControlPoint> points;
        for (int i = 0; i <= degree; ++i)
            points.push_back({double(i), double(i % 2)});
        const std::string text = DxfTestFile().spline("0", degree, knots, points).text();
        const std::string path = _dir.file("spline.dxf");
        std::ofstream(path, std::ios::binary) << text;
        DxfFileLoader loader;
        if (degree == 25) {
            EXPECT_TRUE(loader.load(path));
            continue;
        }
        EXPECT_FALSE(loader.load(path));
        EXPECT_EQ(loader.failure(), LoaderBase::Failure::Corrupt);
        EXPECT_EQ(loader.failureLine(), lineOf(text, "71\n26\n") + 1);
    }
}

// Points read, sampled and copied from blocks all count; a drawing over the limit keeps nothing.
TEST_F(DxfFileLoaderTest, DrawingOverThePointLimitIsTooComplex)
{
    const struct {
        const char* name;
        DxfTestFile file;
        bool loads;
    } cases[] = {
        {"one circle of 1256 points", DxfTestFile().circle("0", 0, 0, 100), true},
        {"two circles", DxfTestFile().circle("0", 0, 0, 100).circle("0", 0, 0, 100), false},
        {"a circle in a block and its copy",
         DxfTestFile().beginBlock("C").circle("0", 0, 0, 100).endBlock().insert("0", "C", 0, 0, 0), false},
        {"lines", DxfTestFile().line("0", 0, 0, 1, 1).lwPolyline("0", std::vector<DxfTestFile::Vertex>(1999), false),
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DxfFileLoader loader;
        loader.setPointLimit(2000);
        const bool loaded = loader.load(testCase.file.write(_dir.file("drawing.dxf")));
        EXPECT_EQ(loaded, testCase.loads);
        if (!loaded) {
            EXPECT_EQ(loader.failure(), LoaderBase::Failure::TooComplex);
            EXPECT_EQ(loader.budgetLimit(), BudgetLimit::Points);
            EXPECT_TRUE(loader.polylines.empty());
        }
    }
}

// Each placement an insert asks for is paid from the budget, also when its block is undefined or lies deeper
// than inserts are expanded: such inserts add nothing, but a large array of them is refused.
TEST_F(DxfFileLoaderTest, PlacementsOfInsertsThatPlaceNothingAreCounted)
{
    const auto missingInserts = [](int columns) {
        DxfTestFile file;
        file.beginBlock("B");
        for (int i = 0; i < 20; ++i)
            file.insert("0", "MISSING", i, 0, 0);
        file.endBlock().insert("0", "B", 0, 0, 0, 1.0, columns, 10.0);
        return file;
    };
    const struct {
        const char* name;
        DxfTestFile file;
        LoaderBase::Failure failure;
    } cases[] = {
        {"90 copies of 20 missing blocks", missingInserts(90), LoaderBase::Failure::NothingToImport},
        {"100 copies of 20 missing blocks", missingInserts(100), LoaderBase::Failure::TooComplex},
        {"an array of a missing block", DxfTestFile().insert("0", "MISSING", 0, 0, 0, 1.0, 3000, 1.0),
         LoaderBase::Failure::TooComplex},
        {"a block inserting itself twice", DxfTestFile().beginBlock("SELF").insert("0", "SELF", 0, 0, 0, 1.0, 2, 1.0)
                                               .endBlock().insert("0", "SELF", 0, 0, 0),
         LoaderBase::Failure::TooComplex},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DxfFileLoader loader;
        loader.setPointLimit(2000);
        OutlineGroups groups;
        EXPECT_FALSE(loader.load(testCase.file.write(_dir.file("inserts.dxf"))) && loader.getOutlines(groups));
        EXPECT_EQ(loader.failure(), testCase.failure);
        EXPECT_EQ(loader.budgetLimit(),
                  testCase.failure == LoaderBase::Failure::TooComplex ? BudgetLimit::Points : BudgetLimit::None);
    }
}

// A bulge whose arc lies within 0.001 mm of its chord is the chord; a larger one is bent from the chord, so a
// tiny bulge never throws points past the edge's ends (its centre lies 1/(4b) chords away).
TEST_F(DxfFileLoaderTest, TinyBulgesKeepTheTriangle)
{
    for (double bulge : {1e-12, 1e-16, 1e-20, 1e-300, -1e-16, 1e-3}) {
        SCOPED_TRACE(bulge);
        DxfTestFile file;
        file.lwPolyline("0", {{0, 0, bulge}, {10, 0}, {5, 8}}, true);
        DxfFileLoader loader;
        OutlineGroups groups;
        ASSERT_TRUE(loader.load(file.write(_dir.file("triangle.dxf"))));
        ASSERT_TRUE(loader.getOutlines(groups));
        const engine::Vec4 bounds = getPathsBounds(loader.polylines);
        EXPECT_FLOAT_EQ(bounds.z - bounds.x, 10.0f);
        if (bulge < 1e-4) {
            EXPECT_EQ(loader.polylines[0].size(), 3u);
            EXPECT_FLOAT_EQ(bounds.w - bounds.y, 8.0f);
        } else {
            EXPECT_GT(loader.polylines[0].size(), 3u);
            EXPECT_NEAR(bounds.w - bounds.y, 8.005f, 1e-4f); // the arc's height, bulge x chord / 2, below the edge
        }
    }
}

TEST_F(DxfFileLoaderTest, ReadingEndsAtTheEndOfFileRecord)
{
    DxfTestFile file;
    file.line("0", 0, 0, 1, 1);
    const std::string path = _dir.file("trailing.dxf");
    // The reader stops at the EOF record as the first pass does, whatever follows: a line longer than it holds,
    // or no pair at all.
    std::ofstream(path, std::ios::binary) << file.text() << "\n\n999\n" << std::string(5000, 'x') << "\nafter\n";
    ASSERT_TRUE(_loader.load(path));
    ASSERT_TRUE(_loader.getOutlines(_groups));
    EXPECT_EQ(_loader.polylines.size(), 1u);
}

TEST_F(DxfFileLoaderTest, FileWithoutEntitiesHasNothingToImport)
{
    DxfFileLoader loader;
    OutlineGroups groups;
    ASSERT_TRUE(loader.load(DxfTestFile().write(_dir.file("empty.dxf"))));
    EXPECT_FALSE(loader.getOutlines(groups));
    EXPECT_EQ(loader.failure(), LoaderBase::Failure::NothingToImport);
}

TEST_F(DxfFileLoaderTest, FixtureWithCarriageReturnsReads)
{
    OutlineFile file(testsupport::fixturePath("import/square_crlf.DXF"));
    ASSERT_NE(file.loader(), nullptr);
    OutlineGroups groups;
    ASSERT_TRUE(file.loader()->load(file.path()));
    ASSERT_TRUE(file.loader()->getOutlines(groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 1u);
}

TEST(OutlineFile, ChoosesTheLoaderByExtension)
{
    EXPECT_NE(dynamic_cast<NCFileLoader*>(OutlineFile("a/b.NC").loader()), nullptr);
    EXPECT_NE(dynamic_cast<DxfFileLoader*>(OutlineFile("drawing.dxf").loader()), nullptr);
    EXPECT_EQ(OutlineFile("drawing.svg").loader(), nullptr);
    EXPECT_EQ(OutlineFile("dxf").loader(), nullptr);
}

} // namespace
