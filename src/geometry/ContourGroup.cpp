/*
 * Computes, for one integer path, its bounding box, the mean of the path points lying on each box
 * side, and the box area. The constructor finds the whole box first and then averages each side's
 * points against that finished box.
 */
#include "geometry/ContourGroup.h"

#include <algorithm>

namespace {

enum Side { LEFT, RIGHT, TOP, BOTTOM };

// Mean of the points that satisfy onSide, by integer division; zero when there are none.
template <typename OnSide>
IntPoint meanOfSidePoints(const Path& path, OnSide onSide)
{
    ClipperLibX::cInt sumX = 0;
    ClipperLibX::cInt sumY = 0;
    ClipperLibX::cInt count = 0;
    for (const IntPoint& p : path) {
        if (!onSide(p))
            continue;
        sumX += p.X;
        sumY += p.Y;
        ++count;
    }
    // Integer division truncates toward zero, so left points (0, 1) and (0, 2) give (0, 1).
    return count == 0 ? IntPoint() : IntPoint(sumX / count, sumY / count);
}

} // namespace

ContourGroup::ContourGroup(const Path& path)
{
    // With too few points the box keeps its initial values, min above max, so isEmpty is true.
    if (path.size() < 3)
        return;
    minX = maxX = path.front().X;
    minY = maxY = path.front().Y;
    for (const IntPoint& p : path) {
        minX = std::min<int64_t>(minX, p.X);
        maxX = std::max<int64_t>(maxX, p.X);
        minY = std::min<int64_t>(minY, p.Y);
        maxY = std::max<int64_t>(maxY, p.Y);
    }
    sidePoints[LEFT] = meanOfSidePoints(path, [this](const IntPoint& p) { return p.X == minX; });
    sidePoints[RIGHT] = meanOfSidePoints(path, [this](const IntPoint& p) { return p.X == maxX; });
    sidePoints[TOP] = meanOfSidePoints(path, [this](const IntPoint& p) { return p.Y == maxY; });
    sidePoints[BOTTOM] = meanOfSidePoints(path, [this](const IntPoint& p) { return p.Y == minY; });
}

int64_t ContourGroup::boxArea() const
{
    if (isEmpty())
        return 0;
    return (maxX - minX) * (maxY - minY);
}
