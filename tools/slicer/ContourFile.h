#pragma once

#include "geometry/OutlinePaths.h"

#include <string>
#include <vector>

namespace rarorara {

// One loop of a layer contour file: flag 1 = part of the printed region, 0 = a line printed as it is.
struct ContourLoop {
    int flag = 1;
    Path points;  // micrometres, the closing repeat of the first point dropped

    bool operator==(const ContourLoop&) const = default;
};

struct ContourLayer {
    int topUm = 0;  // the layer's top, micrometres
    std::vector<ContourLoop> loops;
};

// Reads a layer contour file (LF or CR LF). Throws SlicerError on anything malformed or truncated, a layer
// that does not rise above the one below, or a number that is not finite.
std::vector<ContourLayer> readContourFile(const std::string& path);

} // namespace rarorara
