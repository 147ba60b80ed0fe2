/*
 * Turns a letter upside down: a half turn about x, with the letter's upright flag, outline paths
 * and colour bands changed to match the new orientation.
 */
#include "print/plate/LetterFlip.h"

#include "geometry/LetterModel.h"

#include "engine/math/Mat4.h"

#include <algorithm>
#include <array>

namespace print {

namespace {

// Half a turn, as the single-precision value letters are turned by.
constexpr float HALF_TURN = 3.1415927f;

} // namespace

void flipColourBands(LetterModel& letter)
{
    // The fractions are copied first because they are rewritten in place while still being read.
    const std::array<float, COLOUR_BAND_COUNT> before = letter.bandFraction;
    const float top = before.back();
    std::size_t below = 0;
    // The loop walks down from the band just below the top, so distances from the top come out in
    // ascending order. For example, fractions {0.2, 0.5, 1.0} become {0.5, 0.8, 1.0}.
    for (std::size_t k = COLOUR_BAND_COUNT - 1; k-- > 0;)
        if (before[k] < top)
            letter.bandFraction[below++] = top - before[k];
    // Slots left over, from bands already at the top, are filled with the top fraction.
    std::fill(letter.bandFraction.begin() + long(below), letter.bandFraction.end(), top);
    std::reverse(letter.bandColour.begin(), letter.bandColour.begin() + long(below) + 1);
    std::reverse(letter.bandExtruder.begin(), letter.bandExtruder.begin() + long(below) + 1);
}

void turnLetterOver(LetterModel& letter)
{
    engine::Mat4 halfTurn;
    engine::Mat4::createRotationX(HALF_TURN, &halfTurn);
    letter.transform(halfTurn);
    letter.upright = !letter.upright;
    letter.outlines.reversePaths();
    flipColourBands(letter);
}

} // namespace print
