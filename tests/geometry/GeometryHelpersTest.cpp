/*
 * Checks the small geometry helpers against hand-worked cases: the interior point of a polygon,
 * projection onto a plane, signed angles about an axis, segment and box tests, barycentric
 * weights, and ray–sphere hits.
 */
#include "geometry/GeometryHelpers.h"

#include "engine/math/MathBase.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;
using engine::Vec3;

TEST(GeometryHelpersTest, InteriorPointOfClockwiseSquareLiesOnCornerDiagonal)
{
    // The expected point lies 0.5 from the corner (0, 0) along its bisector (1, 1)/√2, so each
    // coordinate is about 0.354.
    const std::vector<Vec2> clockwise = {Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0)};
    const Vec2 p = polygonInteriorPoint(clockwise);
    const float offset = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(p.x, offset, 1e-6f);
    EXPECT_NEAR(p.y, offset, 1e-6f);
}

TEST(GeometryHelpersTest, InteriorPointAimsAtVertexInsideTheCorner)
{
    // An L shape, clockwise: the sharpest corner's triangle holds the inner corner at (2, 4).
    const std::vector<Vec2> shape = {Vec2(0, 0), Vec2(0, 10), Vec2(2, 10), Vec2(2, 4), Vec2(10, 4), Vec2(10, 0)};
    const Vec2 p = polygonInteriorPoint(shape);
    // (2, 4) has length √20, so the expected point lies 0.5 from (0, 0) along the unit direction
    // toward the inner corner.
    EXPECT_NEAR(p.x, 0.5f * 2.0f / std::sqrt(20.0f), 1e-6f);
    EXPECT_NEAR(p.y, 0.5f * 4.0f / std::sqrt(20.0f), 1e-6f);
    // A single-vertex polygon returns that vertex itself.
    EXPECT_EQ(polygonInteriorPoint({Vec2(4, 5)}), Vec2(4, 5));
}

TEST(GeometryHelpersTest, ProjectionAndSignedAngle)
{
    // The normal (0, 0, 2) is not unit length, yet the foot is still (1, 2, 3), so only the
    // normal's direction counts.
    const Vec3 foot = projectPointOnPlane(Vec3(1, 2, 7), Vec3(0, 0, 3), Vec3(0, 0, 2));
    EXPECT_NEAR(foot.x, 1.0f, 1e-6f);
    EXPECT_NEAR(foot.y, 2.0f, 1e-6f);
    EXPECT_NEAR(foot.z, 3.0f, 1e-6f);
    const Vec3 below = projectPointOnPlane(Vec3(1, 2, -7), Vec3(0, 0, 3), Vec3(0, 0, 1));
    EXPECT_NEAR(below.z, 3.0f, 1e-5f);

    const Vec3 O(1, 1, 0);
    // Relative to O, the two directions are +x and +y, and their z parts (5 and -1) are ignored,
    // which gives +π/2.
    EXPECT_NEAR(signedAngleAroundAxis(O, Vec3(2, 1, 5), Vec3(1, 2, -1), Vec3::UNIT_Z), engine::MATH_PI / 2, 1e-6f);
    // Swapping the two points flips the sign, so turning counterclockwise as seen from +z is
    // positive.
    EXPECT_NEAR(signedAngleAroundAxis(O, Vec3(1, 2, 0), Vec3(2, 1, 0), Vec3::UNIT_Z), -engine::MATH_PI / 2, 1e-6f);
    // Opposite directions give +π, not -π.
    EXPECT_NEAR(signedAngleAroundAxis(O, Vec3(2, 1, 0), Vec3(0, 1, 0), Vec3::UNIT_Z), engine::MATH_PI, 1e-6f);
    // A point on the axis counts as direction +x.
    EXPECT_NEAR(signedAngleAroundAxis(O, O, Vec3(1, 3, 0), Vec3::UNIT_Z), engine::MATH_PI / 2, 1e-6f);
}

TEST(GeometryHelpersTest, SegmentIntersection)
{
    struct Case {
        Vec2 p0, p1, q0, q1;
        bool expected;
    };
    // Collinear overlapping segments count as intersecting; bounding boxes that overlap do not
    // make segments cross.
    const Case cases[] = {
        {Vec2(0, 0), Vec2(10, 10), Vec2(0, 10), Vec2(10, 0), true},    // crossing diagonals
        {Vec2(0, 0), Vec2(10, 0), Vec2(0, 1), Vec2(10, 1), false},     // parallel, apart
        {Vec2(0, 0), Vec2(10, 10), Vec2(5, 5), Vec2(15, 15), true},    // collinear, overlapping
        {Vec2(5, -5), Vec2(5, 5), Vec2(0, 0), Vec2(10, 0), true},      // vertical through
        {Vec2(5, -5), Vec2(5, 5), Vec2(6, 0), Vec2(10, 0), false},     // vertical, beside
        {Vec2(0, 0), Vec2(4, 4), Vec2(5, 0), Vec2(10, -5), false},     // boxes apart
        {Vec2(0, 0), Vec2(10, 10), Vec2(0, 3), Vec2(2, 10), false},    // boxes overlap, no crossing
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentsIntersect(c.p0, c.p1, c.q0, c.q1), c.expected)
            << c.p0.x << "," << c.p0.y << " " << c.q0.x << "," << c.q0.y;
    // The first pair of boxes touch only at (2, 2) and count as overlapping; a 0.5 gap along x
    // does not.
    EXPECT_TRUE(boxesOverlap(0, 0, 2, 2, 2, 2, 3, 3));
    EXPECT_FALSE(boxesOverlap(0, 0, 2, 2, 2.5f, 0, 3, 2));
}

TEST(GeometryHelpersTest, BarycentricCoordinates)
{
    // (1, 1) takes 1/4 of the way toward each of (4, 0) and (0, 4), leaving 1 - 0.5 = 0.5 for the
    // origin vertex.
    const Vec3 w3 = barycentricCoords3D(Vec3(1, 1, 0), Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 4, 0));
    EXPECT_NEAR(w3.x, 0.5f, 1e-6f);
    EXPECT_NEAR(w3.y, 0.25f, 1e-6f);
    EXPECT_NEAR(w3.z, 0.25f, 1e-6f);
    const Vec3 w2 = barycentricCoords2D(Vec2(1, 1), Vec2(0, 0), Vec2(4, 0), Vec2(0, 4));
    EXPECT_NEAR(w2.x, 0.5f, 1e-6f);
    EXPECT_NEAR(w2.y, 0.25f, 1e-6f);
    EXPECT_NEAR(w2.z, 0.25f, 1e-6f);
    const Vec3 third(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    // A collinear, zero-area triangle gives equal thirds.
    EXPECT_EQ(barycentricCoords2D(Vec2(1, 1), Vec2(0, 0), Vec2(1, 1), Vec2(2, 2)), third);
    EXPECT_EQ(barycentricCoords3D(Vec3(1, 1, 0), Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(2, 2, 0)), third);
}

TEST(GeometryHelpersTest, RaySphere)
{
    // (9, 9, 9) marks which outputs the call writes.
    Vec3 hit1(9, 9, 9);
    Vec3 hit2(9, 9, 9);
    // The ray runs through the sphere's centre, so it meets the sphere at x = ±3; hit1 is the
    // point at x = 3 and hit2 the point at x = -3.
    ASSERT_EQ(intersectRaySphere(Vec3(-10, 1, 2), Vec3(1, 0, 0), 3.0f, Vec3(0, 1, 2), hit1, hit2), 2);
    EXPECT_NEAR(hit1.distance(hit2), 6.0f, 1e-5f);
    EXPECT_NEAR(hit1.x, 3.0f, 1e-5f);
    EXPECT_NEAR(hit2.x, -3.0f, 1e-5f);

    Vec3 untouched(9, 9, 9);
    // At y = 5 the ray passes 4 from the centre, beyond the radius of 3: no hit, and both outputs
    // keep their marker.
    EXPECT_EQ(intersectRaySphere(Vec3(-10, 5, 2), Vec3(1, 0, 0), 3.0f, Vec3(0, 1, 2), untouched, untouched), 0);
    EXPECT_EQ(untouched, Vec3(9, 9, 9));
    // At y = 3 the ray grazes the radius-3 sphere, giving one hit; only hit1 is written.
    ASSERT_EQ(intersectRaySphere(Vec3(-10, 3, 0), Vec3(1, 0, 0), 3.0f, Vec3(0, 0, 0), hit1, untouched), 1);
    EXPECT_EQ(hit1, Vec3(0, 3, 0));
    EXPECT_EQ(untouched, Vec3(9, 9, 9));
}
