/*
 * Tests spline evaluation, path flattening, point-budget clamping and B-spline tessellation
 * against reference values computed independently. De Casteljau and the Cox–de Boor recursion
 * supply the reference points, and the curves are checked against them. Flattening and
 * tessellation both draw from a PointBudget. Several tests run a curve once to learn its point
 * count. They then repeat it with a budget of exactly that count, which must succeed, and with one
 * less, which must fail.
 */
#include "geometry/BSplineCurve.h"
#include "geometry/CSpline.h"
#include "geometry/PointBudget.h"

#include "support/SplineMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vec2;
using engine::Vec3;
using testsupport::makeSpline;

namespace {

// Packs the arc into five Vec3 records in a fixed order: start, radii, rotation in x, the
// large-arc and sweep flags as floats in x and y, then end.
CSpline makeArc(Vec2 start, Vec2 radii, float rotation, int largeArc, int sweep, Vec2 end)
{
    return makeSpline(SPLINE_ARC, {Vec3(start.x, start.y, 0), Vec3(radii.x, radii.y, 0), Vec3(rotation, 0, 0),
                                   Vec3(static_cast<float>(largeArc), static_cast<float>(sweep), 0),
                                   Vec3(end.x, end.y, 0)});
}

// Uses the budget-free flattenSplinePath overload with the fixed arguments 1.0 and 0.05 that every
// budgeted call in this file also passes, so point counts agree between the two forms.
std::vector<Vec2> flatten(const std::vector<CSpline>& splines)
{
    std::vector<Vec2> out;
    flattenSplinePath(splines, out, 1.0f, 0.05f);
    return out;
}

// A failing ASSERT here returns only from this helper, so the calling test keeps running after a
// non-finite point.
void expectAllFinite(const std::vector<Vec2>& points)
{
    for (const Vec2& p : points)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
}

// Reference Bezier point by repeated linear interpolation.
Vec3 deCasteljau(std::vector<Vec3> points, float t)
{
    // Each level replaces point i with the blend of points i and i+1, leaving the curve point in
    // points[0]; for (0,0),(1,2),(2,0) at t 0.5 the levels give (0.5,1),(1.5,1) and then (1,1).
    // The vector is taken by value, so the caller's points stay as they were.
    for (size_t level = points.size() - 1; level > 0; --level)
        for (size_t i = 0; i < level; ++i)
            points[i] = points[i] * (1.0f - t) + points[i + 1] * t;
    return points[0];
}

} // namespace

// Checks that copy assignment carries every field, survives self-assignment through a reference,
// and that a default CSpline is closed, unflagged, with -1 indices.
TEST(CSplineTest, CopyKeepsEveryFieldAndSelfAssignmentIsHarmless)
{
    CSpline spline = makeSpline(SPLINE_BEZIER, {Vec3(1, 2, 3)});
    spline.flag = true;
    spline.indices[1] = 7;
    CSpline copy;
    copy = spline;
    EXPECT_TRUE(copy.flag);
    EXPECT_EQ(copy.indices[1], 7);
    EXPECT_EQ(copy.points, spline.points);
    EXPECT_EQ(copy.type, SPLINE_BEZIER);
    CSpline& self = copy;
    copy = self;
    EXPECT_EQ(copy.points.size(), 1u);

    const CSpline fresh;
    EXPECT_EQ(fresh.type, SPLINE_CLOSED);
    EXPECT_EQ(fresh.indices[0], -1);
    EXPECT_FALSE(fresh.flag);
}

TEST(CSplineTest, SmoothSegments)
{
    const std::vector<Vec3> square = {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(0, 4, 0)};
    const CSpline closed = makeSpline(SPLINE_CLOSED, square);
    // Segment 3 of a closed four-point spline ends at point 0 because it wraps round, and at
    // parameter 0 a segment sits on its own start point whatever the tension.
    EXPECT_EQ(closed.getPoint(3, 0.0f, 1.0f), square[0]);
    EXPECT_EQ(closed.getPoint(1, 0.3f, 0.0f), square[1]);

    // Tension 1: each segment blends only its two end points.
    const CSpline open = makeSpline(SPLINE_OPEN, {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(9, 9, 0)});
    // With tension 1 the segment from (4,0) to (4,4) is a straight blend, so its middle is (4,2).
    const Vec3 middle = open.getPoint(1, 1.0f, 0.5f);
    EXPECT_NEAR(middle.x, 4.0f, 1e-6f);
    EXPECT_NEAR(middle.y, 2.0f, 1e-6f);

    const CSpline straight = makeSpline(SPLINE_OPEN, {Vec3(0, 0, 0), Vec3(2, 2, 0)});
    // A two-point open spline gives plain interpolation even with tension -3: a quarter of the way
    // from (0,0) to (2,2) is (0.5,0.5).
    EXPECT_EQ(straight.getPoint(0, -3.0f, 0.25f), Vec3(0.5f, 0.5f, 0));
    // getPoint on a Bezier record, and on the last segment of an open spline that has no following
    // point, yields Vec3::ZERO.
    EXPECT_EQ(makeSpline(SPLINE_BEZIER, square).getPoint(0, 0, 0.5f), Vec3::ZERO);
    EXPECT_EQ(open.getPoint(3, 0.0f, 0.5f), Vec3::ZERO);
}

TEST(CSplineTest, BezierPointsAndLength)
{
    std::vector<Vec3> points;
    // Twenty points make a degree-19 curve, with z cycling through 0, 1, 2 so all three
    // coordinates are compared.
    for (int i = 0; i < 20; ++i)
        points.emplace_back(static_cast<float>(i), std::sin(static_cast<float>(i)) * 5.0f, static_cast<float>(i % 3));
    const CSpline bezier = makeSpline(SPLINE_BEZIER, points);
    EXPECT_EQ(bezier.getBezierPoint(0.0f), points.front());
    EXPECT_EQ(bezier.getBezierPoint(1.0f), points.back());
    for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
        const Vec3 expected = deCasteljau(points, t);
        const Vec3 actual = bezier.getBezierPoint(t);
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << t;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << t;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << t;
    }
    // getBezierPoint on a record that is not a Bezier yields Vec3::ZERO.
    EXPECT_EQ(makeSpline(SPLINE_CLOSED, points).getBezierPoint(0.5f), Vec3::ZERO);

    const CSpline unitSquare = makeSpline(SPLINE_CLOSED, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)});
    // The closed unit square with argument 4 sums four unit sides to 4; an argument of 0 gives 0.
    EXPECT_FLOAT_EQ(unitSquare.getLength(4), 4.0f);
    EXPECT_FLOAT_EQ(unitSquare.getLength(0), 0.0f);
}

TEST(FlattenTest, LinesSkipRepeatedPointsAndOnePointRecordsGiveTheirPoint)
{
    // The second line's start repeats (3,0) and is dropped, the two-point open record adds
    // nothing, and the one-point line adds (5,5).
    const std::vector<Vec2> out = flatten({makeSpline(SPLINE_LINE, {Vec3(0, 0, 0), Vec3(3, 0, 0)}),
                                           makeSpline(SPLINE_LINE, {Vec3(3, 0, 0), Vec3(3, 4, 0)}),
                                           makeSpline(SPLINE_OPEN, {Vec3(7, 7, 0), Vec3(8, 8, 0)}),
                                           makeSpline(SPLINE_LINE, {Vec3(5, 5, 0)})});
    EXPECT_EQ(out, (std::vector<Vec2>{Vec2(0, 0), Vec2(3, 0), Vec2(3, 4), Vec2(5, 5)}));
}

TEST(FlattenTest, ShortBezierGivesElevenSamplesFirstSkippedWhenRepeated)
{
    const CSpline bezier = makeSpline(SPLINE_BEZIER, {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(2, 0, 0)});
    EXPECT_EQ(flatten({bezier}).size(), 11u);
    // The line gives (-3,0) and (0,0); the Bezier's first sample repeats (0,0) and is skipped, so
    // 2 + 10 = 12 points.
    const std::vector<Vec2> joined = flatten({makeSpline(SPLINE_LINE, {Vec3(-3, 0, 0), Vec3(0, 0, 0)}), bezier});
    EXPECT_EQ(joined.size(), 12u);
    EXPECT_EQ(joined.back(), Vec2(2, 0));
}

TEST(FlattenTest, HalfCircleArcFollowsSweepFlag)
{
    for (int sweep : {0, 1}) {
        // Radius 1 with ends (0,0) and (2,0) is an exact half circle about (1,0), so every sample
        // must lie at distance 1 from it.
        const std::vector<Vec2> arc = flatten({makeArc(Vec2(0, 0), Vec2(1, 1), 0.0f, 0, sweep, Vec2(2, 0))});
        ASSERT_GE(arc.size(), 11u);
        EXPECT_NEAR(arc.front().x, 0.0f, 1e-5f);
        EXPECT_NEAR(arc.back().x, 2.0f, 1e-5f);
        EXPECT_NEAR(arc.back().y, 0.0f, 1e-5f);
        // y up: the positive angle direction from (0, 0) runs below the chord.
        const float expectedY = sweep == 1 ? -1.0f : 1.0f;
        // The middle sample of an evenly sampled half circle is its top or bottom, at x 1.
        const Vec2 top = arc[arc.size() / 2];
        EXPECT_NEAR(top.x, 1.0f, 1e-5f) << sweep;
        EXPECT_NEAR(top.y, expectedY, 1e-5f) << sweep;
        for (const Vec2& p : arc)
            EXPECT_NEAR(p.distance(Vec2(1, 0)), 1.0f, 1e-5f);
    }
}

TEST(FlattenTest, DegenerateArcsGiveFiniteOutput)
{
    struct Case {
        const char* name;
        CSpline arc;
        size_t expectedPoints;
    };
    // An expected count of 0 means only finiteness is checked. Zero radius must give exactly two
    // points.
    const Case cases[] = {
        {"coincident ends", makeArc(Vec2(1, 1), Vec2(2, 2), 0, 0, 1, Vec2(1, 1)), 0},
        {"zero radius", makeArc(Vec2(0, 0), Vec2(0, 3), 0, 0, 1, Vec2(4, 0)), 2},
        {"too small radii", makeArc(Vec2(0, 0), Vec2(0.5f, 0.25f), 30, 1, 0, Vec2(10, 0)), 0},
        {"short record", makeSpline(SPLINE_ARC, {Vec3(0, 0, 0), Vec3(1, 1, 0)}), 0},
    };
    for (const Case& c : cases) {
        const std::vector<Vec2> out = flatten({c.arc});
        expectAllFinite(out);
        if (c.expectedPoints > 0) {
            EXPECT_EQ(out.size(), c.expectedPoints) << c.name;
        }
    }
    // Radii too small for the chord are scaled up: a half ellipse from (0, 0) to (10, 0).
    const std::vector<Vec2> grown = flatten({makeArc(Vec2(0, 0), Vec2(1, 1), 0, 0, 1, Vec2(10, 0))});
    ASSERT_FALSE(grown.empty());
    EXPECT_NEAR(grown.back().x, 10.0f, 1e-4f);
    EXPECT_NEAR(grown[grown.size() / 2].y, -5.0f, 1e-3f);
}

// A circle drawn as one arc whose end stops just short of its start keeps its shape, whichever way it turns;
// in single precision the angle between the two ends came out as 0 and the circle collapsed into a point.
// With the ends closer than double precision can tell apart, the arc is a full turn.
TEST(FlattenTest, NearlyClosedLargeArcIsAlmostAFullCircle)
{
    const struct {
        Vec2 start;
        float gap;
    } cases[] = {{Vec2(10, 5), 0.001f}, {Vec2(0, 0), 1e-9f}};
    for (const auto& testCase : cases) {
        for (const int sweep : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "gap " << testCase.gap << ", sweep " << sweep);
            const Vec2 end(testCase.start.x - testCase.gap, testCase.start.y);
            const std::vector<Vec2> arc = flatten({makeArc(testCase.start, Vec2(5, 5), 0, 1, sweep, end)});
            ASSERT_GE(arc.size(), 10u);
            // The centre lies 5 above the start for sweep 1 and 5 below for sweep 0, because a
            // large arc with a tiny chord runs almost the whole way round.
            const Vec2 centre(testCase.start.x, testCase.start.y + (sweep == 1 ? 5.0f : -5.0f));
            Vec2 low = arc.front(), high = arc.front();
            for (const Vec2& p : arc) {
                EXPECT_NEAR(p.distance(centre), 5.0f, 1e-3f);
                low = Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
                high = Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
            }
            // A full circle of radius 5 spans about 10 in both x and y; a collapsed or half circle
            // would not.
            EXPECT_NEAR(high.x - low.x, 10.0f, 0.5f);
            EXPECT_NEAR(high.y - low.y, 10.0f, 0.5f);
        }
    }
}

TEST(FlattenTest, HugeArcIsCappedAndEverySampleIsSpent)
{
    // A half circle of radius one million would need far more points than the cap allows.
    const CSpline hugeArc = makeArc(Vec2(0, 0), Vec2(1e6f, 1e6f), 0, 0, 1, Vec2(2e6f, 0));
    std::vector<Vec2> out;
    // The flattened arc uses exactly kMaxClippedCurvePoints + 1 points, so this budget is just
    // enough and the one below is one short.
    PointBudget enough(kMaxClippedCurvePoints + 1);
    ASSERT_TRUE(flattenSplinePath({hugeArc}, out, 1.0f, 0.05f, enough));
    EXPECT_EQ(out.size(), static_cast<size_t>(kMaxClippedCurvePoints) + 1);

    out.clear();
    PointBudget tooSmall(kMaxClippedCurvePoints);
    EXPECT_FALSE(flattenSplinePath({hugeArc}, out, 1.0f, 0.05f, tooSmall));
    // A refused flattening leaves the output empty and marks the budget as exhausted.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(tooSmall.exhausted());
}

// A Bezier curve longer than the cap allows at one point per unit gets the chords that keep it within its share
// of its length, each spent from the budget; one just within the cap keeps a point per unit.
TEST(FlattenTest, HugeBeziersStayWithinTheirShareOfTheirLength)
{
    const struct {
        const char* name;
        std::vector<Vec3> points;
    } curves[] = {
        {"quadratic", {Vec3(0, 0, 0), Vec3(1e6f, 0, 0), Vec3(1e6f, 1e6f, 0)}},
        {"loop", {Vec3(4000, 0, 0), Vec3(-4e5f, 4e5f, 0), Vec3(4e5f, 4e5f, 0), Vec3(-4000, 1000, 0)}},
        {"S bend", {Vec3(0, 0, 0), Vec3(3000, 0, 0), Vec3(0, 3000, 0), Vec3(3000, 3000, 0)}},
    };
    for (const auto& curve : curves) {
        SCOPED_TRACE(curve.name);
        const CSpline bezier = makeSpline(SPLINE_BEZIER, curve.points);
        const std::vector<Vec2> out = flatten({bezier});
        ASSERT_GE(out.size(), 11u);
        EXPECT_LT(out.size(), static_cast<size_t>(kMaxClippedCurvePoints) / 2);
        // The allowed deviation scales with the curve's length, so bigger curves may stray further
        // from their chords.
        const double tolerance = kHugeCurveTolerance * bezier.getLength(static_cast<int>(curve.points.size()));
        const auto distanceToChords = [&](const Vec3& p) {
            double nearest = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i + 1 < out.size(); ++i) {
                const Vec2 a = out[i], b = out[i + 1];
                const Vec2 ab = b - a;
                // Projects p onto the chord and clamps to its ends, so the distance is to the
                // segment, not to its infinite line.
                const float t = std::clamp((Vec2(p.x, p.y) - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
                nearest = std::min(nearest, static_cast<double>((a + ab * t).distance(Vec2(p.x, p.y))));
            }
            return nearest;
        };
        // 2001 reference points from de Casteljau, not from the library, are each checked against
        // the nearest chord.
        for (int i = 0; i <= 2000; ++i)
            EXPECT_LE(distanceToChords(deCasteljau(curve.points, static_cast<float>(i) / 2000.0f)), tolerance)
                << "at t = " << i / 2000.0;

        std::vector<Vec2> spent;
        // The spent vector is not cleared between the two calls; only the return values are
        // checked.
        PointBudget exact(out.size());
        EXPECT_TRUE(flattenSplinePath({bezier}, spent, 1.0f, 0.05f, exact));
        PointBudget tooSmall(out.size() - 1);
        EXPECT_FALSE(flattenSplinePath({bezier}, spent, 1.0f, 0.05f, tooSmall));
    }
    const CSpline withinTheCap = makeSpline(SPLINE_BEZIER, {Vec3(0, 0, 0), Vec3(200, 200, 0), Vec3(400, 0, 0)});
    // Below the cap the curve keeps one point per unit of its measured length.
    EXPECT_EQ(flatten({withinTheCap}).size(), 966u); // a control polygon 965.7 units long
}

TEST(PointBudgetTest, CountsFromFileNumbersAreClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {{nan, 6}, {infinity, 100}, {-infinity, 6}, {-1e30, 6}, {1e30, 100}, {42.9, 42}, {6.0, 6}};
    for (const auto& testCase : cases)
        EXPECT_EQ(clampedCount(testCase.value, 6, 100), testCase.expected) << testCase.value;
    // An enormous length is capped at kMaxCurvePoints, while a short one is raised to the minimum
    // of 10.
    EXPECT_EQ(curvePointCount(1e30, 0.5, 10), kMaxCurvePoints);
    EXPECT_EQ(curvePointCount(3.0, 1.0, 10), 10);

    PointBudget budget(10);
    // Spending the whole budget succeeds; the next spend of 1 overdraws it and records the points
    // limit.
    EXPECT_TRUE(budget.spend(10));
    EXPECT_FALSE(budget.spend(1));
    EXPECT_TRUE(budget.exhausted());
    EXPECT_EQ(budget.limitHit(), BudgetLimit::Points);
    EXPECT_FALSE(budget.spend(0)); // once out, it stays out
}

// The curve at u by the Cox-de Boor recursion of its basis functions (rational when weights are given): a
// reference computed another way than the tessellation's knot insertion.
Vec2 curvePoint(const BSplineCurve& curve, double u)
{
    const int p = curve.degree;
    const auto& t = curve.knots;
    const int n = static_cast<int>(curve.controlPoints.size());
    // The span holding u, the last one for its end.
    int span = p;
    while (span + 1 < n && !(u < t[span + 1]))
        ++span;
    std::vector<double> basis(static_cast<size_t>(n) + static_cast<size_t>(p) + 1, 0.0);
    // Degree-0 basis: 1 on the span holding u, 0 elsewhere.
    basis[span] = 1.0;
    // Each degree is raised in place. basis[i] reads only the old basis[i] and basis[i+1], and i
    // rises, so basis[i+1] is still the previous degree's value when read.
    for (int degree = 1; degree <= p; ++degree)
        for (int i = 0; i + degree < static_cast<int>(t.size()) - 1; ++i) {
            // Zero-width knot intervals contribute 0 instead of dividing by zero.
            const double left = t[i + degree] > t[i] ? (u - t[i]) / (t[i + degree] - t[i]) * basis[i] : 0.0;
            const double right = t[i + degree + 1] > t[i + 1]
                                     ? (t[i + degree + 1] - u) / (t[i + degree + 1] - t[i + 1]) * basis[i + 1]
                                     : 0.0;
            basis[i] = left + right;
        }
    // For the quarter circle at u 0.5 the basis is (0.25, 0.5, 0.25). With weights (1, 0.7071, 1)
    // that gives x = 0.6036, y = 0.6036, w = 0.8536, so the point is (0.7071, 0.7071) on the unit
    // circle.
    double x = 0.0, y = 0.0, w = 0.0;
    for (int i = 0; i < n; ++i) {
        const double weight = curve.weights.empty() ? 1.0 : curve.weights[i];
        x += basis[i] * weight * curve.controlPoints[i].x;
        y += basis[i] * weight * curve.controlPoints[i].y;
        w += basis[i] * weight;
    }
    // Dividing by the summed weights makes the result rational; with no weights w is 1 for a full
    // basis.
    return {static_cast<float>(x / w), static_cast<float>(y / w)};
}

double distanceToSegment(Vec2 point, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const double lengthSquared = ab.lengthSquared();
    // A zero-length segment measures to a; otherwise the projection is clamped to the segment.
    const double along = lengthSquared > 0.0 ? std::clamp((point - a).dot(ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return (a + ab * static_cast<float>(along)).distance(point);
}

// How far the curve strays from the polyline, over a dense sampling of its clamped range.
double farthestFromPolyline(const BSplineCurve& curve, const std::vector<Vec2>& polyline)
{
    // The valid range runs from knots[degree] to knots[n], the part where a full set of basis
    // functions is defined.
    const double from = curve.knots[curve.degree];
    const double to = curve.knots[curve.controlPoints.size()];
    double farthest = 0.0;
    // 4001 samples; the largest of their nearest-segment distances is the polyline's worst
    // deviation.
    for (int i = 0; i <= 4000; ++i) {
        const Vec2 point = curvePoint(curve, from + (to - from) * i / 4000.0);
        double nearest = std::numeric_limits<double>::max();
        for (size_t j = 0; j + 1 < polyline.size(); ++j)
            nearest = std::min(nearest, distanceToSegment(point, polyline[j], polyline[j + 1]));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

BSplineCurve makeCurve(int degree, std::vector<Vec2> points, std::vector<float> knots, std::vector<float> weights = {})
{
    // The header counts come from the vectors' sizes, so these curves always agree with their own
    // data.
    BSplineCurve curve(degree, static_cast<int>(points.size()), static_cast<int>(knots.size()));
    curve.controlPoints = std::move(points);
    curve.knots = std::move(knots);
    // Empty weights make the curve non-rational in curvePoint.
    curve.weights = std::move(weights);
    return curve;
}

// Chords follow the curve's bending, not its parameter: each stays within the tolerance of the curve, the ends
// are the curve's, and a curve gets about the chords its bending needs, not a fixed count a span.
TEST(BSplineCurveTest, ChordsStayWithinTheToleranceWithAboutThePointsNeeded)
{
    // The middle weight sqrt(2)/2 makes the quadratic an exact circular arc.
    const float w = std::sqrt(2.0f) / 2.0f;
    const struct {
        const char* name;
        BSplineCurve curve;
        size_t mostPoints;
    } cases[] = {
        {"clamped cubic of two spans, 60 mm",
         makeCurve(3, {{0, 0}, {10, 20}, {30, 30}, {50, 10}, {60, 0}}, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1}), 120},
        // A quarter circle needs chords of at most 16 degrees at radius 1 mm, 1.6 degrees at 100 mm.
        {"rational quarter circle of 1 mm", makeCurve(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, w, 1}), 14},
        {"rational quarter circle of 100 mm",
         makeCurve(2, {{100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 1, 1, 1}, {1, w, 1}), 120},
        {"uniform quadratic, knots far apart",
         makeCurve(2, {{0, 0}, {5, 10}, {10, 0}, {15, 10}, {20, 0}}, {0, 100, 200, 300, 400, 500, 600, 700}), 80},
        {"quintic with uneven knots",
         makeCurve(5, {{0, 0}, {2, 8}, {6, -4}, {9, 9}, {14, 0}, {16, 6}, {18, -3}, {20, 0}},
                   {0, 0, 0, 0, 0, 0, 0.1f, 0.7f, 1, 1, 1, 1, 1, 1}),
         200},
        {"straight line of degree 1 over a knot range of a million", makeCurve(1, {{0, 0}, {10, 0}}, {0, 0, 1e6f, 1e6f}),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> out;
        PointBudget budget;
        ASSERT_TRUE(c.curve.tessellate(out, budget));
        ASSERT_GE(out.size(), 2u);
        EXPECT_LE(out.size(), c.mostPoints);
        // Both ends must match the reference curve at the valid range's limits.
        EXPECT_LT(out.front().distance(curvePoint(c.curve, c.curve.knots[c.curve.degree])), 1e-4f);
        EXPECT_LT(out.back().distance(curvePoint(c.curve, c.curve.knots[c.curve.controlPoints.size()])), 1e-4f);
        // The 5% margin covers the deviation measured between the reference samples.
        EXPECT_LE(farthestFromPolyline(c.curve, out), BSplineCurve::kChordTolerance * 1.05);
    }
}

// A quarter circle drawn as a rational spline: every point lies on the circle, the last at its end.
TEST(BSplineCurveTest, RationalQuadraticQuarterCircle)
{
    BSplineCurve curve(2, 3, 6);
    curve.controlPoints = {Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    curve.weights = {1.0f, std::sqrt(2.0f) / 2.0f, 1.0f};
    curve.knots = {0, 0, 0, 1, 1, 1};
    std::vector<Vec2> out;
    PointBudget budget;
    ASSERT_TRUE(curve.tessellate(out, budget));
    ASSERT_GE(out.size(), 6u);
    for (const Vec2& p : out)
        EXPECT_NEAR(p.length(), 1.0f, 1e-4f);
    EXPECT_NEAR(out.back().x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.back().y, 1.0f, 1e-6f);
}

TEST(BSplineCurveTest, BadRecordsGiveFalseOrFiniteOutput)
{
    std::vector<Vec2> out;
    PointBudget budget;
    BSplineCurve degreeZero(0, 2, 3);
    degreeZero.controlPoints = {Vec2(0, 0), Vec2(1, 1)};
    degreeZero.knots = {0, 0.5f, 1};
    // Degree 0 is refused.
    EXPECT_FALSE(degreeZero.tessellate(out, budget));

    // The header declares more points than the entity gives: the knots no longer fit the points.
    BSplineCurve shortOfPoints(2, 40, 43);
    shortOfPoints.controlPoints = {Vec2(0, 0), Vec2(1, 1), Vec2(2, 0)};
    shortOfPoints.knots.assign(43, 0.0f);
    // With 43 knots for only 3 given points the record cannot be used, so the call fails and
    // leaves out untouched.
    EXPECT_FALSE(shortOfPoints.tessellate(out, budget));
    EXPECT_TRUE(out.empty());

    // A header count above the points given: the points actually given are used.
    BSplineCurve overDeclared(2, 40, 43);
    overDeclared.controlPoints = {Vec2(0, 0), Vec2(1, 1), Vec2(2, 0)};
    overDeclared.knots = {0, 0, 0, 1, 1, 1};
    // Six knots fit three points of degree 2, so the over-large header count of 40 is ignored.
    ASSERT_TRUE(overDeclared.tessellate(out, budget));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), Vec2(2, 0));
    out.clear();

    BSplineCurve negativeHeader(2, -5, -1);
    // Negative header counts are refused.
    EXPECT_FALSE(negativeHeader.tessellate(out, budget));

    // Unclamped uniform knots: only the spans whose control points exist are sampled.
    BSplineCurve unclamped(2, 4, 7);
    unclamped.controlPoints = {Vec2(0, 0), Vec2(1, 2), Vec2(2, 2), Vec2(3, 0)};
    // The weights include 0, a negative value and NaN, yet the output must stay finite.
    unclamped.weights = {1, 0, -2, std::numeric_limits<float>::quiet_NaN()};
    unclamped.knots = {0, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(unclamped.tessellate(out, budget));
    // Knots 0 to 6 with degree 2 and four points give the range 2 to 4, two spans, each cut into
    // at least kMinSpanChords chords.
    EXPECT_GE(out.size(), 2u * BSplineCurve::kMinSpanChords + 1u);
    expectAllFinite(out);
    // The expected x values 0.5 and 2.5 are the midpoints of the first two and the last two
    // control points' x.
    EXPECT_NEAR(out.front().x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.back().x, 2.5f, 1e-5f);
}

// Drawing programs stop far below degree 25; a span of a higher degree costs the square of it to cut.
TEST(BSplineCurveTest, DegreeAboveTwentyFiveIsRefused)
{
    for (const int degree : {25, 26}) {
        // A clamped curve: degree + 1 points, degree + 1 zero knots followed by as many ones.
        BSplineCurve curve(degree, degree + 1, 2 * (degree + 1));
        for (int i = 0; i <= degree; ++i)
            curve.controlPoints.emplace_back(static_cast<float>(i), static_cast<float>(i % 2));
        curve.knots.assign(static_cast<size_t>(degree) + 1, 0.0f);
        curve.knots.resize(2 * curve.knots.size(), 1.0f);
        std::vector<Vec2> out;
        PointBudget budget;
        // Degree 25 is accepted and 26 refused.
        EXPECT_EQ(curve.tessellate(out, budget), degree == 25) << degree;
    }
}

// The points of a curve, its spans' Bezier points included, are spent from the budget before they are made.
TEST(BSplineCurveTest, SpendsItsPointsFromTheBudget)
{
    const BSplineCurve curve = makeCurve(3, {{0, 0}, {10, 20}, {30, 30}, {50, 10}, {60, 0}}, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1});
    std::vector<Vec2> out;
    PointBudget budget;
    // A run with a default budget measures how many points the curve produces.
    ASSERT_TRUE(curve.tessellate(out, budget));
    const size_t spent = 2 * 4 + out.size(); // two spans of four Bezier points, and the points
    PointBudget exact(static_cast<long long>(spent));
    out.clear();
    // The exact total succeeds; one less fails on the points limit.
    EXPECT_TRUE(curve.tessellate(out, exact));
    PointBudget short1(static_cast<long long>(spent) - 1);
    out.clear();
    EXPECT_FALSE(curve.tessellate(out, short1));
    EXPECT_EQ(short1.limitHit(), BudgetLimit::Points);
}
