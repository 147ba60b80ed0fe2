#pragma once

#include "geometry/OutlinePaths.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rarorara {

// The edges of a layer's outlines in a grid of cells, to tell quickly whether a straight travel crosses one.
class OutlineCrossings {
public:
    OutlineCrossings() = default;
    // Closed outlines in micrometres.
    explicit OutlineCrossings(const Paths& outlines);

    // Whether the segment from a to b (micrometres) crosses an edge (touching it does not count).
    bool crosses(double ax, double ay, double bx, double by) const;

private:
    struct Edge {
        double x0, y0, x1, y1;
    };
    template <typename Visit> static void forEachCell(double ax, double ay, double bx, double by, Visit visit);

    std::vector<Edge> _edges;
    std::unordered_map<int64_t, std::vector<uint32_t>> _cells;  // edges passing through each cell
    mutable std::vector<uint32_t> _lastQuery;                   // per edge: the query that tested it last
    mutable uint32_t _query = 0;
};

} // namespace rarorara
