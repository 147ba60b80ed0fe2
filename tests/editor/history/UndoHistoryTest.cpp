/*
 * Tests the undo history: UndoCommands records steps into an UndoRedoManager, and on undo and redo
 * writes them back into the document while reporting to EditorSceneFake, whose calls, changes and
 * button flags the tests inspect. A step is a list of records (outlines, view, letters, sketch). A
 * letter record carries a geometry mask saying which letters include their meshes, and a restore
 * finds missing geometry by searching other steps. The history keeps at most 21 steps, and the
 * tests check how geometry survives when the oldest step is dropped and how node changes are
 * classed.
 */
#include "editor/history/UndoCommands.h"
#include "editor/history/UndoRedoManager.h"
#include "support/FreshDocument.h"

#include "support/EditorSceneFake.h"

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::EditorSceneFake;
using testsupport::letterWithBody;
using testsupport::tetrahedron;
using testsupport::triangle;

using namespace editor;

namespace {

class UndoHistoryTest : public ::testing::Test {
protected:
    AppDocument& document = testsupport::freshDocument();
    UndoRedoManager history;
    EditorSceneFake scene{document};
    // Members start in declaration order, so scene and undo must stay after the document they are
    // built from, and undo after scene.
    UndoCommands undo{scene, scene, document, history};

    std::vector<LetterModel>& letters() { return document.letters.letters; }

    // Gives the op of the first change the scene recorded for this id, or -1 when there is none.
    int opOf(int32_t id) const
    {
        for (const ModelChange& change : scene.changes)
            if (change.id == id)
                return change.op;
        return -1;
    }

    // A step of one letter record made by hand: each letter with or without its geometry.
    static UndoRedoManager::Step letterStep(const LetterList& list, std::vector<bool> mask)
    {
        auto record = std::make_unique<ModelUndoRedoData>();
        // mask[i] decides whether letter i's geometry goes into the record.
        snapshotModels(*record, list, std::move(mask));
        UndoRedoManager::Step step;
        step.push_back(std::move(record));
        return step;
    }

    // Gives the first letter record of a step; throws when there is none, so a test fails instead
    // of using a bad reference.
    const ModelUndoRedoData& letterRecordOf(int stepIndex) const
    {
        for (const auto& record : history.step(stepIndex))
            if (const auto* model = dynamic_cast<const ModelUndoRedoData*>(record.get()))
                return *model;
        throw std::runtime_error("no letter record");
    }
};

TEST_F(UndoHistoryTest, ClonesAreDeepAndNeverShareTheAttachment)
{
    ModelUndoRedoData original;
    original.id = 4;
    original.attachment = std::make_unique<ClipPathUndoRedoData>();
    letters().push_back(letterWithBody(1, tetrahedron(0)));
    snapshotModels(original, document.letters, {true});

    // The clone is deep: changing its positions leaves the original at (0, 0, 0), and the
    // attachment stays with the original only.
    auto copy = original.clone();
    auto& cloned = dynamic_cast<ModelUndoRedoData&>(*copy);
    cloned.models[0].body.positions[0] = engine::Vec3(99, 99, 99);

    EXPECT_EQ(cloned.id, 4);
    EXPECT_EQ(cloned.attachment, nullptr);
    EXPECT_EQ(original.models[0].body.positions[0], engine::Vec3(0, 0, 0));
    ASSERT_NE(original.attachment, nullptr);
}

TEST_F(UndoHistoryTest, AssignCopiesOnlyWhatEachRecordAllows)
{
    ViewDirUndoRedoData view;
    ViewDirUndoRedoData otherView;
    otherView.mode = 101;
    otherView.cameraDistance = 80.0f;
    // assign takes the mode but not the camera distance.
    view.assign(otherView);
    EXPECT_EQ(view.mode, 101);
    EXPECT_EQ(view.cameraDistance, 0.0f);

    ModelUndoRedoData models;
    ClipPathUndoRedoData outlines;
    outlines.id = 9;
    // From a record of another type, assign changes neither the type name nor the id.
    models.assign(outlines);
    EXPECT_EQ(models.typeName, "ModelUndoRedoData");
    EXPECT_EQ(models.id, -1);

    ModelUndoRedoData source;
    source.toolMode = 100;
    source.id = 3;
    // From its own type, assign copies toolMode yet still leaves id at -1.
    models.assign(source);
    EXPECT_EQ(models.toolMode, 100);
    EXPECT_EQ(models.id, -1);
}

TEST_F(UndoHistoryTest, KeepsTwentyOneStepsAndDropsTheRedoBranchOnPush)
{
    // 22 pushes into a 21-step history drop the first step and leave the cursor on the last index,
    // 20.
    for (int i = 0; i < 22; ++i)
        undo.recordOutlinesAndLetters({}, 102);
    EXPECT_EQ(history.stepCount(), 21);
    EXPECT_EQ(history.cursor(), 20);

    undo.onBtnUndo();
    undo.onBtnUndo();
    EXPECT_TRUE(scene.redoEnabled);
    // Two undos leave the cursor at 18; the push drops steps 19 and 20 and appends one, giving 20
    // steps, cursor 19 and nothing to redo.
    undo.recordOutlinesAndLetters({}, 102);
    EXPECT_EQ(history.stepCount(), 20);
    EXPECT_EQ(history.cursor(), 19);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(scene.redoEnabled);
    EXPECT_TRUE(scene.undoEnabled);
}

TEST_F(UndoHistoryTest, UntouchedLetterGetsItsGeometryBackAfterThirtyPushes)
{
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    letters().push_back(letterWithBody(1, triangle(0)));
    undo.pushInitialUndoState();
    // Only letter 1 is recorded with geometry; after 30 pushes the initial step is gone, yet the
    // new oldest step now holds letter 0's geometry.
    for (int i = 0; i < 29; ++i)
        undo.recordOutlinesAndLetters({1}, 102);
    ASSERT_EQ(history.stepCount(), 21);
    EXPECT_TRUE(letterRecordOf(0).geometryMask[0]);

    letters()[0].body.vertices.clear();
    letters()[0].body.faces.clear();
    // The step undone to has letter 0 without geometry, so its mesh comes from the oldest step: 4
    // vertices, 4 faces and rebuilt edges, as a REPLACE since the counts changed from 0.
    undo.onBtnUndo();

    EXPECT_EQ(letters()[0].body.vertices.size(), 4u);
    EXPECT_EQ(letters()[0].body.faces.size(), 4u);
    EXPECT_FALSE(letters()[0].body.edges.empty());
    EXPECT_EQ(opOf(0), ModelChange::REPLACE);
}

TEST_F(UndoHistoryTest, ChangedBandSurvivesTheDropOfTheOldestStep)
{
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    letters()[0].bandFraction[0] = 0.3f;
    undo.pushInitialUndoState();
    letters()[0].bandFraction[0] = 0.7f;
    // recordLetters(-1) stores no letter's geometry, as the initial-step test shows with mask
    // {false, false}.
    undo.recordLetters(-1);
    for (int i = 0; i < 20; ++i)
        undo.recordLetters(-1);

    // 1 + 1 + 20 = 22 pushes drop the initial step, so the oldest step is the one after the
    // change; it gains full geometry and keeps the band at 0.7, not the dropped 0.3.
    const ModelUndoRedoData& oldest = letterRecordOf(0);
    EXPECT_TRUE(oldest.geometryMask[0]);
    EXPECT_FLOAT_EQ(oldest.models[0].bandFraction[0], 0.7f);
    EXPECT_EQ(oldest.models[0].body.positions.size(), 4u);
}

TEST_F(UndoHistoryTest, NodeChangesOfUndoneDeleteExtrudeAndEdits)
{
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    letters().push_back(letterWithBody(1, tetrahedron(20)));
    undo.pushInitialUndoState();

    letters().erase(letters().begin() + 1); // delete letter 1
    undo.recordOutlinesAndLetters({}, 102);
    // Undoing the delete brings letter 1 back as ADD; letter 0 keeps its vertex and face counts,
    // so it only needs a REBUILD.
    undo.onBtnUndo();
    EXPECT_EQ(opOf(1), ModelChange::ADD);
    EXPECT_EQ(opOf(0), ModelChange::REBUILD); // same vertex and face counts
    ASSERT_EQ(letters().size(), 2u);
    EXPECT_EQ(letters()[1].body.vertices[0].position, engine::Vec3(20, 0, 0));

    letters().push_back(letterWithBody(5, triangle(1))); // extrude a new letter
    undo.recordOutlinesAndLetters({2}, 102);
    // Undo removes the letter that the newer step added.
    undo.onBtnUndo();
    EXPECT_EQ(opOf(5), ModelChange::REMOVE);
    EXPECT_EQ(letters().size(), 2u);

    // The triangle's counts differ from the tetrahedron's, so undo must REPLACE the body.
    letters()[0].body = triangle(2); // a size change with other counts
    undo.recordLetters(0);
    undo.onBtnUndo();
    EXPECT_EQ(opOf(0), ModelChange::REPLACE);
    EXPECT_EQ(letters()[0].body.vertices.size(), 4u);
    // Undo ends by applying the collected model changes, and sets the transform mode to 0 on the
    // way.
    EXPECT_EQ(scene.calls.back(), "applyModelChanges");
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "setTransformMode 0"), scene.calls.end());
}

// Step 1 holds the letter twice: first with geometry G1, then without. Redo looks for the second from the
// step before (G0); undo from the restored step itself (G1).
TEST_F(UndoHistoryTest, RedoSearchesFromTheStepBeforeAndUndoFromTheRestoredStep)
{
    LetterList g0;
    g0.letters.push_back(letterWithBody(0, tetrahedron(0)));
    LetterList g1;
    g1.letters.push_back(letterWithBody(0, tetrahedron(50)));
    history.pushStep(letterStep(g0, {true}));
    auto twice = letterStep(g1, {true});
    twice.push_back(std::move(letterStep(g1, {false})[0]));
    history.pushStep(std::move(twice));
    // Step 2 stores the letter without geometry, so both undo and redo must search other steps for
    // it.
    history.pushStep(letterStep(g1, {false}));

    undo.onBtnUndo(); // to step 1
    // Step 1's own first record holds G1, whose first vertex is at x 50.
    EXPECT_EQ(letters()[0].body.vertices[0].position.x, 50.0f);
    undo.onBtnUndo(); // to step 0
    undo.onBtnRedo(); // to step 1 again
    // Redo starts its search at step 0 and finds G0, so x is 0.
    EXPECT_EQ(letters()[0].body.vertices[0].position.x, 0.0f);
}

TEST_F(UndoHistoryTest, LettersOnlyStepsKeepAndShowTheOutlines)
{
    document.sourceOutlines = {{{{0, 0}, {10000, 0}, {0, 5000}}}};
    document.workingOutlines = {{{0, 0}, {10, 0}, {0, 5}}};
    document.outlineScale = 2.0f;
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    undo.pushInitialUndoState();
    letters()[0].leanAngle = 5.0f;
    undo.recordLetters(0);
    EXPECT_TRUE(scene.modified);

    undo.onBtnUndo();
    EXPECT_EQ(document.workingOutlines.size(), 1u);
    ASSERT_EQ(scene.drawnOutlines.size(), 1u);
    // Drawn outlines are the working ones times outlineScale: (10, 0) by 2 gives (20, 0), while
    // the document keeps its single working outline.
    EXPECT_EQ(scene.drawnOutlines[0][1], engine::Vec2(20, 0));
    EXPECT_EQ(letters()[0].leanAngle, 0.0f);

    undo.onBtnRedo();
    EXPECT_EQ(document.workingOutlines.size(), 1u);
    ASSERT_EQ(scene.drawnOutlines.size(), 1u);
    // Redo draws the same scaled outline: (0, 5) by 2 is (0, 10).
    EXPECT_EQ(scene.drawnOutlines[0][2], engine::Vec2(0, 10));
    EXPECT_EQ(letters()[0].leanAngle, 5.0f);
    EXPECT_TRUE(scene.modified);
}

TEST_F(UndoHistoryTest, RestoredOutlineRecordsShowTheirScaleAndEmptyOnesDisableTheCommands)
{
    ClipPathUndoRedoData empty;
    // An empty outline record turns the outline commands off and shows zero sizes.
    const OutlineView none = restoreOutlineState(empty, document);
    EXPECT_FALSE(none.commandsEnabled);
    EXPECT_EQ(none.lengthText, "0.000");
    EXPECT_EQ(none.widthText, "0.000");

    ClipPathUndoRedoData scaled;
    scaled.sourceOutlines = {{{{0, 0}, {12500, 0}, {0, 4000}}}};
    scaled.sourceCharacters = {"A"};
    scaled.workingOutlines = {{{0, 0}, {12.5f, 0}, {0, 4}}};
    scaled.outlineScale = 2.0f;
    const OutlineView view = restoreOutlineState(scaled, document);
    EXPECT_TRUE(view.commandsEnabled);
    // The size texts are the working extent times the scale: 12.5 × 2 = 25 and 4 × 2 = 8.
    EXPECT_EQ(view.lengthText, "25.000");
    EXPECT_EQ(view.widthText, "8.000");
    EXPECT_EQ(view.drawn[0][1], engine::Vec2(25, 0));
    // The document keeps the unscaled working points and takes the record's scale; the bounds also
    // stay unscaled at 12.5.
    EXPECT_EQ(document.workingOutlines[0][1], engine::Vec2(12.5f, 0));
    EXPECT_EQ(document.outlineScale, 2.0f) << "the outlines are built at their recorded scale";
    EXPECT_EQ(document.sourceCharacters, scaled.sourceCharacters);
    EXPECT_EQ(view.bounds.z, 12.5f);
}

TEST_F(UndoHistoryTest, InitialStepRecordsOutlinesViewAndEveryLetter)
{
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    letters().push_back(letterWithBody(3, triangle(0)));
    scene.state.toolMode = 101;
    scene.state.cameraDistance = 420.0f;
    undo.pushInitialUndoState();

    const auto& step = history.step(0);
    // The initial step holds three records in order: outlines, view, then letters with every
    // letter's geometry and the tool mode.
    ASSERT_EQ(step.size(), 3u);
    EXPECT_EQ(step[0]->typeName, "ClipPathUndoRedoData");
    const auto& view = dynamic_cast<const ViewDirUndoRedoData&>(*step[1]);
    EXPECT_EQ(view.mode, 101);
    EXPECT_EQ(view.cameraDistance, 420.0f);
    const auto& models = dynamic_cast<const ModelUndoRedoData&>(*step[2]);
    EXPECT_EQ(models.geometryMask, (std::vector<bool>{true, true}));
    EXPECT_EQ(models.toolMode, 101);
    // With only one step there is nothing to undo or redo, so both buttons stay off.
    EXPECT_FALSE(scene.undoEnabled);
    EXPECT_FALSE(scene.redoEnabled);

    undo.recordLetters(-1);
    EXPECT_EQ(letterRecordOf(1).geometryMask, (std::vector<bool>{false, false}));
    scene.state.cameraDistance = 90.0f;
    undo.onBtnUndo();
    // Undoing to step 0 restores the camera distance from its view record.
    EXPECT_EQ(scene.state.cameraDistance, 420.0f);
}

TEST_F(UndoHistoryTest, GizmoSnapshotStoresTheSelectedLetterOnly)
{
    letters().push_back(letterWithBody(0, tetrahedron(0)));
    letters().push_back(letterWithBody(1, triangle(0)));
    scene.state.selectedIndex = 1;
    scene.state.toolMode = 100;
    undo.pushUndoSnapshot();

    ASSERT_EQ(history.step(0).size(), 2u);
    // The step holds two records, and only the selected letter, index 1, has geometry.
    EXPECT_EQ(letterRecordOf(0).geometryMask, (std::vector<bool>{false, true}));
    EXPECT_EQ(letterRecordOf(0).toolMode, 100);
    EXPECT_TRUE(scene.undoEnabled);
}

TEST_F(UndoHistoryTest, SketchRecordsReturnToTheDragToolWhenTheCurveHasPoints)
{
    // The history is not cleared between runs, so the second run pushes on top of the first's
    // steps.
    for (size_t points : {0u, 2u}) {
        scene.calls.clear();
        auto sketch = std::make_unique<SketchUndoRedoData>();
        sketch->curve.points.resize(points);
        UndoRedoManager::Step step;
        step.push_back(std::move(sketch));
        history.pushStep(std::move(step));
        undo.recordOutlinesAndLetters({}, 102);
        undo.onBtnUndo();
        const bool dragTool = std::find(scene.calls.begin(), scene.calls.end(), "onBtnDragCtrl") != scene.calls.end();
        // The sketch record is restored in the second scene call; the drag tool follows only when
        // the curve has points.
        EXPECT_EQ(scene.calls[1], "restoreSketch");
        EXPECT_EQ(dragTool, points > 0);
    }
}

TEST_F(UndoHistoryTest, NothingMovesWhileBusyOrAtTheEnds)
{
    // With a single step there is nothing to undo or redo, so the cursor stays at 0 and the scene
    // is never called.
    undo.recordOutlinesAndLetters({}, 102);
    undo.onBtnUndo();
    undo.onBtnRedo();
    EXPECT_EQ(history.cursor(), 0);
    EXPECT_TRUE(scene.calls.empty());

    undo.recordOutlinesAndLetters({}, 102);
    // While busy, undo is refused even though a step is there to go back to.
    document.busy = true;
    undo.onBtnUndo();
    EXPECT_EQ(history.cursor(), 1);
    EXPECT_TRUE(scene.calls.empty());
}

} // namespace
