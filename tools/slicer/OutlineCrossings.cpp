#include "OutlineCrossings.h"

#include "GridCells.h"

#include <algorithm>
#include <cmath>

namespace rarorara {

namespace {

constexpr double kCrossingCellUm = 5000.0;

int sideOf(double px, double py, double qx, double qy, double rx, double ry)
{
    const double cross = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (cross > 0.0) - (cross < 0.0);
}

bool leftOrOn(double px, double py, double qx, double qy, double rx, double ry)
{
    return sideOf(px, py, qx, qy, rx, ry) >= 0;
}

} // namespace

// Every cell the segment passes through, walked cell by cell.
template <typename Visit>
void OutlineCrossings::forEachCell(double ax, double ay, double bx, double by, Visit visit)
{
    ax /= kCrossingCellUm, ay /= kCrossingCellUm, bx /= kCrossingCellUm, by /= kCrossingCellUm;
    int64_t column = static_cast<int64_t>(std::floor(ax));
    int64_t row = static_cast<int64_t>(std::floor(ay));
    const int64_t lastColumn = static_cast<int64_t>(std::floor(bx));
    const int64_t lastRow = static_cast<int64_t>(std::floor(by));
    const double dx = bx - ax, dy = by - ay;
    const int stepX = dx > 0.0 ? 1 : -1, stepY = dy > 0.0 ? 1 : -1;
    const double deltaX = dx != 0.0 ? std::fabs(1.0 / dx) : INFINITY;
    const double deltaY = dy != 0.0 ? std::fabs(1.0 / dy) : INFINITY;
    double nextX = dx != 0.0 ? (stepX > 0 ? column + 1 - ax : ax - column) * deltaX : INFINITY;
    double nextY = dy != 0.0 ? (stepY > 0 ? row + 1 - ay : ay - row) * deltaY : INFINITY;
    const int64_t steps = std::llabs(lastColumn - column) + std::llabs(lastRow - row);
    visit(column, row);
    for (int64_t i = 0; i < steps; ++i) {
        if (nextX < nextY) {
            column += stepX;
            nextX += deltaX;
        } else {
            row += stepY;
            nextY += deltaY;
        }
        visit(column, row);
    }
}

OutlineCrossings::OutlineCrossings(const Paths& outlines)
{
    for (const Path& path : outlines)
        for (size_t i = 0; path.size() > 1 && i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            const auto index = static_cast<uint32_t>(_edges.size());
            _edges.push_back({double(a.X), double(a.Y), double(b.X), double(b.Y)});
            forEachCell(double(a.X), double(a.Y), double(b.X), double(b.Y),
                        [this, index](int64_t column, int64_t row) { _cells[gridCellKey(column, row)].push_back(index); });
        }
    _lastQuery.assign(_edges.size(), 0);
}

bool OutlineCrossings::crosses(double ax, double ay, double bx, double by) const
{
    if (_edges.empty())
        return false;
    ++_query;
    bool found = false;
    // The cells around each cell passed, so that a crossing on a cell's border is not missed.
    forEachCell(ax, ay, bx, by, [&](int64_t column, int64_t row) {
        for (int64_t dy = -1; dy <= 1 && !found; ++dy)
            for (int64_t dx = -1; dx <= 1 && !found; ++dx) {
                const auto cell = _cells.find(gridCellKey(column + dx, row + dy));
                if (cell == _cells.end())
                    continue;
                for (const uint32_t index : cell->second) {
                    if (_lastQuery[index] == _query)
                        continue;
                    _lastQuery[index] = _query;
                    const Edge& e = _edges[index];
                    // An edge's end on the travel's line counts as lying to its left: a travel through a
                    // corner crosses one of the corner's two edges.
                    if (leftOrOn(ax, ay, bx, by, e.x0, e.y0) != leftOrOn(ax, ay, bx, by, e.x1, e.y1) &&
                        sideOf(e.x0, e.y0, e.x1, e.y1, ax, ay) * sideOf(e.x0, e.y0, e.x1, e.y1, bx, by) < 0) {
                        found = true;
                        break;
                    }
                }
            }
    });
    return found;
}

} // namespace rarorara
