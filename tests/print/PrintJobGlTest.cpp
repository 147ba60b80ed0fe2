// A print job end to end on the print workspace with the stand-in slicer: the print button, the parameter
// dialog's OK, the slicing with its progress, the estimates, the layer preview, the job archive export and
// the next task, with no job file left behind.
#include "PrintJobGlFixture.h"
#include "ResultDial.h"

#include "print/job/GmzExport.h"
#include "print/job/JobFiles.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/ProgressDial.h"
#include "print/PrintWorkspace.h"
#include "print/job/SliceJobSession.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QProcess>
#include <QSlider>

#include <filesystem>

namespace {

using printtest::PrintJobGlTest;

// The number written as the dialog shows it, without its unit.
float shownNumber(const QLabel* label) { return std::stof(label->text().toStdString()); }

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
    const print::ProgressDial* dial = printtest::resultDial(result);
    ASSERT_TRUE(dial);
    ASSERT_TRUE(runUntil([&] {
        if (progress.empty() || progress.back() != dial->value())
            progress.push_back(dial->value());
        return print->jobSession().state() != print::SliceJobState::Running;
    }));
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished) << result->tipLabel()->text().toStdString();
    EXPECT_GT(progress.size(), 2u) << "the dial moves while the slicer works";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(dial->value(), 1.0f);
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
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(0.0f);
    ASSERT_FALSE(director->isFrameRequested());
    slider->setValue(slider->maximum() / 10);
    EXPECT_TRUE(director->isFrameRequested()) << "the layer slider asks for the view to be drawn again";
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

// The window's close over the workspace asks about the design's unsaved changes as the editor does. Cancel
// keeps the job, its dialog and the design; Don't save ends the running job and waits for it before the
// window goes.
TEST_F(PrintJobGlTest, ClosingTheWindowDuringAJobAsksFirstAndThenEndsTheJob)
{
    AppDocument* document = AppDocument::getInstance();
    document->keptModified = true;
    PrintParaSettingDlg* parameters = pressPrint();
    ASSERT_TRUE(parameters);
    engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Running);
    const std::size_t letterCount = document->letters.letters.size();

    messages.saveAnswers = {engine::SaveAnswer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(print->jobSession().state(), print::SliceJobState::Cancelled);
    EXPECT_TRUE(print->resultDialog()->isVisible());
    EXPECT_TRUE(print->workspace().busy());
    EXPECT_EQ(document->letters.letters.size(), letterCount);

    messages.saveAnswers = {engine::SaveAnswer::DontSave};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.questions.size(), 2u);
    const print::SliceJobState ended = print->jobSession().state();
    EXPECT_TRUE(ended == print::SliceJobState::Cancelled || ended == print::SliceJobState::Finished)
        << "the worker was waited for";
}

} // namespace
