#include "geometry/ClipWork.h"
#include "support/CrossingDrawings.h"

#include <gtest/gtest.h>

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
