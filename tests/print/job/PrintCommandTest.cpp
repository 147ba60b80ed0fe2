// The print command's checks and preparations: the placement warning, the waste wall, the task's STL files.
#include "print/PrintFixtures.h"

#include "print/job/JobFiles.h"
#include "print/job/PrintCommand.h"

#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace print;

namespace {

// One placement situation: the letters to build, the check handed to placementWarning, and the
// warning key it must return, empty for none.
struct PlacementCase {
    const char* name;
    // Each value becomes one box letter with that top.
    std::vector<float> tops;
    bool outOfVolume;
    bool wordForWord;
    // Answered by the overlaps callback below, by letter index.
    std::vector<int> overlapping; // letters whose footprint overlaps another
    int bandedLetter;             // a letter with other colour bands, -1 none
    const char* warning;
};

TEST(PrintCommand, PlacementWarnings)
{
    // Read together: outside the volume wins over everything; otherwise tops 0.02 apart or a
    // letter with another band's extruder give PRINT_EXTRUDE while 0.005 apart gives nothing; with
    // wordForWord set, heights and bands are ignored and only an overlap warns.
    const std::vector<PlacementCase> cases{
        {"as placed", {20.0f, 20.005f}, false, false, {}, -1, ""},
        {"tops 0.02 apart", {20.0f, 20.02f}, false, false, {}, -1, "PRINT_EXTRUDE"},
        {"other bands later in the task", {20.0f, 20.0f, 20.0f}, false, false, {}, 2, "PRINT_EXTRUDE"},
        {"outside the volume wins", {20.0f, 20.02f}, true, false, {}, -1, "PRINT_OUT"},
        {"outside wins in word mode", {20.0f, 20.0f}, true, true, {0, 1}, -1, "PRINT_OUT"},
        {"overlap in word mode", {20.0f, 20.0f}, false, true, {1}, -1, "PRINT_OVERLAP"},
        {"word mode ignores heights", {20.0f, 35.0f}, false, true, {}, 1, ""},
        {"a single letter never overlaps", {20.0f}, false, true, {0}, -1, ""},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LetterModel> letters;
        for (float top : c.tops)
            letters.push_back(printtest::boxLetter("A", 10.0f, top));
        if (c.bandedLetter >= 0)
            letters[static_cast<std::size_t>(c.bandedLetter)].bandExtruder[3] = 1;
        // The task covers as many letters as were built, 20 mm high.
        const PrintTask task = printtest::task(static_cast<unsigned>(letters.size()), 20.0f);
        PlacementCheck check;
        check.outOfVolume = c.outOfVolume;
        check.wordForWord = c.wordForWord;
        check.overlaps = [&](int index) {
            return std::find(c.overlapping.begin(), c.overlapping.end(), index) != c.overlapping.end();
        };
        EXPECT_EQ(placementWarning(task, letters, check), c.warning);
    }
}

TEST(PrintCommand, WasteWallIsClampedToThePlate)
{
    engine::AABB box(engine::Vec3(-20.0f, 100.0f, 0.0f), engine::Vec3(40.0f, 260.0f, 20.0f));
    const WasteWallPosition wall = wasteWallPosition(box, HalfPlate{300.0f, 150.0f});
    EXPECT_FLOAT_EQ(wall.x, 310.0f);
    // The box reaches Y 260, and the wall's Y is held at 300.
    EXPECT_FLOAT_EQ(wall.y, 300.0f) << "260 beyond the centre of a 300-deep plate";

    box = engine::AABB(engine::Vec3(-400.0f, -420.0f, 0.0f), engine::Vec3(-380.0f, -400.0f, 5.0f));
    // A box wholly at negative coordinates on a default HalfPlate puts the wall at the origin.
    const WasteWallPosition low = wasteWallPosition(box, HalfPlate());
    EXPECT_FLOAT_EQ(low.x, 0.0f);
    EXPECT_FLOAT_EQ(low.y, 0.0f);

    testsupport::MemoryPreferences store;
    // Stored values are rounded to whole numbers: 310.4 becomes 310 and 299.6 becomes 300.
    storeWasteWall({310.4f, 299.6f}, store);
    EXPECT_EQ(store.getString("PRINT_PARA_WASTE_WALLX", ""), "310");
    EXPECT_EQ(store.getString("PRINT_PARA_WASTE_WALLY", ""), "300");
}

TEST(PrintCommand, TaskStlsAreAllWrittenOrNoneIsLeft)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    PrintTask task = printtest::task(3, 10.0f);
    const std::vector<LetterModel> letters(3, printtest::boxLetter("A", 10.0f, 10.0f));
    const JobFiles files(folder, task);
    ASSERT_TRUE(writeTaskStls(task, letters, files));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::filesystem::exists(files.modelStl(i)));
    // Each STL is named after the task and the letter's index.
    EXPECT_EQ(files.modelStl(2), folder + "Task01_37_2.stl");

    // The third file cannot be created: the two written before are removed.
    for (std::size_t i = 0; i < 3; ++i)
        std::filesystem::remove(files.modelStl(i));
    // A directory at the third path means that file cannot be created.
    std::filesystem::create_directory(files.modelStl(2));
    EXPECT_FALSE(writeTaskStls(task, letters, files));
    // A failed write removes the files written before it, so no partial set is left.
    EXPECT_FALSE(std::filesystem::exists(files.modelStl(0)));
    EXPECT_FALSE(std::filesystem::exists(files.modelStl(1)));
    // The directory is removed so the next call fails only for the bad index.
    std::filesystem::remove(files.modelStl(2));

    // Index 7 has no letter among the three, so the call fails and no file is left, not even the
    // one for index 0.
    task.modelIndices = {0, 7};
    EXPECT_FALSE(writeTaskStls(task, letters, files)) << "an index without a letter";
    EXPECT_FALSE(std::filesystem::exists(files.modelStl(0)));
}

} // namespace
