#include "slicing/GcodeModel.h"

#include <gtest/gtest.h>

namespace {

GcodeMove move(float x, float y, float z, double e, uint8_t extruderCode = 2, uint8_t isModel = 1)
{
    GcodeMove m;
    m.position = {x, y, z};
    m.feed = 1200;
    m.e = e;
    m.extruderCode = extruderCode;
    m.isModel = isModel;
    return m;
}

// One layer of one path plus an empty path, so that the layers are not split by height.
ParsedLayers oneLayer(std::vector<GcodeMove> moves, float thickness = 0.2f)
{
    return {{GcodePath{thickness, std::move(moves)}, GcodePath{thickness, {}}}};
}

const GcodeSegment& firstSegment(const GcodeModel& model)
{
    return model.layers().at(0)->modelPaths().at(0).segments.at(0);
}

float columnLength(const engine::Mat4& m, int column)
{
    return engine::Vec3(m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]).length();
}

void expectNear(const engine::Vec3& actual, const engine::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(GcodeModel, SegmentBoxFromExtrudedFilament)
{
    GcodeModel model("part.gcode", {200, 200, 200});
    model.build(oneLayer({move(0, 0, 0.2f, 0), move(10, 0, 0.2f, 0.3326)}));
    ASSERT_EQ(model.layerCount(), 1);
    const GcodeSegment& segment = firstSegment(model);
    EXPECT_EQ(segment.skip, 0);
    EXPECT_NEAR(columnLength(segment.transform, 1), 0.4f, 0.001f);
    EXPECT_NEAR(columnLength(segment.transform, 0), 10.4f, 0.001f);
    const engine::AABB& box = model.layers()[0]->getAABB();
    expectNear(box._min, {-0.2f, -0.2f, 0.0f});
    expectNear(box._max, {10.2f, 0.2f, 0.2f});
    ASSERT_NE(model.stats(), nullptr);
    EXPECT_NEAR(model.stats()->metresT0, 0.0003326, 1e-9);
}

TEST(GcodeModel, SegmentBoxFollowsTheMoveDirection)
{
    const engine::Vec3 ends[] = {{0, 10, 0.2f}, {-6, -8, 0.2f}, {3, -4, 0.2f}};
    for (const engine::Vec3& end : ends) {
        GcodeModel model("part.gcode", {});
        model.build(oneLayer({move(0, 0, 0.2f, 0), move(end.x, end.y, 0.2f, 1)}));
        const engine::Mat4& transform = firstSegment(model).transform;
        const engine::Vec3 unit = engine::Vec3(end.x, end.y, 0).getNormalized();
        const float halfWidth = columnLength(transform, 1) / 2.0f;
        // The box runs from half a width before the start to half a width beyond the end, its middle at half
        // the layer's height.
        expectNear(transform.transformPoint(engine::Vec3(0, 0, 0)), unit * -halfWidth + engine::Vec3(0, 0, 0.1f));
        expectNear(transform.transformPoint(engine::Vec3(1, 0, 0)),
                   engine::Vec3(end.x, end.y, 0.1f) + unit * halfWidth);
    }
}

TEST(GcodeModel, SkippedAndMissingSegments)
{
    GcodeSegment segment;
    // An extruder change at one point: shifted by 34 mm, kept but not drawn.
    ASSERT_TRUE(makeGcodeSegment(segment, 0.2f, move(5, 5, 0.2f, 1, 2), move(5, 5, 0.2f, 1, 1)));
    EXPECT_EQ(segment.skip, 1);
    EXPECT_EQ(segment.extruderCode, 1);
    // A retraction, a move without filament and a blob on a tiny move are not drawn.
    ASSERT_TRUE(makeGcodeSegment(segment, 0.2f, move(0, 0, 0.2f, 2), move(10, 0, 0.2f, 1)));
    EXPECT_EQ(segment.skip, 1);
    ASSERT_TRUE(makeGcodeSegment(segment, 0.2f, move(0, 0, 0.2f, 2), move(10, 0, 0.2f, 2)));
    EXPECT_EQ(segment.skip, 1);
    ASSERT_TRUE(makeGcodeSegment(segment, 0.2f, move(0, 0, 0.2f, 0), move(0.01f, 0, 0.2f, 1)));
    EXPECT_EQ(segment.skip, 1);
    // No length: no segment at all.
    EXPECT_FALSE(makeGcodeSegment(segment, 0.2f, move(1, 1, 0.2f, 0), move(1, 1, 0.2f, 1)));
    // A very thin layer takes the square-root width.
    ASSERT_TRUE(makeGcodeSegment(segment, 0.0f, move(0, 0, 0, 0), move(10, 0, 0, 0.3326)));
    EXPECT_EQ(segment.skip, 0);
    EXPECT_NEAR(columnLength(segment.transform, 1), 0.3464f, 0.001f);
}

TEST(GcodeModel, LayersWithoutDrawnSegmentsAtBothEndsAreDropped)
{
    const ParsedLayers layers = {
        {GcodePath{0.2f, {move(0, 0, 0.2f, 0), move(50, 0, 0.2f, 0)}}},
        {GcodePath{0.2f, {move(50, 0, 0.4f, 0), move(0, 0, 0.4f, 0)}}},
        {GcodePath{0.2f, {move(0, 0, 0.6f, 0), move(10, 0, 0.6f, 1)}}},
        {GcodePath{0.2f, {move(10, 0, 0.8f, 1), move(0, 0, 0.8f, 0.5)}}},
        {},
    };
    GcodeModel model("part.gcode", {});
    model.build(layers);
    ASSERT_EQ(model.layerCount(), 1);
    EXPECT_NEAR(model.layers()[0]->getAABB()._max.z, 0.6f, 1e-5f);
}

TEST(GcodeModel, GcodeWithoutLayerCommentsIsSplitByHeight)
{
    // Constant height: one layer whose segments are as thick as their height.
    GcodeModel flat("part.gcode", {});
    flat.build({{GcodePath{0.2f, {move(0, 0, 0.2f, 0), move(10, 0, 0.2f, 1), move(10, 10, 0.2f, 2)}}}});
    ASSERT_EQ(flat.layerCount(), 1);
    EXPECT_NEAR(columnLength(firstSegment(flat).transform, 2), 0.2f, 1e-6f);

    // Three heights, each reached by a travel move.
    GcodeModel stacked("part.gcode", {});
    stacked.setMergeBounds(true);
    stacked.build({{GcodePath{0.2f, {move(0, 0, 0.2f, 0), move(10, 0, 0.2f, 1), move(10, 10, 0.4f, 1),
                                     move(0, 10, 0.4f, 2), move(0, 0, 0.6f, 2), move(10, 0, 0.6f, 3)}}}});
    ASSERT_EQ(stacked.layerCount(), 3);
    for (const auto& layer : stacked.layers())
        EXPECT_NEAR(layer->getAABB()._max.z - layer->getAABB()._min.z, 0.2f, 1e-5f);
    EXPECT_NEAR(stacked.bounds()._max.z, 0.6f, 1e-5f);
    EXPECT_NEAR(stacked.bounds()._min.z, 0.0f, 1e-5f);
}

TEST(GcodeModel, VerticesOfDrawnModelSegments)
{
    GcodeModel model("part.gcode", {});
    model.build(oneLayer({move(0, 0, 0.2f, 0), move(10, 0, 0.2f, 0.3), move(10, 10, 0.2f, 0.6, 2, 0),
                          move(20, 10, 0.2f, 0.9, 2, 0), move(20, 10, 0.2f, 0.9, 1), move(20, 20, 0.2f, 1.2, 1),
                          move(20, 30, 0.2f, 1.5, 1)}));
    const GcodeLayer& layer = *model.layers().at(0);
    EXPECT_EQ(layer.segmentCount(), 4u);  // the changes of the model flag give none; the support one is not drawn
    std::vector<GcodeVertex> vertices;
    layer.fillVertices(vertices);
    ASSERT_EQ(vertices.size(), 3u * 24u);
    EXPECT_EQ(vertices[0].color, engine::Color4B(80, 200, 100, 255));
    EXPECT_EQ(vertices[24].color, engine::Color4B(20, 125, 255, 255));
    EXPECT_EQ(vertices[71].color, engine::Color4B(20, 125, 255, 255));
    // The first triangle is the side facing -y; for a segment along +y that side faces +x.
    expectNear(vertices[0].normal, {0, -1, 0});
    expectNear(vertices[24].normal, {1, 0, 0});
}

} // namespace
