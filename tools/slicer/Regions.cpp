#include "Regions.h"

#include "Toolpaths.h"
#include "Walls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

// The least distance from the point to the loop's edges. The exact distance (hypot) is worked out only for
// the edges whose squared distance comes near the least found so far: the others lie farther by far more
// than either's rounding.
double distanceToLoop(const IntPoint& p, const Path& loop)
{
    constexpr double kSquaredSlack = 1e-9;
    double nearest = std::numeric_limits<double>::max();
    double nearestSquared = std::numeric_limits<double>::max();
    for (size_t i = 0; i < loop.size(); ++i) {
        const IntPoint& a = loop[i];
        const IntPoint& b = loop[(i + 1) % loop.size()];
        const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), px = double(p.X - a.X), py = double(p.Y - a.Y);
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * dx, ey = py - t * dy;
        const double squared = ex * ex + ey * ey;
        if (squared > nearestSquared * (1.0 + kSquaredSlack))
            continue;
        nearestSquared = std::min(nearestSquared, squared);
        nearest = std::min(nearest, std::hypot(ex, ey));
    }
    return nearest;
}

namespace {

double segmentLength(const IntPoint& a, const IntPoint& b) { return std::hypot(double(b.X - a.X), double(b.Y - a.Y)); }

// Where the line through p and a meets the line through b and q; none when they are near parallel.
std::optional<IntPoint> linesMeet(const IntPoint& p, const IntPoint& a, const IntPoint& b, const IntPoint& q)
{
    const double ux = double(a.X - p.X), uy = double(a.Y - p.Y), vx = double(q.X - b.X), vy = double(q.Y - b.Y);
    const double denominator = ux * vy - uy * vx;
    if (std::fabs(denominator) < 1e-3 * std::hypot(ux, uy) * std::hypot(vx, vy))
        return std::nullopt;
    const double t = (double(b.X - p.X) * vy - double(b.Y - p.Y) * vx) / denominator;
    return IntPoint{std::llround(double(p.X) + t * ux), std::llround(double(p.Y) + t * uy)};
}

// Whether the corner's point (where the lines beside a run `runUm` long meet) keeps the whole bead inside
// the section and the loops beside it their room (mergeCorners).
bool cornerKeepsItsRoom(const IntPoint& corner, const Path& run, double runUm, const SectionEdges& edges,
                        double insetUm, double widthUm, const CornerRule& rule)
{
    // The run's points lie about `insetUm` from the outlines and within `runUm` of the corner: an outline
    // farther than both is no outline of the run's, and the corner beyond that reach is not vouched for.
    const auto outline = edges.nearestOutline(corner, insetUm + rule.strayUm + runUm);
    if (!outline || !outline->inside || outline->distance < insetUm - rule.toleranceUm)
        return false;
    // Past the hollow's edge, the corner lies within `runUm` of it: found within that reach.
    const auto hollow = edges.nearestHollow(corner, std::max(widthUm / 2.0, runUm));
    if (hollow && (hollow->inside || hollow->distance < widthUm / 2.0 - rule.toleranceUm))
        return false;
    const double nearestAllowed = outline->distance - rule.strayUm;
    return std::none_of(run.begin(), run.end(), [&](const IntPoint& p) {
        return nearestAllowed > 0.0 && edges.nearestOutline(p, nearestAllowed).has_value();
    });
}

} // namespace

void mergeCorners(Path& loop, const SectionEdges& edges, double insetUm, double widthUm, const CornerRule& rule)
{
    const size_t n = loop.size();
    const auto length = [&loop, n](size_t i) { return segmentLength(loop[i % n], loop[(i + 1) % n]); };
    size_t firstLong = 0;
    while (firstLong < n && length(firstLong) < rule.shortestUm)
        ++firstLong;
    if (n < 5 || firstLong == n)
        return;
    // Each run of short segments between two long ones, walking round the loop from a long one.
    std::vector<bool> dropped(n, false);
    std::vector<std::pair<size_t, IntPoint>> corners;  // a run's first point and where it goes
    for (size_t i = firstLong; i < firstLong + n;) {
        size_t end = i + 1;  // the next long segment
        double runUm = 0.0;
        while (end < firstLong + n && length(end) < rule.shortestUm)
            runUm += length(end++);
        const std::optional<IntPoint> corner =
            end > i + 1 && end <= firstLong + n
                ? linesMeet(loop[i % n], loop[(i + 1) % n], loop[end % n], loop[(end + 1) % n])
                : std::nullopt;
        Path run;
        for (size_t k = i + 1; corner && k <= end; ++k)
            run.push_back(loop[k % n]);
        const bool keeps = corner &&
                           std::all_of(run.begin(), run.end(),
                                       [&](const IntPoint& p) { return segmentLength(*corner, p) <= runUm; }) &&
                           cornerKeepsItsRoom(*corner, run, runUm, edges, insetUm, widthUm, rule);
        if (keeps) {
            corners.emplace_back((i + 1) % n, *corner);
            for (size_t k = i + 2; k <= end; ++k)
                dropped[k % n] = true;
        }
        i = end;
    }
    for (const auto& [at, corner] : corners)
        loop[at] = corner;
    Path kept;
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i])
            kept.push_back(loop[i]);
    loop = std::move(kept);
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
