#include "geometry/ClipWork.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>

using ClipperLibX::cInt;

namespace {

// An edge that is not horizontal, from its lower end to its upper end.
struct Edge {
    cInt yBottom, yTop, xBottom, xTop;
    double slope; // x per y

    bool upward; // the outline runs from its lower end to its upper end

    Edge(cInt y0, cInt y1, cInt x0, cInt x1, bool up)
        : yBottom(y0), yTop(y1), xBottom(x0), xTop(x1),
          slope(static_cast<double>(x1 - x0) / static_cast<double>(y1 - y0)), upward(up)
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

// Fresh edges up to this many are put in place one by one rather than merged.
constexpr size_t kFewFresh = 4;

struct Horizontal {
    cInt y, xLow, xHigh;
    bool rightward; // the outline runs from its left end to its right end
};

// An edge the sweep line meets between two heights, with its x at both.
struct Active {
    const Edge* edge;
    double xLow, xHigh;
};

bool lowerFirst(const Active& a, const Active& b) { return a.xLow < b.xLow; }

// Counts of piles that grow with the fourth power of their edges stop here rather than overflow.
constexpr long long kMostCounted = std::numeric_limits<long long>::max() / 4;

long long saturatedSum(long long count, double more)
{
    return more >= static_cast<double>(kMostCounted - count) ? kMostCounted : count + static_cast<long long>(more);
}

// A piled-edge limit that the count never passes: the count goes on to the sweep's own limits.
constexpr long long kUncountedPiles = kMostCounted;
// Piles that cost the union less than about a tenth of a second are united as drawn, without a second count.
constexpr long long kPiledEdgesWorthATurn = 100'000;

// Edges lying on one another, counted by the way their outlines run along them.
struct Ways {
    long long one = 0, other = 0;

    long long size() const { return one + other; }
    void add(bool oneWay) { ++(oneWay ? one : other); }
    // Under nonzero filling, the output edges that edges starting together leave on one another: one for each
    // pair of them running opposite ways, and one more where the ways do not balance (each costing the union a
    // quarter more than an even-odd one: thin bars hanging from their shared end take it 0.4 s at 300, 4-12 s
    // at 320).
    long long outputStartingTogether() const { return std::min(one, other) + (one != other); }
};

// The edges lying on one another in one place: those the sweep met before, and those starting where the edge
// laid now starts (at the same height, or for horizontal edges at the same left end).
struct Pile {
    Ways before, together;

    long long size() const { return before.size() + together.size(); }
};

// The squares of the output edges under edges laid on piles, over these, are the piled edges counted, so that
// a million is about a second of the union's time on a busy core (bench_clip_cost): horizontal edges, which the
// union joins with every edge of their pile; under nonzero filling the output edges of a horizontal pile are
// joined some four times quicker; upright edges, which it joins with their neighbours only.
constexpr long long kHorizontalPileSquaresPerPiledEdge = 128;
constexpr long long kNonzeroHorizontalPileSquaresPerPiledEdge = 768;
constexpr long long kUprightPileSquaresPerPiledEdge = 640;
constexpr long long kJoinedOutlineEdgesPerPiledEdge = 4096;
constexpr long long kActiveEdgesPerCrossing = 400;

class ClipWorkSweep {
public:
    ClipWorkSweep(const Paths& paths, long long crossingLimit, long long stepLimit, long long piledLimit,
                  ClipperLibX::PolyFillType fillType)
        : _crossingLimit(crossingLimit), _stepLimit(stepLimit), _piledLimit(piledLimit),
          _evenOdd(fillType == ClipperLibX::pftEvenOdd)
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
            dropEndedAt(levels[k]);
            if (k + 1 < levels.size())
                sweepBand(levels[k], levels[k + 1]);
        }
        return _work;
    }

private:
    // The edges with y turned downward: the clipping sweeps its line from the top of the drawing down, and
    // where the edges of a pile start one at a time or all together is taken in its order.
    void collectEdges(const Paths& paths)
    {
        size_t points = 0;
        for (const Path& path : paths)
            points += path.size();
        _edges.reserve(points);
        _edgeCount = static_cast<long long>(points);
        for (const Path& path : paths) {
            if (path.size() < 2)
                continue;
            for (size_t i = 0; i < path.size(); ++i) {
                const IntPoint a{path[i].X, -path[i].Y};
                const IntPoint b{path[(i + 1) % path.size()].X, -path[(i + 1) % path.size()].Y};
                if (a.Y == b.Y)
                    _horizontals.push_back({a.Y, std::min(a.X, b.X), std::max(a.X, b.X), a.X < b.X});
                else if (a.Y < b.Y)
                    _edges.emplace_back(a.Y, b.Y, a.X, b.X, true);
                else
                    _edges.emplace_back(b.Y, a.Y, b.X, a.X, false);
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
        const size_t first = _nextHorizontal;
        for (; _nextHorizontal < _horizontals.size() && _horizontals[_nextHorizontal].y == y; ++_nextHorizontal) {
            const Horizontal& horizontal = _horizontals[_nextHorizontal];
            const auto from = std::upper_bound(_active.begin(), _active.end(), static_cast<double>(horizontal.xLow),
                                               [](double x, const Active& a) { return x < a.xHigh; });
            const auto to = std::lower_bound(from, _active.end(), static_cast<double>(horizontal.xHigh),
                                             [](const Active& a, double x) { return a.xHigh < x; });
            const auto passing = std::count_if(from, to, [y](const Active& a) { return a.edge->yTop > y; });
            addCrossings(passing);
            addSteps(1 + (to - from) - passing);
        }
        countHorizontalOverlaps(first, _nextHorizontal);
    }

    // The horizontal edges [from, to) at one height that lie on one another over a length: in order of their
    // starts, each is laid on those started before it that have not ended by its start.
    void countHorizontalOverlaps(size_t from, size_t to)
    {
        if (to - from < 2)
            return;
        std::vector<const Horizontal*>& order = _horizontalOrder;
        order.clear();
        for (size_t k = from; k < to; ++k)
            if (_horizontals[k].xLow < _horizontals[k].xHigh)
                order.push_back(&_horizontals[k]);
        std::sort(order.begin(), order.end(),
                  [](const Horizontal* a, const Horizontal* b) { return a->xLow < b->xLow; });
        // The edges in the pile, each way round, by their right ends, soonest first, with their left ends; those
        // starting at the left end of the last one laid (none has ended there).
        using Ends = std::pair<cInt, cInt>;
        std::priority_queue<Ends, std::vector<Ends>, std::greater<>> rightward, leftward;
        std::map<Ends, long long> sameEnds;
        Ways together;
        const auto dropEnded = [&sameEnds](auto& ends, cInt x) {
            for (; !ends.empty() && ends.top().first <= x; ends.pop())
                if (--sameEnds[ends.top()] == 0)
                    sameEnds.erase(ends.top());
        };
        for (size_t k = 0; k < order.size(); ++k) {
            const Horizontal* horizontal = order[k];
            if (k > 0 && order[k - 1]->xLow != horizontal->xLow)
                together = {};
            dropEnded(rightward, horizontal->xLow);
            dropEnded(leftward, horizontal->xLow);
            Pile pile{{static_cast<long long>(rightward.size()) - together.one,
                       static_cast<long long>(leftward.size()) - together.other},
                      together};
            const Ends ends{horizontal->xHigh, horizontal->xLow};
            const auto same = sameEnds.find(ends);
            layOnPile(pile, horizontal->rightward, pile.size() - (same == sameEnds.end() ? 0 : same->second));
            together = pile.together;
            ++sameEnds[ends];
            (horizontal->rightward ? rightward : leftward).push(ends);
        }
        takePiledSquares(_evenOdd ? kHorizontalPileSquaresPerPiledEdge : kNonzeroHorizontalPileSquaresPerPiledEdge);
    }

    // One edge laid on a pile: the clipping passes it along each edge there, and where their outlines leave
    // their output edges on one another it cuts and joins it with each output edge, walking their pile again
    // for every join, and once more for each edge of the pile that ends elsewhere than it does (`otherEnds`),
    // where the join splits the output edges. Every edge of the pile is an output edge under even-odd filling.
    // Under the others, an edge laid on edges met before of which some run the other way than it starts and
    // ends an output outline at each of them, as under even-odd, while edges met before that all run its way
    // leave one output edge; of the edges starting together, about half are output edges.
    void layOnPile(Pile& pile, bool oneWay, long long otherEnds)
    {
        addSteps(pile.size());
        const double output = static_cast<double>(_evenOdd ? pile.size() : nonzeroOutputEdges(pile, oneWay));
        _piledSquares = saturatedSum(_piledSquares, output * output * static_cast<double>(1 + otherEnds));
        _joinedOutlineEdges = saturatedSum(_joinedOutlineEdges, std::max(0.0, output - 1) * static_cast<double>(_edgeCount));
        pile.together.add(oneWay);
    }

    static long long nonzeroOutputEdges(const Pile& pile, bool oneWay)
    {
        const Ways& before = pile.before;
        const bool meetsTheOtherWay = (oneWay ? before.other : before.one) > 0;
        return (meetsTheOtherWay ? before.size() : std::min(before.size(), 1LL)) +
               pile.together.outputStartingTogether() * 5 / 4;
    }

    void takePiledSquares(long long squaresPerPiledEdge)
    {
        addPiled(_piledSquares / squaresPerPiledEdge + _joinedOutlineEdges / kJoinedOutlineEdgesPerPiledEdge);
        _piledSquares = 0;
        _joinedOutlineEdges = 0;
    }

    // Takes the active edges from `low` to `high`: those starting at `low` join in order of their x there,
    // then every pair whose order at `high` is the other way round crosses in between.
    void sweepBand(cInt low, cInt high)
    {
        std::vector<Active>& fresh = _fresh;
        fresh.clear();
        const Edge* edges = _edges.data();
        const size_t edgeCount = _edges.size();
        for (; _nextEdge < edgeCount && edges[_nextEdge].yBottom == low; ++_nextEdge) {
            const Edge& edge = edges[_nextEdge];
            fresh.push_back({&edge, static_cast<double>(edge.xBottom), edge.xAt(high)});
        }
        // An edge met before is where the last band left it.
        Active* active = _active.data();
        for (size_t i = 0, count = _active.size(); i < count; ++i)
            active[i] = {active[i].edge, active[i].xHigh, active[i].edge->xAt(high)};
        if (!fresh.empty()) {
            std::sort(fresh.begin(), fresh.end(), lowerFirst);
            mergeFresh();
        }
        addSteps(static_cast<long long>(_active.size()));
        sortByHigh();
        if (!fresh.empty() && _work.withinLimits)
            countOverlapsOfFresh(low);
    }

    // Edges lying on one another through the band are next to each other now (in order of their x at the top,
    // then at the bottom): each edge starting at `low` is laid on the pile of those already there.
    void countOverlapsOfFresh(cInt low)
    {
        const Active* active = _active.data();
        const size_t count = _active.size();
        for (size_t from = 0; from < count;) {
            size_t to = from + 1;
            while (to < count && liesOn(active[to], active[from]))
                ++to;
            if (to - from > 1)
                countPile(from, to, low);
            from = to;
        }
        takePiledSquares(kUprightPileSquaresPerPiledEdge);
    }

    // The edges of the pile met before end elsewhere than those starting here; of those starting here, the ones
    // ending at the same height share their ends.
    void countPile(size_t from, size_t to, cInt low)
    {
        Pile pile;
        for (size_t k = from; k < to; ++k)
            if (_active[k].edge->yBottom != low)
                pile.before.add(_active[k].edge->upward);
        std::map<cInt, long long>& sameTops = _sameTops;
        sameTops.clear();
        for (size_t k = from; k < to; ++k) {
            const Edge& edge = *_active[k].edge;
            if (edge.yBottom != low)
                continue;
            long long& same = sameTops[edge.yTop];
            layOnPile(pile, edge.upward, pile.size() - same);
            ++same;
        }
    }

    // Within half a unit at both heights, where the clipping rounds to the same point.
    static bool liesOn(const Active& a, const Active& b)
    {
        return std::abs(a.xHigh - b.xHigh) <= 0.5 && std::abs(a.xLow - b.xLow) <= 0.5;
    }

    // The active edges in their order, less those ending at `y`.
    void dropEndedAt(cInt y)
    {
        Active* active = _active.data();
        size_t kept = 0;
        for (size_t i = 0, count = _active.size(); i < count; ++i)
            if (active[i].edge->yTop > y)
                active[kept++] = active[i];
        _active.resize(kept);
    }

    // The fresh edges merged into the active ones by their x at the band's bottom: a few put in place, many
    // merged in one pass.
    void mergeFresh()
    {
        if (_fresh.size() <= kFewFresh) {
            for (const Active& fresh : _fresh)
                _active.insert(std::upper_bound(_active.begin(), _active.end(), fresh, lowerFirst), fresh);
            return;
        }
        _merged.resize(_active.size() + _fresh.size());
        const Active* a = _active.data();
        const Active* const aEnd = a + _active.size();
        const Active* f = _fresh.data();
        const Active* const fEnd = f + _fresh.size();
        Active* out = _merged.data();
        while (a != aEnd && f != fEnd)
            *out++ = lowerFirst(*f, *a) ? *f++ : *a++;
        while (a != aEnd)
            *out++ = *a++;
        while (f != fEnd)
            *out++ = *f++;
        _active.swap(_merged);
    }

    // Insertion sort of the active edges, in order of their x at the band's bottom, by their x at its top, one
    // swap of neighbours at a time. Each pair out of order is swapped once: one that was apart at the bottom
    // crosses in the band, one that met there only touches. Every swap is a step; stops once a limit is passed.
    void sortByHigh()
    {
        Active* active = _active.data();
        const size_t count = _active.size();
        const long long mostCrossings = (_crossingLimit - _work.crossings) / crossingWeight();
        const long long mostSwaps = _stepLimit - _work.sweepSteps;
        long long crossings = 0;
        long long swaps = 0;
        for (size_t i = 1; i < count && crossings <= mostCrossings && swaps <= mostSwaps; ++i)
            for (size_t j = i; j > 0 && active[j - 1].xHigh > active[j].xHigh; --j) {
                if (active[j - 1].xLow < active[j].xLow)
                    ++crossings;
                std::swap(active[j - 1], active[j]);
                if (++swaps > mostSwaps || crossings > mostCrossings)
                    break;
            }
        addCrossings(crossings);
        addSteps(swaps);
    }

    // Crossings where the sweep line meets `_active` edges: the union walks the edges the line meets at every
    // crossing that starts or ends an output outline, so each counts once more for every kActiveEdgesPerCrossing
    // of them (ten copies of a text side by side cost it ten times what a star of as many crossings does).
    long long crossingWeight() const { return 1 + static_cast<long long>(_active.size()) / kActiveEdgesPerCrossing; }

    void addCrossings(long long count)
    {
        _work.crossings += count * crossingWeight();
        if (_work.crossings > _crossingLimit)
            _work.withinLimits = false;
    }

    void addPiled(long long count)
    {
        _work.piledEdges = saturatedSum(_work.piledEdges, static_cast<double>(count));
        if (_work.piledEdges > _piledLimit)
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
    long long _piledLimit;
    bool _evenOdd;
    // Squares of the output edges under edges laid on piles, and those output edges times the edges of the set,
    // not yet taken as piled edges.
    long long _piledSquares = 0;
    long long _joinedOutlineEdges = 0;
    long long _edgeCount = 0;
    std::vector<Edge> _edges;
    std::vector<Horizontal> _horizontals;
    std::vector<Active> _active;
    // The edges starting at the bottom of the band being swept, and room to merge them into the active ones.
    std::vector<Active> _fresh;
    std::vector<Active> _merged;
    std::vector<const Horizontal*> _horizontalOrder;
    std::map<cInt, long long> _sameTops;
    size_t _nextEdge = 0;
    size_t _nextHorizontal = 0;
    ClipWork _work;
};

} // namespace

ClipWork measureClipWork(const Paths& paths, long long crossingLimit, long long sweepStepLimit,
                         ClipperLibX::PolyFillType fillType, long long piledEdgeLimit)
{
    return ClipWorkSweep(paths, crossingLimit, sweepStepLimit, piledEdgeLimit, fillType).run();
}

Paths quarterTurned(Paths paths, bool back)
{
    for (Path& path : paths)
        for (IntPoint& point : path)
            point = back ? IntPoint{point.Y, -point.X} : IntPoint{-point.Y, point.X};
    return paths;
}

ClipSpending spendSetClipWork(const Paths& paths, PointBudget& budget, ClipperLibX::PolyFillType fillType,
                              ClipTurn* turn)
{
    if (budget.exhausted())
        return ClipSpending::OverBudget;
    const long long crossingLimit = std::min(kMaxClipCrossings, budget.crossingsLeft());
    const long long stepLimit = std::min(kMaxClipSweepSteps, budget.clipStepsLeft());
    const long long piledLimit = std::min(kMaxClipPiledEdges, budget.piledEdgesLeft());
    ClipWork work = measureClipWork(paths, crossingLimit, stepLimit, fillType, turn ? kUncountedPiles : piledLimit);
    if (turn) {
        *turn = ClipTurn::AsDrawn;
        if (work.piledEdges >= kPiledEdgesWorthATurn) {
            // Both ways round counted whole, and turned only where that is clearly cheaper: the counts follow the
            // union within a factor of two.
            const ClipWork turned = measureClipWork(quarterTurned(paths), crossingLimit, stepLimit, fillType, kUncountedPiles);
            if (turned.withinLimits && 2 * turned.piledEdges < work.piledEdges) {
                work = turned;
                *turn = ClipTurn::QuarterTurn;
            }
        }
        if (work.piledEdges > piledLimit)
            work.withinLimits = false;
    }
    if (work.withinLimits)
        return budget.spendClipping(work.crossings, work.sweepSteps, work.piledEdges) ? ClipSpending::Spent
                                                                                     : ClipSpending::OverBudget;
    // The limit passed, and whether it was the set's own with the budget able to pay for that much.
    struct Passed {
        bool passed;
        bool setsOwn;
        ClipSpending inSet;
        BudgetLimit ofDrawing;
    };
    const Passed limits[] = {
        {work.crossings > crossingLimit, crossingLimit == kMaxClipCrossings, ClipSpending::TooManyCrossingsInSet,
         BudgetLimit::Crossings},
        {work.piledEdges > piledLimit, piledLimit == kMaxClipPiledEdges, ClipSpending::TooManyPiledEdgesInSet,
         BudgetLimit::PiledEdges},
        {work.sweepSteps > stepLimit, stepLimit == kMaxClipSweepSteps, ClipSpending::TooManyStepsInSet,
         BudgetLimit::ClipSteps},
    };
    // The count stopped at the first limit passed; the steps are the last one it could have been.
    const Passed& hit = *std::find_if(std::begin(limits), std::end(limits) - 1, [](const Passed& l) { return l.passed; });
    if (hit.setsOwn && budget.spendClipping(0, std::min(work.sweepSteps, stepLimit), 0))
        return hit.inSet;
    budget.refuse(hit.ofDrawing);
    return ClipSpending::OverBudget;
}

bool spendClipWork(const Paths& paths, PointBudget& budget, ClipperLibX::PolyFillType fillType, ClipTurn* turn)
{
    switch (spendSetClipWork(paths, budget, fillType, turn)) {
    case ClipSpending::Spent: return true;
    case ClipSpending::TooManyCrossingsInSet: budget.refuse(BudgetLimit::CrossingsInOutline); return false;
    case ClipSpending::TooManyStepsInSet: budget.refuse(BudgetLimit::ClipStepsInOutline); return false;
    case ClipSpending::TooManyPiledEdgesInSet: budget.refuse(BudgetLimit::PiledEdgesInOutline); return false;
    case ClipSpending::OverBudget: return false;
    }
    return false;
}
