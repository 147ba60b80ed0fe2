// Send, Export and Preview of the slice result dialog while the slicer works and after a failed job, on a
// 1366 x 768 and a 1920 x 1080 screen: disabled, greyed unlike their look once a job is done, and a click
// on them does nothing and shows nothing; the dialog fits the window in each state. The wheel zooms the
// preview beside the result panel. The job export chooser leaves the letters on the plate in sight.
#include "PrintJobGlFixture.h"

#include "engine/render/Camera.h"
#include "print/PrintWorkspace.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/SliceJobSession.h"
#include "print/plate/PlateCamera.h"
#include "support/Fixtures.h"
#include "support/ScreenChecks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fstream>
#include <memory>

namespace {

// How coloured a picture is: the mean HSV saturation of its pixels, 0 to 255.
int meanSaturation(const QImage& image)
{
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).hsvSaturation();
    return int(sum / std::max(1LL, (long long)image.width() * image.height()));
}

class PrintJobControlsGlTest : public printtest::PrintJobGlTest, public testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        scale = std::make_unique<testsupport::ScreenSizeScale>(GetParam());
        printtest::PrintJobGlTest::SetUp();
        // The stand-in slicer waits for a word: "ok" runs it, anything else fails the job.
        slicer = std::make_unique<printtest::SlicerScript>(
            folder.file("slicer.sh"), "while [ ! -s '" + word() + "' ]; do sleep 0.02; done\ngrep -q ok '" + word() +
                                          "' || exit 3\n");
    }
    void TearDown() override
    {
        slicer.reset();
        printtest::PrintJobGlTest::TearDown();
        scale.reset();
    }

    std::string word() const { return folder.file("word"); }
    void say(const char* text) const { std::ofstream(word()) << text << "\n"; }

    void startJob()
    {
        PrintParaSettingDlg* parameters = pressPrint();
        ASSERT_TRUE(parameters);
        engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
        result = print->resultDialog();
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->isVisible());
    }
    bool runUntilEnded()
    {
        return runUntil([&] { return print->jobSession().state() != print::SliceJobState::Running; });
    }

    std::vector<QPushButton*> jobButtons() const
    {
        return {result->sendButton(), result->exportButton(), result->previewButton()};
    }
    QImage shotOf(const QWidget* widget) const
    {
        return window->grab(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size())).toImage();
    }

    // The three buttons are disabled and greyed, and clicks on them leave everything as it was.
    void expectInert(const std::string& when)
    {
        SCOPED_TRACE(when);
        const print::SliceJobState state = print->jobSession().state();
        for (QPushButton* button : jobButtons()) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
            EXPECT_LT(meanSaturation(shotOf(button)), kGreyed) << button->objectName().toStdString() << " looks active";
            QTest::mouseClick(button, Qt::LeftButton);
            nextFrame();
        }
        EXPECT_EQ(print->jobSession().state(), state);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_FALSE(result->layerSlider()->isVisible());
        for (QWidget* child : print->findChildren<QWidget*>())
            if (dynamic_cast<DialogLayer*>(child) && child != result) {
                EXPECT_FALSE(child->isVisible()) << "a click showed " << child->metaObject()->className();
            }
        expectFits(when);
    }

    void expectFits(const std::string& when)
    {
        const QRect inside = testsupport::ScreenSizeScale::windowRect();
        for (const std::string& clipped : testsupport::clippedTexts(result))
            ADD_FAILURE() << when << ": " << clipped;
        for (const std::string& outside : testsupport::widgetsOutside(result, inside))
            ADD_FAILURE() << when << ": " << outside << " is outside the window";
        for (const std::string& covered : testsupport::controlsOutOfReach(result))
            ADD_FAILURE() << when << ": " << covered << " is not wholly reached by a click";
    }

    // Saturation below which a button looks grey.
    static constexpr int kGreyed = 60;

    std::unique_ptr<testsupport::ScreenSizeScale> scale;
    testsupport::TempDir folder;
    std::unique_ptr<printtest::SlicerScript> slicer;
    PrintSliceResultDlg* result = nullptr;
};

TEST_P(PrintJobControlsGlTest, SendExportAndPreviewAreGreyedAndInertWhileSlicingAndAfterAFailure)
{
    startJob();
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Running);
    expectInert("while slicing");

    say("ok");
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);
    for (QPushButton* button : jobButtons()) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_GT(meanSaturation(shotOf(button)), kGreyed) << button->objectName().toStdString() << " looks greyed";
    }
    expectFits("finished");
    engine::findWidget<QPushButton>(result, "ButtonCancel")->click();

    // The plate laid out anew for another printer, with every letter in the next task.
    print::PrinterContext other = print->workspace().models().printer();
    other.typeCode += "-2";
    print->workspace().usePrinter(other);
    print->workspace().updateSceneBounds();
    print->refreshView();
    say("fail");
    startJob();
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Failed);
    expectInert("after a failure");
}

// A wheel notch turned at a point of the result dialog, delivered as the window system's wheel is: to the
// widget under the point first, then to each parent in turn while none takes it. (A wheel a test sends goes
// to its receiver alone, so the test passes it on as the application passes on the system's.)
void turnWheelAt(QWidget* dialog, const QPoint& at, int angle)
{
    for (QWidget* widget = dialog->childAt(at) ? dialog->childAt(at) : dialog;; widget = widget->parentWidget()) {
        const QPointF local = widget->mapFrom(dialog, at);
        QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget == dialog)
            return;
    }
}

QPoint centreIn(const QWidget* dialog, const QWidget* widget)
{
    return widget->mapTo(dialog, widget->rect().center());
}

// With the result panel open over the layer preview, the wheel over the view zooms it in steps as it does
// without the panel, both ways; over the panel the wheel stays the panel's (a long tip scrolls) and over the
// layer slider the slider's: the view keeps its distance.
TEST_P(PrintJobControlsGlTest, TheWheelZoomsThePreviewBesideTheResultPanelWhichKeepsItsOwnScrolling)
{
    startJob();
    say("ok");
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);
    result->previewButton()->click();
    nextFrame();
    ASSERT_TRUE(result->resultPanel()->isVisible());
    ASSERT_TRUE(result->layerSlider()->isVisible());
    const auto distance = [this] { return print->plateCamera().distance(); };
    const float start = distance();
    const QPoint onView(result->width() / 4, result->height() / 2);
    const QWidget* panel = result->resultPanel();
    ASSERT_FALSE(QRect(panel->mapTo(result, QPoint(0, 0)), panel->size()).contains(onView));

    for (int notch = 0; notch < 3; ++notch)
        turnWheelAt(result, onView, 120);
    EXPECT_FLOAT_EQ(distance(), start - 3 * print::PlateCamera::SCROLL_STEP) << "the wheel away from the user zooms in";
    turnWheelAt(result, onView, -120);
    EXPECT_FLOAT_EQ(distance(), start - 2 * print::PlateCamera::SCROLL_STEP) << "the wheel toward the user zooms out";

    std::string tip;
    for (int line = 0; line < 30; ++line)
        tip += "warning line " + std::to_string(line) + "\n";
    result->setTipText(tip);
    nextFrame();
    auto* tipArea = qobject_cast<QAbstractScrollArea*>(result->tipLabel()->parentWidget()->parentWidget());
    ASSERT_TRUE(tipArea);
    const float zoomed = distance();
    turnWheelAt(result, centreIn(result, tipArea), -120);
    EXPECT_GT(tipArea->verticalScrollBar()->value(), 0) << "the tip scrolls";
    EXPECT_FLOAT_EQ(distance(), zoomed);
    turnWheelAt(result, centreIn(result, result->sendButton()), -120);
    EXPECT_FLOAT_EQ(distance(), zoomed);
    const int layer = result->layerSlider()->value();
    turnWheelAt(result, centreIn(result, result->layerSlider()), -120);
    EXPECT_NE(result->layerSlider()->value(), layer) << "the slider takes its wheel";
    EXPECT_FLOAT_EQ(distance(), zoomed);
}

// The job export chooser as the program opens it, over the result panel.
class JobExportChooserGlTest : public PrintJobControlsGlTest {
protected:
    JobExportChooserGlTest() { scriptedPorts = false; }

    // Where the letters' tops lie on the screen, those not under the result panel.
    std::vector<QPoint> letterTopsInSight() const
    {
        const QRect panel(result->resultPanel()->mapToGlobal(QPoint(0, 0)), result->resultPanel()->size());
        std::vector<QPoint> tops;
        for (const LetterModel& letter : print->workspace().letters()) {
            const engine::AABB box = letter.body.getAABB();
            const engine::Vec3 top((box._min.x + box._max.x) / 2, (box._min.y + box._max.y) / 2, box._max.z);
            const engine::Vec2 onView = print->camera->project(top);
            const QPoint onScreen = view->mapToGlobal(QPoint(int(onView.x), int(onView.y)));
            if (view->rect().contains(view->mapFromGlobal(onScreen)) && !panel.contains(onScreen))
                tops.push_back(onScreen);
        }
        return tops;
    }
    static QImage screenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
};

// While the job export chooser is open, the letters on the plate stay drawn and in sight beside it.
TEST_P(JobExportChooserGlTest, TheLettersStayInSightBehindTheJobExportChooser)
{
    startJob();
    say("ok");
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);
    nextFrame();
    const std::vector<QPoint> tops = letterTopsInSight();
    ASSERT_FALSE(tops.empty());
    const QImage before = screenShot();
    QRect chooser;
    QImage during;
    bool met = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || met)
            return;
        met = true;
        QTest::qWait(200);  // drawn on the screen
        chooser = modal->frameGeometry();
        during = screenShot();
        modal->reject();
    });
    watch.start(50);
    result->exportButton()->click();
    ASSERT_FALSE(during.isNull()) << "no chooser opened";
    for (const QPoint& top : tops) {
        EXPECT_FALSE(chooser.contains(top)) << "a letter at " << top.x() << "," << top.y() << " is under the chooser";
        const QColor was = before.pixelColor(top);
        const QColor is = during.pixelColor(top);
        EXPECT_LE(std::abs(was.red() - is.red()) + std::abs(was.green() - is.green()) + std::abs(was.blue() - is.blue()), 12)
            << "the letter at " << top.x() << "," << top.y() << " is not drawn as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, JobExportChooserGlTest, testing::ValuesIn(testsupport::kScreenSizes),
                         [](const testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(ScreenSizes, PrintJobControlsGlTest, testing::ValuesIn(testsupport::kScreenSizes),
                         [](const testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

} // namespace
