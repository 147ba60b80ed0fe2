#pragma once

#include "geometry/OutlinePaths.h"

#include <optional>
#include <vector>

namespace rarorara {

// A layer's region seen as a letter: hollow letters print as walls around an empty inside.
struct LayerWalls {
    Paths outline;  // the region with its hollows filled: what the walls' outer faces enclose
    Paths hollow;   // the empty inside the walls leave, shrunk by what the region's walls were narrowed
    bool solidStrokes = false;  // no walls but strokes too narrow anywhere for a hollow, around open counters
};

// The width (µm) of the bands that most of the layers' ringed parts share, estimated per part as the median
// distance from its holes' outlines to its other outlines; none when no layer has a part with a hole. A
// hollow letter's wall is the narrowest band that many layers share; faces and filled parts come out wider.
std::optional<double> sharedBandWidth(const std::vector<const Paths*>& regions);

// The share of the distances from points of the regions' holes' outlines to their parts' other outlines that
// lie within `tolerance` (of the width) of `widthUm`; all when no region has a part with a hole.
double shareKeepingWidth(const std::vector<const Paths*>& regions, double widthUm, double tolerance);

// The width (µm) that `share` of a solid letter's strokes around its counters stay within, measured as the
// distances from points of its parts' holes' outlines to their other outlines; none when no region has a part
// with a hole.
std::optional<double> strokeWidth(const std::vector<const Paths*>& regions, double share);

// Tells the hollows of a region from the holes that are open air: a hole whose outline mostly keeps the
// band's width (within 15 %) from its part's other outlines lies across one band from them, and so across
// a wall; a counter beside a solid stroke does not. The outside is air, and each band crossed turns air
// into hollow and back. `narrowedUm`: how much the region's walls were
// narrowed on their hollow side; the walls get it back.
LayerWalls findWalls(const Paths& region, double bandUm, double narrowedUm);

// The share of the closed loop's length that lies outside `inner` (all of it when `inner` is empty).
double shareOutside(const Path& loop, const Paths& inner);

// The region's area in mm² (even-odd, oriented paths).
double regionAreaMm2(const Paths& region);

// The region offset by `distanceUm` with round joins, without noise points.
Paths roundOffset(const Paths& region, double distanceUm);

} // namespace rarorara
