/*
 * Tests the support plate. SupportPlateBuilder finds where a letter's separate components can be
 * tied and returns each tie as a four-corner bridge path. It also triangulates the bridges into a
 * plate mesh. With supportPlate set, LetterBuilder appends those paths to the first outline record
 * under PLATE_COMPONENT. Contours are given in millimetres through rectangle and square, while
 * paths hold 1000 units per mm. The expected numbers show bridges 1.2 mm wide that run between
 * contours inset by 0.2 mm, found by casting horizontal or vertical rays.
 */
#include "ContourFixtures.h"
#include "GlyphOutlines.h"
#include "LetterChecks.h"
#include "MeshStlChecks.h"

#include "geometry/SupportPlateBuilder.h"
#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

using testcontours::rectangle;
using testcontours::square;
using testletters::expectMeshChecksOut;

namespace {

// A dot of 2 x 2 mm above a stem of 2 x 5 mm, 1 mm apart.
Paths iLike()
{
    return {rectangle(0, 6, 2, 8), rectangle(0, 0, 2, 5)};
}

struct PlateResult {
    Paths bridges;
    MeshData plate;
};

// Runs the builder with component ids parallel to the contours and a last argument of 1.0. On the
// way it checks that the outline's pathCount matches its paths.
PlateResult buildPlate(const Paths& contours, const std::vector<int32_t>& ids)
{
    SupportPlateBuilder builder;
    PlateResult result;
    OutlineShape shape;
    builder.build(contours, ids, result.plate, shape, 1.0f);
    result.bridges = shape.paths;
    EXPECT_EQ(shape.pathCount, static_cast<int32_t>(shape.paths.size()));
    return result;
}


TEST(SupportPlate, DotAndStemGetOneCounterClockwiseBridge)
{
    const PlateResult result = buildPlate(iLike(), {0, 1});
    ASSERT_EQ(result.bridges.size(), 1u);
    // The stem inset ends at y 4.8 mm and the dot inset starts at 6.2 mm, so the bridge spans 4.8
    // to 6.2 mm, 1.2 mm wide around x = 1 mm, with its corners counter-clockwise.
    const Path expected{{400, 4800}, {1600, 4800}, {1600, 6200}, {400, 6200}};
    EXPECT_EQ(result.bridges[0], expected);
    expectMeshChecksOut(result.plate, 1);
    // A plate 0.2 mm thick over the 1.2 x 1.4 mm bridge gives 0.336 cubic mm.
    EXPECT_NEAR(testsupport::signedVolume(result.plate), 0.2 * 1.2 * 1.4, 1e-4);
}

TEST(SupportPlate, NothingToTieGivesNoBridge)
{
    struct Case {
        const char* name;
        Paths contours;
        std::vector<int32_t> ids;
    };
    // No bridge comes from a single contour, from holes inside one outer contour (all component
    // 0), from an empty id list, or from a 100 mm wide target 70 mm away.
    const std::vector<Case> cases{
        {"one contour", {square(5)}, {0}},
        {"outer with holes", {square(10), square(2, 2, 2, true), square(2, 6, 6, true)}, {0, 0, 0}},
        {"no component ids", iLike(), {}},
        {"70 mm apart", {square(2, 0, -1), rectangle(72, -5, 172, 5)}, {0, 1}},
    };
    for (const Case& c : cases) {
        const PlateResult result = buildPlate(c.contours, c.ids);
        EXPECT_TRUE(result.bridges.empty()) << c.name;
        EXPECT_TRUE(result.plate.faces.empty()) << c.name;
    }
}

TEST(SupportPlate, FarTargetIsBridgedWhenWideEnough)
{
    // The same gap with a 150 mm wide target is bridged. The strip runs from the square's inset
    // edge at x = 1.8 mm to the target's at 72.2 mm.
    const PlateResult result = buildPlate({square(2, 0, -1), rectangle(72, -5, 222, 5)}, {0, 1});
    ASSERT_EQ(result.bridges.size(), 1u);
    const Path expected{{72200, -600}, {72200, 600}, {1800, 600}, {1800, -600}};
    EXPECT_EQ(result.bridges[0], expected);
}

TEST(SupportPlate, InsetSplittingAContourKeepsItsComponent)
{
    // Two 3 mm squares joined by a 0.3 mm neck: the inset splits it in two, both of component 0.
    const Path dumbbell{{0, 0},       {3000, 0},    {3000, 1350}, {5000, 1350}, {5000, 0},
                        {8000, 0},    {8000, 3000}, {5000, 3000}, {5000, 1650}, {3000, 1650},
                        {3000, 3000}, {0, 3000}};
    const PlateResult result = buildPlate({dumbbell, rectangle(0, 5, 2, 7)}, {0, 1});
    ASSERT_EQ(result.bridges.size(), 1u);
    // The bridge must stay within x 0-2 mm and end on the dumbbell's inset top at 2.8 mm and on
    // the rectangle's inset bottom at 5.2 mm.
    for (const IntPoint& p : result.bridges[0]) {
        EXPECT_TRUE(p.X >= 0 && p.X <= 2000) << p.X;
        EXPECT_TRUE(p.Y == 2800 || p.Y == 5200) << p.Y;
    }
}

TEST(SupportPlate, EdgeAlongTheRayIsPassedOver)
{
    // The neighbour's inset has its edge from (7.0, 1.0) to (5.2, 1.0) on the ray's line.
    const Path step{{5000, -3000}, {10000, -3000}, {10000, 5000}, {7000, 5000}, {7000, 1200}, {5000, 1200}};
    RayHit hit;
    // A ray from (1.8, 1.0) mm towards larger x skips the edge lying on its own line and hits the
    // inset step at x = 5.2 mm. The hit spans y 0.4 to 1.6 mm, 0.6 mm either side of the ray.
    ASSERT_TRUE(castHorizontalRay(true, IntPoint(1800, 1000), {{5200, -2800}, {9800, -2800}, {9800, 4800},
                                                              {7200, 4800}, {7200, 1000}, {5200, 1000}},
                                  hit));
    EXPECT_EQ(hit.low, IntPoint(5200, 400));
    EXPECT_EQ(hit.high, IntPoint(5200, 1600));

    const PlateResult result = buildPlate({square(2), step}, {0, 1});
    ASSERT_EQ(result.bridges.size(), 1u);
    const Path expected{{5200, 400}, {5200, 1600}, {1800, 1600}, {1800, 400}};
    EXPECT_EQ(result.bridges[0], expected);
}

TEST(SupportPlate, SlantedEdgeSlantsTheBridgeEnd)
{
    RayHit hit;
    ASSERT_TRUE(castHorizontalRay(false, IntPoint(10000, 0), {{0, -5000}, {1000, 0}, {0, 5000}, {-5000, 0}}, hit));
    // Hit edge from (0, -5) to (1, 0): dx/dy = 0.2, so the ends shift by 0.16 mm along the ray.
    EXPECT_EQ(hit.low, IntPoint(1000 - 160, -600));
    EXPECT_EQ(hit.high, IntPoint(1000 + 160, 600));
    // From (0, 6) mm towards larger y, the ray passes above the diamond's top corner at y = 5 mm
    // and finds nothing.
    EXPECT_FALSE(castVerticalRay(true, IntPoint(0, 6000), {{0, -5000}, {1000, 0}, {0, 5000}, {-5000, 0}}, hit));
}

TEST(SupportPlate, TouchingOrCloseBridgesGiveASoundPlate)
{
    // A 1.2 mm bridge standing upright, and a second bridge against it.
    const Path upright = rectangle(0, 0, 1.2, 3);
    struct Case {
        const char* name;
        Path other;
        int pieces;
    };
    // pieces is the number of separate parts the plate must have: touching or overlapping bridges
    // merge into one, while bridges 0.1 mm apart stay two.
    const std::vector<Case> cases{
        // A square turned by 45 degrees whose corner lies on the upright's right side.
        {"corner on side", {{1200, 1500}, {2400, 300}, {3200, 1100}, {2000, 2300}}, 1},
        {"corner on corner", rectangle(1.2, 3, 2.4, 6), 1},
        {"overlapping", rectangle(0.6, 1, 3, 2.2), 1},
        {"0.1 mm apart", rectangle(1.3, 0, 2.5, 3), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData plate;
        // triangulatePlate is called directly on the bridge paths, with no contours.
        SupportPlateBuilder::triangulatePlate({upright, c.other}, plate);
        ASSERT_FALSE(plate.faces.empty());
        expectMeshChecksOut(plate, c.pieces);
    }
}

LetterParams plateParams()
{
    LetterParams params;
    params.supportPlate = true;
    return params;
}

TEST(SupportPlateLetters, PlatePathsJoinTheFirstRecord)
{
    for (bool plateOn : {false, true}) {
        LetterParams params;
        params.supportPlate = plateOn;
        params.wallWidth = 0.4f;
        LetterBuilder builder;
        std::vector<LetterModel> letters;
        EXPECT_TRUE(builder.build({iLike()}, letters, params));
        ASSERT_EQ(letters.size(), 1u);
        const OutlineShape& first = letters[0].outlines.shapes.at(0);
        EXPECT_EQ(first.components.size(), first.paths.size());
        // When a plate path exists, it is the last path of the first record and its component is
        // PLATE_COMPONENT; the plate mesh is filled exactly when plateOn is set.
        const bool hasPlatePath = !first.components.empty() && first.components.back() == PLATE_COMPONENT;
        EXPECT_EQ(hasPlatePath, plateOn);
        EXPECT_EQ(letters[0].plate.faces.empty(), !plateOn);
        if (plateOn) {
            EXPECT_EQ(first.pathCount, static_cast<int32_t>(first.paths.size()));
            EXPECT_EQ(first.paths.back().size(), 4u);
            EXPECT_EQ(std::count(first.components.begin(), first.components.end(), PLATE_COMPONENT), 1);
        }
    }
}

TEST(SupportPlateLetters, SingleContourGetsNoPlate)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({{square(10)}}, letters, plateParams()));
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_TRUE(letters[0].plate.faces.empty());
    for (const OutlineShape& shape : letters[0].outlines.shapes)
        EXPECT_EQ(std::count(shape.components.begin(), shape.components.end(), PLATE_COMPONENT), 0);
}

TEST(SupportPlateLetters, LetterWithoutRecordsGetsNoPlate)
{
    LetterModel letter;
    // With no outline records to join, addSupportPlate adds neither a plate nor a record, even for
    // contours that would be bridged.
    addSupportPlate(letter, iLike(), 1.0f);
    EXPECT_TRUE(letter.plate.faces.empty());
    EXPECT_TRUE(letter.outlines.shapes.empty());
}

// Shoelace sum, positive for counter-clockwise paths: (0,0), (1,0), (1,1), (0,1) gives 1.
double signedArea(const Path& path)
{
    double area = 0.0;
    for (size_t i = 0; i < path.size(); ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % path.size()];
        area += static_cast<double>(a.X) * static_cast<double>(b.Y) - static_cast<double>(b.X) * static_cast<double>(a.Y);
    }
    return area / 2.0;
}

class SupportPlateGlyphs : public testing::TestWithParam<const char*> {};

TEST_P(SupportPlateGlyphs, BridgesAreCounterClockwiseStripsAndThePlateIsClosed)
{
    const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), GetParam(), 60.0f);
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    builder.build(groups, letters, plateParams());
    ASSERT_EQ(letters.size(), 1u);
    const OutlineShape& first = letters[0].outlines.shapes.at(0);
    int bridges = 0;
    for (size_t i = 0; i < first.paths.size(); ++i) {
        if (first.components[i] != PLATE_COMPONENT)
            continue;
        ++bridges;
        EXPECT_EQ(first.paths[i].size(), 4u);
        EXPECT_GT(signedArea(first.paths[i]), 0.0);
    }
    EXPECT_GT(bridges, 0);
    // Components are labelled on a copy, so the mesh checked is the one the builder produced, with
    // its part count as the number of pieces it must have.
    MeshData plate = letters[0].plate;
    plate.buildTopology();
    const int parts = plate.labelComponents();
    expectMeshChecksOut(letters[0].plate, parts);
}

// The glyphs' names in the tests' names, in their order.
const char* const kGlyphNames[] = {"i", "j", "Percent", "AUmlaut", "Colon"};

INSTANTIATE_TEST_SUITE_P(Glyphs, SupportPlateGlyphs, testing::Values("i", "j", "%", "ä", ":"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(kGlyphNames[info.index]);
                         });

} // namespace
