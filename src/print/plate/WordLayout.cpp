/*
 * Computes letter footprints on the bed, tests them for overlap and arranges a task's letters with
 * BedLayoutPacker. arrangeModels only reads the letters and returns a WordLayout. applyWordLayout
 * then turns and moves the letters and should get the same bed, because it places each letter by
 * its arranged footprint measured after the turn.
 */
#include "print/plate/WordLayout.h"

#include "print/plate/BedLayoutPacker.h"

#include "engine/math/Mat4.h"

#include <algorithm>

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Footprints shrink by this much on every side before they are compared.
constexpr float OVERLAP_SHRINK = 0.0005f;

// A quarter turn, as the single-precision value the letters are turned by.
constexpr float QUARTER_TURN = 1.5707964f;

Rect shrunk(const Rect& rect)
{
    // Example: a 10 x 10 box at (0, 0) becomes 9.999 x 9.999 at (0.0005, 0.0005), so boxes sharing
    // only an edge no longer intersect.
    return {rect.origin.x + OVERLAP_SHRINK, rect.origin.y + OVERLAP_SHRINK, rect.size.width - 2.0f * OVERLAP_SHRINK,
            rect.size.height - 2.0f * OVERLAP_SHRINK};
}

bool largerThanBed(const LetterModel& letter, const PrintBed& bed)
{
    const engine::AABB& box = letter.body.getAABB();
    // An empty box never counts as too large.
    if (box.isEmpty())
        return false;
    const Vec3 size = box.getSize();
    // Only the body's size is compared, without the margins; a letter exactly as wide as the bed
    // passes.
    return size.x > static_cast<float>(bed.width) || size.y > static_cast<float>(bed.depth);
}

void turnQuarter(LetterModel& letter)
{
    engine::Mat4 rotation;
    engine::Mat4::createRotationZ(QUARTER_TURN, &rotation);
    letter.transform(rotation);
}

} // namespace

Rect letterFootprint(const LetterModel& letter, const PrintBed& bed)
{
    const engine::AABB& box = letter.body.getAABB();
    // The margins are halved as integers: a margin of 15 grows each side by 7, not 7.5.
    const float growX = static_cast<float>(bed.marginX / 2);
    const float growY = static_cast<float>(bed.marginY / 2);
    return footprintBetween(Vec2(box._min.x - growX, box._min.y - growY), Vec2(box._max.x + growX, box._max.y + growY));
}

Rect arrangedFootprint(const LetterModel& letter, const PrintBed& bed)
{
    const engine::AABB& box = letter.body.getAABB();
    const Vec3 centre = box.getCenter();
    const Vec3 size = box.getSize();
    // The whole margin is added before halving: a body 40 wide with marginX 15 gives halfWidth
    // 27.5, a box 55 wide, where letterFootprint gives 54.
    const float halfWidth = (static_cast<float>(bed.marginX) + size.x) * 0.5f;
    const float halfDepth = (static_cast<float>(bed.marginY) + size.y) * 0.5f;
    return footprintBetween(Vec2(centre.x - halfWidth, centre.y - halfDepth), Vec2(centre.x + halfWidth, centre.y + halfDepth));
}

Rect footprintBetween(const Vec2& first, const Vec2& second)
{
    return {first.x, first.y, second.x - first.x, second.y - first.y};
}

bool footprintOverlapsAny(const Rect& footprint, const std::vector<Rect>& others)
{
    // Only a box with both sides zero is skipped; a box of zero width but some height is still
    // tested.
    if (footprint.size.width == 0.0f && footprint.size.height == 0.0f)
        return false;
    const Rect own = shrunk(footprint);
    return std::any_of(others.begin(), others.end(), [&own](const Rect& other) { return own.intersectsRect(shrunk(other)); });
}

float layoutShift(float topLevel, int bedDepth)
{
    // Example with bedDepth 600: topLevel -100 gives a shift of 50; -300 or lower counts as
    // reaching the front edge and gives 0; any topLevel of 0 or above gives 0.
    const float top = topLevel <= -static_cast<float>(bedDepth / 2) ? 0.0f : topLevel;
    return std::max(-top * 0.5f, 0.0f);
}

WordLayout arrangeModels(const std::vector<LetterModel>& letters, const std::vector<int32_t>& taskIndices,
                         const PrintBed& bed, std::mt19937& engine)
{
    WordLayout layout;
    if (taskIndices.empty())
        return layout;
    for (int32_t index : taskIndices) {
        // at() throws std::out_of_range for an index outside the letter list, a negative one
        // included.
        if (largerThanBed(letters.at(static_cast<size_t>(index)), bed)) {
            layout.errorKey = LETTER_TOO_LARGE_KEY;
            return layout;
        }
    }
    BedLayoutPacker packer(letters, taskIndices, static_cast<float>(bed.width), static_cast<float>(bed.depth),
                           static_cast<float>(bed.marginX), static_cast<float>(bed.marginY), LAYOUT_SIDE_ALLOWANCE);
    packer.run(engine);
    const BedLayoutPacker::Individual best = packer.getPlacements();
    layout.topLevel = best.topLevel;
    layout.shift = layoutShift(best.topLevel, bed.depth);
    for (size_t k = 0; k < best.genes.size(); ++k) {
        // The shift moves the corners along y only; x stays as packed.
        const Vec2 corner(best.placements[k].x, best.placements[k].y + layout.shift);
        layout.placements.push_back({best.genes[k], best.turned[k], corner});
    }
    return layout;
}

void applyWordLayout(const WordLayout& layout, const PrintBed& bed, std::vector<LetterModel>& letters,
                     std::vector<int32_t>& taskIndices, engine::AABB& taskBox)
{
    // A failed layout and an empty one both leave the letters, the task order and the box
    // untouched.
    if (!layout.ok() || layout.placements.empty())
        return;
    taskBox.reset();
    taskIndices.clear();
    for (const LetterPlacement& placement : layout.placements) {
        LetterModel& letter = letters.at(static_cast<size_t>(placement.modelIndex));
        taskIndices.push_back(placement.modelIndex);
        // The turn comes first because the placement's corner refers to the footprint after
        // turning.
        if (placement.turned)
            turnQuarter(letter);
        const Vec2 from = arrangedFootprint(letter, bed).origin;
        // Moving by the corner minus the current footprint origin lands the footprint's lower left
        // corner on the corner; z is unchanged.
        letter.translate(Vec3(placement.corner.x - from.x, placement.corner.y - from.y, 0.0f), false);
        taskBox.merge(letter.body.getAABB());
    }
}
