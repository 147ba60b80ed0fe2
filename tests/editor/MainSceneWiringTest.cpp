// The editor scene with its pieces wired in, offscreen: the panel bound and kept between scenes, Import and
// Extrude through the buttons, the tool and view buttons, the camera turns and the wheel.
#include "EditorSceneTest.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "editor/MainScene.h"
#include "editor/dialogs/Text3DDlg.h"
#include "editor/history/UndoRedoManager.h"
#include "editor/view/EditorCamera.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/ui/Layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using engine::Vec3;

using namespace editor;

namespace {

// Compares by the 4D dot product: q and -q are the same rotation, so a dot of 1 or -1 (within
// 1e-5) counts as equal. For example, identity against (0,0,0,-1) gives a dot of -1, which passes.
bool sameRotation(const engine::Quaternion& a, const engine::Quaternion& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::abs(std::abs(dot) - 1.0f) < 1e-5f;
}

// Each test starts from a freshly built editor with an empty history, temporary preferences, and a
// drawings folder for files made on the fly.
class MainSceneWiringTest : public scenetest::EditorSceneTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, and then every test gets a scene without calling build
        // itself.
        EditorSceneTest::SetUp();
        build();
    }

    void build()
    {
        // The history is cleared before the new editor records its initial step, so step counts
        // start from that step.
        history.reset();
        EditorSceneTest::build();
        // At 1920 by 1080 the view's middle is (960, 540), where the wheel test points.
        scene->resize(1920, 1080);
    }
    void type(const char* field, const char* text)
    {
        auto* edit = widget<QLineEdit>(field);
        // Selecting all first makes the typed text replace the field's value rather than add to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The panel takes the value on editingFinished, which is emitted directly here instead of
        // waiting for the field to lose focus.
        emit edit->editingFinished();
    }
    void import(const std::string& fixture) { importFile(testsupport::fixturePath(fixture)); }
    void importFile(const std::string& path)
    {
        // The scripted file dialog answers the import's question with this path.
        dialogs.answers.push_back(path);
        click("ButtonImport");
    }
    void enter(const char* field, const char* text)
    {
        auto* edit = widget<QLineEdit>(field);
        edit->setText(text);
        // Unlike type, this commits the value with the Return key.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void typeText(const char* text)
    {
        click("ButtonText");
        auto* dialog = scene->findChild<Text3DDlg*>("textDlg");
        // On failure the assert leaves this helper early, and the test goes on without a text.
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(engine::findWidget<QLineEdit>(dialog, "TextInput"), text);
        engine::findWidget<QPushButton>(dialog, "ButtonOK")->click();
    }
    // A drawing of one bar 30 mm long and 0.3 mm thin: too thin for any wall, its build fails.
    std::string thinBarDrawing() const
    {
        // A closed G-code rectangle from (0,0) to (30,0.3).
        const std::string path = drawings.file("bar.nc");
        // The unnamed stream is flushed and closed when the statement ends, so the file is
        // complete before its path is used.
        std::ofstream(path) << "T2\nN10 G0 X0 Y0\nN20 G1 X30 Y0\nN30 G1 X30 Y0.3\nN40 G1 X0 Y0.3\n"
                               "N50 G1 X0 Y0\nM30\n";
        return path;
    }
    std::string lengthText() const { return widget<QLineEdit>("TFLength")->text().toStdString(); }
    float builtLength() const
    {
        // The most recently built letter is the last one in the list.
        const engine::AABB box = AppDocument::getInstance()->letters.letters.back().body.getAABB();
        return box._max.x - box._min.x;
    }
    bool turning() const
    {
        // A camera turn is running while its step callback is scheduled on the scene.
        return engine::Director::getInstance()->getScheduler()->isScheduled("stepCameraAnimation", scene.get());
    }
    void finishTurn()
    {
        // Steps the scheduler by 1/60 s until the turn unschedules itself, for at most
        // ANIMATION_STEPS + 1 frames, so a turn that never ends cannot loop forever.
        for (int frame = 0; frame <= editor::EditorCamera::ANIMATION_STEPS && turning(); ++frame)
            engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    }

    // The editor camera as a recorded step captures it.
    engine::Quaternion cameraRotation() const { return historyHost().undoSceneState().cameraRotation; }
    float cameraDistance() const { return historyHost().undoSceneState().cameraDistance; }

    testsupport::TempDir preferencesFolder;
    testsupport::TempDir drawings;
    testsupport::PreferencesFile preferences{preferencesFolder.file("preferences.ini")};
    editor::UndoRedoManager& history = editor::UndoRedoManager::getInstance();
};

TEST_F(MainSceneWiringTest, ThePanelIsBoundAndKeptForTheNextEditor)
{
    type("TFHeight", "42");
    widget<QCheckBox>("CheckBoxUpFill")->click();
    EXPECT_TRUE(widget<QLineEdit>("TFUpFill")->isVisibleTo(scene.get())) << "the fill finish shows its field";
    scene->show();
    scene->hide();

    build();
    // The kept height is shown with one decimal.
    EXPECT_EQ(widget<QLineEdit>("TFHeight")->text(), "42.0");
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxUpFill")->isChecked());
    import("editor/files/letter_l.nc");
    click("ButtonExtrude");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 1u);
    const engine::AABB box = AppDocument::getInstance()->letters.letters[0].body.getAABB();
    // The letter's z extent equals the height kept from the earlier editor.
    EXPECT_NEAR(box._max.z - box._min.z, 42.0f, 1e-3f) << "built at the kept height";
}

TEST_F(MainSceneWiringTest, ImportAndExtrudeRunThroughTheButtonsWithTheirUndoSteps)
{
    import("editor/files/letter_l.nc");
    ASSERT_TRUE(messages.shown.empty());
    EXPECT_TRUE(widget<QPushButton>("ButtonExtrude")->isEnabled());
    // The L drawing is 30 mm long, shown with three decimals.
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "30.000");
    EXPECT_TRUE(design().isModified());

    type("TFHeight", "12");
    click("ButtonExtrude");
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    ASSERT_EQ(letters.size(), 1u);
    const engine::AABB box = letters[0].body.getAABB();
    EXPECT_NEAR(box._max.z - box._min.z, 12.0f, 1e-3f) << "built at the panel's height";
    EXPECT_EQ(letterNode()->getChildrenCount(), 1u);
    // Extruding uses up the imported outlines, so Extrude is disabled with nothing left to build.
    EXPECT_TRUE(AppDocument::getInstance()->sourceOutlines.empty());
    EXPECT_FALSE(widget<QPushButton>("ButtonExtrude")->isEnabled());

    click("BtnUndo");
    EXPECT_TRUE(letters.empty()) << "the extrusion is one step of the history";
    EXPECT_FALSE(AppDocument::getInstance()->sourceOutlines.empty());
    // Undo goes back one step, yet the count still holds all three steps.
    EXPECT_EQ(history.stepCount(), 3) << "the initial step, one for the import, one for the extrusion";
}

// The length a text was given belongs to that text's step: a drawing imported after it is shown, built,
// undone, redone and built again at the drawing's own size.
TEST_F(MainSceneWiringTest, ADrawingAfterALengthenedTextKeepsItsOwnSizeThroughUndoAndRedo)
{
    typeText("HELLO");
    enter("TFLength", "300");
    ASSERT_EQ(lengthText(), "300.000");
    // The text must be scaled by more than 5%, or the later checks could not tell the text's size
    // from the drawing's.
    ASSERT_GT(std::abs(design().outlineScale() - 1.0f), 0.05f) << "the text was resized";
    click("ButtonExtrude");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 5u);
    // Five letters for HELLO, spanning from the first letter's left edge to the last letter's
    // right edge, about 300 mm within 1 mm.
    EXPECT_NEAR(AppDocument::getInstance()->letters.letters.back().body.getAABB()._max.x -
                    AppDocument::getInstance()->letters.letters.front().body.getAABB()._min.x,
                300.0f, 1.0f);

    import("editor/files/letter_l.nc");
    // The import shows the drawing's own 30 mm, not the text's 300.
    EXPECT_EQ(lengthText(), "30.000");
    click("ButtonExtrude");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 6u);
    EXPECT_NEAR(builtLength(), 30.0f, 0.05f);

    click("BtnUndo");
    EXPECT_EQ(lengthText(), "30.000") << "undo brings the drawing back at its size";
    // Undoing the extrusion restores the drawing's outlines at scale 1, not at the text's scale.
    EXPECT_FLOAT_EQ(design().outlineScale(), 1.0f);
    click("ButtonExtrude");
    EXPECT_NEAR(builtLength(), 30.0f, 0.05f);

    click("BtnUndo"); // the drawing
    click("BtnUndo"); // the text's letters
    EXPECT_EQ(AppDocument::getInstance()->letters.letters.size(), 5u);
    // Redo restores the drawing's import step, with the drawing's length rather than the text's.
    click("BtnRedo"); // the drawing again
    EXPECT_EQ(lengthText(), "30.000") << "redo brings the drawing back at its size";
    click("ButtonExtrude");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 6u);
    EXPECT_NEAR(builtLength(), 30.0f, 0.05f);
}

TEST_F(MainSceneWiringTest, AFailedBuildOfADrawingAfterALengthenedTextNamesItsOutlineAndKeepsItsSize)
{
    typeText("HELLO");
    enter("TFLength", "300");
    click("ButtonExtrude");
    importFile(thinBarDrawing());
    ASSERT_EQ(lengthText(), "30.000");
    click("ButtonExtrude");
    // The 0.3 mm bar is too thin for any wall, so its build fails with a single message.
    ASSERT_EQ(messages.shown.size(), 1u) << "the build of the bar fails";
    EXPECT_NE(messages.shown.front().find("outline 1 was left out: its narrowest strokes, "), std::string::npos)
        << "the drawing's outline is named with its thin strokes: " << messages.shown.front();
    // The failed build adds no letter and keeps the text's five.
    EXPECT_EQ(AppDocument::getInstance()->letters.letters.size(), 5u);
    // Emitting this as focus loss would do checks that the field still commits 30, not the text's
    // 300.
    emit widget<QLineEdit>("TFLength")->editingFinished(); // the field loses the focus to the message
    EXPECT_EQ(lengthText(), "30.000");
    EXPECT_FLOAT_EQ(AppDocument::getInstance()->outlineScale, 1.0f);

    import("editor/files/letter_l.nc");
    click("ButtonExtrude");
    EXPECT_NEAR(builtLength(), 30.0f, 0.05f);
}

TEST_F(MainSceneWiringTest, AnUnreadableDrawingIsNamedAndChangesNothing)
{
    import("editor/files/letter_l.nc");
    const std::string path = testsupport::fixturePath("editor/files/unreadable.nc");
    import("editor/files/unreadable.nc");
    ASSERT_EQ(messages.shown.size(), 1u);
    // The message names the file that could not be read.
    EXPECT_NE(messages.shown.front().find(path), std::string::npos) << messages.shown.front();
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "30.000");
    EXPECT_FALSE(AppDocument::getInstance()->sourceOutlines.empty());
    // The failed import leaves the document and the first import's length as they were, and adds
    // no step.
    EXPECT_EQ(history.stepCount(), 2) << "the initial step and the first import";
}

TEST_F(MainSceneWiringTest, AnImportedStlIsSelectedWithTheMoveToolAndTheToolButtonsWorkOnIt)
{
    scene->show();
    import("editor/files/box.stl");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 1u);
    // An imported STL becomes a letter at once and is selected, with the move tool (mode 102,
    // gizmo mode 0).
    EXPECT_EQ(letterView().selectedIndex(), 0);
    EXPECT_EQ(letterView().toolMode(), 102);
    EXPECT_EQ(gizmo()->mode, 0);
    EXPECT_TRUE(gizmo()->isVisible());
    EXPECT_TRUE(widget<QPushButton>("BtnTransMove")->isChecked());

    click("BtnTransScale");
    EXPECT_EQ(letterView().toolMode(), 101);
    // The scale tool is mode 101 with gizmo mode 3, and it shows the size panel with the box's 20
    // by 10 mm.
    EXPECT_EQ(gizmo()->mode, 3);
    EXPECT_TRUE(gizmo()->isVisible());
    EXPECT_TRUE(widget<QPushButton>("BtnTransScale")->isChecked());
    EXPECT_FALSE(widget<QPushButton>("BtnTransMove")->isChecked());
    ASSERT_TRUE(widget<QWidget>("PanelSize")->isVisible());
    EXPECT_EQ(widget<QLineEdit>("TextField_Len")->text(), "20.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_h")->text(), "10.00");

    // The gizmo scales the letter: its size follows.
    LetterModel& letter = AppDocument::getInstance()->letters.letters[0];
    // Doubling every z coordinate stands in for a gizmo drag, taking the height from 10 to 20.
    for (MeshVertex& vertex : letter.body.vertices)
        vertex.position.z *= 2.0f;
    // The cached bounding box is marked stale, so the panel reads the new height.
    letter.body.boxValid = false;
    // Clearing the modified flag first shows that onModelChanged is what sets it again.
    design().setModified(false);
    scene->onModelChanged(0);
    EXPECT_EQ(widget<QLineEdit>("TextField_h")->text(), "20.00");
    EXPECT_TRUE(design().isModified());

    click("BtnTransRot");
    EXPECT_EQ(letterView().toolMode(), 100);
    // The rotate tool is mode 100 with gizmo mode 1, and the size panel is hidden.
    EXPECT_EQ(gizmo()->mode, 1);
    EXPECT_FALSE(widget<QWidget>("PanelSize")->isVisible());
}

TEST_F(MainSceneWiringTest, EnteringTurnsToTheDefaultViewWithTheMoveTool)
{
    scene->show();
    EXPECT_EQ(letterView().toolMode(), 102);
    EXPECT_TRUE(widget<QPushButton>("BtnTransMove")->isChecked());
    // Showing the editor starts a turn to the default view rather than jumping to it.
    ASSERT_TRUE(turning());
    finishTurn();
    EXPECT_FALSE(turning());
    EXPECT_TRUE(sameRotation(cameraRotation(), editor::EditorCamera::defaultViewRotation()));
    EXPECT_TRUE(sameRotation(scene->cameraRotation, editor::EditorCamera::defaultViewRotation()))
        << "the scene base follows for the gizmo";
}

TEST_F(MainSceneWiringTest, ViewButtonsTurnTheCameraAndTheOriginalViewResetsTheDistance)
{
    scene->show();
    finishTurn();
    auto* views = widget<QWidget>("PanelView");
    click("BtnView");
    EXPECT_TRUE(views->isVisibleTo(scene.get()));

    // The view is restored at distance 900, keeping the current rotation and target, so the
    // Original button has a distance to reset.
    editor::ViewDirUndoRedoData far;
    far.cameraDistance = 900.0f;
    far.cameraRotation = cameraRotation();
    far.cameraTarget = historyHost().undoSceneState().cameraTarget;
    historyHost().restoreView(far);
    ASSERT_EQ(cameraDistance(), 900.0f);
    click("ButtonOri");
    // The distance resets to 350 immediately, while the rotation turns to identity over the
    // animation.
    EXPECT_EQ(cameraDistance(), 350.0f) << "at once";
    EXPECT_TRUE(widget<QPushButton>("ButtonOri")->isChecked());
    ASSERT_TRUE(turning());
    finishTurn();
    EXPECT_TRUE(sameRotation(cameraRotation(), engine::Quaternion::identity()));

    click("ButtonFront");
    // A direction button unchecks Original.
    EXPECT_FALSE(widget<QPushButton>("ButtonOri")->isChecked());
    finishTurn();
    EXPECT_TRUE(sameRotation(cameraRotation(), editor::EditorCamera::viewButtonRotation(2000)));

    click("BtnView");
    EXPECT_FALSE(views->isVisibleTo(scene.get()));
    // While the document is busy, BtnView no longer opens the views panel.
    AppDocument::getInstance()->busy = true;
    click("BtnView");
    EXPECT_FALSE(views->isVisibleTo(scene.get())) << "ignored while busy";
}

TEST_F(MainSceneWiringTest, TheWheelOverTheViewZoomsInStepsOfTen)
{
    scene->show();
    const QPointF centre(960, 540);
    // One wheel notch (angle delta 120, y) at the view's middle.
    QWheelEvent away(centre, scene->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(scene.get(), &away);
    // One notch moves the camera 10 closer to the target, from the 350 that the Original button
    // also sets.
    EXPECT_EQ(cameraDistance(), 340.0f);
}

} // namespace
