#pragma once

// How the editor's commands record their undo step. The editor scene implements it over its undo history;
// tests record the calls.
namespace editor {

// Tool mode stored with the steps of the outline commands (the move tool).
inline constexpr int TOOL_MODE_MOVE = 102;

class UndoStepRecorder {
public:
    virtual ~UndoStepRecorder() = default;

    // One step of the outlines (source, working, outline scale) and of all letters without geometry, stored
    // with toolMode. Afterwards the undo buttons follow the history and the document counts as modified.
    virtual void recordOutlinesAndLetters(int toolMode) = 0;
    // One step of all letters with the geometry of the letter at geometryIndex only; the buttons follow and
    // the document counts as modified.
    virtual void recordLetters(int geometryIndex) = 0;
};

} // namespace editor
