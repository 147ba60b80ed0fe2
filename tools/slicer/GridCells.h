#pragma once

#include <cmath>
#include <cstdint>

namespace rarorara {

// The segments of a layer's lines and outlines are found through a grid of square cells over the plate: the
// column or row of a coordinate in cells `cellUm` wide, and one key for a cell.
inline int64_t gridCell(double um, double cellUm) { return static_cast<int64_t>(std::floor(um / cellUm)); }
inline int64_t gridCellKey(int64_t column, int64_t row) { return (column << 32) ^ (row & 0xffffffff); }

} // namespace rarorara
