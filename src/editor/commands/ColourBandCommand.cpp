/*
 * Copies a colour band table into a letter, and stores the colour band dialog's result in the
 * scene and the document; an undo step is recorded only when the selected letter's bands actually
 * change.
 */
#include "editor/commands/ColourBandCommand.h"

#include "app/AppDocument.h"
#include "geometry/LetterModel.h"

namespace editor {

bool applyColourBands(const LayerColorTable& table, LetterModel& letter)
{
    bool changed = false;
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i) {
        const engine::Color4F colour(table.colour[i].r, table.colour[i].g, table.colour[i].b, 1.0f);
        // Once changed is true the comparison is skipped, but the three assignments below still
        // run for every band.
        changed = changed || letter.bandColour[i] != colour || letter.bandFraction[i] != table.fraction[i] ||
                  letter.bandExtruder[i] != table.extruder[i];
        letter.bandColour[i] = colour;
        letter.bandFraction[i] = table.fraction[i];
        letter.bandExtruder[i] = table.extruder[i];
    }
    return changed;
}

bool applyColourBandResult(const LayerColorTable& table, LayerColorTable& sceneTable, AppDocument& document,
                           int selectedIndex, UndoStepRecorder& recorder)
{
    // Both tables take the result before the index check, so they update even when no letter is
    // selected.
    sceneTable = table;
    document.layerColors = table;
    std::vector<LetterModel>& letters = document.letters.letters;
    if (selectedIndex < 0 || selectedIndex >= int(letters.size()))
        return false;
    if (!applyColourBands(table, letters[selectedIndex]))
        return false;
    // The argument -1 records the letters without any letter's geometry.
    recorder.recordLetters(-1);
    return true;
}

} // namespace editor
