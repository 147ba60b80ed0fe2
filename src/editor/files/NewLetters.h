#pragma once

#include "engine/math/Color.h"
#include "geometry/LayerColorTable.h"

#include <cstddef>
#include <vector>

class AppDocument;
class LetterModel;

namespace editor {

// The letter colour of new letters.
inline constexpr engine::Color4B kLetterColour(0, 133, 210, 255);

// Gives a letter that joins the document the next id with its name, the letter colour and the table's
// colour bands (opaque), appends it and advances the next id. Returns its index in the document.
std::size_t appendNewLetter(AppDocument& document, LetterModel letter, const engine::Color4B& colour,
                            const LayerColorTable& bands);
// The indices of the last `newCount` of `letterCount` letters.
std::vector<int> lastLetterIndices(std::size_t letterCount, std::size_t newCount);

} // namespace editor
