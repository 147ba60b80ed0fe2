#pragma once

#include "editor/DesignView.h"
#include "editor/HistoryHost.h"
#include "editor/history/UndoRedoManager.h"
#include "editor/history/UndoStepRecorder.h"

#include <vector>

class AppDocument;

namespace editor {

// Records the editor's undo steps and moves through them; the commands record through its recorder side.
class UndoCommands final : public editor::UndoStepRecorder {
public:
    UndoCommands(HistoryHost& scene, DesignView& design, AppDocument& document,
                 UndoRedoManager& history = UndoRedoManager::getInstance());

    // The whole current state: outlines, camera and every letter with its geometry. Buttons untouched.
    void pushInitialUndoState();
    void recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode) override;
    void recordLetters(int letterIndex) override;
    // The end of a gizmo drag: outlines and letters with the selected letter's geometry.
    void pushUndoSnapshot();
    // Undo enabled when the cursor is above 0, redo when a later step exists.
    void updateUndoButtons();

    void onBtnUndo();
    void onBtnRedo();

private:
    // Undo enabled after any push, redo as the history allows.
    void updateButtonsAfterPush();
    std::vector<bool> geometryMask(const std::vector<int>& lettersWithGeometry) const;
    // The document's outlines with the scale they are built and shown at.
    std::unique_ptr<ClipPathUndoRedoData> outlineRecord() const;
    std::unique_ptr<ModelUndoRedoData> letterRecord(const std::vector<int>& lettersWithGeometry, int toolMode) const;
    bool stepHasOutlines(int index) const;
    void moveInHistory(void (UndoRedoManager::*move)(HistoryHost&, LetterList&));
    void afterHistoryMove(bool outlinesRestored);

    HistoryHost& _scene;
    DesignView& _design;
    AppDocument& _document;
    UndoRedoManager& _history;
};

} // namespace editor
