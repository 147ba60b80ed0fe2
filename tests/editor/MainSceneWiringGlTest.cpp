// The editor on screen from import to export: drawings imported and extruded through the editor's buttons,
// the letters drawn in their band colour, picked by a click, and written into one STL file of closed solids.
#include "EditorGlSceneTest.h"
#include "EditorSceneTest.h"
#include "LetterChecks.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/GlyphOutlines.h"
#include "support/TricklingDrawing.h"

#include "app/AppDocument.h"
#include "app/StlImport.h"
#include "app/TransCtrlSphere.h"
#include "base/LanguageTable.h"
#include "editor/dialogs/Text3DDlg.h"
#include "engine/core/UserDefault.h"
#include "geometry/BodyCheck.h"
#include "engine/render/Camera.h"
#include "engine/ui/Layout.h"

#include <QImage>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::Vec2;
using engine::Vec3;

namespace {

// The middle of the letter's front wall (smallest y), which faces the start camera; on the L's foot.
Vec3 onFrontWall(const MeshData& body)
{
    const engine::AABB box = body.getAABB();
    const Vec3 centre = box.getCenter();
    return {centre.x, box._min.y, centre.z};
}

class MainSceneWiringGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        openEditor();
        mainScene->setUserPorts(dialogs, messages);
    }

    // Clicks the button and lets an import or a build it started end.
    void click(const char* name)
    {
        engine::findWidget<QPushButton>(mainScene, name)->click();
        mainScene->waitForCommandWork();
    }
    void importAndExtrude(const std::string& fixture)
    {
        dialogs.answers.push_back(testsupport::fixturePath(fixture));
        click("ButtonImport");
        click("ButtonExtrude");
    }
    // A left click on the 3D view at a view point, delivered to the widget there as Qt would.
    void clickView(const Vec2& point)
    {
        const QPoint at(int(point.x), int(point.y));
        QWidget* target = mainScene->childAt(at);
        target = target ? target : mainScene;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(mainScene, at));
    }
    Vec2 onScreen(const Vec3& world) const { return mainScene->camera->project(world); }

    TransCtrlSphere* gizmo() const { return scenetest::viewNode<TransCtrlSphere>(*mainScene, "gizmo"); }

    testsupport::TempDir preferencesFolder;
    testsupport::PreferencesFile preferences{preferencesFolder.file("preferences.ini")};
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
};

TEST_F(MainSceneWiringGlTest, ImportedDrawingsBecomeClosedLettersInOneStlFile)
{
    importAndExtrude("editor/files/LOGO.DXF");
    importAndExtrude("editor/files/letter_l.nc");
    const std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    ASSERT_EQ(letters.size(), 3u) << "two letters of the drawing, one of the NC file";
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();

    testsupport::TempDir folder;
    dialogs.answers.push_back(folder.file("sign"));
    click("BtnExport");
    EXPECT_EQ(messages.shown, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("TIP_SAVESUC")});
    const std::vector<std::string> solids = testsupport::splitSolids(folder.file("sign.stl"), folder.path().string());
    ASSERT_EQ(solids.size(), letters.size());
    // The ring of the drawing has separate outer and inner walls; the block and the L are one piece each.
    const int parts[] = {2, 1, 1};
    for (std::size_t i = 0; i < solids.size(); ++i) {
        SCOPED_TRACE(solids[i]);
        MeshData exported;
        ASSERT_TRUE(loadStlMesh(exported, Vec3(), solids[i]));
        EXPECT_EQ(exported.faces.size(), letters[i].body.faces.size());
        testsupport::expectClosedSolid(exported, parts[i]);
        testsupport::admeshCheck(solids[i], parts[i]);
    }
}

// A newcomer in the Chinese or the Japanese UI types Chinese and Japanese in the font the text dialog offers
// first and makes letters: each character is its own sound letter with its own holes (日 two, の and 口 one),
// not the font's missing-glyph box.
TEST_F(MainSceneWiringGlTest, TypedCjkTextInTheFirstFontBecomesSoundLettersInTheChineseAndJapaneseUi)
{
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    const char* const text = "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE5\x8F\xA3"; // 日本の口
    const size_t contours[] = {3, 1, 2, 2}; // outer contours and holes per character
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language);
        click("ButtonText");
        auto* dialog = mainScene->findChild<editor::Text3DDlg*>("textDlg");
        ASSERT_NE(dialog, nullptr);
        engine::findWidget<QLineEdit>(dialog, "TextInput")->insert(QString::fromUtf8(text));
        engine::findWidget<QPushButton>(dialog, "ButtonOK")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const AppDocument& document = *AppDocument::getInstance();
        ASSERT_EQ(document.sourceOutlines.size(), std::size(contours));
        for (size_t i = 0; i < std::size(contours); ++i)
            EXPECT_EQ(document.sourceOutlines[i].size(), contours[i]) << i;

        const size_t before = document.letters.letters.size();
        click("ButtonExtrude");
        ASSERT_EQ(document.letters.letters.size(), before + std::size(contours));
        for (size_t i = before; i < document.letters.letters.size(); ++i)
            EXPECT_TRUE(checkBody(document.letters.letters[i].body).sound()) << i - before;
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
}

TEST_F(MainSceneWiringGlTest, LettersShowTheirBandColourOverTheGreyBackground)
{
    importAndExtrude("editor/files/letter_l.nc");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 1u);
    const LetterModel& letter = AppDocument::getInstance()->letters.letters.front();
    const engine::Color4F band = letter.bandColour[0];

    const QImage frame = scene->getGLView()->grabFramebuffer();
    EXPECT_EQ(scene->getGLView()->getLastGlError(), 0u);
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(100, 100, 100)) << "grey background";
    const qreal ratio = scene->getGLView()->devicePixelRatioF();
    const Vec2 top = onScreen(onFrontWall(letter.body)) * float(ratio);
    const QColor shown = frame.pixelColor(int(top.x), int(top.y));
    // Lit, so darker or brighter than the band itself, but of its hue: the band's strong channels stay
    // above its weak one.
    EXPECT_NE(shown, QColor(100, 100, 100));
    const auto strong = [](float channel) { return channel > 0.5f; };
    const int channels[] = {shown.red(), shown.green(), shown.blue()};
    const float bandChannels[] = {band.r, band.g, band.b};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (strong(bandChannels[i]) && !strong(bandChannels[j])) {
                EXPECT_GT(channels[i], channels[j] + 40)
                    << "channel " << i << " over " << j << " in " << shown.name().toStdString();
            }
        }
    }
}

TEST_F(MainSceneWiringGlTest, AClickSelectsALetterWithTheGizmoAndAClickBesideClearsIt)
{
    importAndExtrude("editor/files/letter_l.nc");
    ASSERT_EQ(AppDocument::getInstance()->letters.letters.size(), 1u);
    const LetterModel& letter = AppDocument::getInstance()->letters.letters.front();
    ASSERT_EQ(mainScene->letterView().toolMode(), 102);

    scene->getGLView()->grabFramebuffer();
    clickView(onScreen(onFrontWall(letter.body)));
    EXPECT_EQ(mainScene->letterView().selectedIndex(), 0);
    EXPECT_TRUE(gizmo()->isVisible());
    EXPECT_EQ(gizmo()->modelIndex, 0);

    clickView(Vec2(float(mainScene->width()) * 0.5f, float(mainScene->height()) - 5.0f));
    EXPECT_EQ(mainScene->letterView().selectedIndex(), -1);
    EXPECT_FALSE(gizmo()->isVisible());
}

TEST_F(MainSceneWiringGlTest, ExportIntoAMissingFolderShowsAnError)
{
    importAndExtrude("editor/files/letter_l.nc");
    testsupport::TempDir folder;
    const std::string target = folder.file("missing/sign");
    dialogs.answers.push_back(target);
    click("BtnExport");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown.front().find(target + ".stl"), std::string::npos) << messages.shown.front();
    EXPECT_EQ(messages.shown.front().find(getText("TIP_SAVESUC")), std::string::npos);
}

// A drawing file whose reading waits for the test: a named pipe that a reader blocks on until `feed`
// gives the drawing. A thread of its own writes it once a reader is there, so a reading on the test's
// own thread cannot hang the test: after a minute unfed, or at its end, the pipe gives an empty drawing.
class WaitingDrawing {
public:
    explicit WaitingDrawing(std::string path) : _path(std::move(path))
    {
        if (mkfifo(_path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the pipe " + _path);
        _writer = std::thread([this, text = _text.get_future()]() mutable { write(std::move(text)); });
    }
    ~WaitingDrawing()
    {
        _closing = true;
        feed({});
        _writer.join();
    }
    WaitingDrawing(const WaitingDrawing&) = delete;
    WaitingDrawing& operator=(const WaitingDrawing&) = delete;

    const std::string& path() const { return _path; }
    // The drawing, once; later calls change nothing.
    void feed(std::string text)
    {
        if (!_fed.exchange(true))
            _text.set_value(std::move(text));
    }

private:
    void write(std::future<std::string> fed)
    {
        const std::string text =
            fed.wait_for(std::chrono::minutes(1)) == std::future_status::ready ? fed.get() : std::string();
        // Opening without blocking fails until a reader has the pipe open; at the end, one last try frees a
        // reader already waiting.
        for (int attempt = 0; attempt < 6000; ++attempt) {
            const int pipe = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (pipe >= 0) {
                fcntl(pipe, F_SETFL, 0);
                (void)!::write(pipe, text.data(), text.size());
                ::close(pipe);
                return;
            }
            if (_closing)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string _path;
    std::promise<std::string> _text;
    std::atomic<bool> _fed{false};
    std::atomic<bool> _closing{false};
    std::thread _writer;
};

TEST_F(MainSceneWiringGlTest, TheViewKeepsDrawingWhileADrawingImportsAndUndoTakesThatImportAway)
{
    dialogs.answers.push_back(testsupport::fixturePath("editor/files/letter_l.nc"));
    click("ButtonImport");
    AppDocument& document = *AppDocument::getInstance();
    const OutlineGroups first = document.sourceOutlines;
    ASSERT_EQ(first.size(), 1u);

    testsupport::TempDir folder;
    WaitingDrawing drawing(folder.file("square.nc"));
    dialogs.answers.push_back(drawing.path());
    int frames = 0;
    QObject::connect(scene->getGLView(), &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, [this] { scene->getGLView()->update(); });
    redraw.start(5);

    engine::findWidget<QPushButton>(mainScene, "ButtonImport")->click();
    ASSERT_TRUE(mainScene->commandWorkRunning());
    EXPECT_FALSE(engine::findWidget<QPushButton>(mainScene, "ButtonExtrude")->isEnabled())
        << "commands wait for the import";
    // The reading waits for the drawing: meanwhile the view draws on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= 3; }, 30000)) << frames << " frames while reading";
    EXPECT_TRUE(mainScene->commandWorkRunning());
    EXPECT_EQ(document.sourceOutlines, first) << "the document changes only when the reading has ended";
    drawing.feed("T2\nN10 G0 X0 Y0\nN20 G1 X40 Y0\nN30 G1 X40 Y40\nN40 G1 X0 Y40\nN50 G1 X0 Y0\nM30\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainScene->commandWorkRunning(); }, 60000));

    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
    ASSERT_EQ(document.sourceOutlines.size(), 1u);
    EXPECT_NE(document.sourceOutlines, first) << "the square";
    EXPECT_TRUE(engine::findWidget<QPushButton>(mainScene, "ButtonExtrude")->isEnabled());

    click("BtnUndo");
    EXPECT_EQ(document.sourceOutlines, first);
}

// Closing the window while a drawing is still being read: the editor goes at once, calling the import off,
// as the program ends when its window is closed. The drawing trickles on for a minute: a reading that ignored
// the call would hold the close until then, and the writer would not see the pipe closed.
TEST_F(MainSceneWiringGlTest, ClosingTheWindowDuringAnImportCallsItOff)
{
    testsupport::TempDir folder;
    testsupport::TricklingDrawing drawing(folder.file("slow.nc"));
    dialogs.answers.push_back(drawing.path());
    engine::findWidget<QPushButton>(mainScene, "ButtonImport")->click();
    ASSERT_TRUE(mainScene->commandWorkRunning());
    ASSERT_TRUE(drawing.waitUntilRead(20)) << "the import reads the drawing";

    EXPECT_TRUE(window->close());
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine::AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(drawing.waitUntilClosed()) << "the reading has ended";
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
}

} // namespace
