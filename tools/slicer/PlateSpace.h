#pragma once

#include "slicing/PlateRoom.h"

#include <optional>
#include <vector>

namespace rarorara {

using plateroom::PlateArea;

// Room for what the slicer prints beside the models (waste wall, prime lines): the plate less a margin along
// its edges, with the models' footprints and whatever was placed before kept clear.
class PlateSpace {
public:
    PlateSpace(float plateSizeX, float plateSizeY, const std::vector<PlateArea>& footprints);

    const PlateArea& usable() const { return _usable; }

    // The free place nearest to the asked strip, lying along x when it can, else along y; it is taken.
    // None when the strip fits nowhere.
    std::optional<PlateArea> take(const plateroom::StripRequest& strip);

private:
    PlateArea _usable;
    std::vector<PlateArea> _taken;  // grown by the clearance
};

} // namespace rarorara
