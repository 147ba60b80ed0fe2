// Vertex and index arrays of the coloured draw nodes (no GL needed).
#include "engine/render/DrawNode3D.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class DrawNode3DTest : public testing::Test {
protected:
    // Nodes made by create are autoreleased, so the pool is cleared after each test to free them.
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

TEST_F(DrawNode3DTest, GrowthAtLeastDoublesAndCoversTheRequest)
{
    struct Case {
        int capacity, inUse, request, expected;
    };
    // The cases fit this rule: keep the capacity when inUse + request fits, otherwise take the
    // larger of double and capacity + request. So 500+100 > 512 gives max(1024, 612) = 1024, and
    // 500+600 gives max(1024, 1112) = 1112. 400+100 fits 512 and stays. An empty node asked for
    // 512 gets 512.
    for (const Case& c : {Case{512, 500, 100, 1024}, Case{512, 500, 600, 1112}, Case{512, 400, 100, 512},
                          Case{0, 0, 512, 512}}) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.inUse << " +" << c.request);
        EXPECT_EQ(DrawNode3D::grownCapacity(c.capacity, c.inUse, c.request), c.expected);
    }
}

TEST_F(DrawNode3DTest, NewNodeHoldsRoomFor512AndGrowsItsArray)
{
    DrawNode3D* node = DrawNode3D::create(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->vertexCapacity, 512);
    EXPECT_TRUE(node->dirty);
    node->vertexCount = 500;
    // This is the second grownCapacity case applied to a real node: 500 in use plus 600 resizes
    // both the capacity and the vertex array to 1112.
    ASSERT_TRUE(node->ensureCapacity(600));
    EXPECT_EQ(node->vertexCapacity, 1112);
    EXPECT_EQ(node->vertices.size(), 1112u);
}

TEST_F(DrawNode3DTest, DrawLineAppendsTwoVerticesInByteColour)
{
    DrawNode3D* node = DrawNode3D::create(0);
    node->dirty = false;
    // dirty is cleared first so the test can see drawLine set it again. The float red of 1 becomes
    // byte 255.
    node->drawLine(Vec3(1, 2, 3), Vec3(4, 5, 6), Color4F(1, 0, 0, 1));
    ASSERT_EQ(node->vertexCount, 2);
    EXPECT_EQ(node->vertices[1].vertices, Vec3(4, 5, 6));
    EXPECT_EQ(node->vertices[0].colors, Color4B(255, 0, 0, 255));
    EXPECT_TRUE(node->dirty);
    node->setAllColors(Color4B(1, 2, 3, 4));
    EXPECT_EQ(node->vertices[1].colors, Color4B(1, 2, 3, 4));
}

TEST_F(DrawNode3DTest, SetRectGivesFourFlatCornersAndTwoTriangles)
{
    DrawNode3D* node = DrawNode3D::create(1);
    // The z of both corners is dropped to 0. The corners run (x1,y1), (x1,y2), (x2,y2), (x2,y1),
    // and the indices 1,0,2 and 0,3,2 make two triangles over them. getRectCorners returns
    // vertices 0 and 2.
    node->setRect(Vec3(1, 2, 5), Vec3(3, 4, 7), Color4B(9, 9, 9, 255));
    ASSERT_EQ(node->vertexCount, 4);
    ASSERT_EQ(node->indexCount, 6);
    const Vec3 expected[4] = {Vec3(1, 2, 0), Vec3(1, 4, 0), Vec3(3, 4, 0), Vec3(3, 2, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(node->vertices[static_cast<std::size_t>(i)].vertices, expected[i]);
    EXPECT_EQ(std::vector<uint32_t>(node->indices.begin(), node->indices.begin() + 6),
              (std::vector<uint32_t>{1, 0, 2, 0, 3, 2}));
    Vec3 first, second;
    node->getRectCorners(first, second);
    EXPECT_EQ(first, Vec3(1, 2, 0));
    EXPECT_EQ(second, Vec3(3, 4, 0));
}

TEST_F(DrawNode3DTest, RectCornersOfTooFewVerticesAreZero)
{
    DrawNode3D* node = DrawNode3D::create(0);
    node->drawLine(Vec3(1, 1, 1), Vec3(2, 2, 2), Color4F(1, 1, 1, 1));
    // A line gives only two vertices, too few for a rect, so getRectCorners overwrites both
    // outputs (preset to 5s) with zero.
    Vec3 first(5, 5, 5), second(5, 5, 5);
    node->getRectCorners(first, second);
    EXPECT_EQ(first, Vec3::ZERO);
    EXPECT_EQ(second, Vec3::ZERO);
}

TEST_F(DrawNode3DTest, SetVerticesReplacesTheContent)
{
    DrawNode3D* node = DrawNode3D::create(2);
    std::vector<V3F_C4B> records(700, V3F_C4B{Vec3(1, 1, 1), Color4B(1, 1, 1, 1)});
    // 700 records exceed the initial 512 and force growth. The later call with 3 only sets the
    // count back to 3.
    node->setVertices(records.data(), 700);
    EXPECT_EQ(node->vertexCount, 700);
    EXPECT_GE(node->vertexCapacity, 700);
    node->setVertices(records.data(), 3);
    EXPECT_EQ(node->vertexCount, 3);
}

} // namespace
