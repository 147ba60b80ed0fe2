// The slice result dialog on its layout, offscreen: progress and estimates, the buttons it forwards, the
// preview slider, drags, and the export of the job archive.
#include "print/PrintFixtures.h"
#include "print/ResultDial.h"

#include "print/job/GmzExport.h"
#include "print/job/JobFiles.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/ProgressDial.h"

#include "base/LanguageTable.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace print;

namespace {

// Exercises the slice result dialog inside a 1920 by 1080 offscreen window, using scripted file
// dialogs, recorded messages and an in-memory preference store. SetUp creates the dialog, parents
// it to the window, appends each button tag it forwards to `pressed`, and resets it for one task
// whose files live in a temporary folder. TearDown destroys the window and flushes deferred
// deletes, so no dialog outlives its test. The tests drive the dialog's setters and buttons, then
// read its labels by object name, its look by grabbing widget pixels, and its exports from disk.
class PrintSliceResultDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertion stops the test if create gives no dialog, so later steps never dereference
        // a null pointer.
        dialog = PrintSliceResultDlg::create(dialogs, messages, store);
        ASSERT_TRUE(dialog);
        dialog->setParent(window.get());
        window->resize(1920, 1080);
        window->show();
        // Each forwarded tag is appended in order, so tests can compare the whole sequence at
        // once.
        dialog->onButton = [this](int tag) { pressed.push_back(tag); };
        tasks.push_back(printtest::task(1, 10.0f));
        folder = dir.path().string() + "/";
        dialog->resetForTask(tasks, folder);
    }
    void TearDown() override
    {
        // Deleting the window deletes the dialog as its child; sending DeferredDelete events then
        // runs any pending deleteLater before the next test starts.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string labelText(const char* name) const
    {
        // Finds the label by object name under the dialog and returns its text as a UTF-8
        // std::string.
        return engine::findWidget<QLabel>(dialog.data(), name)->text().toStdString();
    }

    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    testsupport::MemoryPreferences store;
    testsupport::TempDir dir;
    std::string folder;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A QPointer becomes null when the window's deletion takes the dialog with it.
    QPointer<PrintSliceResultDlg> dialog;
    std::vector<PrintTask> tasks;
    std::vector<int> pressed;
};

TEST_F(PrintSliceResultDlgTest, ProgressEstimatesAndReset)
{
    EXPECT_EQ(labelText("TextName"), "Sign07.g");
    EXPECT_FLOAT_EQ(printtest::resultDial(dialog)->value(), 0.0f);
    // 0.9989 stays below the 0.999 threshold at which the finish image appears; 0.999 itself shows
    // it.
    dialog->setProgress(0.9989f);
    EXPECT_TRUE(dialog->finishImage()->isHidden());
    dialog->setProgress(0.999f);
    EXPECT_FALSE(dialog->finishImage()->isHidden());

    // Time arrives in minutes and is shown in hours to two decimals, so 90.5 / 60 = 1.508 shows as
    // 1.51; the 3.456 metres round to 3.46.
    dialog->setTimeAndMaterial(90.5f, 3.456f);
    EXPECT_EQ(labelText("TextTime"), "1.51 " + getText("STR_HOUR"));
    EXPECT_EQ(labelText("TextMaterial"), "3.46 " + getText("STR_METER"));

    dialog->setTipText("busy");
    // A reset clears progress, the finish image, the time and the tip text, but keeps the widgets'
    // tags.
    dialog->resetForTask(tasks, folder);
    EXPECT_FLOAT_EQ(printtest::resultDial(dialog)->value(), 0.0f);
    EXPECT_TRUE(dialog->finishImage()->isHidden());
    EXPECT_EQ(labelText("TextTime"), "0.00 " + getText("STR_HOUR"));
    EXPECT_EQ(dialog->tipLabel()->text().toStdString(), "");
    EXPECT_EQ(engine::getTag(engine::findWidget<QLabel>(dialog.data(), "TextName")), PrintSliceResultDlg::TAG_NAME);
    EXPECT_EQ(engine::getTag(dialog->layerSlider()), PrintSliceResultDlg::TAG_SLIDER);
}

TEST_F(PrintSliceResultDlgTest, ButtonsGoToTheOwnerAndPreviewTogglesTheSlider)
{
    std::vector<int> values;
    dialog->onSlider = [&](int value) { values.push_back(value); };
    EXPECT_FALSE(dialog->sendButton()->isEnabled());
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
    EXPECT_TRUE(dialog->layerSlider()->isHidden());

    dialog->previewButton()->click();
    EXPECT_FALSE(dialog->layerSlider()->isHidden());
    // The value change is forwarded to onSlider once, giving the single 40 checked below.
    dialog->layerSlider()->setValue(40);
    dialog->previewButton()->click();
    EXPECT_TRUE(dialog->layerSlider()->isHidden());
    engine::findWidget<QPushButton>(dialog.data(), "ButtonCancel")->click();
    dialog->sendButton()->setEnabled(true);
    dialog->sendButton()->click();
    // Following the order of the calls, each preview click forwards 4, Cancel forwards 2 and Send
    // forwards 1.
    EXPECT_EQ(pressed, (std::vector<int>{4, 4, 2, 1}));
    EXPECT_EQ(values, std::vector<int>{40});
    EXPECT_FALSE(dialog->isHidden()) << "the owner hides the dialog";

    std::vector<QPoint> drags;
    dialog->onDrag = [&](const QPoint& from, const QPoint& to) { drags.insert(drags.end(), {from, to}); };
    QTest::mousePress(dialog.data(), Qt::LeftButton, {}, QPoint(100, 100));
    // A move with the left button held and no button changing; the dialog reports the press point
    // and the current point as one drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), QPointF(130, 90), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(dialog.data(), &move);
    EXPECT_EQ(drags, (std::vector<QPoint>{QPoint(100, 100), QPoint(130, 90)}));
}

// Nothing below the dialog's panel shows through it.
TEST_F(PrintSliceResultDlgTest, ThePanelHidesWhatLiesBelow)
{
    QPalette red = window->palette();
    red.setColor(QPalette::Window, Qt::red);
    window->setPalette(red);
    window->setAutoFillBackground(true);
    // The window is filled red, so any transparent spot in the panel would come out red in the
    // grab.
    const QImage shot = window->grab().toImage();
    const QWidget* panel = engine::findWidget<QWidget>(dialog.data(), "PanelResult");
    // A point of the panel's background, clear of its texts and buttons (10, 100 of its 440 by 620).
    const QPoint background = panel->mapTo(window.get(), QPoint(panel->width() * 10 / 440, panel->height() * 100 / 620));
    // The panel's own white background covers the red window.
    EXPECT_EQ(shot.pixelColor(background).name().toStdString(), "#ffffff");
}

namespace {

// How many pixels of the dial's ring are mostly red and how many mostly green.
std::pair<int, int> redAndGreenPixels(const QWidget* finishImage)
{
    // Grabs the image's rectangle from its parent, so the ring drawn there is captured even while
    // the image widget itself is hidden.
    const QImage ring = finishImage->parentWidget()->grab(finishImage->geometry()).toImage();
    int red = 0;
    int green = 0;
    for (int y = 0; y < ring.height(); ++y)
        for (int x = 0; x < ring.width(); ++x) {
            const QColor pixel = ring.pixelColor(x, y);
            // Red must lead green by 80 and green must lead red by 60; anti-aliased edges and
            // neutral greys count as neither.
            red += pixel.red() > pixel.green() + 80 ? 1 : 0;
            green += pixel.green() > pixel.red() + 60 ? 1 : 0;
        }
    return {red, green};
}

} // namespace

// A failed job does not look finished: a full ring in the failure colour, no finish mark even at full
// progress, and the reason as plain text; the next job starts with the usual look.
TEST_F(PrintSliceResultDlgTest, AFailedJobShowsTheFailureLookAndItsReasonAsPlainText)
{
    dialog->setProgress(0.4f);
    const std::string reason = getText("SLICING_ERR") + " <b>part</b> & <i>3</i>";
    // The reason contains markup characters that must show literally, as the PlainText check below
    // confirms.
    dialog->showFailure(reason);
    // Full progress after a failure must not bring back the finish image.
    dialog->setProgress(1.0f);
    EXPECT_TRUE(dialog->showsFailure());
    EXPECT_EQ(dialog->tipLabel()->text().toStdString(), reason);
    EXPECT_EQ(dialog->tipLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog->finishImage()->isHidden());
    const auto [failedRed, failedGreen] = redAndGreenPixels(dialog->finishImage());
    EXPECT_GT(failedRed, 1000) << "a full ring in the failure colour";
    EXPECT_EQ(failedGreen, 0);
    const QImage tip = dialog->tipLabel()->grab().toImage();
    int redText = 0;
    for (int y = 0; y < tip.height(); ++y)
        for (int x = 0; x < tip.width(); ++x)
            redText += tip.pixelColor(x, y).red() > tip.pixelColor(x, y).green() + 80 ? 1 : 0;
    EXPECT_GT(redText, 20) << "the reason in the failure colour";

    // A reset returns to the normal look: the failure flag and tip clear, and full progress shows
    // the finish image over a green ring.
    dialog->resetForTask(tasks, folder);
    EXPECT_FALSE(dialog->showsFailure());
    EXPECT_EQ(dialog->tipLabel()->text(), "");
    dialog->setProgress(1.0f);
    EXPECT_FALSE(dialog->finishImage()->isHidden());
    const auto [finishedRed, finishedGreen] = redAndGreenPixels(dialog->finishImage());
    EXPECT_EQ(finishedRed, 0);
    EXPECT_GT(finishedGreen, 1000);
}

TEST_F(PrintSliceResultDlgTest, ExportWritesTheProtectedArchive)
{
    // With no job file on disk, exportGmz returns before asking for a name.
    dialog->exportGmz();
    EXPECT_TRUE(dialogs.asked.empty()) << "no job file yet: nothing happens";

    const JobFiles files(folder, tasks.front());
    slicingtest::writeFile(files.jobFile(), "xgcode 1.0\nG1 X10 Y10 E1\n");
    store.setString(kGmzPasswordKey, "s3cret-pw!");
    // The scripted answer has no suffix, and the export writes it with .gmz appended.
    dialogs.answers.push_back(dir.file("sign"));
    dialog->exportGmz();
    ASSERT_TRUE(std::filesystem::exists(dir.file("sign.gmz")));
    EXPECT_EQ(messages.shown.back(), getText("TIP_TIP") + "|" + getText("TIP_SAVESUC"));
    EXPECT_TRUE(dialog->exportButton()->isEnabled());
    QProcess unzip;
    // unzip -t tests the archive's integrity, -q keeps it quiet and -P gives the password taken
    // from the store; exit code 0 shows the archive opens with it.
    unzip.start("unzip", {"-tq", "-P", "s3cret-pw!", QString::fromStdString(dir.file("sign.gmz"))});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(files.jobFile())) << "export removes nothing";

    // The name written exists: the user is asked, and Cancel writes nothing.
    messages.okAnswers.push_back(false);
    // Choosing the file just written triggers the overwrite question, and the false answer queued
    // above declines it.
    dialogs.answers.push_back(dir.file("sign.gmz"));
    const std::size_t shown = messages.shown.size();
    dialog->exportGmz();
    EXPECT_EQ(messages.questions.size(), 1u);
    // No success message was added, because nothing was written.
    EXPECT_EQ(messages.shown.size(), shown);
}

// The chooser starts with the job's archive name, speaks the language the texts are shown in, and keeps a
// suffix typed in capitals.
TEST_F(PrintSliceResultDlgTest, ExportOffersTheJobsArchiveNameInTheShownLanguage)
{
    const JobFiles files(folder, tasks.front());
    slicingtest::writeFile(files.jobFile(), "xgcode 1.0\nG1 X10 Y10 E1\n");
    const char* titles[] = {"Export File", "导出文件", "導出ファイル"};
    const char* filters[] = {"Job archive (*.gmz)", "任务存档 (*.gmz)", "ジョブアーカイブ (*.gmz)"};
    for (int language : {0, 1, 2}) {
        // The LANGUAGE value indexes the expected title and filter arrays.
        engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language);
        // A suffix typed in capitals counts as the archive suffix, so nothing is appended; this is
        // checked after the loop.
        dialogs.answers.push_back(dir.file("x.GMZ"));
        dialog->exportGmz();
        EXPECT_EQ(dialogs.suggestedNames.back(), "Sign07.gmz");
        ASSERT_FALSE(dialogs.asked.empty());
        EXPECT_EQ(dialogs.asked.back(), std::string("save|") + titles[language] + "|" + filters[language]);
    }
    // Restores language 0 so later tests see the first set of texts.
    engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.GMZ")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.GMZ.gmz")));
}

} // namespace
