/*
 * Tests how sketch splines are cut into pieces, joined into line strips and marked with discs.
 * samplePieces turns a spline of each type into one point list per segment, and lineStripPoints
 * joins those lists into one strip. discTriangles builds a disc that faces a camera given as a
 * world transform. The cases check point counts, sample positions against CSpline::getPoint,
 * finite output on repeated points, and that discs follow the camera.
 */
#include "app/SketchSampling.h"

#include "support/SplineMaker.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Mat4;
using engine::Vec3;
using namespace sketch;
using testsupport::makeSpline;

namespace {

// A 10 by 10 square in the z = 0 plane, with its corners in counter-clockwise order.
const std::vector<Vec3> SQUARE{Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0)};

// Returns false as soon as any coordinate of any sample is NaN or infinite, so repeated points
// cannot hide bad output.
bool allFinite(const std::vector<Piece>& pieces)
{
    for (const Piece& piece : pieces)
        for (const Vec3& p : piece)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
    return true;
}

} // namespace

TEST(SketchSampling, TooFewPointsGiveNothingAndTwoGiveOneStraightPiece)
{
    // With fewer than two control points, no piece is produced.
    EXPECT_TRUE(samplePieces(makeSpline(SPLINE_CLOSED, {})).empty());
    EXPECT_TRUE(samplePieces(makeSpline(SPLINE_CLOSED, {Vec3(1, 2, 3)})).empty());
    // With two points, every spline type gives one straight piece that holds just the two ends.
    for (int type : {SPLINE_LINE, SPLINE_OPEN, SPLINE_CLOSED, SPLINE_POLYLINE}) {
        const auto pieces = samplePieces(makeSpline(type, {Vec3(0, 0, 0), Vec3(5, 5, 0)}));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0], (Piece{Vec3(0, 0, 0), Vec3(5, 5, 0)}));
    }
}

TEST(SketchSampling, PolylineClosesWithStraightPieces)
{
    // The polyline closes itself, so four corners give four pieces; the last one runs from
    // SQUARE[3] back to SQUARE[0].
    const auto pieces = samplePieces(makeSpline(SPLINE_POLYLINE, SQUARE));
    ASSERT_EQ(pieces.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pieces[i], (Piece{SQUARE[i], SQUARE[(i + 1) % 4]}));
}

TEST(SketchSampling, ClosedSquareUsesNineSamplesAndCornerTension)
{
    const CSpline curve = makeSpline(SPLINE_CLOSED, SQUARE);
    const auto pieces = samplePieces(curve);
    ASSERT_EQ(pieces.size(), 4u);
    // sin(π/4) is about 0.7071, its square root is about 0.8409, and 1 minus that is about 0.159.
    const float tension = 1.0f - std::sqrt(std::sin(0.7853982f));
    EXPECT_NEAR(tension, 0.159f, 1e-3f);
    for (int g = 0; g < 4; ++g) {
        // Each closed segment holds nine samples, at t = 0, 1/8, …, 1 on its own segment g.
        ASSERT_EQ(pieces[g].size(), 9u);
        for (int i = 0; i <= 8; ++i)
            testsupport::expectNear(pieces[g][i], curve.getPoint(g, tension, i / 8.0f), 1e-4f);
    }
    // Catmull-Rom tangents (tension 0) would bow further out than these samples.
    EXPECT_GT(std::fabs(curve.getPoint(0, 0.0f, 0.5f).y - pieces[0][4].y), 1e-3f);
}

TEST(SketchSampling, OpenCurveHasOneSegmentFewerAndLongerSegmentsGetMoreSamples)
{
    const CSpline curve = makeSpline(SPLINE_OPEN, {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(40, 0, 0)});
    const auto pieces = samplePieces(curve);
    ASSERT_EQ(pieces.size(), 2u);
    // 10/40 x 2 x 5 + 3 = 5.5 and 30/40 x 2 x 5 + 3 = 10.5 samples, truncated.
    EXPECT_EQ(pieces[0].size(), 6u);
    EXPECT_EQ(pieces[1].size(), 11u);
    // The ends of the open curve are its first and last control points, without wrapping around.
    testsupport::expectNear(pieces[0].front(), Vec3(0, 0, 0));
    testsupport::expectNear(pieces[1].back(), Vec3(40, 0, 0));
}

TEST(SketchSampling, CoincidentPointsGiveFiniteBoundedOutput)
{
    // When all points coincide, both closed and open curves give no pieces at all.
    EXPECT_TRUE(samplePieces(makeSpline(SPLINE_CLOSED, std::vector<Vec3>(5, Vec3(3, 3, 0)))).empty());
    EXPECT_TRUE(samplePieces(makeSpline(SPLINE_OPEN, std::vector<Vec3>(3, Vec3(0, 0, 0)))).empty());
    for (int type : {SPLINE_OPEN, SPLINE_CLOSED}) {
        // The repeated point (10, 0, 0) makes a zero-length segment, which must not produce NaN or
        // an unbounded number of samples.
        const auto pieces =
            samplePieces(makeSpline(type, {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0)}));
        EXPECT_TRUE(allFinite(pieces));
        std::size_t total = 0;
        for (const Piece& piece : pieces)
            total += piece.size();
        // No piece may hold more than 4 × 5 + 4 = 24 samples.
        EXPECT_LE(total, pieces.size() * (4 * 5 + 4));
    }
}

TEST(SketchSampling, StripSharesTheEndPointsOfPieces)
{
    // Neighbouring pieces share their end points, so the strip holds 9 + 8 + 8 = 25 points.
    const std::vector<Piece> pieces(3, Piece(9, Vec3(1, 1, 1)));
    EXPECT_EQ(lineStripPoints(pieces).size(), 25u);
    EXPECT_TRUE(lineStripPoints({}).empty());
    // The square polyline gives four pieces of two points each, which join into a closed strip of
    // 5 points whose first and last points are equal.
    const auto strip = lineStripPoints(samplePieces(makeSpline(SPLINE_POLYLINE, SQUARE)));
    ASSERT_EQ(strip.size(), 5u);
    EXPECT_EQ(strip.front(), strip.back());
}

TEST(SketchSampling, DiscFacesTheCamera)
{
    const Vec3 centre(5, -3, 2);
    // 108 vertices make 36 triangles; the third vertex of each triangle is the centre.
    const auto flat = discTriangles(centre, 2.0f, Mat4::IDENTITY);
    ASSERT_EQ(flat.size(), 108u);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        if (i % 3 == 2) {
            EXPECT_EQ(flat[i], centre);
            continue;
        }
        // With the identity as camera transform, every rim vertex lies 2 from the centre in the z
        // = 2 plane.
        EXPECT_NEAR(flat[i].distance(centre), 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(flat[i].z, centre.z);
    }
    // A camera looking along -x from +x: the disc lies in the yz plane.
    Mat4 view;
    Mat4::createLookAt(Vec3(100, 0, 0), Vec3::ZERO, Vec3::UNIT_Z, &view);
    // The disc is given the camera's world transform, which is the inverse of its view matrix.
    const auto turned = discTriangles(centre, 2.0f, view.getInversed());
    for (const Vec3& p : turned) {
        EXPECT_NEAR(p.x, centre.x, 1e-5f);
        EXPECT_NEAR(p.distance(centre), p == centre ? 0.0f : 2.0f, 1e-5f);
    }
}
