#pragma once

#include "ContourFile.h"
#include "StlFile.h"

#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// One layer of one model, ready for tool paths.
struct ModelLayer {
    int topUm = 0;
    int thicknessUm = 0;
    Paths region;  // the printed area, even-odd union of the ring loops
    Paths lines;   // loops printed as one closed line each
};

// Layers of a contour file: ring loops form the region, the other loops stay lines.
std::vector<ModelLayer> layersFromContours(const std::vector<ContourLayer>& contours);

// Layer tops in micrometres for a model of the given height: the first layer, then layers of `layerHeight`
// while the top stays within half a layer above the model.
std::vector<int> planLayerTops(float heightMm, float firstLayerHeight, float layerHeight);

// Cuts the mesh at the middle of every planned layer. Throws SlicerError for a mesh without height.
std::vector<ModelLayer> layersFromMesh(const std::vector<Triangle>& triangles, float firstLayerHeight,
                                       float layerHeight);

} // namespace rarorara
