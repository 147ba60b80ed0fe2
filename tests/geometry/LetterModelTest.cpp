/*
 * Checks LetterModel and LayerColorTable: the defaults of new objects, how transformAroundCentre,
 * transform and translate move the body, plate, hole points, cut outlines and integer outline
 * records, and that copies are deep and sameColorLayers notices band changes. Each placement test
 * starts from boxLetter and traces one point of each kind through the call. Outline records hold
 * integer points at 1000 per unit, so IntPoint(10000, 0) sits at x = 10, and every expected value
 * keeps that scale beside the float hole points and cuts.
 */
#include "LetterFixtures.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// A 10 x 10 x 5 box standing on z = 0 with a plate, a hole point, a cut outline and an outline record.
LetterModel boxLetter()
{
    LetterModel letter;
    letter.body = testletters::boxMesh(Vec3(0, 0, 0), Vec3(10, 10, 5));
    letter.plate = testletters::boxMesh(Vec3(-1, -1, 0), Vec3(11, 11, 0.5f));
    letter.holePoints = {Vec2(2, 3)};
    letter.bottomOuterCut = {{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}};
    // topInnerCut holds one single-point loop; only the translate test reads it.
    letter.topInnerCut = {{Vec2(1, 1)}};
    OutlineShape& record = letter.outlines.shapes.emplace_back();
    record.paths = {{IntPoint(0, 0), IntPoint(10000, 0), IntPoint(10000, 10000)}};
    letter.outlines.base.paths = {{IntPoint(2000, 3000)}};
    return letter;
}

// Compares both corners within 1e-4, so float rounding from the transforms does not fail exact
// comparisons.
void expectBoxNear(const engine::AABB& box, const Vec3& low, const Vec3& high)
{
    testsupport::expectNear(box._min, low, 1e-4f);
    testsupport::expectNear(box._max, high, 1e-4f);
}

} // namespace

TEST(LetterModel, NewLetterAndColourTableDefaults)
{
    const LetterModel letter;
    EXPECT_EQ(letter.id, -1);
    EXPECT_EQ(letter.colour, Color4B(0, 0, 0, 0));
    EXPECT_TRUE(letter.name.empty());
    EXPECT_TRUE(letter.body.vertices.empty() && letter.plate.faces.empty());
    EXPECT_TRUE(letter.bottomOuterCut.empty() && letter.topInnerCut.empty() && letter.holePoints.empty());
    EXPECT_TRUE(letter.outlines.shapes.empty() && letter.outlines.base.paths.empty());
    EXPECT_FALSE(letter.taskFlag || letter.leanOn || letter.topStepOrFillet || letter.bottomStepOn);
    for (float mark : {letter.topFillMark, letter.bottomFillMark, letter.topMarkLow, letter.topMarkHigh,
                       letter.leanAngle, letter.bottomMarkLow, letter.bottomMarkHigh})
        EXPECT_EQ(mark, 0.0f);
    EXPECT_TRUE(letter.upright);
    // A new letter's bands default to full fraction, extruder 0 and transparent colour, while the
    // table below defaults its bands to opaque magenta.
    for (int band = 0; band < COLOUR_BAND_COUNT; ++band) {
        EXPECT_EQ(letter.bandFraction[band], 1.0f);
        EXPECT_EQ(letter.bandExtruder[band], 0);
        EXPECT_EQ(letter.bandColour[band], Color4F(0, 0, 0, 0));
    }

    const LayerColorTable table;
    EXPECT_EQ(table.mode, 0);
    EXPECT_EQ(table.modelHeight, 20.0f);
    EXPECT_EQ(table.leftColour, Color3B(255, 255, 0));
    EXPECT_EQ(table.rightColour, Color3B(255, 0, 255));
    for (int band = 0; band < COLOUR_BAND_COUNT; ++band) {
        EXPECT_EQ(table.fraction[band], 1.0f);
        EXPECT_EQ(table.extruder[band], 0);
        EXPECT_EQ(table.colour[band], Color4F(1, 0, 1, 1));
    }
}

TEST(LetterModel, ScaleAroundCentreKeepsTheLetterStanding)
{
    LetterModel letter = boxLetter();
    Mat4 scale;
    Mat4::createScale(Vec3(2, 2, 2), &scale);
    // The body's centre is (5, 5, 2.5); doubling about it gives z from -2.5 to 7.5, and the
    // expected box shows the letter then lowered by 2.5 to stand on z = 0, e.g. x 0 becomes 5 + 2
    // * (0 - 5) = -5.
    letter.transformAroundCentre(scale, true);
    expectBoxNear(letter.body.getAABB(), Vec3(-5, -5, 0), Vec3(15, 15, 10));
    testsupport::expectNear(letter.body.getCenter(), Vec3(5, 5, 5));
    // The plate follows the body's placement: scaled about the body's centre, lowered by the same amount.
    expectBoxNear(letter.plate.getAABB(), Vec3(-7, -7, 0), Vec3(17, 17, 1));
    // Flat data scales about the centre's x and y: hole (2, 3) becomes (5 + 2 * -3, 5 + 2 * -2) =
    // (-1, 1), and outline (10000, 0) becomes (15000, -5000).
    EXPECT_EQ(letter.holePoints[0], Vec2(-1, 1));
    EXPECT_EQ(letter.bottomOuterCut[0][2], Vec2(15, 15));
    EXPECT_EQ(letter.outlines.shapes[0].paths[0][1], IntPoint(15000, -5000));
}

TEST(LetterModel, TransformTurnsAboutTheBodyCentreAndKeepsTheCuts)
{
    LetterModel letter = boxLetter();
    Mat4 turn;
    // A quarter turn about z; the box is symmetric about (5, 5), so its bounds stay put.
    Mat4::createRotationZ(engine::MATH_PI / 2.0f, &turn);
    letter.transform(turn);
    expectBoxNear(letter.body.getAABB(), Vec3(0, 0, 0), Vec3(10, 10, 5));
    // Hole (2, 3) lies at (-3, -2) from the centre; turning by 90 degrees gives (2, -3), i.e. (7,
    // 2), and the outline base point moves the same way in thousandths.
    EXPECT_NEAR(letter.holePoints[0].x, 7.0f, 1e-5f);
    EXPECT_NEAR(letter.holePoints[0].y, 2.0f, 1e-5f);
    EXPECT_EQ(letter.outlines.base.paths[0][0], IntPoint(7000, 2000));
    // The cut point keeps (10, 0), so transform leaves the cut outlines unturned.
    EXPECT_EQ(letter.bottomOuterCut[0][1], Vec2(10, 0));
}

TEST(LetterModel, TranslateMovesEverythingAndTheCutsOnRequest)
{
    const Vec3 d(1, 2, 3);
    LetterModel letter = boxLetter();
    // Both boxes are cached first, so the test sees whether translate moves a cached box rather
    // than dropping it.
    letter.body.getAABB();
    letter.plate.getAABB();
    letter.translate(d, false);
    EXPECT_TRUE(letter.body.boxValid);
    expectBoxNear(letter.body.getAABB(), Vec3(1, 2, 3), Vec3(11, 12, 8));
    expectBoxNear(letter.plate.getAABB(), Vec3(0, 1, 3), Vec3(12, 13, 3.5f));
    letter.plate.boxValid = false; // the cached plate box must agree with its vertices
    expectBoxNear(letter.plate.getAABB(), Vec3(0, 1, 3), Vec3(12, 13, 3.5f));
    // Hole points and outline records take the x and y of d: (2, 3) + (1, 2) = (3, 5).
    EXPECT_EQ(letter.holePoints[0], Vec2(3, 5));
    EXPECT_EQ(letter.outlines.shapes[0].paths[0][1], IntPoint(11000, 2000));
    EXPECT_EQ(letter.outlines.base.paths[0][0], IntPoint(3000, 5000));
    // With false as the second argument the cut outlines stay where they were.
    EXPECT_EQ(letter.bottomOuterCut[0][1], Vec2(10, 0));

    letter.translate(d, true);
    // With true the cuts move by (1, 2) as well, while the hole point takes a second step to (4,
    // 7).
    EXPECT_EQ(letter.bottomOuterCut[0][1], Vec2(11, 2));
    EXPECT_EQ(letter.topInnerCut[0][0], Vec2(2, 3));
    EXPECT_EQ(letter.holePoints[0], Vec2(4, 7));
}

TEST(LetterModel, CopiesAreDeepAndCompareTheirBands)
{
    const LetterModel original = boxLetter();
    LetterModel copy = original;
    // A fresh copy compares equal band by band.
    EXPECT_TRUE(copy.sameColorLayers(original));

    copy.body.vertices[0].position = Vec3(-9, -9, -9);
    copy.outlines.shapes[0].paths[0][0] = IntPoint(-9, -9);
    copy.bottomOuterCut[0][0] = Vec2(-9, -9);
    EXPECT_EQ(original.body.vertices[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(original.outlines.shapes[0].paths[0][0], IntPoint(0, 0));
    EXPECT_EQ(original.bottomOuterCut[0][0], Vec2(0, 0));

    // Changing only the alpha of one band colour is enough to make the layers differ.
    copy.bandColour[7].a = 0.5f;
    EXPECT_FALSE(copy.sameColorLayers(original));
    // Reassigning restores equality first, so the extruder check changes only one field.
    copy = original;
    copy.bandExtruder[9] = 1;
    EXPECT_FALSE(copy.sameColorLayers(original));
}
