#include "print/plate/BedSkyline.h"

#include "engine/math/Geometry.h"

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

// A footprint wider than the strip goes on top of all placed before, and the skyline closes over it:
// what follows stands on it.
TEST(BedSkyline, FootprintWithNoRoomAnywhereGoesOnTopOfAllBefore)
{
    std::vector<engine::Vec2> corners;
    const BedSkyline skyline = stripWith({{100, 20}, {400, 70}, {100, 20}}, &corners);
    EXPECT_EQ(corners, (std::vector<engine::Vec2>{{-150.0f, -100.0f}, {-150.0f, -80.0f}, {-150.0f, -10.0f}}));
    EXPECT_FLOAT_EQ(skyline.topLevel(), 10.0f);
    EXPECT_EQ(skyline.segmentCount(), 2);
}

// Whatever the order and sizes, no footprint reaches into another. A footprint that exactly fills the
// lowest segment leaves a remnant without width; when the new top joins a segment beside it of the
// same level, the remnant lies under the joined segment with no neighbour to rise to.
TEST(BedSkyline, FootprintsNeverOverlap)
{
    struct Case {
        const char* name;
        std::vector<Footprint> footprints;
    };
    const std::vector<Case> cases{
        {"remnant under a joined segment", {{100, 40}, {100, 10}, {100, 30}, {100, 20}, {100, 10}, {100, 10}, {100, 10}}},
        {"rows of exact fills", std::vector<Footprint>(12, {100, 50})},
        {"mixed depths filling rows exactly", {{100, 50}, {100, 30}, {100, 40}, {100, 20}, {100, 30}, {100, 10},
                                                {100, 50}, {100, 40}, {100, 30}, {100, 20}}},
        {"wider than the strip among others", {{100, 20}, {400, 70}, {150, 30}, {150, 30}}},
    };
    for (const Case& c : cases) {
        std::vector<engine::Vec2> corners;
        stripWith(c.footprints, &corners);
        for (size_t i = 0; i < corners.size(); ++i) {
            for (size_t j = i + 1; j < corners.size(); ++j) {
                const engine::Rect a(corners[i].x, corners[i].y, c.footprints[i].width, c.footprints[i].depth);
                const engine::Rect b(corners[j].x, corners[j].y, c.footprints[j].width, c.footprints[j].depth);
                const bool apart = a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() ||
                                   a.getMaxY() <= b.getMinY() || b.getMaxY() <= a.getMinY();
                EXPECT_TRUE(apart) << c.name << ": footprints " << i << " and " << j;
            }
        }
    }
}
