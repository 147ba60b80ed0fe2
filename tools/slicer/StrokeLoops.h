#pragma once

#include "Toolpaths.h"

#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// Makes the loops along the faces of solid strokes (closed, `loopUm` wide, each centred half its width
// inside a face) follow the strokes' width. Where a loop lies closer than `loopUm` + `slitUm` to another
// (a stroke narrower than its two loops, or wider by a slit too narrow for a line of its own), each point
// moves towards the other by a quarter of what the two lie apart beyond `loopUm` and takes half the
// stroke's width, so that the two beads meet in the stroke's middle without a slit or overlap. Segments
// longer than half a millimetre are cut first, so that the width is worked out often enough along a
// stroke. A point with a strip's line (`strips`) as near stays as it is, leaving that line its room. Returns
// the width (µm) of each loop's segments, from each point to the next.
std::vector<std::vector<double>> followStrokeWidths(Paths& loops, const std::vector<WidthLines>& strips,
                                                   double loopUm, double slitUm);

} // namespace rarorara
