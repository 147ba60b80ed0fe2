/*
 * Decides where the waste wall and the tools' prime lines can stand on the plate without meeting
 * the letters. Both searches use plateroom's nearest-free-strip search on a plate shrunk by the
 * slicer's margin plus kWallSafety, against areas grown by the slicer's clearance plus the same
 * safety. jobChangesTools gates both: a job whose colour bands use one extruder within the letters
 * needs neither, and both functions return true for it.
 */
#include "print/job/WasteWallPlace.h"

#include "print/job/SliceJobTypes.h"
#include "print/job/SlicerCommand.h"
#include "print/plate/BuildVolume.h"

#include "slicing/SlicerConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace print {

namespace {

// The plate as the program searches it: the slicer's margin and a little more.
PlateArea searchedPlate(float plateX, float plateY)
{
    return plateroom::usablePlate(plateX, plateY, plateroom::kPlateMargin + kWallSafety);
}

// What a place keeps clear of, as the program searches: the slicer's clearance and a little more.
PlateArea keptClear(const PlateArea& area) { return area.grown(plateroom::kClearance + kWallSafety); }

// The extruders a list of colour changes uses below `top` (extruder 0 or 1 from each z up).
void addUsedExtruders(const ZExtruders& changes, float top, std::set<int>& used)
{
    // An entry counts only when it starts below top and its band has length: with
    // (0,1),(5,1),(5,0),(20,0) and top 10, the first adds 1, the second is empty, the third adds 0
    // and the last starts above the top.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const float from = changes[i].first;
        const float to = i + 1 < changes.size() ? changes[i + 1].first : std::numeric_limits<float>::infinity();
        if (from < top && to > from && (changes[i].second == 0 || changes[i].second == 1))
            used.insert(changes[i].second);
    }
}

// The box of each task letter's body on the plate, grown by the contour mode's brim.
std::vector<PlateArea> letterFootprints(const SliceJobInput& input)
{
    std::vector<PlateArea> footprints;
    // Only contour mode with a brim grows the boxes; a letter with an empty body leaves no
    // footprint.
    const bool brim = input.params.slicerMode == 0 && input.params.brim;
    for (const LetterModel& letter : input.letters) {
        const engine::AABB box = brim ? brimBounds(letter.body.getAABB()) : letter.body.getAABB();
        if (!box.isEmpty())
            footprints.push_back({box._min.x, box._min.y, box._max.x, box._max.y});
    }
    return footprints;
}

// The tools the letters start with: the slicer primes these on the plate, on the first layer of the
// letters that start with them.
std::set<int> startTools(const SliceJobInput& input)
{
    std::set<int> tools;
    const auto addStart = [&tools](const ZExtruders& changes) {
        // Only the first band's extruder counts, and only when it is 0 or 1.
        if (!changes.empty() && (changes.front().second == 0 || changes.front().second == 1))
            tools.insert(changes.front().second);
    };
    ZExtruders changes;
    if (input.commandMode == SlicerCommandMode::PerTask) {
        listTaskZExtruders(input.task, changes);
        addStart(changes);
    } else {
        for (const LetterModel& letter : input.letters) {
            listModelZExtruders(letter, changes);
            addStart(changes);
        }
    }
    return tools;
}

float bodyHeight(const LetterModel& letter)
{
    const engine::AABB& box = letter.body.getAABB();
    // An empty body gives height 0, so none of its bands starts below it and it adds no extruder.
    return box.isEmpty() ? 0.0f : box._max.z - box._min.z;
}

} // namespace

std::optional<PlateArea> findWasteWallPlace(const WasteWallRequest& request)
{
    std::vector<PlateArea> taken;
    for (const PlateArea& footprint : request.footprints)
        taken.push_back(keptClear(footprint));
    return plateroom::nearestFreeStrip(searchedPlate(request.plateX, request.plateY),
                                       {request.centreX, request.frontY, request.length, request.thickness}, taken);
}

bool jobChangesTools(const SliceJobInput& input)
{
    std::set<int> used;
    if (input.commandMode == SlicerCommandMode::PerTask) {
        ZExtruders changes;
        listTaskZExtruders(input.task, changes);
        addUsedExtruders(changes, input.task.totalHeight(), used);
    } else {
        for (const LetterModel& letter : input.letters) {
            ZExtruders changes;
            listModelZExtruders(letter, changes);
            addUsedExtruders(changes, bodyHeight(letter), used);
        }
    }
    // More than one entry means both extruder 0 and extruder 1 are used.
    return used.size() > 1;
}

bool placeWasteWall(const SliceJobInput& input, SlicerConfig& config)
{
    if (!config.wasteWall.enable || !jobChangesTools(input))
        return true;
    const WasteWallRequest request{float(input.printer.volumeX), float(input.printer.volumeY), config.wasteWall.posX,
                                   config.wasteWall.posY,        config.wasteWall.sizeX,      config.wasteWall.sizeY,
                                   letterFootprints(input)};
    const std::optional<PlateArea> place = findWasteWallPlace(request);
    if (!place)
        return false;
    // The found area may lie turned along y, so the position and both sizes come from it, as the
    // middle x and the front y the configuration holds.
    config.wasteWall.posX = place->x0 + place->width() / 2.0f;
    config.wasteWall.posY = place->y0;
    config.wasteWall.sizeX = place->width();
    config.wasteWall.sizeY = place->height();
    return true;
}

bool primeLinesFit(const SliceJobInput& input, const SlicerConfig& config)
{
    if (!jobChangesTools(input))
        return true;
    const PlateArea usable = searchedPlate(float(input.printer.volumeX), float(input.printer.volumeY));
    std::vector<PlateArea> taken;
    for (const PlateArea& footprint : letterFootprints(input))
        taken.push_back(keptClear(footprint));
    if (config.wasteWall.enable) {
        const float x0 = config.wasteWall.posX - config.wasteWall.sizeX / 2.0f;
        taken.push_back(keptClear({x0, config.wasteWall.posY, x0 + config.wasteWall.sizeX,
                                   config.wasteWall.posY + config.wasteWall.sizeY}));
    }
    // Every start tool searches for the same strip; adding each place found to the taken areas
    // makes the next tool's search land elsewhere, and a tool without room fails the whole check.
    const plateroom::PrimeStrip prime = plateroom::primeStrip(float(kPreExtrudeLength), config.pathWidth, usable);
    for (std::size_t tool = 0; tool < startTools(input).size(); ++tool) {
        const std::optional<PlateArea> place =
            plateroom::nearestFreeStrip(usable, plateroom::primeStripRequest(prime, usable), taken);
        if (!place)
            return false;
        taken.push_back(keptClear(*place));
    }
    return true;
}

} // namespace print
