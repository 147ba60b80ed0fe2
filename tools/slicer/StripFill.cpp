#include "StripFill.h"

#include "LaidLines.h"
#include "Regions.h"
#include "Walls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rarorara {

namespace {

// Of a narrow stroke's width: what is taken off each side to find its middle. Less than half, so that the
// sliver left keeps the stroke's whole length; near half, so that its two sides lie close to the middle.
constexpr double kSliverShare = 0.45;
// mm: a strip's line shorter than this is a dab: reached by a travel and primed for a trace of filament, it
// strings and takes more time than it prints. Left out, it leaves a hole of its own size at most.
constexpr double kShortestRun = 0.5;
// Lines along a strip's middle, then along the middle of what they leave beside them: a strip wider than
// the widest line (1.5 pens) leaves two side strips, which the second pass fills.
constexpr int kMiddlePasses = 2;
// µm: the steps a strip's line's end is moved by to where its bead meets the section's outline; a few
// times finer than the pens' widths and the outline's own noise.
constexpr double kEndStepUm = 5.0;
// Of a strip's line's width: how far its bead's sides may reach past the outline where the line's end is
// moved. A strip's line is as wide as the strip's mean width, which its sides keep within a few per cent;
// where they come nearer (the tip of a sharp corner), the line's end stays out.
constexpr double kEndSides = 0.1;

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

// `count` points spread evenly along the open line by length, its ends included.
std::vector<std::pair<double, double>> evenPoints(const Path& line, size_t count)
{
    std::vector<double> along{0.0};
    for (size_t i = 1; i < line.size(); ++i)
        along.push_back(along.back() + std::hypot(double(line[i].X - line[i - 1].X), double(line[i].Y - line[i - 1].Y)));
    std::vector<std::pair<double, double>> points;
    size_t segment = 1;
    for (size_t k = 0; k < count; ++k) {
        const double at = along.back() * double(k) / double(count - 1);
        while (segment + 1 < line.size() && along[segment] < at)
            ++segment;
        const double length = along[segment] - along[segment - 1];
        const double t = length > 0.0 ? std::clamp((at - along[segment - 1]) / length, 0.0, 1.0) : 0.0;
        const IntPoint& a = line[segment - 1];
        const IntPoint& b = line[segment];
        points.emplace_back(double(a.X) + (double(b.X) - double(a.X)) * t, double(a.Y) + (double(b.Y) - double(a.Y)) * t);
    }
    return points;
}

// A line along the middle of a sliver (a narrow stroke shrunk to little more than its middle): from one of
// its ends to the other (the point farthest from any point, then the one farthest from that), halfway
// between its two sides, found a point every `stepUm` along the longer side at least, then without the points
// that lie on the line through their neighbours (within kNoiseUm).
Path middleLine(const Path& sliver, double stepUm)
{
    if (sliver.size() < 2)
        return sliver;
    const size_t end = farthestPoint(sliver, sliver.front());
    const size_t other = farthestPoint(sliver, sliver[end]);
    const size_t from = std::min(end, other), to = std::max(end, other);
    const Path one(sliver.begin() + static_cast<std::ptrdiff_t>(from), sliver.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    Path two(sliver.begin() + static_cast<std::ptrdiff_t>(to), sliver.end());
    two.insert(two.end(), sliver.begin(), sliver.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    std::reverse(two.begin(), two.end());
    const auto steps = static_cast<size_t>(std::ceil(std::max(lineLength(one), lineLength(two)) / stepUm));
    const size_t count = std::max({size_t{2}, one.size(), two.size(), steps + 1});
    const auto sideOne = evenPoints(one, count);
    const auto sideTwo = evenPoints(two, count);
    Path middle;
    for (size_t k = 0; k < count; ++k)
        middle.push_back({std::llround((sideOne[k].first + sideTwo[k].first) / 2.0),
                          std::llround((sideOne[k].second + sideTwo[k].second) / 2.0)});
    dropPointsNearTheLine(middle, kNoiseUm, false);
    return middle;
}

// The stretch of the open line from `fromUm` to `toUm` along it.
Path stretchBetween(const Path& line, double fromUm, double toUm)
{
    Path stretch;
    double along = 0.0;
    for (size_t i = 1; i < line.size(); ++i) {
        const IntPoint& a = line[i - 1];
        const IntPoint& b = line[i];
        const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        const auto at = [&](double distance) {
            const double t = length > 0.0 ? std::clamp((distance - along) / length, 0.0, 1.0) : 0.0;
            return IntPoint{std::llround(a.X + (b.X - a.X) * t), std::llround(a.Y + (b.Y - a.Y) * t)};
        };
        if (stretch.empty() && along + length >= fromUm)
            stretch.push_back(at(fromUm));
        if (!stretch.empty() && along + length >= toUm) {
            stretch.push_back(at(toUm));
            break;
        }
        if (!stretch.empty() && along + length > fromUm)
            stretch.push_back(b);
        along += length;
    }
    return stretch;
}

// Whether the point lies inside the region (even-odd).
bool insideRegion(const IntPoint& point, const Paths& region)
{
    bool inside = false;
    for (const Path& path : region)
        inside = ClipperLibX::PointInPolygon(point, path) != 0 ? !inside : inside;
    return inside;
}

// Moves the line's last point along the line's direction there to where the tip of its bead's round end,
// `widthUm` wide, meets the section's outline (`section`, also laid with no width as `outline`), by
// `reachUm` at most: back, where the tip lies outside the section, or on, where the section goes on and
// stays wide enough for the bead (its sides reach past the outline by kEndSides of its width at most).
void endAtTheOutline(Path& line, double widthUm, double reachUm, const Paths& section, const LaidLines& outline)
{
    const Path tail = stretchBetween(line, std::max(0.0, lineLength(line) - widthUm / 2.0), lineLength(line));
    const double dx = double(tail.back().X - tail.front().X), dy = double(tail.back().Y - tail.front().Y);
    const double tailUm = std::hypot(dx, dy);
    if (tailUm <= 0.0)
        return;
    const auto moved = [&](const IntPoint& p, double byUm) {
        return IntPoint{std::llround(double(p.X) + dx / tailUm * byUm), std::llround(double(p.Y) + dy / tailUm * byUm)};
    };
    const auto sidesInside = [&](const IntPoint& p) {
        return outline.keepsApart(double(p.X), double(p.Y), (1.0 - kEndSides) * widthUm, true);
    };
    const double length = lineLength(line);
    double back = 0.0;
    const double farthestBack = std::min(reachUm, length / 2.0);
    while (!insideRegion(moved(line.back(), widthUm / 2.0), section) && back + kEndStepUm <= farthestBack) {
        back += kEndStepUm;
        line = stretchBetween(line, 0.0, length - back);
    }
    if (back > 0.0 || !sidesInside(line.back()))
        return;
    // The tip goes on while it keeps a step from the outline: a step across the outline comes nearer.
    const IntPoint from = line.back();
    for (double on = kEndStepUm; on <= reachUm; on += kEndStepUm) {
        const IntPoint tip = moved(from, on + widthUm / 2.0);
        const IntPoint end = moved(from, on);
        if (!outline.keepsApart(double(tip.X), double(tip.Y), 2.0 * kEndStepUm, true) || !sidesInside(end))
            break;
        line.back() = end;
    }
}

// A strip's line along the middle of one of its slivers, `sliverUm` wide: the middle line bends towards
// the sliver's corners within the sliver's width of its ends, so those stretches are left out, and each end
// then goes on straight to where the bead meets the section's outline, by at most `reachUm` (where the
// section goes on into another stroke, the lines laid there stop it), or back from it.
Path stripLine(const Path& sliver, double sliverUm, double widthUm, double reachUm, const Paths& section,
               const LaidLines& outline)
{
    const Path middle = middleLine(sliver, sliverUm / 2.0);
    const double length = lineLength(middle);
    Path line = length > 2.0 * sliverUm ? stretchBetween(middle, sliverUm, length - sliverUm)
                                        : stretchBetween(middle, length / 2.0 - 1.0, length / 2.0 + 1.0);
    if (line.size() < 2 || lineLength(line) <= 0.0)
        return {};
    endAtTheOutline(line, widthUm, reachUm, section, outline);
    std::reverse(line.begin(), line.end());
    endAtTheOutline(line, widthUm, reachUm, section, outline);
    return line;
}

// The strokes the loops leave empty that are narrower than half a pen, where no line of the least width
// fits between their sides, each get one line of half a pen along their middle, its bead clear of the beads
// laid (so the slivers the loops leave along the letter's sides get none). Pieces smaller than such a line's
// width squared are the tips of sharp corners, not strokes; stretches shorter than kShortestRun are left out.
void addHairlines(const Paths& strips, double penUm, LaidLines& laid, std::vector<WidthLines>& out)
{
    const double widthUm = penUm / 2.0;
    Paths lines;
    for (const Paths& stroke : splitIntoParts(strips)) {
        const double strokeUm = meanWidthUm(stroke);
        if (strokeUm >= widthUm || regionAreaMm2(stroke) * 1.0e6 < widthUm * widthUm)
            continue;
        for (const Path& sliver : roundOffset(stroke, -kSliverShare * strokeUm))
            for (Path& line : stretchesApart(middleLine(sliver, std::numeric_limits<double>::infinity()), widthUm, laid, true, kShortestRun * 1000.0)) {
                laid.add(line, false, widthUm);
                lines.push_back(std::move(line));
            }
    }
    if (!lines.empty())
        out.push_back({std::move(lines), widthUm / 1000.0});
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

// Loops along the strips 1.5 pens wide or wider (above). Returns what their beads cover.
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

// Lines along the middle of the strips, never across them: each strip (without the slivers under a quarter
// pen) gets one line along its middle, as wide as the strip (half a pen to one and a half), found as one
// side of what is left when the strip is shrunk to a quarter pen, its ends where its bead meets the
// section's outline (`outline`, stripLine above); the line is cut where it would come within half a width
// of a line laid, and stretches shorter than kShortestRun are left out. What a strip's line leaves beside
// it (a strip wider than the widest line) gets lines along its own middle in turn.
void addMiddleLines(const Paths& strips, double penUm, const Paths& section, const LaidLines& outline,
                    LaidLines& laid, std::vector<WidthLines>& out)
{
    Paths rest = strips;
    for (int pass = 0; pass < kMiddlePasses && !rest.empty(); ++pass) {
        std::vector<Paths> beads;
        for (const Paths& strip : splitIntoParts(roundOffset(roundOffset(rest, -penUm / 8.0), penUm / 8.0))) {
            const double stripUm = stripWidthUm(strip);
            if (stripUm < penUm / 2.0)
                continue;  // a hairline's (below)
            const double widthUm = std::min(stripUm, 1.5 * penUm);
            Paths lines;
            // The sliver keeps a quarter pen of the strip's middle, its ends the rest of half the strip's width
            // short of the strip's ends; its line's ends, a sliver's width shorter still, may go on that far.
            const double sliverUm = penUm / 4.0;
            const double reachUm = stripUm / 2.0 + penUm / 8.0;
            for (const Path& sliver : roundOffset(strip, -std::max(stripUm / 2.0 - penUm / 8.0, 0.0)))
                for (Path& line : stretchesApart(stripLine(sliver, sliverUm, widthUm, reachUm, section, outline), widthUm, laid,
                                                 false, kShortestRun * 1000.0)) {
                    laid.add(line, false, widthUm);
                    lines.push_back(std::move(line));
                }
            if (lines.empty())
                continue;
            beads.push_back(lineBeads(lines, widthUm));
            out.push_back({std::move(lines), widthUm / 1000.0});
        }
        rest = clipped(rest, united(beads), ClipperLibX::ctDifference);
    }
}

} // namespace

void addStripLines(const Paths& strips, const Paths& section, const Paths& loops, double loopUm,
                   const SliceSettings& settings, std::vector<WidthLines>& out)
{
    const double penUm = settings.pathWidth * 1000.0;
    LaidLines outline;
    for (const Path& path : section)
        outline.add(path, true, 0.0);
    LaidLines laid;
    for (const Path& loop : loops)
        laid.add(loop, true, loopUm);
    const Paths looped = addStripLoops(strips, penUm, laid, out);
    const Paths rest = clipped(strips, looped, ClipperLibX::ctDifference);
    addMiddleLines(rest, penUm, section, outline, laid, out);
    addHairlines(rest, penUm, laid, out);
}

} // namespace rarorara
