#include "Toolpaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rarorara {

namespace {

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

void addPerimeters(const Paths& part, const SliceSettings& settings, Paths& perimeters)
{
    if (settings.shellCount <= 0)
        return;
    const double width = settings.pathWidth * 1000.0;
    const Paths first = offsetPaths(part, -width / 2.0);
    if (first.empty()) {
        const Paths thin = offsetPaths(part, -width / 4.0);
        const Paths& fallback = thin.empty() ? part : thin;
        perimeters.insert(perimeters.end(), fallback.begin(), fallback.end());
        return;
    }
    perimeters.insert(perimeters.end(), first.begin(), first.end());
    for (int shell = 1; shell < settings.shellCount; ++shell) {
        const Paths inset = offsetPaths(part, -(width / 2.0 + shell * width));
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

} // namespace

void removeNoise(Paths& loops)
{
    ClipperLibX::CleanPolygons(loops, kNoiseUm);
    std::erase_if(loops, [](const Path& loop) { return loop.size() < 3; });
}

RegionToolpaths buildToolpaths(const Paths& region, const SliceSettings& settings, int layerIndex)
{
    RegionToolpaths paths;
    for (const Paths& part : splitIntoParts(region))
        addPerimeters(part, settings, paths.perimeters);

    if (settings.infillDensity > 0.0f) {
        const double width = settings.pathWidth * 1000.0;
        const double inset = settings.shellCount > 0 ? settings.shellCount * width : width / 2.0;
        const Paths area = offsetPaths(region, -inset);
        const double angle = (settings.infillStartAngle + settings.infillCrossAngle * (layerIndex % 2)) *
                             std::numbers::pi / 180.0;
        if (!area.empty())
            paths.infill = hatch(area, width / settings.infillDensity, angle);
    }
    return paths;
}

} // namespace rarorara
