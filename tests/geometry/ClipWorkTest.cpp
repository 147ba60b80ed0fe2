#include "geometry/ClipWork.h"
#include "support/CrossingDrawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

using crossing::nestedDiamondOutlines;
using crossing::starOutline;

TEST(ClipWorkTest, CountsTheProperCrossingsOfStarsAndNoneWhereShapesOnlyTouch)
{
    struct Case {
        const char* name;
        Paths paths;
        long long crossings;
    } cases[] = {
        {"pentagram", {starOutline(5, 2)}, 5},
        {"seven points, every third", {starOutline(7, 3)}, 14},
        {"eleven points, every fifth", {starOutline(11, 5)}, 44},
        {"triangles sharing a corner", {{{0, 0}, {1000, 1000}, {0, 2000}}, {{1000, 1000}, {2000, 0}, {2000, 2000}}}, 0},
        {"nested diamonds", nestedDiamondOutlines(50), 0},
        {"a line drawn twice", {{{0, 0}, {1000, 3000}}}, 0},
    };
    for (const Case& c : cases) {
        const ClipWork work = measureClipWork(c.paths);
        EXPECT_EQ(work.crossings, c.crossings) << c.name;
        EXPECT_TRUE(work.withinLimits) << c.name;
    }
}

TEST(ClipWorkTest, AHorizontalEdgeCountsTheEdgesItPassesOver)
{
    // A comb of five upright thin triangles and a bar through them.
    Paths paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back({{1000 * i, 0}, {1000 * i + 100, 0}, {1000 * i + 50, 3000}});
    paths.push_back({{-500, 1000}, {5500, 1000}, {5500, 1500}, {-500, 1500}});
    EXPECT_EQ(measureClipWork(paths).crossings, 20);

    // Edges that end on a horizontal edge's line meet it without crossing: a comb whose teeth end on it, as the
    // stems of a letter copied a little aside end on the copy's horizontal strokes.
    Paths teethEnding;
    for (int i = 0; i < 5; ++i)
        teethEnding.push_back({{1000 * i, 0}, {1000 * i + 100, 0}, {1000 * i + 50, 1000}});
    teethEnding.push_back({{-500, 1000}, {5500, 1000}, {5500, 1500}, {-500, 1500}});
    EXPECT_EQ(measureClipWork(teethEnding).crossings, 0);
}

// Outlines lying on one another, with the processor time the library's union of each takes here: where one
// takes three times as long as another, its count of piled edges is the larger, and a pile is refused only where
// the union costs a second or more. Horizontal edges on one another cost the union far more than upright ones,
// which it joins with their neighbours only: a blend of equal bars standing at one place, their sides on one
// another from the baseline up, unites as quickly as a few copies of a shape.
TEST(ClipWorkTest, PiledEdgesCountAsTheUnionOfThePileTakesLonger)
{
    using ClipperLibX::cInt;
    // Squares of 10 mm pasted in place, every other one reversed.
    const auto squaresInPlace = [](int count) {
        Paths paths;
        for (int i = 0; i < count; ++i) {
            Path square{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
            if (i % 2)
                std::reverse(square.begin(), square.end());
            paths.push_back(square);
        }
        return paths;
    };
    // Bars of a blend standing on one baseline, 20 mm wide, each 0.5 mm right of and 0.1 mm taller than the last.
    const auto barsOnABaseline = [](int count) {
        Paths paths;
        for (cInt i = 0; i < count; ++i)
            paths.push_back({{500 * i, 0}, {500 * i + 20000, 0}, {500 * i + 20000, 5000 + 100 * i}, {500 * i, 5000 + 100 * i}});
        return paths;
    };
    // Bars of a blend 20 mm wide standing at one place, each 0.5 mm taller than the last.
    const auto barsOfSteppedHeights = [](int count) {
        Paths paths;
        for (cInt i = 0; i < count; ++i)
            paths.push_back({{0, 0}, {20000, 0}, {20000, 5000 + 500 * i}, {0, 5000 + 500 * i}});
        return paths;
    };
    // A thin bar 70 by 1 mm copied, each copy's left end `apart` units right of the last one's.
    const auto barsALittleApart = [](int count, cInt apart) {
        Paths paths;
        for (cInt i = 0; i < count; ++i)
            paths.push_back({{20000 + apart * i, 60000}, {90000, 60000}, {90000, 61000}, {20000 + apart * i, 61000}});
        return paths;
    };
    const auto evenOdd = ClipperLibX::pftEvenOdd;
    const auto nonzero = ClipperLibX::pftNonZero;
    const struct {
        const char* name;
        Paths paths;
        ClipperLibX::PolyFillType fillType;
        double unionSeconds;
        bool withinLimits;
    } cases[] = {
        {"60 squares in place reversed by turns, nonzero", squaresInPlace(60), nonzero, 0.002, true},
        {"60 squares in place reversed by turns, even-odd", squaresInPlace(60), evenOdd, 0.006, true},
        {"a blend of 60 bars on one baseline", barsOnABaseline(60), evenOdd, 0.022, true},
        {"a blend of 85 bars of stepped heights", barsOfSteppedHeights(85), evenOdd, 0.030, true},
        {"a blend of 100 bars of stepped heights", barsOfSteppedHeights(100), evenOdd, 0.050, true},
        {"60 thin bars 0.1 mm apart", barsALittleApart(60, 100), evenOdd, 0.051, true},
        {"a blend of 200 bars on one baseline", barsOnABaseline(200), evenOdd, 0.094, true},
        {"a blend of 200 bars of stepped heights", barsOfSteppedHeights(200), evenOdd, 0.66, true},
        {"400 squares in place reversed by turns, nonzero", squaresInPlace(400), nonzero, 0.82, true},
        {"100 thin bars 3 um apart", barsALittleApart(100, 3), evenOdd, 1.25, false},
        {"150 thin bars 3 um apart", barsALittleApart(150, 3), evenOdd, 14.3, false},
        {"a blend of 400 bars of stepped heights", barsOfSteppedHeights(400), evenOdd, 21.5, false},
    };
    std::vector<long long> counts;
    for (const auto& c : cases) {
        const ClipWork counted = measureClipWork(c.paths, kMaxClipCrossings, kMaxClipSweepSteps, c.fillType,
                                                 std::numeric_limits<long long>::max());
        counts.push_back(counted.piledEdges);
        const ClipWork limited = measureClipWork(c.paths, kMaxClipCrossings, kMaxClipSweepSteps, c.fillType);
        EXPECT_EQ(limited.withinLimits, c.withinLimits) << c.name << ": " << counted.piledEdges << " piled edges";
    }
    for (size_t slower = 0; slower < std::size(cases); ++slower)
        for (size_t faster = 0; faster < std::size(cases); ++faster)
            if (cases[slower].unionSeconds >= 3 * cases[faster].unionSeconds) {
                EXPECT_GT(counts[slower], counts[faster]) << cases[slower].name << " against " << cases[faster].name;
            }
    // Squares sharing a side lie on one another edge to edge only: nothing to join again.
    const Paths sharingASide{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}}};
    EXPECT_EQ(measureClipWork(sharingASide).piledEdges, 0);
}

TEST(ClipWorkTest, StopsOnceALimitIsPassed)
{
    const Paths bigStar{starOutline(1001, 500)};
    const ClipWork crossings = measureClipWork(bigStar, 1000, kMaxClipSweepSteps);
    EXPECT_FALSE(crossings.withinLimits);
    EXPECT_GT(crossings.crossings, 1000);
    EXPECT_LE(crossings.crossings, 1001);
    EXPECT_FALSE(measureClipWork(bigStar).withinLimits);

    // Nested outlines never cross, but the sweep meets all of them at every height.
    const Paths diamonds = nestedDiamondOutlines(2000);
    const ClipWork steps = measureClipWork(diamonds, kMaxClipCrossings, 100000);
    EXPECT_FALSE(steps.withinLimits);
    EXPECT_EQ(steps.crossings, 0);
    EXPECT_LE(steps.sweepSteps, 100000 + 2 * 4000 + 1);
    EXPECT_TRUE(measureClipWork(nestedDiamondOutlines(200)).withinLimits);
}

// The outline sets of one drawing share its budget: a set within the limits of one set is taken while the
// drawing's clipping lasts, and the first one it cannot pay for ends it, naming the limit hit.
TEST(ClipWorkTest, TheSetsOfOneDrawingShareItsBudget)
{
    const Paths star{starOutline(201, 100)}; // 19,899 crossings
    PointBudget budget;
    EXPECT_EQ(spendSetClipWork(star, budget), ClipSpending::Spent);
    EXPECT_EQ(budget.crossingsLeft(), kMaxDrawingClipCrossings - 19899);
    EXPECT_EQ(spendSetClipWork(star, budget), ClipSpending::OverBudget);
    EXPECT_EQ(budget.limitHit(), BudgetLimit::Crossings);
    EXPECT_FALSE(budget.spend(1)) << "nothing is left once a limit is hit";
    EXPECT_FALSE(spendClipWork(Paths{starOutline(5, 2)}, budget));

    PointBudget nested;
    nested.setClipLimits(kMaxDrawingClipCrossings, 100000);
    EXPECT_EQ(spendSetClipWork(nestedDiamondOutlines(2000), nested), ClipSpending::OverBudget);
    EXPECT_EQ(nested.limitHit(), BudgetLimit::ClipSteps);
}

// A set over the limits of one set is refused alone in a build, which goes on with what is left; an import
// ends with it.
TEST(ClipWorkTest, ASetOverItsOwnLimitsEndsTheImportButNotTheBudget)
{
    const Paths bigStar{starOutline(1001, 500)};
    PointBudget build;
    EXPECT_EQ(spendSetClipWork(bigStar, build), ClipSpending::TooManyCrossingsInSet);
    EXPECT_FALSE(build.exhausted());
    EXPECT_EQ(build.crossingsLeft(), kMaxDrawingClipCrossings);
    EXPECT_LT(build.clipStepsLeft(), kMaxDrawingClipSteps) << "the count's steps are spent";
    EXPECT_EQ(spendSetClipWork(Paths{starOutline(5, 2)}, build), ClipSpending::Spent);

    PointBudget import;
    EXPECT_FALSE(spendClipWork(bigStar, import));
    EXPECT_EQ(import.limitHit(), BudgetLimit::CrossingsInOutline);
}

TEST(ClipWorkTest, ACalledOffBudgetTakesNoClipping)
{
    std::atomic<bool> cancelled{false};
    PointBudget budget;
    budget.watchCancel(&cancelled);
    EXPECT_TRUE(spendClipWork(Paths{starOutline(5, 2)}, budget));
    cancelled = true;
    EXPECT_FALSE(spendClipWork(Paths{starOutline(5, 2)}, budget));
    EXPECT_EQ(budget.limitHit(), BudgetLimit::Cancelled);
    EXPECT_FALSE(budget.spend(0));
}

