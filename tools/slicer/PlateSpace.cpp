/*
 * Keeps track of the plate's free room. The footprints, and each strip handed out by take, are
 * stored grown by the clearance. Later requests are then placed away from everything taken before
 * them.
 */
#include "PlateSpace.h"

namespace rarorara {

PlateSpace::PlateSpace(float plateSizeX, float plateSizeY, const std::vector<PlateArea>& footprints)
    : _usable(plateroom::usablePlate(plateSizeX, plateSizeY, plateroom::kPlateMargin))
{
    for (const PlateArea& footprint : footprints)
        _taken.push_back(footprint.grown(plateroom::kClearance));
}

std::optional<PlateArea> PlateSpace::take(const plateroom::StripRequest& strip)
{
    const std::optional<PlateArea> place = plateroom::nearestFreeStrip(_usable, strip, _taken);
    if (place)
        _taken.push_back(place->grown(plateroom::kClearance));
    return place;
}

} // namespace rarorara
