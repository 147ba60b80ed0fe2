#pragma once

#include "SliceSettings.h"
#include "Walls.h"

#include "geometry/OutlinePaths.h"

namespace rarorara {

// Lines of one width (mm), open or closed.
struct WidthLines {
    Paths lines;
    double widthMm = 0.0;
    bool closed = false;
};

// The extrusion paths of one region on one layer, micrometres.
struct RegionToolpaths {
    Paths perimeters;  // closed, outermost first within each part
    // The width (µm) of each perimeter's segments, from each point to the next, where it follows a solid
    // stroke's width; empty where every perimeter is perimeterWidthMm wide.
    std::vector<std::vector<double>> perimeterWidthsUm;
    std::vector<WidthLines> strips;  // lines in the parts of walls too narrow for their loops
    Paths infill;      // open lines
    Paths bridges;     // open lines over the hollow of the layer below
    double perimeterWidthMm = 0.0;  // the perimeters' line width; the infill's is the path width
};

// Points closer than this to the point before them, or to the line through their neighbours, are slicing
// noise: they would only add extrusion moves too short to print.
inline constexpr double kNoiseUm = 5.0;

// Removes the noise points of closed loops, and the loops that keep fewer than three points.
void removeNoise(Paths& loops);

// Perimeters at -pathWidth/2, then every -pathWidth; the rest filled with lines at the infill density and the
// layer's angle. A part too thin for its first perimeter is printed along a pathWidth/4 inset or its outline.
RegionToolpaths buildToolpaths(const Paths& region, const SliceSettings& settings, int layerIndex);

// `count` loops `widthUm` wide inside one part of a wall's outline (splitIntoParts), outermost first, the
// k-th (k + 1/2) widths inside its outline, each where it passes without meeting its own other side, their
// corners written as one point where the whole bead stays inside the section, clear of the hollow's parts
// (`hollow`; mergeCorners). Adds them to `perimeters`; returns what their beads cover.
Paths addWallLoops(const Paths& part, const std::vector<Paths>& hollow, int count, double widthUm, Paths& perimeters);

// Walls `wallUm` wide inside the outline, whatever the path width: n = max(1, round(wall / path width))
// loops of wall / n each, their centres wall / n apart, the k-th (k + 1/2) loop widths inside the outline;
// a loop goes only where it passes without meeting its own other side. Where a stroke is too narrow for the
// loops that fit in it, the strips they leave are filled along their length (StripFill.h). What the walls
// leave of the outline outside the hollow is filled with lines as above. Where that fill lies over
// `hollowBelow` (a filled top over the letter's hollow) and covers at least the bridge's least area, it is
// bridged: lines across the hollow's narrowest direction, apart from the infill. The loops along solid strokes'
// faces follow the strokes' width (StrokeLoops.h).
RegionToolpaths buildWallToolpaths(const LayerWalls& walls, double wallUm, const Paths& hollowBelow,
                                   const SliceSettings& settings, int layerIndex);

} // namespace rarorara
