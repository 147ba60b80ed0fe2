// The plate's letters and the current task: placement, tasks by name, commit and the next task.
#include "print/WorkspaceFakes.h"

#include "print/plate/PlateModels.h"

#include <gtest/gtest.h>

using printtest::indices;
using printtest::namedBox;
using printtest::WorkspaceRig;

namespace {

// The lower left bottom corner of the letters' common box.
engine::Vec3 commonCorner(const std::vector<LetterModel>& letters)
{
    // Merging every letter's box gives their common box, and its minimum is the corner that
    // placement moves.
    engine::AABB box;
    for (const LetterModel& letter : letters)
        box.merge(letter.body.getAABB());
    return box._min;
}

} // namespace

// The letters keep their layout; their common box goes to the front left inside half the margins, on the bed.
TEST(PlateModels, PlacementMovesTheCommonBoxToTheFrontLeftCorner)
{
    // The bed is centred on the origin and the corner is inset by half the margins. For 600 × 600
    // with margins 60 and 50: -300 + 30 = -270 and -300 + 25 = -275. For 301 × 201 with margins 61
    // and 51: -150.5 + 30.5 = -120 and -100.5 + 25.5 = -75.
    struct Case {
        int width, depth, marginX, marginY;
        engine::Vec3 corner;
    };
    for (const Case& c : {Case{600, 600, 60, 50, {-270, -275, 0}}, Case{301, 201, 61, 51, {-120, -75, 0}}}) {
        // The task suffix "05" checked below comes from this fixed random value.
        printtest::FixedRandom random(5);
        print::PlateModels models(random);
        print::PrinterContext printer;
        printer.volumeX = c.width;
        printer.volumeY = c.depth;
        printer.marginX = c.marginX;
        printer.marginY = c.marginY;
        models.setPrinter(printer);
        LetterModel raised = namedBox("B", 10, 40, 30, 12);
        // Lifting B by 5 mm does not change the expected corner z of 0, because A still rests on
        // the bed.
        raised.translate(engine::Vec3(0, 0, 5), false);
        raised.holePoints = {{45, 35}};
        models.setLetters({namedBox("A", 20, -10, 20), raised});
        models.refreshModels();

        const engine::Vec3 corner = commonCorner(models.letters());
        EXPECT_FLOAT_EQ(corner.x, c.corner.x) << c.width;
        EXPECT_FLOAT_EQ(corner.y, c.corner.y) << c.width;
        EXPECT_FLOAT_EQ(corner.z, 0.0f) << c.width;
        // Before placement the letters' common box starts at (-10, 20, 0). B's hole point must
        // move by the same amount as the corner.
        const engine::Vec3 shift = c.corner - engine::Vec3(-10, 20, 0);
        EXPECT_FLOAT_EQ(models.letters()[1].holePoints[0].x, 45 + shift.x);
        EXPECT_FLOAT_EQ(models.letters()[1].holePoints[0].y, 35 + shift.y);
        EXPECT_FLOAT_EQ(models.taskBox()._min.x, c.corner.x);
        EXPECT_EQ(models.currentTask().name, "Task00");
        EXPECT_EQ(models.currentTask().suffix, "05");
    }
}

// An unselected printer leaves the plate at 600 wide and 100 high, whatever its volume says. Only
// a selected printer's volume sizes the plate.
TEST(PlateModels, PlateSizeFollowsOnlyASelectedPrinter)
{
    printtest::FixedRandom random(0);
    print::PlateModels models(random);
    print::PrinterContext printer;
    printer.volumeX = 200;
    printer.volumeY = 150;
    printer.volumeZ = 120;
    models.setPrinter(printer);
    EXPECT_EQ(models.getPlateSize().width, 600.0f);
    EXPECT_EQ(models.getPlateSize().height, 100.0f);
    printer.selected = true;
    models.setPrinter(printer);
    EXPECT_EQ(models.getPlateSize().width, 200.0f);
    EXPECT_EQ(models.getPlateSize().depth, 150.0f);
    EXPECT_EQ(models.getPlateSize().height, 120.0f);
}

// Every visit starts without committed tasks and with every letter checked in the current task.
TEST(PlateModels, EnteringPutsEveryLetterIntoTheCurrentTask)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 10), namedBox("B", 10, 20), namedBox("C", 10, 40)});
    // A committed task is made first, so the next enter can be seen to clear the committed tasks.
    rig.workspace.commitTask();
    ASSERT_EQ(rig.workspace.models().tasks().size(), 1u);

    rig.workspace.enter();
    const print::PlateModels& models = rig.workspace.models();
    EXPECT_TRUE(models.tasks().empty());
    EXPECT_EQ(rig.task(), indices({0, 1, 2}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(models.isChecked(i));
        EXPECT_TRUE(rig.letter(i).taskFlag);
    }
    EXPECT_TRUE(models.printable());
}

// Unchecking letters 1 and 3 before the commit leaves letters 0 and 2 in the committed task, which
// takes the name Task00 and raises the counter to 1.
TEST(PlateModels, CommitThenNextTaskLeavesExactlyTheLettersNotCommitted)
{
    WorkspaceRig rig;
    rig.enter({namedBox("A", 10), namedBox("B", 10, 20), namedBox("C", 10, 40), namedBox("D", 10, 60)});
    rig.workspace.onTreeCheckItem(1, false);
    rig.workspace.onTreeCheckItem(3, false);
    rig.workspace.commitTask();
    const print::PlateModels& models = rig.workspace.models();
    ASSERT_EQ(models.tasks().size(), 1u);
    EXPECT_EQ(models.tasks()[0].modelIndices, indices({0, 2}));
    EXPECT_TRUE(models.tasks()[0].hasModels);
    EXPECT_EQ(models.tasks()[0].name, "Task00");
    EXPECT_EQ(models.taskCounter(), 1);

    // Starting the next task clears the committed list. It builds a task named Task01 from exactly
    // the letters that were left out, and only those letters are checked and flagged.
    rig.workspace.startNextTask();
    EXPECT_TRUE(models.tasks().empty());
    EXPECT_EQ(rig.task(), indices({1, 3}));
    EXPECT_EQ(models.currentTask().name, "Task01");
    const bool inTask[] = {false, true, false, true};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(models.isChecked(i), inTask[i]) << i;
        EXPECT_EQ(rig.letter(i).taskFlag, inTask[i]) << i;
    }

    // Without a committed task in between, a second call keeps letters 1 and 3.
    rig.workspace.startNextTask();
    EXPECT_EQ(rig.task(), indices({1, 3})) << "without a committed task nothing changes";
}

// The task's colour block comes from the tallest letter that joins, and on removal from the letter before
// the one leaving.
TEST(PlateModels, ColourBlocksAreHandedOverAsLettersJoinAndLeave)
{
    WorkspaceRig rig;
    LetterModel tall = namedBox("T", 10, 20, 0, 30);
    // T is 30 mm tall, so a first band at the fraction 0.5 should give a task band of 15 mm.
    tall.bandFraction[0] = 0.5f;
    tall.bandExtruder[0] = 1;
    tall.topFillMark = 2.5f;
    tall.leanOn = true;
    rig.enter({namedBox("A", 10), tall, namedBox("B", 10, 40, 0, 20)});
    const print::PrintTask& task = rig.workspace.models().currentTask();
    EXPECT_FLOAT_EQ(task.totalHeight(), 20.0f) << "the last letter placed";

    // All letters are unchecked first, so the task's height block is built only by the additions
    // that follow.
    rig.workspace.onTreeCheckAll(false);
    print::PlateModels& models = rig.workspace.models();
    models.addLetterToTask(0);
    models.addLetterToTask(1);
    // 0.5 × 30 = 15. The band's extruder, the top fill mark and the lean flag are taken over from
    // T as well.
    EXPECT_FLOAT_EQ(task.bandHeights[0], 15.0f);
    EXPECT_EQ(task.bandExtruders[0], 1);
    EXPECT_FLOAT_EQ(task.letterMarks.topFillMark, 2.5f);
    EXPECT_TRUE(task.letterFlags[0]);
    models.addLetterToTask(2);
    EXPECT_FLOAT_EQ(task.totalHeight(), 30.0f) << "a lower letter keeps the block";

    // Removing B, the last letter added, hands the block over from T, which comes before B.
    // Removing T then hands it over from A, whose height is 10.
    models.removeLetterFromTask(2);
    EXPECT_FLOAT_EQ(task.totalHeight(), 30.0f) << "handed over from T, the letter before";
    models.removeLetterFromTask(1);
    EXPECT_FLOAT_EQ(task.totalHeight(), 10.0f) << "handed over from A";
}

TEST(PlateModels, LettersMoreThanAHundredthOfAMillimetreUpFloat)
{
    struct Case {
        float lowest;
        bool floating;
    };
    // The cut-off is strict: a letter lifted by 0.01 mm still counts as on the bed, while 0.011 mm
    // counts as floating.
    for (const Case& c : {Case{0.0f, false}, Case{0.01f, false}, Case{0.011f, true}}) {
        const std::vector<LetterModel> letters = {printtest::boxLetter("A", 10, 5), printtest::boxLetter("B", 10, 8, c.lowest)};
        EXPECT_EQ(print::hasFloatingModel(letters, printtest::task(2, 8)), c.floating) << c.lowest;
        // With task(1, 8), none of the cases is reported as floating, not even B at 0.011 mm.
        EXPECT_FALSE(print::hasFloatingModel(letters, printtest::task(1, 8))) << c.lowest;
    }
    // No letters and a default task give false.
    EXPECT_FALSE(print::hasFloatingModel({}, print::PrintTask()));
}
