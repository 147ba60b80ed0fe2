// Jobs that cannot be printed, from the print button on: the result dialog shows them failed, with their
// reason. A brim past the plate's edge and a two-colour sign without room for the waste wall are refused
// before the slicer runs; letters taller than the printer fail in the slicer, which says why and names
// their height. With room on the plate, the two-colour sign slices around the waste wall the program placed.
#include "PrintJobGlFixture.h"

#include "print/PrintWorkspace.h"
#include "print/job/JobRefusal.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/SliceJobSession.h"

#include "base/LanguageTable.h"
#include "engine/ui/WidgetHelpers.h"
#include "print/job/JobFiles.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerProcess.h"
#include "support/Fixtures.h"

#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

namespace {

class PrintJobRefusalGlTest : public printtest::PrintJobGlTest {
protected:
    // Moves every plate letter by the offset, as the gizmo does.
    void moveSign(const engine::Vec3& offset)
    {
        print::PrintWorkspace& workspace = print->workspace();
        for (std::size_t i = 0; i < workspace.models().letters().size(); ++i) {
            workspace.models().letters()[i].translate(offset, false);
            workspace.modelChanged(int(i));
        }
        workspace.updateSceneBounds();
        print->refreshView();
    }

    void SetUp() override
    {
        printtest::PrintJobGlTest::SetUp();
        // The stand-in slicer behind a script that leaves a mark when it runs.
        slicer = std::make_unique<printtest::SlicerScript>(folder.file("slicer.sh"), "touch '" + marker() + "'\n");
    }
    void TearDown() override
    {
        slicer.reset();
        printtest::PrintJobGlTest::TearDown();
    }

    std::string marker() const { return folder.file("slicer-ran"); }

    // The print button, through the placement warning when one is expected, and the parameter dialog's
    // OK, until the job has ended; whether it got that far.
    bool printUntilEnded(bool warned)
    {
        std::filesystem::remove(marker());
        engine::findWidget<QPushButton>(print, "BtnModelPrint")->click();
        if (warned) {
            // The classes are found by dynamic_cast: they declare no meta-object of their own.
            QWidget* warning = nullptr;
            for (QWidget* child : print->findChildren<QWidget*>())
                if (dynamic_cast<DialogLayer*>(child) && !dynamic_cast<PrintParaSettingDlg*>(child) &&
                    !dynamic_cast<PrintSliceResultDlg*>(child) && child->isVisible())
                    warning = child;
            if (!warning)
                return false;
            for (QPushButton* button : warning->findChildren<QPushButton*>())
                if (button->text().toStdString() == getText("TIP_OK"))
                    button->click();
        }
        PrintParaSettingDlg* parameters = nullptr;
        for (QWidget* child : print->findChildren<QWidget*>())
            if (auto* dialog = dynamic_cast<PrintParaSettingDlg*>(child); dialog && dialog->isVisible())
                parameters = dialog;
        if (!parameters)
            return false;
        engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
        return runUntil([&] {
            const print::SliceJobState state = print->jobSession().state();
            return state != print::SliceJobState::Running && state != print::SliceJobState::Cancelling;
        });
    }

    bool slicerRan() const { return std::filesystem::exists(marker()); }

    // The result dialog shows the job as failed for the reason of the key (and the slicer's words after
    // it, when given); Cancel closes it.
    void expectFailedFor(const char* key, const std::string& slicerWords = {})
    {
        PrintSliceResultDlg* result = print->resultDialog();
        ASSERT_TRUE(result);
        EXPECT_EQ(print->jobSession().state(), print::SliceJobState::Failed);
        EXPECT_TRUE(result->isVisible());
        EXPECT_TRUE(result->showsFailure());
        EXPECT_EQ(result->tipLabel()->text().toStdString(),
                  slicerWords.empty() ? getText(key) : getText(key) + " " + slicerWords);
        EXPECT_TRUE(result->finishImage()->isHidden()) << "no finish mark for a failed job";
        EXPECT_FALSE(result->sendButton()->isEnabled());
        EXPECT_EQ(view->getLastGlError(), 0u);
    }

    void cancelJob()
    {
        PrintSliceResultDlg* result = print->resultDialog();
        engine::findWidget<QPushButton>(result, "ButtonCancel")->click();
        EXPECT_FALSE(result->isVisible());
        EXPECT_FALSE(print->workspace().busy());
    }

    // Moves the letters side by side, 1 mm apart, left to right; the size of the sign.
    engine::Vec3 closeUpSign()
    {
        std::vector<LetterModel>& letters = print->workspace().models().letters();
        std::vector<std::size_t> order(letters.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return letters[a].body.getAABB()._min.x < letters[b].body.getAABB()._min.x;
        });
        engine::AABB sign;
        float next = letters[order.front()].body.getAABB()._min.x;
        for (std::size_t i : order) {
            letters[i].translate(engine::Vec3(next - letters[i].body.getAABB()._min.x, 0.0f, 0.0f), false);
            sign.merge(letters[i].body.getAABB());
            next = sign._max.x + 1.0f;
        }
        return sign.getSize();
    }

    // The letters printed together (not word for word), side by side, their upper halves in the second
    // colour; the size of the sign.
    engine::Vec3 twoColourSignSideBySide()
    {
        print->workspace().onToggleWordLayout();
        for (LetterModel& letter : print->workspace().models().letters()) {
            letter.bandFraction = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
            letter.bandExtruder = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
        }
        return closeUpSign();
    }

    // A printer of the given plate and height; the plate is laid out anew, the letters in its front left
    // corner, all of them in the task.
    void usePrinter(int x, int y, int z, int margin)
    {
        print::PrinterContext printer;
        printer.typeCode = "LUMARIX1-" + std::to_string(x) + "-" + std::to_string(z);
        printer.volumeX = x;
        printer.volumeY = y;
        printer.volumeZ = z;
        printer.marginX = printer.marginY = margin;
        print->workspace().usePrinter(printer);
        print->workspace().updateSceneBounds();
        print->refreshView();
    }

    testsupport::TempDir folder;
    std::unique_ptr<printtest::SlicerScript> slicer;
};

TEST_F(PrintJobRefusalGlTest, FailedJobsShowTheFailureAndTheirReason)
{
    // The sign 1 mm inside the plate's right edge: its 2 mm brim (on by default) would leave the plate.
    const engine::AABB box = print->workspace().models().currentTaskBox();
    const float right = print->workspace().volume().box()._max.x;
    moveSign(engine::Vec3(right - 1.0f - box._max.x, 0.0f, 0.0f));
    ASSERT_FALSE(print->workspace().volume().outOfVolume()) << "the letters themselves are on the plate";
    ASSERT_TRUE(printUntilEnded(false));
    expectFailedFor(print::kBrimOffPlateKey);
    EXPECT_FALSE(slicerRan());
    EXPECT_TRUE(print->workspace().volume().outOfVolume()) << "the side the brim crosses is shown";
    cancelJob();

    // Two colours on a plate the sign fills, the letters printed together side by side: no room for the
    // waste wall.
    const engine::Vec3 size = twoColourSignSideBySide();
    ASSERT_FALSE(print->workspace().wordForWord());
    usePrinter(int(size.x) + 12, int(size.y) + 12, 100, 10);
    ASSERT_FALSE(print->workspace().volume().outOfVolume());
    ASSERT_TRUE(printUntilEnded(false));
    expectFailedFor(print::kNoWallRoomKey);
    EXPECT_FALSE(slicerRan());
    cancelJob();

    // Letters taller than the printer: printed anyway after the placement warning, the slicer fails.
    usePrinter(600, 600, int(size.z) - 2, 60);
    ASSERT_TRUE(print->workspace().volume().outOfVolume());
    ASSERT_TRUE(printUntilEnded(true));
    char tooTall[120];
    std::snprintf(tooTall, sizeof tooTall, "the model is taller than the build volume (%.3f mm, the printer takes %d.000 mm)",
                  double(print->workspace().models().currentTaskBox()._max.z), int(size.z) - 2);
    expectFailedFor(print::kTooTallKey, tooTall);
    EXPECT_TRUE(slicerRan());
    cancelJob();
}

// Two colours with room on the plate: the program places the waste wall, the stand-in slicer prints the
// wall where the program put it, and the job ends finished.
TEST_F(PrintJobRefusalGlTest, ATwoColourSignSlicesAroundTheWasteWallTheProgramPlaced)
{
    const engine::Vec3 size = twoColourSignSideBySide();
    ASSERT_FALSE(print->workspace().wordForWord());
    usePrinter(int(size.x) + 60, int(size.y) + 60, 100, 10);
    ASSERT_TRUE(printUntilEnded(false));
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished) << print->resultDialog()->tipLabel()->text().toStdString();
    EXPECT_TRUE(slicerRan());
    const print::SliceJobResult* result = print->jobSession().result();
    ASSERT_TRUE(result);
    const SlicerConfig::WasteWall& wall = result->config.wasteWall;
    ASSERT_TRUE(wall.enable);

    // The wall's loops (support extruded above the first layer) lie inside the place the program gave it.
    const print::JobFiles files(print::writableFolder(), print->workspace().models().tasks().front());
    ParsedLayers layers;
    GcodeParser parser;
    ASSERT_EQ(parser.loadFile(files.gcode(), layers), 0);
    EXPECT_GT(parser.toolChanges(), 0);
    int wallMoves = 0;
    const GcodeMove* previous = nullptr;
    for (std::size_t l = 0; l < layers.size(); ++l)
        for (const GcodePath& path : layers[l])
            for (const GcodeMove& move : path.moves) {
                const bool extruded = previous && move.e > previous->e &&
                                      (move.position.x != previous->position.x || move.position.y != previous->position.y);
                previous = &move;
                if (extruded && move.isModel == 0 && move.position.z > 1.0f) {
                    ++wallMoves;
                    EXPECT_GE(move.position.x, wall.posX - wall.sizeX / 2.0f - 0.01f);
                    EXPECT_LE(move.position.x, wall.posX + wall.sizeX / 2.0f + 0.01f);
                    EXPECT_GE(move.position.y, wall.posY - 0.01f);
                    EXPECT_LE(move.position.y, wall.posY + wall.sizeY + 0.01f);
                }
            }
    EXPECT_GT(wallMoves, 0);
    cancelJob();
}

} // namespace
