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
