#pragma once

#include "geometry/OutlinePaths.h"

#include <array>
#include <cstdint>
#include <vector>

// Box and side points of one path, used to sort and link separate contours. Sides are ordered
// left, right, top, bottom in every four-element field.
class ContourGroup {
public:
    int32_t index = -1;
    int64_t minX = 2147483647;
    int64_t maxY = -2147483648LL;
    int64_t maxX = -2147483648LL;
    int64_t minY = 2147483647;
    std::array<std::vector<bool>, 4> linkFlags;
    std::array<IntPoint, 4> sidePoints;
    std::array<std::vector<int32_t>, 4> neighbours;

    ContourGroup() = default;
    // A path of fewer than three points leaves the group empty.
    explicit ContourGroup(const Path& path);

    bool isEmpty() const { return minX > maxX || minY > maxY; }
    // Width times height of the box in square units; 0 for an empty group.
    int64_t boxArea() const;
};
