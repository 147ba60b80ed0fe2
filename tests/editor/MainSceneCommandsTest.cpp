// The editor scene's commands through its own widgets: the outline slider, size fields and mirror, Delete
// with its animation, the model size panel, the plotter export, About, Help, the language switch and the
// drag-control tool.
#include "app/AboutLayer.h"
#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/StartScene.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "editor/MainScene.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/dialogs/OutlineExportSetting.h"
#include "editor/dialogs/Text3DDlg.h"
#include "editor/history/UndoRedoManager.h"
#include "editor/panel/ParamPanel.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "geometry/LetterFixtures.h"

#include "EditorSceneTest.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using engine::Vec2;
using engine::Vec3;

using namespace editor;

namespace {

// A right triangle 40 mm wide and 10 mm high, counter-clockwise.
void putTriangleOutlines()
{
    // The two outline sets describe the same triangle. The source coordinates are 1000 times the
    // working ones (40000 against 40).
    AppDocument* document = AppDocument::getInstance();
    // One group holding one contour of three points.
    document->sourceOutlines = {{{{0, 0}, {40000, 0}, {0, 10000}}}};
    document->workingOutlines = {{Vec2(0, 0), Vec2(40, 0), Vec2(0, 10)}};
}

// Widgets of a class without its own meta-object, which findChildren cannot tell apart.
template <typename T>
int countOf(const QObject* root)
{
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    return int(std::count_if(all.begin(), all.end(), [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; }));
}

// The box runs from the origin to size, so its extents equal size. The letter has no name.
LetterModel letterOfSize(int id, const Vec3& size)
{
    LetterModel letter;
    letter.id = id;
    letter.body = testletters::boxMesh(Vec3(0, 0, 0), size);
    return letter;
}

class MainSceneCommandsTest : public scenetest::EditorSceneTest {
protected:
    void SetUp() override
    {
        EditorSceneTest::SetUp();
        // Starts every test in language 0. The base TearDown deletes the key again.
        engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", 0);
    }
    // Setting the text alone does not act on it; the Return key press is what makes the field
    // apply the value.
    void enter(const char* field, const QString& text) const
    {
        auto* edit = widget<QLineEdit>(field);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    std::vector<LetterModel>& letters() const { return AppDocument::getInstance()->letters.letters; }
    // Steps the scheduler directly, 0.1 s per call without the main loop, so 20 calls advance
    // animations by 2 s.
    static void runFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->getScheduler()->update(0.1f);
    }

    static editor::UndoRedoManager& history() { return editor::UndoRedoManager::getInstance(); }

};

TEST_F(MainSceneCommandsTest, DraggingTheSliderShowsTheSizesAndOnlyTheReleaseKeepsTheScale)
{
    putTriangleOutlines();
    build();
    QSlider* slider = widget<QSlider>("Slider_Len");
    const int steps = history().stepCount();
    // While the slider is held down, moving it only previews the size: the fields change, but the
    // scale and the history stay as they were.
    slider->setSliderDown(true);
    slider->setSliderPosition(75);
    // Position 75 gives scale 50.5, so the sizes shown are 40 × 50.5 = 2020 and 10 × 50.5 = 505.
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "2020.000");
    EXPECT_EQ(widget<QLineEdit>("TFWidth")->text(), "505.000");
    EXPECT_FLOAT_EQ(design().outlineScale(), 1.0f);
    EXPECT_FALSE(design().isModified());

    // Release keeps the scale in both the design and the document, and adds exactly one history
    // step.
    slider->setSliderDown(false);
    EXPECT_FLOAT_EQ(design().outlineScale(), 50.5f);
    EXPECT_FLOAT_EQ(AppDocument::getInstance()->outlineScale, 50.5f) << "Extrude builds at the kept scale";
    EXPECT_TRUE(design().isModified());
    EXPECT_EQ(history().stepCount(), steps + 1);

    // A second drag released at the same position adds no step, because the scale does not change.
    slider->setSliderDown(true);
    slider->setSliderPosition(75);
    slider->setSliderDown(false);
    EXPECT_EQ(history().stepCount(), steps + 1) << "released where the scale already was";
}

TEST_F(MainSceneCommandsTest, EnterInAnOutlineSizeFieldSetsTheAbsoluteSize)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* length;
        const char* width;
        float scale;
    };
    // Worked values: 80 / 40 = 2; 5000 / 40 = 125 is held at 100, giving 4000 × 1000; 0.1 / 40 =
    // 0.0025 is raised to 0.01, giving 0.4 × 0.1. In the width field, 0.05 / 10 = 0.005 is also
    // raised to 0.01.
    const Case cases[] = {
        {"TFLength", "80", "80.000", "20.000", 2.0f},
        {"TFLength", "5000", "4000.000", "1000.000", 100.0f},
        {"TFLength", "0.1", "0.400", "0.100", 0.01f},
        {"TFWidth", "0.05", "0.400", "0.100", 0.01f},
    };
    putTriangleOutlines();
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        enter(c.field, c.typed);
        EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), c.length);
        EXPECT_EQ(widget<QLineEdit>("TFWidth")->text(), c.width);
        EXPECT_FLOAT_EQ(design().outlineScale(), c.scale);
        // The slider follows the typed scale through the same mapping the editor uses.
        EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), editor::scaleToSliderPosition(c.scale));
    }
}

TEST_F(MainSceneCommandsTest, MirroringTwiceRestoresTheOutlines)
{
    putTriangleOutlines();
    build();
    const ContourSet before = AppDocument::getInstance()->workingOutlines;
    click("ButtonMirrorOutline");
    const ContourSet mirrored = AppDocument::getInstance()->workingOutlines;
    // Flipping y within the 0..10 height gives (0,10), (40,10), (0,0). The expected list holds
    // these points in reverse order, which keeps the contour counter-clockwise.
    EXPECT_EQ(mirrored, (ContourSet{{Vec2(0, 0), Vec2(40, 10), Vec2(0, 10)}}));
    EXPECT_TRUE(design().isModified());
    click("ButtonMirrorOutline");
    // A second mirror must give back the exact starting points, not just an equal shape.
    EXPECT_EQ(AppDocument::getInstance()->workingOutlines, before);
}

TEST_F(MainSceneCommandsTest, CancelOfTheTextDialogKeepsTheScaleAndOkReplacesTheOutlines)
{
    putTriangleOutlines();
    build();
    // Sets the scale to 2 first, so the test can show that Cancel leaves it as it was.
    enter("TFLength", "80");
    click("ButtonText");
    auto* dialog = scene->findChild<Text3DDlg*>("textDlg");
    ASSERT_NE(dialog, nullptr);
    engine::findWidget<QPushButton>(dialog, "ButtonCancel")->click();
    // Delivers posted deferred deletes so the closed dialog is really gone before the lookup
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene->findChild<Text3DDlg*>("textDlg"), nullptr);
    EXPECT_FLOAT_EQ(design().outlineScale(), 2.0f);

    click("ButtonText");
    dialog = scene->findChild<Text3DDlg*>("textDlg");
    ASSERT_NE(dialog, nullptr);
    // Without fonts the dialog could not turn the text into outlines.
    ASSERT_FALSE(dialog->fonts().empty());
    // Two characters give the two outline groups checked below.
    QTest::keyClicks(engine::findWidget<QLineEdit>(dialog, "TextInput"), "Lo");
    engine::findWidget<QPushButton>(dialog, "ButtonOK")->click();
    EXPECT_FLOAT_EQ(design().outlineScale(), 1.0f);
    EXPECT_EQ(AppDocument::getInstance()->sourceOutlines.size(), 2u) << "one group per character";
    // Position 50 goes with the scale of 1 that new outlines start from.
    EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), 50);
    EXPECT_TRUE(widget<QPushButton>("ButtonMirrorOutline")->isEnabled());
    EXPECT_TRUE(widget<QWidget>("BtnOuterUp")->isVisibleTo(scene.get())) << "the outer top follows valid outlines";
}

TEST_F(MainSceneCommandsTest, TheColourBandResultGoesToTheTablesAndTheSelectedLetter)
{
    // Height 40 along z, with band 0 set to 0.5 so the undo below has a known value to return to.
    LetterModel letter = letterOfSize(0, Vec3(10, 10, 40));
    letter.bandFraction[0] = 0.5f;
    letters() = {letter};
    build();
    letterView().setSelectedIndex(0);
    click("ButtonLayerColor");
    LayerColorSetting* dialog = nullptr;
    // The dialog is found by class rather than by name, and the first match is kept.
    for (QWidget* child : scene->findChildren<QWidget*>())
        dialog = dialog ? dialog : dynamic_cast<LayerColorSetting*>(child);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(engine::findWidget<QLineEdit>(dialog, "TextField_9")->text(), "40.0") << "the letter's height";

    engine::findWidget<QPushButton>(dialog, "ButtonOK")->click();
    const LayerColorTable& table = AppDocument::getInstance()->layerColors;
    EXPECT_EQ(letters()[0].bandFraction[0], table.fraction[0]);
    EXPECT_TRUE(design().isModified());
    EXPECT_EQ(history().stepCount(), 2);
    // Undo restores only the letter's bands. The scene's table keeps the new values, which the
    // import below relies on.
    click("BtnUndo");
    EXPECT_FLOAT_EQ(letters()[0].bandFraction[0], 0.5f);

    // The scene's own table changed too: a letter imported now takes its bands.
    dialogs.answers.push_back(testsupport::fixturePath("editor/files/box.stl"));
    click("ButtonImport");
    ASSERT_EQ(letters().size(), 2u);
    for (std::size_t band = 0; band < table.fraction.size(); ++band)
        EXPECT_EQ(letters()[1].bandFraction[band], table.fraction[band]) << band;
    // Removes the colour keys stored during the test, so later tests do not read them.
    for (const char* key : {"LYCOLOR_MOD", "LYCOLOR_EXTRUDE", "LYCOLOR_LEFT", "LYCOLOR_RIGHT"})
        engine::UserDefault::getInstance()->deleteValueForKey(key);
}

TEST_F(MainSceneCommandsTest, DeleteRunsItsAnimationAndIgnoresASecondDeleteUntilItEnds)
{
    // Two letters with ids 0 and 1; deleting the selected one must leave only id 1.
    letters() = {letterOfSize(0, Vec3(10, 10, 10)), letterOfSize(1, Vec3(20, 20, 20))};
    build();
    letterView().setSelectedIndex(0);
    // Places the gizmo on letter 0, so the test can check that Delete detaches and hides it.
    gizmo()->modelIndex = 0;
    gizmo()->setVisible(true);
    letterView().showModelSize(0);
    ASSERT_TRUE(widget<QWidget>("PanelSize")->isVisibleTo(scene.get()));

    click("BtnDel");
    EXPECT_FALSE(widget<QWidget>("PanelSize")->isVisibleTo(scene.get())) << "no numbers of the deleted letter";
    ASSERT_EQ(letters().size(), 1u);
    EXPECT_EQ(letters()[0].id, 1);
    // The document stays busy while the delete animation runs.
    EXPECT_TRUE(AppDocument::getInstance()->busy);
    EXPECT_EQ(letterView().selectedIndex(), -1);
    EXPECT_FALSE(gizmo()->isVisible());
    EXPECT_EQ(gizmo()->modelIndex, -1);
    EXPECT_TRUE(design().isModified());

    // A second Delete and an Undo during the animation are both ignored, and the letter count
    // stays at 1.
    letterView().setSelectedIndex(0);
    click("BtnDel");
    EXPECT_EQ(letters().size(), 1u) << "ignored during the animation";

    click("BtnUndo");
    EXPECT_EQ(letters().size(), 1u) << "undo waits for the animation";

    // 20 steps of 0.1 s let the animation end. After that the sprite for id 0 is gone and the one
    // for id 1 remains.
    runFrames(20);
    EXPECT_FALSE(AppDocument::getInstance()->busy);
    EXPECT_EQ(letterNode()->getChildByTag(0), nullptr);
    EXPECT_NE(letterNode()->getChildByTag(1), nullptr);

    // Undo puts letter 0 back at index 0 and builds a new sprite for it.
    click("BtnUndo");
    ASSERT_EQ(letters().size(), 2u);
    EXPECT_EQ(letters()[0].id, 0);
    EXPECT_NE(letterNode()->getChildByTag(0), nullptr) << "back with a new sprite";
    EXPECT_FALSE(widget<QPushButton>("BtnUndo")->isEnabled());
}

TEST_F(MainSceneCommandsTest, TheDeleteKeyWaitsWhileADialogIsOpen)
{
    letters() = {letterOfSize(0, Vec3(10, 10, 10))};
    build();
    QShortcut* deleteKey = nullptr;
    // Finds the shortcut bound to the Delete key; if several match, the last one is kept.
    for (QShortcut* shortcut : scene->findChildren<QShortcut*>())
        deleteKey = shortcut->key() == QKeySequence(Qt::Key_Delete) ? shortcut : deleteKey;
    ASSERT_NE(deleteKey, nullptr);
    letterView().setSelectedIndex(0);
    click("ButtonText");
    // Emitting activated stands in for pressing the key.
    emit deleteKey->activated();
    EXPECT_EQ(letters().size(), 1u);

    engine::findWidget<QPushButton>(scene->findChild<QWidget*>("textDlg"), "ButtonCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click("ButtonLayerColor");
    emit deleteKey->activated();
    EXPECT_EQ(letters().size(), 1u) << "the colour band dialog keeps the keys too";

    // The colour dialog is removed by deferred delete, so the key is tried again with no dialog
    // open.
    for (QWidget* w : scene->findChildren<QWidget*>())
        if (dynamic_cast<LayerColorSetting*>(w))
            w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emit deleteKey->activated();
    // With no dialog open, the same key deletes the selected letter.
    EXPECT_TRUE(letters().empty());
}

TEST_F(MainSceneCommandsTest, LeavingTheSceneDuringADeleteFreesTheHistory)
{
    letters() = {letterOfSize(0, Vec3(10, 10, 10))};
    build();
    scene->show();
    letterView().setSelectedIndex(0);
    click("BtnDel");
    ASSERT_TRUE(AppDocument::getInstance()->busy);
    // Hiding the scene mid-animation must end the busy state, which otherwise would stay set.
    scene->hide();
    EXPECT_FALSE(AppDocument::getInstance()->busy);
}

TEST_F(MainSceneCommandsTest, DeleteLeavesAHiddenLetter)
{
    letters() = {letterOfSize(0, Vec3(10, 10, 10))};
    build();
    // With its sprite hidden, the letter is not deleted: the selection stays and nothing becomes
    // busy.
    letterNode()->getChildByTag(0)->setVisible(false);
    letterView().setSelectedIndex(0);
    click("BtnDel");
    EXPECT_EQ(letters().size(), 1u);
    EXPECT_EQ(letterView().selectedIndex(), 0);
    EXPECT_FALSE(AppDocument::getInstance()->busy);
}

TEST_F(MainSceneCommandsTest, TheModelSizePanelScalesTheSelectedLetter)
{
    // The field texts show the box extents with two decimals.
    letters() = {letterOfSize(0, Vec3(25, 12, 20))};
    build();
    letterView().setSelectedIndex(0);
    letterView().showModelSize(0);
    EXPECT_FALSE(widget<QWidget>("PanelSize")->isHidden());
    EXPECT_EQ(widget<QLineEdit>("TextField_Len")->text(), "25.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_w")->text(), "12.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_h")->text(), "20.00");

    // Entering the value already shown changes nothing and does not mark the design modified.
    enter("TextField_Len", "25");
    EXPECT_FALSE(design().isModified()) << "the size shown changes nothing";

    // With keep ratio checked, 50 / 25 = 2, so the width becomes 12 × 2 = 24 and the height 20 × 2
    // = 40.
    widget<QCheckBox>("CheckBox_1")->setChecked(true);
    enter("TextField_Len", "50");
    EXPECT_EQ(widget<QLineEdit>("TextField_Len")->text(), "50.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_w")->text(), "24.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_h")->text(), "40.00");
    EXPECT_TRUE(design().isModified());

    // With keep ratio off, only the height changes, and 5 is raised to the least size of 10.
    widget<QCheckBox>("CheckBox_1")->setChecked(false);
    enter("TextField_h", "5");
    EXPECT_EQ(widget<QLineEdit>("TextField_Len")->text(), "50.00");
    EXPECT_EQ(widget<QLineEdit>("TextField_h")->text(), "10.00") << "the least size is 10";
}

TEST_F(MainSceneCommandsTest, AModelSizeFieldKeepsTwoDecimalsWhileTyping)
{
    build();
    auto* field = widget<QLineEdit>("TextField_w");
    field->clear();
    // The third decimal digit is refused as it is typed.
    QTest::keyClicks(field, "12.345");
    EXPECT_EQ(field->text(), "12.34");
}

TEST_F(MainSceneCommandsTest, ThePlotterExportOpensOnlyWithSomethingToExport)
{
    build();
    // With no letters there is nothing to export, so no dialog opens.
    click("ButtonExportOutline");
    EXPECT_EQ(scene->findChild<OutlineExportSetting*>("outlineDlg"), nullptr);

    LetterModel letter = letterOfSize(0, Vec3(10, 10, 10));
    // A non-empty top outer cut is enough to give the export something to work with.
    letter.topOuterCut = {{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}};
    letters() = {letter};
    click("ButtonExportOutline");
    EXPECT_NE(scene->findChild<OutlineExportSetting*>("outlineDlg"), nullptr);
}

TEST_F(MainSceneCommandsTest, AboutOpensTheBoxAndClosesTheMenuAndHelpShowsTheLanguages)
{
    build();
    // Opens the More menu first; About must close it again.
    click("BtnMore");
    click("BtnAbout");
    EXPECT_EQ(countOf<AboutLayer>(scene.get()), 1);
    EXPECT_TRUE(widget<QWidget>("Panel_lan")->isHidden());
    click("BtnHelp");
    EXPECT_FALSE(widget<QWidget>("Panel_lan")->isHidden());
}

TEST_F(MainSceneCommandsTest, ANewLanguageRestartsAtTheSplashAndTheCurrentOneDoesNothing)
{
    // The no-op launcher keeps the splash from starting its loading work, and the factory lets a
    // language switch build a StartScene.
    StartScene::setLoadingLauncher([](const SplashProgress&) {});
    MainScene::setStartSceneFactory(&StartScene::createScene);
    build();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* before = director->getRunningScene();
    // The English text is kept to show below that the language table changed.
    const std::string english = getText("TIP_OK");

    click("BtnLanEn");
    // One main loop turn carries out any pending scene change. Choosing the current language
    // leaves the running scene as it was.
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), before);

    click("BtnLanCh");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LANGUAGE", -1), 1);
    EXPECT_NE(getText("TIP_OK"), english) << "the Chinese table is loaded";
    director->mainLoop(0.0f);
    // Takes ownership of the splash scene so it is deleted when the test ends.
    std::unique_ptr<engine::Scene> splashScene(director->getRunningScene());
    ASSERT_NE(splashScene.get(), before);
    EXPECT_EQ(countOf<StartScene>(splashScene.get()), 1);
    // Puts the process-wide state back as it was: the language table for 0, no scene factory, and
    // the loading launcher that runs its worker.
    director->end();
    loadLanguageTable(LanguageTable::fileForLanguage(0));
    MainScene::setStartSceneFactory({});
    StartScene::setLoadingLauncher([](const SplashProgress& progress) { runLoadingWorker(progress); });
}

TEST_F(MainSceneCommandsTest, DragControlSlidesTheModelPanelAwayAndHighlightsItsButton)
{
    build();
    // Turns on the move tool first, so the test can see the drag tool switch it off.
    click("BtnTransMove");
    ASSERT_TRUE(widget<QPushButton>("BtnTransMove")->isChecked());
    widget<QWidget>("PanelModelList")->show();

    // Calls the handler directly instead of clicking BtnDragCtrl.
    historyHost().onBtnDragCtrl();
    EXPECT_EQ(letterView().toolMode(), 5);
    EXPECT_TRUE(historyHost().curveEditActive());
    EXPECT_TRUE(design().isModified());
    EXPECT_FALSE(AppDocument::getInstance()->busy) << "undo and the tools stay usable";
    EXPECT_FALSE(widget<QPushButton>("BtnTransMove")->isChecked());
    EXPECT_TRUE(widget<QPushButton>("BtnDragCtrl")->isChecked());
    const auto slides = widget<QWidget>("PanelModelList")->findChildren<QParallelAnimationGroup*>();
    ASSERT_EQ(slides.size(), 1);

    // Jumps the slide animation to its end, so its final hidden state can be checked without
    // waiting.
    slides.front()->setCurrentTime(slides.front()->totalDuration());
    EXPECT_TRUE(widget<QWidget>("PanelModelList")->isHidden());
    EXPECT_TRUE(widget<QWidget>("PanelModelTree")->isHidden());
}

} // namespace
