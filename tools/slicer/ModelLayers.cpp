/*
 * Builds a model's layers in two ways: from a contour file's loops per layer, or by cutting a
 * triangle mesh at the middle of each planned layer. In the mesh route, cutMesh turns triangles
 * into crossing segments, chainSegments joins them into loops, and evenOddUnion makes them a
 * region. In the contour route, ring loops form the region, and placePlainLoops then sorts plain
 * loops into faces added to the region or lines kept apart. A layer whose input equals the one
 * below reuses that layer's results. findModelWalls and the mesh measures hand the regions to the
 * shared band and stroke functions.
 */
#include "ModelLayers.h"

#include "SlicerError.h"
#include "Toolpaths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

namespace rarorara {

namespace {

// The area inside an odd number of loops, without noise points.
Paths evenOddUnion(const Paths& loops)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(loops, ClipperLibX::ptSubject, true);
    Paths region;
    clipper.Execute(ClipperLibX::ctUnion, region, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    removeNoise(region);
    return region;
}

// Millimetres to micrometre layer units, rounded to the nearest: for example, 2.5 mm becomes 2500.
IntPoint toLayerUnits(double x, double y) { return {std::llround(x * 1000.0), std::llround(y * 1000.0)}; }

// Orders by X, then by Y. The sort and the binary search in chainSegments must both use this same
// order.
bool pointLess(const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; }

// Where the edge a-b crosses the height z; the ends are ordered so that both triangles sharing the edge
// find the same point.
IntPoint edgeCrossing(engine::Vec3 a, engine::Vec3 b, double z)
{
    // Tuple order makes both triangles that share an edge interpolate from the same end. They then
    // round to the identical point, which chainSegments needs because it matches ends exactly.
    if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z))
        std::swap(a, b);
    // The caller passes only edges with one end at or above z and the other below, so b.z never
    // equals a.z. For example, a.z = 0, b.z = 2 and z = 0.5 give t = 0.25.
    const double t = (z - a.z) / (static_cast<double>(b.z) - a.z);
    return toLayerUnits(a.x + (static_cast<double>(b.x) - a.x) * t, a.y + (static_cast<double>(b.y) - a.y) * t);
}

using Segment = std::pair<IntPoint, IntPoint>;

std::vector<Segment> cutMesh(const std::vector<Triangle>& triangles, double z)
{
    std::vector<Segment> segments;
    for (const Triangle& triangle : triangles) {
        IntPoint points[3];
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            const engine::Vec3& a = triangle[i];
            const engine::Vec3& b = triangle[(i + 1) % 3];
            // A corner exactly at z counts as above. The side changes around a triangle's three
            // edges are therefore always even, so count is 0 or 2 and never overflows points.
            if ((a.z >= z) != (b.z >= z))
                points[count++] = edgeCrossing(a, b, z);
        }
        // A crossing at a single point gives a zero-length segment, which is dropped.
        if (count == 2 && !(points[0] == points[1]))
            segments.emplace_back(points[0], points[1]);
    }
    return segments;
}

// Joins segments that share end points into loops.
Paths chainSegments(const std::vector<Segment>& segments)
{
    // Each end point with its segment, by point and then segment.
    std::vector<std::pair<IntPoint, size_t>> ends;
    ends.reserve(2 * segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        ends.emplace_back(segments[i].first, i);
        ends.emplace_back(segments[i].second, i);
    }
    const auto endLess = [](const std::pair<IntPoint, size_t>& a, const std::pair<IntPoint, size_t>& b) {
        return pointLess(a.first, b.first) || (a.first == b.first && a.second < b.second);
    };
    // Sorting lets atPoint find all ends at a point by binary search, in segment order.
    std::sort(ends.begin(), ends.end(), endLess);
    const auto atPoint = [&ends](const IntPoint& p) {
        const auto first =
            std::partition_point(ends.begin(), ends.end(), [&p](const auto& end) { return pointLess(end.first, p); });
        auto last = first;
        while (last != ends.end() && last->first == p)
            ++last;
        return std::ranges::subrange(first, last);
    };
    std::vector<bool> used(segments.size(), false);
    Paths loops;
    for (size_t start = 0; start < segments.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        Path loop{segments[start].first, segments[start].second};
        // Grows the chain from its last point with the lowest-indexed unused segment there. It
        // stops on closing, or when no unused segment meets that point.
        for (bool extended = true; extended && !(loop.back() == loop.front());) {
            extended = false;
            for (const auto& [point, next] : atPoint(loop.back())) {
                if (used[next])
                    continue;
                used[next] = true;
                const Segment& s = segments[next];
                // The new segment may meet the chain at either of its ends, so the chain takes the
                // end that doesn't match.
                loop.push_back(s.first == loop.back() ? s.second : s.first);
                extended = true;
                break;
            }
        }
        // A closed chain repeats its first point, so the repeat is dropped. Fewer than three
        // points enclose no area.
        if (loop.back() == loop.front())
            loop.pop_back();
        if (loop.size() >= 3)
            loops.push_back(std::move(loop));
    }
    return loops;
}

// Sorts a layer's plain loops into wall faces, which join its region as a ring half a path width wide, and
// lines. `guide`: the layer's rings, whose plain loops along them are lines; for brim lines, the faces of
// the layer above, whose loops that leave them are lines.
void placePlainLoops(const Paths& plain, const Paths& guide, bool brimLines, double pathUm, ModelLayer& layer)
{
    if (plain.empty())
        return;
    // The guide is grown by a quarter path width for rings and by a whole width for brim lines.
    // For example, pathUm = 400 grows it 100 µm or 400 µm.
    const Paths near = guide.empty() ? Paths{} : roundOffset(evenOddUnion(guide), pathUm / (brimLines ? 1.0 : 4.0));
    Paths faces;
    for (const Path& loop : plain) {
        const double outside = shareOutside(loop, near);
        // Ordinary layers make a face of a loop that lies mostly outside the rings. For brim lines
        // it is the reverse: a face is a loop lying mostly inside the faces above.
        const bool face = brimLines ? outside < 0.5 : outside >= 0.5;
        (face ? faces : layer.lines).push_back(loop);
    }
    if (faces.empty())
        return;
    const Paths facesRegion = evenOddUnion(faces);
    Paths region = layer.region;
    region.insert(region.end(), facesRegion.begin(), facesRegion.end());
    // Under even-odd, a point inside both a face and its inset counts twice and drops out. Only a
    // ring pathUm / 2 wide along each face is added, for example 200 µm for pathUm = 400.
    const Paths inner = roundOffset(facesRegion, -pathUm / 2.0);
    region.insert(region.end(), inner.begin(), inner.end());
    layer.region = evenOddUnion(region);
}

} // namespace

std::vector<ModelLayer> layersFromContours(const std::vector<ContourLayer>& contours, double pathUm, bool brim)
{
    // Whether the layer's loops are those of the layer below (its region and lines then come out the same).
    const auto repeats = [&contours](size_t i) { return i > 0 && contours[i].loops == contours[i - 1].loops; };
    std::vector<ModelLayer> layers;
    std::vector<Paths> plainLoops;
    int previousTop = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const ContourLayer& contour = contours[i];
        ModelLayer layer;
        layer.topUm = contour.topUm;
        // The first layer's thickness is measured from 0, that is, from the plate.
        layer.thicknessUm = contour.topUm - previousTop;
        previousTop = contour.topUm;
        Paths rings;
        Paths& plain = plainLoops.emplace_back();
        for (const ContourLoop& loop : contour.loops) {
            if (loop.points.size() < 2)
                continue;
            (loop.flag == 1 ? rings : plain).push_back(loop.points);
        }
        layer.region = repeats(i) ? layers.back().region : evenOddUnion(rings);
        layers.push_back(std::move(layer));
    }
    const Paths none;
    // This runs as a second pass because the brim layer's guide, plainLoops[1], is only collected
    // once the first pass has finished.
    for (size_t i = 0; i < layers.size(); ++i) {
        const bool brimLines = brim && i == 0;
        // Layer 1 of a brimmed model may repeat layer 0's loops. It still can't copy layer 0,
        // whose plain loops were sorted by the brim rule.
        if (repeats(i) && !(brim && i == 1)) {
            layers[i].region = layers[i - 1].region;
            layers[i].lines = layers[i - 1].lines;
            continue;
        }
        const Paths& above = layers.size() > 1 ? plainLoops[1] : none;
        placePlainLoops(plainLoops[i], brimLines ? above : layers[i].region, brimLines, pathUm, layers[i]);
    }
    return layers;
}

std::optional<double> findModelWalls(std::vector<ModelLayer>& layers, double narrowedUm)
{
    std::vector<const Paths*> regions;
    for (const ModelLayer& layer : layers)
        regions.push_back(&layer.region);
    const std::optional<double> band = sharedBandWidth(regions);
    if (!band)
        return std::nullopt;
    for (size_t i = 0; i < layers.size(); ++i) {
        // Equal regions give equal walls, so a repeated layer copies the layer below instead of
        // running findWalls again.
        const bool repeats = i > 0 && layers[i].region == layers[i - 1].region;
        layers[i].walls = repeats ? layers[i - 1].walls : findWalls(layers[i].region, *band, narrowedUm);
    }
    return *band + narrowedUm;
}

namespace {

// The mesh's regions on `cuts` cuts spread evenly over its height.
std::vector<Paths> meshCuts(const std::vector<Triangle>& triangles, int cuts)
{
    // The lowest corner and highestPoint bound the cuts. A mesh with no height (low not below
    // high) gives no cuts.
    float low = std::numeric_limits<float>::max();
    for (const Triangle& triangle : triangles)
        for (const engine::Vec3& corner : triangle)
            low = std::min(low, corner.z);
    const float high = highestPoint(triangles);
    std::vector<Paths> regions;
    for (int cut = 0; cut < cuts && low < high; ++cut)
        regions.push_back(evenOddUnion(chainSegments(cutMesh(triangles, low + (high - low) * (cut + 0.5) / cuts))));
    return regions;
}

// The pointers point into regions. At the call sites the vector from meshCuts is a temporary that
// lives until the measuring call returns.
std::vector<const Paths*> pointersTo(const std::vector<Paths>& regions)
{
    std::vector<const Paths*> pointers;
    for (const Paths& region : regions)
        pointers.push_back(&region);
    return pointers;
}

} // namespace

std::optional<double> meshBandWidth(const std::vector<Triangle>& triangles, int cuts)
{
    return sharedBandWidth(pointersTo(meshCuts(triangles, cuts)));
}

std::optional<double> meshStrokeWidth(const std::vector<Triangle>& triangles, int cuts, double share)
{
    return strokeWidth(pointersTo(meshCuts(triangles, cuts)), share);
}

double meshShareKeepingWidth(const std::vector<Triangle>& triangles, int cuts, double widthUm, double tolerance)
{
    return shareKeepingWidth(pointersTo(meshCuts(triangles, cuts)), widthUm, tolerance);
}

std::vector<int> planLayerTops(float heightMm, float firstLayerHeight, float layerHeight)
{
    const int height = slicerreason::lastLayerTopUm(heightMm);
    const int first = static_cast<int>(std::lround(firstLayerHeight * 1000.0));
    // A step of at least 1 µm keeps the loop below from running forever when layerHeight rounds to
    // 0.
    const int step = std::max(1, static_cast<int>(std::lround(layerHeight * 1000.0)));
    std::vector<int> tops;
    if (height <= 0)
        return tops;
    // A first layer taller than the model is cut down to the model's height.
    tops.push_back(std::min(first, height));
    while (tops.back() + step <= height)
        tops.push_back(tops.back() + step);
    // Worked example: height 1000, first layer 200 and step 300 give 200, 500, 800 and then 1000,
    // since 200 left × 2 ≥ 300. With height 900, only 100 is left, so the last top stays at 800.
    if ((height - tops.back()) * 2 >= step)
        tops.push_back(height);
    return tops;
}

std::vector<ModelLayer> layersFromMesh(const std::vector<Triangle>& triangles, float firstLayerHeight,
                                       float layerHeight)
{
    const std::vector<int> tops = planLayerTops(highestPoint(triangles), firstLayerHeight, layerHeight);
    if (tops.empty())
        throw SlicerError("the STL model has no height above the plate");

    std::vector<ModelLayer> layers;
    int previousTop = 0;
    for (int layerTop : tops) {
        ModelLayer layer;
        layer.topUm = layerTop;
        layer.thicknessUm = layerTop - previousTop;
        previousTop = layerTop;
        // The cut height is the layer's middle in millimetres. For example, top 500 and thickness
        // 300 cut at 0.35.
        const double middle = (layerTop - layer.thicknessUm / 2.0) / 1000.0;
        layer.region = evenOddUnion(chainSegments(cutMesh(triangles, middle)));
        layers.push_back(std::move(layer));
    }
    return layers;
}

} // namespace rarorara
