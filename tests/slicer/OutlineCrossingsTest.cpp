#include "OutlineCrossings.h"

#include <gtest/gtest.h>

using rarorara::OutlineCrossings;

// Travels across a 20 mm square ring (micrometres) and along it, short and long, over many grid cells.
TEST(OutlineCrossingsTest, TellsTravelsThatCrossAnOutlineFromThoseThatStayOnOneSide)
{
    const Paths ring{{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}},
                     {{5000, 5000}, {5000, 15000}, {15000, 15000}, {15000, 5000}}};
    const OutlineCrossings crossings(ring);
    struct Case {
        double ax, ay, bx, by;
        bool crosses;
    };
    const Case cases[] = {
        {1000, 1000, 19000, 1000, false},      // along the wall, inside it
        {1000, 1000, 1000, 19000, false},
        {-5000, 10000, 25000, 10000, true},    // over the whole ring
        {2500, 10000, 10000, 10000, true},     // into the hole
        {2500, 2500, 10000, 10000, true},      // into the hole through its corner
        {10000, 10000, 12000, 12000, false},   // within the hole
        {-100000, -300, 100000, -300, false},  // beside it, through many cells
        {-100000, 300, 100000, 300, true},
        {25000, 25000, 30000, 30000, false},   // far off
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossings.crosses(c.ax, c.ay, c.bx, c.by), c.crosses) << c.ax << "," << c.ay << " " << c.bx << ","
                                                                        << c.by;
    EXPECT_FALSE(OutlineCrossings().crosses(0, 0, 1000, 1000));
}
