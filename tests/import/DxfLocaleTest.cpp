/*
 * Checks that a DXF drawing loads to the same polylines under the C locale and under a German
 * locale, whose decimal separator is a comma, so numbers such as 0.25 must not be read as 0. It
 * also checks that loading leaves the process locale as the test set it.
 */
#include "import/DxfFileLoader.h"

#include "DxfTestFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Loads the drawing and returns its polylines, or fails the test.
ContourSet loadPolylines(const std::string& path)
{
    DxfFileLoader loader;
    OutlineGroups groups;
    EXPECT_TRUE(loader.load(path));
    EXPECT_TRUE(loader.getOutlines(groups));
    return loader.polylines;
}

TEST(DxfLocale, GermanNumericLocaleChangesNothing)
{
    testsupport::TempDir dir;
    const std::string path = DxfTestFile()
                                 .line("0", 0.5, 0.25, 10.75, 0.25)
                                 .arc("0", 10.75, 5.25, 5, -90, 90)
                                 .circle("1", 3.5, 3.5, 1.25)
                                 .write(dir.file("decimals.dxf"));
    const ContourSet inC = loadPolylines(path);
    // The line ends at (10.75, 0.25), where the arc from -90 degrees starts, so they join into one
    // path; the circle on layer 1 is the second.
    ASSERT_EQ(inC.size(), 2u);

    // The name is copied into a string because a later setlocale call may overwrite the text it
    // points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not available (LOCPATH not set up)";
    const ContourSet inGerman = loadPolylines(path);
    // Read before restoring, so the check below sees whether loading changed the locale.
    const std::string after = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(inGerman, inC);
    EXPECT_EQ(after, "de_DE.UTF-8");
}

} // namespace
