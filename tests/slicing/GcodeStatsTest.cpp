/*
 * Checks the print time and filament totals worked out from parsed moves, both through
 * estimatePath on one move list and through GcodeStats::compute over layers of paths. It also
 * inspects the planner blocks that PrintTimeEstimator builds from consecutive moves. Each estimate
 * call starts fresh running totals, so no filament carries over between cases.
 */
#include "slicing/GcodeStats.h"
#include "slicing/PrintTimeEstimator.h"

#include <gtest/gtest.h>

namespace {

// extruderCode defaults to 2, which these tests count under metresT0; code 1 counts under
// metresT1.
GcodeMove statsMove(float x, float y, float z, float feed, double e, uint8_t extruderCode = 2)
{
    GcodeMove m;
    m.position = {x, y, z};
    m.feed = feed;
    m.e = e;
    m.extruderCode = extruderCode;
    return m;
}

struct PathResult {
    float seconds;
    double metresT1;
    double metresT0;
};

// The previous-e trackers start at 0, so the first move's e counts in full (e 3 gives 0.003 m
// below), and the returned minutes are turned into seconds.
PathResult estimate(const std::vector<GcodeMove>& moves)
{
    float minutes = -1.0f;
    PathResult result{};
    double lastT1 = 0.0;
    double lastT0 = 0.0;
    estimatePath(moves, minutes, result.metresT1, result.metresT0, lastT1, lastT0);
    result.seconds = minutes * 60.0f;
    return result;
}

TEST(PrintTimeEstimator, TenMillimetresAtTwentyPerSecond)
{
    const PathResult result = estimate({statsMove(0, 0, 0.2f, 1200, 0), statsMove(10, 0, 0.2f, 1200, 0)});
    // 10 mm at 1200 mm/min (20 mm/s) is 0.5 s at constant speed. The expected 0.505 s is longer
    // because the block starts and ends below that speed, as its rates below show.
    EXPECT_NEAR(result.seconds, 0.505f, 0.001f);

    PrintTimeEstimator estimator;
    estimator.addMove(statsMove(0, 0, 0.2f, 1200, 0));
    estimator.addMove(statsMove(10, 0, 0.2f, 1200, 0));
    estimator.totalTime();
    ASSERT_EQ(estimator.blocks().size(), 1u);
    EXPECT_FLOAT_EQ(estimator.blocks()[0].initialRate, 10.0f);
    EXPECT_FLOAT_EQ(estimator.blocks()[0].finalRate, 2.0f);
    EXPECT_NEAR(estimator.blocks()[0].accelerateUntil, 0.075f, 1e-5f);
    EXPECT_NEAR(10.0f - estimator.blocks()[0].decelerateAfter, 0.099f, 1e-5f);
}

TEST(PrintTimeEstimator, PlannerBlocks)
{
    PrintTimeEstimator slow;
    slow.addMove(statsMove(0, 0, 0, 60, 0));
    slow.addMove(statsMove(10, 0, 0, 60, 0));
    slow.addMove(statsMove(10, 0, 0, 60, 0));  // repeats position and e: no block
    ASSERT_EQ(slow.blocks().size(), 1u);
    EXPECT_FLOAT_EQ(slow.blocks()[0].nominalSpeed, 2.0f);

    // A corner of 90 degrees at 50 mm/s: the junction limit lowers the second block's entry speed.
    PrintTimeEstimator corner;
    corner.addMove(statsMove(0, 0, 0, 3000, 0));
    corner.addMove(statsMove(50, 0, 0, 3000, 0));
    corner.addMove(statsMove(50, 50, 0, 3000, 0));
    corner.totalTime();
    ASSERT_EQ(corner.blocks().size(), 2u);
    EXPECT_NEAR(corner.blocks()[1].entrySpeed, 50.0f * 20.0f / std::sqrt(5000.0f), 1e-3f);
    EXPECT_FLOAT_EQ(corner.blocks()[0].finalRate, corner.blocks()[1].entrySpeed);
}

TEST(GcodeStats, PathsAndFilament)
{
    // A single move only positions the planner but its filament counts.
    PathResult single = estimate({statsMove(5, 5, 0.2f, 1200, 3)});
    EXPECT_EQ(single.seconds, 0.0f);
    EXPECT_DOUBLE_EQ(single.metresT0, 0.003);

    // With both e values negative, the 10 mm move adds neither time nor filament.
    PathResult negative = estimate({statsMove(0, 0, 0, 1200, -1), statsMove(10, 0, 0, 1200, -2)});
    EXPECT_EQ(negative.seconds, 0.0f);
    EXPECT_EQ(negative.metresT0, 0.0);

    // Retracting 1 mm and priming it again adds nothing.
    PathResult retract = estimate({statsMove(0, 0, 0, 1200, 0), statsMove(10, 0, 0, 1200, 2),
                                   statsMove(10, 0, 0, 1200, 1), statsMove(20, 0, 0, 1200, 2)});
    // e runs 0 to 2 (+2 mm), back to 1, then up to 2 again, so only 2 mm counts: 0.002 metres.
    EXPECT_DOUBLE_EQ(retract.metresT0, 0.002);
}

TEST(GcodeStats, SumsPathsPerExtruder)
{
    const ParsedLayers layers = {
        {GcodePath{0.2f, {statsMove(0, 0, 0.2f, 1200, 0), statsMove(10, 0, 0.2f, 1200, 2)}},
         GcodePath{0.2f, {}},
         GcodePath{0.2f, {statsMove(0, 0, 0.2f, 1200, 0, 1), statsMove(10, 0, 0.2f, 1200, 5, 1)}}},
        {GcodePath{0.2f, {statsMove(10, 0, 0.4f, 1200, 3), statsMove(0, 0, 0.4f, 1200, 4)}}},
    };
    GcodeStats stats;
    stats.compute(layers);
    // The three non-empty paths each hold one 10 mm move at 1200 mm/min, so the total is about
    // three times the 0.505 s above.
    EXPECT_NEAR(stats.minutes * 60.0f, 3 * 0.505f, 0.003f);
    // T0 adds 2 mm in the first layer, then 3 - 2 and 4 - 3 in the second, because that path
    // starts from the carried e of 2 rather than 0: 4 mm in all.
    EXPECT_NEAR(stats.metresT0, 0.004, 1e-7);  // the last e of T0 carries from path to path
    // T1's single path runs e from 0 to 5, and T0's carried e does not shift its start.
    EXPECT_NEAR(stats.metresT1, 0.005, 1e-7);
}

} // namespace
