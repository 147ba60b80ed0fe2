#include "import/NestedRectIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t kNoNode = std::numeric_limits<std::size_t>::max();
// The group of a node without one, and the lowest of a subtree without one: above every group.
constexpr int kAboveAll = std::numeric_limits<int>::max();

// The root of the subtree over nodes [begin, end).
std::size_t middleOf(std::size_t begin, std::size_t end) { return begin + (end - begin) / 2; }

// Nesting either way, as orthants around the query: a rect strictly containing it lies below it in x and y and
// above it in z and w; one strictly inside it, the other way round.
constexpr std::array<bool, 4> kContaining{true, true, false, false};
constexpr std::array<bool, 4> kInside{false, false, true, true};

} // namespace

NestedRectIndex::NestedRectIndex(const std::vector<engine::Vec4>& rects) : _nodeOfRect(rects.size(), kNoNode)
{
    _points.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const engine::Vec4& rect = rects[i];
        _points.push_back({rect.x, rect.y, rect.z, rect.w});
        if (!std::isnan(rect.x) && !std::isnan(rect.y) && !std::isnan(rect.z) && !std::isnan(rect.w))
            _rectOfNode.push_back(i);
    }
    _nodes.resize(_rectOfNode.size());
    build(0, _nodes.size(), 0);
    for (std::size_t node = 0; node < _rectOfNode.size(); ++node)
        _nodeOfRect[_rectOfNode[node]] = node;
}

void NestedRectIndex::build(std::size_t begin, std::size_t end, int depth)
{
    if (begin >= end)
        return;
    const std::size_t middle = middleOf(begin, end);
    const int axis = depth % 4;
    const auto first = _rectOfNode.begin();
    std::nth_element(first + static_cast<std::ptrdiff_t>(begin), first + static_cast<std::ptrdiff_t>(middle),
                     first + static_cast<std::ptrdiff_t>(end),
                     [&](std::size_t a, std::size_t b) { return _points[a][axis] < _points[b][axis]; });
    build(begin, middle, depth + 1);
    build(middle + 1, end, depth + 1);
    Node& node = _nodes[middle];
    node.point = _points[_rectOfNode[middle]];
    node.low = node.point;
    node.high = node.point;
    node.group = kAboveAll;
    node.lowest = kAboveAll;
    const auto widen = [&](std::size_t childBegin, std::size_t childEnd) {
        if (childBegin >= childEnd)
            return;
        const Node& child = _nodes[middleOf(childBegin, childEnd)];
        for (int d = 0; d < 4; ++d) {
            node.low[d] = std::min(node.low[d], child.low[d]);
            node.high[d] = std::max(node.high[d], child.high[d]);
        }
    };
    widen(begin, middle);
    widen(middle + 1, end);
}

void NestedRectIndex::setGroupRect(int group, std::size_t rect)
{
    const auto index = static_cast<std::size_t>(group);
    if (index >= _nodeOfGroup.size())
        _nodeOfGroup.resize(index + 1, kNoNode);
    if (_nodeOfGroup[index] != kNoNode)
        assign(_nodeOfGroup[index], kAboveAll);
    _nodeOfGroup[index] = _nodeOfRect[rect];
    if (_nodeOfGroup[index] != kNoNode)
        assign(_nodeOfGroup[index], group);
}

// Sets the node's group, then the lowest group of each subtree holding it.
void NestedRectIndex::assign(std::size_t target, int group)
{
    // The ranges from the root down to the node, then each root's lowest group again from the node up.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t begin = 0, end = _nodes.size();
    for (;;) {
        ranges.emplace_back(begin, end);
        const std::size_t middle = middleOf(begin, end);
        if (middle == target)
            break;
        if (target < middle)
            end = middle;
        else
            begin = middle + 1;
    }
    _nodes[target].group = group;
    const auto lowestOf = [&](std::size_t childBegin, std::size_t childEnd) {
        return childBegin < childEnd ? _nodes[middleOf(childBegin, childEnd)].lowest : kAboveAll;
    };
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        const auto [rangeBegin, rangeEnd] = *range;
        const std::size_t middle = middleOf(rangeBegin, rangeEnd);
        Node& node = _nodes[middle];
        node.lowest = std::min({node.group, lowestOf(rangeBegin, middle), lowestOf(middle + 1, rangeEnd)});
    }
}

int NestedRectIndex::firstNesting(std::size_t rect) const
{
    if (_nodeOfRect[rect] == kNoNode)
        return kNoGroup;
    const Point& query = _points[rect];
    int best = kAboveAll;
    search(0, _nodes.size(), query, kContaining, best);
    search(0, _nodes.size(), query, kInside, best);
    return best == kAboveAll ? kNoGroup : best;
}

void NestedRectIndex::search(std::size_t begin, std::size_t end, const Point& query, const Orthant& orthant,
                             int& best) const
{
    if (begin >= end)
        return;
    const std::size_t middle = middleOf(begin, end);
    const Node& node = _nodes[middle];
    if (node.lowest >= best || !mayHold(node, query, orthant))
        return;
    if (node.group < best && holds(node.point, query, orthant))
        best = node.group;
    search(begin, middle, query, orthant, best);
    search(middle + 1, end, query, orthant, best);
}

// Whether some point of the node's box can lie in the orthant: strictly below the query where the orthant is
// below it, strictly above elsewhere.
bool NestedRectIndex::mayHold(const Node& node, const Point& query, const Orthant& below)
{
    for (int d = 0; d < 4; ++d)
        if (below[d] ? !(node.low[d] < query[d]) : !(node.high[d] > query[d]))
            return false;
    return true;
}

bool NestedRectIndex::holds(const Point& point, const Point& query, const Orthant& below)
{
    for (int d = 0; d < 4; ++d)
        if (below[d] ? !(point[d] < query[d]) : !(point[d] > query[d]))
            return false;
    return true;
}
