#pragma once

#include "Toolpaths.h"

#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// A path printed in one go: its points (micrometres) and the width of the segment from each point to the
// next; a closed one runs from its last point back to its first.
struct JoinedPath {
    Path points;
    std::vector<double> widthsUm;
    bool closed = false;
};

// The path the other way round.
JoinedPath reversed(JoinedPath path);

// The wall loops (closed, `loopUm` wide) and the strips' lines and loops of one layer, joined where they
// touch, so that the head goes on extruding from one into the other instead of travelling: a strip's loop
// is let into the loop it lies beside through a short opening in both, bridged by two lines across to the
// other (a keyhole); a strip's line goes on across into the loop its end touches, which opens there and is
// printed all round to the other side of the opening; and lines whose ends meet go on one into the other.
// Wall loops are never joined to each other, and no join brings two ends within half a width of each
// other. What touches nothing stays as it was. `loopWidthsUm`, when given, holds the width of each loop's
// segments in place of `loopUm`.
std::vector<JoinedPath> joinTouchingPaths(const Paths& loops, double loopUm, const std::vector<WidthLines>& strips,
                                          const std::vector<std::vector<double>>& loopWidthsUm = {});

} // namespace rarorara
