/*
 * Checks LetterBuilder's arched mode (arcMode 1): the arc frame derived from character height,
 * margin and depth, how a square bulges and where margins leave straight zones, and that real
 * glyphs, with or without a support plate, still build closed meshes. The frame tests read the
 * builder's state after startCharacter; the build tests inspect the body's bounding box, the
 * outline rings kept per level, and its connected components.
 */
#include "ContourFixtures.h"
#include "GlyphOutlines.h"
#include "LetterChecks.h"
#include "MeshStlChecks.h"

#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

using testcontours::square;
using testletters::expectMeshChecksOut;

namespace {

LetterParams archedParams(float height, float margin, float depth)
{
    LetterParams params;
    params.arcMode = 1;
    params.charHeight = height;
    params.arcMargin = margin;
    params.arcDepth = depth;
    return params;
}

// arcFrame reads what startCharacter set up, so a fresh builder has to start the character first.
LetterBuilder::ArcFrame frameOf(const LetterParams& params)
{
    LetterBuilder builder;
    builder.startCharacter(params);
    return builder.arcFrame();
}

TEST(ArchedFrame, CircleAndLevelsFollowTheSpan)
{
    // Height 20 less two 2 mm margins gives span 16; a 1 mm arc over that chord has radius (8² +
    // 1²) / (2·1) = 32.5, its centre 32.5 − 1 = 31.5 behind the chord.
    const LetterBuilder::ArcFrame frame = frameOf(archedParams(20, 2, 1));
    EXPECT_FLOAT_EQ(frame.span, 16.0f);
    EXPECT_FLOAT_EQ(frame.depth, 1.0f);
    EXPECT_DOUBLE_EQ(frame.radius, 32.5);
    EXPECT_DOUBLE_EQ(frame.centreDistance, 31.5);
    EXPECT_EQ(frame.levels, 16);
    LetterBuilder builder;
    // With 16 levels 1 mm apart, level 8 is the middle and bulges by the full depth; level 1 is 7
    // mm off centre: √(32.5² − 7²) − 31.5 ≈ 0.237, and level 15 mirrors it.
    EXPECT_NEAR(builder.arcOffset(frame, 8), 1.0f, 1e-5f);
    EXPECT_NEAR(builder.arcOffset(frame, 1), 0.237f, 1e-3f);
    EXPECT_NEAR(builder.arcOffset(frame, 15), 0.237f, 1e-3f);

    // For span 16 the depth is held in bounds, 0 raised to 0.5 and 10 cut to 4.8; the levels stay
    // 16 for the short span at height 9 and follow the span, 40, at height 44.
    EXPECT_FLOAT_EQ(frameOf(archedParams(20, 2, 0)).depth, 0.5f);
    EXPECT_FLOAT_EQ(frameOf(archedParams(20, 2, 10)).depth, 4.8f);
    EXPECT_EQ(frameOf(archedParams(9, 2, 1)).levels, 16);
    EXPECT_EQ(frameOf(archedParams(44, 2, 1)).levels, 40);
}


TEST(ArchedLetters, SquareBulgesByTheDepthAtMidHeight)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({{square(20)}}, letters, archedParams(20, 2, 1)));
    ASSERT_EQ(letters.size(), 1u);
    expectMeshChecksOut(letters[0].body, 1);
    const engine::AABB& box = letters[0].body.getAABB();
    EXPECT_NEAR(box._min.z, 0.0f, 1e-6f);
    EXPECT_NEAR(box._max.z, 20.0f, 1e-6f);
    // The outer ring at level 8 (z 10) is the square grown by 1 mm.
    const OutlineShape* middle = nullptr;
    for (const OutlineShape& shape : letters[0].outlines.shapes)
        if (shape.z == 10.0f)
            middle = &shape;
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(middle->offset, 1.0f, 1e-5f);
    ASSERT_EQ(middle->paths.size(), 1u);
    // Coordinates are in thousandths of a mm; only points over the straight sides (x 0 to 20 mm)
    // are checked, each within one unit of y 21 mm or −1 mm, the grown corners beyond being
    // skipped.
    for (const IntPoint& p : middle->paths[0]) {
        if (p.X >= 0 && p.X <= 20000) {
            EXPECT_TRUE(std::llabs(p.Y - 21000) <= 1 || std::llabs(p.Y + 1000) <= 1) << p.X << " " << p.Y;
        }
    }
    EXPECT_NEAR(box._max.x, 21.0f, 1e-3f);
    EXPECT_NEAR(box._min.x, -1.0f, 1e-3f);
}

TEST(ArchedLetters, MarginsDecideStraightZonesAndDrops)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    // Two 10 mm margins on a 20 mm character leave no span to arch, so the build fails and adds no
    // letter.
    EXPECT_FALSE(builder.build({{square(20)}}, letters, archedParams(20, 10, 1)));
    EXPECT_TRUE(letters.empty());

    std::vector<LetterModel> withZones;
    EXPECT_TRUE(builder.build({{square(20)}}, withZones, archedParams(20, 2, 1)));
    std::vector<LetterModel> withoutZones;
    EXPECT_TRUE(builder.build({{square(20)}}, withoutZones, archedParams(20, 0, 1)));
    ASSERT_EQ(withZones.size(), 1u);
    ASSERT_EQ(withoutZones.size(), 1u);
    expectMeshChecksOut(withoutZones[0].body, 1);
    // With zones: bottom cap, bottom zone, top cap and 16 levels; without (D 20): bottom cap and 20 levels.
    EXPECT_EQ(withZones[0].outlines.shapes.size(), 3u + 16u);
    EXPECT_EQ(withoutZones[0].outlines.shapes.size(), 1u + 20u);
}

struct ArchCase {
    const char* name;
    float height;
    float margin;
    float depth;
};

const ArchCase archCases[] = {
    {"H20_m2_d1", 20, 2, 1},
    {"H30_m0_d3", 30, 0, 3},
    {"H30_m4_d3p5", 30, 4, 3.5f},
    {"H24p2_m0_d2", 24.2f, 0, 2},
};

class ArchedGlyphs : public testing::TestWithParam<std::tuple<ArchCase, const char*, bool>> {};

TEST_P(ArchedGlyphs, BuildClosedBodies)
{
    const auto& [arch, glyph, plate] = GetParam();
    LetterParams params = archedParams(arch.height, arch.margin, arch.depth);
    params.supportPlate = plate;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build(testsupport::glyphOutlines(testsupport::glyphFontPath(), glyph, 60.0f), letters,
                               params));
    ASSERT_EQ(letters.size(), 1u);
    // Topology and component labels are worked out on a copy, so the mesh checks see the body
    // exactly as built.
    MeshData body = letters[0].body;
    body.buildTopology();
    const int parts = body.labelComponents();
    expectMeshChecksOut(letters[0].body, parts);
    // The plate is checked only when it was asked for and the glyph's body falls into more than
    // one part.
    if (plate && parts > 1) {
        MeshData platePieces = letters[0].plate;
        platePieces.buildTopology();
        testsupport::expectClosedSolid(letters[0].plate, platePieces.labelComponents());
    }
}

// Four arch cases × four glyphs × plate or not gives 32 tests; names such as "H24p2_m0_d2_8_plate"
// write the decimal point as p because test names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Letters, ArchedGlyphs,
                         testing::Combine(testing::ValuesIn(archCases), testing::Values("O", "B", "8", "H"),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<ArchedGlyphs::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) +
                                    (std::get<2>(info.param) ? "_plate" : "");
                         });

} // namespace
