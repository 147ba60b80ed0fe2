#include "print/plate/BedSkyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Footprint {
    float width;
    float depth;
};

// A strip 300 mm wide on a bed 200 mm deep: the floor is y = -100, the strip runs from x = -150.
BedSkyline stripWith(const std::vector<Footprint>& footprints, std::vector<engine::Vec2>* corners = nullptr)
{
    BedSkyline skyline(300.0f, 200.0f, static_cast<int>(footprints.size()) + 1);
    for (const Footprint& footprint : footprints) {
        const engine::Vec2 corner = skyline.place(footprint.width, footprint.depth);
        if (corners)
            corners->push_back(corner);
    }
    skyline.finish();
    return skyline;
}

void expectSegment(const SkylineSegment& segment, float level, float startX, float usableWidth, float width)
{
    EXPECT_FLOAT_EQ(segment.level, level);
    EXPECT_FLOAT_EQ(segment.startX, startX);
    EXPECT_FLOAT_EQ(segment.usableWidth, usableWidth);
    EXPECT_FLOAT_EQ(segment.width, width);
}

} // namespace

TEST(BedSkyline, OneFootprintLeavesTwoSegmentsAndFillsAThird)
{
    std::vector<engine::Vec2> corners;
    const BedSkyline skyline = stripWith({{100.0f, 50.0f}}, &corners);
    EXPECT_EQ(corners[0], engine::Vec2(-150.0f, -100.0f));
    ASSERT_EQ(skyline.segmentCount(), 2);
    expectSegment(skyline.segments()[0], -100.0f, -50.0f, 200.0f, 200.0f);
    expectSegment(skyline.segments()[1], -50.0f, -150.0f, 300.0f, 100.0f);
    EXPECT_FLOAT_EQ(skyline.topLevel(), -50.0f);
    EXPECT_FLOAT_EQ(skyline.fillRatio(), 1.0f / 3.0f);
}

TEST(BedSkyline, EqualLevelsThatTouchMerge)
{
    struct Case {
        const char* name;
        std::vector<Footprint> footprints;
        int segments;
    };
    const std::vector<Case> cases{
        {"same depth side by side", {{100, 50}, {100, 50}}, 2},
        {"different depths", {{100, 50}, {100, 60}}, 3},
        {"three filling the strip", {{100, 50}, {100, 50}, {100, 50}}, 2},
    };
    for (const Case& c : cases) {
        const BedSkyline skyline = stripWith(c.footprints);
        EXPECT_EQ(skyline.segmentCount(), c.segments) << c.name;
    }
    const BedSkyline merged = stripWith({{100, 50}, {100, 50}});
    expectSegment(merged.segments()[1], -50.0f, -150.0f, 200.0f, 200.0f);
}

TEST(BedSkyline, FootprintWithoutRoomBelowIsLiftedOntoItsNeighbour)
{
    std::vector<engine::Vec2> corners;
    const BedSkyline skyline = stripWith({{250, 50}, {100, 30}}, &corners);
    EXPECT_EQ(corners[1], engine::Vec2(-150.0f, -50.0f));
    EXPECT_FLOAT_EQ(skyline.topLevel(), -20.0f);
    EXPECT_EQ(skyline.segmentCount(), 2);
}

// A footprint wider than the strip is put down anyway without entering the skyline; its top still
// counts, so such a layout never looks lower than it is.
TEST(BedSkyline, FootprintWithNoRoomAnywhereCountsInTheTop)
{
    std::vector<engine::Vec2> corners;
    const BedSkyline skyline = stripWith({{400, 70}, {100, 20}}, &corners);
    EXPECT_EQ(corners[0], engine::Vec2(-150.0f, -100.0f));
    EXPECT_EQ(corners[1], engine::Vec2(-150.0f, -100.0f));
    EXPECT_FLOAT_EQ(skyline.topLevel(), -30.0f);
    EXPECT_EQ(skyline.segmentCount(), 2);
}
