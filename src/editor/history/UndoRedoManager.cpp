/*
 * Keeps a bounded list of undo steps, each a vector of records, with a cursor on the current one.
 * pushStep cuts off any redo branch and, at MAX_STEPS, drops the oldest step after carrying its
 * meshes forward. Undo and redo move the cursor, and applyStep replays every record of the step
 * under it, dispatching on the record's dynamic type to the HistoryHost. A model record rebuilds
 * the letter list; a snapshot may lack its mesh, so findGeometry walks back through older steps
 * for the newest snapshot of the same id that holds one. Each model record collects a ModelChange
 * per letter id in _changes and hands that list to the scene.
 */
#include "editor/history/UndoRedoManager.h"

#include "editor/HistoryHost.h"

#include "geometry/LetterModel.h"

#include <algorithm>

namespace editor {

namespace {

// The type name is checked before the cast, so only records that report themselves as
// ModelUndoRedoData are cast; any other record yields nullptr.
ModelUndoRedoData* asModelRecord(CtrlEntity& entity)
{
    return entity.typeName == "ModelUndoRedoData" ? dynamic_cast<ModelUndoRedoData*>(&entity) : nullptr;
}

bool hasGeometry(const ModelUndoRedoData& record, size_t index)
{
    // A mask shorter than models counts the missing entries as having no mesh.
    return index < record.geometryMask.size() && record.geometryMask[index];
}

// Gives the first snapshot of `id` without geometry in `record` the body and plate of `source`.
void carryGeometry(const SubModelUndoRedoData& source, ModelUndoRedoData& record)
{
    // Pads the mask so every snapshot has a bit the loop can read and set.
    record.geometryMask.resize(record.models.size(), false);
    for (size_t i = 0; i < record.models.size(); ++i) {
        if (record.models[i].id != source.id || record.geometryMask[i])
            continue;
        record.models[i].body = source.body;
        record.models[i].plate = source.plate;
        record.geometryMask[i] = true;
        return;
    }
}

} // namespace

UndoRedoManager& UndoRedoManager::getInstance()
{
    static UndoRedoManager instance;
    return instance;
}

void UndoRedoManager::pushStep(Step step)
{
    // A cursor before the last step means undos were done; the steps after it are cut off so the
    // new step replaces that redo branch, e.g. 5 steps with cursor 2 keep steps 0 to 2.
    if (!_steps.empty() && _cursor < stepCount() - 1)
        _steps.resize(static_cast<size_t>(_cursor + 1));
    // Example: with 21 steps the oldest is dropped first, leaving 20; the push brings the count
    // back to 21 with the cursor on index 20.
    if (stepCount() >= MAX_STEPS)
        dropOldestStep();
    _steps.push_back(std::move(step));
    _cursor = stepCount() - 1;
}

// Only the meshes travel: the next step's own names, bands and marks are newer than the dropped ones.
void UndoRedoManager::dropOldestStep()
{
    // With a single step there is nothing to carry into, so it is only erased.
    if (_steps.size() > 1) {
        for (const auto& entity : _steps[0]) {
            const ModelUndoRedoData* dropped = asModelRecord(*entity);
            if (!dropped)
                continue;
            for (size_t i = 0; i < dropped->models.size(); ++i) {
                if (!hasGeometry(*dropped, i))
                    continue;
                // Every model record of the next step that has snapshots is offered the mesh;
                // carryGeometry fills at most one snapshot per record.
                for (auto& next : _steps[1]) {
                    ModelUndoRedoData* record = asModelRecord(*next);
                    if (record && !record->models.empty())
                        carryGeometry(dropped->models[i], *record);
                }
            }
        }
    }
    _steps.erase(_steps.begin());
}

void UndoRedoManager::undo(HistoryHost& scene, LetterList& letters)
{
    // Index 0 is the oldest state and has nothing before it; the cursor -1 of an empty history
    // also stops here.
    if (_cursor <= 0)
        return;
    --_cursor;
    // applyStep always replays the step now under the cursor; searchFrom only sets where the
    // search for missing meshes starts.
    applyStep(_cursor, scene, letters);
}

void UndoRedoManager::redo(HistoryHost& scene, LetterList& letters)
{
    if (!canRedo())
        return;
    ++_cursor;
    // Redo replays the step now under the cursor but searches older meshes from the step before
    // it; the applied record's own meshes are taken first anyway.
    applyStep(_cursor - 1, scene, letters);
}

void UndoRedoManager::reset()
{
    _steps.clear();
    _cursor = -1;
}

void UndoRedoManager::applyStep(int searchFrom, HistoryHost& scene, LetterList& letters)
{
    // Copies, so that a scene call cannot change the stored step while it is applied.
    Step records;
    for (const auto& entity : _steps[static_cast<size_t>(_cursor)])
        records.push_back(entity->clone());
    for (const auto& entity : records) {
        // applyModelRecord clears and resends _changes, so a step with two model records makes two
        // applyModelChanges calls.
        if (const auto* model = dynamic_cast<const ModelUndoRedoData*>(entity.get())) {
            applyModelRecord(*model, searchFrom, scene, letters);
        } else if (const auto* view = dynamic_cast<const ViewDirUndoRedoData*>(entity.get())) {
            scene.restoreView(*view);
        } else if (const auto* sketch = dynamic_cast<const SketchUndoRedoData*>(entity.get())) {
            scene.restoreSketch(*sketch);
            // A sketch with curve points also selects the curve drag tool.
            if (!sketch->curve.points.empty())
                scene.onBtnDragCtrl();
        } else if (const auto* outlines = dynamic_cast<const ClipPathUndoRedoData*>(entity.get())) {
            scene.restoreOutlines(*outlines);
        }
    }
}

void UndoRedoManager::applyModelRecord(const ModelUndoRedoData& record, int searchFrom, HistoryHost& scene,
                                       LetterList& letters)
{
    std::vector<LetterModel>& list = letters.letters;
    // Each letter present before the step starts as NOTHING; restoreModel and markRemovedModels
    // later change these entries or append new ones.
    _changes.clear();
    for (const LetterModel& letter : list)
        _changes.push_back({letter.id, ModelChange::NOTHING});
    // The list takes the record's length: letters past it are dropped and new positions are
    // default-constructed before the snapshot fields are given to them.
    list.resize(record.models.size());
    for (size_t l = 0; l < record.models.size(); ++l) {
        LetterModel& letter = list[l];
        record.models[l].giveFieldsTo(letter);
        if (hasGeometry(record, l)) {
            restoreModel(record, l, letter);
            continue;
        }
        // Without a mesh anywhere, the letter keeps the mesh already at its position and its
        // change entry, if any, stays as it is.
        const ModelUndoRedoData* holder = nullptr;
        size_t snapshot = 0;
        if (findGeometry(letter.id, searchFrom, holder, snapshot))
            restoreModel(*holder, snapshot, letter);
    }
    // Example: letters 1, 2, 3 and a record of ids 1 and 4 give 1 REBUILD or REPLACE, 4 ADD when a
    // mesh is found, and 2 and 3 REMOVE.
    markRemovedModels(letters);
    scene.setTransformMode(0);
    scene.applyModelChanges(_changes);
}

bool UndoRedoManager::findGeometry(int32_t id, int searchFrom, const ModelUndoRedoData*& record,
                                   size_t& snapshot) const
{
    // Clamping lets a searchFrom past the end work, and a negative one returns false at once; the
    // pointer returned points into _steps and holds only while the steps are unchanged.
    for (int s = std::min(searchFrom, stepCount() - 1); s >= 0; --s) {
        for (const auto& entity : _steps[static_cast<size_t>(s)]) {
            const ModelUndoRedoData* candidate = asModelRecord(*entity);
            if (!candidate)
                continue;
            for (size_t i = 0; i < candidate->models.size(); ++i) {
                if (candidate->models[i].id == id && hasGeometry(*candidate, i)) {
                    record = candidate;
                    snapshot = i;
                    return true;
                }
            }
        }
    }
    return false;
}

void UndoRedoManager::restoreModel(const ModelUndoRedoData& record, size_t snapshot, LetterModel& letter)
{
    const SubModelUndoRedoData& source = record.models[snapshot];
    letter.body.meanEdgeLengthValid = false;
    // Counts are compared before restoreMeshGeometry overwrites the mesh: equal vertex and face
    // counts ask for a rebuild of the node, different ones for a replacement.
    const bool sameCounts = letter.body.vertices.size() == source.body.positions.size() &&
                            letter.body.faces.size() == source.body.faces.size();
    bool listed = false;
    for (ModelChange& change : _changes) {
        if (change.id != letter.id)
            continue;
        change.op = sameCounts ? ModelChange::REBUILD : ModelChange::REPLACE;
        listed = true;
    }
    // An id not listed before this step is a new letter.
    if (!listed)
        _changes.push_back({letter.id, ModelChange::ADD});
    restoreMeshGeometry(letter.body, source.body);
    restoreMeshGeometry(letter.plate, source.plate);
}

void UndoRedoManager::markRemovedModels(const LetterList& letters)
{
    for (ModelChange& change : _changes) {
        const bool present = std::any_of(letters.letters.begin(), letters.letters.end(),
                                         [&](const LetterModel& letter) { return letter.id == change.id; });
        if (!present)
            change.op = ModelChange::REMOVE;
    }
}

} // namespace editor
