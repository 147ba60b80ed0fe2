// The editor scene's undo history and project files: steps recorded through the scene's recorder, undone and
// redone with the tool bar's buttons and Ctrl+Z / Ctrl+Y, and a design saved and opened again through the
// More menu, with a file that cannot be read leaving the scene as it was.
#include "EditorSceneTest.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "editor/MainScene.h"
#include "editor/history/OutlineView.h"
#include "editor/history/UndoRedoManager.h"
#include "editor/history/UndoStepRecorder.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawNode3D.h"
#include "engine/ui/Layout.h"
#include "geometry/LetterFixtures.h"

#include "editor/view/TransformModes.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using engine::Vec2;
using engine::Vec3;

using namespace editor;

namespace {

using scenetest::boxLetter;

// Width along x of the letter body's bounding box. The tests expect 10 for an unchanged box
// letter, 20 after one doubling and 30 after a tripling.
float widthOf(const LetterModel& letter) { return letter.body.getAABB().getSize().x; }

// Builds history steps the way the editor records them. Each recorder call adds one step after the
// initial one, so step counts can be traced by hand.
class MainSceneHistoryTest : public scenetest::EditorSceneTest {
protected:
    // Shows the editor as the active window, so that its keys reach it.
    void activate()
    {
        scene->resize(1920, 1080);
        scene->show();
        // The Ctrl+Z and Ctrl+Y clicks in the tests only reach the editor's shortcuts when its
        // window is active. The assertion stops the test if activation never comes.
        QApplication::setActiveWindow(scene.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(scene.get()));
    }
    std::vector<LetterModel>& letters() { return document.letters.letters; }
    // A letter counts as drawn when the letter node has a child tagged with that letter's id.
    bool hasSprite(int id) const { return letterNode()->getChildByTag(id) != nullptr; }
    // Outlines count as drawn as soon as the outline node holds any vertex; an emptied node has a
    // count of zero.
    bool outlinesDrawn() const { return outlineNode()->vertexCount > 0; }
    QString lengthText() const { return widget<QLineEdit>("TFLength")->text(); }

    // An outline drawing imported: a 20 x 10 mm triangle as the outlines, recorded as the import records it.
    void importOutlines()
    {
        // The source triangle uses coordinates 1000 times those of the working one (20000 against
        // 20), matching the 20 mm length the tests read back as "20.000".
        document.sourceOutlines = {{{{0, 0}, {20000, 0}, {0, 10000}}}};
        document.workingOutlines = {{Vec2(0, 0), Vec2(20, 0), Vec2(0, 10)}};
        // The outline view is shown before the step is recorded. The step is recorded with an
        // empty list of letter indices.
        design().showOutlineView(makeOutlineView(document.workingOutlines, 1.0f, true));
        scene->undoRecorder().recordOutlinesAndLetters({}, editor::TOOL_MOVE);
    }
    // A letter added beside the outlines, recorded with its geometry.
    void addLetter()
    {
        letters().push_back(boxLetter(0, "A"));
        letterNode()->addModel(letters().back());
        // Index 0 is the position of the letter just pushed, since the list was empty before.
        scene->undoRecorder().recordOutlinesAndLetters({0}, editor::TOOL_MOVE);
    }
    void widenLetterBy(float factor)
    {
        engine::Mat4 scale;
        engine::Mat4::createScale(Vec3(factor, 1, 1), &scale);
        // Scaling by (factor, 1, 1) around the centre changes only the x extent. A 10 wide box
        // letter becomes 10 × factor wide: 20 for 2 and 30 for 3.
        letters()[0].transformAroundCentre(scale, true);
    }
    // The letter made twice as wide, recorded as a letter-only step.
    void widenLetter()
    {
        widenLetterBy(2.0f);
        // A letter-only step for index 0. Undoing or redoing it must leave the outlines drawn, as
        // the test checks.
        scene->undoRecorder().recordLetters(0);
    }

    // Both are process-wide singletons; the fixture only holds references to them.
    AppDocument& document = *AppDocument::getInstance();
    UndoRedoManager& history = UndoRedoManager::getInstance();
};

TEST_F(MainSceneHistoryTest, StepsAreUndoneAndRedoneWithTheButtonsAndTheKeys)
{
    build();
    // A freshly built editor holds exactly one step, and with nothing to undo or redo both buttons
    // start disabled.
    EXPECT_EQ(history.stepCount(), 1) << "the initial step";
    EXPECT_FALSE(widget<QPushButton>("BtnUndo")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("BtnRedo")->isEnabled());
    activate();

    importOutlines();
    addLetter();
    widenLetter();
    // Initial step plus import, added letter and widening: 1 + 3 = 4.
    EXPECT_EQ(history.stepCount(), 4);
    EXPECT_TRUE(design().isModified());
    EXPECT_TRUE(widget<QPushButton>("BtnUndo")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("BtnRedo")->isEnabled());

    // The first undo reverts only the widening, so the width goes back from 20 to 10 and the
    // letter and outlines stay.
    widget<QPushButton>("BtnUndo")->click();
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_FLOAT_EQ(widthOf(letters()[0]), 10.0f);
    EXPECT_TRUE(hasSprite(0));
    EXPECT_TRUE(outlinesDrawn()) << "a letters-only step keeps the outlines shown";
    EXPECT_EQ(lengthText(), "20.000");
    EXPECT_TRUE(widget<QPushButton>("BtnRedo")->isEnabled());

    QTest::keyClick(scene.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(letters().empty());
    EXPECT_FALSE(hasSprite(0));
    EXPECT_TRUE(outlinesDrawn());
    EXPECT_TRUE(engine::findWidget<QPushButton>(scene.get(), "ButtonExtrude")->isEnabled());

    // The third undo returns to the initial step: no outlines, length "0.000", extrude disabled
    // and the design no longer modified.
    QTest::keyClick(scene.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document.sourceOutlines.empty());
    EXPECT_FALSE(outlinesDrawn());
    EXPECT_EQ(lengthText(), "0.000");
    EXPECT_FALSE(engine::findWidget<QPushButton>(scene.get(), "ButtonExtrude")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("BtnUndo")->isEnabled());
    EXPECT_FALSE(design().isModified()) << "the empty design";
    // A further undo at the first step changes nothing and the cursor stays at 0.
    QTest::keyClick(scene.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(history.cursor(), 0) << "nothing before the first step";

    // One click and two Ctrl+Y redo the three steps in order: import, letter, widening. That
    // brings the width back to 20 and leaves redo disabled.
    widget<QPushButton>("BtnRedo")->click();
    EXPECT_EQ(document.sourceOutlines.size(), 1u);
    EXPECT_EQ(lengthText(), "20.000");
    QTest::keyClick(scene.get(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(scene.get(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_FLOAT_EQ(widthOf(letters()[0]), 20.0f);
    EXPECT_TRUE(hasSprite(0));
    EXPECT_TRUE(outlinesDrawn()) << "redo of a letters-only step keeps the outlines shown";
    EXPECT_FALSE(widget<QPushButton>("BtnRedo")->isEnabled());
    EXPECT_TRUE(design().isModified());
}

TEST_F(MainSceneHistoryTest, AnUndoneDeleteGetsItsSpriteBackAndTheSelectionIsCleared)
{
    // Tag 3 is given so that the sprite check can tell this letter's sprite by its id.
    letters().push_back(boxLetter(3, "A"));
    build();
    letterView().setSelectedIndex(0);
    const LetterModel deleted = letters()[0];
    // Only the sprite is removed here; the letter entry itself stays in the list. The step is then
    // recorded in the view's current tool mode.
    letterNode()->removeModel(deleted.id);
    scene->undoRecorder().recordOutlinesAndLetters({}, letterView().toolMode());
    ASSERT_FALSE(hasSprite(3));

    widget<QPushButton>("BtnUndo")->click();
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_EQ(letters()[0].name, "A");
    EXPECT_TRUE(hasSprite(3));
    // Undo restores the sprite and resets the selection to -1, even though index 0 was selected
    // before.
    EXPECT_EQ(letterView().selectedIndex(), -1);
}

TEST_F(MainSceneHistoryTest, TheEndOfAGizmoDragIsAStepOfTheSelectedLetter)
{
    letters().push_back(boxLetter(0, "A"));
    build();
    letterView().setSelectedIndex(0);
    widenLetterBy(3.0f);
    // Called through the BaseScene interface, as the end of a gizmo drag calls it. The resulting
    // step count of 2 is the initial step plus this one.
    static_cast<BaseScene&>(*scene).pushUndoSnapshot();
    EXPECT_EQ(history.stepCount(), 2);
    EXPECT_TRUE(design().isModified());

    widget<QPushButton>("BtnUndo")->click();
    EXPECT_FLOAT_EQ(widthOf(letters()[0]), 10.0f);
    widget<QPushButton>("BtnRedo")->click();
    EXPECT_FLOAT_EQ(widthOf(letters()[0]), 30.0f);
}

TEST_F(MainSceneHistoryTest, ASavedDesignOpensAgainAndAnUnreadableFileChangesNothing)
{
    testsupport::TempDir folder;
    letters().push_back(boxLetter(5, "A"));
    document.sourceOutlines = {{{{0, 0}, {20000, 0}, {0, 10000}}}};
    document.workingOutlines = {{Vec2(0, 0), Vec2(20, 0), Vec2(0, 10)}};
    build();
    design().setModified(true);

    // The chooser answer has no extension; saving adds ".lmx", which is the file checked next.
    dialogs.answers = {folder.file("sign")};
    click("BtnSave");
    const std::string saved = folder.file("sign.lmx");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(design().isModified());
    EXPECT_TRUE(messages.shown.empty());

    click("BtnNew");
    EXPECT_TRUE(letters().empty());
    EXPECT_FALSE(hasSprite(5));
    EXPECT_FALSE(outlinesDrawn());

    dialogs.answers = {saved};
    click("BtnOpen");
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_EQ(letters()[0].name, "A");
    EXPECT_FLOAT_EQ(widthOf(letters()[0]), 10.0f);
    EXPECT_TRUE(hasSprite(5));
    EXPECT_TRUE(outlinesDrawn());
    EXPECT_EQ(lengthText(), "20.000");
    // The next id follows the highest id in the opened design: 5 + 1 = 6.
    EXPECT_EQ(document.nextModelId, 6);
    EXPECT_EQ(historyHost().projectName(), folder.file("sign"));
    // After opening, the history holds the empty step and the opened design, with the cursor on
    // the second.
    EXPECT_EQ(history.stepCount(), 2);
    EXPECT_TRUE(widget<QPushButton>("BtnUndo")->isEnabled());

    // A cut-off copy of the file: reported, and design, sprites, history and name stay.
    const std::string broken = folder.file("broken.lmx");
    std::filesystem::copy_file(saved, broken);
    // Halving the file's size cuts it off mid-content so that reading it fails.
    std::filesystem::resize_file(broken, std::filesystem::file_size(saved) / 2);
    // With nothing unsaved, Open asks no save question before its chooser, so the single scripted
    // answer goes to the chooser.
    design().setModified(false);
    dialogs.answers = {broken};
    click("BtnOpen");
    EXPECT_EQ(messages.shown.size(), 1u);
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_EQ(letters()[0].name, "A");
    EXPECT_TRUE(hasSprite(5));
    EXPECT_TRUE(outlinesDrawn());
    EXPECT_EQ(historyHost().projectName(), folder.file("sign"));
    EXPECT_EQ(history.stepCount(), 2);
    // The failed open leaves the history exactly as the earlier open left it: two steps, cursor at
    // 1.
    EXPECT_EQ(history.cursor(), 1);

    widget<QPushButton>("BtnUndo")->click();
    EXPECT_TRUE(letters().empty()) << "the step before the opened design is the empty one";
    EXPECT_FALSE(hasSprite(5));
    widget<QPushButton>("BtnRedo")->click();
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_TRUE(hasSprite(5));
}

} // namespace
