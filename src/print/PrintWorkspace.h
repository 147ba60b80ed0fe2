#pragma once

#include "print/params/PrinterContext.h"
#include "print/plate/BuildVolume.h"
#include "print/plate/PlateBreakUp.h"
#include "print/plate/PlateFootprints.h"
#include "print/plate/PlateModels.h"
#include "print/plate/PlatePicking.h"
#include "print/plate/WordLayout.h"

#include "engine/math/Vec3.h"

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace print {

class RandomSource;

// What a touch on the plate does.
inline constexpr int PLACEMENT_NONE = 0;
inline constexpr int PLACEMENT_ROTATE = 100;
inline constexpr int PLACEMENT_MOVE = 102;
inline constexpr int PLACEMENT_FLIP = 113;

// Language key of the note that a break-up left specks off the plate ("%d" is their number).
inline constexpr const char* PARTS_DROPPED_KEY = "BREAKUP_DROPPED";

// What the workspace asks of the screen beyond the state it keeps: the transform gizmo and messages.
class PlateView {
public:
    virtual ~PlateView() = default;

    // Shows the gizmo over letter `index`, centred at `centre`.
    virtual void showGizmoAt(int index, const engine::Vec3& centre) = 0;
    virtual void hideGizmo() = 0;
    // The letter the shown gizmo is over, -1 while it is hidden.
    virtual int gizmoModel() const = 0;
    virtual void setGizmoMode(int mode) = 0;
    // A message under the title "TIP_TIP": the text of `key`, "%d" in it replaced by `number`.
    virtual void showTip(const std::string& key, int number) = 0;
};

// The print workspace without its widgets: the plate's letters and the current task (PlateModels), the build
// volume, the word-for-word footprints, the break-up, the selection, the size readout, the placement mode and
// the model tree's events. The scene forwards its input here and draws the state it finds.
class PrintWorkspace {
public:
    PrintWorkspace(PlateView& view, RandomSource& random, std::mt19937 layoutEngine);

    // --- Letters and printer ---
    // The document's letters become the plate's own copy.
    void load(const std::vector<LetterModel>& documentLetters);
    // A new visit: no committed task, every letter placed into the current task.
    void enter();
    PlateModels& models() { return _models; }
    const PlateModels& models() const { return _models; }
    const std::vector<LetterModel>& letters() const { return _models.letters(); }
    const BuildVolume& volume() const { return _volume; }
    PrintBed bed() const;
    // Takes the chosen printer's whole record (type, name, materials, sizes), whatever its type; the plate
    // is rebuilt for a printer of another type or another build volume or margins.
    void usePrinter(const PrinterContext& printer);
    // No printer is selected any more: the plate stays, jobs are prepared for the defaults' plate size.
    void dropPrinter();

    // --- Tasks ---
    void refreshModels();
    void commitTask();
    void startNextTask();
    // Deletes the files of the committed task's job in `folder`, when there is one.
    void removeTempFiles(const std::string& folder) const;
    // A print command is under way: the tree, the placement, word-for-word and break-up buttons and the
    // return do nothing.
    bool busy() const { return _busy; }
    void setBusy(bool busy) { _busy = busy; }

    // --- Model tree (rows are plate letters; the root row checks all) ---
    void onTreeCheckAll(bool checked);
    void onTreeCheckItem(int index, bool checked);
    // A row was chosen: an unchecked row's letter is selected and its size shown.
    void onTreeChoose(int index);
    // The letter whose row is highlighted, -1 none.
    int highlightedRow() const { return _highlightedRow; }
    void setHighlightedRow(int index) { _highlightedRow = index; }

    // --- Selection and size readout ---
    int selectedModel() const { return _selected; }
    void selectModel(int index);
    // Nothing selected, the gizmo hidden.
    void clearSelection();
    // The gizmo over the selected letter, at the centre of its body box.
    void showGizmoOnSelection();
    // Shows the size of letter `index` while any letter is on the plate; else (or for -1) hides it and drops
    // the selection.
    void updatePanelSize(int index);
    // The letter whose size is shown, -1 none.
    int panelModel() const { return _panelModel; }

    // --- Placement ---
    int placementMode() const { return _placementMode; }
    // False (nothing done) while busy or with no letter on the plate.
    bool onBtnMove();
    bool onBtnRotate();
    bool onBtnFace();
    // Lays the picked letter on its top (a pick without a letter or face does nothing).
    void layModelOnFace(const PlatePick& pick);
    // The corners of the last flipped face, once turned; kept for the (hidden) face highlight.
    const std::optional<std::array<engine::Vec3, 3>>& faceHighlight() const { return _faceHighlight; }

    // --- The gizmo's hooks ---
    // Letter `index` was changed by the gizmo.
    void modelChanged(int index);
    // Checks the current task's box against the build volume.
    void updateSceneBounds();
    // After slicing in contour mode with a brim: the current task's box grown by the brim's 2 mm on each
    // side in x and y, checked against the build volume. Nothing otherwise (the slicer makes the brim in
    // STL mode). Whether the box stuck out.
    bool checkBrimBounds(int slicerMode, bool brim);

    // --- Word-for-word printing ---
    bool wordForWord() const { return _wordForWord; }
    const PlateFootprints& footprints() const { return _footprints; }
    // Packs the footprints of the given task letters on the bed; a letter larger than the bed leaves every
    // letter where it was and says so. False when nothing moved for that reason. Letters that do not all
    // fit are placed beyond the bed, which the volume's faces show and a message says.
    bool arrangeModels(const std::vector<int32_t>& indices);
    bool checkModelOverlap(int index);
    void onToggleWordLayout();
    // Splits the plate's letters into their parts or puts the document's letters back; the plate is built
    // anew and the tree rows follow the new letters.
    void onBtnBreakUp(const std::vector<LetterModel>& documentLetters);
    bool oneWordSplit() const { return _breakUp.isSplit(); }

private:
    void clearPlate();
    void hideGizmo();
    void drawFootprints();
    void rebuildPlate(std::vector<LetterModel> letters);
    bool hasLetterOnPlate() const;
    bool usesPlacementButtons() const;
    // A placement mode that works with the gizmo: the gizmo's mode, shown over the selection.
    bool useGizmoMode(int placementMode, int gizmoMode);

    PlateView& _view;
    PlateModels _models;
    PlateFootprints _footprints;
    PlateBreakUp _breakUp;
    BuildVolume _volume;
    std::mt19937 _layoutEngine;
    std::string _currentPrinterType;
    bool _wordForWord = true;
    bool _busy = false;
    int _selected = -1;
    int _panelModel = -1;
    int _highlightedRow = -1;
    int _placementMode = PLACEMENT_NONE;
    std::optional<std::array<engine::Vec3, 3>> _faceHighlight;
};

} // namespace print
