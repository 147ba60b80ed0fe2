#pragma once

#include "GridCells.h"
#include "geometry/OutlinePaths.h"

#include <cstdint>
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
    static constexpr double kCellUm = 5000.0;

    std::vector<Edge> _edges;
    SegmentGrid _grid{kCellUm};  // each edge in every cell it passes through
    mutable std::vector<uint32_t> _lastQuery;                   // per edge: the query that tested it last
    mutable uint32_t _query = 0;
};

} // namespace rarorara
