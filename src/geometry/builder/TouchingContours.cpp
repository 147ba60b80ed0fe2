#include "geometry/builder/TouchingContours.h"

#include "geometry/BuildWork.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

using ClipperLibX::cInt;

namespace {

// A corner by its place and by its contour and its index there; edge i of a contour runs from its corner i to
// the next one.
struct Corner {
    cInt x;
    cInt y;
    uint32_t contour;
    uint32_t index;
};

bool onSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    if (p.Y < std::min(a.Y, b.Y) || p.Y > std::max(a.Y, b.Y) || p.X < std::min(a.X, b.X) || p.X > std::max(a.X, b.X))
        return false;
    const __int128 cross =
        static_cast<__int128>(b.X - a.X) * (p.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (p.X - a.X);
    return cross == 0;
}

// A cell of the grid below by its column and row.
struct Cell {
    size_t column;
    size_t row;
};

// The corners in a grid of square cells over their bounds, about two cells a corner, stored column by column:
// the corners of a run of cells in one column lie side by side.
class CornerGrid {
public:
    explicit CornerGrid(const Paths& contours)
    {
        size_t count = 0;
        for (const Path& path : contours) {
            for (const IntPoint& point : path) {
                _left = count == 0 ? point.X : std::min(_left, point.X);
                _bottom = count == 0 ? point.Y : std::min(_bottom, point.Y);
                _right = count == 0 ? point.X : std::max(_right, point.X);
                _top = count == 0 ? point.Y : std::max(_top, point.Y);
                ++count;
            }
        }
        if (count == 0)
            return;
        // Cells of the area that two corners share, and no narrower than the longer side over twice the corners,
        // so that neither side has more cells than that.
        const double width = static_cast<double>(_right - _left) + 1.0;
        const double height = static_cast<double>(_top - _bottom) + 1.0;
        const double cells = 2.0 * static_cast<double>(count);
        _side = static_cast<cInt>(
            std::ceil(std::max(std::sqrt(width * height / cells), std::max(width, height) / cells)));
        _columns = static_cast<size_t>((_right - _left) / _side) + 1;
        _rows = static_cast<size_t>((_top - _bottom) / _side) + 1;
        _cellOfCorner.reserve(count);
        _cellStart.assign(_columns * _rows + 1, 0);
        for (const Path& path : contours)
            for (const IntPoint& point : path) {
                _cellOfCorner.push_back(cellOf(point));
                ++_cellStart[index(_cellOfCorner.back()) + 1];
            }
        for (size_t cell = 1; cell < _cellStart.size(); ++cell)
            _cellStart[cell] += _cellStart[cell - 1];
        std::vector<uint32_t> next(_cellStart.begin(), _cellStart.end() - 1);
        _corners.resize(count);
        size_t k = 0;
        for (uint32_t c = 0; c < contours.size(); ++c)
            for (uint32_t i = 0; i < contours[c].size(); ++i, ++k)
                _corners[next[index(_cellOfCorner[k])]++] = {contours[c][i].X, contours[c][i].Y, c, i};
    }

    // The cell that holds a point, the first or the last column or row where it lies beyond.
    Cell cellOf(const IntPoint& point) const
    {
        return {point.X <= _left ? 0 : std::min(static_cast<size_t>((point.X - _left) / _side), _columns - 1),
                point.Y <= _bottom ? 0 : std::min(static_cast<size_t>((point.Y - _bottom) / _side), _rows - 1)};
    }
    // The cell of the k-th corner of the contours taken one after another.
    Cell cellOfCorner(size_t k) const { return _cellOfCorner[k]; }
    // The corners of the cells from lowRow to highRow of a column.
    std::span<const Corner> cells(size_t column, size_t lowRow, size_t highRow) const
    {
        return {_corners.begin() + _cellStart[column * _rows + lowRow],
                _corners.begin() + _cellStart[column * _rows + highRow + 1]};
    }

private:
    size_t index(const Cell& cell) const { return cell.column * _rows + cell.row; }

    cInt _left = 0;
    cInt _bottom = 0;
    cInt _right = 0;
    cInt _top = 0;
    cInt _side = 1;
    size_t _columns = 0;
    size_t _rows = 0;
    std::vector<Cell> _cellOfCorner;
    std::vector<uint32_t> _cellStart;
    std::vector<Corner> _corners;
};

// Corner tests charged to the build's work a batch at a time: an outline of thousands of long edges side by
// side tests each against the corners around its whole length.
constexpr long long kTestsChargedAtOnce = 1 << 16;

} // namespace

bool contoursTouch(const Paths& contours, cInt within)
{
    const double withinSquared = static_cast<double>(within) * static_cast<double>(within);
    const auto touches = [within, withinSquared](const IntPoint& p, const IntPoint& a, const IntPoint& b) {
        return within == 0 ? onSegment(p, a, b) : squaredDistanceToSegment(p, a, b) <= withinSquared;
    };
    const CornerGrid grid(contours);
    long long uncharged = 0;
    size_t contourStart = 0;
    for (uint32_t c = 0; c < contours.size(); contourStart += contours[c].size(), ++c) {
        const Path& path = contours[c];
        for (uint32_t i = 0; i < path.size(); ++i) {
            const uint32_t next = (i + 1) % static_cast<uint32_t>(path.size());
            const IntPoint& from = path[i];
            const IntPoint& to = path[next];
            // The box of the edge grown by `within`, and the cells it covers: with nothing to grow, those from
            // the cell of one end to that of the other.
            const IntPoint low(std::min(from.X, to.X) - within, std::min(from.Y, to.Y) - within);
            const IntPoint high(std::max(from.X, to.X) + within, std::max(from.Y, to.Y) + within);
            const Cell lowCell = within == 0 ? grid.cellOfCorner(contourStart + i) : grid.cellOf(low);
            const Cell highCell = within == 0 ? grid.cellOfCorner(contourStart + next) : grid.cellOf(high);
            const auto [lowRow, highRow] = std::minmax(lowCell.row, highCell.row);
            const auto [lowColumn, highColumn] = std::minmax(lowCell.column, highCell.column);
            for (size_t column = lowColumn; column <= highColumn; ++column) {
                const std::span<const Corner> beside = grid.cells(column, lowRow, highRow);
                // Each column costs a test besides those of its corners.
                uncharged += static_cast<long long>(beside.size()) + 1;
                for (const Corner& k : beside) {
                    if (k.x < low.X || k.x > high.X || k.y < low.Y || k.y > high.Y)
                        continue;
                    const bool endOfEdge = k.contour == c && (k.index == i || k.index == next);
                    if (!endOfEdge && touches(IntPoint(k.x, k.y), from, to))
                        return true;
                }
            }
            if (uncharged >= kTestsChargedAtOnce) {
                if (!chargeBuildWork(uncharged))
                    return false;
                uncharged = 0;
            }
        }
    }
    chargeBuildWork(uncharged);
    return false;
}

bool partTouchingContours(const Paths& contours, Paths& parted)
{
    parted.clear();
    if (!chargeBuildWork(offsetWork(contours, -static_cast<double>(kTouchPartingUnits))))
        return false;
    try {
        ClipperLibX::ClipperOffset offset;
        offset.AddPaths(contours, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
        offset.Execute(parted, -static_cast<double>(kTouchPartingUnits));
    } catch (const ClipperLibX::clipperException&) {
        parted.clear();
        return false;
    }
    return true;
}
