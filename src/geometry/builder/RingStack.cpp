// Sloped surfaces made of contour rings: one ring per 0.05 mm of offset change, stitched pairwise.
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/OffsetRingStitch.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"
#include "geometry/builder/TouchingContours.h"

#include <algorithm>
#include <cstdlib>

namespace {

// True when the point count jumps by more than 60 per path of `next`: the offset merged or split contours.
bool pointCountJumps(const Paths& next, size_t previousCount)
{
    const long long change = static_cast<long long>(previousCount) - static_cast<long long>(countContourPoints(next));
    return static_cast<long long>(next.size()) * 60 < std::llabs(change);
}

} // namespace

bool LetterBuilder::appendOffsetBand(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh,
                                     std::vector<int32_t>& pathStarts) const
{
    if (stitchOffsetRings(zA, ringA, ringB, zB, mesh, &pathStarts))
        return true;
    MeshData band;
    if (!stitchRings(zA, ringA, ringB, zB, band))
        return false;
    appendBand(band, mesh);
    pathStarts.clear();
    return true;
}

bool LetterBuilder::buildRingStack(const Paths& source, const Paths& start, const Paths& end, float startOffset,
                                   float endOffset, float startZ, float endZ, MeshData& mesh) const
{
    const int32_t steps = std::abs(static_cast<int32_t>((startOffset - endOffset) * 1000.0f)) / 50;
    std::vector<float> offsets;
    for (int32_t i = 1; i <= steps; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(steps);
        offsets.push_back(i == steps ? endOffset : (endOffset - startOffset) * fraction + startOffset);
    }
    rings.prepareOffsets(source, offsets, threadCount);
    const Paths* previous = &start;
    // A ring between the stack's ends parted where it touches itself (held while it is the ring before).
    Paths parted;
    Paths partedPrevious;
    float previousZ = startZ;
    size_t previousCount = countContourPoints(start);
    // The bands go into one mesh, each zipped band on the points its predecessor ended on; a band has about
    // one face per point of its two rings.
    MeshData stack;
    std::vector<int32_t> pathStarts;
    const size_t bandPoints = 2 * std::max(previousCount, countContourPoints(end));
    stack.vertices.reserve(static_cast<size_t>(steps + 1) * bandPoints);
    stack.faces.reserve(static_cast<size_t>(steps + 1) * bandPoints);
    for (int32_t i = 1; i <= steps; ++i) {
        const bool last = i == steps;
        const float fraction = static_cast<float>(i) / static_cast<float>(steps);
        const Paths* offset = &rings.offset(source, offsets[static_cast<size_t>(i - 1)]);
        if (!thinStrokesGiveWay && pointCountJumps(*offset, previousCount))
            return false;
        // Where a stroke narrows away, a ring may touch itself, a corner on its own edge or within the rounding
        // to whole units of it: the band below and the band above would take that edge whole on one side and
        // split on the other. A parting that loses a contour (a sliver narrower than its inset) is not taken:
        // the next ring still has it.
        const ClipperLibX::cInt touchWithin = nearTouchesParted ? kTouchPartingUnits : 1;
        if (!last && contoursTouch(*offset, touchWithin) && partTouchingContours(*offset, parted) &&
            parted.size() >= offset->size())
            offset = &parted;
        const Paths& ring = *offset;
        if (ring == *previous)
            continue;
        const float z = last ? endZ : (endZ - startZ) * fraction + startZ;
        const size_t facesBefore = stack.faces.size();
        appendOffsetBand(previousZ, *previous, ring, z, stack, pathStarts);
        if (stack.faces.size() == facesBefore)
            continue;
        previousCount = countContourPoints(ring);
        if (offset == &parted) {
            std::swap(parted, partedPrevious);
            offset = &partedPrevious;
        }
        previous = offset;
        previousZ = z;
    }
    if (!thinStrokesGiveWay && pointCountJumps(end, previousCount))
        return false;
    // The last ring is mostly `end` itself, and the band between equal rings is empty: no path pairs with
    // a path that shares its points, and the even-odd union of equal sets cancels out.
    if (*previous != end)
        appendOffsetBand(previousZ, *previous, end, endZ, stack, pathStarts);
    stack.boundaryValid = true;
    stack.flipFaces();
    mesh = std::move(stack);
    return true;
}
