#pragma once

#include "editor/history/UndoRecords.h"

#include <memory>
#include <vector>

class LetterList;

namespace editor {

class HistoryHost;

// The editor's history of document states: at most MAX_STEPS steps and a cursor on the current one.
class UndoRedoManager {
public:
    using Step = std::vector<std::unique_ptr<CtrlEntity>>;

    static constexpr int MAX_STEPS = 21;

    // The process-wide history.
    static UndoRedoManager& getInstance();

    // Discards the redo branch, drops the oldest step beyond MAX_STEPS (its geometry carried into the next
    // step), appends the step and makes it current.
    void pushStep(Step step);
    // One step back or forward, applying the step then under the cursor; nothing at the ends.
    void undo(HistoryHost& scene, LetterList& letters);
    void redo(HistoryHost& scene, LetterList& letters);
    // Drops every step; the cursor becomes -1.
    void reset();

    bool canUndo() const { return _cursor > 0; }
    bool canRedo() const { return !_steps.empty() && _cursor < stepCount() - 1; }
    int stepCount() const { return static_cast<int>(_steps.size()); }
    int cursor() const { return _cursor; }
    const Step& step(int index) const { return _steps.at(static_cast<size_t>(index)); }

private:
    void dropOldestStep();
    void applyStep(int searchFrom, HistoryHost& scene, LetterList& letters);
    void applyModelRecord(const ModelUndoRedoData& record, int searchFrom, HistoryHost& scene,
                          LetterList& letters);
    // The newest step at or before `searchFrom` holding the geometry of a letter id; false when none does.
    bool findGeometry(int32_t id, int searchFrom, const ModelUndoRedoData*& record, size_t& snapshot) const;
    void restoreModel(const ModelUndoRedoData& record, size_t snapshot, LetterModel& letter);
    void markRemovedModels(const LetterList& letters);

    std::vector<ModelChange> _changes;
    std::vector<Step> _steps;
    int _cursor = -1;
};

} // namespace editor
