// Under a decimal-comma locale the print data keeps its decimal points.
#include "print/PrintFixtures.h"

#include "print/job/ContourFile.h"
#include "print/job/JobFiles.h"
#include "print/job/PrintCommand.h"
#include "print/job/SlicerCommand.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"
#include "slicing/SlicerConfig.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/GermanLocale.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace print;

namespace {

// Checks that with the C library's decimal separator set to a comma, every number the print job
// writes or reads still uses a point. The contour file must match a stored fixture byte for byte,
// field values must parse only with a point, and the slicer's argument string and configuration
// file must show points. The waste-wall position must be stored as plain whole-number text.
TEST(PrintLocale, DecimalCommaLocaleChangesNothing)
{
    testsupport::TempDir dir;
    testsupport::GermanLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 could not be set (LOCPATH and localedef)";
    // If the locale were set but its separator were still a point, every later check would pass
    // trivially, so the test stops here.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    ASSERT_TRUE(writeContourFile(dir.file("a.gp"), printtest::twoContourLayers()));
    EXPECT_EQ(slicingtest::readAll(dir.file("a.gp")), slicingtest::readAll(testsupport::fixturePath("print/two_layers.gp")));

    EXPECT_EQ(readFieldValue("0.25"), 0.25f);
    // A comma-separated number is rejected outright rather than read as 0 or 25, so parsing
    // ignores the locale.
    EXPECT_FALSE(readFieldValue("0,25"));
    const PrintParams params = printtest::defaultParams();
    EXPECT_FLOAT_EQ(params.layerHeight, 0.25f);
    EXPECT_FLOAT_EQ(params.infillDensity, 0.07f);

    PrintTask task = printtest::task(1, 20.0f);
    task.bandExtruders = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    task.bandHeights = {12.5f, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    const JobFiles files(dir.path().string() + "/", task);
    slicingtest::writeFile(files.modelStl(0), "solid");
    LetterModel letter = printtest::boxLetter("A", 10.0f, 20.0f);
    letter.topFillMark = 2.5f;
    letter.holePoints = {{1.5f, 2.25f}};
    PrintParams holes = params;
    holes.infillShape = 0;
    const SlicerCommand command =
        buildSlicerCommand(SlicerCommandMode::PerTask, task, {letter}, holes, PrinterContext(), files);
    ASSERT_FALSE(command.error);
    // The commas here are the list's own separators between a height and an extruder; a locale
    // leak would show as 12,5 or 17,5 inside the one substring.
    EXPECT_NE(command.arguments.back().find("*decShellZ:17.5*zExtruders:0,0;12.5,1;20,1;"), std::string::npos);
    EXPECT_NE(command.arguments.back().find("*holePoints:1.5,2.25;"), std::string::npos);

    SlicerConfig config;
    ASSERT_TRUE(printtest::writeSlicerConfig(task, params, PrinterContext(), engine::AABB({-20.5f, 0, 0}, {20, 10, 20}),
                                             0.6f, config, files.config()));
    // The line is matched with its newlines, so the value must be exactly 0.25 with no trailing
    // digits or comma.
    EXPECT_NE(slicingtest::readAll(files.config()).find("\nlayerHeight = 0.25\n"), std::string::npos);

    testsupport::MemoryPreferences store;
    const engine::AABB taskBox({-20.5f, 0, 0}, {20, 10.4f, 20});
    storeWasteWall(wasteWallPosition(taskBox, halfPlateSize(PrinterContext())), store);
    // The position is read back as exact text, so any separator or fractional part would fail the
    // match.
    EXPECT_EQ(store.values["PRINT_PARA_WASTE_WALLX"], "300");
    EXPECT_EQ(store.values["PRINT_PARA_WASTE_WALLY"], "360");
}

} // namespace
