/*
 * Builds what the editor displays for the working outlines: the bounds, the scaled polylines and
 * the two size texts. restoreOutlineState copies an outline record into the document first and
 * then builds the view from the document's copy.
 */
#include "editor/history/OutlineView.h"

#include "base/Numbers.h"

#include "app/AppDocument.h"

namespace editor {

namespace {

// Outline sizes show three decimals, in the C locale whatever the user's locale.
std::string formatSize(float millimetres) { return base::formatFixed(millimetres, 3); }

} // namespace

ContourSet scaledOutlines(const ContourSet& outlines, float scale)
{
    ContourSet scaled = outlines;
    for (auto& polyline : scaled)
        for (engine::Vec2& point : polyline)
            point = point * scale;
    return scaled;
}

OutlineView makeOutlineView(const ContourSet& working, float scale, bool commandsEnabled)
{
    OutlineView view;
    view.scale = scale;
    view.bounds = getPathsBounds(working);
    view.commandsEnabled = commandsEnabled;
    view.drawn = scaledOutlines(working, scale);
    // Length is the x extent (z minus x) and width the y extent (w minus y), each times scale;
    // bounds (0, 0, 40, 10) at scale 2 give "80.000" and "20.000".
    view.lengthText = formatSize((view.bounds.z - view.bounds.x) * scale);
    view.widthText = formatSize((view.bounds.w - view.bounds.y) * scale);
    return view;
}

OutlineView restoreOutlineState(const ClipPathUndoRedoData& record, AppDocument& document)
{
    document.sourceOutlines = record.sourceOutlines;
    document.sourceCharacters = record.sourceCharacters;
    document.workingOutlines = record.workingOutlines;
    document.outlineScale = record.outlineScale;
    // Commands are enabled only when the restored source outlines are not empty.
    return makeOutlineView(document.workingOutlines, document.outlineScale, !document.sourceOutlines.empty());
}

} // namespace editor
