#pragma once

#include "geometry/OutlinePaths.h"

// Points of the outlines that sit on one another are moved a little apart before they are built: the
// builder takes a position shared by two corners for one corner. A point moves by kPointSpread, at most
// half its shorter edge, along the bisector of its corner into the area its path encloses, so that it
// leaves the other corner without crossing into a neighbour; out of that area instead when an edge of the
// other corner at its place enters the area.
namespace editor {

// How far a moved point goes, in outline units: below what a printer resolves, and beyond the 0.05 mm within
// which the builder's offsets merge points, so that the two corners stay apart in every ring built from them.
inline constexpr ClipperLibX::cInt kPointSpread = 100;

// Moves each point after the path's first whose position comes again later in the path: of a repeated
// position every point but the last moves, away from the next of them. A path of fewer than three points
// is left alone. True when a point moved.
bool spreadRepeatsInPath(Path& path);

// Path by path in the group's order, moves a point once for each earlier path, in their order, that holds
// the point's position as the point has been moved so far, away from that path's corner there. True when
// a point moved.
bool spreadPointsSharedWithEarlierPaths(Paths& group);

} // namespace editor
