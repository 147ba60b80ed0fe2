#include "ContourFixtures.h"
#include "LetterChecks.h"

#include "geometry/BodyCheck.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using testcontours::squareRing;

namespace {

constexpr float PLAIN_ZV = 15.306597f;
constexpr float PLAIN_ZC = 14.806597f;

struct Built {
    LetterBuilder builder;
    std::vector<LetterModel> letters;
};

// A band 10 mm wide: room for the lips of both sides.
void buildSquareRing(Built& built, const LetterParams& params)
{
    EXPECT_TRUE(built.builder.build({squareRing(40.0, 20.0)}, built.letters, params));
    ASSERT_EQ(built.letters.size(), 1u);
}

LetterParams stepTopParams()
{
    LetterParams params;
    params.topMode = TOP_STEP;
    return params;
}

TEST(StepTop, DefaultThinWallHeightsAndMarks)
{
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, stepTopParams()));
    EXPECT_NEAR(built.builder.heights().topPartBottomZ, PLAIN_ZC, 1e-4);
    EXPECT_NEAR(built.letters[0].topMarkLow, PLAIN_ZC, 1e-4);
    EXPECT_FLOAT_EQ(built.letters[0].topMarkHigh, 18.0f);
}

struct RecordRow {
    float z;
    int32_t kind;
    float offset;
    float width;
    float adjust;
    float endZ;
    float endOffset;
    float endWidth;
};

TEST(StepTop, DefaultThinWallRecordsInAppendOrder)
{
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, stepTopParams()));
    const float a2 = 0.388f;
    const RecordRow rows[] = {
        {20.0f, 0, 0.0f, 0.0f, 0.0f, 18.0f, 0.0f, 0.0f},
        {PLAIN_ZC, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {PLAIN_ZC, 1, 0.0f, -1.04f, a2, 0.0f, 0.0f, -1.04f},
        {PLAIN_ZV, 1, 0.0f, -1.04f, a2, PLAIN_ZC, 0.0f, 0.0f},
        {PLAIN_ZV, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {PLAIN_ZV, 0, -1.04f, 0.0f, a2, PLAIN_ZC, -1.04f, 0.0f},
        {18.0f, 0, 0.0f, 0.0f, 0.0f, PLAIN_ZC, 0.0f, 0.0f},
        {18.0f, 0, -3.7f, 0.0f, 0.4f, PLAIN_ZV, -1.04f, 0.0f},
    };
    // The bottom ring cap appends the first record, the step top the next eight.
    const std::vector<OutlineShape>& shapes = built.builder.outlineRecords().shapes;
    ASSERT_GE(shapes.size(), 9u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i + 1);
        const OutlineShape& shape = shapes[i + 1];
        const RecordRow& row = rows[i];
        EXPECT_NEAR(shape.z, row.z, 1e-4);
        EXPECT_EQ(shape.kind, row.kind);
        EXPECT_NEAR(shape.offset, row.offset, 1e-5);
        EXPECT_NEAR(shape.width, row.width, 1e-5);
        EXPECT_NEAR(shape.adjust, row.adjust, 1e-5);
        EXPECT_NEAR(shape.endZ, row.endZ, 1e-4);
        EXPECT_NEAR(shape.endOffset, row.endOffset, 1e-5);
        EXPECT_NEAR(shape.endWidth, row.endWidth, 1e-5);
    }
    // The nudged heights lie just below their levels.
    EXPECT_LT(shapes[2].z, shapes[3].z);
    EXPECT_LT(shapes[4].z, shapes[5].z);
}

struct StepWidthCase {
    const char* name;
    float wallWidth;
    float stepWidth;
    float lowMark;
};

class StepTopWidths : public testing::TestWithParam<StepWidthCase> {};

TEST_P(StepTopWidths, LipSlopeStartsWhereTheWidthsSay)
{
    LetterParams params = stepTopParams();
    params.wallWidth = GetParam().wallWidth;
    params.topStepWidth = GetParam().stepWidth;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    EXPECT_NEAR(built.letters[0].topMarkLow, GetParam().lowMark, 1e-4);
}

// Thick wall with step width 0.1: no upper slope (zV = zL). Thin wall with a step narrower than its
// widening: the slope still reaches 0.5 mm past the widened wall.
INSTANTIATE_TEST_SUITE_P(StepTop, StepTopWidths,
                         testing::Values(StepWidthCase{"ThickWallNarrowStep", 1.2f, 0.1f, 17.5f},
                                         StepWidthCase{"ThinWallStepNarrowerThanItsWidening", 1.0f, 0.3f,
                                                       18.0f - 0.5f / 0.83909963f - 0.5f}),
                         [](const testing::TestParamInfo<StepWidthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LeaningStepTop, WallsMeetThePartAtTheLowerLipLevel)
{
    LetterParams params = stepTopParams();
    params.leanOn = true;
    params.leanAngle = 5.0f;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    // zS = zL - cos 5 x (tan 5 x step height + step width).
    const float zS = 18.0f - 0.9961947f * (0.0874887f * 2.0f + 2.4f);
    EXPECT_NEAR(built.builder.heights().wallTopZ, zS, 1e-4);
    EXPECT_NEAR(built.builder.heights().topPartBottomZ, zS, 1e-4);
    EXPECT_NEAR(built.letters[0].topMarkLow, zS, 1e-4);
    EXPECT_FLOAT_EQ(built.letters[0].topMarkHigh, 18.0f);
}

// With placement the lip may not merge or drop more than 3 contours against the wall's inner edge:
// small squares beside a ring vanish at the ledge offset.
class LeaningStepVanishingContours : public testing::TestWithParam<int> {};

TEST_P(LeaningStepVanishingContours, MoreThanThreeLostContoursFailTheCharacter)
{
    Paths contours = squareRing(40.0, 20.0);
    const int squares = GetParam();
    for (int i = 0; i < squares; ++i)
        contours.push_back(testcontours::square(3.0, 50.0 + 10.0 * i, 0.0));
    LetterParams params = stepTopParams();
    params.leanOn = true;
    params.leanAngle = 5.0f;
    params.leanPlacement = true;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const bool tooMany = squares > 3;
    EXPECT_EQ(builder.build({contours}, letters, params).succeeded(), !tooMany);
    EXPECT_EQ(letters.empty(), tooMany);
}

INSTANTIATE_TEST_SUITE_P(LeaningStepTop, LeaningStepVanishingContours, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Squares";
                         });

TEST(AlternativeSteps, BuildAClosedBody)
{
    LetterParams params = stepTopParams();
    params.variant = 2;
    params.bottomMode = BOTTOM_STEP;
    params.bottomStepHeight = 2.0f;
    params.bottomStepWidth = 1.0f;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    testsupport::expectClosedSolid(built.letters[0].body, 2);
    EXPECT_FLOAT_EQ(built.builder.heights().wallBottomZ, 4.0f);
    // zL - 1.8 x (step width + pen - wall).
    EXPECT_NEAR(built.builder.heights().topPartBottomZ, 18.0f - 1.8f * 2.2f, 1e-5);
}

TEST(AlternativeFillet, BuildsAClosedBody)
{
    LetterParams params;
    params.topMode = TOP_FILLET;
    params.variant = 2;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    testsupport::expectClosedSolid(built.letters[0].body, 2);
}

TEST(StepBottom, HeightsMarksAndLipEdge)
{
    LetterParams params;
    params.bottomMode = BOTTOM_STEP;
    params.bottomStepHeight = 2.0f;
    params.bottomStepOn = true;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    EXPECT_FLOAT_EQ(built.builder.heights().wallBottomZ, 2.6f);
    EXPECT_FLOAT_EQ(built.builder.heights().bottomPartTopZ, 2.6f);
    EXPECT_FLOAT_EQ(built.letters[0].bottomMarkLow, 2.0f);
    EXPECT_FLOAT_EQ(built.letters[0].bottomMarkHigh, 3.2f);
    // The floor ring, five thin-wall rows, then the two closing rows: the last one is the lip's inner edge.
    const std::vector<OutlineShape>& shapes = built.builder.outlineRecords().shapes;
    ASSERT_GE(shapes.size(), 8u);
    EXPECT_NEAR(shapes[7].z, 3.2f, 1e-5);
    EXPECT_NEAR(shapes[7].offset, -1.04f - 1.8f * 0.57735027f, 1e-4);
    EXPECT_NEAR(shapes[7].endOffset, -1.2f, 1e-5);
}

struct FilletCase {
    const char* name;
    float wallWidth;
    float lowMark;
};

class FilletTopMarks : public testing::TestWithParam<FilletCase> {};

TEST_P(FilletTopMarks, MarkTheInnerSkinAndTheTop)
{
    LetterParams params;
    params.topMode = TOP_FILLET;
    params.wallWidth = GetParam().wallWidth;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    EXPECT_NEAR(built.letters[0].topMarkLow, GetParam().lowMark, 1e-4);
    EXPECT_FLOAT_EQ(built.letters[0].topMarkHigh, 20.0f);
    // Fillet letters keep only their base record.
    EXPECT_TRUE(built.letters[0].outlines.shapes.empty());
}

// Wall 1: inner skin up to 72 degrees, zF = 14.5 + 2 sin 72. Wall 3: no inner skin, zF = 14.5.
INSTANTIATE_TEST_SUITE_P(FilletTop, FilletTopMarks,
                         testing::Values(FilletCase{"WallWithInnerSkin", 1.0f, 16.402113f},
                                         FilletCase{"WallWithoutInnerSkin", 3.0f, 14.5f}),
                         [](const testing::TestParamInfo<FilletCase>& info) { return std::string(info.param.name); });

TEST(FilletTop, LeanThatEatsTheWallLeavesTheFilletOut)
{
    LetterParams params;
    params.topMode = TOP_FILLET;
    params.leanOn = true;
    params.leanAngle = 16.0f;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({squareRing(40.0, 20.0)}, letters, params);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.filletLeftOut, std::vector<size_t>{0});
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_TRUE(checkBody(letters[0].body).sound());
    // A plain top: no fillet marks, and the outline records a fillet letter drops are kept.
    EXPECT_EQ(letters[0].topMarkHigh, 0.0f);
    EXPECT_FALSE(letters[0].outlines.shapes.empty());
}

struct BumpCase {
    const char* name;
    float wallWidth;
    float partBottom;
    float overhang;
};

class BumpTopWalls : public testing::TestWithParam<BumpCase> {};

TEST_P(BumpTopWalls, RaisedPartIsAtLeastTwoMillimetresWide)
{
    LetterParams params;
    params.topMode = TOP_BUMP;
    params.bumpHeight = 1.5f;
    params.wallWidth = GetParam().wallWidth;
    Built built;
    ASSERT_NO_FATAL_FAILURE(buildSquareRing(built, params));
    EXPECT_FLOAT_EQ(built.builder.heights().topPartBottomZ, GetParam().partBottom);
    EXPECT_FLOAT_EQ(built.builder.heights().wallTopZ, 18.5f);
    // After the bottom ring's record: the raised part, its step and the rim.
    const std::vector<OutlineShape>& shapes = built.builder.outlineRecords().shapes;
    ASSERT_GE(shapes.size(), 4u);
    const float bw = std::max(2.0f, GetParam().wallWidth);
    EXPECT_FLOAT_EQ(shapes[1].z, 20.0f);
    EXPECT_FLOAT_EQ(shapes[1].offset, -bw);
    EXPECT_FLOAT_EQ(shapes[1].width, GetParam().overhang);
    EXPECT_GT(shapes[2].z, 18.5f);
    EXPECT_FLOAT_EQ(shapes[2].endZ, 18.5f);
    EXPECT_FLOAT_EQ(shapes[3].z, 18.5f);
    EXPECT_FLOAT_EQ(shapes[3].width, -GetParam().wallWidth);
}

// A 1 mm wall: the raised part overhangs it by 1 mm and the part reaches down to the rim. A 2.5 mm wall:
// raised part and wall coincide.
INSTANTIATE_TEST_SUITE_P(BumpTop, BumpTopWalls,
                         testing::Values(BumpCase{"PartOverhangsTheWall", 1.0f, 18.5f, 1.0f},
                                         BumpCase{"PartAsWideAsTheWall", 2.5f, 20.0f, 0.0f}),
                         [](const testing::TestParamInfo<BumpCase>& info) { return std::string(info.param.name); });

std::vector<float> distinctHeights(const MeshData& mesh)
{
    std::vector<float> heights;
    for (const MeshVertex& vertex : mesh.vertices)
        heights.push_back(vertex.position.z);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    return heights;
}

// R 1 divides the quarter circle into 18 steps (first ring at 30 degrees), R 3 into 30 (second ring at 24
// degrees); a step becomes a ring once its inset has grown by 0.1 mm.
TEST(FilletArc, ProfileStepsFollowTheRadius)
{
    LetterBuilder builder;
    const Paths contours = squareRing(40.0, 20.0);
    LetterBuilder::FilletArc smallArc;
    ASSERT_TRUE(builder.filletArcRings(contours, 1.0f, 90.0f, 0.0f, 0, smallArc));
    MeshData small;
    builder.stitchFilletArc(smallArc, 10.0f, small);
    const std::vector<float> smallLevels = distinctHeights(small);
    ASSERT_EQ(smallLevels.size(), 8u);
    EXPECT_FLOAT_EQ(smallLevels[0], 10.0f);
    EXPECT_NEAR(smallLevels[1], 10.5f, 1e-5);
    EXPECT_FLOAT_EQ(smallLevels.back(), 11.0f);
    LetterBuilder::FilletArc largeArc;
    ASSERT_TRUE(builder.filletArcRings(contours, 3.0f, 90.0f, 0.0f, 0, largeArc));
    MeshData large;
    builder.stitchFilletArc(largeArc, 10.0f, large);
    const std::vector<float> largeLevels = distinctHeights(large);
    ASSERT_GE(largeLevels.size(), 3u);
    EXPECT_NEAR(largeLevels[2], 10.0f + 3.0f * std::sin(24.0f * std::numbers::pi_v<float> / 180.0f), 1e-5);
    EXPECT_FLOAT_EQ(largeLevels.back(), 13.0f);
}

Path circle(double radius, int points)
{
    Path path;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / points;
        path.push_back({static_cast<ClipperLibX::cInt>(radius * 1000.0 * std::cos(angle)),
                        static_cast<ClipperLibX::cInt>(radius * 1000.0 * std::sin(angle))});
    }
    return path;
}

TEST(RingStack, SlopesBetweenTheEndSetsAtTheirHeights)
{
    LetterBuilder builder;
    const Paths source = {circle(10.0, 200)};
    const Paths start = offsetContours(source, -1.0f);
    const Paths end = offsetContours(source, -2.0f);
    MeshData mesh;
    ASSERT_TRUE(builder.buildRingStack(source, start, end, -1.0f, -2.0f, 3.0f, 4.0f, mesh));
    ASSERT_FALSE(mesh.faces.empty());
    float low = 10.0f;
    float high = 0.0f;
    for (const MeshVertex& vertex : mesh.vertices) {
        low = std::min(low, vertex.position.z);
        high = std::max(high, vertex.position.z);
    }
    EXPECT_FLOAT_EQ(low, 3.0f);
    EXPECT_FLOAT_EQ(high, 4.0f);
}

TEST(RingStack, PointCountJumpOfMoreThanSixtyPerPathFails)
{
    LetterBuilder builder;
    const Paths source = {circle(10.0, 200)};
    const Paths start = {testcontours::square(10.0, -5.0, -5.0)};
    MeshData mesh;
    EXPECT_FALSE(builder.buildRingStack(source, start, offsetContours(source, -1.0f), -0.5f, -1.0f, 0.0f, 1.0f, mesh));
}

} // namespace

namespace {

struct StrokeCase {
    const char* name;
    Paths contours;
    int32_t topMode;
    bool tooThinForStep;
};

void PrintTo(const StrokeCase& stroke, std::ostream* out) { *out << stroke.name; }

class StepTopStrokes : public testing::TestWithParam<StrokeCase> {};

// The step's lip reaches 3.7 mm in from the edge with the default parameters (wall 1, step 2.4 less 0.1,
// lip 0.4): a stroke narrower than 7.4 mm cannot take it, and the failure names that cause.
TEST_P(StepTopStrokes, AStrokeNarrowerThanTwiceTheLipInsetFailsForThatCause)
{
    const StrokeCase& stroke = GetParam();
    LetterParams params = stepTopParams();
    params.topMode = stroke.topMode;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({stroke.contours}, letters, params);
    EXPECT_EQ(result.succeeded(), !stroke.tooThinForStep);
    EXPECT_EQ(result.strokesTooThinForStep, stroke.tooThinForStep ? std::vector<size_t>{0} : std::vector<size_t>{});
    EXPECT_EQ(letters.size(), stroke.tooThinForStep ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    StepTop, StepTopStrokes,
    testing::Values(StrokeCase{"BarWiderThanTwiceTheLipInset", {testcontours::rectangle(0, 0, 7.6, 40)}, TOP_STEP, false},
                    StrokeCase{"BarNarrowerThanTwiceTheLipInset", {testcontours::rectangle(0, 0, 7.2, 40)}, TOP_STEP,
                               true},
                    StrokeCase{"ThinBarUnderAFillTop", {testcontours::rectangle(0, 0, 3, 40)}, TOP_FILL, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A 20 mm square with a 7 mm blob on a 2 mm neck: inset to the lip's outer edge (3.3 mm) the blob is a piece
// apart, inset to its inner edge (3.7 mm) it is gone, and the square is left alone, one contour as it came.
TEST(StepTopStrokes, AStrokeTheLipSplitsAndThenLosesIsTooThin)
{
    const Path blobOnANeck = {{0, 0},         {20000, 0},    {20000, 9000},  {26000, 9000},
                              {26000, 6500},  {33000, 6500}, {33000, 13500}, {26000, 13500},
                              {26000, 11000}, {20000, 11000}, {20000, 20000}, {0, 20000}};
    LetterBuilder builder;
    builder.startCharacter(stepTopParams());
    EXPECT_TRUE(builder.strokesTooThinForStep({blobOnANeck}));
    EXPECT_FALSE(builder.strokesTooThinForStep({testcontours::square(20.0)}));
}

} // namespace
