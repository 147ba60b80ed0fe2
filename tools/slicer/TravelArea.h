#pragma once

#include "OutlineCrossings.h"

#include "geometry/OutlinePaths.h"

#include <optional>
#include <vector>

namespace rarorara {

// The area a letter prints on a layer, for the travels between its paths: a travel that stays inside it
// passes over the letter's own lines, where a dragged nozzle or an oozing drop does no harm, so it needs no
// retraction; a travel that leaves it crosses air or another letter.
class TravelArea {
public:
    TravelArea() = default;
    // The area's closed outlines in micrometres, even-odd.
    explicit TravelArea(const Paths& area);

    // The area's outlines as given.
    const Paths& area() const { return _area; }

    // Whether it has no area: nothing of a letter is printed.
    bool empty() const { return _area.empty(); }

    // Whether the straight travel from a to b (micrometres) stays inside the area: it crosses none of its
    // outlines and its middle lies inside. Never for an empty area.
    bool holds(double ax, double ay, double bx, double by) const;

    // A way from a to b (micrometres) that stays inside the area: the points it turns at, none for a
    // straight travel that holds. Where the straight travel would leave the area, the way follows the
    // area's outlines a little inside them round what it would cross (a hole, a bay of the outline). Nothing
    // when no such way is found: a and b lie in separate parts of the area, or outside it.
    std::optional<std::vector<IntPoint>> way(double ax, double ay, double bx, double by) const;

private:
    struct Crossing {
        double t = 0.0;  // along the travel, 0 at a and 1 at b
        size_t edge = 0;  // the edge of the ring it crosses: from the ring's point of that index to the next
        IntPoint at;
    };
    std::vector<IntPoint> alongRings(double ax, double ay, double bx, double by) const;
    std::optional<std::vector<IntPoint>> shortened(const std::vector<IntPoint>& points, double ax, double ay,
                                                   double bx, double by) const;

    Paths _area;
    OutlineCrossings _outlines;
    Paths _rings;  // the area's outlines moved a little inside it, where the ways round run
};

} // namespace rarorara
