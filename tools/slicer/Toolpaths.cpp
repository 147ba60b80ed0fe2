#include "Toolpaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rarorara {

namespace {

constexpr double kTieSlack = 0.01;  // of a path width

Paths offsetPaths(const Paths& paths, double distanceUm)
{
    ClipperLibX::ClipperOffset offset(2.0);
    offset.AddPaths(paths, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
    Paths out;
    offset.Execute(out, distanceUm);
    removeNoise(out);
    return out;
}

// Each outer contour with the holes directly inside it.
std::vector<Paths> splitIntoParts(const Paths& region)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    ClipperLibX::PolyTree tree;
    clipper.Execute(ClipperLibX::ctUnion, tree, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    std::vector<Paths> parts;
    for (ClipperLibX::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
        if (node->IsHole())
            continue;
        Paths part{node->Contour};
        for (const ClipperLibX::PolyNode* hole : node->Childs)
            part.push_back(hole->Contour);
        parts.push_back(std::move(part));
    }
    return parts;
}

using Offsetter = Paths (*)(const Paths&, double);

// `count` loops of `widthUm` inside the part, outermost first; a part too thin for the first is printed
// along a quarter-width inset or its outline.
void addPerimeters(const Paths& part, int count, double widthUm, Offsetter offset, Paths& perimeters)
{
    if (count <= 0)
        return;
    const Paths first = offset(part, -widthUm / 2.0);
    if (first.empty()) {
        const Paths thin = offset(part, -widthUm / 4.0);
        const Paths& fallback = thin.empty() ? part : thin;
        perimeters.insert(perimeters.end(), fallback.begin(), fallback.end());
        return;
    }
    perimeters.insert(perimeters.end(), first.begin(), first.end());
    for (int shell = 1; shell < count; ++shell) {
        const Paths inset = offset(part, -(widthUm / 2.0 + shell * widthUm));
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

Paths clipped(const Paths& subject, const Paths& clip, ClipperLibX::ClipType operation)
{
    if (subject.empty() || clip.empty())
        return operation == ClipperLibX::ctDifference ? subject : Paths{};
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(subject, ClipperLibX::ptSubject, true);
    clipper.AddPaths(clip, ClipperLibX::ptClip, true);
    Paths out;
    clipper.Execute(operation, out, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    removeNoise(out);
    return out;
}

// Solid lines over the area in the direction (in steps of the bridge's angle) that makes them shortest.
Paths bridgeLines(const Paths& area, const SliceSettings& settings)
{
    const double spacing = settings.pathWidth * 1000.0;
    const int step = std::max(1, settings.bridge.angleStep);
    Paths best;
    double bestMean = 0.0;
    for (int degrees = 0; degrees < 180; degrees += step) {
        Paths lines = hatch(area, spacing, degrees * std::numbers::pi / 180.0);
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
        addPerimeters(part, settings.shellCount, width, offsetPaths, paths.perimeters);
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
    for (const Paths& part : splitIntoParts(walls.outline))
        addPerimeters(part, loops, loopUm, roundOffset, paths.perimeters);

    // Inside the walls, away from the hollow: faces and filled parts.
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(roundOffset(walls.outline, -wallUm), ClipperLibX::ptSubject, true);
    clipper.AddPaths(roundOffset(walls.hollow, pathUm / 2.0), ClipperLibX::ptClip, true);
    Paths area;
    clipper.Execute(ClipperLibX::ctDifference, area, ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero);
    removeNoise(area);
    const Paths bridged = settings.bridge.enable ? clipped(area, hollowBelow, ClipperLibX::ctIntersection) : Paths{};
    if (regionAreaMm2(bridged) >= settings.bridge.minArea) {
        paths.bridges = bridgeLines(bridged, settings);
        area = clipped(area, bridged, ClipperLibX::ctDifference);
    }
    paths.infill = infillLines(area, settings, layerIndex);
    return paths;
}

} // namespace rarorara
