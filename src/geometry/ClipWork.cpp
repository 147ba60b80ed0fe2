#include "geometry/ClipWork.h"

#include <algorithm>

using ClipperLibX::cInt;

namespace {

// An edge that is not horizontal, from its lower end to its upper end.
struct Edge {
    cInt yBottom, yTop, xBottom, xTop;
    double slope; // x per y

    Edge(cInt y0, cInt y1, cInt x0, cInt x1)
        : yBottom(y0), yTop(y1), xBottom(x0), xTop(x1),
          slope(static_cast<double>(x1 - x0) / static_cast<double>(y1 - y0))
    {
    }

    double xAt(cInt y) const
    {
        // Exact at the ends, so that edges meeting at a point compare equal there.
        if (y == yTop)
            return static_cast<double>(xTop);
        return static_cast<double>(xBottom) + slope * static_cast<double>(y - yBottom);
    }
};

struct Horizontal {
    cInt y, xLow, xHigh;
};

// An edge the sweep line meets between two heights, with its x at both.
struct Active {
    const Edge* edge;
    double xLow, xHigh;
};

bool lowerFirst(const Active& a, const Active& b)
{
    return a.xLow < b.xLow || (a.xLow == b.xLow && a.xHigh < b.xHigh);
}

class ClipWorkSweep {
public:
    ClipWorkSweep(const Paths& paths, long long crossingLimit, long long stepLimit)
        : _crossingLimit(crossingLimit), _stepLimit(stepLimit)
    {
        collectEdges(paths);
    }

    ClipWork run()
    {
        std::sort(_edges.begin(), _edges.end(), [](const Edge& a, const Edge& b) { return a.yBottom < b.yBottom; });
        std::sort(_horizontals.begin(), _horizontals.end(),
                  [](const Horizontal& a, const Horizontal& b) { return a.y < b.y; });
        const std::vector<cInt> levels = eventLevels();
        addSteps(static_cast<long long>(_edges.size() + _horizontals.size()));
        for (size_t k = 0; k < levels.size() && _work.withinLimits; ++k) {
            countHorizontalsAt(levels[k]);
            std::erase_if(_active, [&](const Active& active) { return active.edge->yTop <= levels[k]; });
            if (k + 1 < levels.size())
                sweepBand(levels[k], levels[k + 1]);
        }
        return _work;
    }

private:
    void collectEdges(const Paths& paths)
    {
        size_t points = 0;
        for (const Path& path : paths)
            points += path.size();
        _edges.reserve(points);
        for (const Path& path : paths) {
            if (path.size() < 2)
                continue;
            for (size_t i = 0; i < path.size(); ++i) {
                const IntPoint& a = path[i];
                const IntPoint& b = path[(i + 1) % path.size()];
                if (a.Y == b.Y)
                    _horizontals.push_back({a.Y, std::min(a.X, b.X), std::max(a.X, b.X)});
                else if (a.Y < b.Y)
                    _edges.emplace_back(a.Y, b.Y, a.X, b.X);
                else
                    _edges.emplace_back(b.Y, a.Y, b.X, a.X);
            }
        }
    }

    // Every height where an edge starts or ends, or a horizontal edge lies, lowest first.
    std::vector<cInt> eventLevels() const
    {
        std::vector<cInt> levels;
        levels.reserve(2 * _edges.size() + _horizontals.size());
        for (const Edge& edge : _edges) {
            levels.push_back(edge.yBottom);
            levels.push_back(edge.yTop);
        }
        for (const Horizontal& horizontal : _horizontals)
            levels.push_back(horizontal.y);
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        return levels;
    }

    // The active edges are in order of their x at `y` here: a horizontal edge at y passes over those whose
    // x lies strictly between its ends.
    void countHorizontalsAt(cInt y)
    {
        for (; _nextHorizontal < _horizontals.size() && _horizontals[_nextHorizontal].y == y; ++_nextHorizontal) {
            const Horizontal& horizontal = _horizontals[_nextHorizontal];
            const auto from = std::upper_bound(_active.begin(), _active.end(), static_cast<double>(horizontal.xLow),
                                               [](double x, const Active& a) { return x < a.xHigh; });
            const auto to = std::lower_bound(from, _active.end(), static_cast<double>(horizontal.xHigh),
                                             [](const Active& a, double x) { return a.xHigh < x; });
            addCrossings(to - from);
            addSteps(1);
        }
    }

    // Takes the active edges from `low` to `high`: those starting at `low` join in order, then every pair
    // whose order at `high` is the other way round crosses in between.
    void sweepBand(cInt low, cInt high)
    {
        std::vector<Active>& fresh = _fresh;
        fresh.clear();
        for (; _nextEdge < _edges.size() && _edges[_nextEdge].yBottom == low; ++_nextEdge) {
            const Edge& edge = _edges[_nextEdge];
            fresh.push_back({&edge, static_cast<double>(edge.xBottom), edge.xAt(high)});
        }
        // An edge met before is where the last band left it.
        for (Active& active : _active)
            active = {active.edge, active.xHigh, active.edge->xAt(high)};
        std::sort(fresh.begin(), fresh.end(), lowerFirst);
        if (!fresh.empty()) {
            const size_t kept = _active.size();
            _active.insert(_active.end(), fresh.begin(), fresh.end());
            std::inplace_merge(_active.begin(), _active.begin() + static_cast<std::ptrdiff_t>(kept), _active.end(),
                               lowerFirst);
        }
        addSteps(static_cast<long long>(_active.size()));
        // Edges that met at `low` are in no particular order among themselves yet: order them as they leave.
        addSteps(insertionSort([](const Active& a, const Active& b) { return lowerFirst(b, a); },
                               _stepLimit - _work.sweepSteps));
        addCrossings(insertionSort([](const Active& a, const Active& b) { return a.xHigh > b.xHigh; },
                                   _crossingLimit - _work.crossings));
    }

    // Sorts the active edges so that no neighbours are out of order, one swap at a time; returns the swaps,
    // stopping once there are more than `most`.
    template <typename OutOfOrder>
    long long insertionSort(OutOfOrder outOfOrder, long long most)
    {
        long long swaps = 0;
        for (size_t i = 1; i < _active.size() && swaps <= most; ++i)
            for (size_t j = i; j > 0 && outOfOrder(_active[j - 1], _active[j]) && swaps <= most; --j) {
                std::swap(_active[j - 1], _active[j]);
                ++swaps;
            }
        return swaps;
    }

    void addCrossings(long long count)
    {
        _work.crossings += count;
        if (_work.crossings > _crossingLimit)
            _work.withinLimits = false;
    }

    void addSteps(long long count)
    {
        _work.sweepSteps += count;
        if (_work.sweepSteps > _stepLimit)
            _work.withinLimits = false;
    }

    long long _crossingLimit;
    long long _stepLimit;
    std::vector<Edge> _edges;
    std::vector<Horizontal> _horizontals;
    std::vector<Active> _active;
    // The edges starting at the bottom of the band being swept.
    std::vector<Active> _fresh;
    size_t _nextEdge = 0;
    size_t _nextHorizontal = 0;
    ClipWork _work;
};

} // namespace

ClipWork measureClipWork(const Paths& paths, long long crossingLimit, long long sweepStepLimit)
{
    return ClipWorkSweep(paths, crossingLimit, sweepStepLimit).run();
}

bool clipWorkWithinBudget(const Paths& paths) { return measureClipWork(paths).withinLimits; }
