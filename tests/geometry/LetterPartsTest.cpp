/*
 * Exercises LetterBuilder and its wall helpers on square contours: closed-body volumes under
 * different bottom modes, ring caps and walls of a square ring, boundary marks of wall strips,
 * raising the outermost contour, outline records from fill boards and ring outlines, lean, curved
 * tops and widened bottoms. buildOne runs the full build on one character, while SquareRingParts
 * calls the parts in driver order: startCharacter, the bottom ring cap flipped to face down, the
 * top ring cap at the letter height, then buildWalls between them. Contour coordinates are
 * integers at 1000 per millimetre, as the hexagon and outline bounds of the curved-top test show.
 */
#include "ContourFixtures.h"
#include "LetterChecks.h"

#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterWalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using testcontours::square;
using testcontours::squareRing;

namespace {

// Runs a full build of one character and returns its first letter, or a default letter when the
// build yields none, so callers can still read fields.
LetterModel buildOne(const Paths& contours, const LetterParams& params)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({contours}, letters, params));
    return letters.empty() ? LetterModel() : letters.front();
}

// One volume case: test name, letter height, bottom mode, bottom fill height and expected enclosed
// volume.
struct VolumeCase {
    const char* name;
    float height;
    int32_t bottomMode;
    float bottomFill;
    double volume;
};

class SquareVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(SquareVolume, EnclosesTheWallAndBoardVolume)
{
    LetterParams params;
    params.charHeight = GetParam().height;
    params.bottomMode = GetParam().bottomMode;
    params.bottomFillHeight = GetParam().bottomFill;
    const LetterModel letter = buildOne({square(20.0)}, params);
    testsupport::expectClosedSolid(letter.body, 1);
    EXPECT_NEAR(testsupport::signedVolume(letter.body), GetParam().volume, 1e-3);
}

// The volumes match a 1 mm wall around the 20 mm square: the ring is 400 - 18 * 18 = 76 mm
// squared, so 76 * 8 = 608; a 2 mm fill adds 324 * 2 = 648 for 1256; filling all 8 mm gives 400 *
// 8 = 3200.
INSTANTIATE_TEST_SUITE_P(LetterParts, SquareVolume,
                         testing::Values(VolumeCase{"RingBottom", 8.0f, BOTTOM_NONE, 2.0f, 608.0},
                                         VolumeCase{"FillBottom", 8.0f, BOTTOM_FILL, 2.0f, 1256.0},
                                         VolumeCase{"FillBottomAsHighAsTheLetter", 8.0f, BOTTOM_FILL, 8.0f, 3200.0}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

// Ring caps at both ends of a square ring and the walls between them, as the driver makes them.
struct SquareRingParts {
    LetterBuilder builder;
    MeshData bottom;
    MeshData top;
    Paths bottomInner;
    Paths topInner;
    std::vector<MeshData> walls;
    Paths contours = squareRing(20.0, 10.0);

    explicit SquareRingParts(const LetterParams& params)
    {
        builder.startCharacter(params);
        const float H = params.charHeight;
        // The bottom cap sits at z 0 and is inset by the wall width; flipping it afterwards makes
        // it face downward as the base of the body.
        EXPECT_TRUE(builder.buildRingCap(0.0f, contours, contours, -params.wallWidth, 0.0f, 0.0f, bottom,
                                         bottomInner, false));
        bottom.flipFaces();
        EXPECT_TRUE(builder.buildRingCap(0.0f, contours, contours, -params.wallWidth, H, 0.0f, top, topInner, true));
        // The walls join the bottom and top caps along the outer contours and the inner outlines
        // the two caps produced.
        EXPECT_TRUE(builder.buildWalls(bottom, top, contours, contours, bottomInner, contours, topInner, walls));
    }
};

TEST(LetterParts, WallLevelsFollowTheHeight)
{
    for (const float H : {8.0f, 12.0f}) {
        LetterParams params;
        params.charHeight = H;
        SquareRingParts parts(params);
        ASSERT_EQ(parts.walls.size(), 4u);
        for (const MeshData& wall : parts.walls) {
            std::set<float> heights;
            for (const MeshVertex& vertex : wall.vertices)
                heights.insert(vertex.position.z);
            // At 8 mm each wall has only its bottom and top levels; at 12 mm it gains a middle
            // level at 6, so the expected heights switch above 10 mm.
            EXPECT_EQ(heights, H > 10.0f ? std::set<float>({0.0f, 6.0f, 12.0f}) : std::set<float>({0.0f, 8.0f}));
        }
    }
}

// A wall strip carries boundary marks instead of an edge list: the marks its topology would give, so that
// the body merge welds it where it welded a strip with topology.
TEST(LetterParts, WallStripMarksTheBoundaryItsTopologyGives)
{
    // Two points make a degenerate loop, three the smallest polygon and seven a general one, each
    // on a circle of radius 10 at z 1.
    for (const int points : {2, 3, 7}) {
        std::vector<engine::Vec3> loop;
        for (int i = 0; i < points; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
            loop.emplace_back(10.0f * std::cos(angle), 10.0f * std::sin(angle), 1.0f);
        }
        for (const int levels : {1, 2}) {
            for (const bool upward : {false, true}) {
                MeshData strip;
                buildWallStrip(loop, 1.0f, 4.0f, levels, upward, strip);
                // Each loop side gives two triangles per level, e.g. 7 points and 2 levels make 28
                // faces.
                ASSERT_EQ(strip.faces.size(), static_cast<size_t>(2 * levels * points));
                MeshData rebuilt = strip;
                rebuilt.buildTopology();
                rebuilt.markBoundary();
                // Compares only the MESH_BOUNDARY bit of each vertex, between the strip as built
                // and a copy whose marks come from rebuilt topology.
                for (size_t v = 0; v < strip.vertices.size(); ++v)
                    EXPECT_EQ(strip.vertices[v].flags & MESH_BOUNDARY, rebuilt.vertices[v].flags & MESH_BOUNDARY)
                        << points << " points, " << levels << " levels, vertex " << v;
            }
        }
    }
}

TEST(LetterParts, RaisedOutermostContourLiftsOnlyTheOuterRing)
{
    LetterParams params;
    params.charHeight = 8.0f;
    params.outestHeight = 2.0f;
    // An 'O': a square with a square hole, walls of 1 mm leave two separate rings per cap.
    SquareRingParts parts(params);
    for (const MeshVertex& vertex : parts.top.vertices) {
        // Vertices within 1.5 mm of the outer edge belong to the outer ring; with outestHeight 2
        // they rise from 8 to 10 while the inner ring stays at 8.
        const bool outerRing = vertex.position.x < 1.5f || vertex.position.x > 18.5f || vertex.position.y < 1.5f ||
                               vertex.position.y > 18.5f;
        EXPECT_EQ(vertex.position.z, outerRing ? 10.0f : 8.0f);
    }
    for (const MeshData& wall : parts.walls) {
        const engine::AABB& box = wall.getAABB();
        // Only the outer ring's walls span more than 17 mm, so box width tells the two rings
        // apart.
        const bool outerRing = box._max.x - box._min.x > 17.0f;
        EXPECT_EQ(box._max.z, outerRing ? 10.0f : 8.0f);
    }

    LetterBuilder builder;
    builder.startCharacter(params);
    // Two separate squares instead of one ring.
    const Paths apart{square(10.0), square(10.0, 15.0)};
    MeshData bottom;
    MeshData top;
    Paths inner;
    ASSERT_TRUE(builder.buildRingCap(0.0f, apart, apart, -1.0f, 8.0f, 0.0f, top, inner, true));
    ASSERT_TRUE(builder.buildRingCap(0.0f, apart, apart, -1.0f, 0.0f, 0.0f, bottom, inner, false));
    builder.raiseOutestContour(apart, bottom, top);
    // For these two contours raiseOutestContour leaves the top at 8 mm.
    EXPECT_EQ(top.getAABB()._max.z, 8.0f);
}

TEST(LetterParts, FillBoardRecordsAndInset)
{
    LetterBuilder builder;
    LetterParams params;
    params.penWidth = 0.6f;
    builder.startCharacter(params);
    MeshData board;
    Paths inner;
    // After a board on the 20 mm square with inset -1, both the wall bottom and the top of the
    // bottom part sit at 2 mm.
    ASSERT_TRUE(builder.buildFillBoard(-1.0f, {square(20.0)}, inner, board, 0.0f, false, {}));
    EXPECT_EQ(builder.heights().wallBottomZ, 2.0f);
    EXPECT_EQ(builder.heights().bottomPartTopZ, 2.0f);
    const std::vector<OutlineShape>& shapes = builder.outlineRecords().shapes;
    // The board leaves three records: two zero-width ones at z 0 and z 2, then one of width -1
    // just above 2, at 2 + 1e-6 rounded to float.
    ASSERT_EQ(shapes.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shapes[i].kind, 1);
        EXPECT_EQ(shapes[i].width, 0.0f);
        EXPECT_EQ(shapes[i].z, i == 0 ? 0.0f : 2.0f);
    }
    EXPECT_EQ(shapes[2].kind, 1);
    EXPECT_EQ(shapes[2].offset, 0.0f);
    EXPECT_EQ(shapes[2].width, -1.0f);
    EXPECT_EQ(shapes[2].z, static_cast<float>(2.0 + 1e-6));

    LetterModel letter;
    letter.body = board;
    letter.outlines = builder.outlineRecords();
    // finishLetterOutlines turns width -1 into -0.7, which matches -1 + 0.6 / 2 for the pen width
    // of 0.6.
    finishLetterOutlines(letter);
    EXPECT_FLOAT_EQ(letter.outlines.shapes[2].width, -0.7f);

    LetterBuilder thin;
    // Inset by 1 from each side, a 1.8 mm strip has no width left, and the test expects the board
    // to fail.
    EXPECT_FALSE(thin.buildFillBoard(-1.0f, {testcontours::rectangle(0, 0, 20, 1.8)}, inner, board, 0.0f, false, {}));
}

TEST(LetterParts, RingRecordOrPlainRecordByPenWidth)
{
    LetterBuilder builder;
    LetterParams pen;
    pen.penWidth = 0.8f;
    builder.startCharacter(pen);
    // With pen width 0.8, a width of -1.1 gives a ring record (kind 1) that keeps its width, while
    // -1.0 gives a plain record (kind 0) with both widths zero.
    builder.addRingOutline(1.0f, 0.0f, {}, -1.1f, 0.4f, 0.0f, 0.0f, -1.1f);
    builder.addRingOutline(1.0f, 0.0f, {}, -1.0f, 0.4f, 0.0f, 0.0f, -1.0f);
    ASSERT_EQ(builder.outlineRecords().shapes.size(), 2u);
    EXPECT_EQ(builder.outlineRecords().shapes[0].kind, 1);
    EXPECT_FLOAT_EQ(builder.outlineRecords().shapes[0].width, -1.1f);
    EXPECT_EQ(builder.outlineRecords().shapes[1].kind, 0);
    EXPECT_EQ(builder.outlineRecords().shapes[1].width, 0.0f);
    EXPECT_EQ(builder.outlineRecords().shapes[1].endWidth, 0.0f);

    LetterParams params;
    params.penWidth = 0.5f;
    const LetterModel letter = buildOne({square(20.0)}, params);
    ASSERT_FALSE(letter.outlines.shapes.empty());
    EXPECT_EQ(letter.outlines.shapes[0].kind, 1);
    // Through the full build at pen width 0.5 the ring record ends at -0.75, i.e. -1 + 0.5 / 2.
    EXPECT_FLOAT_EQ(letter.outlines.shapes[0].width, -0.75f);
}

TEST(LetterParts, LeanOffsetAndBaseRecord)
{
    // tan 5 degrees, using 0.017453292 radians per degree and rounded to float.
    const double t = static_cast<float>(std::tan(5.0 * 0.017453292));
    for (const bool placement : {false, true}) {
        for (const float straight : {0.0f, 2.0f}) {
            LetterParams params;
            params.leanOn = true;
            params.leanAngle = 5.0f;
            params.leanPlacement = placement;
            params.leanDistance = straight;
            LetterBuilder builder;
            builder.startCharacter(params);
            // The offset is tan 5 degrees times the height above the straight part: 20 * 0.0875 =
            // 1.75 mm with no straight part, 18 * 0.0875 = 1.57 mm with 2 mm.
            EXPECT_FLOAT_EQ(builder.leanOffset(), static_cast<float>(t * (20.0 - straight)));
            const LetterModel letter = buildOne({square(20.0)}, params);
            // The base record sits at z 0 with lean placement and at z 20 without it.
            EXPECT_EQ(letter.outlines.base.z, placement ? 0.0f : 20.0f);
            // The grown end is the bottom without placement, the top with it.
            const float grown = 20.0f + 2.0f * builder.leanOffset();
            const engine::AABB& box = letter.body.getAABB();
            // The body widens by twice the offset, e.g. 20 + 2 * 1.75 = 23.5 mm with no straight
            // part.
            EXPECT_NEAR(box._max.x - box._min.x, grown, 0.01f);
        }
    }
}

TEST(LetterParts, CurvedTopBendsAcrossTheOutlineHeight)
{
    LetterBuilder builder;
    LetterParams params;
    params.topFillHeight = 2.0f;
    params.outlineBounds = engine::Vec4(-5.0f, -10.0f, 25.0f, 10.0f);
    builder.startCharacter(params);
    // Hexagon vertices in thousandths: two at y = 0 and four at y = +-10, spanning the outline
    // bounds set above.
    const Path hexagon{{0, -10000}, {20000, -10000}, {25000, 0}, {20000, 10000}, {0, 10000}, {-5000, 0}};
    MeshData top;
    Paths inner;
    ASSERT_TRUE(builder.buildCurvedTop(-1.0f, {hexagon}, inner, top, 20.0f, {}));
    // The wall top is the top height 20 less the fill height 2.
    EXPECT_EQ(builder.heights().wallTopZ, 18.0f);
    int checked = 0;
    for (const MeshVertex& vertex : top.vertices) {
        // At y = 0, the middle of the outline bounds, the top rises by the full fill height to 22;
        // at the edges y = +-10 it stays at 20, and the six hits are the hexagon's six corners.
        if (vertex.position.y == 0.0f && vertex.position.z > 19.0f) {
            EXPECT_FLOAT_EQ(vertex.position.z, 22.0f);
            ++checked;
        } else if (std::fabs(vertex.position.y) == 10.0f && vertex.position.z > 19.0f) {
            EXPECT_FLOAT_EQ(vertex.position.z, 20.0f);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6);

    params.topFillHeight = 0.0f;
    builder.startCharacter(params);
    // With no fill height the curved top fails.
    EXPECT_FALSE(builder.buildCurvedTop(-1.0f, {hexagon}, inner, top, 20.0f, {}));
}

TEST(LetterParts, WidenedBottomsAndTheirCuts)
{
    for (const bool outward : {true, false}) {
        LetterParams params;
        params.bottomMode = BOTTOM_WIDEN;
        params.widenOutward = outward;
        LetterBuilder builder;
        std::vector<LetterModel> letters;
        EXPECT_TRUE(builder.build({{square(20.0)}}, letters, params));
        // The wall bottom starts at 0.5 when widening outward and at 0.15 when widening inward.
        EXPECT_EQ(builder.heights().wallBottomZ, outward ? 0.5f : 0.15f);
        ASSERT_EQ(letters.size(), 1u);
        const ContourSet& cut = letters[0].bottomOuterCut;
        ASSERT_EQ(cut.size(), 1u);
        const engine::Vec4 bounds = getPathsBounds(cut);
        // Outward widening grows the bottom outer cut by 1.2 on each side in x; inward widening
        // keeps the square's 0 to 20.
        const float grow = outward ? 1.2f : 0.0f;
        EXPECT_NEAR(bounds.x, -grow, 1e-3f);
        EXPECT_NEAR(bounds.z, 20.0f + grow, 1e-3f);
    }
}

} // namespace
