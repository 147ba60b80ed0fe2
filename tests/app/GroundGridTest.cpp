// The ground grid node: 51 + 51 grid segments and three axes.
#include "app/BackGroundDrawNode3d.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(GroundGridTest, HoldsGridAndAxesWithTheirColours)
{
    BackGroundDrawNode3d* grid = BackGroundDrawNode3d::create();
    ASSERT_NE(grid, nullptr);
    // 210 vertices: 204 for the 102 grid segments, two per segment, plus six for the three axis
    // lines.
    ASSERT_EQ(grid->vertexCount, 210);
    EXPECT_EQ(grid->drawMode, 0);
    EXPECT_EQ(grid->blendFunc, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(grid->dirty);
    const auto at = [&](int i) { return grid->vertices[static_cast<std::size_t>(i)]; };
    // Vertices 0–101 and 102–203 each span the grid from corner to corner.
    EXPECT_EQ(at(0).vertices, Vec3(-250, -250, 0));
    EXPECT_EQ(at(101).vertices, Vec3(250, 250, 0));
    EXPECT_EQ(at(102).vertices, Vec3(-250, -250, 0));
    EXPECT_EQ(at(203).vertices, Vec3(250, 250, 0));
    // Vertex 10 starts the sixth line, at y = -250 + 5·10, so the lines are 10 apart.
    EXPECT_EQ(at(10).vertices, Vec3(-250, -200, 0));
    for (int i = 0; i < 204; ++i)
        ASSERT_EQ(at(i).colors, Color4B(135, 135, 135, 255)) << i;
    // Each axis runs 250 from the origin: x red, y green, z blue.
    EXPECT_EQ(at(205).vertices, Vec3(250, 0, 0));
    EXPECT_EQ(at(204).colors, Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(207).vertices, Vec3(0, 250, 0));
    EXPECT_EQ(at(206).colors, Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(209).vertices, Vec3(0, 0, 250));
    EXPECT_EQ(at(208).colors, Color4B(0, 0, 255, 255));
    // Frees the autoreleased node before the next test.
    AutoreleasePool::getInstance().clear();
}
