#pragma once

#include "SliceSettings.h"

#include "geometry/OutlinePaths.h"

namespace rarorara {

// The extrusion paths of one region on one layer, micrometres.
struct RegionToolpaths {
    Paths perimeters;  // closed, outermost first within each part
    Paths infill;      // open lines
};

// Perimeters at -pathWidth/2, then every -pathWidth; the rest filled with lines at the infill density and the
// layer's angle. A part too thin for its first perimeter is printed along a pathWidth/4 inset or its outline.
RegionToolpaths buildToolpaths(const Paths& region, const SliceSettings& settings, int layerIndex);

} // namespace rarorara
