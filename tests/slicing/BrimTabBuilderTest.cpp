/*
 * Builds outlines in integer units of a thousandth of a millimetre, runs BrimTabBuilder on them
 * through findTabSites, build or splitSegment, and checks the sites kept per contour: where they
 * sit, how their side rays open, which crossings they report and whether the loops stay outside
 * the source. Every site is checked by first taking 0.2 mm back along its direction, which puts
 * its position back on the outline. Tab points are expected 10 mm from that point, and directions
 * are expected to have unit length.
 */
#include "slicing/BrimTabBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::Vec2;

namespace {

// Corners run counter-clockwise with y up, starting at (x0, y0); millimetres are rounded to whole
// units, so a 30 mm side becomes 30000.
Path squareUnits(double x0, double y0, double size)
{
    auto u = [](double mm) { return static_cast<ClipperLibX::cInt>(std::lround(mm * 1000.0)); };
    return {{u(x0), u(y0)}, {u(x0 + size), u(y0)}, {u(x0 + size), u(y0 + size)}, {u(x0), u(y0 + size)}};
}

// Points are evenly spaced counter-clockwise, starting on +x at angle 0, with radius and centre in
// millimetres; with 64 points each step is 2π/64 radians.
Path circleUnits(double cx, double cy, double radius, int points)
{
    Path path;
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * std::numbers::pi * i / points;
        path.push_back({std::lround((cx + radius * std::cos(a)) * 1000.0), std::lround((cy + radius * std::sin(a)) * 1000.0)});
    }
    return path;
}

float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Only the position and the tab points are checked, not the direction.
bool allFinite(const BrimTabSite& site)
{
    bool finite = std::isfinite(site.position.x) && std::isfinite(site.position.y);
    for (const Vec2& p : site.tabPoints)
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    return finite;
}

} // namespace

// A counter-clockwise 30 mm square gives one site list for its one contour: four corner sites plus
// one straight site per edge, eight in all.
TEST(BrimTabBuilderTest, SquareGetsCornerSitesAndOneStraightSiteAlongEachEdge)
{
    const Paths paths{squareUnits(0, 0, 30)};
    BrimTabBuilder builder(paths);
    builder.findTabSites();
    ASSERT_EQ(builder.sites().size(), 1u);
    const auto& sites = builder.sites()[0];
    ASSERT_EQ(sites.size(), 8u);

    int corners = 0;
    for (const BrimTabSite& site : sites) {
        const Vec2 unshifted = site.position - site.direction * 0.2f;
        for (const Vec2& tabPoint : site.tabPoints)
            EXPECT_NEAR(unshifted.distance(tabPoint), 10.0f, 1e-3f);
        EXPECT_NEAR(site.direction.length(), 1.0f, 1e-5f);
        // A site counts as a corner when both of its coordinates lie within 1e-3 mm of 0 or 30.
        const bool atCorner = (std::fabs(unshifted.x) < 1e-3f || std::fabs(unshifted.x - 30.0f) < 1e-3f) &&
                              (std::fabs(unshifted.y) < 1e-3f || std::fabs(unshifted.y - 30.0f) < 1e-3f);
        corners += atCorner ? 1 : 0;
    }
    EXPECT_EQ(corners, 4);
    // The first straight site lies 20 mm after the first corner (30, 0), on the edge going up.
    EXPECT_NEAR(sites[1].position.x, 30.2f, 0.1f);
    // x carries the 0.2 mm outward shift along +x on the right edge, while y is the 20 mm step
    // from the corner (30, 0).
    EXPECT_NEAR(sites[1].position.y, 20.0f, 0.3f);
}

// The circle's circumference is 10 mm (radius about 1.59 mm); build is expected to keep only the
// start site on it and to add no loop.
TEST(BrimTabBuilderTest, SmallCircleGetsOnlyItsStartSiteAndNoLoop)
{
    const Paths paths{circleUnits(50, 50, 10.0 / (2.0 * std::numbers::pi), 64)};
    BrimTabBuilder builder(paths);
    Paths loops;
    builder.build(loops);
    ASSERT_EQ(builder.sites().size(), 1u);
    EXPECT_EQ(builder.sites()[0].size(), 1u);
    EXPECT_TRUE(loops.empty());
}

TEST(BrimTabBuilderTest, SideRaysOpenFifteenDegreesOnClockwiseAndThirtyOnCounterClockwise)
{
    // An L shape; clockwise, its inner corner (10, 10) turns left.
    const Path lShape{{0, 0}, {20000, 0}, {20000, 10000}, {10000, 10000}, {10000, 20000}, {0, 20000}};
    // Reversing the point order turns the counter-clockwise L into a clockwise one, so its first
    // corner site moves to the inner corner (10, 10).
    Path clockwise(lShape.rbegin(), lShape.rend());
    struct Case {
        Path path;
        Vec2 firstCorner;
        float halfAngleDegrees;
    };
    const Case cases[] = {{lShape, {20, 0}, 30.0f}, {clockwise, {10, 10}, 15.0f}};
    for (const Case& c : cases) {
        BrimTabBuilder builder(Paths{c.path});
        builder.findTabSites();
        const BrimTabSite& site = builder.sites()[0].front();
        const Vec2 unshifted = site.position - site.direction * 0.2f;
        EXPECT_NEAR(unshifted.x, c.firstCorner.x, 1e-4f);
        EXPECT_NEAR(unshifted.y, c.firstCorner.y, 1e-4f);
        // tabPoints[0] and tabPoints[2] are the two side rays; each must sit the half angle off
        // the site's direction, on either side.
        EXPECT_NEAR(degrees(Vec2::angle(site.tabPoints[0] - unshifted, site.direction)), c.halfAngleDegrees, 0.01f);
        EXPECT_NEAR(degrees(Vec2::angle(site.tabPoints[2] - unshifted, site.direction)), c.halfAngleDegrees, 0.01f);
    }
}

TEST(BrimTabBuilderTest, RightTurningCornersGetNoCornerSite)
{
    // A clockwise square turns right at every corner: only its start site on the first edge and the
    // straight sites every 20 mm remain, none at a corner.
    const Path square = squareUnits(0, 0, 30);
    // Reversing the square's points makes it clockwise, so every corner turns right.
    BrimTabBuilder builder(Paths{Path(square.rbegin(), square.rend())});
    builder.findTabSites();
    for (const BrimTabSite& site : builder.sites()[0]) {
        const Vec2 unshifted = site.position - site.direction * 0.2f;
        const bool atCorner = (std::fabs(unshifted.x) < 1e-3f || std::fabs(unshifted.x - 30.0f) < 1e-3f) &&
                              (std::fabs(unshifted.y) < 1e-3f || std::fabs(unshifted.y - 30.0f) < 1e-3f);
        EXPECT_FALSE(atCorner) << unshifted.x << "," << unshifted.y;
    }
}

TEST(BrimTabBuilderTest, CrossingsFartherThanFiveMillimetresFromTheSiteAreIgnored)
{
    const Paths paths{squareUnits(0, 0, 30)};
    BrimTabBuilder builder(paths);
    builder.findTabSites();
    // Position and direction are read from this builder; each fresh builder below finds its sites
    // from the same paths.
    const BrimTabSite& corner = builder.sites()[0].front();  // at (30, 0), direction (1, -1) / sqrt 2
    const Vec2 along = corner.direction.getPerp();

    struct Case {
        float distanceOut;
        size_t crossings;
    };
    for (const Case& c : {Case{2.0f, 2u}, Case{4.9f, 0u}, Case{8.0f, 0u}}) {
        BrimTabBuilder fresh(paths);
        fresh.findTabSites();
        // An edge across both side rays, at the given distance from the site's position.
        const Vec2 middle = corner.position + corner.direction * c.distanceOut;
        std::vector<BrimTabCrossing> crossings;
        // The segment is 40 mm long and perpendicular to the corner's direction, centred
        // c.distanceOut along it. At 2 mm the side rays, 30 degrees off the direction, are crossed
        // 2 / cos 30° ≈ 2.31 mm from the site, so both count.
        fresh.splitSegment(middle - along * 20.0f, middle + along * 20.0f, crossings, -1);
        size_t ofCorner = 0;
        for (const BrimTabCrossing& crossing : crossings) {
            ofCorner += crossing.site == 0 ? 1 : 0;
            // Every crossing reported, of any site, must lie closer than 5 mm to its own site.
            EXPECT_LT(crossing.point.distance(crossing.sitePosition), 5.0f);
        }
        // At 4.9 mm out the rays, 30 degrees off the direction, are crossed 5.66 mm from the site.
        EXPECT_EQ(ofCorner, c.crossings) << c.distanceOut;
    }
}

// The cases are a square away from the origin, a 90-point circle, a triangle and two separate
// squares.
TEST(BrimTabBuilderTest, ConvexOutlinesGetClosedLoopsOutsideTheSource)
{
    const Paths cases[] = {
        {squareUnits(10, 10, 30)},
        {circleUnits(0, 0, 15, 90)},
        {{{0, 0}, {40000, 0}, {20000, 30000}}},
        {squareUnits(0, 0, 30), squareUnits(60, 0, 25)},
    };
    for (const Paths& source : cases) {
        BrimTabBuilder builder(source);
        Paths loops;
        builder.build(loops);
        ASSERT_FALSE(loops.empty());
        for (const Path& loop : loops) {
            EXPECT_GE(loop.size(), 6u);
            for (const IntPoint& p : loop)
                for (const Path& contour : source)
                    EXPECT_NE(ClipperLibX::PointInPolygon(p, contour), 1) << p.X << "," << p.Y;
        }
    }
}

TEST(BrimTabBuilderTest, DegenerateAndRepeatedPointsGiveNoCrashAndNoNaN)
{
    const Path square = squareUnits(0, 0, 30);
    // Each corner appears twice in a row, and the first point is added again at the end.
    Path repeated;
    for (const IntPoint& p : square) {
        repeated.push_back(p);
        repeated.push_back(p);
    }
    repeated.push_back(square.front());
    const Paths cases[] = {
        {Path{}},
        {Path{{1000, 1000}}},
        {Path{{0, 0}, {5000, 0}}},
        {Path{{0, 0}, {0, 0}, {0, 0}}},
        {repeated},
    };
    for (const Paths& source : cases) {
        BrimTabBuilder builder(source);
        Paths loops;
        // These cases only have to run through and give finite sites; no count is checked for
        // them.
        builder.build(loops);
        for (const auto& sites : builder.sites())
            for (const BrimTabSite& site : sites)
                EXPECT_TRUE(allFinite(site));
    }

    BrimTabBuilder cleaned(Paths{repeated});
    cleaned.findTabSites();
    // The duplicated points must leave the same eight sites that the plain square gives.
    EXPECT_EQ(cleaned.sites()[0].size(), 8u);  // as the plain square
    BrimTabBuilder twoPoints(Paths{Path{{0, 0}, {5000, 0}}});
    twoPoints.findTabSites();
    // A two-point path still gets an entry in sites(), but that entry holds no site.
    EXPECT_TRUE(twoPoints.sites()[0].empty());
}
