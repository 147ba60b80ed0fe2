#pragma once

#include "editor/history/UndoStepRecorder.h"
#include "geometry/LayerColorTable.h"

class AppDocument;
class LetterModel;

namespace editor {

// Gives a letter the table's bands (colour made opaque, fraction, extruder); true when any band changed.
bool applyColourBands(const LayerColorTable& table, LetterModel& letter);

// The colour band dialog's OK: the scene's table and the document's take the result; a selected letter
// takes its bands too and, when they changed, one step of the letters without geometry is recorded. True
// when the selected letter changed, so its sprite's colours need refreshing.
bool applyColourBandResult(const LayerColorTable& table, LayerColorTable& sceneTable, AppDocument& document,
                           int selectedIndex, UndoStepRecorder& recorder);

} // namespace editor
