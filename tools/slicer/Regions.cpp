#include "Regions.h"

#include "Toolpaths.h"
#include "Walls.h"

#include <cmath>

namespace rarorara {

namespace {

// Of a line width: the least distance between the two sides of a loop. Under half a width the two sides'
// beads would overlap by more than the flow can take; the tenth above it covers what the round offsets' arcs
// and the wall loops' simplification (Toolpaths.cpp) move a side, and still lets a loop run round a narrow
// stroke's end instead of stopping short of it.
constexpr double kLeastApart = 0.6;

} // namespace

Paths offsetPaths(const Paths& paths, double distanceUm)
{
    ClipperLibX::ClipperOffset offset(2.0);
    offset.AddPaths(paths, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
    Paths out;
    offset.Execute(out, distanceUm);
    removeNoise(out);
    return out;
}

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

Paths united(const std::vector<Paths>& regions)
{
    ClipperLibX::Clipper clipper;
    for (const Paths& region : regions)
        clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    Paths out;
    clipper.Execute(ClipperLibX::ctUnion, out, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return out;
}

Paths loopCentre(const Paths& part, double insetUm, double widthUm, bool squareCorners)
{
    const double opening = kLeastApart / 2.0 * widthUm;
    return squareCorners ? offsetPaths(offsetPaths(part, -insetUm - opening), opening)
                         : roundOffset(roundOffset(part, -insetUm - opening), opening);
}

void dropPointsNearTheLine(Path& path, double toleranceUm, bool closed)
{
    Path kept;
    for (size_t i = 0; i < path.size(); ++i) {
        const bool end = i == 0 || i + 1 == path.size();
        if (!closed && end) {
            kept.push_back(path[i]);
            continue;
        }
        const IntPoint& before = kept.empty() ? path.back() : kept.back();
        const IntPoint& point = path[i];
        const IntPoint& after = path[(i + 1) % path.size()];
        const double dx = double(after.X - before.X), dy = double(after.Y - before.Y);
        const double length = std::hypot(dx, dy);
        const double off = length > 0.0 ? std::fabs(dx * double(point.Y - before.Y) - dy * double(point.X - before.X)) / length
                                        : std::hypot(double(point.X - before.X), double(point.Y - before.Y));
        if (off >= toleranceUm || (closed && path.size() - i + kept.size() <= 3))
            kept.push_back(point);
    }
    path = std::move(kept);
}

Paths lineBeads(const Paths& lines, double widthUm)
{
    ClipperLibX::ClipperOffset offset(2.0, kArcToleranceUm);
    offset.AddPaths(lines, ClipperLibX::jtRound, ClipperLibX::etOpenRound);
    Paths out;
    offset.Execute(out, widthUm / 2.0);
    return out;
}

double lineLength(const Path& line)
{
    double length = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        length += std::hypot(double(line[i].X - line[i - 1].X), double(line[i].Y - line[i - 1].Y));
    return length;
}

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

double boundaryLength(const Paths& region)
{
    double boundary = 0.0;
    for (const Path& path : region)
        boundary += loopLength(path);
    return boundary;
}

double meanWidthUm(const Paths& region)
{
    const double boundary = boundaryLength(region);
    return boundary > 0.0 ? 2.0 * regionAreaMm2(region) * 1.0e6 / boundary : 0.0;
}

double stripWidthUm(const Paths& region)
{
    const double half = boundaryLength(region) / 2.0;
    const double area = regionAreaMm2(region) * 1.0e6;
    return (half - std::sqrt(std::max(0.0, half * half - 4.0 * area))) / 2.0;
}

} // namespace rarorara
