// The waste wall's place on the plate: the free place nearest to the asked one, along x or, when it fits
// only so, along y; none on a full plate. Only a job that prints with both extruders stands a wall.
#include "print/PrintFixtures.h"

#include "print/job/SliceJobTypes.h"
#include "print/job/WasteWallPlace.h"

#include "slicing/SlicerConfig.h"

#include <gtest/gtest.h>

#include <optional>

using namespace print;

namespace {

void expectPlace(const std::optional<PlateArea>& place, const std::optional<PlateArea>& expected)
{
    ASSERT_EQ(place.has_value(), expected.has_value());
    if (!place)
        return;
    EXPECT_FLOAT_EQ(place->x0, expected->x0);
    EXPECT_FLOAT_EQ(place->y0, expected->y0);
    EXPECT_FLOAT_EQ(place->x1, expected->x1);
    EXPECT_FLOAT_EQ(place->y1, expected->y1);
}

} // namespace

// A 300 mm plate keeps 6 mm free along its edges (±144) and 6 mm around each footprint. The wall is asked
// 100 mm long and 6 mm thick, in the middle of the back half.
TEST(WasteWallPlace, NearestFreePlaceAnywhereOnThePlate)
{
    struct Case {
        const char* name;
        std::vector<PlateArea> footprints;
        float length;
        std::optional<PlateArea> expected;
    };
    const Case cases[] = {
        {"free plate: where asked", {}, 100.0f, PlateArea{-50, 100, 50, 106}},
        {"a letter there: just in front of it", {{-60, 90, 60, 120}}, 100.0f, PlateArea{-50, 78, 50, 84}},
        {"between two rows of letters", {{-144, -144, 144, 80}, {-144, 100, 144, 144}}, 100.0f,
         PlateArea{-50, 88, 50, 94}},
        {"a sign across the whole depth: moved along x", {{-100, -144, 40, 144}}, 60.0f, PlateArea{46, 100, 106, 106}},
        // 98 mm free beside the sign on the left, 78 on the right: no room for 100 mm along x.
        {"only room along y: turned", {{-40, -144, 60, 144}}, 100.0f, PlateArea{-52, 44, -46, 144}},
        {"long walls are shortened to the plate", {}, 500.0f, PlateArea{-144, 100, 144, 106}},
        {"a full plate: nowhere", {{-140, -140, 140, 140}}, 100.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WasteWallRequest request{300.0f, 300.0f, 0.0f, 100.0f, c.length, 6.0f, c.footprints};
        const std::optional<PlateArea> place = findWasteWallPlace(request);
        expectPlace(place, c.expected);
        for (const PlateArea& footprint : c.footprints) {
            if (place) {
                EXPECT_FALSE(place->overlaps(footprint.grown(plateroom::kClearance))) << "clear for the slicer too";
            }
        }
    }
}

TEST(WasteWallPlace, OnlyJobsWithBothExtrudersStandAWall)
{
    SliceJobInput input = snapshotTask(printtest::task(2, 20.0f), {printtest::boxLetter("A", 20.0f, 20.0f),
                                                                    printtest::boxLetter("B", 20.0f, 20.0f)});
    EXPECT_FALSE(jobChangesTools(input)) << "one colour";
    input.task.bandExtruders = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    input.task.bandHeights = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    EXPECT_TRUE(jobChangesTools(input)) << "the second colour from 10 mm up";
    input.task.bandExtruders = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    input.task.bandHeights.fill(20.0f);
    EXPECT_FALSE(jobChangesTools(input)) << "the second colour only above the letters' top";

    input.commandMode = SlicerCommandMode::PerModel;
    input.letters[1].bandExtruder.fill(1);
    EXPECT_TRUE(jobChangesTools(input)) << "letter by letter, one letter in each colour";
    input.letters[1].bandExtruder.fill(0);
    EXPECT_FALSE(jobChangesTools(input));
}

// The configuration's wall moves clear of each task letter's box and its brim; a job that needs no wall
// keeps the configuration as it is.
TEST(WasteWallPlace, TheConfigurationGetsTheFreePlace)
{
    SliceJobInput input = snapshotTask(printtest::task(1, 20.0f), {printtest::boxLetter("A", 20.0f, 20.0f)});
    input.printer.volumeX = input.printer.volumeY = 300;
    input.params.slicerMode = 0;
    input.params.brim = true;
    input.letters[0].body.vertices[0].position = engine::Vec3(-60.0f, 90.0f, 0.0f);
    input.letters[0].body.vertices[1].position = engine::Vec3(60.0f, 120.0f, 20.0f);
    input.letters[0].body.boxValid = false;
    SlicerConfig config;
    config.wasteWall.enable = true;
    config.wasteWall.posX = 0.0f;
    config.wasteWall.posY = 100.0f;
    config.wasteWall.sizeX = 100.0f;
    config.wasteWall.sizeY = 6.0f;
    ASSERT_TRUE(placeWasteWall(input, config));
    EXPECT_FLOAT_EQ(config.wasteWall.posY, 100.0f) << "one colour: no wall to place";

    input.task.bandExtruders = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    input.task.bandHeights = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    ASSERT_TRUE(placeWasteWall(input, config));
    EXPECT_FLOAT_EQ(config.wasteWall.posX, 0.0f);
    EXPECT_FLOAT_EQ(config.wasteWall.posY, 90.0f - 2.0f - 6.0f - 6.0f) << "in front of the letter's brim";
    EXPECT_FLOAT_EQ(config.wasteWall.sizeX, 100.0f);
    EXPECT_FLOAT_EQ(config.wasteWall.sizeY, 6.0f);

    input.letters[0].body.vertices[0].position = engine::Vec3(-150.0f, -150.0f, 0.0f);
    input.letters[0].body.vertices[1].position = engine::Vec3(150.0f, 150.0f, 20.0f);
    input.letters[0].body.boxValid = false;
    const SlicerConfig before = config;
    EXPECT_FALSE(placeWasteWall(input, config));
    EXPECT_FLOAT_EQ(config.wasteWall.posY, before.wasteWall.posY);
}

// The prime line of each tool the letters start with needs a free strip on the plate, clear of the letters
// and of the waste wall: a 300 mm line on a 300 mm plate (288 mm usable) goes in rows of 288 mm, or turned
// along y beside the letters.
TEST(WasteWallPlace, PrimeLinesNeedAFreeStripPerStartingTool)
{
    struct Case {
        const char* name;
        PlateArea letters;
        bool wall;
        bool letterByLetter;  // each letter its own colours: both tools start on the plate
        bool fits;
    };
    const Case cases[] = {
        {"a small sign", {-20, -20, 20, 20}, false, false, true},
        {"the sign across the plate's middle: rows in front of it", {-150, -100, 150, 100}, false, false, true},
        {"the sign across the whole depth: a column beside it", {-100, -150, 100, 150}, false, false, true},
        {"the whole plate", {-140, -140, 140, 140}, false, false, false},
        {"a narrow column beside the sign, taken by the wall", {-150, -150, 126, 150}, true, false, false},
        {"the same column without a wall", {-150, -150, 126, 150}, false, false, true},
        {"a column with room for one line", {-150, -150, 131, 150}, false, false, true},
        {"the same column for two tools", {-150, -150, 131, 150}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceJobInput input = snapshotTask(printtest::task(2, 20.0f), {printtest::boxLetter("A", 20.0f, 20.0f),
                                                                        printtest::boxLetter("B", 20.0f, 20.0f)});
        input.printer.volumeX = input.printer.volumeY = 300;
        input.params.slicerMode = 1;
        for (LetterModel& letter : input.letters) {
            letter.body.vertices[0].position = engine::Vec3(c.letters.x0, c.letters.y0, 0.0f);
            letter.body.vertices[1].position = engine::Vec3(c.letters.x1, c.letters.y1, 20.0f);
            letter.body.boxValid = false;
        }
        input.task.bandExtruders = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
        input.task.bandHeights = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
        if (c.letterByLetter) {
            input.commandMode = SlicerCommandMode::PerModel;
            input.letters[0].bandExtruder = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
            input.letters[1].bandExtruder = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
        }
        SlicerConfig config;
        config.pathWidth = 0.4f;
        config.wasteWall.enable = c.wall;
        config.wasteWall.posX = 138.0f;
        config.wasteWall.posY = -144.0f;
        config.wasteWall.sizeX = 2.0f;
        config.wasteWall.sizeY = 288.0f;
        EXPECT_EQ(primeLinesFit(input, config), c.fits);

        input.task.bandExtruders.fill(0);
        input.letters[1].bandExtruder.fill(0);
        EXPECT_TRUE(primeLinesFit(input, config)) << "one colour primes nothing";
    }
}
