#include "Walls.h"

#include "Toolpaths.h"

#include <algorithm>
#include <cmath>

namespace rarorara {

namespace {

constexpr double kNearBands = 1.5;    // a hole this many band widths from the outer contour is across one
constexpr double kSameBand = 1.1;     // band widths within this factor count as one
constexpr double kSharedShare = 0.2;  // share of the ringed parts that must agree on the wall's band
constexpr double kArcToleranceUm = 5.0;

double loopLength(const Path& loop)
{
    double length = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const IntPoint& a = loop[i];
        const IntPoint& b = loop[(i + 1) % loop.size()];
        length += std::hypot(double(b.X - a.X), double(b.Y - a.Y));
    }
    return length;
}

double openLength(const Path& line)
{
    double length = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        length += std::hypot(double(line[i].X - line[i - 1].X), double(line[i].Y - line[i - 1].Y));
    return length;
}

void regionTree(const Paths& region, ClipperLibX::PolyTree& tree)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    clipper.Execute(ClipperLibX::ctUnion, tree, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
}

// Twice the area over the boundary's length of every part with holes: the width of a band.
void collectBandWidths(const ClipperLibX::PolyTree& tree, std::vector<double>& widths)
{
    for (const ClipperLibX::PolyNode* part = tree.GetFirst(); part; part = part->GetNext()) {
        if (part->IsHole() || part->Childs.empty())
            continue;
        double area = std::fabs(ClipperLibX::Area(part->Contour));
        double boundary = loopLength(part->Contour);
        for (const ClipperLibX::PolyNode* hole : part->Childs) {
            area -= std::fabs(ClipperLibX::Area(hole->Contour));
            boundary += loopLength(hole->Contour);
        }
        if (boundary > 0.0 && area > 0.0)
            widths.push_back(2.0 * area / boundary);
    }
}

// The hollows among the holes of the tree's parts, even-odd. Parts lie in air or in a hollow; a hole across
// one band from its part's outer contour is of the other kind, any other hole of the same kind.
Paths findHollows(const ClipperLibX::PolyTree& tree, double bandUm)
{
    Paths hollows;
    std::vector<std::pair<const ClipperLibX::PolyNode*, bool>> containers{{&tree, false}};  // with: is hollow
    while (!containers.empty()) {
        const auto [container, inHollow] = containers.back();
        containers.pop_back();
        for (const ClipperLibX::PolyNode* part : container->Childs) {
            const Paths near = roundOffset({part->Contour}, -kNearBands * bandUm);
            for (const ClipperLibX::PolyNode* hole : part->Childs) {
                const bool acrossBand = shareOutside(hole->Contour, near) >= 0.5;
                const bool hollow = acrossBand != inHollow;
                if (hollow) {
                    hollows.push_back(hole->Contour);
                    for (const ClipperLibX::PolyNode* island : hole->Childs)
                        hollows.push_back(island->Contour);
                }
                containers.emplace_back(hole, hollow);
            }
        }
    }
    return hollows;
}

} // namespace

double shareOutside(const Path& loop, const Paths& inner)
{
    const double total = loopLength(loop);
    if (inner.empty() || total <= 0.0)
        return 1.0;
    Path line = loop;
    line.push_back(loop.front());
    ClipperLibX::Clipper clipper;
    clipper.AddPath(line, ClipperLibX::ptSubject, false);
    clipper.AddPaths(inner, ClipperLibX::ptClip, true);
    ClipperLibX::PolyTree tree;
    clipper.Execute(ClipperLibX::ctDifference, tree, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    Paths outside;
    ClipperLibX::OpenPathsFromPolyTree(tree, outside);
    double length = 0.0;
    for (const Path& piece : outside)
        length += openLength(piece);
    return length / total;
}

double regionAreaMm2(const Paths& region)
{
    double area = 0.0;
    for (const Path& path : region)
        area += ClipperLibX::Area(path);
    return std::fabs(area) / 1.0e6;
}

Paths roundOffset(const Paths& region, double distanceUm)
{
    ClipperLibX::ClipperOffset offset(2.0, kArcToleranceUm);
    offset.AddPaths(region, ClipperLibX::jtRound, ClipperLibX::etClosedPolygon);
    Paths out;
    offset.Execute(out, distanceUm);
    removeNoise(out);
    return out;
}

std::optional<double> sharedBandWidth(const std::vector<const Paths*>& regions)
{
    std::vector<double> widths;
    for (const Paths* region : regions) {
        ClipperLibX::PolyTree tree;
        regionTree(*region, tree);
        collectBandWidths(tree, widths);
    }
    if (widths.empty())
        return std::nullopt;
    std::sort(widths.begin(), widths.end());
    const size_t needed = std::max<size_t>(1, static_cast<size_t>(std::ceil(kSharedShare * widths.size())));
    for (size_t i = 0; i < widths.size(); ++i) {
        const auto end = std::upper_bound(widths.begin() + i, widths.end(), widths[i] * kSameBand);
        const size_t count = static_cast<size_t>(end - (widths.begin() + i));
        if (count >= needed)
            return widths[i + count / 2];
    }
    return widths.front();
}

LayerWalls findWalls(const Paths& region, double bandUm, double narrowedUm)
{
    ClipperLibX::PolyTree tree;
    regionTree(region, tree);
    const Paths hollows = findHollows(tree, bandUm);

    LayerWalls walls;
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    clipper.AddPaths(hollows, ClipperLibX::ptClip, true);
    clipper.Execute(ClipperLibX::ctUnion, walls.outline, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    removeNoise(walls.outline);
    if (!hollows.empty()) {
        Paths united;
        regionTree(hollows, tree);
        ClipperLibX::PolyTreeToPaths(tree, united);
        walls.hollow = narrowedUm > 0.0 ? roundOffset(united, -narrowedUm) : united;
    }
    return walls;
}

} // namespace rarorara
