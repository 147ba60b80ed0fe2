#pragma once

#include "editor/history/OutlineView.h"
#include "engine/math/Vec4.h"
#include "geometry/OutlinePaths.h"

#include <string>

namespace editor {

// The outline size field an entry came from: TFLength (x size) or TFWidth (y size).
enum class OutlineSizeField { None, Length, Width };

// The editor scene as the design's outlines and the construction panel show them: what the panel and the
// file, outline and history commands change besides the document.
class DesignView {
public:
    virtual ~DesignView() = default;

    // --- Outline display ---
    // Redraws the outline display from these polylines, already at display scale (an empty set empties it).
    virtual void drawOutlines(const ContourSet& outlines) = 0;
    // Bounds, commands, drawing and size fields from the view, and the slider at its scale (the document's
    // outline scale, which the view only shows), the outline validity and the outer-top widgets.
    virtual void showOutlineView(const OutlineView& view) = 0;
    // Writes TFLength and TFWidth; the edited field, if any, gets its text cursor at position 6.
    virtual void showOutlineSize(const std::string& length, const std::string& width, OutlineSizeField edited) = 0;
    virtual void setSliderPosition(int position) = 0;
    // Enables or disables the commands that need working outlines.
    virtual void setOutlineCommandsEnabled(bool on) = 0;
    // Keeps the result of the outline validity test for the construction panel.
    virtual void setOutlinesValid(bool valid) = 0;
    virtual void updateOuterTopWidgets(bool on) = 0;

    // --- Outline measures ---
    // The outline bounds (min x, min y, max x, max y, unscaled millimetres) the scene keeps.
    virtual engine::Vec4 outlineBounds() = 0;
    virtual void setOutlineBounds(const engine::Vec4& bounds) = 0;
    // Recomputes the kept outline bounds from the document's working outlines and returns them.
    virtual engine::Vec4 refreshOutlineBounds() = 0;
    virtual float outlineScale() = 0;
    // The document's pen width follows the panel's.
    virtual void setDocumentPenWidth(float penWidth) = 0;

    // --- The design's state ---
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
};

} // namespace editor
