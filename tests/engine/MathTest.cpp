#include "engine/math/EngineMath.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testsupport::expectNear;

TEST(Mat4Test, ProductWithInverseIsIdentity)
{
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
    expectNear(m.transformPoint(Vec3(1, 0, 0)), Vec3(10, 1, 0));
    Vec3 direction(1, 0, 0);
    m.transformVector(&direction);
    expectNear(direction, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(m.m[12], 10.0f); // column-major: translation in elements 12..14
}

TEST(Vec3Test, AngleIsBoundedAndNeverNaN)
{
    EXPECT_NEAR(Vec3::angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), MATH_PI / 2, 1e-6f);
    EXPECT_NEAR(Vec3::angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), MATH_PI, 1e-6f);
    EXPECT_NEAR(Vec3::angle(Vec3(1, 1, 0), Vec3(2, 2, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3::angle(Vec3::ZERO, Vec3(1, 0, 0)), MATH_PI / 2, 1e-6f);
}

TEST(Vec3Test, AxisRotationsFollowTheRightHandRule)
{
    expectNear(Vec3(0, 0, 1).RotateY(MATH_PI / 2), Vec3(1, 0, 0));
    expectNear(Vec3(0, 0, 1).RotateX(-MATH_PI / 2), Vec3(0, 1, 0));
    expectNear(Vec3(1, 0, 0).RotateZ(MATH_PI / 2), Vec3(0, 1, 0));
}

TEST(Vec2Test, AnglesAndRotation)
{
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 1)), MATH_PI / 2, 1e-6f);
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, -1)), -MATH_PI / 2, 1e-6f);
    EXPECT_NEAR(Vec2::angle(Vec2(1, 0), Vec2(0, -1)), MATH_PI / 2, 1e-6f);
    const Vec2 turned = Vec2(2, 1).rotateByAngle(Vec2(1, 1), MATH_PI / 2);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
}

TEST(Vec2Test, SegmentPointGivesFractionAlongFirstSegment)
{
    float t = -1.0f;
    EXPECT_TRUE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(1, -1), Vec2(1, 1), &t));
    EXPECT_NEAR(t, 0.25f, 1e-6f);
    EXPECT_FALSE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(5, -1), Vec2(5, 1), &t)); // beyond B
    EXPECT_FALSE(Vec2::getSegmentPoint(Vec2(0, 0), Vec2(4, 0), Vec2(0, 1), Vec2(4, 1), &t));  // parallel
}

TEST(RayTest, AabbHitsFromInsideAndAlongFaces)
{
    const AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    float distance = -1.0f;
    EXPECT_TRUE(Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)).intersects(box, &distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_TRUE(Ray(Vec3(-5, 0.5f, 0), Vec3(1, 0, 0)).intersects(box, &distance)); // parallel to y and z faces, inside
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FALSE(Ray(Vec3(-5, 2, 0), Vec3(1, 0, 0)).intersects(box));  // parallel, outside the y slab
    EXPECT_FALSE(Ray(Vec3(-5, 0, 0), Vec3(-1, 0, 0)).intersects(box)); // pointing away
    AABB empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)).intersects(empty));
}

TEST(RayTest, PlaneHitsInFrontOnly)
{
    const Plane ground(Vec3(0, 0, 1), Vec3(0, 0, 2));
    Vec3 point;
    EXPECT_TRUE(Ray(Vec3(1, 1, 10), Vec3(0, 0, -1)).intersects(ground, &point));
    expectNear(point, Vec3(1, 1, 2));
    EXPECT_FALSE(Ray(Vec3(1, 1, 10), Vec3(0, 0, 1)).intersects(ground, &point));  // behind
    EXPECT_FALSE(Ray(Vec3(1, 1, 10), Vec3(1, 0, 0)).intersects(ground, &point));  // parallel
}

TEST(RayTest, TriangleHitGivesDistance)
{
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
    box.transform(m);
    expectNear(box._min, Vec3(4, 0, 0));
    expectNear(box._max, Vec3(5, 2, 1));
}

TEST(QuaternionTest, LerpReachesItsEndsAndRotates)
{
    const Quaternion from = Quaternion::identity();
    const Quaternion to(Vec3(0, 0, 1), MATH_PI / 2);
    EXPECT_EQ(Quaternion::lerp(from, to, 0.0f), from);
    EXPECT_EQ(Quaternion::lerp(from, to, 1.0f), to);
    expectNear(to * Vec3(1, 0, 0), Vec3(0, 1, 0));
    Mat4 rotation;
    Mat4::createRotation(to, &rotation);
    expectNear(rotation.transformPoint(Vec3(1, 0, 0)), Vec3(0, 1, 0));
}

TEST(GeometryTest, RectsAndColours)
{
    EXPECT_TRUE(Rect(0, 0, 2, 2).intersectsRect(Rect(2, 2, 1, 1))); // touching corners meet
    EXPECT_FALSE(Rect(0, 0, 2, 2).intersectsRect(Rect(2.5f, 0, 1, 1)));
    EXPECT_EQ(Color4B(Color4F(0.5f, 1.0f, 0.999f, 0.0f)), Color4B(127, 255, 254, 0));
}
