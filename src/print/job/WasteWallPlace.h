#pragma once

#include "slicing/PlateRoom.h"

#include <optional>
#include <vector>

struct SlicerConfig;

namespace print {

struct SliceJobInput;

using plateroom::PlateArea;

// The program keeps a little more room than the slicer (along the plate's edges and around the letters and
// what it places), so that a place it finds is free for the slicer too.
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

// For a job that changes tools: whether the prime line of every tool the slicer primes on the plate (the
// tools letters start with) finds a free place there, as the slicer looks for it, beside the letters and
// the waste wall the configuration places.
bool primeLinesFit(const SliceJobInput& input, const SlicerConfig& config);

} // namespace print
