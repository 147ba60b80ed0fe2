// Vertex arrays of the sketch curve node (no GL needed).
#include "app/AppDocument.h"
#include "app/SketchSpline.h"
#include "engine/render/Camera.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::Vec3;

namespace {

// Colours for the curve strip and for the discs that mark control points.
const Color4B LINE(31, 162, 255, 255);
const Color4B MARKER(0, 131, 224, 255);

class SketchSplineTest : public testing::Test {
protected:
    void SetUp() override
    {
        sketch = SketchSpline::create();
        ASSERT_NE(sketch, nullptr);
        // Disc radius is the given width times this pixel size: 10 × 0.5 = 5.
        AppDocument::getInstance()->pixelWorldSize = 0.5f;
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

    void showSquare()
    {
        sketch->curve.points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0)};
        sketch->buildFromPoints();
        sketch->rebuildVertices(10.0f, LINE, MARKER);
    }

    SketchSpline* sketch = nullptr;
};

} // namespace

TEST_F(SketchSplineTest, NewSketchIsAnEmptyClosedCurve)
{
    EXPECT_EQ(sketch->curve.type, SPLINE_CLOSED);
    EXPECT_TRUE(sketch->curve.points.empty());
    // 102 is the tool mode a new or reset sketch restores.
    EXPECT_EQ(sketch->restoreToolMode, 102);
    EXPECT_FALSE(sketch->hasGuide);
    // Both vertex buffers start with room for 512 vertices.
    EXPECT_EQ(sketch->lineCapacity, 512);
    EXPECT_EQ(sketch->triangleCapacity, 512);
}

TEST_F(SketchSplineTest, SquareGivesAStripAndADiscPerPoint)
{
    showSquare();
    // Four closed pieces of 9 samples share their ends: 9 + 8 + 8 + 8 = 33 points.
    EXPECT_EQ(sketch->lineCount, 8 + 8 + 8 + 9);
    // One disc of 108 vertices per control point.
    EXPECT_EQ(sketch->triangleCount, 4 * 108);
    EXPECT_TRUE(sketch->dirty);
    EXPECT_EQ(sketch->lineVertices[0].colors, LINE);
    // Index 32 is the last strip point, back at the first corner.
    testsupport::expectNear(sketch->lineVertices[32].vertices, Vec3(0, 0, 0), 1e-4f);
    // Discs of width x pixel size around each control point, facing +z without a camera.
    EXPECT_EQ(sketch->triangleVertices[108 + 2].vertices, Vec3(10, 0, 0));
    EXPECT_NEAR(sketch->triangleVertices[108].vertices.distance(Vec3(10, 0, 0)), 5.0f, 1e-4f);
    EXPECT_EQ(sketch->triangleVertices[0].colors, MARKER);
}

TEST_F(SketchSplineTest, OneControlPointDropsTheDiscsAndKeepsTheStrip)
{
    showSquare();
    sketch->curve.points.resize(1);
    sketch->buildFromPoints();
    sketch->rebuildVertices(10.0f, LINE, MARKER);
    // With one point the discs are dropped, but the test expects the earlier 33-point strip to
    // remain.
    EXPECT_EQ(sketch->triangleCount, 0);
    EXPECT_EQ(sketch->lineCount, 33);
}

TEST_F(SketchSplineTest, CoincidentPointsShowOnlyTheirMarkers)
{
    sketch->curve.points.assign(3, Vec3(4, 4, 0));
    sketch->buildFromPoints();
    sketch->rebuildVertices(10.0f, LINE, MARKER);
    // Coincident points give no pieces or lines, yet each point still gets its disc.
    EXPECT_TRUE(sketch->pieces.empty());
    EXPECT_EQ(sketch->lineCount, 0);
    EXPECT_EQ(sketch->triangleCount, 3 * 108);
}

TEST_F(SketchSplineTest, ResetKeepsTheTypeAndTheGuideFlag)
{
    sketch->curve.type = SPLINE_OPEN;
    sketch->hasGuide = true;
    sketch->restoreToolMode = 5;
    showSquare();
    // Reset clears points, pieces and counts and restores mode 102, but keeps the curve type and
    // the guide flag.
    sketch->reset();
    EXPECT_TRUE(sketch->curve.points.empty());
    EXPECT_TRUE(sketch->pieces.empty());
    EXPECT_EQ(sketch->lineCount, 0);
    EXPECT_EQ(sketch->triangleCount, 0);
    EXPECT_EQ(sketch->restoreToolMode, 102);
    EXPECT_EQ(sketch->curve.type, SPLINE_OPEN);
    EXPECT_TRUE(sketch->hasGuide);
}

TEST_F(SketchSplineTest, DiscMakesItsOwnRoomAndFacesTheCamera)
{
    // 502 used plus 108 new vertices exceeds the 512 capacity, so addDisc must grow the buffer.
    sketch->triangleCount = sketch->triangleCapacity - 10;
    sketch->addDisc(Vec3(1, 2, 3), MARKER, 2.0f);
    EXPECT_EQ(sketch->triangleCount, 512 - 10 + 108);
    EXPECT_GE(sketch->triangleCapacity, sketch->triangleCount);

    engine::Camera* camera = engine::Camera::createPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
    camera->setPosition3D(Vec3(100, 0, 0));
    camera->lookAt(Vec3::ZERO, Vec3::UNIT_Z);
    // With the camera on +x looking at the origin, the disc lies in the plane x = 1 around its
    // centre.
    sketch->camera = camera;
    sketch->triangleCount = 0;
    sketch->addDisc(Vec3(1, 2, 3), MARKER, 2.0f);
    for (int i = 0; i < 108; ++i) {
        const Vec3 p = sketch->triangleVertices[static_cast<std::size_t>(i)].vertices;
        EXPECT_NEAR(p.x, 1.0f, 1e-5f);
        EXPECT_NEAR(p.distance(Vec3(1, 2, 3)), i % 3 == 2 ? 0.0f : 2.0f, 1e-5f);
    }
}
