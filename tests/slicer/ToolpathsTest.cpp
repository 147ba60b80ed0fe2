#include "SlicerInputs.h"
#include "Toolpaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using rarorara::buildToolpaths;
using rarorara::SliceSettings;
using slicertest::rectangleUm;

namespace {

double totalLength(const Paths& paths, bool closed)
{
    double length = 0.0;
    for (const Path& path : paths)
        for (size_t i = 1; i < path.size() + (closed ? 1 : 0); ++i) {
            const IntPoint& a = path[i - 1];
            const IntPoint& b = path[i % path.size()];
            length += std::hypot(double(b.X - a.X), double(b.Y - a.Y)) / 1000.0;
        }
    return length;
}

} // namespace

TEST(ToolpathsTest, PerimetersAndInfillFollowTheSettings)
{
    SliceSettings settings;
    settings.shellCount = 2;
    struct Case {
        float density;
        bool expectInfill;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}, Case{1.0f, true}}) {
        settings.infillDensity = c.density;
        const auto paths = buildToolpaths({rectangleUm(0, 0, 10, 10)}, settings, 0);
        EXPECT_EQ(paths.perimeters.size(), 2u);
        EXPECT_EQ(!paths.infill.empty(), c.expectInfill) << c.density;
        // Full density covers the area inside the perimeters: 8.4 x 8.4 mm at 0.4 mm spacing.
        if (c.density == 1.0f) {
            EXPECT_NEAR(totalLength(paths.infill, false) * 0.4, 8.4 * 8.4, 0.1 * 8.4 * 8.4);
        }
    }
}

TEST(ToolpathsTest, ThinPartsArePrintedRatherThanDropped)
{
    SliceSettings settings;
    settings.shellCount = 3;
    settings.infillDensity = 1.0f;
    // 0.3 mm: a quarter-width inset still fits; 0.15 mm: printed along its outline.
    for (double width : {0.3, 0.15}) {
        const auto paths = buildToolpaths({rectangleUm(0, 0, width, 10)}, settings, 1);
        ASSERT_EQ(paths.perimeters.size(), 1u) << width;
        for (const IntPoint& p : paths.perimeters[0]) {
            EXPECT_GE(p.X, 0);
            EXPECT_LE(p.X, std::llround(width * 1000));
        }
        EXPECT_GT(totalLength(paths.perimeters, true), 18.0) << width;
    }
}

TEST(ToolpathsTest, NoisePointsWithinFiveMicrometresAreRemoved)
{
    // A 10 mm square (micrometres) whose bottom edge carries a point 2 um off the edge and a near-duplicate
    // of it, and whose right edge has a real bulge of 20 um; and a tiny loop smaller than the noise.
    Paths loops{{{0, 0}, {5000, 2}, {5003, 1}, {10000, 0}, {10020, 5000}, {10000, 10000}, {0, 10000}},
                {{50000, 50000}, {50003, 50000}, {50003, 50004}}};
    rarorara::removeNoise(loops);
    ASSERT_EQ(loops.size(), 1u);
    Path& square = loops[0];
    const auto start = std::find(square.begin(), square.end(), IntPoint{0, 0});
    ASSERT_NE(start, square.end());
    std::rotate(square.begin(), start, square.end());
    EXPECT_EQ(square, (Path{{0, 0}, {10000, 0}, {10020, 5000}, {10000, 10000}, {0, 10000}}));
}

// A wall 1 mm wide at a 0.6 mm pen takes two loops of 0.5 mm. A solid stroke too narrow for the second loop
// gets no loop folded onto itself: the first loop alone, the strip it leaves (0.7 mm) filled by one line as
// wide along its middle, never by lines across it, at least half a width from the loop. A stroke with room
// for both loops leaves no strip.
TEST(ToolpathsTest, NarrowStrokesGetOneLineAlongTheirStripNotFoldedLoops)
{
    SliceSettings settings;
    settings.pathWidth = 0.6f;
    settings.infillDensity = 0.2f;
    struct Case {
        double strokeMm;
        size_t loops;
        bool strips;
    };
    for (const Case& c : {Case{1.7, 1, true}, Case{3.0, 2, false}}) {
        rarorara::LayerWalls walls;
        walls.outline = {rectangleUm(0, 0, c.strokeMm, 20)};
        const auto paths = rarorara::buildWallToolpaths(walls, 1000.0, {}, settings, 1);
        EXPECT_EQ(paths.perimeters.size(), c.loops) << c.strokeMm;
        EXPECT_EQ(!paths.strips.empty(), c.strips) << c.strokeMm;
        for (const rarorara::WidthLines& strip : paths.strips) {
            EXPECT_NEAR(strip.widthMm, 0.7, 0.02) << c.strokeMm;
            ASSERT_EQ(strip.lines.size(), 1u) << c.strokeMm;
            // Along the middle of the stroke, the whole of its length but for the loop's ends; its two ends are
            // corners of the quarter-pen sliver it was found in.
            const Path& line = strip.lines.front();
            for (size_t i = 0; i < line.size(); ++i)
                EXPECT_NEAR(line[i].X / 1000.0, c.strokeMm / 2.0, i == 0 || i + 1 == line.size() ? 0.08 : 0.02)
                    << c.strokeMm;
            EXPECT_GT(totalLength(strip.lines, false), 18.0) << c.strokeMm;
        }
    }
}

// A stroke narrower than half a pen, alone or off the end of a wide one, gets one line of half a pen along
// its middle; a wide stroke's corners get none.
TEST(ToolpathsTest, StrokesNarrowerThanHalfAPenGetOneHalfPenLineAlongTheirMiddle)
{
    SliceSettings settings;
    settings.pathWidth = 0.6f;
    const std::pair<double, bool> strokes[] = {{0.2, false}, {0.08, false}, {0.25, true}};  // width, beside a wide one
    for (const auto& [strokeMm, besideWide] : strokes) {
        const Path stroke = rectangleUm(0, -strokeMm / 2.0, besideWide ? 6.1 : 6.0, strokeMm / 2.0);
        rarorara::LayerWalls walls;
        walls.outline = besideWide ? rarorara::roundOffset({stroke, rectangleUm(6, -2, 10, 2)}, 0.0) : Paths{stroke};
        const auto paths = rarorara::buildWallToolpaths(walls, 1000.0, {}, settings, 1);
        const auto hairline = std::find_if(paths.strips.begin(), paths.strips.end(), [](const auto& strip) {
            return std::fabs(strip.widthMm - 0.3) < 1e-6;
        });
        ASSERT_NE(hairline, paths.strips.end()) << strokeMm;
        double along = 0.0;
        for (const Path& line : hairline->lines) {
            for (const IntPoint& p : line)
                if (p.X < 5800) {
                    EXPECT_NEAR(p.Y / 1000.0, 0.0, 0.02) << strokeMm;
                    EXPECT_GE(p.X, 0) << strokeMm;
                }
            along += totalLength({line}, false);
        }
        EXPECT_GT(along, 5.0) << strokeMm;
    }
    rarorara::LayerWalls wide;
    wide.outline = {rectangleUm(0, 0, 1.7, 20)};
    for (const rarorara::WidthLines& strip : rarorara::buildWallToolpaths(wide, 1000.0, {}, settings, 1).strips)
        EXPECT_GT(strip.widthMm, 0.3 + 1e-6) << "a hairline in a wide stroke";
}

namespace {

// What the beads of the tool paths cover: the loops and closed strips as closed lines, the other lines with
// round ends, each as wide as it is printed.
Paths beadsOf(const rarorara::RegionToolpaths& paths)
{
    ClipperLibX::Clipper all;
    const auto add = [&all](const Paths& lines, double widthMm, bool closed) {
        ClipperLibX::ClipperOffset offset(2.0, 5.0);
        offset.AddPaths(lines, ClipperLibX::jtRound, closed ? ClipperLibX::etClosedLine : ClipperLibX::etOpenRound);
        Paths bead;
        offset.Execute(bead, widthMm * 500.0);
        all.AddPaths(bead, ClipperLibX::ptSubject, true);
    };
    add(paths.perimeters, paths.perimeterWidthMm, true);
    for (const rarorara::WidthLines& strip : paths.strips)
        add(strip.lines, strip.widthMm, strip.closed);
    Paths covered;
    all.Execute(ClipperLibX::ctUnion, covered, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return covered;
}

double areaOf(const Paths& a, const Paths& b, ClipperLibX::ClipType operation)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(a, ClipperLibX::ptSubject, true);
    clipper.AddPaths(b, ClipperLibX::ptClip, true);
    Paths out;
    clipper.Execute(operation, out, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return rarorara::regionAreaMm2(out);
}

} // namespace

// A stem 1.6 mm wide (two walls) on a foot serif 1.04 mm tall, walls 0.8 mm at a 0.6 mm pen: the wall's one loop fits
// the stem but not the serif. Each half of the serif gets a loop of its own, two lines across it of about
// half its height, and the beads fill the letter without leaving it or folding onto each other.
TEST(ToolpathsTest, SerifsTooThinForTheWallLoopGetALoopAlongThem)
{
    SliceSettings settings;
    settings.pathWidth = 0.6f;
    rarorara::LayerWalls walls;
    walls.outline = rarorara::roundOffset({rectangleUm(2.0, 0.0, 3.6, 10.0), rectangleUm(0.0, 0.0, 5.6, 1.04)}, 0.0);
    const auto paths = rarorara::buildWallToolpaths(walls, 800.0, {}, settings, 1);
    std::size_t serifLoops = 0;
    for (const rarorara::WidthLines& strip : paths.strips)
        if (strip.closed) {
            serifLoops += strip.lines.size();
            EXPECT_NEAR(strip.widthMm, 0.52, 0.05);
        }
    EXPECT_EQ(serifLoops, 2u);
    const Paths beads = beadsOf(paths);
    const double area = rarorara::regionAreaMm2(walls.outline);
    EXPECT_LE(areaOf(walls.outline, beads, ClipperLibX::ctDifference), 0.03 * area) << "left without a bead";
    EXPECT_LE(areaOf(beads, walls.outline, ClipperLibX::ctDifference), 0.01 * area) << "beads outside";
}

// A stem 1.2 mm wide on a foot serif 0.62 mm tall, walls 0.6 mm at a 0.6 mm pen: the serif's halves beside
// the stem are strips for one line each, which runs straight along the serif's middle and ends where the
// tip of its bead meets the serif's end, not past it.
TEST(ToolpathsTest, AThinSerifsLineRunsAlongItsMiddleAndEndsInsideIt)
{
    SliceSettings settings;
    settings.pathWidth = 0.6f;
    rarorara::LayerWalls walls;
    walls.outline = rarorara::roundOffset({rectangleUm(2.0, 0.0, 3.2, 8.0), rectangleUm(0.0, 0.0, 5.2, 0.62)}, 0.0);
    const auto paths = rarorara::buildWallToolpaths(walls, 600.0, {}, settings, 1);
    std::size_t serifLines = 0;
    for (const rarorara::WidthLines& strip : paths.strips)
        for (const Path& line : strip.lines) {
            ++serifLines;
            const double halfMm = strip.widthMm / 2.0;
            for (const IntPoint& p : line) {
                EXPECT_NEAR(p.Y / 1000.0, 0.31, 0.02) << "along the serif's middle";
                EXPECT_GE(p.X / 1000.0, halfMm - 0.01) << "the bead's tip inside the serif's end";
                EXPECT_LE(p.X / 1000.0, 5.2 - halfMm + 0.01) << "the bead's tip inside the serif's end";
            }
        }
    EXPECT_EQ(serifLines, 2u);
    const Paths beads = beadsOf(paths);
    const double area = rarorara::regionAreaMm2(walls.outline);
    EXPECT_LE(areaOf(beads, walls.outline, ClipperLibX::ctDifference), 0.01 * area) << "beads outside";
    EXPECT_LE(areaOf(walls.outline, beads, ClipperLibX::ctDifference), 0.03 * area) << "left without a bead";
}

// Two hollow square letters 10 mm wide, walls 0.8 mm at a 0.4 mm pen: two loops each, side by side. The
// diagonal from a loop's corner to the corner of the loop inside it is no slit between beads: every loop
// keeps its four corner points and one bead width all round, 16 moves a layer.
TEST(ToolpathsTest, SquareLettersLoopsKeepOnePointAtEachCornerAndOneWidth)
{
    SliceSettings settings;
    settings.pathWidth = 0.4f;
    rarorara::LayerWalls walls;
    walls.outline = {rectangleUm(0, 0, 10, 10), rectangleUm(11, 0, 21, 10)};
    walls.hollow = {rectangleUm(0.8, 0.8, 9.2, 9.2, true), rectangleUm(11.8, 0.8, 20.2, 9.2, true)};
    const auto paths = rarorara::buildWallToolpaths(walls, 800.0, {}, settings, 1);
    ASSERT_EQ(paths.perimeters.size(), 4u);
    for (const Path& loop : paths.perimeters)
        EXPECT_EQ(loop.size(), 4u);
    EXPECT_DOUBLE_EQ(paths.perimeterWidthMm, 0.4);
    for (const std::vector<double>& widths : paths.perimeterWidthsUm)
        for (const double width : widths)
            EXPECT_DOUBLE_EQ(width, 400.0);
}

// A square letter's wall loop turns its corners at one point each, as far inside both faces as the loop's
// inset; a round letter's loop keeps its curve.
TEST(ToolpathsTest, AWallLoopTurnsASquareCornerAtOnePoint)
{
    SliceSettings settings;
    settings.pathWidth = 0.6f;
    rarorara::LayerWalls walls;
    walls.outline = {rectangleUm(0, 0, 10, 10)};
    walls.hollow = {rectangleUm(0.6, 0.6, 9.4, 9.4, true)};
    const auto square = rarorara::buildWallToolpaths(walls, 600.0, {}, settings, 1);
    ASSERT_EQ(square.perimeters.size(), 1u);
    EXPECT_EQ(square.perimeters[0].size(), 4u);
    for (const IntPoint& corner : square.perimeters[0])
        for (const double fromFace : {double(corner.X), double(corner.Y), 10000.0 - corner.X, 10000.0 - corner.Y})
            EXPECT_TRUE(std::fabs(fromFace - 300.0) < 10.0 || fromFace > 5000.0) << corner.X << "," << corner.Y;
    rarorara::LayerWalls ring;
    Path circle;
    for (int i = 0; i < 180; ++i)
        circle.push_back({std::llround(5000.0 + 5000.0 * std::cos(i * M_PI / 90.0)),
                          std::llround(5000.0 + 5000.0 * std::sin(i * M_PI / 90.0))});
    ring.outline = {circle};
    const auto round = rarorara::buildWallToolpaths(ring, 600.0, {}, settings, 1);
    ASSERT_FALSE(round.perimeters.empty());
    for (const IntPoint& p : round.perimeters.front())
        EXPECT_NEAR(std::hypot(p.X - 5000.0, p.Y - 5000.0), 4700.0, 15.0) << "a circle's loop stays on its circle";
}
