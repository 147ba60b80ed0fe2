// The print workspace's state behind its widgets: the model tree, the placement buttons, word-for-word
// footprints, the break-up and the files of a job.
#include "SentenceLetters.h"
#include "WorkspaceFakes.h"

#include "support/Fixtures.h"

#include "print/job/JobFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using printtest::indices;
using printtest::namedBox;
using printtest::WorkspaceRig;

namespace {

// A selected printer of that type and build volume.
print::PrinterContext selectedPrinter(const std::string& type, int x, int y, int z)
{
    print::PrinterContext printer;
    printer.typeCode = type;
    printer.volumeX = x;
    printer.volumeY = y;
    printer.volumeZ = z;
    printer.selected = true;
    return printer;
}

std::vector<LetterModel> threeLetters()
{
    return {namedBox("A", 10), namedBox("B", 10, 20), namedBox("C", 10, 40)};
}

TEST(PrintWorkspace, TheRootRowEmptiesTheTaskAndPutsEveryLetterBackInPlateOrder)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    rig.workspace.onTreeCheckItem(0, false);
    rig.workspace.onTreeCheckItem(0, true);
    EXPECT_EQ(rig.task(), indices({1, 2, 0}));

    rig.workspace.onTreeCheckAll(false);
    EXPECT_TRUE(rig.task().empty());
    EXPECT_FALSE(rig.workspace.models().printable());
    EXPECT_FALSE(rig.workspace.models().anyChecked());
    rig.workspace.onTreeCheckAll(true);
    EXPECT_EQ(rig.task(), indices({0, 1, 2}));
    EXPECT_TRUE(rig.workspace.models().printable());
}

// Rows act on their own letter even where two letters share a name.
TEST(PrintWorkspace, ARowOfARepeatedNameActsOnItsOwnLetter)
{
    WorkspaceRig rig;
    rig.enter({namedBox("O", 10), namedBox("X", 10, 20), namedBox("O", 10, 40)});
    rig.workspace.onTreeCheckItem(2, false);
    EXPECT_EQ(rig.task(), indices({0, 1}));
    EXPECT_TRUE(rig.workspace.models().isChecked(0));
    EXPECT_FALSE(rig.workspace.models().isChecked(2));
    EXPECT_TRUE(rig.letter(0).taskFlag);
}

TEST(PrintWorkspace, UncheckingTheGizmosLetterHidesTheGizmo)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    rig.workspace.selectModel(1);
    ASSERT_TRUE(rig.workspace.onBtnRotate());
    EXPECT_EQ(rig.view.gizmoMode, 1);
    EXPECT_EQ(rig.view.gizmoModel(), 1);
    rig.workspace.onTreeCheckItem(0, false);
    EXPECT_EQ(rig.view.gizmoModel(), 1);
    rig.workspace.onTreeCheckItem(1, false);
    EXPECT_EQ(rig.view.gizmoModel(), -1);
}

// Only a row whose letter is not in the task is chosen by its button.
TEST(PrintWorkspace, ChoosingARowSelectsAnUncheckedLetter)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    rig.workspace.onTreeChoose(1);
    EXPECT_EQ(rig.workspace.selectedModel(), -1);
    rig.workspace.onTreeCheckItem(1, false);
    rig.workspace.onTreeChoose(1);
    EXPECT_EQ(rig.workspace.selectedModel(), 1);
    EXPECT_EQ(rig.workspace.panelModel(), 1);
    EXPECT_EQ(rig.workspace.highlightedRow(), 1);

    // The row's highlight goes with the selection.
    rig.workspace.onToggleWordLayout();
    EXPECT_EQ(rig.workspace.selectedModel(), -1);
    EXPECT_EQ(rig.workspace.highlightedRow(), -1);
    rig.workspace.onTreeChoose(1);
    rig.workspace.clearSelection();
    EXPECT_EQ(rig.workspace.highlightedRow(), -1);
}

// While a print command runs, the tree and the placement buttons change nothing.
// A print command under way (its task committed, the parameter dialog open) keeps the plate as it is.
TEST(PrintWorkspace, BusyIgnoresTheTreeThePlacementWordForWordAndBreakUpButtons)
{
    WorkspaceRig rig;
    const std::vector<LetterModel> document = {
        namedBox("A", 10), testplate::letterOfParts("i", {{{0, 0, 0}, {3, 20, 10}}, {{6, 0, 0}, {9, 20, 10}}})};
    rig.enter(document);
    rig.workspace.onTreeCheckItem(0, false);
    rig.workspace.commitTask();
    const std::vector<LetterModel> before = rig.workspace.letters();
    rig.workspace.setBusy(true);
    rig.workspace.onTreeCheckItem(0, true);
    rig.workspace.onTreeCheckAll(false);
    rig.workspace.onTreeChoose(0);
    EXPECT_FALSE(rig.workspace.onBtnMove());
    EXPECT_FALSE(rig.workspace.onBtnRotate());
    EXPECT_FALSE(rig.workspace.onBtnFace());
    EXPECT_EQ(rig.workspace.placementMode(), print::PLACEMENT_NONE);
    rig.workspace.onToggleWordLayout();
    rig.workspace.onBtnBreakUp(document);
    EXPECT_FALSE(rig.workspace.wordForWord());
    EXPECT_FALSE(rig.workspace.oneWordSplit());
    ASSERT_EQ(rig.workspace.models().tasks().size(), 1u) << "the job's task and its files stay";
    EXPECT_EQ(rig.workspace.models().tasks().front().modelIndices, indices({1}));
    ASSERT_EQ(rig.workspace.letters().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(rig.letter(i).body.getAABB()._min, before[i].body.getAABB()._min) << i;

    rig.workspace.setBusy(false);
    rig.workspace.onTreeCheckAll(false);
    EXPECT_FALSE(rig.workspace.onBtnMove()) << "no letter on the plate";
}

std::vector<engine::Rect> shownFootprints(const WorkspaceRig& rig)
{
    std::vector<engine::Rect> shown;
    for (unsigned i : rig.task())
        if (rig.workspace.footprints().has(i))
            shown.push_back(rig.workspace.footprints().footprint(i));
    return shown;
}

void expectApart(const WorkspaceRig& rig)
{
    const std::vector<engine::Rect> shown = shownFootprints(rig);
    ASSERT_EQ(shown.size(), rig.task().size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::vector<engine::Rect> others = shown;
        others.erase(others.begin() + long(i));
        EXPECT_FALSE(footprintOverlapsAny(shown[i], others)) << i;
    }
}

// Letters that all stand in one place arrive packed apart; the mode's button switches it off and on.
TEST(PrintWorkspace, WordForWordPacksTheTaskOnEntryAndOnEachSwitchOn)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 30), namedBox("B", 30), namedBox("C", 30), namedBox("D", 30)}, true);
    EXPECT_TRUE(rig.workspace.wordForWord());
    expectApart(rig);

    rig.workspace.onToggleWordLayout();
    EXPECT_FALSE(rig.workspace.wordForWord());
    EXPECT_TRUE(shownFootprints(rig).empty());
    rig.workspace.onToggleWordLayout();
    expectApart(rig);
    EXPECT_TRUE(rig.view.tips.empty());
}

TEST(PrintWorkspace, ALetterLargerThanTheBedMovesNothing)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 30), namedBox("B", 30)});
    rig.workspace.models().letters()[1] = namedBox("B", 700, 0, 0);
    const std::vector<LetterModel> before = rig.workspace.letters();
    rig.workspace.onToggleWordLayout();
    EXPECT_EQ(rig.view.tips, std::vector<std::string>{"WORDFORWORD_ERR 0"});
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(rig.letter(i).body.getAABB()._min, before[i].body.getAABB()._min) << i;
}

// Letters laid out one by one stay on the bed while they fit; footprints only hang over its sides by the
// print head's room. Letters the bed has no room for are never placed beyond it unannounced.
TEST(PrintWorkspace, ALayoutThatDoesNotFitShowsTheVolumesSidesAndSaysSo)
{
    struct Case {
        int letters;
        bool fits;
    };
    for (const Case& c : {Case{16, true}, Case{30, false}}) {
        WorkspaceRig rig;
        std::vector<LetterModel> letters;
        for (int i = 0; i < c.letters; ++i)
            letters.push_back(namedBox("L" + std::to_string(i), 80));
        rig.enter(letters, true);
        const engine::AABB& bed = rig.workspace.volume().box();
        bool allOnBed = true;
        for (const LetterModel& letter : rig.workspace.letters()) {
            const engine::AABB& box = letter.body.getAABB();
            allOnBed = allOnBed && box._min.x >= bed._min.x && box._max.x <= bed._max.x && box._min.y >= bed._min.y &&
                       box._max.y <= bed._max.y;
        }
        EXPECT_EQ(allOnBed, c.fits) << c.letters;
        EXPECT_EQ(rig.workspace.volume().outOfVolume(), !c.fits) << c.letters;
        EXPECT_EQ(rig.view.tips, c.fits ? std::vector<std::string>{} : std::vector<std::string>{"WORDFORWORD_OUT 0"});
        expectApart(rig);
    }
}

// The gizmo moving a letter redraws its footprint, red while it overlaps another task letter's.
TEST(PrintWorkspace, AMovedLetterOverlappingAnotherTurnsItsFootprintRed)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 30), namedBox("B", 30)}, true);
    std::vector<LetterModel>& letters = rig.workspace.models().letters();
    const engine::Vec3 gap = letters[0].body.getCenter() - letters[1].body.getCenter();
    const unsigned revision = rig.workspace.models().revision(1);
    letters[1].translate(gap, false);
    rig.workspace.modelChanged(1);
    EXPECT_TRUE(rig.workspace.footprints().overlapping(1));
    EXPECT_FALSE(rig.workspace.footprints().overlapping(0));
    EXPECT_EQ(rig.workspace.footprints().footprint(1), letterFootprint(letters[1], rig.workspace.bed()));
    EXPECT_EQ(rig.workspace.panelModel(), 1);
    EXPECT_GT(rig.workspace.models().revision(1), revision);

    letters[1].translate(-gap * 3.0f, false);
    rig.workspace.modelChanged(1);
    EXPECT_FALSE(rig.workspace.footprints().overlapping(1));
}

// Splitting makes one plate letter per part and says how many specks it left out; a second press restores.
TEST(PrintWorkspace, BreakUpSplitsAndRestoresAndCountsDroppedSpecks)
{
    WorkspaceRig rig;
    const std::vector<LetterModel> document = {
        namedBox("A", 10),
        testplate::letterOfParts("i", {{{0, 0, 0}, {3, 20, 10}}, {{0, 24, 0}, {3, 27, 0.4f}}, {{6, 0, 0}, {9, 20, 10}}}),
    };
    rig.enter(document);
    rig.workspace.onBtnBreakUp(document);
    EXPECT_TRUE(rig.workspace.oneWordSplit());
    EXPECT_TRUE(rig.workspace.wordForWord());
    std::vector<std::string> names;
    for (const LetterModel& letter : rig.workspace.letters())
        names.push_back(letter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "i_0", "i_2"}));
    std::vector<unsigned> task = rig.task();
    std::sort(task.begin(), task.end());
    EXPECT_EQ(task, indices({0, 1, 2}));
    EXPECT_EQ(rig.view.tips, std::vector<std::string>{"BREAKUP_DROPPED 1"});
    expectApart(rig);

    rig.workspace.onBtnBreakUp(document);
    EXPECT_FALSE(rig.workspace.oneWordSplit());
    ASSERT_EQ(rig.workspace.letters().size(), 2u);
    EXPECT_EQ(rig.letter(1).name, "i");
    EXPECT_EQ(rig.task().size(), 2u);
    EXPECT_EQ(rig.view.tips.size(), 1u);
}

// The sentence packed, the mode switched off, on and off again, then broken up, as on screen: the parts
// are packed apart whatever the packer's seed. Among these seeds, parts once came to lie on one another.
TEST(PrintWorkspace, TheBrokenUpSentenceIsPackedApartForEverySeed)
{
    std::vector<LetterModel> document = testplate::quickBrownFox();
    for (std::size_t i = 0; i < document.size(); ++i)
        document[i].id = int32_t(i);
    for (unsigned seed : {0u, 1u, 2u, 51u, 154u, 158u, 182u, 273u}) {
        WorkspaceRig rig(seed);
        rig.enter(document, true);
        for (int press = 0; press < 3; ++press)
            rig.workspace.onToggleWordLayout();
        rig.workspace.onBtnBreakUp(document);
        ASSERT_GT(rig.task().size(), document.size()) << seed;
        SCOPED_TRACE(seed);
        expectApart(rig);
    }
}

TEST(PrintWorkspace, AnotherPrinterTypeRebuildsTheVolumeAndThePlate)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.x, 300.0f);
    rig.workspace.onTreeCheckItem(1, false);
    print::PrinterContext printer;
    printer.typeCode = "SMALL";
    printer.volumeX = 200;
    printer.volumeY = 200;
    printer.marginX = 20;
    printer.marginY = 20;
    rig.workspace.usePrinter(printer);
    EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.x, 100.0f);
    EXPECT_EQ(rig.task(), indices({0, 1, 2}));
    EXPECT_FLOAT_EQ(rig.letter(0).body.getAABB()._min.x, -90.0f);

    rig.workspace.onTreeCheckItem(1, false);
    printer.name = "Shop 2";
    printer.materialCodes = {"ABS"};
    rig.workspace.usePrinter(printer);
    EXPECT_EQ(rig.task(), indices({0, 2})) << "the same type keeps the plate";
    EXPECT_EQ(rig.workspace.models().printer().name, "Shop 2") << "and takes the other printer's record";
    EXPECT_EQ(rig.workspace.models().printer().materialCodes, std::vector<std::string>{"ABS"});
}

// The plate follows the build volume and margins, not only the type: a printer of the same type with
// another volume, or one without a type, is taken whole and gets its own plate.
TEST(PrintWorkspace, AnotherVolumeRebuildsThePlateWhateverTheType)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    rig.workspace.usePrinter(selectedPrinter("LX", 150, 150, 80));
    EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.x, 75.0f);

    const struct {
        const char* type;
        int x, y, z, marginX;
    } printers[] = {{"LX", 300, 200, 150, 60}, {"LX", 300, 200, 150, 20}, {"", 200, 180, 90, 20}, {"", 600, 600, 100, 60}};
    for (const auto& p : printers) {
        rig.workspace.onTreeCheckItem(1, false);
        print::PrinterContext printer = selectedPrinter(p.type, p.x, p.y, p.z);
        printer.name = std::string("Shop ") + p.type + std::to_string(p.x);
        printer.materialCodes = {"PETG"};
        printer.marginX = p.marginX;
        rig.workspace.usePrinter(printer);
        EXPECT_EQ(rig.workspace.models().printer(), printer) << printer.name;
        EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.x, float(p.x) / 2.0f) << printer.name;
        EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.z, float(p.z)) << printer.name;
        EXPECT_EQ(rig.task(), indices({0, 1, 2})) << printer.name << ": the plate is laid anew";
    }
}

// With no printer selected any more, jobs are prepared for the default plate and the plate stays as it is.
TEST(PrintWorkspace, DroppedPrinterLeavesThePlate)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    rig.workspace.usePrinter(selectedPrinter("SMALL", 200, 200, 80));
    EXPECT_FLOAT_EQ(rig.workspace.models().getPlateSize().width, 200.0f);
    rig.workspace.dropPrinter();
    EXPECT_FALSE(rig.workspace.models().printer().selected);
    EXPECT_FLOAT_EQ(rig.workspace.models().getPlateSize().width, 600.0f);
    EXPECT_FLOAT_EQ(rig.workspace.volume().box()._max.x, 100.0f);
    EXPECT_EQ(rig.task(), indices({0, 1, 2}));
}

// Dropping a job deletes its files; the slicer's configuration stays.
TEST(PrintWorkspace, TempFilesOfTheCommittedTaskAreRemoved)
{
    WorkspaceRig rig;
    rig.enter(threeLetters());
    testsupport::TempDir folder;
    const std::string root = folder.path().string() + "/";
    rig.workspace.removeTempFiles(root);
    rig.workspace.commitTask();
    const print::JobFiles files(root, rig.workspace.models().tasks().front());
    std::vector<std::string> written = files.temporaryFiles();
    written.push_back(files.config());
    for (const std::string& file : written)
        std::ofstream(file) << "x";
    rig.workspace.removeTempFiles(root);
    for (const std::string& file : files.temporaryFiles())
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(files.config()));
}

} // namespace

// After slicing in contour mode with a brim, the task's box grown by 2 mm in x and y is checked against the
// volume: a letter 1 mm inside the right edge sticks out, one 3 mm inside does not; in STL mode (the slicer
// makes the brim) or without a brim nothing is checked.
TEST(PrintWorkspace, BrimBoundsGrowTheTaskBoxByTwoMillimetresInContourModeOnly)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 30)});
    LetterModel& letter = rig.workspace.models().letters()[0];
    const float plateRight = rig.workspace.volume().box()._max.x;
    const auto moveRightEdgeTo = [&](float x) {
        letter.translate(engine::Vec3(x - letter.body.getAABB()._max.x, 0.0f, 0.0f), false);
        rig.workspace.updateSceneBounds();
        ASSERT_FALSE(rig.workspace.volume().outOfVolume());
    };
    const auto rightFaceShown = [&] {
        const auto& vertices = rig.workspace.volume().faceVertices();
        return vertices[BuildVolume::RIGHT * 4].colour == BuildVolume::OUT_OF_VOLUME_COLOUR;
    };

    struct Case {
        float inside;
        int slicerMode;
        bool brim;
        bool out;
    };
    for (const Case& c : {Case{1.0f, 0, true, true}, Case{3.0f, 0, true, false}, Case{1.0f, 1, true, false},
                          Case{1.0f, 0, false, false}}) {
        moveRightEdgeTo(plateRight - c.inside);
        EXPECT_EQ(rig.workspace.checkBrimBounds(c.slicerMode, c.brim), c.out) << c.inside << " " << c.slicerMode;
        EXPECT_EQ(rig.workspace.volume().outOfVolume(), c.out);
        EXPECT_EQ(rightFaceShown(), c.out);
    }
}
