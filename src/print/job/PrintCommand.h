#pragma once

#include "print/params/PrintPreferences.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"

#include <functional>
#include <string>
#include <vector>

class LetterModel;

namespace print {

class JobFiles;
struct PrintTask;

// What the placement check looks at.
struct PlacementCheck {
    // The task's box leaves the build volume.
    bool outOfVolume = false;
    bool wordForWord = false;
    // Word for word: whether the footprint of the plate letter at an index overlaps another.
    std::function<bool(int)> overlaps;
};

// The warning the print command shows before it goes on ("PRINT_OUT", "PRINT_OVERLAP", "PRINT_EXTRUDE"), or
// empty when the task may be printed as placed. The first check that finds something decides, in that
// order: outside the volume; word for word, overlapping footprints (never for a single letter); in task
// mode, a letter whose top is more than 0.01 mm off the task's height or whose colour bands differ from
// those of a later letter.
std::string placementWarning(const PrintTask& task, const std::vector<LetterModel>& letters,
                             const PlacementCheck& check);

// Where the waste wall is offered, in plate corner coordinates: x at the task's centre, y 50 mm behind
// it, each clamped to the plate (0 … 2 × its half size).
struct WasteWallPosition {
    float x = 0.0f;
    float y = 0.0f;
};
WasteWallPosition wasteWallPosition(const engine::AABB& taskBox, const HalfPlate& half);
// Stores it whole ("%.0f") under "PRINT_PARA_WASTE_WALLY" and "PRINT_PARA_WASTE_WALLX".
void storeWasteWall(const WasteWallPosition& wall, PreferenceStore& store);

// One binary STL per task letter, named by its position in the task. False at the first file that cannot
// be written; then none of the task's STL files is left.
bool writeTaskStls(const PrintTask& task, const std::vector<LetterModel>& letters, const JobFiles& files);

} // namespace print
