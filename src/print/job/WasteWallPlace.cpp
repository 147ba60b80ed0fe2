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

// Where the wall's left side may start: where it is asked (kept on the plate), at the plate's edges, and
// just past each side of what is taken. The nearest free place starts at one of them.
std::vector<float> wallStartsAlongX(float wanted, const PlateArea& usable, float width,
                                    const std::vector<PlateArea>& taken)
{
    std::vector<float> starts{std::clamp(wanted, usable.x0, usable.x1 - width), usable.x0, usable.x1 - width};
    for (const PlateArea& area : taken) {
        starts.push_back(area.x1);
        starts.push_back(area.x0 - width);
    }
    std::erase_if(starts, [&](float start) { return start < usable.x0 || start > usable.x1 - width; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// In the column of the plate from x to x + width: the free start nearest to `wantedY` of a wall `height`
// deep, between what the column holds.
std::optional<float> nearestFreeStartInColumn(float x, float width, float height, float wantedY,
                                              const PlateArea& usable, const std::vector<PlateArea>& taken)
{
    std::vector<std::pair<float, float>> held;
    for (const PlateArea& area : taken)
        if (area.x0 < x + width && x < area.x1)
            held.emplace_back(area.y0, area.y1);
    std::sort(held.begin(), held.end());
    held.emplace_back(usable.y1, usable.y1); // the gap up to the plate's far edge
    std::optional<float> best;
    float gapStart = usable.y0;
    for (const auto& [low, high] : held) {
        if (std::min(low, usable.y1) - gapStart >= height) {
            const float y = std::clamp(wantedY, gapStart, std::min(low, usable.y1) - height);
            if (!best || std::fabs(y - wantedY) < std::fabs(*best - wantedY))
                best = y;
        }
        gapStart = std::max(gapStart, high);
    }
    return best;
}

// The free place of the given size nearest to the asked one; each column of candidate starts is looked
// at once, so the work grows with the square of the footprints, not their cube.
std::optional<PlateArea> nearestFreePlace(const PlateArea& usable, float wantedX0, float wantedY0, float width,
                                          float height, const std::vector<PlateArea>& taken)
{
    if (width <= 0.0f || height <= 0.0f || width > usable.width() || height > usable.height())
        return std::nullopt;
    std::optional<PlateArea> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const float x : wallStartsAlongX(wantedX0, usable, width, taken)) {
        if (std::fabs(x - wantedX0) >= bestDistance)
            continue;
        const std::optional<float> y = nearestFreeStartInColumn(x, width, height, wantedY0, usable, taken);
        if (!y)
            continue;
        const float distance = std::hypot(x - wantedX0, *y - wantedY0);
        if (distance < bestDistance) {
            best = PlateArea{x, *y, x + width, *y + height};
            bestDistance = distance;
        }
    }
    return best;
}

// The extruders a list of colour changes uses below `top` (extruder 0 or 1 from each z up).
void addUsedExtruders(const ZExtruders& changes, float top, std::set<int>& used)
{
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const float from = changes[i].first;
        const float to = i + 1 < changes.size() ? changes[i + 1].first : std::numeric_limits<float>::infinity();
        if (from < top && to > from && (changes[i].second == 0 || changes[i].second == 1))
            used.insert(changes[i].second);
    }
}

float bodyHeight(const LetterModel& letter)
{
    const engine::AABB& box = letter.body.getAABB();
    return box.isEmpty() ? 0.0f : box._max.z - box._min.z;
}

} // namespace

std::optional<PlateArea> findWasteWallPlace(const WasteWallRequest& request)
{
    const float inset = kSlicerPlateMargin + kWallSafety;
    const PlateArea usable{-request.plateX / 2.0f + inset, -request.plateY / 2.0f + inset,
                           request.plateX / 2.0f - inset, request.plateY / 2.0f - inset};
    std::vector<PlateArea> taken;
    for (const PlateArea& footprint : request.footprints)
        taken.push_back(footprint.grown(kSlicerClearance + kWallSafety));

    const float lengthX = std::min(request.length, usable.width());
    if (const auto along = nearestFreePlace(usable, request.centreX - lengthX / 2.0f, request.frontY, lengthX,
                                            request.thickness, taken))
        return along;
    // Turned about the middle of the asked place.
    const float lengthY = std::min(request.length, usable.height());
    return nearestFreePlace(usable, request.centreX - request.thickness / 2.0f,
                            request.frontY + request.thickness / 2.0f - lengthY / 2.0f, request.thickness, lengthY,
                            taken);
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
    return used.size() > 1;
}

bool placeWasteWall(const SliceJobInput& input, SlicerConfig& config)
{
    if (!config.wasteWall.enable || !jobChangesTools(input))
        return true;
    WasteWallRequest request{float(input.printer.volumeX), float(input.printer.volumeY), config.wasteWall.posX,
                             config.wasteWall.posY,        config.wasteWall.sizeX,      config.wasteWall.sizeY,
                             {}};
    const bool brim = input.params.slicerMode == 0 && input.params.brim;
    for (const LetterModel& letter : input.letters) {
        const engine::AABB box = brim ? brimBounds(letter.body.getAABB()) : letter.body.getAABB();
        if (!box.isEmpty())
            request.footprints.push_back({box._min.x, box._min.y, box._max.x, box._max.y});
    }
    const std::optional<PlateArea> place = findWasteWallPlace(request);
    if (!place)
        return false;
    config.wasteWall.posX = place->x0 + place->width() / 2.0f;
    config.wasteWall.posY = place->y0;
    config.wasteWall.sizeX = place->width();
    config.wasteWall.sizeY = place->height();
    return true;
}

} // namespace print
