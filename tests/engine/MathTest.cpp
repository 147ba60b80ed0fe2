/*
 * Exercises the engine's math types through the results they give: Mat4 composition, inversion and
 * transforms, Vec2 and Vec3 angles and rotations, Ray hits on boxes, planes and triangles, AABB
 * transforms, Quaternion lerp, Rect overlap and colour conversion, and the smallest oriented box
 * OBB2D builds around a point set. Most tests check hand-worked values. The OBB2D test instead
 * compares against a brute-force search, done by alignedBoxArea over every pair of points. No
 * state is shared between tests, and the random point sets come from a fixed seed, so every run
 * checks the same points.
 */
#include "engine/math/EngineMath.h"
#include "engine/math/OBB2D.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace engine;
using testsupport::expectNear;

TEST(Mat4Test, ProductWithInverseIsIdentity)
{
    // Translation, rotation and scale are all applied, so the inverse must undo a general affine
    // matrix and not just one of these operations.
    Mat4 m;
    m.translate(Vec3(3, -2, 7));
    m.rotate(Vec3(1, 2, 3), 0.7f);
    m.scale(Vec3(2, 0.5f, 4));
    Mat4 inverse = m;
    ASSERT_TRUE(inverse.inverse());
    const Mat4 product = m * inverse;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], Mat4::IDENTITY.m[i], 1e-5f) << "element " << i;
}

TEST(Mat4Test, SingularMatrixIsNotInvertedAndStaysUnchanged)
{
    Mat4 m;
    // A zero y scale makes the matrix singular, so inverse() must report failure, and the equality
    // check proves it left m untouched.
    m.scale(Vec3(1, 0, 1));
    const Mat4 before = m;
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, before);
}

TEST(Mat4Test, OperationsPostMultiplyAndTransformVectorIgnoresTranslation)
{
    Mat4 m;
    m.translate(Vec3(10, 0, 0));
    m.rotateZ(MATH_PI / 2); // rotation applies first to points: (1,0,0) -> (0,1,0), then moved by +10 x
    // Worked: the quarter turn takes (1,0,0) to (0,1,0), then the translation adds 10 to x, giving
    // (10,1,0). Had the translation come first, the result would be (0,11,0).
    expectNear(m.transformPoint(Vec3(1, 0, 0)), Vec3(10, 1, 0));
    Vec3 direction(1, 0, 0);
    // The same matrix turns the direction to (0,1,0) without the +10, since transformVector leaves
    // translation out.
    m.transformVector(&direction);
    expectNear(direction, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(m.m[12], 10.0f); // column-major: translation in elements 12..14
}

TEST(Vec3Test, AngleIsBoundedAndNeverNaN)
{
    EXPECT_NEAR(Vec3::angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), MATH_PI / 2, 1e-6f);
    EXPECT_NEAR(Vec3::angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), MATH_PI, 1e-6f);
    // Only direction counts: (1,1,0) and (2,2,0) point the same way and give 0 despite their
    // different lengths.
    EXPECT_NEAR(Vec3::angle(Vec3(1, 1, 0), Vec3(2, 2, 0)), 0.0f, 1e-6f);
    // A zero vector has no direction, yet the angle comes back as pi/2 rather than NaN.
    EXPECT_NEAR(Vec3::angle(Vec3::ZERO, Vec3(1, 0, 0)), MATH_PI / 2, 1e-6f);
}

TEST(Vec3Test, AxisRotationsFollowTheRightHandRule)
{
    // Worked right-hand rule: a positive quarter turn about y takes +z to +x, and a negative
    // quarter turn about x takes +z to +y.
    expectNear(Vec3(0, 0, 1).RotateY(MATH_PI / 2), Vec3(1, 0, 0));
    expectNear(Vec3(0, 0, 1).RotateX(-MATH_PI / 2), Vec3(0, 1, 0));
    expectNear(Vec3(1, 0, 0).RotateZ(MATH_PI / 2), Vec3(0, 1, 0));
}

TEST(Vec2Test, AnglesAndRotation)
{
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 1)), MATH_PI / 2, 1e-6f);
    // getAngle is signed, so a clockwise turn gives -pi/2. The static angle on the same pair gives
    // the unsigned pi/2.
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, -1)), -MATH_PI / 2, 1e-6f);
    EXPECT_NEAR(Vec2::angle(Vec2(1, 0), Vec2(0, -1)), MATH_PI / 2, 1e-6f);
    // rotateByAngle turns about the pivot (1,1): the offset (1,0) becomes (0,1) after a quarter
    // turn, so the point lands at (1,2).
    const Vec2 turned = Vec2(2, 1).rotateByAngle(Vec2(1, 1), MATH_PI / 2);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
}

TEST(Vec2Test, SegmentPointGivesFractionAlongFirstSegment)
{
    float t = -1.0f;
    // The second segment crosses the first at x=1, a quarter of the way from (0,0) to (4,0), so t
    // is 0.25. t starts at -1 so that a value never written would fail.
    EXPECT_TRUE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(1, -1), Vec2(1, 1), &t));
    EXPECT_NEAR(t, 0.25f, 1e-6f);
    EXPECT_FALSE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(5, -1), Vec2(5, 1), &t)); // beyond B
    EXPECT_FALSE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(0, 1), Vec2(4, 1), &t));  // parallel
}

TEST(RayTest, AabbHitsFromInsideAndAlongFaces)
{
    const AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    float distance = -1.0f;
    // A ray starting inside the box reports distance 0, not the distance to where it leaves.
    EXPECT_TRUE(Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)).intersects(box, &distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    // Starting from x=-5, the ray meets the face at x=-1 after 4 units. Being parallel to the y
    // and z slabs, it hits only because 0.5 and 0 lie inside them.
    EXPECT_TRUE(Ray(Vec3(-5, 0.5f, 0), Vec3(1, 0, 0)).intersects(box, &distance)); // parallel to y and z faces, inside
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FALSE(Ray(Vec3(-5, 2, 0), Vec3(1, 0, 0)).intersects(box));  // parallel, outside the y slab
    EXPECT_FALSE(Ray(Vec3(-5, 0, 0), Vec3(-1, 0, 0)).intersects(box)); // pointing away
    // A default-built AABB is empty, and no ray hits it.
    AABB empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)).intersects(empty));
}

TEST(RayTest, PlaneHitsInFrontOnly)
{
    // With normal +z through (0,0,2), this is the plane z=2.
    const Plane ground(Vec3(0, 0, 1), Vec3(0, 0, 2));
    Vec3 point;
    // Travelling down from z=10, the ray meets z=2 at (1,1,2), 8 units along.
    EXPECT_TRUE(Ray(Vec3(1, 1, 10), Vec3(0, 0, -1)).intersects(ground, &point));
    expectNear(point, Vec3(1, 1, 2));
    EXPECT_FALSE(Ray(Vec3(1, 1, 10), Vec3(0, 0, 1)).intersects(ground, &point));  // behind
    EXPECT_FALSE(Ray(Vec3(1, 1, 10), Vec3(1, 0, 0)).intersects(ground, &point));  // parallel
}

TEST(RayTest, TriangleHitGivesDistance)
{
    // The ray falls along -z from z=5 and meets the plane z=1 at (0.2,0.2), 4 units along. That
    // point is inside the first triangle but outside the second, which starts at (1,1).
    const Ray ray(Vec3(0.2f, 0.2f, 5), Vec3(0, 0, -1));
    float distance = 0.0f;
    EXPECT_TRUE(ray.intersects(Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(0, 1, 1), &distance));
    EXPECT_NEAR(distance, 4.0f, 1e-5f);
    EXPECT_FALSE(ray.intersects(Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(1, 2, 1), &distance));
}

TEST(AabbTest, TransformBoundsTheMovedCorners)
{
    AABB box(Vec3(0, 0, 0), Vec3(2, 1, 1));
    Mat4 m;
    m.translate(Vec3(5, 0, 0));
    m.rotateZ(MATH_PI / 2);
    // Worked: the quarter turn maps x 0..2 to y 0..2 and y 0..1 to x -1..0. The +5 shift then
    // gives x 4..5, the bounds of the moved corners.
    box.transform(m);
    expectNear(box._min, Vec3(4, 0, 0));
    expectNear(box._max, Vec3(5, 2, 1));
}

TEST(QuaternionTest, LerpReachesItsEndsAndRotates)
{
    const Quaternion from = Quaternion::identity();
    const Quaternion to(Vec3(0, 0, 1), MATH_PI / 2);
    // The ends are compared exactly, not within a tolerance.
    EXPECT_EQ(Quaternion::lerp(from, to, 0.0f), from);
    EXPECT_EQ(Quaternion::lerp(from, to, 1.0f), to);
    // The quaternion applied directly and the matrix from createRotation must agree: both turn +x
    // into +y.
    expectNear(to * Vec3(1, 0, 0), Vec3(0, 1, 0));
    Mat4 rotation;
    Mat4::createRotation(to, &rotation);
    expectNear(rotation.transformPoint(Vec3(1, 0, 0)), Vec3(0, 1, 0));
}

TEST(GeometryTest, RectsAndColours)
{
    // The rects are (x, y, width, height). The first spans 0..2 and the second starts at 2, so
    // touching edges count as intersecting. Starting at 2.5 leaves a gap.
    EXPECT_TRUE(Rect(0, 0, 2, 2).intersectsRect(Rect(2, 2, 1, 1))); // touching corners meet
    EXPECT_FALSE(Rect(0, 0, 2, 2).intersectsRect(Rect(2.5f, 0, 1, 1)));
    // Worked: 0.5*255 = 127.5 gives 127, and 0.999*255 = 254.7 gives 254, so fractions are dropped
    // rather than rounded to nearest.
    EXPECT_EQ(Color4B(Color4F(0.5f, 1.0f, 0.999f, 0.0f)), Color4B(127, 255, 254, 0));
}

namespace {

// Area of the box around the points that is aligned with the direction from a to b.
double alignedBoxArea(const std::vector<Vec2>& points, Vec2 a, Vec2 b)
{
    // Each point is projected onto the unit direction u from a to b and onto its perpendicular
    // (-uy, ux); the two spans multiply to the area. Work is done in double so that only OBB2D's
    // float error shows. Callers pass a != b, so length is never zero.
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const double ux = (double(b.x) - a.x) / length, uy = (double(b.y) - a.y) / length;
    double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    for (const Vec2& p : points) {
        minU = std::min(minU, p.x * ux + p.y * uy);
        maxU = std::max(maxU, p.x * ux + p.y * uy);
        minV = std::min(minV, -p.x * uy + p.y * ux);
        maxV = std::max(maxV, -p.x * uy + p.y * ux);
    }
    return (maxU - minU) * (maxV - minV);
}

} // namespace

// The smallest box has a side along a hull edge: trying the direction of every pair of points finds it too.
TEST(OBB2DTest, SmallestBoxEnclosesThePointsAndMatchesEveryDirectionTried)
{
    // The fixed seed 5 makes every run build the same random sets.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    // Hand-made edge cases: one point, two points, collinear points, and a square with an interior
    // point.
    std::vector<std::vector<Vec2>> sets = {{{2, 3}}, {{0, 0}, {4, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
                                           {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}};
    for (int size : {3, 5, 12, 40}) {
        for (int round = 0; round < 5; ++round) {
            std::vector<Vec2> points;
            for (int i = 0; i < size; ++i)
                points.emplace_back(coordinate(random), coordinate(random) * 0.3f);
            sets.push_back(points);
        }
    }
    for (const std::vector<Vec2>& points : sets) {
        SCOPED_TRACE(points.size());
        const OBB2D box(points);
        for (const Vec2& p : points) {
            // Every point must fall within the half-extents along both box axes, with 1e-3 slack
            // for float error.
            const Vec2 offset = p - box.centre;
            EXPECT_LE(std::fabs(offset.dot(box.axisU)), box.halfU + 1e-3f);
            EXPECT_LE(std::fabs(offset.dot(box.axisV)), box.halfV + 1e-3f);
        }
        double best = std::numeric_limits<double>::infinity();
        for (const Vec2& a : points)
            for (const Vec2& b : points)
                if (!(a == b))
                    best = std::min(best, alignedBoxArea(points, a, b));
        // With one point no pair differs, so best stays infinite and the expected area is 0.
        const double expected = std::isfinite(best) ? best : 0.0; // a single point: a box of no size
        // Four times the product of the half-extents is the full area. The tolerance is 1e-4
        // absolute below an area of 1 and relative above it.
        EXPECT_NEAR(4.0 * box.halfU * box.halfV, expected, 1e-4 * std::max(1.0, expected));
    }
}
