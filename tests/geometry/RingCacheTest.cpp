#include "ContourFixtures.h"

#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/RingCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// A round contour with a square hole: offsets of it gain arcs that the two clean-ups thin differently.
Paths discWithSquareHole()
{
    Path disc;
    for (int i = 0; i < 180; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 180.0;
        disc.push_back({static_cast<ClipperLibX::cInt>(15000.0 * std::cos(angle)),
                        static_cast<ClipperLibX::cInt>(15000.0 * std::sin(angle))});
    }
    return {disc, testcontours::square(6.0, -3.0, -3.0, true)};
}

Paths uncachedOffset(const Paths& contours, float distanceUnits, float cleanUpMm)
{
    Paths out;
    clipperOffsetPaths(contours, out, distanceUnits, cleanUpMm);
    return out;
}

struct OffsetRequest {
    float d;
    float cleanUpMm;
};

// Requests of one cache in turn, repeated and mixed: each answer is what the uncached offset gives.
TEST(RingCache, EveryOffsetIsTheUncachedOne)
{
    const Paths contours = discWithSquareHole();
    const OffsetRequest requests[] = {{-0.6f, 0.05f},  {-0.6f, 0.005f}, {-1.3f, 0.05f}, {0.4f, 0.05f},
                                      {-0.6f, 0.05f},  {-1.3f, 0.005f}, {0.0f, 0.05f},  {-0.6f, 0.005f},
                                      {-0.6004f, 0.05f}, {-20.0f, 0.05f}};
    RingCache rings;
    for (const OffsetRequest& request : requests) {
        ClipperLibX::cInt units = 0;
        ASSERT_TRUE(mmToUnits(request.d, units));
        EXPECT_EQ(rings.offset(contours, request.d, request.cleanUpMm),
                  uncachedOffset(contours, static_cast<float>(units), request.cleanUpMm))
            << request.d << " mm, clean-up " << request.cleanUpMm;
    }
    EXPECT_EQ(rings.offset(contours, -0.7f), offsetContours(contours, -0.7f));
    EXPECT_EQ(rings.offsetByUnits(contours, -1200, 0.05f), uncachedOffset(contours, -1200.0f, 0.05f));
    EXPECT_NE(rings.offset(contours, -0.6f, 0.005f), rings.offset(contours, -0.6f));
}

// Offsets worked out ahead on several threads, with repeats, known ones and unusable distances among
// them, are what the uncached offset gives; so is the one known before.
TEST(RingCache, OffsetsPreparedSideBySideAreTheUncachedOnes)
{
    const Paths contours = discWithSquareHole();
    RingCache rings;
    const Paths& known = rings.offset(contours, -0.6f);
    const std::vector<float> distances{-0.6f, -0.65f, -0.7f, -0.65f, -2.0f, 0.3f,
                                       std::numeric_limits<float>::quiet_NaN(), -40.0f};
    rings.prepareOffsets(Paths(contours), distances, 4);
    EXPECT_EQ(&rings.offset(contours, -0.6f), &known);
    for (const float d : distances) {
        if (!std::isnan(d)) {
            EXPECT_EQ(rings.offset(contours, d), offsetContours(contours, d)) << d << " mm";
        }
    }
}

// The contours offset by whole units, clean-up 0.05 mm.
Paths offsetByUnits(const Paths& contours, float units)
{
    Paths out;
    clipperOffsetPaths(contours, out, units, CLEAN_UP_MM);
    return out;
}

// A distance in double precision is its own request: 0.21f mm is 210 units in single precision and 209 in
// double precision. Forgetting everything changes no answer.
TEST(RingCache, ExactDistanceIsKeptApartFromTheSinglePrecisionOne)
{
    const Paths contours{testcontours::square(12.0)};
    const float d = 0.21f;
    ASSERT_NE(offsetContours(contours, d), offsetByUnits(contours, 209.0f));
    RingCache rings;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rings.offset(contours, d), offsetContours(contours, d));
        EXPECT_EQ(rings.offsetExact(contours, d), offsetByUnits(contours, 209.0f));
        EXPECT_EQ(rings.offsetExact(contours, 0.3), offsetByUnits(contours, 300.0f));
        rings.clear();
    }
    EXPECT_TRUE(rings.offsetExact(contours, std::numeric_limits<double>::quiet_NaN()).empty());
    EXPECT_TRUE(rings.offsetExact(contours, 1.0e300).empty());
}

TEST(RingCache, UnusableDistanceOrCleanUpGivesNoContours)
{
    RingCache rings;
    const Paths contours = discWithSquareHole();
    EXPECT_TRUE(rings.offset(contours, std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_TRUE(rings.offset(contours, 2.0e6f).empty());
    EXPECT_TRUE(rings.offset(Paths(), -1.0f).empty());
    EXPECT_TRUE(rings.offset(contours, -1.0f, std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_FALSE(rings.offset(contours, -1.0f).empty());
}

// The same points reach the same result whatever object holds them, a result can be offset further, and
// what a caller holds stays valid while the cache grows.
TEST(RingCache, ContoursAreKnownByTheirPoints)
{
    RingCache rings;
    const Paths contours = discWithSquareHole();
    const Paths copy = contours;
    const Paths& inner = rings.offset(contours, -1.0f);
    EXPECT_EQ(&rings.offset(copy, -1.0f), &inner);
    const Paths innerCopy = inner;
    EXPECT_EQ(&rings.offset(innerCopy, -0.5f), &rings.offset(inner, -0.5f));
    EXPECT_EQ(rings.offset(inner, -0.5f), offsetContours(innerCopy, -0.5f));
    for (int step = 1; step <= 200; ++step)
        rings.offset(contours, -0.01f * static_cast<float>(step));
    EXPECT_EQ(inner, offsetContours(contours, -1.0f));
}

// The cache's own copy of a caller's contours: one copy per set of points, unharmed when the caller's
// object changes, and offsets of it are the offsets of the caller's contours.
TEST(RingCache, RememberedContoursAreOneCopyThatOutlivesTheCallersObject)
{
    RingCache rings;
    Paths contours = discWithSquareHole();
    const Paths& kept = rings.remembered(contours);
    EXPECT_NE(&kept, &contours);
    EXPECT_EQ(&rings.remembered(discWithSquareHole()), &kept);
    EXPECT_EQ(&rings.remembered(kept), &kept);
    EXPECT_EQ(&rings.offset(kept, -1.0f), &rings.offset(contours, -1.0f));
    contours.clear();
    EXPECT_EQ(kept, discWithSquareHole());
    EXPECT_EQ(rings.offset(kept, -0.5f), offsetContours(discWithSquareHole(), -0.5f));
}

TEST(RingCache, FlatRingIsTheTriangulatedBandAndEachCallGetsItsOwnCopy)
{
    RingCache rings;
    const Paths contours = discWithSquareHole();
    const Paths& inner = rings.offset(contours, -1.0f);
    MeshData expected;
    ASSERT_TRUE(triangulateRing(contours, inner, expected));
    MeshData first;
    ASSERT_TRUE(rings.flatRing(contours, inner, first));
    first.setZ(5.0f);
    first.flipFaces();
    MeshData second;
    ASSERT_TRUE(rings.flatRing(discWithSquareHole(), offsetContours(contours, -1.0f), second));
    ASSERT_EQ(second.vertices.size(), expected.vertices.size());
    ASSERT_EQ(second.faces.size(), expected.faces.size());
    for (size_t i = 0; i < expected.vertices.size(); ++i)
        EXPECT_EQ(second.vertices[i].position, expected.vertices[i].position) << i;
    for (size_t i = 0; i < expected.faces.size(); ++i)
        EXPECT_EQ(second.faces[i].v, expected.faces[i].v) << i;

    // A failure, worked out or remembered, leaves the mesh as it was.
    MeshData untouched = second;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(rings.flatRing(Paths(), Paths(), untouched));
        EXPECT_EQ(untouched.faces.size(), expected.faces.size());
    }
}

} // namespace
