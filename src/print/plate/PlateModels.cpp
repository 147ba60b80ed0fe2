/*
 * Holds the workspace's letters with a checked flag and a revision count for each, the current
 * task and at most one committed task. setLetters must come first, since it sizes the per-letter
 * vectors that later calls index without checks. refreshModels or initCurrentTask fill the current
 * task, and commitTask copies it into _tasks. startNextTask then builds the next task from the
 * unchecked letters and releases the committed ones. As letters join, the task's bands, flags and
 * marks are taken over from them by takeColourBlock.
 */
#include "print/plate/PlateModels.h"

#include "print/params/RandomSource.h"

#include <algorithm>

using engine::AABB;
using engine::Vec3;

namespace print {

namespace {

// A letter whose lowest point is higher than this above the bed floats.
constexpr float FLOATING_HEIGHT = 0.01f;

} // namespace

bool hasFloatingModel(const std::vector<LetterModel>& letters, const PrintTask& task)
{
    return std::any_of(task.modelIndices.begin(), task.modelIndices.end(), [&](unsigned index) {
        // Indices past the end of the letter list are skipped rather than read; an empty task
        // gives false.
        return index < letters.size() && letters[index].body.getAABB()._min.z > FLOATING_HEIGHT;
    });
}

PlateModels::PlateModels(RandomSource& random) : _random(random) {}

void PlateModels::setLetters(std::vector<LetterModel> letters)
{
    _letters = std::move(letters);
    for (LetterModel& letter : _letters)
        letter.taskFlag = false;
    _checked.assign(_letters.size(), false);
    _revisions.assign(_letters.size(), 0);
    _currentTask.modelIndices.clear();
    // The generation advances even when the new list holds the same letters.
    ++_generation;
}

PlateSize PlateModels::getPlateSize() const
{
    if (!_printer.selected)
        return {};
    return {float(_printer.volumeX), float(_printer.volumeY), float(_printer.volumeZ)};
}

std::vector<int32_t> PlateModels::taskIndices() const
{
    return {_currentTask.modelIndices.begin(), _currentTask.modelIndices.end()};
}

void PlateModels::setTaskOrder(const std::vector<int32_t>& indices)
{
    _currentTask.modelIndices.assign(indices.begin(), indices.end());
}

AABB PlateModels::currentTaskBox() const
{
    AABB box;
    for (unsigned index : _currentTask.modelIndices)
        box.merge(_letters[index].body.getAABB());
    return box;
}

bool PlateModels::anyChecked() const { return std::find(_checked.begin(), _checked.end(), true) != _checked.end(); }

void PlateModels::resetTasks()
{
    _tasks.clear();
    _currentTask.modelIndices.clear();
}

Vec3 PlateModels::placementOffset() const
{
    // Example: marginX 30 and volumeX 300 give left = 15 - 150 = -135.
    const float left = float(_printer.marginX / 2 - _printer.volumeX / 2);
    const float front = float(_printer.marginY / 2 - _printer.volumeY / 2);
    // Subtracting the box's minimum puts the block's minimum corner at (left, front, 0), so the
    // block stands on the bed.
    return {left - _taskBox._min.x, front - _taskBox._min.y, -_taskBox._min.z};
}

void PlateModels::refreshModels()
{
    if (_letters.empty())
        return;
    // The common box is rebuilt from all letters first, because the offset is taken from its
    // minimum corner.
    _taskBox.reset();
    for (const LetterModel& letter : _letters)
        _taskBox.merge(letter.body.getAABB());
    const Vec3 offset = placementOffset();
    nameTask();
    _currentTask.modelIndices.clear();
    // Each letter in turn joins, is checked and hands over its colour block, so the task keeps the
    // last letter's block.
    for (std::size_t i = 0; i < _letters.size(); ++i) {
        LetterModel& letter = _letters[i];
        _currentTask.modelIndices.push_back(unsigned(i));
        letter.taskFlag = true;
        _checked[i] = true;
        takeColourBlock(letter);
        letter.translate(offset, false);
        markChanged(i);
    }
    // The box is shifted by the same offset rather than merged again from the moved letters.
    _taskBox._min += offset;
    _taskBox._max += offset;
}

void PlateModels::nameTask()
{
    // The name follows the counter, which only commitTask advances and clearPlate resets; the
    // suffix is drawn anew on every call.
    _currentTask.name = taskName(_taskCounter);
    _currentTask.suffix = randomDigits(_random);
}

// The task's bands, flags and marks follow one of its letters: band tops in millimetres over the body's height.
void PlateModels::takeColourBlock(const LetterModel& letter)
{
    // Example: a body 40 mm tall with a band fraction of 0.25 gives a band top at 10 mm.
    const float height = letter.body.getAABB().getSize().z;
    for (std::size_t k = 0; k < COLOUR_BAND_COUNT; ++k) {
        _currentTask.bandHeights[k] = letter.bandFraction[k] * height;
        _currentTask.bandExtruders[k] = letter.bandExtruder[k];
    }
    _currentTask.letterFlags = {letter.leanOn, letter.topStepOrFillet, letter.bottomStepOn};
    _currentTask.letterMarks = {letter.topMarkLow,     letter.topMarkHigh, letter.bottomMarkLow,
                                letter.bottomMarkHigh, letter.topFillMark, letter.bottomFillMark,
                                letter.leanAngle};
}

void PlateModels::initCurrentTask()
{
    nameTask();
    _currentTask.modelIndices.clear();
    for (std::size_t i = 0; i < _letters.size(); ++i) {
        if (_checked[i])
            continue;
        // addLetterToTask does nothing for a letter whose task flag is already set.
        addLetterToTask(int(i));
        _checked[i] = true;
    }
}

void PlateModels::addLetterToTask(int index)
{
    LetterModel& letter = _letters[std::size_t(index)];
    if (letter.taskFlag)
        return;
    letter.taskFlag = true;
    _checked[std::size_t(index)] = true;
    _currentTask.modelIndices.push_back(unsigned(index));
    // The block is taken only when this letter's top lies above what totalHeight() reports for the
    // task at that moment.
    if (letter.body.getAABB()._max.z > _currentTask.totalHeight())
        takeColourBlock(letter);
}

// The letters walked before the one leaving hand their colour blocks to the task in turn.
void PlateModels::removeLetterFromTask(int index)
{
    std::vector<unsigned>& task = _currentTask.modelIndices;
    // The letter is unchecked even when it is not in the task. In that case every task letter
    // hands over its block and nothing is removed.
    _checked[std::size_t(index)] = false;
    for (auto it = task.begin(); it != task.end(); ++it) {
        if (int(*it) != index) {
            takeColourBlock(_letters[*it]);
            continue;
        }
        // The erase invalidates the iterator, which is why the loop returns straight after it.
        task.erase(it);
        _letters[std::size_t(index)].taskFlag = false;
        return;
    }
}

void PlateModels::clearPlate()
{
    // The current task's index list is left as it is; only committed tasks, flags, checks and the
    // counter are reset.
    _tasks.clear();
    for (LetterModel& letter : _letters)
        letter.taskFlag = false;
    std::fill(_checked.begin(), _checked.end(), false);
    _taskCounter = 0;
}

void PlateModels::commitTask()
{
    for (unsigned index : _currentTask.modelIndices)
        _letters[index].taskFlag = true;
    _currentTask.hasModels = true;
    // Any earlier committed task is replaced, and the counter advances so the next name differs.
    _tasks.clear();
    ++_taskCounter;
    _tasks.push_back(_currentTask);
}

void PlateModels::setJobFileName(const std::string& jobFileName)
{
    if (!_tasks.empty())
        _tasks.front().jobFileName = jobFileName;
}

void PlateModels::startNextTask()
{
    if (_tasks.empty())
        return;
    // Only bands and extruders are reset here; the flags and marks stay until a joining letter
    // replaces them.
    _currentTask.bandHeights.fill(0.0f);
    _currentTask.bandExtruders.fill(0);
    // The committed letters are still checked here, so the new task takes exactly the others.
    initCurrentTask();
    // The committed letters are released only after the new task is built, so they stay out of it.
    for (unsigned index : _tasks.front().modelIndices) {
        _letters[index].taskFlag = false;
        _checked[index] = false;
    }
    // With the single committed task gone, a second call returns at once.
    _tasks.erase(_tasks.begin());
}

bool PlateModels::hasFloatingModel(const PrintTask& task) const { return print::hasFloatingModel(_letters, task); }

} // namespace print
