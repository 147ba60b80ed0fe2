#pragma once

#include <optional>
#include <vector>

struct SlicerConfig;

namespace print {

struct SliceJobInput;

// A rectangle on the plate, mm, in the frame whose origin is the plate's centre.
struct PlateArea {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    PlateArea grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool overlaps(const PlateArea& other) const
    {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
};

// The slicer keeps what it prints beside the models this far inside the plate's edges and this far from
// the models, mm; the program keeps a little more, so that a place it finds is free for the slicer too.
inline constexpr float kSlicerPlateMargin = 5.0f;
inline constexpr float kSlicerClearance = 5.0f;
inline constexpr float kWallSafety = 1.0f;

// Where the waste wall should stand: the wall the settings ask for (its middle x, its front y, its length
// along x and its thickness along y) on a plate of the given size, clear of the footprints.
struct WasteWallRequest {
    float plateX = 0.0f;
    float plateY = 0.0f;
    float centreX = 0.0f;
    float frontY = 0.0f;
    float length = 0.0f;
    float thickness = 0.0f;
    std::vector<PlateArea> footprints;
};

// The free place nearest to the asked one, anywhere on the plate: lying along x as asked when any such
// place is free, else turned to lie along y. Its length is shortened to the plate as the slicer does, never
// further. None when the wall fits nowhere.
std::optional<PlateArea> findWasteWallPlace(const WasteWallRequest& request);

// Whether the job prints with both extruders: the colour bands the slicer is given use both within the
// letters' heights. Only such a job stands a waste wall.
bool jobChangesTools(const SliceJobInput& input);

// For a job that stands a waste wall: the wall moves to the free place nearest to where the configuration
// puts it (clear of each task letter's box, grown by the contour mode's brim). False, with the
// configuration unchanged, when it fits nowhere.
bool placeWasteWall(const SliceJobInput& input, SlicerConfig& config);

} // namespace print
