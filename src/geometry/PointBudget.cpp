/*
 * Keeps the points and clipping work one drawing has left, and clamps numbers read from files into
 * counts. spend and spendClipping check the cancel flag first, and any failed spending calls
 * refuse, which records the first limit and zeroes every counter.
 */
#include "geometry/PointBudget.h"

#include "geometry/ClipWork.h"

#include <algorithm>
#include <cmath>

int clampedCount(double value, int low, int high)
{
    // NaN or any value at or below low gives low; 3.7 in [0, 10] gives 3.
    if (std::isnan(value) || value <= low)
        return low;
    if (value >= high)
        return high;
    return static_cast<int>(value);
}

int curvePointCount(double size, double spacing, int minimum, int maximum)
{
    // With size 50 and spacing 0.5 this gives 100 points; a maximum below minimum gives minimum.
    return clampedCount(size / spacing, minimum, std::max(minimum, maximum));
}

PointBudget::PointBudget(long long points)
    : _left(points), _crossingsLeft(kMaxDrawingClipCrossings), _clipStepsLeft(kMaxDrawingClipSteps),
      _piledEdgesLeft(kMaxDrawingClipPiledEdges)
{
}

void PointBudget::setClipLimits(long long crossings, long long clipSteps)
{
    _crossingsLeft = crossings;
    _clipStepsLeft = clipSteps;
}

bool PointBudget::calledOff()
{
    if (_cancelled && _cancelled->load(std::memory_order_relaxed))
        refuse(BudgetLimit::Cancelled);
    return exhausted();
}

void PointBudget::refuse(BudgetLimit limit)
{
    // Only the first limit is kept, but every counter is zeroed each time.
    if (_limit == BudgetLimit::None)
        _limit = limit;
    _left = 0;
    _crossingsLeft = 0;
    _clipStepsLeft = 0;
    _piledEdgesLeft = 0;
}

bool PointBudget::spend(std::size_t count)
{
    if (calledOff())
        return false;
    if (count > static_cast<std::size_t>(_left)) {
        refuse(BudgetLimit::Points);
        return false;
    }
    _left -= static_cast<long long>(count);
    return true;
}

bool PointBudget::spendClipping(long long crossings, long long clipSteps, long long piledEdges)
{
    if (calledOff())
        return false;
    // Crossings are checked first, then piled edges, then clip steps; when any is over, nothing is
    // deducted.
    if (crossings > _crossingsLeft)
        refuse(BudgetLimit::Crossings);
    else if (piledEdges > _piledEdgesLeft)
        refuse(BudgetLimit::PiledEdges);
    else if (clipSteps > _clipStepsLeft)
        refuse(BudgetLimit::ClipSteps);
    if (exhausted())
        return false;
    _crossingsLeft -= crossings;
    _clipStepsLeft -= clipSteps;
    _piledEdgesLeft -= piledEdges;
    return true;
}
