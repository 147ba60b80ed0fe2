#include "Toolpaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace rarorara {

namespace {

constexpr double kTieSlack = 0.01;  // of a path width
constexpr int kStripAngleStep = 15;   // degrees between the directions tried for a strip's lines
constexpr double kStripApart = 0.05;  // of half a line's width: the margin kept beyond it from other lines
constexpr double kLeastApart = 0.56; // of a line width: the least distance between the two sides of a loop
constexpr double kSliverShare = 0.45; // of a narrow stroke's width: what is taken off each side to find its middle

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

Paths united(const std::vector<Paths>& regions)
{
    ClipperLibX::Clipper clipper;
    for (const Paths& region : regions)
        clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    Paths out;
    clipper.Execute(ClipperLibX::ctUnion, out, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return out;
}

// The centre of a loop `widthUm` wide `insetUm` inside the part, only where a line of its width passes
// without meeting the loop's other side, so no line folds onto another. With `squareCorners` its convex
// corners stay square rather than round, as a short strip's corners are much of it.
Paths loopCentre(const Paths& part, double insetUm, double widthUm, bool squareCorners = false)
{
    const double opening = kLeastApart / 2.0 * widthUm;
    return squareCorners ? offsetPaths(offsetPaths(part, -insetUm - opening), opening)
                         : roundOffset(roundOffset(part, -insetUm - opening), opening);
}

// Loops `widthUm` wide inside the part, outermost first, the k-th (k + 1/2) widths inside its outline, each
// where it passes (above). Returns what the loops' beads cover.
Paths addWallLoops(const Paths& part, int count, double widthUm, Paths& perimeters)
{
    std::vector<Paths> beads;
    for (int k = 0; k < count; ++k) {
        const Paths centre = loopCentre(part, (k + 0.5) * widthUm, widthUm);
        if (centre.empty())
            break;
        perimeters.insert(perimeters.end(), centre.begin(), centre.end());
        beads.push_back(clipped(roundOffset(centre, widthUm / 2.0), roundOffset(centre, -widthUm / 2.0),
                                ClipperLibX::ctDifference));
    }
    return united(beads);
}

double distanceToSegment(double x, double y, const IntPoint& a, const IntPoint& b)
{
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), px = x - double(a.X), py = y - double(a.Y);
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// The lines already laid, for keeping others apart from them: their segments in a grid of square cells, each
// segment in every cell its bounds meet.
class LaidLines {
public:
    void add(const Path& line, bool closed, double widthUm)
    {
        const size_t segments = closed ? line.size() : line.size() - 1;
        for (size_t i = 0; i < segments && !line.empty(); ++i) {
            const IntPoint& a = line[i];
            const IntPoint& b = line[(i + 1) % line.size()];
            const auto index = static_cast<uint32_t>(_segments.size());
            _segments.push_back({a, b, widthUm});
            for (int64_t row = cell(std::min(a.Y, b.Y)); row <= cell(std::max(a.Y, b.Y)); ++row)
                for (int64_t column = cell(std::min(a.X, b.X)); column <= cell(std::max(a.X, b.X)); ++column)
                    _cells[key(column, row)].push_back(index);
        }
        _widestUm = std::max(_widestUm, widthUm);
    }

    // Whether a point of a line `widthUm` wide keeps half of the wider width (and a margin) from every laid
    // line, or, with `besideBeads`, half of both widths (the two beads do not overlap).
    bool keepsApart(double x, double y, double widthUm, bool besideBeads) const
    {
        const double reach = apart(widthUm, _widestUm, besideBeads);
        for (int64_t row = cell(y - reach); row <= cell(y + reach); ++row)
            for (int64_t column = cell(x - reach); column <= cell(x + reach); ++column) {
                const auto found = _cells.find(key(column, row));
                if (found == _cells.end())
                    continue;
                for (const uint32_t index : found->second) {
                    const Segment& s = _segments[index];
                    if (distanceToSegment(x, y, s.a, s.b) < apart(widthUm, s.widthUm, besideBeads))
                        return false;
                }
            }
        return true;
    }

private:
    static constexpr double kCellUm = 1000.0;
    struct Segment {
        IntPoint a;
        IntPoint b;
        double widthUm;
    };
    static double apart(double widthUm, double laidUm, bool besideBeads)
    {
        return besideBeads ? (widthUm + laidUm) / 2.0 : std::max(widthUm, laidUm) / 2.0 * (1.0 + kStripApart);
    }
    static int64_t cell(double um) { return static_cast<int64_t>(std::floor(um / kCellUm)); }
    static int64_t key(int64_t column, int64_t row) { return (column << 32) ^ (row & 0xffffffff); }

    std::vector<Segment> _segments;
    std::unordered_map<int64_t, std::vector<uint32_t>> _cells;
    double _widestUm = 0.0;
};

// The stretches of the open lines whose points keep apart from the laid lines (checked every quarter
// width, as keepsApart says), without those shorter than a quarter width.
Paths linesApart(const Paths& lines, double widthUm, const LaidLines& laid, bool besideBeads = false)
{
    Paths apart;
    for (const Path& line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            const IntPoint& a = line[i - 1];
            const IntPoint& b = line[i];
            const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
            const int steps = std::max(1, static_cast<int>(std::ceil(length / (widthUm / 4.0))));
            std::optional<IntPoint> start;
            IntPoint last = a;
            auto close = [&] {
                if (start && std::hypot(double(last.X - start->X), double(last.Y - start->Y)) >= widthUm / 4.0)
                    apart.push_back({*start, last});
                start.reset();
            };
            for (int k = 0; k <= steps; ++k) {
                const double t = double(k) / steps;
                const IntPoint p{std::llround(a.X + (b.X - a.X) * t), std::llround(a.Y + (b.Y - a.Y) * t)};
                if (laid.keepsApart(double(p.X), double(p.Y), widthUm, besideBeads)) {
                    if (!start)
                        start = p;
                    last = p;
                } else {
                    close();
                }
            }
            close();
        }
    return apart;
}

double boundaryLength(const Paths& region)
{
    double boundary = 0.0;
    for (const Path& path : region)
        for (size_t i = 0; i < path.size(); ++i)
            boundary += std::hypot(double(path[(i + 1) % path.size()].X - path[i].X),
                                   double(path[(i + 1) % path.size()].Y - path[i].Y));
    return boundary;
}

// The mean width (µm) of a long narrow region: twice its area over its boundary's length.
double meanWidthUm(const Paths& region)
{
    const double boundary = boundaryLength(region);
    return boundary > 0.0 ? 2.0 * regionAreaMm2(region) * 1.0e6 / boundary : 0.0;
}

// The index of the sliver's point farthest from `from`.
size_t farthestPoint(const Path& sliver, const IntPoint& from)
{
    size_t farthest = 0;
    double distance = -1.0;
    for (size_t i = 0; i < sliver.size(); ++i) {
        const double d = std::hypot(double(sliver[i].X - from.X), double(sliver[i].Y - from.Y));
        if (d > distance)
            distance = d, farthest = i;
    }
    return farthest;
}

// A line along the middle of a sliver (a narrow stroke shrunk to little more than its middle): one of its
// two sides, from one of its ends to the other (the point farthest from any point, then the one farthest
// from that).
Path middleLine(const Path& sliver)
{
    const size_t end = farthestPoint(sliver, sliver.front());
    const size_t other = farthestPoint(sliver, sliver[end]);
    const auto first = sliver.begin() + static_cast<std::ptrdiff_t>(std::min(end, other));
    return Path(first, sliver.begin() + static_cast<std::ptrdiff_t>(std::max(end, other)) + 1);
}

// The strokes the loops leave empty that are narrower than half a pen, where no line of the least width
// fits between their sides, each get one line of half a pen along their middle, its bead clear of the beads
// laid (so the slivers the loops leave along the letter's sides get none). Pieces smaller than such a line's
// width squared are the tips of sharp corners, not strokes.
void addHairlines(const Paths& strips, double penUm, LaidLines& laid, std::vector<WidthLines>& out)
{
    const double widthUm = penUm / 2.0;
    Paths middles;
    for (const Paths& stroke : splitIntoParts(strips)) {
        const double strokeUm = meanWidthUm(stroke);
        if (strokeUm >= widthUm || regionAreaMm2(stroke) * 1.0e6 < widthUm * widthUm)
            continue;
        for (const Path& sliver : roundOffset(stroke, -kSliverShare * strokeUm))
            middles.push_back(middleLine(sliver));
    }
    Paths lines = linesApart(middles, widthUm, laid, true);
    if (lines.empty())
        return;
    for (const Path& line : lines)
        laid.add(line, false, widthUm);
    out.push_back({std::move(lines), widthUm / 1000.0});
}

// The width (µm) of the rectangle with the region's area and boundary length: a long strip's width, and a
// short one's too, which its ends' share of the boundary would make look narrower. A region rounder than a
// square gives a quarter of its boundary.
double stripWidthUm(const Paths& region)
{
    const double half = boundaryLength(region) / 2.0;
    const double area = regionAreaMm2(region) * 1.0e6;
    return (half - std::sqrt(std::max(0.0, half * half - 4.0 * area))) / 2.0;
}

// A loop along a strip the wall's loops leave that is at least one and a half pens wide (a serif too thin
// for the wall's loop), its two sides side by side across the strip: as wide as the strip's area over the
// loop's length (half a pen to one and a half), half its width inside the strip's sides. Returns what its
// bead covers.
Paths addStripLoop(const Paths& strip, double penUm, LaidLines& laid, std::vector<WidthLines>& out)
{
    const double stripUm = stripWidthUm(strip);
    if (stripUm < 1.5 * penUm)
        return {};
    const auto shared = [penUm](double widthUm) { return std::clamp(widthUm, penUm / 2.0, 1.5 * penUm); };
    const double firstUm = shared(stripUm / 2.0);
    const Paths first = loopCentre(strip, firstUm / 2.0, firstUm, true);
    if (first.empty())
        return {};
    const double widthUm = shared(regionAreaMm2(strip) * 1.0e6 / boundaryLength(first));
    Paths loops = loopCentre(strip, widthUm / 2.0, widthUm, true);
    if (loops.empty())
        return {};
    Paths bead = clipped(offsetPaths(loops, widthUm / 2.0), offsetPaths(loops, -widthUm / 2.0),
                         ClipperLibX::ctDifference);
    for (const Path& loop : loops)
        laid.add(loop, true, widthUm);
    out.push_back({std::move(loops), widthUm / 1000.0, true});
    return bead;
}

// Loops along the strips (above). Returns what their beads cover.
Paths addStripLoops(const Paths& strips, double penUm, LaidLines& laid, std::vector<WidthLines>& out)
{
    std::vector<Paths> beads;
    for (const Paths& piece : splitIntoParts(strips)) {
        // A strip 1.5 pens wide is at least as long: smaller pieces (most are slivers) are not measured.
        if (regionAreaMm2(piece) * 1.0e6 < 2.25 * penUm * penUm)
            continue;
        // Without the slivers along the loops' beads, which would make a short strip look narrower.
        const Paths core = offsetPaths(piece, -penUm / 4.0);
        if (core.empty())
            continue;
        for (const Paths& strip : splitIntoParts(offsetPaths(core, penUm / 4.0)))
            beads.push_back(addStripLoop(strip, penUm, laid, out));
    }
    return united(beads);
}

// Loops along the strips 1.5 pens wide or wider (above), then solid lines over what is left, side by side
// across each strip: a pen wide, narrower (down to half a pen) where the strip is, their round ends
// inside the letter, each kept at least half its width from every other line. Strips narrower than a
// quarter pen stay empty; strips narrower than half a pen get hairlines (above).
void addStripLines(const Paths& strips, const Paths& outline, const Paths& loops, double loopUm,
                   const SliceSettings& settings, std::vector<WidthLines>& out)
{
    const double penUm = settings.pathWidth * 1000.0;
    LaidLines laid;
    for (const Path& loop : loops)
        laid.add(loop, true, loopUm);
    const Paths looped = addStripLoops(strips, penUm, laid, out);
    const Paths rest = clipped(strips, looped, ClipperLibX::ctDifference);
    const Paths wide = roundOffset(roundOffset(rest, -penUm / 8.0), penUm / 8.0);
    std::map<double, Paths> shrunkOutlines;  // the outline half a line width in, by the lines' width
    for (const Paths& strip : splitIntoParts(wide)) {
        const double stripUm = meanWidthUm(strip);
        const double widthUm = std::clamp(stripUm, penUm / 2.0, penUm);
        auto [shrunk, added] = shrunkOutlines.try_emplace(widthUm);
        if (added)
            shrunk->second = roundOffset(outline, -widthUm / 2.0);
        const Paths area = clipped(roundOffset(strip, -widthUm / 8.0), shrunk->second, ClipperLibX::ctIntersection);
        Paths lines = linesApart(shortestLines(area, widthUm, kStripAngleStep), widthUm, laid);
        if (lines.empty())
            continue;
        for (const Path& line : lines)
            laid.add(line, false, widthUm);
        out.push_back({std::move(lines), widthUm / 1000.0});
    }
    addHairlines(rest, penUm, laid, out);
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
    for (const Paths& part : splitIntoParts(walls.outline))
        beads.push_back(addWallLoops(part, loops, loopUm, paths.perimeters));

    // Inside the walls, away from the hollow: faces and filled parts.
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(roundOffset(walls.outline, -wallUm), ClipperLibX::ptSubject, true);
    clipper.AddPaths(roundOffset(walls.hollow, pathUm / 2.0), ClipperLibX::ptClip, true);
    Paths area;
    clipper.Execute(ClipperLibX::ctDifference, area, ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero);
    removeNoise(area);
    // The walls where the loops leave strips: strokes narrower than the loops that fit in them.
    const Paths band = clipped(clipped(walls.outline, walls.hollow, ClipperLibX::ctDifference), area,
                               ClipperLibX::ctDifference);
    addStripLines(clipped(band, united(beads), ClipperLibX::ctDifference), walls.outline, paths.perimeters, loopUm,
                  settings, paths.strips);
    const Paths bridged = settings.bridge.enable ? clipped(area, hollowBelow, ClipperLibX::ctIntersection) : Paths{};
    if (regionAreaMm2(bridged) >= settings.bridge.minArea) {
        paths.bridges = shortestLines(bridged, pathUm, settings.bridge.angleStep);
        area = clipped(area, bridged, ClipperLibX::ctDifference);
    }
    paths.infill = infillLines(area, settings, layerIndex);
    return paths;
}

} // namespace rarorara
