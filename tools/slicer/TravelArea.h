#pragma once

#include "OutlineCrossings.h"

#include "geometry/OutlinePaths.h"

namespace rarorara {

// The area a letter prints on a layer, for the travels between its paths: a travel that stays inside it
// passes over the letter's own lines, where a dragged nozzle or an oozing drop does no harm, so a short one
// needs no retraction; a travel that leaves it crosses air or another letter.
class TravelArea {
public:
    TravelArea() = default;
    // The area's closed outlines in micrometres, even-odd.
    explicit TravelArea(const Paths& area);

    // Whether the straight travel from a to b (micrometres) stays inside the area: it crosses none of its
    // outlines and its middle lies inside. Never for an empty area.
    bool holds(double ax, double ay, double bx, double by) const;

private:
    Paths _area;
    OutlineCrossings _outlines;
};

} // namespace rarorara
