/*
 * Gives each new letter the next id, a name from that id, the colour and the colour bands, then
 * appends it; it also lists the indices of the letters just appended.
 */
#include "editor/files/NewLetters.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/commands/ColourBandCommand.h"

#include <algorithm>
#include <string>

namespace editor {

std::size_t appendNewLetter(AppDocument& document, LetterModel letter, const engine::Color4B& colour,
                            const LayerColorTable& bands)
{
    // The counter rises only after the push, so each appended letter takes the next value.
    letter.id = document.nextModelId;
    letter.name = getText("STR_MODE_NAME") + std::to_string(letter.id);
    letter.colour = colour;
    applyColourBands(bands, letter);
    document.letters.letters.push_back(std::move(letter));
    ++document.nextModelId;
    return document.letters.letters.size() - 1;
}

std::vector<int> lastLetterIndices(std::size_t letterCount, std::size_t newCount)
{
    std::vector<int> indices;
    // The start is clamped: 5 letters with 2 new give indices 3 and 4, and a newCount larger than
    // the list gives every index.
    for (std::size_t i = letterCount - std::min(newCount, letterCount); i < letterCount; ++i)
        indices.push_back(static_cast<int>(i));
    return indices;
}

} // namespace editor
