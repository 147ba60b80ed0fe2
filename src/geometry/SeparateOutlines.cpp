#include "geometry/SeparateOutlines.h"

#include <algorithm>
#include <cstdint>
#include <set>

using ClipperLibX::cInt;

namespace {

__extension__ typedef __int128 WideInt;

// The sweep meets points in this order: by y, then by x (a sweep line turned a little, so that horizontal
// edges are met from their left end).
bool sweptBefore(const IntPoint& a, const IntPoint& b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

// +1 when c lies left of the line from a to b, -1 right of it, 0 on it; exact.
int sideOf(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    const WideInt cross = WideInt(b.X - a.X) * WideInt(c.Y - a.Y) - WideInt(b.Y - a.Y) * WideInt(c.X - a.X);
    return (cross > 0) - (cross < 0);
}

// p, on the line through a and b, lies between them (ends included).
bool withinBox(const IntPoint& a, const IntPoint& b, const IntPoint& p)
{
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

// An edge from the end the sweep meets first to the other.
struct SweptEdge {
    IntPoint low, high;
    uint32_t outline;
    uint32_t index; // from point `index` of its outline to the next
    bool upward;    // the outline runs from low to high
};

// Ends of edges at one point, met in sweep order: the ends of edges that end there before those that start.
struct EdgeEnd {
    IntPoint point;
    uint32_t edge;
    bool starts;
};

class SeparateOutlineSweep {
public:
    explicit SeparateOutlineSweep(const Paths& paths) : _status(Order{this}) { prepare(paths); }

    // Whether the outlines are apart, and if so how each is filled inside and around.
    bool run();
    void collect(ClipperLibX::PolyFillType fillType, Paths& out) const;

private:
    struct Order {
        SeparateOutlineSweep* sweep;
        bool operator()(uint32_t a, uint32_t b) const { return sweep->leftOf(a, b); }
    };
    using Status = std::set<uint32_t, Order>;

    void prepare(const Paths& paths);
    bool leftOf(uint32_t a, uint32_t b);
    bool adjacent(const SweptEdge& a, const SweptEdge& b) const;
    bool meet(uint32_t a, uint32_t b) const;
    bool meetsNeighbours(Status::iterator at) const;
    bool handlePoint(size_t from, size_t to);
    void windOutline(uint32_t outline, uint32_t edgeA, uint32_t edgeB);

    std::vector<Path> _outlines;
    std::vector<int> _turn; // +1 counter-clockwise, -1 clockwise
    // Per outline, the winding number of the region just around it.
    std::vector<long long> _windingAround;
    std::vector<bool> _started;
    std::vector<SweptEdge> _edges;
    std::vector<EdgeEnd> _ends;
    std::vector<Status::iterator> _placed;
    Status _status;
    bool _touching = false;
    bool _usable = true;
};

void SeparateOutlineSweep::prepare(const Paths& paths)
{
    for (const Path& path : paths) {
        Path outline;
        outline.reserve(path.size());
        for (const IntPoint& point : path)
            if (outline.empty() || !(outline.back() == point))
                outline.push_back(point);
        while (outline.size() > 1 && outline.back() == outline.front())
            outline.pop_back();
        WideInt twiceArea = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const IntPoint& a = outline[i];
            const IntPoint& b = outline[(i + 1) % outline.size()];
            twiceArea += WideInt(a.X) * WideInt(b.Y) - WideInt(b.X) * WideInt(a.Y);
        }
        if (outline.size() < 3 || twiceArea == 0) {
            _usable = false;
            return;
        }
        _turn.push_back(twiceArea > 0 ? 1 : -1);
        _outlines.push_back(std::move(outline));
    }
    size_t edgeCount = 0;
    for (const Path& outline : _outlines)
        edgeCount += outline.size();
    _edges.reserve(edgeCount);
    for (uint32_t o = 0; o < _outlines.size(); ++o) {
        const Path& outline = _outlines[o];
        for (uint32_t i = 0; i < outline.size(); ++i) {
            const IntPoint& a = outline[i];
            const IntPoint& b = outline[(i + 1) % outline.size()];
            const bool upward = sweptBefore(a, b);
            _edges.push_back({upward ? a : b, upward ? b : a, o, i, upward});
        }
    }
    _ends.reserve(2 * _edges.size());
    for (uint32_t e = 0; e < _edges.size(); ++e) {
        _ends.push_back({_edges[e].low, e, true});
        _ends.push_back({_edges[e].high, e, false});
    }
    std::sort(_ends.begin(), _ends.end(), [](const EdgeEnd& a, const EdgeEnd& b) {
        if (!(a.point == b.point))
            return sweptBefore(a.point, b.point);
        return !a.starts && b.starts;
    });
    _placed.resize(_edges.size(), _status.end());
    _windingAround.assign(_outlines.size(), 0);
    _started.assign(_outlines.size(), false);
}

// Edge a lies left of edge b where both cross the sweep line: the later edge's first end is placed against the
// earlier edge (or, from one point, the second ends against each other). An end on the other edge's line
// means the edges touch.
bool SeparateOutlineSweep::leftOf(uint32_t a, uint32_t b)
{
    if (a == b)
        return false;
    const SweptEdge& s = _edges[a];
    const SweptEdge& t = _edges[b];
    int side = 0;
    if (s.low == t.low) {
        side = sideOf(t.low, t.high, s.high);
    } else if (sweptBefore(t.low, s.low)) {
        side = sideOf(t.low, t.high, s.low);
    } else {
        side = -sideOf(s.low, s.high, t.low);
    }
    if (side == 0) {
        _touching = true;
        return a < b;
    }
    return side > 0;
}

bool SeparateOutlineSweep::adjacent(const SweptEdge& a, const SweptEdge& b) const
{
    if (a.outline != b.outline)
        return false;
    const uint32_t count = static_cast<uint32_t>(_outlines[a.outline].size());
    return (a.index + 1) % count == b.index || (b.index + 1) % count == a.index;
}

bool SeparateOutlineSweep::meet(uint32_t a, uint32_t b) const
{
    const SweptEdge& s = _edges[a];
    const SweptEdge& t = _edges[b];
    const int s1 = sideOf(s.low, s.high, t.low);
    const int s2 = sideOf(s.low, s.high, t.high);
    if (adjacent(s, t)) {
        // Neighbours share one point: they meet elsewhere only when they run back along each other.
        if (s1 != 0 || s2 != 0)
            return false;
        const IntPoint shared = (s.low == t.low || s.low == t.high) ? s.low : s.high;
        const IntPoint& u = s.low == shared ? s.high : s.low;
        const IntPoint& v = t.low == shared ? t.high : t.low;
        return WideInt(u.X - shared.X) * WideInt(v.X - shared.X) + WideInt(u.Y - shared.Y) * WideInt(v.Y - shared.Y) >
               0;
    }
    const int t1 = sideOf(t.low, t.high, s.low);
    const int t2 = sideOf(t.low, t.high, s.high);
    if (s1 * s2 < 0 && t1 * t2 < 0)
        return true;
    return (s1 == 0 && withinBox(s.low, s.high, t.low)) || (s2 == 0 && withinBox(s.low, s.high, t.high)) ||
           (t1 == 0 && withinBox(t.low, t.high, s.low)) || (t2 == 0 && withinBox(t.low, t.high, s.high));
}

bool SeparateOutlineSweep::meetsNeighbours(Status::iterator at) const
{
    if (at != _status.begin() && meet(*std::prev(at), *at))
        return true;
    const auto next = std::next(at);
    return next != _status.end() && meet(*at, *next);
}

// The ends [from, to) at one point: at most the two edges of one outline's corner meet there.
bool SeparateOutlineSweep::handlePoint(size_t from, size_t to)
{
    if (to - from > 2 || (to - from == 2 && !adjacent(_edges[_ends[from].edge], _edges[_ends[from + 1].edge])))
        return false;
    for (size_t k = from; k < to; ++k) {
        const uint32_t edge = _ends[k].edge;
        if (_ends[k].starts) {
            _placed[edge] = _status.insert(edge).first;
            if (_touching || meetsNeighbours(_placed[edge]))
                return false;
        } else {
            const auto next = _status.erase(_placed[edge]);
            if (next != _status.begin() && next != _status.end() && meet(*std::prev(next), *next))
                return false;
        }
    }
    const uint32_t outline = _edges[_ends[from].edge].outline;
    if (to - from == 2 && _ends[from].starts && !_started[outline]) {
        _started[outline] = true;
        windOutline(outline, _ends[from].edge, _ends[from + 1].edge);
    }
    return !_touching;
}

// At its lowest point, where its two first edges start side by side, an outline lies in the region left of
// them on the sweep line: inside the outline of the edge there when that outline's inside is to the edge's
// right, else around it as that outline is.
void SeparateOutlineSweep::windOutline(uint32_t outline, uint32_t edgeA, uint32_t edgeB)
{
    const Status::iterator left = leftOf(edgeA, edgeB) ? _placed[edgeA] : _placed[edgeB];
    if (left == _status.begin())
        return;
    const SweptEdge& edge = _edges[*std::prev(left)];
    const uint32_t other = edge.outline;
    const bool insideToTheRight = (_turn[other] > 0) != edge.upward;
    _windingAround[outline] = _windingAround[other] + (insideToTheRight ? _turn[other] : 0);
}

bool SeparateOutlineSweep::run()
{
    if (!_usable)
        return false;
    for (size_t from = 0; from < _ends.size();) {
        size_t to = from + 1;
        while (to < _ends.size() && _ends[to].point == _ends[from].point)
            ++to;
        if (!handlePoint(from, to))
            return false;
        from = to;
    }
    return true;
}

bool filled(long long winding, ClipperLibX::PolyFillType fillType)
{
    switch (fillType) {
    case ClipperLibX::pftNonZero: return winding != 0;
    case ClipperLibX::pftPositive: return winding > 0;
    case ClipperLibX::pftNegative: return winding < 0;
    default: return (winding & 1) != 0;
    }
}

// The outline without points that lie on the line between their neighbours.
Path withoutCollinearPoints(const Path& outline)
{
    Path kept;
    kept.reserve(outline.size());
    for (const IntPoint& point : outline) {
        while (kept.size() >= 2 && sideOf(kept[kept.size() - 2], kept.back(), point) == 0)
            kept.pop_back();
        kept.push_back(point);
    }
    // The points around the start: the last kept ones against the first, then the first against the last.
    while (kept.size() >= 3 && sideOf(kept[kept.size() - 2], kept.back(), kept.front()) == 0)
        kept.pop_back();
    size_t start = 0;
    while (kept.size() - start >= 3 && sideOf(kept.back(), kept[start], kept[start + 1]) == 0)
        ++start;
    kept.erase(kept.begin(), kept.begin() + static_cast<long>(start));
    return kept;
}

void SeparateOutlineSweep::collect(ClipperLibX::PolyFillType fillType, Paths& out) const
{
    out.clear();
    for (size_t o = 0; o < _outlines.size(); ++o) {
        const bool around = filled(_windingAround[o], fillType);
        const bool inside = filled(_windingAround[o] + _turn[o], fillType);
        if (around == inside)
            continue;
        Path outline = withoutCollinearPoints(_outlines[o]);
        // Counter-clockwise around what is filled.
        if ((_turn[o] > 0) != inside)
            std::reverse(outline.begin(), outline.end());
        out.push_back(std::move(outline));
    }
}

} // namespace

bool uniteSeparateOutlines(const Paths& paths, ClipperLibX::PolyFillType fillType, Paths& out)
{
    SeparateOutlineSweep sweep(paths);
    if (!sweep.run())
        return false;
    sweep.collect(fillType, out);
    return true;
}
