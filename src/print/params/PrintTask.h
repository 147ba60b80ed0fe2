#pragma once

#include "geometry/LayerColorTable.h"

#include <array>
#include <string>
#include <vector>

namespace print {

// The marks of the letter whose colour block a task carries (the builder's marks of `LetterModel`).
struct TaskLetterMarks {
    float topMarkLow = 0.0f;
    float topMarkHigh = 0.0f;
    float bottomMarkLow = 0.0f;
    float bottomMarkHigh = 0.0f;
    float topFillMark = 0.0f;    // top fill height: the lining shell stays off this far below the top
    float bottomFillMark = 0.0f; // bottom fill height: the lining shell stays off this far above the bed
    float leanAngle = 0.0f;
};

// The plate letters printed together as one job.
struct PrintTask {
    std::string name;        // "Task%02d" of the scene's task counter
    std::string suffix;      // two random digits, drawn whenever the task is named
    std::string jobFileName; // the job name and ".g", set when the job starts
    // Indices into the scene's plate letters, in the order they joined; a position numbers the letter's files.
    std::vector<unsigned> modelIndices;
    float printMinutes = 0.0f; // estimate, already × 1.1
    float materialMetres = 0.0f;
    float filamentT1 = 0.0f;
    float filamentT0 = 0.0f;
    bool hasModels = false;
    // Colour block of one of its letters: the top of each band in millimetres (the last is the task's
    // height) and the extruder (0 or 1) of each band.
    std::array<float, COLOUR_BAND_COUNT> bandHeights{};
    std::array<int, COLOUR_BAND_COUNT> bandExtruders{};
    std::array<bool, 3> letterFlags{}; // lean on, top step or fillet, bottom step on
    TaskLetterMarks letterMarks;

    float totalHeight() const { return bandHeights.back(); }
};

// "Task%02d".
std::string taskName(int counter);

} // namespace print
