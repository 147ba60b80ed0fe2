#pragma once

#include "geometry/LetterFixtures.h"

#include "geometry/LetterModel.h"

#include <vector>

namespace testplate {

// A letter whose body is a box of the given size standing on z = 0 with its lower left corner at (x, y).
inline LetterModel boxLetter(float width, float depth, float x = 0.0f, float y = 0.0f, float height = 10.0f)
{
    LetterModel letter;
    letter.body = testletters::boxMesh(engine::Vec3(x, y, 0.0f), engine::Vec3(x + width, y + depth, height));
    return letter;
}

} // namespace testplate
