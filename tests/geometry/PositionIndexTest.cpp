/*
 * Tests PositionIndex: findOrAdd returns the id already stored for a position it has seen, and
 * otherwise stores the given id and returns it.
 */
#include "geometry/PositionIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Vec3;

TEST(PositionIndex, KeepsTheFirstIdOfEachPositionThroughGrowth)
{
    // Built with 1 and given 1000 distinct positions, the index must keep all of them as it grows,
    // and a second pass with new ids returns the first ones.
    PositionIndex index(1);
    constexpr int32_t kCount = 1000;
    for (int32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(index.findOrAdd(Vec3(0.5f * float(i), -float(i), 7.0f), i), i);
    for (int32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(index.findOrAdd(Vec3(0.5f * float(i), -float(i), 7.0f), kCount + i), i);
    EXPECT_EQ(index.size(), size_t(kCount));
}

TEST(PositionIndex, ComparesPositionsAsFloats)
{
    PositionIndex index(4);
    // Positions compare as floats: 0 and -0 match, the next float above 1 is a new position, and
    // NaN never equals itself, so each NaN gets its own id.
    EXPECT_EQ(index.findOrAdd(Vec3(0.0f, -0.0f, 1.0f), 0), 0);
    EXPECT_EQ(index.findOrAdd(Vec3(-0.0f, 0.0f, 1.0f), 1), 0);
    EXPECT_EQ(index.findOrAdd(Vec3(0.0f, 0.0f, std::nextafter(1.0f, 2.0f)), 2), 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(index.findOrAdd(Vec3(nan, 0.0f, 0.0f), 3), 3);
    EXPECT_EQ(index.findOrAdd(Vec3(nan, 0.0f, 0.0f), 4), 4);
}
