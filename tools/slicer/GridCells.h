#pragma once

#include "geometry/OutlinePaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace rarorara {

// The segments of a layer's lines and outlines are found through a grid of square cells over the plate: the
// column or row of a coordinate in cells `cellUm` wide, and one key for a cell.
inline int64_t gridCell(double um, double cellUm) { return static_cast<int64_t>(std::floor(um / cellUm)); }
inline int64_t gridCellKey(int64_t column, int64_t row) { return (column << 32) ^ (row & 0xffffffff); }

// Segments (micrometres) filed by their index in a grid of square cells `cellUm` wide; the caller keeps the
// segments themselves. A cell lists its segments in the order they were added.
class SegmentGrid {
public:
    explicit SegmentGrid(double cellUm) : _cellUm(cellUm) {}

    // Files the segment in every cell its bounds meet.
    void addByBounds(uint32_t index, const IntPoint& a, const IntPoint& b)
    {
        for (int64_t row = cell(double(std::min(a.Y, b.Y))); row <= cell(double(std::max(a.Y, b.Y))); ++row)
            for (int64_t column = cell(double(std::min(a.X, b.X))); column <= cell(double(std::max(a.X, b.X)));
                 ++column)
                _cells[gridCellKey(column, row)].push_back(index);
    }

    // Files the segment in every cell it passes through.
    void addAlong(uint32_t index, double ax, double ay, double bx, double by)
    {
        walkCells(ax, ay, bx, by, [this, index](int64_t column, int64_t row) {
            _cells[gridCellKey(column, row)].push_back(index);
            return true;
        });
    }

    // Visits the segments filed in the cells within `reachUm` of (x, y) across or down, row by row, as long as
    // `visit(index)` returns true. A segment filed in several of them is visited in each.
    template <typename Visit> void forEachNear(double x, double y, double reachUm, Visit visit) const
    {
        for (int64_t row = cell(y - reachUm); row <= cell(y + reachUm); ++row)
            for (int64_t column = cell(x - reachUm); column <= cell(x + reachUm); ++column)
                if (!visitCell(column, row, visit))
                    return;
    }

    // Visits the segments filed in the cells around each cell the segment from a to b passes through (so
    // that one meeting it on a cell's border is not missed), as long as `visit(index)` returns true. A
    // segment filed in several of them is visited in each.
    template <typename Visit> void forEachAround(double ax, double ay, double bx, double by, Visit visit) const
    {
        walkCells(ax, ay, bx, by, [&](int64_t column, int64_t row) {
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx)
                    if (!visitCell(column + dx, row + dy, visit))
                        return false;
            return true;
        });
    }

private:
    int64_t cell(double um) const { return gridCell(um, _cellUm); }

    template <typename Visit> bool visitCell(int64_t column, int64_t row, Visit& visit) const
    {
        const auto found = _cells.find(gridCellKey(column, row));
        if (found == _cells.end())
            return true;
        for (const uint32_t index : found->second)
            if (!visit(index))
                return false;
        return true;
    }

    // Every cell the segment passes through, walked cell by cell, as long as `visit(column, row)` returns true.
    template <typename Visit> void walkCells(double ax, double ay, double bx, double by, Visit visit) const
    {
        int64_t column = cell(ax);
        int64_t row = cell(ay);
        const int64_t lastColumn = cell(bx);
        const int64_t lastRow = cell(by);
        ax /= _cellUm, ay /= _cellUm, bx /= _cellUm, by /= _cellUm;
        const double dx = bx - ax, dy = by - ay;
        const int stepX = dx > 0.0 ? 1 : -1, stepY = dy > 0.0 ? 1 : -1;
        const double deltaX = dx != 0.0 ? std::fabs(1.0 / dx) : INFINITY;
        const double deltaY = dy != 0.0 ? std::fabs(1.0 / dy) : INFINITY;
        double nextX = dx != 0.0 ? (stepX > 0 ? column + 1 - ax : ax - column) * deltaX : INFINITY;
        double nextY = dy != 0.0 ? (stepY > 0 ? row + 1 - ay : ay - row) * deltaY : INFINITY;
        const int64_t steps = std::llabs(lastColumn - column) + std::llabs(lastRow - row);
        if (!visit(column, row))
            return;
        for (int64_t i = 0; i < steps; ++i) {
            if (nextX < nextY) {
                column += stepX;
                nextX += deltaX;
            } else {
                row += stepY;
                nextY += deltaY;
            }
            if (!visit(column, row))
                return;
        }
    }

    double _cellUm;
    std::unordered_map<int64_t, std::vector<uint32_t>> _cells;
};

} // namespace rarorara
