#include "StrokeLoops.h"

#include "GridCells.h"
#include "SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace rarorara {

namespace {

// µm: a loop's longest segment once cut; the width is worked out at the points, and a stroke's width
// changes little within half a millimetre.
constexpr double kLongestSegmentUm = 500.0;
// µm: the cells of the grid the loops' segments are found in.
constexpr double kStrokeCellUm = 1000.0;
// Of the loop width: a loop's own points nearer than this along it are its neighbours, not the other side of
// a stroke (at a stroke's end the loop turns round across it, farther along than this).
constexpr double kOwnReach = 2.0;
// µm: a slit between two wall loops' beads narrower than this is the rounding of their offsets, not a slit.
constexpr double kLeastSlitUm = 20.0;
// The index of no loop: every segment is another's.
constexpr size_t kNoLoop = SIZE_MAX;

struct Segment {
    IntPoint a;
    IntPoint b;
    size_t loop = 0;
    double alongA = 0.0;  // along the loop, from its first point
    double alongB = 0.0;
};

// Cuts the loop's segments longer than kLongestSegmentUm; returns which of its points the cuts made.
std::vector<bool> cutLongSegments(Path& loop)
{
    Path cut;
    std::vector<bool> made;
    for (size_t i = 0; i < loop.size(); ++i) {
        const IntPoint& a = loop[i];
        const IntPoint& b = loop[(i + 1) % loop.size()];
        const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kLongestSegmentUm)));
        for (int k = 0; k < pieces; ++k) {
            cut.push_back({a.X + std::llround(double(b.X - a.X) * k / pieces),
                           a.Y + std::llround(double(b.Y - a.Y) * k / pieces)});
            made.push_back(k > 0);
        }
    }
    loop = std::move(cut);
    return made;
}

// Leaves out the points the cuts made that stayed in place between two segments of the loop's own width:
// they lie on a straight stretch and change nothing.
void dropPlainCutPoints(Path& loop, std::vector<double>& segmentWidths, const std::vector<bool>& cutPoint,
                        double loopUm)
{
    Path kept;
    std::vector<double> keptWidths;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const double before = segmentWidths[(i + n - 1) % n];
        if (cutPoint[i] && before == loopUm && segmentWidths[i] == loopUm && !kept.empty())
            continue;
        kept.push_back(loop[i]);
        keptWidths.push_back(segmentWidths[i]);
    }
    loop = std::move(kept);
    segmentWidths = std::move(keptWidths);
}

// The segments of closed loops or open lines in a grid, each segment in every cell its bounds meet.
class LoopSegments {
public:
    LoopSegments(const Paths& loops, bool closed)
    {
        for (size_t loop = 0; loop < loops.size(); ++loop) {
            double along = 0.0;
            for (size_t i = 0; i + (closed ? 0 : 1) < loops[loop].size(); ++i) {
                const IntPoint& a = loops[loop][i];
                const IntPoint& b = loops[loop][(i + 1) % loops[loop].size()];
                const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
                add({a, b, loop, along, along + length});
                along += length;
            }
            _lengths.push_back(along);
        }
    }

    // The nearest point within `reachUm` of p (a point of the `loop`-th loop, `along` it) on
    // another loop, or on its own loop farther along than `ownUm` either way.
    std::optional<NearestOnSegment> nearestOther(const IntPoint& p, size_t loop, double along, double reachUm,
                                        double ownUm) const
    {
        std::optional<NearestOnSegment> best;
        const double x = double(p.X), y = double(p.Y);
        _grid.forEachNear(x, y, reachUm, [&](uint32_t index) {
            const Segment& s = _segments[index];
            if (s.loop == loop && alongApart(along, s, _lengths[loop]) < ownUm)
                return true;
            const NearestOnSegment nearest = nearestOnSegment(x, y, s.a, s.b);
            if (nearest.distance < reachUm && (!best || nearest.distance < best->distance))
                best = nearest;
            return true;
        });
        return best;
    }

private:
    void add(const Segment& s)
    {
        _grid.addByBounds(static_cast<uint32_t>(_segments.size()), s.a, s.b);
        _segments.push_back(s);
    }

    // How far along its closed loop of `length` the place `along` lies from the segment.
    static double alongApart(double along, const Segment& s, double length)
    {
        if (along >= s.alongA && along <= s.alongB)
            return 0.0;
        const auto cyclic = [length](double d) { return std::min(std::fabs(d), length - std::fabs(d)); };
        return std::min(cyclic(along - s.alongA), cyclic(along - s.alongB));
    }

    std::vector<Segment> _segments;
    std::vector<double> _lengths;  // of each loop
    SegmentGrid _grid{kStrokeCellUm};
};

// The strips' lines and loops as open lines, each loop closed by its first point again.
Paths openLines(const std::vector<WidthLines>& strips)
{
    Paths lines;
    for (const WidthLines& group : strips)
        for (const Path& line : group.lines) {
            lines.push_back(line);
            if (group.closed && !line.empty())
                lines.back().push_back(line.front());
        }
    return lines;
}


// Whether the point lies inside the region (even-odd).
bool insideOf(const IntPoint& point, const Paths& region)
{
    bool inside = false;
    for (const Path& path : region)
        inside = ClipperLibX::PointInPolygon(point, path) != 0 ? !inside : inside;
    return inside;
}

// followStrokeWidths, or, with `section` (a hollow letter's walls), only where two loops leave a slit
// between their beads (wider than kLeastSlitUm, narrower than `slitUm`) whose middle lies in the section;
// a hollow letter's loops keep their points and width elsewhere, and get no widths when no slit is closed.
std::vector<std::vector<double>> followWidths(Paths& loops, const std::vector<WidthLines>& strips, double loopUm,
                                              double slitUm, const Paths* section)
{
    const Paths original = loops;
    std::vector<std::vector<bool>> cutPoints;
    for (Path& loop : loops)
        cutPoints.push_back(cutLongSegments(loop));
    const LoopSegments segments(loops, true);
    const LoopSegments stripLines(openLines(strips), false);
    std::vector<std::vector<double>> widths;
    Paths moved = loops;
    bool closedAny = false;
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        const Path& points = loops[loop];
        std::vector<double> pointWidths;
        double along = 0.0;
        for (size_t i = 0; i < points.size(); ++i) {
            const IntPoint& p = points[i];
            const std::optional<NearestOnSegment> other =
                segments.nearestOther(p, loop, along, loopUm + slitUm, kOwnReach * loopUm);
            along += std::hypot(double(points[(i + 1) % points.size()].X - p.X),
                                double(points[(i + 1) % points.size()].Y - p.Y));
            const bool slit = section && other && other->distance > loopUm + kLeastSlitUm &&
                              insideOf({std::llround((double(p.X) + other->x) / 2.0),
                                        std::llround((double(p.Y) + other->y) / 2.0)},
                                       *section);
            // Where a strip's line lies as near (the stroke goes on as a strip), the loop leaves it the room.
            if (!other || other->distance <= 0.0 || (section && !slit) ||
                stripLines.nearestOther(p, kNoLoop, 0.0, loopUm + slitUm, 0.0).has_value()) {
                pointWidths.push_back(loopUm);
                continue;
            }
            // The stroke is the two loops' distance plus a loop wide; each bead takes half of it.
            const double shift = (other->distance - loopUm) / 4.0 / other->distance;
            moved[loop][i] = {p.X + std::llround((other->x - double(p.X)) * shift),
                              p.Y + std::llround((other->y - double(p.Y)) * shift)};
            pointWidths.push_back((other->distance + loopUm) / 2.0);
            cutPoints[loop][i] = false;
            closedAny = true;
        }
        std::vector<double>& segmentWidths = widths.emplace_back();
        for (size_t i = 0; i < pointWidths.size(); ++i)
            segmentWidths.push_back((pointWidths[i] + pointWidths[(i + 1) % pointWidths.size()]) / 2.0);
    }
    if (section && !closedAny) {
        loops = original;
        return {};
    }
    loops = std::move(moved);
    if (section)
        for (size_t loop = 0; loop < loops.size(); ++loop)
            dropPlainCutPoints(loops[loop], widths[loop], cutPoints[loop], loopUm);
    return widths;
}

} // namespace

std::vector<std::vector<double>> followStrokeWidths(Paths& loops, const std::vector<WidthLines>& strips,
                                                   double loopUm, double slitUm)
{
    return followWidths(loops, strips, loopUm, slitUm, nullptr);
}

std::vector<std::vector<double>> closeWallSlits(Paths& loops, const std::vector<WidthLines>& strips, double loopUm,
                                                double slitUm, const Paths& section)
{
    return followWidths(loops, strips, loopUm, slitUm, &section);
}

} // namespace rarorara
