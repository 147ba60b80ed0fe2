#include "print/PrintWorkspace.h"

#include "print/job/JobFiles.h"
#include "print/plate/LetterFlip.h"

#include "app/GizmoGeometry.h"
#include "engine/core/FileUtils.h"

using engine::AABB;
using engine::Vec3;

namespace print {

PrintWorkspace::PrintWorkspace(PlateView& view, RandomSource& random, std::mt19937 layoutEngine)
    : _view(view), _models(random), _volume(_models.printer().volumeX, _models.printer().volumeY,
                                            _models.printer().volumeZ),
      _layoutEngine(std::move(layoutEngine))
{
}

// --- Letters and printer ---

void PrintWorkspace::load(const std::vector<LetterModel>& documentLetters)
{
    _models.setLetters(documentLetters);
    _footprints.reset(documentLetters.size());
}

void PrintWorkspace::enter()
{
    _selected = -1;
    _models.resetTasks();
    refreshModels();
}

PrintBed PrintWorkspace::bed() const
{
    const PrinterContext& printer = _models.printer();
    return {printer.volumeX, printer.volumeY, printer.marginX, printer.marginY};
}

void PrintWorkspace::usePrinter(const PrinterContext& printer)
{
    const bool samePlate = printer.typeCode == _currentPrinterType && sameBed(printer, _models.printer());
    _models.setPrinter(printer);
    if (samePlate)
        return;
    _currentPrinterType = printer.typeCode;
    _volume = BuildVolume(printer.volumeX, printer.volumeY, printer.volumeZ);
    for (LetterModel& letter : _models.letters()) {
        letter.taskFlag = false;
        letter.body.boxValid = false;
        letter.body.meanEdgeLengthValid = false;
        letter.body.computeNormals();
    }
    clearPlate();
    refreshModels();
}

void PrintWorkspace::dropPrinter()
{
    PrinterContext printer = _models.printer();
    printer.selected = false;
    _models.setPrinter(printer);
}

// --- Tasks ---

void PrintWorkspace::refreshModels()
{
    hideGizmo();
    updatePanelSize(-1);
    _footprints.reset(_models.letters().size());
    if (_models.letters().empty())
        return;
    _models.refreshModels();
    if (_wordForWord)
        drawFootprints();
    _volume.checkBounds(_models.taskBox());
    if (_wordForWord)
        arrangeModels(_models.taskIndices());
}

void PrintWorkspace::clearPlate()
{
    _models.clearPlate();
    _footprints.reset(_models.letters().size());
    _faceHighlight.reset();
}

void PrintWorkspace::commitTask()
{
    hideGizmo();
    _models.commitTask();
    _faceHighlight.reset();
}

void PrintWorkspace::startNextTask()
{
    if (_models.tasks().empty())
        return;
    _footprints.reset(_models.letters().size());
    _models.startNextTask();
    if (_wordForWord)
        drawFootprints();
    hideGizmo();
    _highlightedRow = -1;
    updateSceneBounds();
    updatePanelSize(-1);
}

void PrintWorkspace::removeTempFiles(const std::string& folder) const
{
    if (_models.tasks().empty())
        return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::string& file : JobFiles(folder, _models.tasks().front()).temporaryFiles())
        if (files->isFileExist(file))
            files->removeFile(file);
}

// --- Model tree ---

void PrintWorkspace::onTreeCheckAll(bool checked)
{
    if (_busy)
        return;
    const std::size_t count = _models.letters().size();
    if (checked) {
        for (std::size_t i = 0; i < count; ++i) {
            _models.addLetterToTask(int(i));
            if (_wordForWord && !_footprints.has(i))
                _footprints.draw(i, _models.letters()[i], bed());
        }
        if (_wordForWord)
            arrangeModels(_models.taskIndices());
    } else {
        for (std::size_t i = 0; i < count; ++i)
            _models.removeLetterFromTask(int(i));
        _highlightedRow = -1;
        updatePanelSize(-1);
        hideGizmo();
    }
    _faceHighlight.reset();
    updateSceneBounds();
}

void PrintWorkspace::onTreeCheckItem(int index, bool checked)
{
    if (_busy || !_models.isLetter(index))
        return;
    const std::size_t i = std::size_t(index);
    if (checked) {
        _models.addLetterToTask(index);
        if (_wordForWord) {
            if (!_footprints.has(i))
                _footprints.draw(i, _models.letters()[i], bed());
            arrangeModels(_models.taskIndices());
        }
    } else {
        _models.removeLetterFromTask(index);
        if (_view.gizmoModel() == index)
            hideGizmo();
        if (_highlightedRow == index) {
            _highlightedRow = -1;
            updatePanelSize(-1);
        }
    }
    _faceHighlight.reset();
    updateSceneBounds();
}

void PrintWorkspace::onTreeChoose(int index)
{
    if (_busy || !_models.isLetter(index))
        return;
    hideGizmo();
    if (_models.isChecked(std::size_t(index)))
        return;
    _highlightedRow = index;
    selectModel(index);
    updatePanelSize(index);
}

// --- Selection and size readout ---

void PrintWorkspace::selectModel(int index) { _selected = index; }

// The tree's highlighted row goes with the selection.
void PrintWorkspace::clearSelection()
{
    _selected = -1;
    _highlightedRow = -1;
    hideGizmo();
}

void PrintWorkspace::updatePanelSize(int index)
{
    if (_models.isLetter(index) && _models.anyChecked()) {
        _panelModel = index;
        return;
    }
    _panelModel = -1;
    _selected = -1;
    hideGizmo();
}

// --- Placement ---

bool PrintWorkspace::hasLetterOnPlate() const { return _models.anyChecked(); }

bool PrintWorkspace::usesPlacementButtons() const { return !_busy && hasLetterOnPlate(); }

void PrintWorkspace::showGizmoOnSelection()
{
    if (_models.isLetter(_selected))
        _view.showGizmoAt(_selected, _models.letters()[std::size_t(_selected)].body.getCenter());
}

bool PrintWorkspace::onBtnMove() { return useGizmoMode(PLACEMENT_MOVE, gizmo::MODE_MOVE_PLANE); }

bool PrintWorkspace::onBtnRotate() { return useGizmoMode(PLACEMENT_ROTATE, gizmo::MODE_ROTATE); }

bool PrintWorkspace::useGizmoMode(int placementMode, int gizmoMode)
{
    if (!usesPlacementButtons())
        return false;
    _placementMode = placementMode;
    _view.setGizmoMode(gizmoMode);
    _faceHighlight.reset();
    showGizmoOnSelection();
    return true;
}

bool PrintWorkspace::onBtnFace()
{
    if (!usesPlacementButtons())
        return false;
    hideGizmo();
    _placementMode = PLACEMENT_FLIP;
    return true;
}

void PrintWorkspace::layModelOnFace(const PlatePick& pick)
{
    if (!_models.isLetter(pick.model) || pick.face < 0)
        return;
    _faceHighlight.reset();
    LetterModel& letter = _models.letters()[std::size_t(pick.model)];
    turnLetterOver(letter);
    if (std::size_t(pick.face) < letter.body.faces.size()) {
        const MeshFace& face = letter.body.faces[std::size_t(pick.face)];
        const auto corner = [&](std::size_t c) { return letter.body.vertices[std::size_t(face.v[c])].position; };
        _faceHighlight = std::array<Vec3, 3>{corner(0), corner(1), corner(2)};
    }
    modelChanged(pick.model);
    AABB box = _models.currentTaskBox();
    box.merge(letter.body.getAABB());
    _volume.checkBounds(box);
}

// --- The gizmo's hooks ---

void PrintWorkspace::modelChanged(int index)
{
    if (!_models.isLetter(index))
        return;
    const std::size_t i = std::size_t(index);
    updatePanelSize(index);
    _models.markChanged(i);
    _footprints.update(i, _models.letters()[i], bed());
    checkModelOverlap(index);
}

void PrintWorkspace::updateSceneBounds() { _volume.checkBounds(_models.currentTaskBox()); }

bool PrintWorkspace::checkBrimBounds(int slicerMode, bool brim)
{
    if (slicerMode != 0 || !brim)
        return false;
    const AABB box = _models.currentTaskBox();
    if (box.isEmpty())
        return false;
    return _volume.checkBounds(brimBounds(box));
}

// --- Word-for-word printing ---

void PrintWorkspace::drawFootprints()
{
    for (int32_t index : _models.taskIndices())
        _footprints.draw(std::size_t(index), _models.letters()[std::size_t(index)], bed());
}

bool PrintWorkspace::arrangeModels(const std::vector<int32_t>& indices)
{
    if (indices.empty())
        return true;
    const WordLayout layout = ::arrangeModels(_models.letters(), indices, bed(), _layoutEngine);
    if (!layout.ok()) {
        _view.showTip(layout.errorKey, 0);
        return false;
    }
    std::vector<int32_t> order = _models.taskIndices();
    AABB box = _models.taskBox();
    applyWordLayout(layout, bed(), _models.letters(), order, box);
    _models.setTaskOrder(order);
    _models.setTaskBox(box);
    for (const LetterPlacement& placement : layout.placements) {
        const std::size_t i = std::size_t(placement.modelIndex);
        _models.markChanged(i);
        _footprints.placeArranged(i, _models.letters()[i], bed());
    }
    updateSceneBounds();
    // Letters the bed has no room for are placed beyond it; the volume's sides show where, and the user
    // is told.
    if (_volume.outOfVolume())
        _view.showTip(LAYOUT_OFF_BED_KEY, 0);
    return true;
}

bool PrintWorkspace::checkModelOverlap(int index)
{
    if (!_wordForWord || !_models.isLetter(index))
        return false;
    return _footprints.checkOverlap(std::size_t(index), _models.taskIndices());
}

void PrintWorkspace::onToggleWordLayout()
{
    if (_busy)
        return;
    _wordForWord = !_wordForWord;
    _footprints.reset(_models.letters().size());
    clearSelection();
    updatePanelSize(-1);
    if (!_wordForWord)
        return;
    drawFootprints();
    arrangeModels(_models.taskIndices());
}

void PrintWorkspace::onBtnBreakUp(const std::vector<LetterModel>& documentLetters)
{
    if (_busy || _models.letters().empty())
        return;
    std::vector<LetterModel> letters = _models.letters();
    if (_breakUp.press(letters, documentLetters))
        _wordForWord = true;
    rebuildPlate(std::move(letters));
    if (_breakUp.droppedParts() > 0)
        _view.showTip(PARTS_DROPPED_KEY, _breakUp.droppedParts());
}

void PrintWorkspace::rebuildPlate(std::vector<LetterModel> letters)
{
    _highlightedRow = -1;
    clearPlate();
    _models.setLetters(std::move(letters));
    _footprints.reset(_models.letters().size());
    refreshModels();
}

void PrintWorkspace::hideGizmo() { _view.hideGizmo(); }

} // namespace print
