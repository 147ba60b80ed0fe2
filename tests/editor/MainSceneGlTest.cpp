// The editor on screen: the program's next scene after the splash is the editor, it draws a frame with its
// grid and outlines over the grey background, and its key nodes hang in the view's tree.
#include "EditorGlSceneTest.h"
#include "EditorSceneTest.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include "app/AppDocument.h"
#include "app/StartScene.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/Node.h"
#include "engine/ui/Layout.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

#include <gtest/gtest.h>

using engine::Vec2;
using engine::Vec3;

namespace {

// A drawing, unlike a flat placeholder (a fill, a border and a mark), has many colours.
constexpr int kPictureColours = 40;

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// What the window shows where the widget is.
QImage shotOf(QWidget* window, const QWidget* widget)
{
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

// The darkest grey level of the box's label as the window shows it.
int darkestLabelGrey(QWidget* window, QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QImage shot = window->grab(QRect(box->mapTo(window, label.topLeft()), label.size())).toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

class MainSceneGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->sourceOutlines.resize(1);
        document->workingOutlines = {{Vec2(-40, 20), Vec2(40, 20), Vec2(40, 60), Vec2(-40, 60)}};
        openEditor();
    }

    testsupport::TempDir preferencesFolder;
    testsupport::PreferencesFile preferences{preferencesFolder.file("preferences.ini")};
};

TEST_F(MainSceneGlTest, TheEditorDrawsItsViewWithTheKeyNodesInTheTree)
{
    EXPECT_EQ(editor::g_mainScene, mainScene);
    engine::Node* layer3D = scene->getGLView()->getRoot()->getChildByName("layer3D");
    ASSERT_EQ(layer3D, mainScene->layer3D);
    EXPECT_EQ(layer3D->getChildByName("camera1"), mainScene->camera);
    using scenetest::viewNode;
    EXPECT_NE(viewNode<engine::DrawNode3D>(*mainScene, "outlineNode"), nullptr);
    EXPECT_NE(viewNode<TransCtrlSphere>(*mainScene, "gizmo"), nullptr);
    EXPECT_NE(viewNode<Model3DDrawNode>(*mainScene, "letterNode"), nullptr);
    EXPECT_NE(viewNode<engine::Node>(*mainScene, "groundGrid"), nullptr);

    const QImage frame = scene->getGLView()->grabFramebuffer();
    EXPECT_EQ(scene->getGLView()->getLastGlError(), 0u);
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100)) << "grey background";
    // The top edge of the outline rectangle, drawn in cyan at its projected place.
    const Vec2 onOutline = mainScene->camera->project(Vec3(0, 60, 0));
    const qreal ratio = scene->getGLView()->devicePixelRatioF();
    bool cyan = false;
    for (int dy = -2; dy <= 2 && !cyan; ++dy) {
        const QColor c = frame.pixelColor(int(onOutline.x * ratio), int(onOutline.y * ratio) + dy);
        cyan = c.red() < 60 && c.green() > 200 && c.blue() > 200;
    }
    EXPECT_TRUE(cyan) << "no outline at (" << onOutline.x << ", " << onOutline.y << ")";
}

TEST_F(MainSceneGlTest, EachFinishShowsItsPictureAndTheSplashItsLetter)
{
    const std::pair<const char*, const char*> finishes[] = {{"CheckBoxUpFill", "ImgUpFill1"},
                                                            {"CheckBoxUpField", "ImgUpField1"},
                                                            {"CheckBoxUpBump", "ImgUpBump1"},
                                                            {"CheckBoxDownFill", "ImgDownFillH"}};
    // Bump tops need walls of at least 1.2 mm.
    auto* wallWidth = engine::findWidget<QLineEdit>(mainScene, "TFWallWidth");
    wallWidth->setText("1.8");
    emit wallWidth->textEdited(wallWidth->text());
    emit wallWidth->editingFinished();
    for (const auto& [box, picture] : finishes) {
        engine::findWidget<QCheckBox>(mainScene, box)->click();
        const auto* shown = engine::findWidget<QLabel>(mainScene, picture);
        ASSERT_TRUE(shown->isVisible()) << picture;
        EXPECT_GT(distinctColours(shotOf(window.get(), shown)), kPictureColours) << picture;
    }

    StartScene::setLoadingLauncher([](const SplashProgress&) {});
    StartScene::setUpdateCheck([] {});
    const std::unique_ptr<StartScene> splash(StartScene::create());
    ASSERT_TRUE(splash);
    splash->resize(1920, 1080);
    EXPECT_GT(distinctColours(splash->grab().toImage()), kPictureColours);
    EXPECT_GT(distinctColours(engine::findWidget<QLabel>(splash.get(), "loadingbg")->grab().toImage()), kPictureColours);
    EXPECT_EQ(engine::findWidget<QLabel>(splash.get(), "TextName")->text(), "Lumarix");
    StartScene::setLoadingLauncher({});
    StartScene::setUpdateCheck({});
}

// With an arc depth the finishes that an arched build leaves out show greyed and take no click; without it
// they are back as they were.
TEST_F(MainSceneGlTest, AnArcDepthGreysTheFinishesOutAndZeroBringsThemBack)
{
    auto* fillet = engine::findWidget<QCheckBox>(mainScene, "CheckBoxUpField");
    auto* step = engine::findWidget<QCheckBox>(mainScene, "CheckBoxDownStep");
    fillet->click();
    step->click();
    const auto setArcDepth = [this](const char* depth) {
        auto* field = engine::findWidget<QLineEdit>(mainScene, "TFArcR");
        field->setText(depth);
        emit field->textEdited(field->text());
        emit field->editingFinished();
    };
    const int enabledGrey = darkestLabelGrey(window.get(), fillet);
    ASSERT_LT(enabledGrey, 100) << "an enabled label is dark";

    setArcDepth("5");
    auto* filletRadius = engine::findWidget<QLineEdit>(mainScene, "TFUpFiled");
    for (QCheckBox* box : {fillet, step}) {
        EXPECT_TRUE(box->isChecked() && !box->isEnabled()) << box->objectName().toStdString();
        EXPECT_GT(darkestLabelGrey(window.get(), box), 150) << box->objectName().toStdString();
    }
    EXPECT_TRUE(filletRadius->isVisible());
    EXPECT_FALSE(filletRadius->isEnabled());
    fillet->click();
    EXPECT_TRUE(fillet->isChecked()) << "a greyed box takes no click";

    setArcDepth("0");
    for (QCheckBox* box : {fillet, step}) {
        EXPECT_TRUE(box->isChecked() && box->isEnabled()) << box->objectName().toStdString();
        EXPECT_EQ(darkestLabelGrey(window.get(), box), enabledGrey) << box->objectName().toStdString();
    }
    EXPECT_TRUE(filletRadius->isEnabled());
}

// While a long import runs, every control of the editor that could act before shows that it cannot, and
// all act again once the import has ended.
TEST_F(MainSceneGlTest, ControlsShowDisabledWhileAnImportRuns)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("slow.nc");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    mainScene->setUserPorts(dialogs, messages);
    dialogs.answers.push_back(path);

    std::vector<std::pair<QWidget*, QImage>> controls;
    for (QWidget* widget : mainScene->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
             qobject_cast<QAbstractSlider*>(widget)) &&
            widget->isVisible() && widget->isEnabled())
            controls.emplace_back(widget, shotOf(window.get(), widget));
    ASSERT_GT(controls.size(), 20u);
    engine::findWidget<QPushButton>(mainScene, "ButtonImport")->click();
    ASSERT_TRUE(mainScene->commandWorkRunning());
    for (const auto& [control, before] : controls) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_NE(shotOf(window.get(), control), before) << control->objectName().toStdString() << " looks the same";
    }

    // The reading waits on the pipe until the drawing is written into it.
    const int pipe = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    const std::string drawing = "T2\nN10 G0 X0 Y0\nN20 G1 X40 Y0\nN30 G1 X40 Y40\nN40 G1 X0 Y40\nN50 G1 X0 Y0\nM30\n";
    EXPECT_EQ(::write(pipe, drawing.data(), drawing.size()), ssize_t(drawing.size()));
    ::close(pipe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainScene->commandWorkRunning(); }, 60000));
    EXPECT_TRUE(messages.shown.empty());
    for (const auto& [control, before] : controls)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

// The window's close asks about unsaved changes as New and Open do: Cancel, or a save whose chooser is
// cancelled, keeps the window and the design; a save writes the project before the window goes.
TEST_F(MainSceneGlTest, ClosingTheWindowAsksToSaveAndCancelKeepsEverything)
{
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    mainScene->setUserPorts(dialogs, messages);
    mainScene->designView().setModified(true);
    const auto outlines = AppDocument::getInstance()->workingOutlines;

    messages.saveAnswers = {engine::SaveAnswer::Cancel, engine::SaveAnswer::Save};
    dialogs.answers = {std::nullopt};
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(window->close()) << attempt;
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(messages.questions.size(), 2u);
    EXPECT_EQ(AppDocument::getInstance()->workingOutlines, outlines);
    EXPECT_TRUE(mainScene->designView().isModified());

    const std::string target = preferencesFolder.file("closing");
    messages.saveAnswers = {engine::SaveAnswer::Save};
    dialogs.answers = {target};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(std::filesystem::exists(target + ".lmx"));
}

TEST_F(MainSceneGlTest, ClosingTheWindowWithoutSavingOrWithoutChangesWritesNothing)
{
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    mainScene->setUserPorts(dialogs, messages);
    mainScene->designView().setModified(false);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.questions.empty()) << "nothing to lose, nothing asked";

    window->show();
    mainScene->designView().setModified(true);
    messages.saveAnswers = {engine::SaveAnswer::DontSave};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(dialogs.asked.empty());
}

} // namespace
