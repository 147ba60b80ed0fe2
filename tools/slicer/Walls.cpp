#include "Walls.h"

#include "Regions.h"
#include "Toolpaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rarorara {

namespace {

// Of a band width: a distance that far from it still keeps it. A wall's two faces are offsets of one outline,
// but the layers' cuts and the curves' chords move each face by a few per cent; a counter beside a solid
// stroke differs from the wall by far more.
constexpr double kBandTolerance = 0.15;
// Of a hole's outline: the share that must keep the band's width from another outline for the two to lie
// across a wall. A quarter: a hollow letter's corners, serifs and joins take the rest of a small counter.
constexpr double kAcrossShare = 0.25;
// Band widths within this factor count as one: the spread of one wall measured on different layers and parts.
constexpr double kSameBand = 1.1;
// The share of the ringed parts that must agree on the wall's band: a fifth, since a letter's faces and
// filled top and bottom layers measure wider and may outnumber the walls of a short letter.
constexpr double kSharedShare = 0.2;
// Points of each hole's outline measured for the band's width: enough for a median over a letter's counter,
// few enough that measuring every layer costs little beside slicing it.
constexpr size_t kBandSamples = 24;

void regionTree(const Paths& region, ClipperLibX::PolyTree& tree)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(region, ClipperLibX::ptSubject, true);
    clipper.Execute(ClipperLibX::ctUnion, tree, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
}

// One point along the outline of a part's hole: the nearest of the part's other outlines (0 its outer
// contour, i + 1 its i-th hole) and the distance to it.
struct HoleSample {
    size_t nearest = 0;
    double distance = 0.0;
};

std::vector<HoleSample> sampleHole(const ClipperLibX::PolyNode& part, size_t holeIndex)
{
    const Path& hole = part.Childs[holeIndex]->Contour;
    std::vector<HoleSample> samples;
    const size_t step = std::max<size_t>(1, hole.size() / kBandSamples);
    for (size_t i = 0; i < hole.size(); i += step) {
        HoleSample sample{0, distanceToLoop(hole[i], part.Contour)};
        for (size_t other = 0; other < part.Childs.size(); ++other) {
            const double distance = other == holeIndex ? sample.distance
                                                       : distanceToLoop(hole[i], part.Childs[other]->Contour);
            if (distance < sample.distance)
                sample = {other + 1, distance};
        }
        samples.push_back(sample);
    }
    return samples;
}

// The width of the band of every part with holes: the median distance from points of its holes' outlines
// to its other outlines. A wall keeps its width all along, so the narrow or wide solid strokes a small
// letter has around its counters move the median little.
void collectBandWidths(const ClipperLibX::PolyTree& tree, std::vector<double>& widths)
{
    for (const ClipperLibX::PolyNode* part = tree.GetFirst(); part; part = part->GetNext()) {
        if (part->IsHole() || part->Childs.empty())
            continue;
        std::vector<double> distances;
        for (size_t hole = 0; hole < part->Childs.size(); ++hole)
            for (const HoleSample& sample : sampleHole(*part, hole))
                distances.push_back(sample.distance);
        std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
        widths.push_back(distances[distances.size() / 2]);
    }
}

// The distances from points of the holes' outlines of every part to its other outlines, in every region.
std::vector<double> holeDistances(const std::vector<const Paths*>& regions)
{
    std::vector<double> distances;
    for (const Paths* region : regions) {
        ClipperLibX::PolyTree tree;
        regionTree(*region, tree);
        for (const ClipperLibX::PolyNode* part = tree.GetFirst(); part; part = part->GetNext())
            if (!part->IsHole())
                for (size_t hole = 0; hole < part->Childs.size(); ++hole)
                    for (const HoleSample& sample : sampleHole(*part, hole))
                        distances.push_back(sample.distance);
    }
    return distances;
}

// Which of the part's holes are of the other kind than the part's outside: outlines across one band from
// each other (a good share of one's outline keeps the band's width from the other, as a wall does) are of
// opposite kinds; a counter beside a solid stroke is not across a band from the outside. Holes reached
// through no band are of the outside's kind.
std::vector<bool> holesAcrossBands(const ClipperLibX::PolyNode& part, double bandUm)
{
    const size_t outlines = part.Childs.size() + 1;
    std::vector<std::vector<bool>> across(outlines, std::vector<bool>(outlines, false));
    for (size_t hole = 0; hole < part.Childs.size(); ++hole) {
        const std::vector<HoleSample> samples = sampleHole(part, hole);
        std::vector<size_t> counts(outlines, 0);
        for (const HoleSample& sample : samples)
            if (std::fabs(sample.distance - bandUm) <= kBandTolerance * bandUm)
                ++counts[sample.nearest];
        for (size_t other = 0; other < outlines; ++other)
            if (static_cast<double>(counts[other]) >= kAcrossShare * static_cast<double>(samples.size()))
                across[hole + 1][other] = across[other][hole + 1] = true;
    }
    std::vector<int> kind(outlines, -1);  // 0 the outside's kind, 1 the other
    kind[0] = 0;
    std::vector<size_t> queue{0};
    for (size_t next = 0; next < queue.size(); ++next)
        for (size_t other = 0; other < outlines; ++other)
            if (across[queue[next]][other] && kind[other] < 0) {
                kind[other] = 1 - kind[queue[next]];
                queue.push_back(other);
            }
    std::vector<bool> flipped;
    for (size_t hole = 1; hole < outlines; ++hole)
        flipped.push_back(kind[hole] == 1);
    return flipped;
}

// The hollows among the holes of the tree's parts, even-odd. Parts lie in air or in a hollow; a hole across
// bands from the part's outside (see above) is of the other kind, any other hole of the same kind.
Paths findHollows(const ClipperLibX::PolyTree& tree, double bandUm)
{
    Paths hollows;
    std::vector<std::pair<const ClipperLibX::PolyNode*, bool>> containers{{&tree, false}};  // with: is hollow
    while (!containers.empty()) {
        const auto [container, inHollow] = containers.back();
        containers.pop_back();
        for (const ClipperLibX::PolyNode* part : container->Childs) {
            const std::vector<bool> flipped = holesAcrossBands(*part, bandUm);
            for (size_t index = 0; index < part->Childs.size(); ++index) {
                const ClipperLibX::PolyNode* hole = part->Childs[index];
                const bool hollow = flipped[index] != inHollow;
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
        length += lineLength(piece);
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
    size_t lastAdded = 0;  // the widths of the region before
    for (size_t i = 0; i < regions.size(); ++i) {
        const size_t before = widths.size();
        if (i > 0 && *regions[i] == *regions[i - 1]) {
            for (size_t k = before - lastAdded; k < before; ++k)
                widths.push_back(widths[k]);
        } else {
            ClipperLibX::PolyTree tree;
            regionTree(*regions[i], tree);
            collectBandWidths(tree, widths);
        }
        lastAdded = widths.size() - before;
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

double shareKeepingWidth(const std::vector<const Paths*>& regions, double widthUm, double tolerance)
{
    const std::vector<double> distances = holeDistances(regions);
    if (distances.empty())
        return 1.0;
    const auto keeping = std::count_if(distances.begin(), distances.end(), [widthUm, tolerance](double distance) {
        return std::fabs(distance - widthUm) <= tolerance * widthUm;
    });
    return static_cast<double>(keeping) / static_cast<double>(distances.size());
}

std::optional<double> strokeWidth(const std::vector<const Paths*>& regions, double share)
{
    std::vector<double> distances = holeDistances(regions);
    if (distances.empty())
        return std::nullopt;
    const auto at = distances.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(distances.size() - 1));
    std::nth_element(distances.begin(), at, distances.end());
    return *at;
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
