#include "StrokeLoops.h"

#include "GridCells.h"
#include "Regions.h"
#include "SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <unordered_set>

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
// Of the sine of an angle (20°): two loops' beads face each other across the strip between them where the
// loops run side by side, their directions and the line across from one to the other square within it. A
// convex corner's diagonal to the corner of the loop inside it lies 45° off both sides: no slit.
constexpr double kSideBySideSine = 0.34;
// Of the cosine of an angle (60°): where a slit's two loops turn apart, a point goes on closing it while the
// other loop lies within this angle of square across it; beyond, its widened bead would reach out of the
// letter's face by more than a tenth of what it grows.
constexpr double kLeastFacing = 0.5;
// The index of no loop: every segment is another's.
constexpr size_t kNoLoop = SIZE_MAX;

struct Segment {
    IntPoint a;
    IntPoint b;
    size_t loop = 0;
    double alongA = 0.0;  // along the loop, from its first point
    double alongB = 0.0;
};

// A segment's point nearest to another, and the segment.
struct NearSegment {
    NearestOnSegment at;
    const Segment* segment = nullptr;
};

// The cells of the stroke grid within `reachUm` of the pieces of a region: the only places a loop's point
// can lie beside them.
class CellsNear {
public:
    CellsNear(const Paths& region, double reachUm)
    {
        for (const Path& piece : region) {
            if (piece.empty())
                continue;
            ClipperLibX::IntRect bounds{piece[0].X, piece[0].Y, piece[0].X, piece[0].Y};
            for (const IntPoint& p : piece) {
                bounds.left = std::min(bounds.left, p.X);
                bounds.right = std::max(bounds.right, p.X);
                bounds.top = std::min(bounds.top, p.Y);
                bounds.bottom = std::max(bounds.bottom, p.Y);
            }
            for (int64_t row = cell(double(bounds.top) - reachUm); row <= cell(double(bounds.bottom) + reachUm); ++row)
                for (int64_t column = cell(double(bounds.left) - reachUm);
                     column <= cell(double(bounds.right) + reachUm); ++column)
                    _cells.insert(gridCellKey(column, row));
        }
    }

    bool empty() const { return _cells.empty(); }
    bool holds(const IntPoint& p) const { return _cells.contains(gridCellKey(cell(double(p.X)), cell(double(p.Y)))); }

    // Whether the segment's bounds meet one of the cells; a segment whose bounds span many is taken as meeting.
    bool meets(const IntPoint& a, const IntPoint& b) const
    {
        constexpr int64_t kMostCells = 16;
        const int64_t left = cell(double(std::min(a.X, b.X))), right = cell(double(std::max(a.X, b.X)));
        const int64_t bottom = cell(double(std::min(a.Y, b.Y))), top = cell(double(std::max(a.Y, b.Y)));
        if ((right - left + 1) * (top - bottom + 1) > kMostCells)
            return true;
        for (int64_t row = bottom; row <= top; ++row)
            for (int64_t column = left; column <= right; ++column)
                if (_cells.contains(gridCellKey(column, row)))
                    return true;
        return false;
    }

private:
    static int64_t cell(double um) { return gridCell(um, kStrokeCellUm); }

    std::unordered_set<int64_t> _cells;
};

// Cuts the loop's segments longer than kLongestSegmentUm (with `near`, those that meet its cells); returns
// which of its points the cuts made.
std::vector<bool> cutLongSegments(Path& loop, const CellsNear* near)
{
    Path cut;
    std::vector<bool> made;
    for (size_t i = 0; i < loop.size(); ++i) {
        const IntPoint& a = loop[i];
        const IntPoint& b = loop[(i + 1) % loop.size()];
        const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        const int pieces = near && !near->meets(a, b)
                               ? 1
                               : std::max(1, static_cast<int>(std::ceil(length / kLongestSegmentUm)));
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
    // With `near`, only the segments that meet its cells.
    LoopSegments(const Paths& loops, bool closed, const CellsNear* near = nullptr)
    {
        for (size_t loop = 0; loop < loops.size(); ++loop) {
            double along = 0.0;
            for (size_t i = 0; i + (closed ? 0 : 1) < loops[loop].size(); ++i) {
                const IntPoint& a = loops[loop][i];
                const IntPoint& b = loops[loop][(i + 1) % loops[loop].size()];
                const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
                if (!near || near->meets(a, b))
                    add({a, b, loop, along, along + length});
                along += length;
            }
            _lengths.push_back(along);
        }
    }

    // The nearest point within `reachUm` of p (a point of the `loop`-th loop, `along` it) on
    // another loop, or on its own loop farther along than `ownUm` either way; with `only`, on that loop alone.
    std::optional<NearSegment> nearestOther(const IntPoint& p, size_t loop, double along, double reachUm,
                                            double ownUm, size_t only = kNoLoop) const
    {
        std::optional<NearSegment> best;
        const double x = double(p.X), y = double(p.Y);
        _grid.forEachNear(x, y, reachUm, [&](uint32_t index) {
            const Segment& s = _segments[index];
            if ((only != kNoLoop && s.loop != only) ||
                (s.loop == loop && alongApart(along, s, _lengths[loop]) < ownUm))
                return true;
            const NearestOnSegment nearest = nearestOnSegment(x, y, s.a, s.b);
            if (nearest.distance < reachUm && (!best || nearest.distance < best->at.distance))
                best = NearSegment{nearest, &s};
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

IntPoint halfwayTo(const IntPoint& p, const NearestOnSegment& other)
{
    return {std::llround((double(p.X) + other.x) / 2.0), std::llround((double(p.Y) + other.y) / 2.0)};
}

// Where a loop's point meets the bead beside it halfway: the nearest point of that bead's loop, and its
// segment; none where the point keeps its place and width.
using Closings = std::vector<std::vector<std::optional<NearSegment>>>;

// The loops cut into pieces of at most kLongestSegmentUm, which points the cuts made, and how far along its
// loop each point lies.
struct CutLoops {
    std::vector<std::vector<bool>> cutPoints;
    std::vector<std::vector<double>> along;

    // With `near`, only the segments that meet its cells are cut.
    explicit CutLoops(Paths& loops, const CellsNear* near = nullptr)
    {
        for (Path& loop : loops) {
            cutPoints.push_back(cutLongSegments(loop, near));
            std::vector<double>& distances = along.emplace_back();
            double length = 0.0;
            for (size_t i = 0; i < loop.size(); ++i) {
                distances.push_back(length);
                const IntPoint& next = loop[(i + 1) % loop.size()];
                length += std::hypot(double(next.X - loop[i].X), double(next.Y - loop[i].Y));
            }
        }
    }
};

// The unit normal of the closed loop at its i-th point (across the chord from the point before to the point
// after), on the side of (x, y); none where the chord has no length.
std::pair<double, double> acrossLoop(const Path& loop, size_t i, double x, double y)
{
    const size_t n = loop.size();
    const IntPoint& before = loop[(i + n - 1) % n];
    const IntPoint& after = loop[(i + 1) % n];
    const double chord = std::hypot(double(after.X - before.X), double(after.Y - before.Y));
    if (chord == 0.0)
        return {0.0, 0.0};
    const double nx = -double(after.Y - before.Y) / chord, ny = double(after.X - before.X) / chord;
    const bool towards = nx * (x - double(loop[i].X)) + ny * (y - double(loop[i].Y)) >= 0.0;
    return towards ? std::pair{nx, ny} : std::pair{-nx, -ny};
}

// Moves each closing point towards the loop it meets by a quarter of what the two lie apart beyond `loopUm`
// and gives it half the stroke's width (the two lying apart plus a loop); returns the width of each loop's
// segments, the mean of its two points'.
std::vector<std::vector<double>> widenTowards(Paths& loops, const Closings& closings, double loopUm)
{
    std::vector<std::vector<double>> widths;
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        Path& points = loops[loop];
        std::vector<double> pointWidths;
        for (size_t i = 0; i < points.size(); ++i) {
            const std::optional<NearSegment>& closing = closings[loop][i];
            if (!closing) {
                pointWidths.push_back(loopUm);
                continue;
            }
            const NearestOnSegment& other = closing->at;
            const double shift = (other.distance - loopUm) / 4.0 / other.distance;
            points[i] = {points[i].X + std::llround((other.x - double(points[i].X)) * shift),
                         points[i].Y + std::llround((other.y - double(points[i].Y)) * shift)};
            pointWidths.push_back((other.distance + loopUm) / 2.0);
        }
        std::vector<double>& segmentWidths = widths.emplace_back();
        for (size_t i = 0; i < pointWidths.size(); ++i)
            segmentWidths.push_back((pointWidths[i] + pointWidths[(i + 1) % pointWidths.size()]) / 2.0);
    }
    return widths;
}

// Where a closing point's neighbour keeps the loop's width, a point halfway between them that closes as
// the closing point does, where `roomFor(point, closing, along)` (how far along the loop the point lies)
// finds room for the bead there and a quarter of the way back: the closing's width holds to there, not
// tapering over the whole segment, so that the beads fill the joint where a slit's loops turn apart.
template <typename RoomFor>
void holdWidthsHalfway(Path& loop, std::vector<std::optional<NearSegment>>& closings, std::vector<bool>& cutPoints,
                       const std::vector<double>& along, RoomFor roomFor)
{
    Path points;
    std::vector<std::optional<NearSegment>> pointClosings;
    std::vector<bool> made;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        points.push_back(loop[i]);
        pointClosings.push_back(closings[i]);
        made.push_back(cutPoints[i]);
        const size_t next = (i + 1) % n;
        if (closings[i].has_value() == closings[next].has_value())
            continue;
        const size_t closed = closings[i] ? i : next;
        const IntPoint halfway{(loop[i].X + loop[next].X) / 2, (loop[i].Y + loop[next].Y) / 2};
        NearSegment closing = *closings[closed];
        closing.at.x += double(halfway.X - loop[closed].X);
        closing.at.y += double(halfway.Y - loop[closed].Y);
        const double length = std::hypot(double(loop[next].X - loop[i].X), double(loop[next].Y - loop[i].Y));
        const double halfwayAlong = along[i] + length / 2.0;
        const IntPoint quarter{(halfway.X + loop[closed].X) / 2, (halfway.Y + loop[closed].Y) / 2};
        if (!roomFor(halfway, closing, halfwayAlong) ||
            !roomFor(quarter, closing, halfwayAlong + (closed == i ? -length : length) / 4.0))
            continue;
        points.push_back(halfway);
        pointClosings.push_back(closing);
        made.push_back(true);
    }
    loop = std::move(points);
    closings = std::move(pointClosings);
    cutPoints = std::move(made);
}

// Whether the point of a loop running from `before` to `after` faces the other loop across the strip between
// them: the two run side by side, and the line from the point to the other's nearest point crosses that
// square (kSideBySideSine).
bool facesAcross(const IntPoint& before, const IntPoint& after, const IntPoint& p, const NearSegment& other)
{
    const double ux = double(after.X - before.X), uy = double(after.Y - before.Y);
    const IntPoint& a = other.segment->a;
    const IntPoint& b = other.segment->b;
    const double vx = double(b.X - a.X), vy = double(b.Y - a.Y);
    const double wx = other.at.x - double(p.X), wy = other.at.y - double(p.Y);
    const double u = std::hypot(ux, uy), v = std::hypot(vx, vy), w = other.at.distance;
    return u > 0.0 && v > 0.0 && w > 0.0 && std::fabs(ux * vy - uy * vx) <= kSideBySideSine * u * v &&
           std::fabs(wx * vx + wy * vy) <= kSideBySideSine * w * v;
}

} // namespace

std::vector<std::vector<double>> followStrokeWidths(Paths& loops, const std::vector<WidthLines>& strips,
                                                   double loopUm, double slitUm)
{
    const CutLoops cut(loops);
    const LoopSegments segments(loops, true);
    const LoopSegments stripLines(openLines(strips), false);
    Closings closings(loops.size());
    for (size_t loop = 0; loop < loops.size(); ++loop)
        for (size_t i = 0; i < loops[loop].size(); ++i) {
            const IntPoint& p = loops[loop][i];
            std::optional<NearSegment> other =
                segments.nearestOther(p, loop, cut.along[loop][i], loopUm + slitUm, kOwnReach * loopUm);
            // Where a strip's line lies as near (the stroke goes on as a strip), the loop leaves it the room.
            if (other && other->at.distance > 0.0 &&
                !stripLines.nearestOther(p, kNoLoop, 0.0, loopUm + slitUm, 0.0).has_value())
                closings[loop].push_back(other);
            else
                closings[loop].emplace_back();
        }
    return widenTowards(loops, closings, loopUm);
}

std::vector<std::vector<double>> closeWallSlits(Paths& loops, const std::vector<WidthLines>& strips, double loopUm,
                                                double slitUm, const Paths& section, const Paths& bare)
{
    // A slit lies between beads: only points near what the beads leave bare (but for the rounding of their
    // offsets) can face one, and only loops near those points can be the other side.
    const Paths pieces = offsetPaths(bare, -kLeastSlitUm / 2.0);
    const CellsNear nearBare(pieces, loopUm + slitUm);
    if (nearBare.empty())
        return {};
    const Paths original = loops;
    const CellsNear besideBare(pieces, 2.0 * (loopUm + 2.0 * slitUm));
    CutLoops cut(loops, &besideBare);
    const LoopSegments segments(loops, true, &besideBare);
    const LoopSegments stripLines(openLines(strips), false);
    // The other loop within `reachUm` (`only` that one, when given) whose bead leaves a slit beside the
    // point's, its middle in the section and no strip's line there.
    const auto slitBeside = [&](size_t loop, size_t i, double reachUm, size_t only) -> std::optional<NearSegment> {
        const IntPoint& p = loops[loop][i];
        std::optional<NearSegment> other =
            segments.nearestOther(p, loop, cut.along[loop][i], reachUm, kOwnReach * loopUm, only);
        if (!other || other->at.distance <= loopUm + kLeastSlitUm || !insideOf(halfwayTo(p, other->at), section) ||
            stripLines.nearestOther(p, kNoLoop, 0.0, loopUm + slitUm, 0.0).has_value())
            return std::nullopt;
        return other;
    };
    Closings closings(loops.size());
    bool closesAny = false;
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        const Path& points = loops[loop];
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i) {
            std::optional<NearSegment> other;
            if (nearBare.holds(points[i]))
                other = slitBeside(loop, i, loopUm + slitUm, kNoLoop);
            if (other && !facesAcross(points[(i + n - 1) % n], points[(i + 1) % n], points[i], *other))
                other.reset();
            closesAny = closesAny || other.has_value();
            closings[loop].push_back(other);
        }
    }
    if (!closesAny) {
        loops = original;
        return {};
    }
    // Each slit's closing goes on along the loop where the two beads turn apart (a crossbar's joints), as long
    // as the other loop stays within a pen beyond a loop, nothing lies in the gap's middle and the other loop
    // lies no more aslant than kLeastFacing allows: there the other beads take over.
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        const size_t n = loops[loop].size();
        const std::vector<std::optional<NearSegment>> slits = closings[loop];
        for (size_t i = 0; i < n; ++i)
            for (const size_t step : {size_t{1}, n - 1}) {
                if (!slits[i] || slits[(i + step) % n])
                    continue;
                const size_t partner = slits[i]->segment->loop;
                for (size_t k = (i + step) % n; !slits[k]; k = (k + step) % n) {
                    const IntPoint& p = loops[loop][k];
                    const double reach = loopUm + 2.0 * slitUm;
                    const std::optional<NearSegment> other = slitBeside(loop, k, reach, partner);
                    if (!other || segments.nearestOther(halfwayTo(p, other->at), kNoLoop, 0.0, loopUm / 2.0, 0.0))
                        break;
                    // A bead widened towards a loop that lies aslant of it would cross the letter's face.
                    const auto [nx, ny] = acrossLoop(loops[loop], k, other->at.x, other->at.y);
                    if ((other->at.x - double(p.X)) * nx + (other->at.y - double(p.Y)) * ny <
                        kLeastFacing * other->at.distance)
                        break;
                    closings[loop][k] = other;
                }
            }
    }
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        // The bead, moved and widened, keeps half its width (and the least slit) from every other line.
        const auto roomFor = [&](const IntPoint& p, const NearSegment& closing, double along) {
            const NearestOnSegment& other = closing.at;
            const double shift = (other.distance - loopUm) / 4.0 / other.distance;
            const IntPoint moved{p.X + std::llround((other.x - double(p.X)) * shift),
                                 p.Y + std::llround((other.y - double(p.Y)) * shift)};
            const double apart = (other.distance + loopUm) / 4.0 + kLeastSlitUm;
            return !segments.nearestOther(moved, loop, along, apart, kOwnReach * loopUm).has_value() &&
                   !stripLines.nearestOther(moved, kNoLoop, 0.0, apart, 0.0).has_value();
        };
        holdWidthsHalfway(loops[loop], closings[loop], cut.cutPoints[loop], cut.along[loop], roomFor);
    }
    std::vector<std::vector<double>> widths = widenTowards(loops, closings, loopUm);
    for (size_t loop = 0; loop < loops.size(); ++loop) {
        std::vector<bool>& cutPoints = cut.cutPoints[loop];
        for (size_t i = 0; i < cutPoints.size(); ++i)
            cutPoints[i] = cutPoints[i] && !closings[loop][i];
        dropPlainCutPoints(loops[loop], widths[loop], cutPoints, loopUm);
    }
    return widths;
}

} // namespace rarorara
