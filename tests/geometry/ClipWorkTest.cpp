#include "geometry/ClipWork.h"
#include "support/CrossingDrawings.h"
#include "support/PileDrawings.h"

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

// The import's verdict on outlines lying on one another and on copies a little aside, turned by 0, 90, 180 and
// 270 degrees and then the same mirrored (one letter each: A taken, R refused), counted the way round the union
// takes them quicker. Beside each, the processor time of the library's union that way round on a busy core
// (bench_clip_cost), about twice an idle one's: every set whose union takes a second or less is taken, every
// one taking several is refused for its piled edges, and no union costs more than about 2.5 s.
TEST(ClipWorkTest, APileIsRefusedWhereItsUnionTakesSecondsInEveryOrientationAndFilling)
{
    const auto evenOdd = ClipperLibX::pftEvenOdd;
    const auto nonzero = ClipperLibX::pftNonZero;
    const struct {
        const char* name;
        Paths paths;
        ClipperLibX::PolyFillType fillType;
        const char* verdicts;
    } cases[] = {
        // Standing on their shared end (at 270 degrees, and at 90 mirrored) the union meets the bars one at a
        // time and takes 4.5 s, lying down 1.3-2.6 s; hanging from their shared end they take 0.4 s.
        {"300 thin bars 3 um apart, every other one reversed, nonzero",
         pile::reversedByTurns(pile::barsALittleApart(300, 3)), nonzero, "AAARARAA"},
        {"300 thin bars 3 um apart, all one way, nonzero (5 ms)", pile::barsALittleApart(300, 3), nonzero, "AAAAAAAA"},
        {"200 thin bars 3 um apart, even-odd (1.0-2.2 s)", pile::barsALittleApart(200, 3), evenOdd, "AAAAAAAA"},
        {"250 thin bars 3 um apart, even-odd (2.4-5 s)", pile::barsALittleApart(250, 3), evenOdd, "RRRRRRRR"},
        // A blend of bars of stepped heights on one baseline; lying on a left baseline (at 90 and 270 degrees)
        // it took the union 0.1-0.3 s as drawn and takes it 20-60 ms stood up.
        {"a blend of 85 bars, even-odd", pile::barsOfSteppedHeights(85), evenOdd, "AAAAAAAA"},
        {"a blend of 100 bars, even-odd", pile::barsOfSteppedHeights(100), evenOdd, "AAAAAAAA"},
        {"a blend of 100 bars, every other one reversed, nonzero",
         pile::reversedByTurns(pile::barsOfSteppedHeights(100)), nonzero, "AAAAAAAA"},
        {"a blend of 200 bars, even-odd (0.3-1.0 s)", pile::barsOfSteppedHeights(200), evenOdd, "AAAAAAAA"},
        {"a blend of 300 bars, even-odd (over 15 s)", pile::barsOfSteppedHeights(300), evenOdd, "RRRRRRRR"},
        // Twenty copies of a text side by side, their edges crossing and their horizontal strokes piled: of a
        // sign text of 21 characters (7,100 crossings) 0.1-0.45 s, of this word some 30 ms.
        {"twenty copies of a word, nonzero", pile::shiftedTextCopies(20, "SIGN"), nonzero, "AAAAAAAA"},
        {"twenty copies of a word, even-odd", pile::shiftedTextCopies(20, "SIGN"), evenOdd, "AAAAAAAA"},
    };
    for (const auto& c : cases)
        for (int orientation = 0; orientation < 8; ++orientation) {
            const Paths paths = pile::turned(c.paths, orientation % 4, orientation >= 4);
            PointBudget budget;
            ClipTurn turn = ClipTurn::AsDrawn;
            const bool taken = spendClipWork(paths, budget, c.fillType, &turn);
            EXPECT_EQ(taken, c.verdicts[orientation] == 'A') << c.name << ", orientation " << orientation;
            if (!taken) {
                EXPECT_EQ(budget.limitHit(), BudgetLimit::PiledEdgesInOutline) << c.name;
            }
        }
}

// The cheaper way round is the one the union of a pile takes quicker: thin bars lying along the sweep line are
// stood up (their union takes 1.3-3 s lying, 0.2-0.5 s standing), and a build, which unites as drawn, counts
// them as drawn.
TEST(ClipWorkTest, APileIsUnitedTheWayRoundItsUnionTakesQuicker)
{
    const Paths lying = pile::barsALittleApart(150, 3);
    PointBudget import;
    ClipTurn turn = ClipTurn::AsDrawn;
    ASSERT_TRUE(spendClipWork(lying, import, ClipperLibX::pftEvenOdd, &turn));
    EXPECT_EQ(turn, ClipTurn::QuarterTurn);
    const long long piledStanding = kMaxDrawingClipPiledEdges - import.piledEdgesLeft();

    PointBudget asDrawn;
    ASSERT_TRUE(spendClipWork(lying, asDrawn));
    EXPECT_GT(kMaxDrawingClipPiledEdges - asDrawn.piledEdgesLeft(), 2 * piledStanding);

    // A set without edges on one another is counted once, as drawn.
    PointBudget star;
    ASSERT_TRUE(spendClipWork(Paths{starOutline(201, 100)}, star, ClipperLibX::pftEvenOdd, &turn));
    EXPECT_EQ(turn, ClipTurn::AsDrawn);

    // Turned and turned back, the outlines are the same to the unit.
    EXPECT_EQ(quarterTurned(quarterTurned(lying), true), lying);
    EXPECT_EQ(quarterTurned(Paths{{{1, 2}}}), (Paths{{{-2, 1}}}));
}

// Nonzero outlines on one another that run both ways cost the union as much as even-odd ones where they start
// one at a time, and far less where they start together (copies pasted in place every other one reversed) or
// all run one way.
TEST(ClipWorkTest, NonzeroPilesCountAsTheirOutlinesRun)
{
    const auto piled = [](const Paths& paths, ClipperLibX::PolyFillType fillType) {
        return measureClipWork(paths, kMaxClipCrossings, kMaxClipSweepSteps, fillType,
                               std::numeric_limits<long long>::max())
            .piledEdges;
    };
    const Paths standing = pile::turned(pile::barsALittleApart(200, 3), 3);
    const long long evenOdd = piled(standing, ClipperLibX::pftEvenOdd);
    const long long nonzeroBothWays = piled(pile::reversedByTurns(standing), ClipperLibX::pftNonZero);
    EXPECT_LE(nonzeroBothWays, evenOdd);
    EXPECT_GT(nonzeroBothWays, evenOdd * 9 / 10);
    EXPECT_LT(2 * piled(pile::turned(pile::reversedByTurns(pile::barsALittleApart(200, 3)), 1), ClipperLibX::pftNonZero),
              evenOdd)
        << "hanging from their shared end, the bars start together";
    EXPECT_LT(1000 * piled(standing, ClipperLibX::pftNonZero), evenOdd);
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
    EXPECT_LE(crossings.crossings, 1003) << "one crossing past it, where the sweep line meets up to 1,001 edges";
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
    // 244,649 crossings, where the sweep line meets up to 701 edges: counted 489,298.
    const Paths star{starOutline(701, 350)};
    PointBudget budget;
    for (int set = 0; set < 3; ++set)
        EXPECT_EQ(spendSetClipWork(star, budget), ClipSpending::Spent);
    EXPECT_EQ(budget.crossingsLeft(), kMaxDrawingClipCrossings - 3 * 489298);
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

