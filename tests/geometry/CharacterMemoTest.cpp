#include "ContourFixtures.h"

#include "geometry/builder/CharacterMemo.h"
#include "geometry/builder/ContourOffset.h"

#include <gtest/gtest.h>

using testcontours::square;
using testcontours::squareRing;

namespace {

void expectSameMesh(const MeshData& actual, const MeshData& expected)
{
    ASSERT_EQ(actual.vertices.size(), expected.vertices.size());
    ASSERT_EQ(actual.faces.size(), expected.faces.size());
    ASSERT_EQ(actual.edges.size(), expected.edges.size());
    for (size_t v = 0; v < actual.vertices.size(); ++v)
        EXPECT_EQ(actual.vertices[v].position, expected.vertices[v].position);
    for (size_t f = 0; f < actual.faces.size(); ++f)
        EXPECT_EQ(actual.faces[f].v, expected.faces[f].v);
}

// A remembered offset comes back only for the same contours, distance and rounding of the distance.
TEST(CharacterMemo, OffsetsAreReusedOnlyForTheSameRequest)
{
    CharacterMemo memo;
    const Paths ring = squareRing(20.0, 10.0);
    const Paths other{square(12.0)};
    EXPECT_EQ(memo.offset(ring, -1.0f), offsetContours(ring, -1.0f));
    EXPECT_EQ(memo.offset(ring, -1.0f), offsetContours(ring, -1.0f));
    EXPECT_EQ(memo.offset(ring, -1.5f), offsetContours(ring, -1.5f));
    EXPECT_EQ(memo.offset(other, -1.0f), offsetContours(other, -1.0f));
    // The same distance, 0.21f mm, is 210 units in single precision and 209 in double precision.
    const float d = 0.21f;
    ASSERT_NE(offsetContours(other, d), offsetContoursExact(other, d));
    EXPECT_EQ(memo.offset(other, d), offsetContours(other, d));
    EXPECT_EQ(memo.offsetExact(other, d), offsetContoursExact(other, d));
    memo.clear();
    EXPECT_EQ(memo.offsetExact(other, d), offsetContoursExact(other, d));
    EXPECT_EQ(memo.offset(other, d), offsetContours(other, d));
}

// A band kept for the next request is handed over once; without keeping, or for other contours, the band
// is triangulated afresh. Each answer is the band triangulateRing makes.
TEST(CharacterMemo, KeptRingBandIsTakenOverByTheNextEqualRequest)
{
    const Paths outer{square(20.0)};
    const Paths inner = offsetContours(outer, -1.0f);
    const Paths otherInner = offsetContours(outer, -2.0f);
    MeshData fresh;
    ASSERT_TRUE(triangulateRing(outer, inner, fresh));
    MeshData otherFresh;
    ASSERT_TRUE(triangulateRing(outer, otherInner, otherFresh));

    CharacterMemo memo;
    MeshData first;
    ASSERT_TRUE(memo.triangulateRing(outer, inner, first, true));
    expectSameMesh(first, fresh);
    first.setZ(5.0f);
    first.flipFaces();
    MeshData other;
    ASSERT_TRUE(memo.triangulateRing(outer, otherInner, other, false));
    expectSameMesh(other, otherFresh);
    MeshData second;
    ASSERT_TRUE(memo.triangulateRing(outer, inner, second, false));
    expectSameMesh(second, fresh);
    MeshData third;
    ASSERT_TRUE(memo.triangulateRing(outer, inner, third, false));
    expectSameMesh(third, fresh);

    // A band the triangulation refuses is refused again, the mesh left as it was.
    MeshData untouched = fresh;
    EXPECT_FALSE(memo.triangulateRing({}, {}, untouched, true));
    EXPECT_FALSE(memo.triangulateRing({}, {}, untouched, true));
    expectSameMesh(untouched, fresh);
}

} // namespace
