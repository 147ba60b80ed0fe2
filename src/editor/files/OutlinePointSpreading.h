#pragma once

#include "geometry/OutlinePaths.h"

// Points of the outlines that sit on one another are moved a little apart before they are built: the
// builder takes a position shared by two corners for one corner.
namespace editor {

// How far a moved point goes along each axis, in outline units.
inline constexpr ClipperLibX::cInt kPointNudge = 100;

// Moves each point after the path's first whose position comes again later in the path: of a repeated
// position every point but the last moves. A path of fewer than three points is left alone. True when a
// point moved.
bool spreadRepeatsInPath(Path& path);

// Path by path in the group's order, moves a point once for each earlier path, in their order, that holds
// the point's position as the point has been moved so far. True when a point moved.
bool spreadPointsSharedWithEarlierPaths(Paths& group);

} // namespace editor
