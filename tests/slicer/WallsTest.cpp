#include "SlicerInputs.h"
#include "Walls.h"

#include <gtest/gtest.h>

using rarorara::findWalls;
using rarorara::sharedBandWidth;
using slicertest::rectangleUm;
using slicertest::squareUm;

namespace {

// A 20 mm "O" walled 1 mm thick: the outer wall, the hollow, the wall around the counter, the counter.
const Paths hollowO{squareUm(0, 20), squareUm(1, 18, true), squareUm(5, 10), squareUm(6, 8, true)};
// The same "O" filled: its face with the counter.
const Paths filledO{squareUm(0, 20), squareUm(6, 8, true)};

// A small letter 7 mm wide walled 1 mm thick: its left stroke holds a hollow; the counter beside it lies
// mostly within 1.3 mm of the outside, across solid strokes 1.2 and 1.3 mm wide, not across a wall.
const Paths smallLetter{rectangleUm(0, 0, 7, 20), rectangleUm(1, 1, 3, 19, true),
                        rectangleUm(4, 1.3, 5.8, 18.7, true)};

} // namespace

// The hollow between the walls is told from the counter, which is open air; walls narrowed on their hollow
// side get that width back.
TEST(WallsTest, HollowsAreToldFromCountersAndWallsGetTheirNarrowingBack)
{
    struct Case {
        const char* name;
        const Paths* region;
        double narrowedUm;
        double outlineArea;  // mm²
        double hollowArea;
    };
    const Case cases[] = {
        {"hollow letter", &hollowO, 0.0, 400.0 - 64.0, 18.0 * 18.0 - 10.0 * 10.0},
        {"hollow letter, narrowed walls", &hollowO, 300.0, 400.0 - 64.0, 17.4 * 17.4 - 10.6 * 10.6},
        {"filled letter", &filledO, 300.0, 400.0 - 64.0, 0.0},
        {"small letter, counter beside solid strokes", &smallLetter, 0.0, 140.0 - 1.8 * 17.4, 2.0 * 18.0},
    };
    for (const Case& c : cases) {
        const rarorara::LayerWalls walls = findWalls(*c.region, 1000.0, c.narrowedUm);
        EXPECT_NEAR(rarorara::regionAreaMm2(walls.outline), c.outlineArea, 0.01) << c.name;
        EXPECT_NEAR(rarorara::regionAreaMm2(walls.hollow), c.hollowArea, 0.5) << c.name;
    }
}

// The walls' band is the narrow one most layers share, not the faces' wider one; a model without ringed
// parts has no walls.
TEST(WallsTest, SharedBandIsTheWallsNotTheFaces)
{
    std::vector<const Paths*> layers{&filledO, &filledO};
    layers.insert(layers.end(), 6, &hollowO);
    const std::optional<double> band = sharedBandWidth(layers);
    ASSERT_TRUE(band);
    EXPECT_NEAR(*band, 1000.0, 50.0);
    // A band fewer than a fifth of the layers' parts share is not the walls'.
    std::vector<const Paths*> mostlyFilled(9, &filledO);
    mostlyFilled.push_back(&hollowO);
    EXPECT_NEAR(sharedBandWidth(mostlyFilled).value_or(0.0), 6000.0, 50.0);

    const Paths solid{squareUm(0, 20)};
    EXPECT_FALSE(sharedBandWidth({&solid, &solid}));
}
