#pragma once

#include <optional>
#include <vector>

namespace rarorara {

// A rectangle on the plate, millimetres, in the frame whose origin is the plate's centre.
struct PlateRect {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    PlateRect grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool overlaps(const PlateRect& other) const
    {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
};

// Room for what the slicer prints beside the models (waste wall, prime lines): the plate less a margin along
// its edges, with the models' footprints and whatever was placed before kept clear.
class PlateSpace {
public:
    PlateSpace(double plateSizeX, double plateSizeY, std::vector<PlateRect> footprints);

    const PlateRect& usable() const { return _usable; }

    // A free rectangle of the given size whose left and bottom edges lie as close to (x0, y0) as the plate
    // allows, moved only along y to clear what is taken; it is taken. None when no place along y is free.
    std::optional<PlateRect> take(double x0, double y0, double width, double height);

private:
    PlateRect _usable;
    std::vector<PlateRect> _taken;  // grown by the clearance
};

} // namespace rarorara
