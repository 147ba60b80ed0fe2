#pragma once

#include <vector>

// How the editor's commands record their undo step. The undo commands implement it over the undo history;
// tests record the calls.
namespace editor {

class UndoStepRecorder {
public:
    virtual ~UndoStepRecorder() = default;

    // One step of the outlines (source, working, outline scale) and of all letters, with the geometry of the
    // letters at these document indices only, stored with toolMode.
    virtual void recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode) = 0;
    // One step of all letters with the geometry of the letter at this index only (none when negative).
    virtual void recordLetters(int letterIndex) = 0;
    // After either: the document counts as modified and the undo buttons follow the history.
};

} // namespace editor
