/*
 * Turns the document's state into undo steps and walks the shared history back and forth. Each
 * push builds records from the document: an outline record, a letter record, and for the first
 * step also a camera record. Every push except the initial one marks the design modified and
 * refreshes the buttons. A move asks the scene to prepare, lets the history apply the step, and
 * redraws the outlines itself when that step held none.
 */
#include "editor/history/UndoCommands.h"

#include "editor/history/OutlineView.h"

#include "app/AppDocument.h"

#include <algorithm>

namespace editor {

UndoCommands::UndoCommands(HistoryHost& scene, DesignView& design, AppDocument& document, UndoRedoManager& history)
    : _scene(scene), _design(design), _document(document), _history(history)
{
}

void UndoCommands::pushInitialUndoState()
{
    // The tool mode read here goes into both the camera record and the letter record.
    const UndoSceneState state = _scene.undoSceneState();
    auto view = std::make_unique<ViewDirUndoRedoData>();
    view->mode = state.toolMode;
    view->cameraDistance = state.cameraDistance;
    view->cameraRotation = state.cameraRotation;
    view->cameraTarget = state.cameraTarget;
    view->viewMatrix = state.viewMatrix;
    // The indices 0 to n-1, so the first step keeps the geometry of every letter.
    std::vector<int> everyLetter(_document.letters.letters.size());
    for (size_t i = 0; i < everyLetter.size(); ++i)
        everyLetter[i] = static_cast<int>(i);

    UndoRedoManager::Step step;
    step.push_back(outlineRecord());
    step.push_back(std::move(view));
    step.push_back(letterRecord(everyLetter, state.toolMode));
    _history.pushStep(std::move(step));
}

void UndoCommands::recordOutlinesAndLetters(const std::vector<int>& lettersWithGeometry, int toolMode)
{
    // The design is marked modified before the step is built; a later undo to an empty document
    // clears the flag again.
    _design.setModified(true);
    UndoRedoManager::Step step;
    step.push_back(outlineRecord());
    step.push_back(letterRecord(lettersWithGeometry, toolMode));
    _history.pushStep(std::move(step));
    updateButtonsAfterPush();
}

void UndoCommands::pushUndoSnapshot()
{
    const UndoSceneState state = _scene.undoSceneState();
    // Only the selected letter's meshes are stored; an index outside the letter list sets no mask
    // bit, and the step then keeps no mesh.
    recordOutlinesAndLetters({state.selectedIndex}, state.toolMode);
}

void UndoCommands::recordLetters(int letterIndex)
{
    _design.setModified(true);
    UndoRedoManager::Step step;
    // A step with only a letter record; the outlines and their scale stay untouched on undo.
    step.push_back(letterRecord({letterIndex}, _scene.undoSceneState().toolMode));
    _history.pushStep(std::move(step));
    updateButtonsAfterPush();
}

// A step was just pushed, so undo is enabled without asking the history.
void UndoCommands::updateButtonsAfterPush() { _scene.setUndoButtonsEnabled(true, _history.canRedo()); }

void UndoCommands::updateUndoButtons() { _scene.setUndoButtonsEnabled(_history.canUndo(), _history.canRedo()); }

void UndoCommands::onBtnUndo()
{
    if (_history.canUndo())
        moveInHistory(&UndoRedoManager::undo);
}

void UndoCommands::onBtnRedo()
{
    if (_history.canRedo())
        moveInHistory(&UndoRedoManager::redo);
}

void UndoCommands::moveInHistory(void (UndoRedoManager::*move)(HistoryHost&, LetterList&))
{
    // While the document is busy the request is dropped, and the buttons stay as they were.
    if (_document.busy)
        return;
    _scene.prepareForHistoryMove();
    (_history.*move)(_scene, _document.letters);
    // The step checked is the one at the cursor after the move has been applied.
    afterHistoryMove(stepHasOutlines(_history.cursor()));
}

// A step without outlines leaves the document's outlines and their scale as they are; they are shown again.
void UndoCommands::afterHistoryMove(bool outlinesRestored)
{
    if (!outlinesRestored)
        _design.drawOutlines(scaledOutlines(_document.workingOutlines, _document.outlineScale));
    // With outlines or letters left the design stays modified; with neither it counts as
    // unmodified.
    _design.setModified(!_document.workingOutlines.empty() || !_document.letters.letters.empty());
    updateUndoButtons();
}

bool UndoCommands::stepHasOutlines(int index) const
{
    const auto& records = _history.step(index);
    // A step counts as restoring outlines when any of its records is an outline record, wherever
    // it sits in the step.
    return std::any_of(records.begin(), records.end(), [](const auto& record) {
        return dynamic_cast<const ClipPathUndoRedoData*>(record.get()) != nullptr;
    });
}

std::vector<bool> UndoCommands::geometryMask(const std::vector<int>& lettersWithGeometry) const
{
    // One bit per current letter; out-of-range indices, negative ones included, are skipped. With
    // 3 letters, {1, 5, -1} gives {false, true, false}.
    std::vector<bool> mask(_document.letters.letters.size(), false);
    for (int index : lettersWithGeometry)
        if (index >= 0 && static_cast<size_t>(index) < mask.size())
            mask[static_cast<size_t>(index)] = true;
    return mask;
}

std::unique_ptr<ClipPathUndoRedoData> UndoCommands::outlineRecord() const
{
    auto record = std::make_unique<ClipPathUndoRedoData>();
    record->sourceOutlines = _document.sourceOutlines;
    record->sourceCharacters = _document.sourceCharacters;
    record->workingOutlines = _document.workingOutlines;
    record->outlineScale = _document.outlineScale;
    return record;
}

std::unique_ptr<ModelUndoRedoData> UndoCommands::letterRecord(const std::vector<int>& lettersWithGeometry,
                                                               int toolMode) const
{
    auto record = std::make_unique<ModelUndoRedoData>();
    // The mask is built against the current letter count, so its length matches the letters being
    // snapshotted.
    snapshotModels(*record, _document.letters, geometryMask(lettersWithGeometry));
    record->toolMode = toolMode;
    return record;
}

} // namespace editor
