#include "import/DxfPolylineJoin.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>

namespace {

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Cell&) const = default;
};

struct CellHash {
    size_t operator()(const Cell& cell) const
    {
        return std::hash<std::int64_t>()(cell.x * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(cell.y));
    }
};

Cell cellOf(const engine::Vec2& point)
{
    return {static_cast<std::int64_t>(point.x * 1000.0f), static_cast<std::int64_t>(point.y * 1000.0f)};
}

// Where the polylines' end points lie: for each cell, the polylines with an end in it.
using EndIndex = std::unordered_map<Cell, std::vector<size_t>, CellHash>;

EndIndex indexEnds(const ContourSet& polylines, const std::vector<bool>& closed)
{
    EndIndex index;
    for (size_t i = 0; i < polylines.size(); ++i) {
        if (polylines[i].empty() || closed[i])
            continue;
        index[cellOf(polylines[i].front())].push_back(i);
        index[cellOf(polylines[i].back())].push_back(i);
    }
    return index;
}

// Appends `piece` to the chain's end, or puts it before its start, in the given direction.
void append(std::deque<engine::Vec2>& chain, const std::vector<engine::Vec2>& piece, bool reversed)
{
    if (reversed)
        chain.insert(chain.end(), piece.rbegin(), piece.rend());
    else
        chain.insert(chain.end(), piece.begin(), piece.end());
}

void prepend(std::deque<engine::Vec2>& chain, const std::vector<engine::Vec2>& piece, bool reversed)
{
    if (reversed)
        chain.insert(chain.begin(), piece.rbegin(), piece.rend());
    else
        chain.insert(chain.begin(), piece.begin(), piece.end());
}

// Joins `piece` to the chain by the first matching pair of ends.
void join(std::deque<engine::Vec2>& chain, const std::vector<engine::Vec2>& piece)
{
    const Cell first = cellOf(chain.front());
    const Cell last = cellOf(chain.back());
    const Cell pieceFirst = cellOf(piece.front());
    const Cell pieceLast = cellOf(piece.back());
    if (last == pieceFirst)
        append(chain, piece, false);
    else if (last == pieceLast)
        append(chain, piece, true);
    else if (first == pieceLast)
        prepend(chain, piece, false);
    else
        prepend(chain, piece, true);
}

} // namespace

void joinOpenPolylines(ContourSet& polylines, std::vector<std::string>& layers, std::vector<bool>& closed)
{
    const size_t count = polylines.size();
    if (count < 2)
        return;
    const EndIndex index = indexEnds(polylines, closed);
    std::vector<bool> taken(count, false);

    // The first live polyline after `after` on the layer with an end in the cell, or `none`.
    constexpr size_t none = std::numeric_limits<size_t>::max();
    auto firstTouching = [&](const Cell& cell, size_t after, size_t best) {
        const auto found = index.find(cell);
        if (found == index.end())
            return best;
        for (size_t i : found->second)
            if (i > after && i < best && !taken[i] && layers[i] == layers[after])
                best = i;
        return best;
    };

    for (size_t a = 0; a < count; ++a) {
        if (taken[a] || closed[a] || polylines[a].empty())
            continue;
        std::deque<engine::Vec2> chain(polylines[a].begin(), polylines[a].end());
        bool extended = false;
        while (!(cellOf(chain.front()) == cellOf(chain.back()))) {
            const size_t b = firstTouching(cellOf(chain.front()), a, firstTouching(cellOf(chain.back()), a, none));
            if (b == none)
                break;
            join(chain, polylines[b]);
            taken[b] = true;
            polylines[b] = {};
            extended = true;
        }
        if (extended)
            polylines[a].assign(chain.begin(), chain.end());
    }

    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (taken[i])
            continue;
        if (kept != i) {
            polylines[kept] = std::move(polylines[i]);
            layers[kept] = std::move(layers[i]);
            closed[kept] = closed[i];
        }
        ++kept;
    }
    polylines.resize(kept);
    layers.resize(kept);
    closed.resize(kept);
}
