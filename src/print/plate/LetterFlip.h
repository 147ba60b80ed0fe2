#pragma once

class LetterModel;

namespace print {

// Turns the colour bands upside down: the band tops are measured from the top instead of the bed, and the
// colours and extruders of the bands below the top run the other way.
void flipColourBands(LetterModel& letter);

// Lays a letter on its top: half a turn about x around the centre of its body box (the box keeps its z
// range), the upright flag toggled, every outline path reversed and the bands turned upside down. A second
// turn restores the letter.
void turnLetterOver(LetterModel& letter);

} // namespace print
