#pragma once

#include "geometry/LetterModel.h"

#include <vector>

// Parts this high or lower (millimetres) are specks, such as dots of a thin layer, and are dropped.
inline constexpr float BREAK_UP_MIN_PART_HEIGHT = 0.5f;

// The letters with every letter made of several separate body parts split into one letter per part,
// named with the letter's name and "_<part>". Ids run from 0 over the whole result. A letter with a
// support plate stays whole, as does one of a single part. Each part stands on z = 0, and a part whose
// outline records start with a clockwise path has them turned to run counter-clockwise. The number of parts
// dropped as specks goes to `droppedParts` when given.
std::vector<LetterModel> splitIntoParts(const std::vector<LetterModel>& letters, int* droppedParts = nullptr);

// The plate's letters split into their parts or as the document holds them; each press switches.
class PlateBreakUp {
public:
    bool isSplit() const { return _split; }

    // Splits the plate's letters, or puts back the document's letters when they are split. An empty
    // plate is left alone. Returns whether the plate now holds split parts.
    bool press(std::vector<LetterModel>& plate, const std::vector<LetterModel>& document);
    // Specks the last split dropped; 0 after a restore.
    int droppedParts() const { return _dropped; }

private:
    bool _split = false;
    int _dropped = 0;
};
