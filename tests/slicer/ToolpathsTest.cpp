#include "RoundedWalls.h"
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

// Hollow rounded polygons whatever their corners' radius, wall and pen: every point of the wall's loops lies
// inside the section (between the outline and the hollow) and at least half a bead from its edges, but for
// the round offsets' arcs, so that no bead leaves the letter; where the point where a corner's sides meet
// would not (a corner rounded a little wider than the loop's inset), the loop keeps its arc. Every 50 µm of
// radius from 0.1 to 3 mm, and every 5 µm round the radii where a corner's point once fell outside (the
// bench sweeps every 5 µm of the whole range: BM_WallCornerSweep).
TEST(ToolpathsTest, NoWallPointLiesOutsideARoundedCorner)
{
    struct Band {
        int sides;
        double radiusUm;
    };
    const Band once[] = {{3, 610}, {3, 905}, {3, 1075}, {3, 2700}, {4, 2330}, {4, 2505}, {5, 1880}};
    for (const int sides : {3, 4, 5, 6, 8})
        for (const double wallUm : {800.0, 1200.0})
            for (const double penUm : {400.0, 600.0}) {
                std::vector<double> radii;
                for (double radiusUm = 100.0; radiusUm <= 3000.0; radiusUm += 50.0)
                    radii.push_back(radiusUm);
                for (const Band& band : once)
                    for (double radiusUm = band.radiusUm - 25.0; band.sides == sides && radiusUm <= band.radiusUm + 25.0;
                         radiusUm += 5.0)
                        radii.push_back(radiusUm);
                for (const double radiusUm : radii)
                    for (const slicertest::StrayPoint& stray : slicertest::strayRoundedWallPoints(sides, radiusUm, wallUm, penUm))
                        ADD_FAILURE() << sides << " sides, radius " << radiusUm << " um, wall " << wallUm << ", pen "
                                      << penUm << ": (" << stray.point.X << ", " << stray.point.Y << ") "
                                      << (stray.inside ? "inside, " : "outside, ") << stray.fromEdgesUm
                                      << " um from the edges, half a bead " << stray.halfBeadUm;
            }
}

// A square letter with a round counter (32 corners) and a hollow letter's wall of three loops (1 mm wide):
// the loops turn round the counter's corners at one point each, the middle one too, so that a printer gets
// one move a side; the innermost, beside the hollow (rounded there, as a wall narrowed on its hollow side
// leaves it), keeps its arcs.
TEST(ToolpathsTest, AMiddleLoopTurnsACountersCornersAtOnePoint)
{
    constexpr size_t kCorners = 32;
    Path counter = slicertest::roundedPolygonUm(int(kCorners), 10000.0, 0.0);
    std::reverse(counter.begin(), counter.end());
    const Paths part{rectangleUm(-20, -20, 20, 20), counter};
    constexpr double kWallUm = 1000.0, kLoopUm = kWallUm / 3.0;
    const Paths hollow = rarorara::roundOffset(part, -kWallUm);
    const Paths loops = slicertest::wallLoops(part, hollow, 3, kLoopUm);
    // Round the counter, nearest first.
    std::vector<size_t> roundCounter;
    for (const Path& loop : loops)
        if (std::all_of(loop.begin(), loop.end(), [](const IntPoint& p) { return std::hypot(p.X, p.Y) < 15000.0; }))
            roundCounter.push_back(loop.size());
    EXPECT_EQ(roundCounter, (std::vector<size_t>{kCorners, kCorners, 2 * kCorners}));
    for (const slicertest::StrayPoint& stray : slicertest::strayPoints(loops, part, hollow, 3, kLoopUm))
        ADD_FAILURE() << "(" << stray.point.X << ", " << stray.point.Y << ") " << (stray.inside ? "inside, " : "outside, ")
                      << stray.fromEdgesUm << " um from the edges";
}

// A square letter whose hollow comes within half a bead of where a corner's sides meet (a pocket in the
// wall's corner): that corner keeps its arc, the others turn at one point, and no bead reaches the pocket.
TEST(ToolpathsTest, ACornerKeepsItsArcWhereItsPointWouldComeNearTheHollow)
{
    const Paths part{rectangleUm(0, 0, 10, 10)};
    const Paths hollow{rectangleUm(0.4, 0.4, 9.6, 9.6), rectangleUm(0.02, 0.02, 0.08, 0.08)};
    const Paths loops = slicertest::wallLoops(part, hollow, 1, 400.0);
    ASSERT_EQ(loops.size(), 1u);
    const auto pointsNear = [&loops](double x, double y) {
        return std::count_if(loops[0].begin(), loops[0].end(),
                             [x, y](const IntPoint& p) { return std::hypot(p.X - x, p.Y - y) < 1000.0; });
    };
    EXPECT_GT(pointsNear(0, 0), 1) << "the corner beside the pocket";
    for (const auto& [x, y] : {std::pair{10000, 0}, {10000, 10000}, {0, 10000}})
        EXPECT_EQ(pointsNear(x, y), 1) << x << ", " << y;
    for (const slicertest::StrayPoint& stray : slicertest::strayPoints(loops, part, hollow, 1, 400.0))
        ADD_FAILURE() << "(" << stray.point.X << ", " << stray.point.Y << ") " << (stray.inside ? "inside, " : "outside, ")
                      << stray.fromEdgesUm << " um from the edges";
}
