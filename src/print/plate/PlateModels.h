#pragma once

#include "print/params/PrintTask.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"
#include "engine/math/Vec3.h"
#include "geometry/LetterModel.h"

#include <cstddef>
#include <string>
#include <vector>

namespace print {

class RandomSource;

// Plate size that the gizmo's arrow keys keep a letter on: width, depth and height in millimetres.
struct PlateSize {
    float width = 600.0f;
    float depth = 600.0f;
    float height = 100.0f;
};

// Whether a letter of the task stands more than 0.01 mm above the bed. Reads (and may fill) the body boxes'
// caches: call it on the main thread, or on a copy of the letters.
bool hasFloatingModel(const std::vector<LetterModel>& letters, const PrintTask& task);

// The print workspace's own copy of the letters on the build plate, the task being assembled from them and
// the task handed to the print command. A letter is checked (its row in the model tree, and shown on the
// plate) when it belongs to the current task; its task flag also stays set while it is in a committed task.
// Plate coordinates: millimetres, origin at the plate's centre, bed at z = 0.
class PlateModels {
public:
    explicit PlateModels(RandomSource& random);

    // Replaces the letters (the document's, or their parts): nothing checked, not in any task.
    void setLetters(std::vector<LetterModel> letters);
    std::vector<LetterModel>& letters() { return _letters; }
    const std::vector<LetterModel>& letters() const { return _letters; }
    bool isLetter(int index) const { return index >= 0 && std::size_t(index) < _letters.size(); }

    const PrinterContext& printer() const { return _printer; }
    void setPrinter(const PrinterContext& printer) { _printer = printer; }
    // 600 x 600 x 100 while no printer is selected, else the selected printer's build volume.
    PlateSize getPlateSize() const;

    const PrintTask& currentTask() const { return _currentTask; }
    // The current task's letters as plate indices, in task order.
    std::vector<int32_t> taskIndices() const;
    // Gives the current task a new order of its own letters.
    void setTaskOrder(const std::vector<int32_t>& indices);
    const std::vector<PrintTask>& tasks() const { return _tasks; }
    int taskCounter() const { return _taskCounter; }
    // The letters' common box as last placed or arranged.
    const engine::AABB& taskBox() const { return _taskBox; }
    void setTaskBox(const engine::AABB& box) { _taskBox = box; }
    // The body boxes of the current task's letters merged.
    engine::AABB currentTaskBox() const;
    // The print command has something to print.
    bool printable() const { return !_currentTask.modelIndices.empty(); }

    bool isChecked(std::size_t index) const { return _checked[index]; }
    bool anyChecked() const;

    // A new visit: no committed task and an empty current task.
    void resetTasks();
    // Moves the letters as one block so that their common box stands on the bed at the plate's front left
    // (inside half the extruder margins), and makes every letter part of a newly named task.
    void refreshModels();
    // Names a new task and puts every unchecked letter into it.
    void initCurrentTask();
    // The letter itself joins (when in no task) or leaves the current task.
    void addLetterToTask(int index);
    void removeLetterFromTask(int index);
    // No tasks, nothing checked, the counter back at 0.
    void clearPlate();
    // Hands the current task to the print command: `tasks` then holds exactly a copy of it.
    void commitTask();
    // The committed task's job file name, set when its job starts (nothing without a committed task).
    void setJobFileName(const std::string& jobFileName);
    // After a job was sent or dropped: the committed letters leave the plate and the letters that were not
    // in it form the next task. Nothing happens without a committed task.
    void startNextTask();
    bool hasFloatingModel(const PrintTask& task) const;

    // Counts a change of a letter's geometry or bands, so that its drawing is renewed.
    void markChanged(std::size_t index) { ++_revisions[index]; }
    unsigned revision(std::size_t index) const { return _revisions[index]; }
    // Counts replacements of the whole letter list.
    unsigned generation() const { return _generation; }

private:
    void nameTask();
    void takeColourBlock(const LetterModel& letter);
    engine::Vec3 placementOffset() const;

    RandomSource& _random;
    PrinterContext _printer;
    std::vector<LetterModel> _letters;
    std::vector<bool> _checked;
    std::vector<unsigned> _revisions;
    unsigned _generation = 0;
    PrintTask _currentTask;
    std::vector<PrintTask> _tasks;
    int _taskCounter = 0;
    engine::AABB _taskBox;
};

} // namespace print
