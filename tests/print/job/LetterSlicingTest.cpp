// A typed letter through the whole hand-over to the slicer: configuration, contour file, command line,
// the stand-in slicer, and the G-code read back.
#include "print/PrintFixtures.h"

#include "print/job/ContourFile.h"
#include "print/job/JobFiles.h"
#include "print/job/LayerPlan.h"
#include "print/job/SlicerCommand.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/params/PrinterContext.h"

#include "GlyphOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace print;

namespace {

// The text size at which the letter "O" stands about 40 mm tall.
constexpr int kTextSize = 154;

TEST(LetterSlicing, EveryPlannedLayerOfALetterBecomesAGcodeLayer)
{
    TextOutline text;
    OutlineGroups groups;
    // One glyph gives one outline group; kTextSize sets its size.
    ASSERT_TRUE(text.build({testsupport::glyphFontPath(), "O", kTextSize, 0}, groups));
    ASSERT_EQ(groups.size(), 1u);
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, LetterParams());
    ASSERT_EQ(letters.size(), 1u);
    const engine::AABB box = letters[0].body.getAABB();
    // The O's height in Y must be within 1 mm of 40.
    EXPECT_NEAR(box._max.y - box._min.y, 40.0f, 1.0f);

    testsupport::TempDir dir;
    // The task's height is the letter body's Z extent, so the planned layers cover the whole
    // letter.
    const PrintTask task = printtest::task(1, box._max.z - box._min.z);
    const JobFiles files(dir.path().string() + "/", task);
    const PrintParams params = printtest::defaultParams();
    SlicerConfig config;
    ASSERT_TRUE(printtest::writeSlicerConfig(task, params, PrinterContext(), box, 0.6f, config, files.config()));
    // The contour files take the layer settings from the config written just before, so this order
    // matters.
    ASSERT_TRUE(writeContourFiles(task, letters, params, config, SliceJob(), files));
    std::vector<int> tops;
    // Same config and no layer points as the contour files, so these tops are the layers the
    // slicer should produce; a letter this tall needs more than 50.
    ASSERT_TRUE(planLayerTops(task.totalHeight(), config, SliceJob(), tops));
    ASSERT_GT(tops.size(), 50u);

    const SlicerCommand command = buildSlicerCommand(SlicerCommandMode::PerTask, task, letters, params,
                                                     PrinterContext(), files);
    ASSERT_FALSE(command.error) << command.error->message();
    // The per-task command must hand the slicer the contour files in their .gp format, named in
    // its last argument.
    ASSERT_NE(command.arguments.back().find("*format:gp*"), std::string::npos);
    SlicerProcess slicer;
    ASSERT_TRUE(slicer.start(SlicerProcess::defaultProgram(), command.arguments));
    float progress = 0.0f;
    // poll gives 1 while the slicer runs; the progress it reports is read on each pass but never
    // checked.
    while (slicer.poll() == 1)
        slicer.readProgress(progress);
    ASSERT_EQ(slicer.exitCode(), 0);

    ParsedLayers layers;
    // loadFile gives 0 on success; each planned top must become exactly one parsed G-code layer,
    // no more and no fewer.
    ASSERT_EQ(GcodeParser().loadFile(files.gcode(), layers), 0);
    EXPECT_EQ(layers.size(), tops.size());
}

} // namespace
