#include "PlateSpace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rarorara {

namespace {

constexpr double kPlateMargin = 5.0;  // mm kept free along the plate's edges
constexpr double kClearance = 5.0;    // mm between the models and what is printed beside them

} // namespace

PlateSpace::PlateSpace(double plateSizeX, double plateSizeY, std::vector<PlateRect> footprints)
    : _usable{-plateSizeX / 2.0 + kPlateMargin, -plateSizeY / 2.0 + kPlateMargin, plateSizeX / 2.0 - kPlateMargin,
              plateSizeY / 2.0 - kPlateMargin}
{
    for (const PlateRect& footprint : footprints)
        _taken.push_back(footprint.grown(kClearance));
}

std::optional<PlateRect> PlateSpace::take(double x0, double y0, double width, double height)
{
    if (width > _usable.width() || height > _usable.height() || width <= 0.0 || height <= 0.0)
        return std::nullopt;
    x0 = std::clamp(x0, _usable.x0, _usable.x1 - width);
    const double wanted = std::clamp(y0, _usable.y0, _usable.y1 - height);
    // The free places along y start at the plate's edge or at the far side of something taken.
    std::vector<double> starts{wanted, _usable.y0, _usable.y1 - height};
    for (const PlateRect& taken : _taken) {
        starts.push_back(taken.y1);
        starts.push_back(taken.y0 - height);
    }
    std::optional<PlateRect> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const double start : starts) {
        if (start < _usable.y0 || start + height > _usable.y1)
            continue;
        const PlateRect place{x0, start, x0 + width, start + height};
        const bool free = std::none_of(_taken.begin(), _taken.end(),
                                       [&place](const PlateRect& taken) { return taken.overlaps(place); });
        if (free && std::fabs(start - wanted) < bestDistance) {
            bestDistance = std::fabs(start - wanted);
            best = place;
        }
    }
    if (best)
        _taken.push_back(best->grown(kClearance));
    return best;
}

} // namespace rarorara
