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

// The same for a hollow letter's wall loops, only where two of them leave a slit between their beads too
// narrow for a strip's line (under `slitUm`): where the two run side by side, facing each other across it
// (a convex corner's diagonal to the next loop inside it is none), its middle in the letter's `section` and
// near what the beads leave `bare`. There both beads widen to meet in the slit's middle, and go on doing so
// along their loops where they turn apart (a crossbar's joints with its stem and bowl), as long as the gap
// between them stays under a pen beyond a loop (2 `slitUm`), the other loop lies within 60° of square across
// and no other loop lies in the gap's middle; a closing's width holds to halfway to the next point that keeps
// the loop's, where its bead keeps clear of the other lines. Elsewhere the loops keep their points. Returns
// no widths when there is no such slit.
std::vector<std::vector<double>> closeWallSlits(Paths& loops, const std::vector<WidthLines>& strips, double loopUm,
                                                double slitUm, const Paths& section, const Paths& bare);

} // namespace rarorara
