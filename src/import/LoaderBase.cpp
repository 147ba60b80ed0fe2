/*
 * Shared helpers of the drawing loaders: recording why a load failed, giving each load a fresh
 * point budget that still watches the cancel flag, checking for extent, centring polylines on
 * their bounding box, and converting millimetre polylines to unit paths.
 */
#include "import/LoaderBase.h"

#include <algorithm>
#include <cmath>

bool LoaderBase::fail(Failure failure, int line)
{
    _failure = failure;
    _failureLine = line;
    return false;
}

bool LoaderBase::refuse(BudgetLimit limit)
{
    // Recording the limit in the budget first lets budgetLimit() name it after the load ends.
    _pointBudget.refuse(limit);
    return fail(Failure::TooComplex);
}

void LoaderBase::restartPointBudget()
{
    _pointBudget = PointBudget(_pointLimit);
    // A new budget starts without the cancel flag, so it is watched again.
    _pointBudget.watchCancel(_cancelled);
}

bool LoaderBase::hasExtent(const std::vector<engine::Vec2>& polyline)
{
    return std::any_of(polyline.begin(), polyline.end(),
                       [&](const engine::Vec2& point) { return point != polyline.front(); });
}

bool LoaderBase::drawingHasExtent() const
{
    const engine::Vec2* first = nullptr;
    // Every point of every polyline is compared with the drawing's first point, so two one-point
    // polylines at different places give extent.
    for (const auto& polyline : polylines)
        for (const engine::Vec2& point : polyline) {
            if (!first)
                first = &point;
            else if (point != *first)
                return true;
        }
    return false;
}

void LoaderBase::centrePolylines()
{
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool first = true;
    for (const auto& polyline : polylines) {
        for (const engine::Vec2& point : polyline) {
            minX = first ? point.x : std::min(minX, point.x);
            minY = first ? point.y : std::min(minY, point.y);
            maxX = first ? point.x : std::max(maxX, point.x);
            maxY = first ? point.y : std::max(maxY, point.y);
            first = false;
        }
    }
    // With no points, width, height and centre stay 0; for points (0,0) and (4,2): width 4, height
    // 2, centre (2,1), points moved to (-2,-1) and (2,1).
    width = maxX - minX;
    height = maxY - minY;
    centre = engine::Vec3((minX + maxX) / 2.0f, (minY + maxY) / 2.0f, 0.0f);
    const engine::Vec2 shift(centre.x, centre.y);
    for (auto& polyline : polylines)
        for (engine::Vec2& point : polyline)
            point -= shift;
}

bool LoaderBase::polylineToPath(const std::vector<engine::Vec2>& polyline, Path& path)
{
    path.clear();
    path.reserve(polyline.size());
    for (const engine::Vec2& point : polyline) {
        IntPoint unitPoint;
        if (!mmToUnits(point.x, unitPoint.X) || !mmToUnits(point.y, unitPoint.Y))
            return false;
        // Points are compared after conversion, so neighbours that give the same unit point
        // collapse into one.
        if (path.empty() || !(path.back() == unitPoint))
            path.push_back(unitPoint);
    }
    return true;
}

bool LoaderBase::isUsableCoordinate(double value) { return std::isfinite(value) && std::fabs(value) <= MAX_OUTLINE_MM; }
