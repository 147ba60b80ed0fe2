#pragma once

#include "print/plate/WordLayout.h"

#include "engine/math/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class LetterModel;

namespace print {

// The footprint boxes of word-for-word printing, one per plate letter at most: the room a letter needs on
// the bed for the print head, drawn in the normal colour or, when it overlaps another task letter's
// footprint, in the overlap colour.
class PlateFootprints {
public:
    // No boxes, room for `letterCount` letters.
    void reset(std::size_t letterCount);

    bool has(std::size_t index) const { return _boxes[index].has_value(); }
    const engine::Rect& footprint(std::size_t index) const { return *_boxes[index]; }
    bool overlapping(std::size_t index) const { return _overlapping[index]; }

    // The letter's box as first drawn: its body box grown by the half margins, in the normal colour.
    void draw(std::size_t index, const LetterModel& letter, const PrintBed& bed);
    // Redraws an existing box from the letter's body box in the normal colour; no box, nothing.
    void update(std::size_t index, const LetterModel& letter, const PrintBed& bed);
    // An existing box after arranging: centred on the body box, its size plus the margins.
    void placeArranged(std::size_t index, const LetterModel& letter, const PrintBed& bed);
    // Colours the letter's box as overlapping when it overlaps the box of another letter of `task`, and
    // returns whether it does; false for a letter without a box. A box is never coloured back here.
    bool checkOverlap(std::size_t index, const std::vector<int32_t>& task);

private:
    std::vector<std::optional<engine::Rect>> _boxes;
    std::vector<bool> _overlapping;
};

} // namespace print
