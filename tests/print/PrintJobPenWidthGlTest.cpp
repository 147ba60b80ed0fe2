// The document's pen width reaches the slicer through the print command: the configuration a job writes
// has the paths, the waste wall and the brim of the pen the editor set.
#include "PrintJobGlFixture.h"

#include "ConfigReader.h"

#include "print/job/JobFiles.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/params/PrintPreferences.h"
#include "print/job/SliceJobSession.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class PrintJobPenWidthGlTest : public printtest::PrintJobGlTest, public ::testing::WithParamInterface<float> {};

TEST_P(PrintJobPenWidthGlTest, ConfigurationTakesTheDocumentsPenWidth)
{
    const float pen = GetParam();
    AppDocument::getInstance()->penWidth = pen;
    // STL mode with a brim, so that the slicer's brim keys are written.
    print::userPreferences().setInt("PRINT_PARA_SLICERMOD", 1);
    print::userPreferences().setBool("PRINT_PARA_BRIM", true);
    PrintParaSettingDlg* parameters = pressPrint();
    ASSERT_TRUE(parameters);
    engine::findWidget<QPushButton>(parameters, "BtnOK")->click();
    ASSERT_TRUE(runUntil([&] { return print->jobSession().state() != print::SliceJobState::Running; }));
    ASSERT_EQ(print->jobSession().state(), print::SliceJobState::Finished);

    const SlicerConfig config = rarorara::readSlicerConfig(print::writableFolder() + "config-fdm.cfg");
    EXPECT_FLOAT_EQ(config.pathWidth, pen);
    EXPECT_TRUE(config.wasteWall.enable);
    EXPECT_FLOAT_EQ(config.wasteWall.sizeY, pen * 10.0f);
    EXPECT_TRUE(config.brim.enable);
    // Twice and half the pen width as the job mapped them; the file raises each to its least value of 1.
    const print::SliceJobResult* result = print->jobSession().result();
    ASSERT_TRUE(result);
    EXPECT_FLOAT_EQ(result->config.brim.margin, pen * 2.0f);
    EXPECT_FLOAT_EQ(result->config.brim.spaceToModel, pen * 0.5f);
    EXPECT_FLOAT_EQ(config.brim.margin, std::max(pen * 2.0f, 1.0f));
    EXPECT_FLOAT_EQ(config.brim.spaceToModel, std::max(pen * 0.5f, 1.0f));
    engine::findWidget<QPushButton>(print->resultDialog(), "ButtonCancel")->click();
}

INSTANTIATE_TEST_SUITE_P(PenWidths, PrintJobPenWidthGlTest, ::testing::Values(0.4f, 1.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "Pen" + std::to_string(std::lround(info.param * 10.0f)) + "Tenths";
                         });

} // namespace
