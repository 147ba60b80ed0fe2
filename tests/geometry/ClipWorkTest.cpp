#include "geometry/ClipWork.h"
#include "support/CrossingDrawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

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
}

// Edges lying on one another count the square of the edges under each, over eight: a side shared by two
// outlines next to nothing, a pile of ten copies of an edge (0 + 1 + 4 + ... + 81) / 8, whether upright,
// sloped or flat. Under nonzero filling only outlines running both ways along a pile leave its edges on one
// another in the union.
TEST(ClipWorkTest, EdgesLyingOnOneAnotherCountAsTheirPileGrows)
{
    const Path square{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    const Path diamond{{500, 0}, {1000, 500}, {500, 1000}, {0, 500}};
    const auto copies = [](const Path& path, int count, ClipperLibX::cInt apart, bool eitherWay = false) {
        Paths paths;
        for (int i = 0; i < count; ++i) {
            Path copy = path;
            copy.front().X += apart * i;
            if (eitherWay && i % 2)
                std::reverse(copy.begin(), copy.end());
            paths.push_back(copy);
        }
        return paths;
    };
    constexpr double kPileOfTen = 285.0 / 8.0;
    const struct {
        const char* name;
        Paths paths;
        double crossings;
    } cases[] = {
        {"squares sharing a side", {square, {{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}}}, 0.0},
        {"a square pasted in place ten times", copies(square, 10, 0), 4 * kPileOfTen},
        {"turning either way", copies(square, 10, 0, true), 4 * kPileOfTen},
        {"a diamond pasted in place ten times", copies(diamond, 10, 0), 4 * kPileOfTen},
        // The bottom sides from points 1 unit apart lie on one another; the sloped sides from there lie apart.
        {"copies of a square a little apart", copies(square, 10, 1), 3 * kPileOfTen},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(measureClipWork(c.paths).crossings), c.crossings, 2.0) << c.name;

    EXPECT_TRUE(measureClipWork(copies(square, 40, 0)).withinLimits);
    EXPECT_FALSE(measureClipWork(copies(square, 60, 0)).withinLimits);
    EXPECT_FALSE(measureClipWork(copies(square, 60, 1)).withinLimits);
    const auto nonzeroWithinLimits = [](const Paths& paths) {
        return measureClipWork(paths, kMaxClipCrossings, kMaxClipSweepSteps, ClipperLibX::pftNonZero).withinLimits;
    };
    EXPECT_TRUE(nonzeroWithinLimits(copies(square, 1000, 0)));
    EXPECT_FALSE(nonzeroWithinLimits(copies(square, 60, 0, true)));
}

TEST(ClipWorkTest, StopsOnceALimitIsPassed)
{
    const Paths bigStar{starOutline(1001, 500)};
    const ClipWork crossings = measureClipWork(bigStar, 1000, kMaxClipSweepSteps);
    EXPECT_FALSE(crossings.withinLimits);
    EXPECT_GT(crossings.crossings, 1000);
    EXPECT_LE(crossings.crossings, 1001);
    EXPECT_FALSE(clipWorkWithinBudget(bigStar));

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
    EXPECT_EQ(import.limitHit(), BudgetLimit::Crossings);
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
