/*
 * Keeps one optional footprint box and one overlap flag per plate letter, both indexed by plate
 * index. reset must run first, because the accessors index without checks. draw creates a box,
 * while update and placeArranged only reshape a box that already exists. Each of these clears the
 * overlap flag, so checkOverlap has to run again after a letter moves.
 */
#include "print/plate/PlateFootprints.h"

namespace print {

void PlateFootprints::reset(std::size_t letterCount)
{
    // Every slot starts empty and not overlapping, even when the count is unchanged.
    _boxes.assign(letterCount, std::nullopt);
    _overlapping.assign(letterCount, false);
}

void PlateFootprints::draw(std::size_t index, const LetterModel& letter, const PrintBed& bed)
{
    _boxes[index] = letterFootprint(letter, bed);
    _overlapping[index] = false;
}

void PlateFootprints::update(std::size_t index, const LetterModel& letter, const PrintBed& bed)
{
    if (has(index))
        draw(index, letter, bed);
}

void PlateFootprints::placeArranged(std::size_t index, const LetterModel& letter, const PrintBed& bed)
{
    if (!has(index))
        return;
    _boxes[index] = arrangedFootprint(letter, bed);
    _overlapping[index] = false;
}

bool PlateFootprints::checkOverlap(std::size_t index, const std::vector<int32_t>& task)
{
    if (!has(index))
        return false;
    // Gathers the boxes of the other task letters that have one; the letter's own index is skipped
    // wherever it appears in the task.
    std::vector<engine::Rect> others;
    for (int32_t other : task)
        if (std::size_t(other) != index && has(std::size_t(other)))
            others.push_back(footprint(std::size_t(other)));
    // An overlap only sets the flag; finding no overlap leaves a flag set by an earlier check as
    // it is.
    if (!footprintOverlapsAny(footprint(index), others))
        return false;
    _overlapping[index] = true;
    return true;
}

} // namespace print
