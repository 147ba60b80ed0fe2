// A print job end to end on the print workspace with the stand-in slicer: the print button, the parameter
// dialog's OK, the slicing with its progress, the estimates, the layer preview, the job archive export and
// the next task, with no job file left behind; and a sliced job sent to a printer of the loopback cloud
// service, which starts it, or left behind unsent when the workspace is left during its upload.
#include "GlyphOutlines.h"

#include "editor/EditorGlSceneTest.h"

#include "app/AppDocument.h"
#include "engine/core/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "geometry/builder/LetterBuilder.h"
#include "print/GmzExport.h"
#include "print/JobFiles.h"
#include "print/PrintParaSettingDlg.h"
#include "print/PrintScene.h"
#include "print/PrintSliceResultDlg.h"
#include "print/PrintWorkspace.h"
#include "print/SliceJobSession.h"
#include "support/CloudTestService.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/SceneMessages.h"

#include "base/LanguageTable.h"
#include "cloud/UserLogin.h"
#include "print/PrinterContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// "SIGN" extruded at 40 mm with the builder's defaults, in red.
std::vector<LetterModel> signLetters()
{
    const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), "SIGN", 40.0f);
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, LetterParams());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i].id = int32_t(i);
        letters[i].name = std::string(1, "SIGN"[i]);
        letters[i].colour = engine::Color4B(230, 25, 25, 255);
        letters[i].bandColour.fill(engine::Color4F(0.9f, 0.1f, 0.1f, 1.0f));
    }
    return letters;
}

// The number written as the dialog shows it, without its unit.
float shownNumber(const QLabel* label) { return std::stof(label->text().toStdString()); }

class PrintJobGlTest : public scenetest::EditorGlSceneTest {
protected:
    void SetUp() override
    {
        AppDocument* document = AppDocument::getInstance();
        document->letters.letters = signLetters();
        ASSERT_EQ(document->letters.letters.size(), 4u);
        document->nextModelId = 4;
        editor::MainScene::setPrintSceneFactory(&PrintScene::createScene);
        PrintScene::setEditorSceneFactory(&editor::MainScene::createScene);
        openEditor();
        engine::findWidget<QPushButton>(mainScene, "BtnPrint")->click();
        nextFrame();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        print = dynamic_cast<PrintScene*>(running->findChild<QWidget*>(PrintScene::SCENE_NAME));
        ASSERT_TRUE(print);
        view = running->getGLView();
        ASSERT_TRUE(testsupport::waitUntilValid(*view));
        view->grabFramebuffer();
        print->setUserPorts(dialogs, messages);
    }

    void nextFrame()
    {
        engine::Director::getInstance()->mainLoop(0.0f);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop until `done`, for at most two minutes.
    template <typename Done>
    bool runUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 120000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The print button; the parameter dialog it opened, or null.
    PrintParaSettingDlg* pressPrint()
    {
        engine::findWidget<QPushButton>(print, "BtnModelPrint")->click();
        PrintParaSettingDlg* parameters = nullptr;
        for (QWidget* child : print->findChildren<QWidget*>())
            if (auto* dialog = dynamic_cast<PrintParaSettingDlg*>(child))
                parameters = dialog;
        return parameters;
    }

    QImage frame()
    {
        view->update();
        return view->grabFramebuffer();
    }

    PrintScene* print = nullptr;
    engine::GLView* view = nullptr;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
};

TEST_F(PrintJobGlTest, SignFromThePrintButtonToTheNextTask)
{
    PrintParaSettingDlg* parameters = pressPrint();
    ASSERT_TRUE(parameters);
    ASSERT_TRUE(print->workspace().busy());
    const print::PrintTask task = print->workspace().models().tasks().front();
    const std::string folder = print::writableFolder();
    const print::JobFiles stlFiles(folder, task);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(stlFiles.modelStl(i)));
    const QImage thumbnail(QString::fromStdString(stlFiles.thumbnail()));
    EXPECT_EQ(thumbnail.size(), QSize(256, 256));
    EXPECT_EQ(thumbnail.pixelColor(2, 2), QColor(255, 255, 255)) << "letters on white";
    int redPixels = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) {
            const QColor pixel = thumbnail.pixelColor(x, y);
            redPixels += pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60 ? 1 : 0;
        }
    EXPECT_GT(redPixels, 1000) << "the red letters are in the picture";

    std::vector<float> progress;
    engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
    PrintSliceResultDlg* result = print->resultDialog();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isVisible());
    EXPECT_FALSE(result->sendButton()->isEnabled());
    ASSERT_TRUE(runUntil([&] {
        if (progress.empty() || progress.back() != result->progressValue())
            progress.push_back(result->progressValue());
        return print->jobSession().state() != print::SliceJobState::Running;
    }));
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished) << result->tipLabel()->text().toStdString();
    EXPECT_GT(progress.size(), 2u) << "the dial moves while the slicer works";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(result->progressValue(), 1.0f);
    EXPECT_GT(shownNumber(engine::findWidget<QLabel>(result, "TextTime")), 0.0f);
    EXPECT_GT(shownNumber(engine::findWidget<QLabel>(result, "TextMaterial")), 0.0f);
    EXPECT_TRUE(result->sendButton()->isEnabled());
    EXPECT_TRUE(result->exportButton()->isEnabled());
    const print::JobFiles files(folder, print->workspace().models().tasks().front());
    EXPECT_TRUE(std::filesystem::exists(files.uploadArchive()));

    // The preview: a tenth of the layers against all of them.
    result->previewButton()->click();
    QSlider* slider = result->layerSlider();
    ASSERT_TRUE(slider->isVisible());
    ASSERT_GT(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), slider->maximum());
    const QImage all = frame();
    slider->setValue(slider->maximum() / 10);
    const QImage tenth = frame();
    EXPECT_NE(all, tenth);
    EXPECT_EQ(view->getLastGlError(), 0u);

    // The archive opens with the setting's password; Send still has its files afterwards.
    testsupport::TempDir exportDir;
    dialogs.answers.push_back(exportDir.file("sign"));
    result->exportButton()->click();
    const std::string archive = exportDir.file("sign.gmz");
    ASSERT_TRUE(std::filesystem::exists(archive));
    QProcess unzip;
    unzip.start("unzip", {"-tq", "-P", QString::fromStdString(print::gmzExportPassword(print::userPreferences())),
                          QString::fromStdString(archive)});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(files.uploadArchive()));

    // Cancel after the end: the next task starts and no file of the job is left but the configuration.
    engine::findWidget<QPushButton>(result, "ButtonCancel")->click();
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(print->workspace().busy());
    for (const std::string& file : files.temporaryFiles())
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(files.config()));
    EXPECT_TRUE(print->workspace().models().tasks().empty() ||
                print->workspace().models().tasks().front().name != task.name);
}

// The workspace logged in to the loopback service, whose printer "AB12CD" is the selected one.
class PrintJobSendGlTest : public PrintJobGlTest {
protected:
    void SetUp() override
    {
        PrintJobGlTest::SetUp();
        loopback.service->addPrinter("ann@example.com", kCode, "Shop");
        cloud::CloudRequests login;
        bool loggedIn = false;
        cloud::UserLogin(login).login("ann@example.com", "secret1",
                                      [&](const auto& outcome) { loggedIn = outcome && outcome->ok; });
        ASSERT_TRUE(cloudtest::waitFor([&] { return loggedIn; }));
        s_printer_info printer;
        printer.RegistrationCode = kCode;
        printer.PrinterType = "LUMARIX1";
        printer.MaterialList = {"PLA", "RQF"};
        print->workspace().usePrinter(print::selectedPrinterContext(printer));
        print->refreshView();
    }

    // The print button and the parameter dialog's OK, then the slicing to its end.
    void sliceTheSign()
    {
        PrintParaSettingDlg* parameters = pressPrint();
        ASSERT_TRUE(parameters);
        engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
        ASSERT_TRUE(runUntil([&] { return print->jobSession().state() != print::SliceJobState::Running; }));
        ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);
    }

    // Send with the service answering only after half a second, `during` the upload, then time for the
    // answer to come.
    template <typename During>
    void sendSlowlyAndThen(During during)
    {
        fakecloud::Fault slow;
        slow.delayMs = 500;
        loopback.service->setFault("/job/create4gcode", slow);
        const int uploads = loopback.service->requestCount("/job/create4gcode");
        print->resultDialog()->sendButton()->click();
        ASSERT_TRUE(runUntil([&] { return loopback.service->requestCount("/job/create4gcode") == uploads + 1; }));
        during();
        QTest::qWait(1000);
    }

    static constexpr const char* kCode = "AB12CD";
    cloudtest::LoopbackCloud loopback;
    testsupport::SceneMessages messagesShown;
};

TEST_F(PrintJobSendGlTest, ASlicedJobIsSentAndStartsOnTheReadyPrinter)
{
    sliceTheSign();
    const print::PrintTask task = print->workspace().models().tasks().front();
    const print::JobFiles files(print::writableFolder(), task);
    PrintSliceResultDlg* result = print->resultDialog();
    result->sendButton()->click();
    EXPECT_FALSE(result->sendButton()->isEnabled()) << "one upload at a time";
    ASSERT_TRUE(runUntil([&] { return loopback.service->requestCount("/job/command", "resume") == 1; }));
    ASSERT_TRUE(runUntil([&] { return messagesShown.shown.size() == 2; }));

    EXPECT_EQ(messagesShown.shown, (std::vector<std::string>{getText("TIP_TIP") + "|" + getText("JOB_SEND_SUC"),
                                                             getText("TIP_TIP") + "|" + getText("PRINT_START")}));
    const std::vector<fakecloud::FakePrinter> printers = loopback.service->printers("ann@example.com");
    ASSERT_EQ(printers[0].jobs.size(), 1u) << "the service took the form";
    const fakecloud::FakeJob& job = printers[0].jobs[0];
    EXPECT_EQ(job.modelName, task.jobFileName + "x");
    EXPECT_EQ(job.status, "printing");
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 1);
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(print->workspace().busy());
    EXPECT_EQ(result->loadingBar()->value(), 100) << "the bar followed the upload";
    for (const std::string& file : files.temporaryFiles())
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(print->workspace().models().tasks().empty() ||
                print->workspace().models().tasks().front().name != task.name);
}

TEST_F(PrintJobSendGlTest, AFailedUploadAllowsSendingAgainAndCancelDropsAnUploadInFlight)
{
    sliceTheSign();
    PrintSliceResultDlg* result = print->resultDialog();
    fakecloud::Fault failure;
    failure.status = 500;
    loopback.service->setFault("/job/create4gcode", failure);
    result->sendButton()->click();
    ASSERT_TRUE(runUntil([&] { return !messagesShown.shown.empty(); }));
    EXPECT_EQ(messagesShown.shown[0], getText("TIP_TIP") + "|" + getText("server_failed") + "\nerror:500");
    EXPECT_TRUE(result->sendButton()->isEnabled());
    EXPECT_TRUE(print->workspace().busy());

    sendSlowlyAndThen([&] { engine::findWidget<QPushButton>(result, "ButtonCancel")->click(); });
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(print->workspace().busy());
    EXPECT_EQ(messagesShown.shown.size(), 1u) << "the dropped job is not reported as sent";
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 0) << "nor did its success steps run";
}

TEST_F(PrintJobSendGlTest, LeavingTheWorkspaceDuringAnUploadRunsNothingOfIt)
{
    sliceTheSign();
    sendSlowlyAndThen([&] { print->hide(); });
    EXPECT_TRUE(print->isLeaving());
    EXPECT_TRUE(messagesShown.shown.empty());
    EXPECT_EQ(loopback.service->requestCount("/job/command", "GetJobList"), 0);
}

} // namespace
