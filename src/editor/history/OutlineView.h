#pragma once

#include "editor/history/UndoRecords.h"

#include "engine/math/Vec4.h"

#include <string>

class AppDocument;

namespace editor {

// The working outlines as the editor shows them: bounds in unscaled millimetres, the drawn polylines
// and the two size fields at the outline scale.
struct OutlineView {
    float scale = 1.0f;
    engine::Vec4 bounds;
    bool commandsEnabled = false;
    ContourSet drawn;
    std::string lengthText;
    std::string widthText;
};

// Every point multiplied by scale.
ContourSet scaledOutlines(const ContourSet& outlines, float scale);
// The view of working outlines at a scale; the outline commands are enabled as given.
OutlineView makeOutlineView(const ContourSet& working, float scale, bool commandsEnabled);
// Puts the record's outlines and their scale into the document and returns their view (commands on with source outlines).
OutlineView restoreOutlineState(const ClipPathUndoRedoData& record, AppDocument& document);

} // namespace editor
