#include "TravelArea.h"

#include <gtest/gtest.h>

using rarorara::TravelArea;

// A 20 mm square ring (micrometres): travels along its band stay inside; travels over its hole, out of it or
// between two places outside it leave it, even when they cross no outline.
TEST(TravelAreaTest, HoldsOnlyTravelsThatStayOnTheLettersArea)
{
    const Paths ring{{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}},
                     {{5000, 5000}, {5000, 15000}, {15000, 15000}, {15000, 5000}}};
    const TravelArea area(ring);
    struct Case {
        double ax, ay, bx, by;
        bool holds;
    };
    const Case cases[] = {
        {1000, 1000, 19000, 1000, true},       // along the band
        {1000, 1000, 4000, 19000, true},
        {0, 0, 0, 20000, true},                 // along its outer edge
        {2500, 10000, 17500, 10000, false},     // across the hole
        {10000, 10000, 12000, 12000, false},    // within the hole
        {1000, 1000, -1000, 1000, false},       // out of it
        {-5000, -5000, -1000, -1000, false},    // beside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(area.holds(c.ax, c.ay, c.bx, c.by), c.holds) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    EXPECT_FALSE(TravelArea().holds(1000, 1000, 2000, 1000)) << "no area: every travel leaves";
}

// Ways over a U (micrometres, its bay between x 5 and 15 mm above y 5 mm) and a separate square beside it:
// a straight travel that holds keeps no turns; one across the bay goes round its bottom, every leg inside
// the U; none leads to the square, off the letter or from outside it.
TEST(TravelAreaTest, WaysGoRoundWhatTheStraightTravelWouldCrossInsideOnePart)
{
    const Paths letters{{{0, 0}, {20000, 0}, {20000, 20000}, {15000, 20000}, {15000, 5000}, {5000, 5000},
                         {5000, 20000}, {0, 20000}},
                        {{30000, 0}, {40000, 0}, {40000, 10000}, {30000, 10000}}};
    const TravelArea area(letters);
    struct Case {
        double ax, ay, bx, by;
        bool found;
        size_t leastTurns;
    };
    const Case cases[] = {
        {1000, 1000, 19000, 1000, true, 0},     // along the bottom
        {2500, 18000, 17500, 18000, true, 2},   // across the bay: round its two corners
        {2500, 18000, 17500, 2000, true, 1},    // from an arm to the bottom's far side
        {19000, 1000, 35000, 5000, false, 0},   // to the square
        {2500, 18000, 10000, 18000, false, 0},  // into the bay
        {-3000, 1000, 1000, 1000, false, 0},    // from outside
    };
    for (const Case& c : cases) {
        const auto way = area.way(c.ax, c.ay, c.bx, c.by);
        ASSERT_EQ(way.has_value(), c.found) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
        if (!way)
            continue;
        EXPECT_GE(way->size(), c.leastTurns);
        double x = c.ax, y = c.ay;
        for (size_t i = 0; i <= way->size(); ++i) {
            const double toX = i < way->size() ? double((*way)[i].X) : c.bx;
            const double toY = i < way->size() ? double((*way)[i].Y) : c.by;
            EXPECT_TRUE(area.holds(x, y, toX, toY)) << x << "," << y << " " << toX << "," << toY;
            x = toX;
            y = toY;
        }
    }
}
