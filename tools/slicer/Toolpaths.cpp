#include "Toolpaths.h"

#include "Regions.h"
#include "StripFill.h"
#include "StrokeLoops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rarorara {

namespace {

// Of a path width: a wall measured on the layers falls a hair short of its true width; a wall this close
// under a tie still rounds up to the loops it was built for.
constexpr double kTieSlack = 0.01;
// µm: a wall loop's points this close to the line through their neighbours go; the loop strays from the
// letter's face by a fortieth of the narrowest pen at most, and a printer gets far fewer, longer moves.
constexpr double kLoopNoiseUm = 10.0;
// A loop's corners are arcs of points a pen's tenth or so apart (segments under 200 µm); a printer lays
// such a corner as well from the one point where its sides meet, which keeps the loop's inset from the
// outline but for the micrometres' rounding (2 µm), and it takes one move in place of several.
constexpr CornerRule kCornerRule{200.0, 2.0, 2.0};
// A loop with loops on both sides (the middle of three) turns a concave corner (a counter's, whose point lies
// a little farther from the outline than the arc) at one point too, where that point strays towards the
// next loop by no more than the loops stray where their points near the line are dropped. The loops beside
// the face, the hollow or the strips keep their arcs there.
constexpr CornerRule kMiddleCornerRule{200.0, 2.0, kLoopNoiseUm};

// `count` loops of `widthUm` inside the part, outermost first; a part too thin for the first is printed
// along a quarter-width inset or its outline.
void addPerimeters(const Paths& part, int count, double widthUm, Paths& perimeters)
{
    if (count <= 0)
        return;
    const Paths first = offsetPaths(part, -widthUm / 2.0);
    if (first.empty()) {
        const Paths thin = offsetPaths(part, -widthUm / 4.0);
        const Paths& fallback = thin.empty() ? part : thin;
        perimeters.insert(perimeters.end(), fallback.begin(), fallback.end());
        return;
    }
    perimeters.insert(perimeters.end(), first.begin(), first.end());
    for (int shell = 1; shell < count; ++shell) {
        const Paths inset = offsetPaths(part, -(widthUm / 2.0 + shell * widthUm));
        if (inset.empty())
            return;
        perimeters.insert(perimeters.end(), inset.begin(), inset.end());
    }
}

IntPoint rotate(const IntPoint& p, double cosA, double sinA)
{
    return {std::llround(p.X * cosA - p.Y * sinA), std::llround(p.X * sinA + p.Y * cosA)};
}

Paths rotatePaths(const Paths& paths, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Paths out = paths;
    for (Path& path : out)
        for (IntPoint& p : path)
            p = rotate(p, c, s);
    return out;
}

// Parallel lines `spacing` apart at `angle`, clipped to the area, in a back-and-forth order.
Paths hatch(const Paths& area, double spacingUm, double angle)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(rotatePaths(area, -angle), ClipperLibX::ptClip, true);
    const ClipperLibX::IntRect bounds = clipper.GetBounds();
    const auto firstRow = static_cast<long long>(std::ceil(bounds.top / spacingUm));
    const auto lastRow = static_cast<long long>(std::floor(bounds.bottom / spacingUm));
    for (long long row = firstRow; row <= lastRow; ++row) {
        const ClipperLibX::cInt y = std::llround(row * spacingUm);
        clipper.AddPath(Path{{bounds.left - 10, y}, {bounds.right + 10, y}}, ClipperLibX::ptSubject, false);
    }
    ClipperLibX::PolyTree tree;
    clipper.Execute(ClipperLibX::ctIntersection, tree, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    Paths lines;
    ClipperLibX::OpenPathsFromPolyTree(tree, lines);

    for (Path& line : lines)
        if (line.back().X < line.front().X)
            std::reverse(line.begin(), line.end());
    std::sort(lines.begin(), lines.end(), [](const Path& a, const Path& b) {
        return a.front().Y != b.front().Y ? a.front().Y < b.front().Y : a.front().X < b.front().X;
    });
    // Every other row runs backwards, so the lines join up without long travels.
    bool backwards = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines[i].front().Y != lines[i - 1].back().Y && lines[i].front().Y != lines[i - 1].front().Y)
            backwards = !backwards;
        if (backwards)
            std::reverse(lines[i].begin(), lines[i].end());
    }
    return rotatePaths(lines, angle);
}

// Lines at the infill density and the layer's angle over the area.
Paths infillLines(const Paths& area, const SliceSettings& settings, int layerIndex)
{
    if (settings.infillDensity <= 0.0f || area.empty())
        return {};
    const double angle =
        (settings.infillStartAngle + settings.infillCrossAngle * (layerIndex % 2)) * std::numbers::pi / 180.0;
    return hatch(area, settings.pathWidth * 1000.0 / settings.infillDensity, angle);
}

// Solid lines `spacingUm` apart over the area in the direction (in steps of `angleStep` degrees) that makes
// them shortest.
Paths shortestLines(const Paths& area, double spacingUm, int angleStep)
{
    const int step = std::max(1, angleStep);
    Paths best;
    double bestMean = 0.0;
    for (int degrees = 0; degrees < 180; degrees += step) {
        Paths lines = hatch(area, spacingUm, degrees * std::numbers::pi / 180.0);
        if (lines.empty())
            continue;
        double length = 0.0;
        for (const Path& line : lines)
            for (size_t i = 1; i < line.size(); ++i)
                length += std::hypot(double(line[i].X - line[i - 1].X), double(line[i].Y - line[i - 1].Y));
        const double mean = length / static_cast<double>(lines.size());
        if (best.empty() || mean < bestMean) {
            best = std::move(lines);
            bestMean = mean;
        }
    }
    return best;
}

} // namespace

Paths addWallLoops(const Paths& part, const std::vector<Paths>& hollow, int count, double widthUm, Paths& perimeters)
{
    const SectionEdges edges(part, hollow);
    std::vector<Paths> beads;
    for (int k = 0; k < count; ++k) {
        Paths centre = loopCentre(part, (k + 0.5) * widthUm, widthUm);
        for (Path& loop : centre) {
            mergeCorners(loop, edges, (k + 0.5) * widthUm, widthUm,
                         k > 0 && k + 1 < count ? kMiddleCornerRule : kCornerRule);
            dropPointsNearTheLine(loop, kLoopNoiseUm, true);
        }
        if (centre.empty())
            break;
        perimeters.insert(perimeters.end(), centre.begin(), centre.end());
        beads.push_back(clipped(roundOffset(centre, widthUm / 2.0), roundOffset(centre, -widthUm / 2.0),
                                ClipperLibX::ctDifference));
    }
    return united(beads);
}

void removeNoise(Paths& loops)
{
    ClipperLibX::CleanPolygons(loops, kNoiseUm);
    std::erase_if(loops, [](const Path& loop) { return loop.size() < 3; });
}

RegionToolpaths buildToolpaths(const Paths& region, const SliceSettings& settings, int layerIndex)
{
    RegionToolpaths paths;
    const double width = settings.pathWidth * 1000.0;
    paths.perimeterWidthMm = settings.pathWidth;
    for (const Paths& part : splitIntoParts(region))
        addPerimeters(part, settings.shellCount, width, paths.perimeters);
    const double inset = settings.shellCount > 0 ? settings.shellCount * width : width / 2.0;
    paths.infill = infillLines(offsetPaths(region, -inset), settings, layerIndex);
    return paths;
}

RegionToolpaths buildWallToolpaths(const LayerWalls& walls, double wallUm, const Paths& hollowBelow,
                                   const SliceSettings& settings, int layerIndex)
{
    RegionToolpaths paths;
    const double pathUm = settings.pathWidth * 1000.0;
    // The wall's width is measured from the layers and may fall a hair short: a tie still rounds up.
    const int loops = std::max(1, static_cast<int>(std::floor(wallUm / pathUm + 0.5 + kTieSlack)));
    const double loopUm = wallUm / loops;
    paths.perimeterWidthMm = loopUm / 1000.0;
    std::vector<Paths> beads;
    const std::vector<Paths> hollow = splitIntoParts(walls.hollow);
    for (const Paths& part : splitIntoParts(walls.outline))
        beads.push_back(addWallLoops(part, hollow, loops, loopUm, paths.perimeters));

    // Inside the walls, away from the hollow: faces and filled parts.
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(roundOffset(walls.outline, -wallUm), ClipperLibX::ptSubject, true);
    clipper.AddPaths(roundOffset(walls.hollow, pathUm / 2.0), ClipperLibX::ptClip, true);
    Paths area;
    clipper.Execute(ClipperLibX::ctDifference, area, ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero);
    removeNoise(area);
    // A sliver of it narrower than a pen (where a stroke is a little wider than the walls) would get infill
    // lines cut to dabs across it: it is left to the strips, filled along their length.
    area = roundOffset(roundOffset(area, -pathUm / 2.0), pathUm / 2.0);
    // The walls where the loops leave strips: strokes narrower than the loops that fit in them.
    const Paths section = clipped(walls.outline, walls.hollow, ClipperLibX::ctDifference);
    const Paths band = clipped(section, area, ClipperLibX::ctDifference);
    const Paths bare = clipped(band, united(beads), ClipperLibX::ctDifference);
    addStripLines(bare, section, paths.perimeters, loopUm, settings, paths.strips);
    // Two strokes' loops lying apart by less than a loop and half a pen leave no room for a strip's line
    // between them (StripFill.h): they take the room themselves.
    // A hollow letter's loops close the slits they leave where no strip's line fits.
    paths.perimeterWidthsUm = walls.solidStrokes
                                  ? followStrokeWidths(paths.perimeters, paths.strips, loopUm, pathUm / 2.0)
                                  : closeWallSlits(paths.perimeters, paths.strips, loopUm, pathUm / 2.0, section, bare);
    const Paths bridged = settings.bridge.enable ? clipped(area, hollowBelow, ClipperLibX::ctIntersection) : Paths{};
    if (regionAreaMm2(bridged) >= settings.bridge.minArea) {
        paths.bridges = shortestLines(bridged, pathUm, settings.bridge.angleStep);
        area = clipped(area, bridged, ClipperLibX::ctDifference);
    }
    paths.infill = infillLines(area, settings, layerIndex);
    return paths;
}

} // namespace rarorara
