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
