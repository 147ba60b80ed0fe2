#include "slicing/PlateRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace plateroom {

namespace {

// Where the place's left side may start: where it is asked (kept on the plate), at the plate's edges, and
// just past each side of what is taken. The nearest free place starts at one of them.
std::vector<float> startsAlongX(float wanted, const PlateArea& usable, float width, const std::vector<PlateArea>& taken)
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

// In the column of the plate from x to x + width: the free start nearest to `wantedY` of a place `height`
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
// at once, so the work grows with the square of what is taken, not its cube.
std::optional<PlateArea> nearestFreePlace(const PlateArea& usable, float wantedX0, float wantedY0, float width,
                                          float height, const std::vector<PlateArea>& taken)
{
    if (width <= 0.0f || height <= 0.0f || width > usable.width() || height > usable.height())
        return std::nullopt;
    std::optional<PlateArea> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const float x : startsAlongX(wantedX0, usable, width, taken)) {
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

} // namespace

PlateArea usablePlate(float plateX, float plateY, float margin)
{
    return {-plateX / 2.0f + margin, -plateY / 2.0f + margin, plateX / 2.0f - margin, plateY / 2.0f - margin};
}

std::optional<PlateArea> nearestFreeStrip(const PlateArea& usable, const StripRequest& strip,
                                          const std::vector<PlateArea>& taken)
{
    const float lengthX = std::min(strip.length, usable.width());
    if (const auto along = nearestFreePlace(usable, strip.centreX - lengthX / 2.0f, strip.frontY, lengthX,
                                            strip.thickness, taken))
        return along;
    const float lengthY = std::min(strip.length, usable.height());
    return nearestFreePlace(usable, strip.centreX - strip.thickness / 2.0f,
                            strip.frontY + strip.thickness / 2.0f - lengthY / 2.0f, strip.thickness, lengthY, taken);
}

PrimeStrip primeStrip(float pathLengthMm, float pathWidth, const PlateArea& usable)
{
    PrimeStrip strip;
    strip.rowLength = std::max(1.0f, std::min({pathLengthMm, usable.width(), usable.height()}));
    strip.rows = std::max(1, static_cast<int>(std::ceil(pathLengthMm / strip.rowLength)));
    strip.thickness = static_cast<float>(strip.rows) * 2.0f * pathWidth;
    return strip;
}

StripRequest primeStripRequest(const PrimeStrip& prime, const PlateArea& usable)
{
    return {usable.x0 + prime.rowLength / 2.0f, usable.y0, prime.rowLength, prime.thickness};
}

} // namespace plateroom
