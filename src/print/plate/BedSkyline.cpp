#include "print/plate/BedSkyline.h"

#include <algorithm>
#include <cmath>

namespace {

bool near(float a, float b) { return std::fabs(a - b) < BedSkyline::TOUCH_TOLERANCE; }

float endOf(const SkylineSegment& segment) { return segment.startX + segment.width; }

float usableEndOf(const SkylineSegment& segment) { return segment.startX + segment.usableWidth; }

bool placedBefore(const SkylineSegment& a, const SkylineSegment& b)
{
    return a.level < b.level || (a.level == b.level && a.startX < b.startX);
}

// Two segments of one level that touch end to end (within the tolerance), share an end, or one of which
// lies strictly inside the other.
bool touchOrNest(float startA, float endA, float startB, float endB)
{
    return near(endA, startB) || near(startA, endB) || near(startA, startB) || near(endA, endB) ||
           (startA < startB && endB < endA) || (startB < startA && endA < endB);
}

} // namespace

BedSkyline::BedSkyline(float stripWidth, float plateDepth, int maxRaises)
    : _stripWidth(stripWidth), _plateDepth(plateDepth), _maxRaises(maxRaises)
{
    const float floor = -plateDepth / 2.0f;
    // Room for as many segments as a layout within the raise bound can leave.
    _segments.reserve(static_cast<size_t>(maxRaises) + 1);
    _segments.push_back({floor, stripWidth, stripWidth, -stripWidth / 2.0f, floor});
}

engine::Vec2 BedSkyline::place(float footprintWidth, float footprintDepth)
{
    // The list is kept sorted lowest first, so the first segment is the one to fill.
    for (int raises = 0; _segments.front().usableWidth < footprintWidth; ++raises)
        if (raises == _maxRaises || !raise(_segments.front()))
            return stackOnTop(footprintDepth);
    SkylineSegment& segment = _segments.front();
    const engine::Vec2 corner(segment.startX, segment.level);
    const float top = segment.level + footprintDepth;
    const float baseTop = segment.baseLevel + footprintDepth;
    const float remaining = segment.usableWidth - footprintWidth;
    segment.startX += footprintWidth;
    segment.usableWidth = remaining;
    segment.width = remaining;
    float rightBound = _stripWidth / 2.0f;
    clipUsableWidths(corner.x, top, rightBound);
    _segments.push_back({top, rightBound - corner.x, footprintWidth, corner.x, baseTop});
    mergeSegments();
    return corner;
}

// No segment has room: the footprint goes to the strip's left end on top of everything placed so far, and
// the skyline closes over the whole strip at its top, so that nothing placed later reaches under it.
engine::Vec2 BedSkyline::stackOnTop(float footprintDepth)
{
    const float level = _segments.back().level;
    const float top = level + footprintDepth;
    _segments.assign(1, {top, _stripWidth, _stripWidth, -_stripWidth / 2.0f, top});
    return {-_stripWidth / 2.0f, level};
}

// A footprint now stands from x = left up to `top`: lower segments to its left may no longer reach past
// it, and the new top segment may reach right only up to the nearest higher segment.
void BedSkyline::clipUsableWidths(float left, float top, float& rightBound)
{
    for (SkylineSegment& other : _segments) {
        if (other.level <= top && other.startX < left && left < usableEndOf(other))
            other.usableWidth = left - other.startX;
        else if (top < other.level && left < other.startX && other.startX < rightBound)
            rightBound = other.startX;
    }
}

// Lifts the segment to the lower of its neighbours' levels so that it joins one of them. Without a
// neighbour, such as a remnant left under a segment that grew past it, it is lifted to the lowest level
// above it. Room above a segment stays free at any higher level, so either lift keeps footprints apart.
// Fails only for a segment with no neighbour and no level above it.
bool BedSkyline::raise(SkylineSegment& segment)
{
    float ceiling = _segments.back().level;
    bool hasLeft = false;
    bool hasRight = false;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    for (const SkylineSegment& other : _segments) {
        if (&other == &segment)
            continue;
        if (segment.level < other.level && other.level < ceiling)
            ceiling = other.level;
        if (near(endOf(other), segment.startX) || near(usableEndOf(other), usableEndOf(segment))) {
            hasLeft = true;
            leftLevel = other.level;
            break;
        }
    }
    for (const SkylineSegment& other : _segments) {
        if (&other != &segment && near(other.startX, usableEndOf(segment))) {
            hasRight = true;
            rightLevel = other.level;
            break;
        }
    }
    float level = ceiling;
    if (hasLeft || hasRight)
        level = hasLeft && hasRight ? std::min(leftLevel, rightLevel) : (hasLeft ? leftLevel : rightLevel);
    else if (ceiling == segment.level)
        return false;
    segment.level = level;
    segment.baseLevel = level;
    mergeSegments();
    return true;
}

// Lowest level first, then leftmost. The list is short and nearly in order, so a stable insertion sort.
void BedSkyline::sortSegments()
{
    for (size_t i = 1; i < _segments.size(); ++i) {
        const SkylineSegment moving = _segments[i];
        size_t j = i;
        for (; j > 0 && placedBefore(moving, _segments[j - 1]); --j)
            _segments[j] = _segments[j - 1];
        _segments[j] = moving;
    }
}

// Joins segments of one level that touch or nest. Each segment's own ends decide what it absorbs in this
// pass; the joined segment spans everything it absorbed. Sorted, the segments of one level lie together.
void BedSkyline::mergeSegments()
{
    sortSegments();
    std::vector<bool>& absorbed = _absorbed;
    absorbed.assign(_segments.size(), false);
    bool anyAbsorbed = false;
    size_t levelBegin = 0;
    size_t levelEnd = 0;
    for (size_t i = 0; i < _segments.size(); ++i) {
        if (i == levelEnd) {
            levelBegin = i;
            for (levelEnd = i + 1; levelEnd < _segments.size() && _segments[levelEnd].level == _segments[i].level;)
                ++levelEnd;
        }
        if (absorbed[i])
            continue;
        SkylineSegment& segment = _segments[i];
        const float start = segment.startX;
        const float end = endOf(segment);
        float joinedStart = start;
        float joinedEnd = end;
        bool joined = false;
        for (size_t j = levelBegin; j < levelEnd; ++j) {
            const SkylineSegment& other = _segments[j];
            if (j == i || absorbed[j] || !touchOrNest(start, end, other.startX, endOf(other)))
                continue;
            absorbed[j] = true;
            joined = true;
            joinedStart = std::min(joinedStart, other.startX);
            joinedEnd = std::max(joinedEnd, endOf(other));
        }
        if (joined) {
            segment.startX = joinedStart;
            segment.width = joinedEnd - joinedStart;
            segment.usableWidth = segment.width;
            anyAbsorbed = true;
        }
    }
    if (!anyAbsorbed)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < _segments.size(); ++i)
        if (!absorbed[i])
            _segments[kept++] = _segments[i];
    _segments.resize(kept);
    sortSegments();
}

void BedSkyline::finish()
{
    sortSegments();
    _topLevel = _segments.back().level;
    mergeSegments();
    const float stripArea = (_plateDepth * 0.5f + _topLevel) * _stripWidth;
    _fillRatio = stripArea != 0.0f ? (stripArea - wasteBelow(_topLevel)) / stripArea : 0.0f;
}

float BedSkyline::wasteBelow(float top) const
{
    float waste = 0.0f;
    for (const SkylineSegment& segment : _segments)
        if (segment.level < top)
            waste += (top - segment.level) * std::min(segment.usableWidth, segment.width);
    return waste;
}
