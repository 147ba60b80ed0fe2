// The editor scene built offscreen: its 3D tree and start camera, the layout's first state, a rebuild over a
// document that still holds outlines and letters, the outline drawing, the More menu and a print workspace
// that cannot be made.
#include "EditorSceneTest.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "editor/MainScene.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "geometry/LetterFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using engine::Vec2;
using engine::Vec3;

using namespace editor;

namespace {

using scenetest::boxLetter;

// Adds a helper that reads widget places in the layout's design pixels, so positions can be
// checked against a 1920 wide design.
class MainSceneTest : public scenetest::EditorSceneTest {
protected:
    QRect designRectOf(const QWidget* w) const
    {
        // Maps the widget's top-left into "mainlayer" coordinates. Each of x, y, width and height
        // is then converted to design pixels and rounded to the nearest integer.
        const QPoint topLeft = w->mapTo(widget<QWidget>("mainlayer"), QPoint(0, 0));
        return {QPoint(int(std::lround(engine::toDesignPixels(topLeft.x()))),
                       int(std::lround(engine::toDesignPixels(topLeft.y())))),
                QSize(int(std::lround(engine::toDesignPixels(w->width()))),
                      int(std::lround(engine::toDesignPixels(w->height()))))};
    }

};

TEST_F(MainSceneTest, AFreshEditorHasItsViewNodesAndTheStartCamera)
{
    build();
    EXPECT_EQ(editor::g_mainScene, scene.get());
    engine::Node* camera = scene->layer3D->getChildByName("camera1");
    ASSERT_EQ(camera, scene->camera);
    const Vec3 position = camera->getNodeToWorldTransform().transformPoint(Vec3::ZERO);
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(position.y, -278.109f, 1e-3f);
    EXPECT_NEAR(position.z, 218.301f, 1e-3f);
    EXPECT_NEAR(scene->cameraDistance, 350.0f, 0.0f);
    // The initial history step records a view matrix that maps the origin to the camera's world
    // position.
    EXPECT_EQ(historyHost().undoSceneState().viewMatrix.transformPoint(Vec3::ZERO), position);

    for (const char* name : {"outlineNode", "letterNode", "gizmo", "groundGrid"})
        EXPECT_NE(scenetest::viewNode<engine::Node>(*scene, name), nullptr) << name;
    EXPECT_NE(scenetest::viewNode<SketchSpline>(*scene, "sketchNode"), nullptr);
    EXPECT_FALSE(gizmo()->isVisible());
    EXPECT_TRUE(gizmo()->commitOnRelease);
    EXPECT_FALSE(outlineNode()->depthTest);
    EXPECT_EQ(letterView().toolMode(), 50);
    EXPECT_EQ(letterView().selectedIndex(), -1);
    EXPECT_EQ(AppDocument::getInstance()->nextModelId, 0);
    // The default project name is eight digits, an underscore and a number from 0 to 1000 with no
    // leading zero. For example, "12345678_42" matches but "12345678_007" does not.
    EXPECT_TRUE(QRegularExpression("^\\d{8}_(0|[1-9]\\d{0,2}|1000)$")
                    .match(QString::fromStdString(historyHost().projectName()))
                    .hasMatch())
        << historyHost().projectName();
    EXPECT_EQ(AppDocument::getInstance()->projectPath, historyHost().projectName());
}

TEST_F(MainSceneTest, TheLayoutStartsWithoutOutlineCommandsUndoSizePanelOrMenu)
{
    build();
    for (const char* name : {"ButtonExtrude", "ButtonMirrorOutline", "BtnUndo", "BtnRedo"})
        EXPECT_FALSE(widget<QPushButton>(name)->isEnabled()) << name;
    for (const char* name : {"TFLength", "TFWidth"}) {
        EXPECT_FALSE(widget<QLineEdit>(name)->isEnabled()) << name;
        EXPECT_EQ(widget<QLineEdit>(name)->text(), "0") << name;
    }
    EXPECT_FALSE(widget<QSlider>("Slider_Len")->isEnabled());
    EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), 0);
    EXPECT_TRUE(widget<QWidget>("PanelSize")->isHidden());
    EXPECT_TRUE(widget<QWidget>("PanelView")->isHidden());
    EXPECT_TRUE(widget<QWidget>("PanelMore")->isHidden());
    // A left edge at 1920 places the hidden More panel just past the right edge of the 1920 wide
    // design.
    EXPECT_EQ(designRectOf(widget<QWidget>("PanelMore")).left(), 1920) << "just beyond the right edge";
    EXPECT_EQ(designRectOf(widget<QWidget>("PanelDraw")).topLeft(), QPoint(4, 20));
    EXPECT_EQ(designRectOf(widget<QWidget>("RightPannel")).topLeft(), QPoint(1840, 66));
    const QRect menu = designRectOf(widget<QWidget>("PanelMenu"));
    // The menu's centre lies at 960, half the design width.
    EXPECT_EQ(menu.left() + menu.width() / 2, 960);
    EXPECT_EQ(widget<QLineEdit>("TFLength")->objectName(), "TFLength");
    EXPECT_EQ(widget<QCheckBox>("CheckBoxDownSupport")->objectName(), "CheckBoxDownSupport");
}

TEST_F(MainSceneTest, ARebuiltEditorShowsTheDocumentsOutlinesAtTheirScaleAndItsLetters)
{
    AppDocument* document = AppDocument::getInstance();
    document->sourceOutlines.resize(1);
    document->workingOutlines = {{Vec2(0, 0), Vec2(40, 0), Vec2(40, 10), Vec2(0, 10)}};
    document->outlineScale = 2.0f;
    document->returnedFromPrint = true;
    document->projectPath = "sign";
    // The ids are given out of order and with a gap, so the next id must come from the highest one
    // rather than from the count.
    for (int id : {0, 4, 2})
        document->letters.letters.push_back(boxLetter(id));
    build();

    EXPECT_EQ(design().outlineScale(), 2.0f);
    // Four points give four closed segments of two vertices each, so 8 vertices.
    EXPECT_EQ(outlineNode()->vertexCount, 8);
    // Vertex 2 starts the second segment at (40, 0), drawn at scale 2 as (80, 0, 0).
    EXPECT_EQ(outlineNode()->vertices[2].vertices, Vec3(80, 0, 0)) << "drawn at the kept scale";
    EXPECT_EQ(design().outlineBounds().z, 40.0f) << "the bounds stay unscaled";
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "80.000");
    EXPECT_EQ(widget<QLineEdit>("TFWidth")->text(), "20.000");
    EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), 50) << "scale 2 truncates to position 50";
    for (const char* name : {"TFLength", "TFWidth", "Slider_Len", "ButtonExtrude"})
        EXPECT_TRUE(widget<QWidget>(name)->isEnabled()) << name;

    EXPECT_EQ(letterNode()->getChildrenCount(), 3u);
    // The highest letter id is 4, so the next model id is 5.
    EXPECT_EQ(document->nextModelId, 5);
    EXPECT_EQ(historyHost().projectName(), "sign");
}

TEST_F(MainSceneTest, OutlinesAreDrawnClosedAndAnEmptyPolylineDrawsNothing)
{
    build();
    design().drawOutlines({{Vec2(0, 0), Vec2(10, 0), Vec2(10, 5)}, {}});
    // Three points give three segments, so 6 vertices. The empty second polyline adds none.
    ASSERT_EQ(outlineNode()->vertexCount, 6);
    // Vertices 4 and 5 form the third segment, from the last point back to the first, which closes
    // the triangle.
    EXPECT_EQ(outlineNode()->vertices[4].vertices, Vec3(10, 5, 0));
    EXPECT_EQ(outlineNode()->vertices[5].vertices, Vec3(0, 0, 0)) << "closing segment";
    EXPECT_EQ(outlineNode()->vertices[0].colors, engine::Color4B(0, 255, 255, 255));
    design().drawOutlines({});
    EXPECT_EQ(outlineNode()->vertexCount, 0) << "the node is emptied first";
}

TEST_F(MainSceneTest, OutlineCommandsSwitchTogether)
{
    build();
    widget<QLineEdit>("TFLength")->setText("12.000");
    design().setOutlineCommandsEnabled(true);
    // Enabling moves the slider to 50 and keeps the typed length. Disabling resets the slider to 0
    // and both fields to "0".
    EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), 50);
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "12.000") << "enabling keeps the sizes";
    for (const char* name : {"ButtonExtrude", "ButtonMirrorOutline", "TFLength", "TFWidth", "Slider_Len"})
        EXPECT_TRUE(widget<QWidget>(name)->isEnabled()) << name;
    design().setOutlineCommandsEnabled(false);
    EXPECT_EQ(widget<QSlider>("Slider_Len")->value(), 0);
    EXPECT_EQ(widget<QLineEdit>("TFLength")->text(), "0");
    EXPECT_EQ(widget<QLineEdit>("TFWidth")->text(), "0");
}

TEST_F(MainSceneTest, TheMoreMenuBouncesInOnceAndClosingPutsItBack)
{
    build();
    auto* panel = widget<QWidget>("PanelMore");
    auto* slide = scene->findChild<QPropertyAnimation*>();
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->duration(), 500);
    EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::OutBounce);

    widget<QPushButton>("BtnMore")->click();
    EXPECT_TRUE(panel->isVisibleTo(widget<QWidget>("mainlayer")));
    EXPECT_EQ(slide->state(), QAbstractAnimation::Running);
    const QVariant target = slide->endValue();
    widget<QPushButton>("BtnMore")->click();
    // While the slide runs, a second click leaves the animation's end value unchanged.
    EXPECT_EQ(slide->endValue(), target) << "a click while sliding is ignored";
    // Jumps the animation to its end so the panel's final place can be read without waiting the
    // 500 ms.
    slide->setCurrentTime(slide->duration());
    const QRect placed = designRectOf(panel);
    EXPECT_EQ(placed.right() + 1, 1920);
    EXPECT_EQ(placed.top(), 80);

    widget<QWidget>("Panel_lan")->show();
    letterView().closeMenus();
    // Closing returns the panel to the left edge 1920 at top 60, a different top from the 80 it
    // has when open. The language panel is hidden by the same call.
    EXPECT_EQ(designRectOf(panel).left(), 1920);
    EXPECT_EQ(designRectOf(panel).top(), 60);
    EXPECT_TRUE(widget<QWidget>("Panel_lan")->isHidden());
}

TEST_F(MainSceneTest, APressOutsideTheMoreMenuOrOneOfItsCommandsClosesIt)
{
    build();
    auto* panel = widget<QWidget>("PanelMore");
    auto* slide = scene->findChild<QPropertyAnimation*>();
    const auto openMenu = [&] {
        widget<QPushButton>("BtnMore")->click();
        slide->setCurrentTime(slide->duration());
        ASSERT_EQ(designRectOf(panel).right() + 1, 1920);
    };
    openMenu();
    QTest::mousePress(widget<QLabel>("Text_save"), Qt::LeftButton);
    EXPECT_EQ(designRectOf(panel).right() + 1, 1920) << "a press inside keeps it open";

    QTest::mouseClick(scene.get(), Qt::LeftButton, {}, QPoint(900, 500));
    EXPECT_EQ(designRectOf(panel).left(), 1920) << "a click on the view closes it";

    openMenu();
    QTest::mouseClick(widget<QWidget>("PanelDraw"), Qt::LeftButton);
    EXPECT_EQ(designRectOf(panel).left(), 1920) << "so does a click on the parameter panel";

    openMenu();
    // The save chooser is answered with no file, so the command runs and ends without writing.
    dialogs.answers = {std::nullopt};
    widget<QPushButton>("BtnSave")->click();
    // Delivers posted events so that the close queued after the command has run takes effect
    // before the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(designRectOf(panel).left(), 1920) << "a command closes it after it has run";
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(MainSceneTest, EnteringTakesTheKeptModifiedFlagAndDestroyingClearsTheGlobal)
{
    AppDocument::getInstance()->keptModified = true;
    editor::g_editorViewMode = 1;
    build();
    // The kept modified flag is taken when the scene is shown, not when it is built.
    EXPECT_FALSE(design().isModified());
    scene->show();
    EXPECT_TRUE(design().isModified());
    EXPECT_EQ(editor::g_editorViewMode, 1) << "entering sets up the default view once";
    // The view mode set beforehand stays 1, and showing switches the tool mode from its built
    // value of 50 to 102.
    EXPECT_EQ(letterView().toolMode(), 102);
    // Destroying the scene resets the global scene pointer to null.
    scene.reset();
    EXPECT_EQ(editor::g_mainScene, nullptr);
}

// A print workspace that cannot be made leaves the editor as it was and says why.
TEST_F(MainSceneTest, APrintWorkspaceThatCannotBeMadeLeavesTheEditorWithAMessage)
{
    AppDocument::getInstance()->letters.letters = {boxLetter(0, "A"), boxLetter(1, "B")};
    build();
    const std::size_t drawn = letterNode()->getChildrenCount();
    std::vector<std::string> shown;
    BaseScene::setMessageDlgFactory(
        [&](BaseScene*, const std::string&, const std::string& content) { shown.push_back(content); });
    // The print scene factory returns null, which stands for a print workspace that cannot be
    // made.
    editor::MainScene::setPrintSceneFactory([]() -> engine::Scene* { return nullptr; });
    click("BtnPrint");
    // Both factories are reset before the expectations, so a failing check cannot leave them set
    // for later tests.
    editor::MainScene::setPrintSceneFactory(nullptr);
    BaseScene::setMessageDlgFactory(nullptr);
    // Exactly one message is shown, and its content is the text for LAYOUT_BROKEN_KEY.
    EXPECT_EQ(shown, std::vector<std::string>{getText(LAYOUT_BROKEN_KEY)});
    EXPECT_EQ(AppDocument::getInstance()->letters.letters.size(), 2u);
    EXPECT_EQ(letterNode()->getChildrenCount(), drawn) << "the letters are still drawn";
}

TEST_F(MainSceneTest, UndoKeysActInTheWindowButAFocusedFieldKeepsItsOwn)
{
    build();
    int undos = 0;
    // Counts the activations of every Ctrl+Z shortcut of the scene.
    for (QShortcut* shortcut : scene->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Z))
            QObject::connect(shortcut, &QShortcut::activated, [&undos] { ++undos; });
    scene->resize(1920, 1080);
    scene->show();
    QApplication::setActiveWindow(scene.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(scene.get()));

    // With no field focused, Ctrl+Z triggers the window shortcut once.
    QTest::keyClick(scene.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    QLineEdit* field = widget<QLineEdit>("TFHeight");
    field->setFocus();
    field->setText("12");
    field->selectAll();
    // The insert replaces the selected "12" with "3". The field's own Ctrl+Z then restores "12",
    // and the window shortcut does not fire.
    field->insert("3");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1) << "the field undid its own typing";
    EXPECT_EQ(field->text(), "12");
}

TEST_F(MainSceneTest, TheStoredLanguageIsMarkedAndEveryCaptionHasItsText)
{
    // Stores language 1; in each table, the selection mark must show only on the language button
    // tagged 1.
    engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", 1);
    for (const char* table : {"fonts/ChineseWords.plist", "fonts/JapaneseWords.plist", "fonts/EnglishWords.plist"}) {
        SCOPED_TRACE(table);
        loadLanguageTable(table);
        build();
        for (const char* button : {"BtnLanEn", "BtnLanCh", "BtnLanJa"}) {
            auto* parent = widget<QPushButton>(button);
            EXPECT_FALSE(parent->text().isEmpty()) << button;
            EXPECT_EQ(parent->findChild<QLabel*>("ImageSelect")->isVisibleTo(parent), engine::getTag(parent) == 1);
        }
        // Texts that other parts of the editor write (panel labels, login) are not captions.
        const QStringList others = {"Text_Username", "Text_Unit", "TextCloseUp", "TextCloseDown", "TextLeanPlace"};
        // Labels whose names start with "Caption_", "ImgBg" or "Text" must have text, except
        // labels showing a pixmap and those listed above.
        for (QLabel* label : widget<QWidget>("mainlayer")->findChildren<QLabel*>(QRegularExpression("^(Caption_|ImgBg|Text)")))
            if (label->pixmap().isNull() && !others.contains(label->objectName())) {
                EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
            }
        for (QCheckBox* box : widget<QWidget>("PanelDraw")->findChildren<QCheckBox*>())
            if (box->objectName() != "CheckBoxLeanPlace") {
                EXPECT_FALSE(box->text().isEmpty()) << box->objectName().toStdString();
            }
        // The scene is destroyed at the end of each pass so the next table is built into a fresh
        // editor.
        scene.reset();
    }
}

} // namespace
