#pragma once

#include "GridCells.h"

#include "geometry/OutlinePaths.h"

#include <optional>
#include <vector>

namespace rarorara {

// The edges of one part of a wall's section (micrometres): the part's outlines and the outlines of the
// hollow inside the walls, in a segment grid, so that a point's nearest edge is found among the few near it
// rather than along every outline.
class SectionEdges {
public:
    // `part`: the outer outline first, then its holes (splitIntoParts); `hollow`: the hollow's parts alike.
    SectionEdges(const Paths& part, const std::vector<Paths>& hollow);

    struct Nearest {
        double distance = 0.0;
        bool inside = false;  // whether the point lies inside the region whose edge it is
    };

    // The nearest of the part's outlines within `reachUm` of the point, and whether the point lies in the part.
    std::optional<Nearest> nearestOutline(const IntPoint& p, double reachUm) const;
    // The nearest of the hollow's outlines within `reachUm`, and whether the point lies in the hollow.
    std::optional<Nearest> nearestHollow(const IntPoint& p, double reachUm) const;

private:
    struct Edge {
        size_t path = 0;   // in _paths
        size_t first = 0;  // the edge runs from this point of its path to the next
    };

    void addRegion(const Paths& region, bool hollow);
    std::optional<Nearest> nearest(const IntPoint& p, double reachUm, bool hollow) const;
    bool leftOf(const Edge& edge, const IntPoint& p, double fraction) const;

    // µm: the grid's cell, about two pens, as the laid lines' grid.
    static constexpr double kCellUm = 1000.0;

    Paths _paths;  // each with its region on its left
    std::vector<bool> _hollow;  // by path
    std::vector<Edge> _edges;
    SegmentGrid _grid{kCellUm};
};

} // namespace rarorara
