/*
 * Checks and outputs for the print command. placementWarning picks one warning key from the
 * caller's PlacementCheck flags, its overlap callback and the task letters' heights and colour
 * bands. wasteWallPosition turns the task box into plate-corner coordinates, and storeWasteWall
 * saves that position as whole numbers. writeTaskStls writes one binary STL per task letter and,
 * on the first failure, deletes what it has written so far.
 */
#include "print/job/PrintCommand.h"

#include "print/job/JobFiles.h"
#include "print/params/PrintTask.h"

#include "base/Numbers.h"
#include "geometry/LetterModel.h"
#include "geometry/StlExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace print {

namespace {

// How far a letter's top may lie from the task's height, mm.
constexpr float kHeightTolerance = 0.01f;
// The wall stands this far behind the task, mm.
constexpr float kWallDistance = 50.0f;

// False for fewer than two letters or with no callback. Otherwise the callback is asked once for
// each task index, cast to int, and the first true answer stops the scan.
bool anyOverlap(const PrintTask& task, const PlacementCheck& check)
{
    if (task.modelIndices.size() < 2 || !check.overlaps)
        return false;
    return std::any_of(task.modelIndices.begin(), task.modelIndices.end(),
                       [&](unsigned index) { return check.overlaps(static_cast<int>(index)); });
}

// Indices past the end of `letters` are skipped. Each letter's top is the z of its box maximum.
// Each letter's colour bands are compared with those of every later letter, so n letters take at
// most n(n-1)/2 comparisons.
bool mixedHeightsOrBands(const PrintTask& task, const std::vector<LetterModel>& letters)
{
    const auto& indices = task.modelIndices;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= letters.size())
            continue;
        const LetterModel& letter = letters[indices[i]];
        if (std::fabs(letter.body.getAABB()._max.z - task.totalHeight()) > kHeightTolerance)
            return true;
        for (std::size_t j = i + 1; j < indices.size(); ++j)
            if (indices[j] < letters.size() && !letter.sameColorLayers(letters[indices[j]]))
                return true;
    }
    return false;
}

// Keeps a corner coordinate inside 0 … 2 × half. With half 100, a value of 230 becomes 200 and -5
// becomes 0.
float clampToPlate(float value, float half)
{
    if (value > 2.0f * half)
        return 2.0f * half;
    return value < 0.0f ? 0.0f : value;
}

bool writeStl(const LetterModel& letter, const std::string& path)
{
    // Binary mode, so the STL bytes are written unchanged on every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The file is closed even when writing failed; the result is true only if both the write and
    // the close succeed.
    const bool written = writeBinaryStl(letter, file, 1.0f);
    return std::fclose(file) == 0 && written;
}

} // namespace

std::string placementWarning(const PrintTask& task, const std::vector<LetterModel>& letters,
                             const PlacementCheck& check)
{
    if (check.outOfVolume)
        return "PRINT_OUT";
    if (check.wordForWord)
        return anyOverlap(task, check) ? "PRINT_OVERLAP" : "";
    return mixedHeightsOrBands(task, letters) ? "PRINT_EXTRUDE" : "";
}

WasteWallPosition wasteWallPosition(const engine::AABB& taskBox, const HalfPlate& half)
{
    // Adding the half size shifts centred coordinates to the plate corner. A box from x -20 to 40
    // with half.x 110 gives a centre of 10, so x is 120. With max y 30 and half.y 110, y is 30 +
    // 110 + 50 = 190, which is inside 220.
    const float centreX = (taskBox._min.x + taskBox._max.x) / 2.0f;
    return {clampToPlate(centreX + half.x, half.x), clampToPlate(taskBox._max.y + half.y + kWallDistance, half.y)};
}

void storeWasteWall(const WasteWallPosition& wall, PreferenceStore& store)
{
    // Y is stored before X, each with no decimals.
    store.setString("PRINT_PARA_WASTE_WALLY", base::formatFixed(wall.y, 0));
    store.setString("PRINT_PARA_WASTE_WALLX", base::formatFixed(wall.x, 0));
}

bool writeTaskStls(const PrintTask& task, const std::vector<LetterModel>& letters, const JobFiles& files)
{
    // `position` names the file and `index` picks the letter, so a bad index fails at its
    // position, just as a failed write does.
    for (std::size_t position = 0; position < task.modelIndices.size(); ++position) {
        const unsigned index = task.modelIndices[position];
        if (index < letters.size() && writeStl(letters[index], files.modelStl(position)))
            continue;
        std::error_code error;
        // The error_code overloads keep removal from throwing. The failed file is removed only if
        // it exists as a regular file. Every earlier position is then removed, so none of the
        // task's STLs is left behind.
        if (std::filesystem::is_regular_file(files.modelStl(position), error))
            std::filesystem::remove(files.modelStl(position), error); // cut short
        for (std::size_t written = 0; written < position; ++written)
            std::filesystem::remove(files.modelStl(written), error);
        return false;
    }
    return true;
}

} // namespace print
