#pragma once

#include "engine/math/Vec4.h"

#include <array>
#include <cstddef>
#include <vector>

// Finds the lowest group whose rect strictly contains a given rect or lies strictly inside it, among rects known
// beforehand (rects as x, y low and z, w high). Each rect is the rect of at most one group at a time. A k-d tree
// over the rects as points in four dimensions: nesting either way is an orthant of that space, and each node
// knows the lowest group below it, so a search skips every subtree that cannot hold a lower group than the best
// found. Building takes n log n; an assignment log n; a search log n when the rects spread over the page, and
// grows at worst with n^(3/4).
class NestedRectIndex {
public:
    static constexpr int kNoGroup = -1;

    explicit NestedRectIndex(const std::vector<engine::Vec4>& rects);

    // Rect `rect` (an index into the rects given) is now the rect of `group` (0 or more), in place of the one it
    // had; a rect is the rect of one group at most.
    void setGroupRect(int group, std::size_t rect);
    // The lowest group whose rect strictly contains rect `rect` or lies strictly inside it; kNoGroup if none.
    // A rect with a NaN nests with nothing.
    int firstNesting(std::size_t rect) const;

private:
    using Point = std::array<float, 4>;
    struct Node {
        Point point;
        Point low, high; // of the subtree's points
        int group;
        int lowest; // lowest group of the subtree
    };
    // Per coordinate, whether a point of the orthant lies below the query's there (else above).
    using Orthant = std::array<bool, 4>;

    // The nodes of [begin, end) ordered along axis `depth` mod 4 around the middle one, recursively.
    void build(std::size_t begin, std::size_t end, int depth);
    void assign(std::size_t node, int group);
    void search(std::size_t begin, std::size_t end, const Point& query, const Orthant& orthant, int& best) const;
    static bool mayHold(const Node& node, const Point& query, const Orthant& orthant);
    static bool holds(const Point& point, const Point& query, const Orthant& orthant);

    std::vector<Point> _points; // per rect
    // A subtree is a range of nodes with its root in the middle.
    std::vector<Node> _nodes;
    std::vector<std::size_t> _rectOfNode;
    // Per rect its node, or none for a rect with a NaN.
    std::vector<std::size_t> _nodeOfRect;
    // Per group its rect's node, or none.
    std::vector<std::size_t> _nodeOfGroup;
};
