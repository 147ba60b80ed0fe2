#pragma once

#include "ContourFile.h"
#include "StlFile.h"
#include "Walls.h"

#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// One layer of one model, ready for tool paths.
struct ModelLayer {
    int topUm = 0;
    int thicknessUm = 0;
    Paths region;  // the printed area, even-odd union of the ring loops
    Paths lines;   // loops printed as one closed line each
    LayerWalls walls;  // the region as walls, when the model has walls
};

// Layers of a contour file: ring loops form the region. Plain loops are the faces of walls too narrow for a
// ring (the letter's surface, the wall inside it): each layer's faces become a ring half a path width wide,
// as rings stop half a path width short of the wall's hollow side. Plain loops that run along the layer's
// rings, and on a brimmed model's first layer those that leave the faces of the layer above (brim lines),
// stay lines printed as they are.
std::vector<ModelLayer> layersFromContours(const std::vector<ContourLayer>& contours, double pathUm, bool brim);

// Finds the model's walls: the band most of its layers' ringed parts share, plus `narrowedUm` (what the
// model's file took off the walls' hollow side). Fills every layer's walls and returns the walls' width (µm);
// none, with the layers untouched, for a model without ringed parts.
std::optional<double> findModelWalls(std::vector<ModelLayer>& layers, double narrowedUm);

// The band most of the mesh's ringed parts share (see sharedBandWidth), measured on `cuts` cuts spread
// evenly over its height; none for a mesh without ringed parts.
std::optional<double> meshBandWidth(const std::vector<Triangle>& triangles, int cuts);

// The width `share` of the mesh's strokes around its counters stay within (see strokeWidth), measured on `cuts`
// cuts spread evenly over its height; none for a mesh without ringed parts.
std::optional<double> meshStrokeWidth(const std::vector<Triangle>& triangles, int cuts, double share);

// The share of the mesh's hole distances that keep `widthUm` (see shareKeepingWidth), measured on `cuts` cuts
// spread evenly over its height.
double meshShareKeepingWidth(const std::vector<Triangle>& triangles, int cuts, double widthUm, double tolerance);

// Layer tops in micrometres for a model of the given height: the first layer, then layers of `layerHeight`
// up to the model's top rounded down to the micrometre (slicerreason::lastLayerTopUm), never above it; what
// is left of at least half a layer makes a thinner last layer ending there.
std::vector<int> planLayerTops(float heightMm, float firstLayerHeight, float layerHeight);

// Cuts the mesh at the middle of every planned layer. Throws SlicerError for a mesh without height.
std::vector<ModelLayer> layersFromMesh(const std::vector<Triangle>& triangles, float firstLayerHeight,
                                       float layerHeight);

} // namespace rarorara
