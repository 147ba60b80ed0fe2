#include "SlicerInputs.h"
#include "StrokeLoops.h"

#include <gtest/gtest.h>

#include <cmath>

using rarorara::followStrokeWidths;
using slicertest::rectangleUm;

// The loop along the faces of a straight stroke 20 mm long, 0.6 mm wide each side: where the stroke is a
// little narrower or wider than its two sides' loops, each side moves and takes half the stroke, so that
// the two beads meet in its middle; where it leaves room for a strip's line between them (half a pen), the
// loop stays as it is.
TEST(StrokeLoopsTest, TheLoopsAlongAStrokeTakeHalfItsWidthEachWhereNoLineFitsBetweenThem)
{
    constexpr double kLoopUm = 600.0, kSlitUm = 300.0;
    struct Case {
        double strokeMm;
        double widthUm;  // of the loop along the stroke's long sides
    };
    for (const Case& c : {Case{1.0, 500.0}, Case{1.2, 600.0}, Case{1.4, 700.0}, Case{1.6, 600.0}}) {
        SCOPED_TRACE(c.strokeMm);
        const double inset = kLoopUm / 2000.0;
        Paths loops{rectangleUm(inset, inset, 20.0 - inset, c.strokeMm - inset)};
        const std::vector<std::vector<double>> widths = followStrokeWidths(loops, {}, kLoopUm, kSlitUm);
        ASSERT_EQ(widths.size(), 1u);
        ASSERT_EQ(widths[0].size(), loops[0].size());
        int middlePoints = 0;
        for (size_t i = 0; i < loops[0].size(); ++i) {
            const IntPoint& p = loops[0][i];
            const IntPoint& next = loops[0][(i + 1) % loops[0].size()];
            if (p.X < 5000 || p.X > 15000 || next.X < 5000 || next.X > 15000)
                continue;  // the stroke's ends
            ++middlePoints;
            EXPECT_NEAR(widths[0][i], c.widthUm, 1.0);
            // The bead's outer side stays on the stroke's face.
            const double fromFace = std::min(double(p.Y), c.strokeMm * 1000.0 - double(p.Y));
            EXPECT_NEAR(fromFace, widths[0][i] / 2.0, 1.0);
        }
        EXPECT_GT(middlePoints, 20) << "the long sides are cut into pieces the width is worked out on";
    }
}

// Where a strip's line lies between a stroke's loops (the stroke goes on as a strip there), the loops leave
// it its room and keep their width; farther along they follow the stroke.
TEST(StrokeLoopsTest, TheLoopsLeaveAStripsLineItsRoom)
{
    constexpr double kLoopUm = 600.0, kStrokeMm = 1.4;
    Paths loops{rectangleUm(0.3, 0.3, 19.7, kStrokeMm - 0.3)};
    const std::vector<rarorara::WidthLines> strips{{{Path{{9000, 700}, {11000, 700}}}, 0.3}};
    const std::vector<std::vector<double>> widths = followStrokeWidths(loops, strips, kLoopUm, 300.0);
    for (size_t i = 0; i < loops[0].size(); ++i) {
        const IntPoint& p = loops[0][i];
        if (p.X > 9500 && p.X < 10500) {
            EXPECT_NEAR(widths[0][i], kLoopUm, 1.0) << p.X;
        } else if (p.X > 3000 && p.X < 6000) {
            EXPECT_NEAR(widths[0][i], 700.0, 1.0) << p.X;
        }
    }
}

// A hollow letter's wall loops: two outer loops 0.5 mm wide along a solid bar 20 mm long (a crossbar a
// little narrower than their beads and a strip's least line) widen to meet in its middle, their outer sides
// on its faces. Loops whose beads already meet, or that lie apart across air between two bars, stay as
// they are and get no widths.
TEST(StrokeLoopsTest, AHollowLettersLoopsCloseOnlyTheSlitsInsideTheLetter)
{
    constexpr double kLoopUm = 500.0, kSlitUm = 300.0, kInsetMm = kLoopUm / 2000.0;
    struct Case {
        const char* name;
        double barMm;
        bool split;        // two bars 0.1 mm apart in place of one: air between the loops
        double widthUm;    // of the loops along the bar's long sides; 0 for none
    };
    for (const Case& c : {Case{"crossbar", 1.29, false, 645.0}, Case{"beads meet", 1.0, false, 0.0},
                          Case{"across air", 1.29, true, 0.0}}) {
        SCOPED_TRACE(c.name);
        // Each loop runs round a counter 3 mm tall on its side of the bar.
        Paths loops{rectangleUm(kInsetMm, -3.0, 20.0 - kInsetMm, kInsetMm),
                    rectangleUm(kInsetMm, c.barMm - kInsetMm, 20.0 - kInsetMm, c.barMm + 3.0)};
        const double half = (c.barMm - 0.1) / 2.0;
        const Paths section = c.split ? Paths{rectangleUm(0.0, 0.0, 20.0, half), rectangleUm(0.0, half + 0.1, 20.0, c.barMm)}
                                      : Paths{rectangleUm(0.0, 0.0, 20.0, c.barMm)};
        const Paths before = loops;
        const std::vector<std::vector<double>> widths = rarorara::closeWallSlits(loops, {}, kLoopUm, kSlitUm, section, section);
        if (c.widthUm == 0.0) {
            EXPECT_TRUE(widths.empty());
            EXPECT_EQ(loops, before);
            continue;
        }
        ASSERT_EQ(widths.size(), 2u);
        int middlePoints = 0;
        for (size_t loop = 0; loop < 2; ++loop)
            for (size_t i = 0; i < loops[loop].size(); ++i) {
                const IntPoint& p = loops[loop][i];
                const IntPoint& next = loops[loop][(i + 1) % loops[loop].size()];
                const bool facing = loop == 0 ? p.Y > 0 && next.Y > 0 : p.Y < 1290 && next.Y < 1290;
                if (p.X < 5000 || p.X > 15000 || next.X < 5000 || next.X > 15000 || !facing)
                    continue;
                ++middlePoints;
                EXPECT_NEAR(widths[loop][i], c.widthUm, 6.0);
                const double fromFace = loop == 0 ? double(p.Y) : c.barMm * 1000.0 - double(p.Y);
                EXPECT_NEAR(fromFace + widths[loop][i] / 2.0, c.barMm * 500.0, 6.0) << "the beads meet in the middle";
            }
        EXPECT_GT(middlePoints, 20);
    }
}
