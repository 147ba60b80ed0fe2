#include "import/DxfPolylineJoin.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string_view>

namespace {

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto operator<=>(const Cell&) const = default;
};

Cell cellOf(const engine::Vec2& point)
{
    return {static_cast<std::int64_t>(point.x * 1000.0f), static_cast<std::int64_t>(point.y * 1000.0f)};
}

// Where the polylines' ends lie: the ends of the open polylines sorted by layer, cell and polyline, so that
// the polylines of a layer with an end in a cell form one run, in the drawing's order. Each run keeps a
// cursor past the polylines that can no longer be taken, so every end is stepped over once in all.
class EndIndex {
public:
    EndIndex(const ContourSet& polylines, const std::vector<std::string>& layers, const std::vector<bool>& closed)
        : _layerIds(numberLayers(layers))
    {
        for (size_t i = 0; i < polylines.size(); ++i) {
            if (polylines[i].empty() || closed[i])
                continue;
            _ends.push_back({_layerIds[i], cellOf(polylines[i].front()), i});
            _ends.push_back({_layerIds[i], cellOf(polylines[i].back()), i});
        }
        std::sort(_ends.begin(), _ends.end());
        _skipTo.resize(_ends.size());
        for (size_t i = 0; i < _ends.size(); ++i)
            _skipTo[i] = i;
    }

    // The first polyline after `after`, on its layer, with an end in the cell and not `taken`, if it comes
    // before `best`; else `best`. Calls come with `after` never decreasing.
    size_t firstTouching(const Cell& cell, size_t after, size_t best, const std::vector<bool>& taken)
    {
        const End key{_layerIds[after], cell, 0};
        const auto run = std::lower_bound(_ends.begin(), _ends.end(), key);
        if (run == _ends.end() || !sameRun(*run, key))
            return best;
        // Polylines up to `after`, and taken ones, are passed for good: the run's first end points past them.
        const size_t head = static_cast<size_t>(run - _ends.begin());
        const auto inRun = [&](size_t at) { return at < _ends.size() && sameRun(_ends[at], key); };
        size_t at = _skipTo[head];
        while (inRun(at) && (_ends[at].polyline <= after || taken[_ends[at].polyline]))
            ++at;
        _skipTo[head] = at;
        return inRun(at) && _ends[at].polyline < best ? _ends[at].polyline : best;
    }

private:
    struct End {
        int layer;
        Cell cell;
        size_t polyline;
        auto operator<=>(const End&) const = default;
    };

    static bool sameRun(const End& a, const End& b) { return a.layer == b.layer && a.cell == b.cell; }

    // Equal layer names get equal numbers.
    static std::vector<int> numberLayers(const std::vector<std::string>& layers)
    {
        std::map<std::string_view, int> numbers;
        std::vector<int> ids(layers.size());
        for (size_t i = 0; i < layers.size(); ++i)
            ids[i] = numbers.emplace(layers[i], static_cast<int>(numbers.size())).first->second;
        return ids;
    }

    std::vector<int> _layerIds;
    std::vector<End> _ends;
    std::vector<size_t> _skipTo;
};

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
    EndIndex index(polylines, layers, closed);
    std::vector<bool> taken(count, false);
    constexpr size_t none = std::numeric_limits<size_t>::max();

    for (size_t a = 0; a < count; ++a) {
        if (taken[a] || closed[a] || polylines[a].empty())
            continue;
        std::deque<engine::Vec2> chain(polylines[a].begin(), polylines[a].end());
        bool extended = false;
        while (!(cellOf(chain.front()) == cellOf(chain.back()))) {
            const size_t b = index.firstTouching(cellOf(chain.front()), a,
                                                 index.firstTouching(cellOf(chain.back()), a, none, taken), taken);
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
