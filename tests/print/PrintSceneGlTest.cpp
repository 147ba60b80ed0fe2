// The print workspace on screen, entered through the editor's print button: the plate, its size labels
// and the letters drawn, the letters packed word for word, the model tree, the gizmo and size readout, the
// mode and break-up buttons, the return to a new editor with the design intact, and a busy workspace.
#include "SentenceLetters.h"

#include "editor/EditorGlSceneTest.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/MyTreeListView.h"
#include "app/TransCtrlSphere.h"
#include "editor/MainScene.h"
#include "editor/history/UndoRedoManager.h"
#include "editor/history/UndoStepRecorder.h"
#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "engine/render/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "print/PrintScene.h"
#include "print/PrintWorkspace.h"
#include "print/plate/PrintBackGround.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using engine::Vec2;
using engine::Vec3;

namespace {

const engine::Color4F BAND_RED(0.9f, 0.1f, 0.1f, 1.0f);
// The I of the sentence: a plain bar whose top is easily hit.
constexpr std::size_t I_LETTER = 5;

// The sentence's letters as the editor would hold them: ids, names and one red band colour.
std::vector<LetterModel> documentLetters()
{
    std::vector<LetterModel> letters = testplate::quickBrownFox();
    const std::string names = "THEQUICKBROWNFOX!";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i].id = int32_t(i);
        letters[i].name = std::string(1, names[i]);
        letters[i].colour = engine::Color4B(230, 25, 25, 255);
        letters[i].bandColour.fill(BAND_RED);
    }
    return letters;
}

// The centre of the letter's largest upward face: a point on its top, seen from above.
Vec3 onTop(const LetterModel& letter)
{
    Vec3 best;
    float bestArea = -1.0f;
    for (std::size_t f = 0; f < letter.body.faces.size(); ++f) {
        const MeshFace& face = letter.body.faces[f];
        if (face.normal.z < 0.9f)
            continue;
        const float area = letter.body.faceArea(int32_t(f));
        if (area > bestArea) {
            bestArea = area;
            const auto corner = [&](int c) { return letter.body.vertices[std::size_t(face.v[std::size_t(c)])].position; };
            best = (corner(0) + corner(1) + corner(2)) / 3.0f;
        }
    }
    return best;
}

std::string twoDecimals(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

// The editor over the sentence's letters, switching to the print workspace and back as in the program.
class PrintSceneGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->letters.letters = documentLetters();
        document->nextModelId = int32_t(document->letters.letters.size());
        editor::MainScene::setPrintSceneFactory(&PrintScene::createScene);
        PrintScene::setEditorSceneFactory(&editor::MainScene::createScene);
        openEditor();
    }

    template <typename T>
    T* runningLayer(const char* name) const
    {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<T*>(running->findChild<QWidget*>(name)) : nullptr;
    }
    // One frame of the director: a scene asked for takes over, then it is drawn.
    void nextFrame()
    {
        engine::Director::getInstance()->mainLoop(0.0f);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enterPrint()
    {
        mainScene->designView().setModified(true);
        engine::findWidget<QPushButton>(mainScene, "BtnPrint")->click();
        nextFrame();
        print = runningLayer<PrintScene>(PrintScene::SCENE_NAME);
        ASSERT_TRUE(print);
        engine::GLView* view = engine::Director::getInstance()->getRunningScene()->getGLView();
        ASSERT_TRUE(testsupport::waitUntilValid(*view));
        // A drawn frame gives the camera its viewport for picking.
        view->grabFramebuffer();
    }
    void click(const char* name) { engine::findWidget<QPushButton>(print, name)->click(); }
    print::PrintWorkspace& workspace() { return print->workspace(); }
    Vec2 onScreen(const Vec3& world) const { return print->camera->project(world); }
    // A left click on the 3D view at a view point.
    void clickView(const Vec2& point)
    {
        const QPoint at(int(point.x), int(point.y));
        QTest::mouseClick(print, Qt::LeftButton, {}, at);
    }
    // Whether any two shown footprints of the task overlap.
    bool footprintsOverlap()
    {
        const print::PlateFootprints& footprints = workspace().footprints();
        std::vector<engine::Rect> shown;
        for (unsigned index : workspace().models().currentTask().modelIndices)
            if (footprints.has(index))
                shown.push_back(footprints.footprint(index));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            std::vector<engine::Rect> others = shown;
            others.erase(others.begin() + long(i));
            if (footprintOverlapsAny(shown[i], others))
                return true;
        }
        return false;
    }
    int shownBoxes() const
    {
        int shown = 0;
        for (engine::Node* box : print->modelBoxNode()->getChildren())
            shown += box->isVisible() ? 1 : 0;
        return shown;
    }

    PrintScene* print = nullptr;
};

TEST_F(PrintSceneGlTest, ThePrintButtonShowsThePlateWithTheLettersPackedApart)
{
    enterPrint();
    EXPECT_TRUE(AppDocument::getInstance()->keptModified);
    EXPECT_EQ(print->modelNode->getChildrenCount(), 17u);
    EXPECT_EQ(workspace().models().currentTask().modelIndices.size(), 17u);
    EXPECT_TRUE(workspace().wordForWord());
    EXPECT_TRUE(engine::findWidget<QPushButton>(print, "Btn_OneWord")->isChecked());
    EXPECT_EQ(shownBoxes(), 17);
    EXPECT_FALSE(footprintsOverlap());
    EXPECT_TRUE(engine::findWidget<QPushButton>(print, "BtnModelPrint")->isEnabled());

    engine::GLView* view = engine::Director::getInstance()->getRunningScene()->getGLView();
    const QImage frame = view->grabFramebuffer();
    EXPECT_EQ(view->getLastGlError(), 0u);
    const qreal ratio = view->devicePixelRatioF();
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100)) << "grey background";
    const Vec2 bed = onScreen(Vec3(5.0f, 265.0f, 0.0f)) * float(ratio);
    const QColor border = frame.pixelColor(int(bed.x), int(bed.y));
    EXPECT_NEAR(border.red(), 184, 4);
    EXPECT_NEAR(border.green(), 193, 4);
    EXPECT_NEAR(border.blue(), 204, 4);

    // The I's top, lit, in the hue of its red band (the plate lies clear of the panels).
    const Vec2 top = onScreen(onTop(workspace().letters()[I_LETTER])) * float(ratio);
    const QColor shown = frame.pixelColor(int(top.x), int(top.y));
    EXPECT_GT(shown.red(), shown.green() + 40) << shown.name().toStdString();
    EXPECT_GT(shown.red(), shown.blue() + 40) << shown.name().toStdString();
}

TEST_F(PrintSceneGlTest, TheTreeUnchecksALetterAndItLeavesTheTask)
{
    enterPrint();
    MyTreeListView* tree = print->modelTree();
    ASSERT_EQ(tree->count(), 18);
    EXPECT_EQ(tree->itemTexts.front(), "T");
    tree->checkBoxOf(3)->click();
    const std::vector<unsigned>& task = workspace().models().currentTask().modelIndices;
    EXPECT_EQ(task.size(), 16u);
    EXPECT_EQ(std::find(task.begin(), task.end(), 2u), task.end());
    EXPECT_FALSE(print->modelNode->getChildByTag(2)->isVisible());
    EXPECT_FALSE(print->modelBoxNode()->getChildByTag(2)->isVisible());
    EXPECT_EQ(tree->isItemChecked(3), 0);

    tree->checkBoxOf(0)->click();
    EXPECT_TRUE(task.empty());
    EXPECT_FALSE(engine::findWidget<QPushButton>(print, "BtnModelPrint")->isEnabled());
    tree->checkBoxOf(0)->click();
    EXPECT_EQ(task.size(), 17u);
    EXPECT_FALSE(footprintsOverlap());
}

TEST_F(PrintSceneGlTest, AGizmoMoveChangesTheLettersBoxAndTheSizePanel)
{
    enterPrint();
    click("BtnMove");
    EXPECT_EQ(workspace().placementMode(), print::PLACEMENT_MOVE);
    EXPECT_TRUE(engine::findWidget<QPushButton>(print, "BtnMove")->isChecked());
    const int letter = int(I_LETTER);
    clickView(onScreen(onTop(workspace().letters()[std::size_t(letter)])));
    ASSERT_EQ(workspace().selectedModel(), letter);
    TransCtrlSphere* gizmo = print->gizmo();
    ASSERT_TRUE(gizmo->isVisible());
    ASSERT_EQ(gizmo->modelIndex, letter);

    const engine::Rect before = workspace().footprints().footprint(std::size_t(letter));
    gizmo->moveSelectedModel(Vec3(15.0f, 0.0f, 0.0f));
    const engine::Rect after = workspace().footprints().footprint(std::size_t(letter));
    EXPECT_NEAR(after.getMidX() - before.getMidX(), 15.0f, 1e-3);
    auto* panel = engine::findWidget<QWidget>(print, "PanelSize");
    EXPECT_TRUE(panel->isVisible());
    const Vec3 size = workspace().letters()[std::size_t(letter)].body.getAABB().getSize();
    EXPECT_EQ(engine::findWidget<QLabel>(panel, "ButtonL")->text().toStdString(), twoDecimals(size.x));
    EXPECT_EQ(engine::findWidget<QLabel>(panel, "ButtonW")->text().toStdString(), twoDecimals(size.y));
    EXPECT_EQ(engine::findWidget<QLabel>(panel, "ButtonH")->text().toStdString(), twoDecimals(size.z));
}

TEST_F(PrintSceneGlTest, TheModeButtonTogglesAndBreakUpSplitsAndRestores)
{
    enterPrint();
    click("Btn_OneWord");
    EXPECT_FALSE(workspace().wordForWord()) << "the first press turns the mode off";
    EXPECT_EQ(shownBoxes(), 0);
    click("Btn_OneWord");
    EXPECT_TRUE(workspace().wordForWord());
    EXPECT_EQ(shownBoxes(), 17);
    EXPECT_FALSE(footprintsOverlap());

    click("Btn_OneWord");
    click("Btn_BreakUp");
    EXPECT_TRUE(workspace().oneWordSplit());
    EXPECT_TRUE(workspace().wordForWord()) << "a split turns the mode on";
    EXPECT_TRUE(engine::findWidget<QPushButton>(print, "Btn_BreakUp")->isChecked());
    const std::vector<LetterModel>& letters = workspace().letters();
    // Letters with holes have their inner walls apart; the exclamation mark its bar and dot.
    ASSERT_GT(letters.size(), 18u);
    EXPECT_EQ(letters[letters.size() - 2].name, "!_0");
    EXPECT_EQ(letters.back().name, "!_1");
    EXPECT_EQ(print->modelTree()->count(), int(letters.size()) + 1);
    EXPECT_EQ(print->modelNode->getChildrenCount(), letters.size());
    EXPECT_FALSE(footprintsOverlap());

    click("Btn_BreakUp");
    EXPECT_FALSE(workspace().oneWordSplit());
    ASSERT_EQ(letters.size(), 17u);
    EXPECT_EQ(letters[16].name, "!");
    EXPECT_EQ(print->modelTree()->count(), 18);
    EXPECT_EQ(print->modelNode->getChildrenCount(), 17u);
}

TEST_F(PrintSceneGlTest, ReturnBringsANewEditorWithTheDesignHistoryAndName)
{
    AppDocument* document = AppDocument::getInstance();
    const std::string name = mainScene->historyHost().projectName();
    // A step beyond the editor's first, so a history started afresh would show.
    mainScene->undoRecorder().recordLetters(int(I_LETTER));
    const int steps = editor::UndoRedoManager::getInstance().stepCount();
    ASSERT_GT(steps, 1);
    const int cursor = editor::UndoRedoManager::getInstance().cursor();
    const std::vector<LetterModel> design = document->letters.letters;
    enterPrint();
    click("Btn_BreakUp");
    click("BtnReturn");
    nextFrame();

    editor::MainScene* back = runningLayer<editor::MainScene>("mainScene");
    ASSERT_TRUE(back);
    EXPECT_NE(back, mainScene);
    EXPECT_TRUE(document->returnedFromPrint);
    EXPECT_EQ(back->historyHost().projectName(), name);
    EXPECT_EQ(document->projectPath, name);
    EXPECT_TRUE(back->designView().isModified());
    EXPECT_EQ(editor::UndoRedoManager::getInstance().stepCount(), steps);
    EXPECT_EQ(editor::UndoRedoManager::getInstance().cursor(), cursor);
    ASSERT_EQ(document->letters.letters.size(), design.size());
    for (std::size_t i = 0; i < design.size(); ++i) {
        EXPECT_EQ(document->letters.letters[i].name, design[i].name);
        EXPECT_EQ(document->letters.letters[i].body.getAABB()._min, design[i].body.getAABB()._min) << "placed on the plate only";
    }
    EXPECT_EQ(back->modelNode->getChildrenCount(), design.size());
}

// The size labels lie in their own planes, turned as the volume gives them: the width along x, the depth
// along y, the height standing up; a label anchored at its left edge starts at its position.
TEST_F(PrintSceneGlTest, TheVolumesSizeLabelsAreTurnedAsGiven)
{
    enterPrint();
    std::vector<engine::Label*> labels;
    for (engine::Node* child : print->buildVolumeBox()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            labels.push_back(label);
    const auto& given = workspace().volume().labels();
    ASSERT_EQ(labels.size(), given.size());
    const Vec3 along[] = {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        engine::Label& label = *labels[i];
        EXPECT_EQ(label.getString(), given[i].text);
        const Vec3 reading = label.getRotationQuat() * Vec3::UNIT_X;
        EXPECT_NEAR(std::abs(reading.dot(along[i])), 1.0f, 1e-5f) << i;
        const Vec3 halfText = reading * (label.getContentSize().width * label.getScaleX() * 0.5f);
        const Vec3 start = given[i].anchor.x == 0.0f ? label.getPosition3D() - halfText : label.getPosition3D();
        EXPECT_NEAR(start.distance(given[i].position), 0.0f, 1e-3f) << i;
    }
}

// While a print command runs, the return, the placement buttons and the tree do nothing.
TEST_F(PrintSceneGlTest, ABusyWorkspaceIgnoresItsButtonsAndTree)
{
    enterPrint();
    workspace().setBusy(true);
    print->refreshView();
    EXPECT_FALSE(engine::findWidget<QPushButton>(print, "BtnModelPrint")->isEnabled());
    click("BtnReturn");
    nextFrame();
    EXPECT_EQ(runningLayer<PrintScene>(PrintScene::SCENE_NAME), print);
    click("BtnMove");
    EXPECT_EQ(workspace().placementMode(), print::PLACEMENT_NONE);
    EXPECT_FALSE(engine::findWidget<QPushButton>(print, "BtnMove")->isChecked());
    print->modelTree()->checkBoxOf(1)->click();
    EXPECT_EQ(workspace().models().currentTask().modelIndices.size(), 17u);
    EXPECT_EQ(print->modelTree()->isItemChecked(1), 1);
    // Logged out and with no printer, only the account's buttons work.
    for (const char* inert : {"Button_Add", "Button_Stop", "Button_Cancel", "Button_Job"})
        EXPECT_FALSE(engine::findWidget<QPushButton>(print, inert)->isEnabled()) << inert;
    for (const char* account : {"Button_Login", "Button_Cloud"})
        EXPECT_TRUE(engine::findWidget<QPushButton>(print, account)->isEnabled()) << account;
}

} // namespace
