#include "ContourFixtures.h"
#include "LetterChecks.h"
#include "LetterFixtures.h"

#include "geometry/builder/CutOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterWalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

using testcontours::square;
using testcontours::squareRing;

namespace {

bool insideBox(const engine::Vec2& p, double minX, double minY, double maxX, double maxY)
{
    return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
}

TEST(LetterBuilder, EmptyOutlineListLeavesTheLettersAlone)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters(1);
    letters[0].name = "kept";
    EXPECT_TRUE(builder.build({}, letters, LetterParams()));
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].name, "kept");
}

// Contours the union merges make a letter of fewer contours: no failure when it comes out sound.
TEST(LetterBuilder, MergedContoursBuildOneSoundLetterThatIsNoFailure)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({{square(10.0), square(10.0, 10.0)}}, letters, LetterParams()));
    ASSERT_EQ(letters.size(), 1u);
    testsupport::expectClosedSolid(letters[0].body, 1);
    const engine::AABB& box = letters[0].body.getAABB();
    EXPECT_FLOAT_EQ(box._max.x - box._min.x, 20.0f);
}

// Failed characters and the character of each letter, by their place: an empty one is neither.
TEST(LetterBuilder, FailedAndBuiltCharactersAreReportedByTheirPlace)
{
    LetterParams params;
    params.wallWidth = 3.0f;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result =
        builder.build({{square(20.0)}, {}, {square(5.0, 30.0)}, {square(20.0, 40.0)}}, letters, params);
    EXPECT_EQ(result.failedCharacters, (std::vector<size_t>{2}));
    EXPECT_EQ(result.builtCharacters, (std::vector<size_t>{0, 3}));
    EXPECT_EQ(letters.size(), 2u);
}

// The characters of one build pay for their points and clipping from one budget in the text's order, each
// also within the limits of one character alone. A build its budget cannot pay for is refused before anything
// is built: no letter, every character with contours failed, the limit met and the characters paid for named.
TEST(LetterBuilder, ABuildItsBudgetCannotPayForIsRefusedWhole)
{
    Path star; // 101 points, every fiftieth: 4,949 crossings
    for (int i = 0; i < 101; ++i) {
        const double angle = 0.01 + 2.0 * M_PI * ((i * 50) % 101) / 101.0;
        star.push_back({std::llround(20000.0 * std::cos(angle)), std::llround(20000.0 * std::sin(angle))});
    }
    Path tooLong; // a circle of 1 m
    for (size_t i = 0; i <= kMaxCharacterPoints; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(kMaxCharacterPoints + 1);
        tooLong.push_back({std::llround(1.0e6 * std::cos(angle)), std::llround(1.0e6 * std::sin(angle))});
    }
    const Paths first = {square(20.0)};
    const Paths last = {square(20.0, 80.0)};
    struct Case {
        const char* name;
        OutlineGroups groups;
        BudgetLimit refusedFor;
        size_t within;
    };
    const std::vector<Case> cases = {
        {"within", {first, {}, last}, BudgetLimit::None, 3},
        {"one character over the points of one alone", {first, {tooLong}, last}, BudgetLimit::Points, 1},
        {"crossings over what is left", {first, {}, {star}, last}, BudgetLimit::Crossings, 2},
    };
    for (const Case& c : cases) {
        LetterBuilder builder;
        std::vector<LetterModel> letters;
        const LetterBuildResult result = builder.build(c.groups, letters, LetterParams());
        EXPECT_EQ(result.refusedFor, c.refusedFor) << c.name;
        EXPECT_EQ(result.charactersWithinBudget, c.within) << c.name;
        if (c.refusedFor == BudgetLimit::None) {
            EXPECT_TRUE(result.succeeded()) << c.name;
            EXPECT_EQ(letters.size(), 2u) << c.name;
        } else {
            EXPECT_TRUE(letters.empty()) << c.name;
            std::vector<size_t> withContours;
            for (size_t i = 0; i < c.groups.size(); ++i)
                if (!c.groups[i].empty())
                    withContours.push_back(i);
            EXPECT_EQ(result.failedCharacters, withContours) << c.name;
        }
    }
}

// A build runs out of mesh work, or is called off, between its characters and inside their steps: it is
// refused whole, with no letter.
TEST(LetterBuilder, ABuildThatRunsOutOfMeshWorkOrIsCalledOffGivesNoLetter)
{
    // One character of 6,000 separate squares: the hole seeds of its triangulations pass the mesh work.
    Paths rooms;
    for (int i = 0; i < 6000; ++i)
        rooms.push_back(square(3.0, 5.0 * (i % 100), 5.0 * (i / 100)));
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    LetterBuildResult result = builder.build({{square(20.0, -40.0)}, rooms}, letters, LetterParams());
    EXPECT_EQ(result.refusedFor, BudgetLimit::MeshWork);
    EXPECT_TRUE(letters.empty());

    const std::atomic<bool> cancelled{true};
    builder.watchCancel(&cancelled);
    result = builder.build({{square(20.0)}, {square(20.0, 40.0)}}, letters, LetterParams());
    EXPECT_EQ(result.refusedFor, BudgetLimit::Cancelled);
    EXPECT_EQ(result.failedCharacters, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(letters.empty());
}

// One outline of `holes` rectangular holes of 6 x 4 mm, 10 x 8 mm apart, in rows as long as there are rows.
Paths plateWithHoles(int holes)
{
    int columns = 1;
    while (columns * columns < holes)
        ++columns;
    const int rows = (holes + columns - 1) / columns;
    Paths plate = {testcontours::rectangle(0.0, 0.0, 10.0 * columns + 4.0, 8.0 * rows + 4.0)};
    for (int hole = 0; hole < holes; ++hole) {
        const double x = 5.0 + 10.0 * (hole % columns);
        const double y = 4.0 + 8.0 * (hole / columns);
        plate.push_back(testcontours::rectangle(x, y, x + 6.0, y + 4.0, true));
    }
    return plate;
}

// The offsets a fillet top over a thousand holes surely makes take more work than a build may do: the build is
// refused before any character is built, naming the characters before it that fit. Called off from the start, a build
// that the budget lets through ends as called off instead: so do a plain top and arched letters, which have no
// top finish, over the same outlines.
TEST(LetterBuilder, AFilletTopSurelyTakingMoreWorkThanABuildMayDoIsRefusedBeforeTheBuild)
{
    const OutlineGroups groups = {{square(20.0)}, {square(20.0, 40.0)}, plateWithHoles(1000)};
    const std::atomic<bool> cancelled{true};
    LetterBuilder builder;
    builder.watchCancel(&cancelled);
    struct Case {
        const char* name;
        int32_t topMode;
        int32_t arcMode;
        BudgetLimit refusedFor;
        size_t within;
    };
    for (const Case& c : {Case{"fillet", TOP_FILLET, 0, BudgetLimit::MeshWork, 2},
                          Case{"plain", TOP_NONE, 0, BudgetLimit::Cancelled, 0},
                          Case{"arched fillet", TOP_FILLET, 1, BudgetLimit::Cancelled, 0}}) {
        LetterParams params;
        params.topMode = c.topMode;
        params.arcMode = c.arcMode;
        params.arcDepth = 2.0f;
        std::vector<LetterModel> letters;
        const LetterBuildResult result = builder.build(groups, letters, params);
        EXPECT_EQ(result.refusedFor, c.refusedFor) << c.name;
        EXPECT_EQ(result.charactersWithinBudget, c.within) << c.name;
        EXPECT_EQ(result.failedCharacters, (std::vector<size_t>{0, 1, 2})) << c.name;
        EXPECT_TRUE(letters.empty()) << c.name;
    }
}

// The work the builder knows of a fillet top over a plate of holes before the build beside what the build
// charges: the least is reached by the build (given that much work, it runs out of it), and for a hundred holes,
// which build, the most is not.
TEST(LetterBuilder, TheFilletWorkKnownOfAPlateOfHolesBoundsWhatItsBuildCharges)
{
    LetterParams params;
    params.topMode = TOP_FILLET;
    for (const int holes : {100, 400, 1000}) {
        const OutlineGroups groups = {plateWithHoles(holes)};
        LetterBuilder builder;
        builder.setThreadCount(2);
        builder.startCharacter(params);
        const LetterBuilder::FilletWork known = builder.filletTopWork(groups[0]);
        builder.setMeshWorkLimit(holes == 100 ? known.most : known.least);
        std::vector<LetterModel> letters;
        const LetterBuildResult result = builder.build(groups, letters, params);
        if (holes == 100) {
            EXPECT_FALSE(result.refused());
            EXPECT_GE(result.meshWork, known.least);
        } else {
            EXPECT_EQ(result.refusedFor, BudgetLimit::MeshWork) << holes << " holes";
            EXPECT_EQ(result.charactersWithinBudget, 0u) << holes << " holes";
        }
    }
}

bool sameBody(const MeshData& a, const MeshData& b)
{
    if (a.vertices.size() != b.vertices.size() || a.faces.size() != b.faces.size())
        return false;
    for (size_t v = 0; v < a.vertices.size(); ++v)
        if (a.vertices[v].position != b.vertices[v].position)
            return false;
    for (size_t f = 0; f < a.faces.size(); ++f)
        if (a.faces[f].v != b.faces[f].v)
            return false;
    return true;
}

// Same hole points and cut outlines.
bool sameFinish(const LetterModel& a, const LetterModel& b)
{
    return a.holePoints == b.holePoints && a.bottomOuterCut == b.bottomOuterCut && a.topOuterCut == b.topOuterCut &&
           a.bottomInnerCut == b.bottomInnerCut && a.topInnerCut == b.topInnerCut;
}

// Characters built side by side come out as one thread builds them: same letters, order and failures.
TEST(LetterBuilder, ThreadCountChangesNeitherLettersNorFailures)
{
    const OutlineGroups groups = {squareRing(20.0, 10.0),         {}, {square(10.0), square(10.0, 10.0)},
                                  {square(5.0, 30.0)},            squareRing(30.0, 12.0, 40.0),
                                  {square(20.0, 80.0), square(6.0, 120.0)}, {square(0.8, 160.0)}};
    LetterParams step;
    step.topMode = TOP_STEP;
    LetterParams fillet;
    fillet.topMode = TOP_FILLET;
    fillet.bottomMode = BOTTOM_STEP;
    LetterParams arched;
    arched.arcMode = 1;
    arched.arcMargin = 2.0f;
    arched.arcDepth = 1.0f;
    for (const LetterParams& params : {step, fillet, arched}) {
        std::vector<std::vector<LetterModel>> letters(2);
        std::vector<LetterBuildResult> results;
        for (unsigned threads : {1u, 4u}) {
            LetterBuilder builder;
            builder.setThreadCount(threads);
            results.push_back(builder.build(groups, letters[results.size()], params));
        }
        EXPECT_EQ(results[0].failedCharacters, results[1].failedCharacters);
        EXPECT_FALSE(results[0].failedCharacters.empty());
        ASSERT_EQ(letters[0].size(), letters[1].size());
        ASSERT_GE(letters[0].size(), 3u);
        for (size_t i = 0; i < letters[0].size(); ++i) {
            EXPECT_TRUE(sameBody(letters[0][i].body, letters[1][i].body)) << "letter " << i;
            EXPECT_EQ(letters[0][i].outlines.shapes.size(), letters[1][i].outlines.shapes.size());
            EXPECT_TRUE(sameFinish(letters[0][i], letters[1][i])) << "letter " << i;
        }
    }
}

// A character far along a line is built as the same outline near the origin would be, and moved into place:
// its meshes, cut outlines and hole points to the nearest float there, its outline records exactly.
TEST(LetterBuilder, FarCharactersAreTheLettersOfTheOriginMovedIntoPlace)
{
    // A ring and a block beside it, tied by the support plate.
    Paths character = squareRing(20.0, 10.0);
    character.push_back(square(10.0, 25.0));
    const IntPoint far = {80 * 256000, 20 * 256000};
    Paths farCharacter = character;
    shiftPaths(farCharacter, far);
    LetterParams params;
    params.topMode = TOP_FILLET;
    params.bottomMode = BOTTOM_STEP;
    params.supportPlate = true;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({character, farCharacter}, letters, params);
    EXPECT_TRUE(result.failedCharacters.empty());
    EXPECT_TRUE(result.filletLeftOut.empty());
    ASSERT_EQ(letters.size(), 2u);
    LetterModel moved = letters[0];
    moved.translate({unitsToMm(far.X), unitsToMm(far.Y), 0.0f}, true);
    EXPECT_TRUE(sameBody(moved.body, letters[1].body));
    EXPECT_TRUE(sameBody(moved.plate, letters[1].plate));
    EXPECT_FALSE(letters[1].plate.faces.empty());
    EXPECT_TRUE(sameFinish(moved, letters[1]));
    OutlineSet records = letters[0].outlines;
    records.shift(far);
    ASSERT_EQ(records.shapes.size(), letters[1].outlines.shapes.size());
    EXPECT_EQ(records.base.paths, letters[1].outlines.base.paths);
    for (size_t i = 0; i < records.shapes.size(); ++i)
        EXPECT_EQ(records.shapes[i].paths, letters[1].outlines.shapes[i].paths) << "record " << i;
}

// Parts that touch along a line weld into a body that is closed but no solid: the merge reports it.
TEST(LetterBuilder, MergedBodyReportsItsCheck)
{
    for (const float gap : {0.0f, 1.0f}) {
        MeshData bottom = testletters::boxMesh({0, 0, 0}, {1, 1, 1});
        MeshData top = testletters::boxMesh({1 + gap, 1 + gap, 0}, {2 + gap, 2 + gap, 1});
        std::vector<MeshData> walls;
        MeshData body;
        const BodyCheck check = mergeLetterBody(bottom, top, walls, body);
        EXPECT_EQ(check.crowdedEdges, gap == 0.0f ? 1 : 0);
        EXPECT_EQ(check.sound(), gap > 0.0f);
        EXPECT_NEAR(check.volume, 2.0, 1e-9);
    }
}

TEST(LetterBuilder, LettersFollowTheCharactersAndSkipEmptyOnes)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({{square(10.0)}, {}, squareRing(20.0, 10.0, 30.0)}, letters, LetterParams()));
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_FLOAT_EQ(letters[0].body.getAABB()._max.x, 10.0f);
    EXPECT_FLOAT_EQ(letters[1].body.getAABB()._min.x, 30.0f);
    // Ring caps: one hole point per separate region of the bottom ring's inner contours.
    EXPECT_EQ(letters[0].holePoints.size(), 1u);
    EXPECT_EQ(letters[1].holePoints.size(), 1u);
    for (const ContourSet* cut : {&letters[1].bottomOuterCut, &letters[1].topOuterCut, &letters[1].bottomInnerCut,
                                  &letters[1].topInnerCut})
        EXPECT_EQ(cut->size(), 2u);
}

struct FailingCase {
    const char* name;
    std::function<void(LetterParams&)> setUp;
};

class UnavailableFinish : public testing::TestWithParam<FailingCase> {};

TEST_P(UnavailableFinish, FailsTheCharacterWithoutALetter)
{
    LetterParams params;
    GetParam().setUp(params);
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_FALSE(builder.build({{square(20.0)}}, letters, params));
    EXPECT_TRUE(letters.empty());
}

INSTANTIATE_TEST_SUITE_P(LetterBuilder, UnavailableFinish,
                         testing::Values(FailingCase{"StepLipWiderThanTheLetter",
                                                     [](LetterParams& p) {
                                                         p.topMode = TOP_STEP;
                                                         p.topStepWidth = 12.0f;
                                                     }},
                                         FailingCase{"FlatCurvedTop",
                                                     [](LetterParams& p) {
                                                         p.topMode = TOP_CURVED;
                                                         p.topFillHeight = 0.0f;
                                                         p.outlineBounds = engine::Vec4(0, 0, 20, 20);
                                                     }},
                                         FailingCase{"WallsThickerThanTheLetter",
                                                     [](LetterParams& p) { p.wallWidth = 11.0f; }}),
                         [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

TEST(LetterBuilder, NegativeStepHeightsFallBackToRingCaps)
{
    LetterParams params;
    params.topMode = TOP_STEP;
    params.topStepHeight = -1.0f;
    params.bottomMode = BOTTOM_STEP;
    params.bottomStepHeight = -0.5f;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({{square(20.0)}}, letters, params));
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_NEAR(testsupport::signedVolume(letters[0].body), 76.0 * 20.0, 1e-3);
}

TEST(LetterBuilder, RaisedOutermostLettersCarryOnlyTheirBaseRecord)
{
    LetterParams params;
    params.outestHeight = 0.5f;
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({squareRing(20.0, 10.0)}, letters, params));
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_TRUE(letters[0].outlines.shapes.empty());
    EXPECT_EQ(letters[0].outlines.base.paths.size(), 2u);
}

TEST(LetterBuilder, WallsReportALoopThatFollowsNoContour)
{
    LetterBuilder builder;
    builder.startCharacter(LetterParams());
    const Paths contours{square(20.0)};
    MeshData bottom;
    MeshData top;
    Paths bottomInner;
    Paths topInner;
    ASSERT_TRUE(builder.buildRingCap(0.0f, contours, contours, -1.0f, 0.0f, 0.0f, bottom, bottomInner, false));
    ASSERT_TRUE(builder.buildRingCap(0.0f, contours, contours, -1.0f, 20.0f, 0.0f, top, topInner, true));
    const Paths elsewhere{square(20.0, 50.0)};
    std::vector<MeshData> walls;
    EXPECT_FALSE(builder.buildWalls(bottom, top, contours, contours, elsewhere, contours, topInner, walls));
}

TEST(CutOutlines, OuterContourNeedsStrictContainment)
{
    EXPECT_EQ(findOuterContour({}), -1);
    EXPECT_EQ(findOuterContour({square(5.0)}), 0);
    EXPECT_EQ(findOuterContour({square(5.0, 5.0, 5.0, true), square(20.0)}), 1);
    EXPECT_EQ(findOuterContour({square(10.0), square(10.0, 15.0)}), -1);
    EXPECT_EQ(findOuterContour({testcontours::rectangle(0, 0, 20, 20), testcontours::rectangle(0, 5, 10, 10, true)}),
              -1);
}

TEST(CutOutlines, OneHolePointPerSeparateRegion)
{
    const std::vector<engine::Vec2> apart = computeHolePoints({square(10.0), square(10.0, 20.0)});
    ASSERT_EQ(apart.size(), 2u);
    const bool firstLeft = apart[0].x < 10.0f;
    EXPECT_TRUE(insideBox(apart[firstLeft ? 0 : 1], 0, 0, 10, 10));
    EXPECT_TRUE(insideBox(apart[firstLeft ? 1 : 0], 20, 0, 30, 10));

    const std::vector<engine::Vec2> ring = computeHolePoints(squareRing(20.0, 10.0));
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_TRUE(insideBox(ring[0], 0, 0, 20, 20));
    EXPECT_FALSE(insideBox(ring[0], 5, 5, 15, 15));
    EXPECT_TRUE(computeHolePoints({}).empty());
}

TEST(CutOutlines, ContourComponentOnlyAtTheGivenHeights)
{
    MeshData mesh;
    for (const engine::Vec3& p : {engine::Vec3(0, 0, 5), engine::Vec3(0, 0, 2), engine::Vec3(1, 0, 2)}) {
        MeshVertex& vertex = mesh.vertices.emplace_back();
        vertex.position = p;
        vertex.component = static_cast<int32_t>(mesh.vertices.size());
    }
    EXPECT_EQ(findContourComponent({{0, 0}}, mesh, 2.0f, 3.0f), 2);
    EXPECT_EQ(findContourComponent({{0, 0}}, mesh, 7.0f, 8.0f), -1);
}

struct CutCase {
    const char* name;
    int32_t topMode;
    int32_t bottomMode;
    bool bottomCuts;
    bool topOuter;
    bool topInner;
};

class CutLists : public testing::TestWithParam<CutCase> {};

TEST_P(CutLists, FilledByTheFinishes)
{
    LetterBuilder builder;
    LetterParams params;
    params.topMode = GetParam().topMode;
    params.bottomMode = GetParam().bottomMode;
    builder.startCharacter(params);
    LetterModel letter;
    const Paths contours{square(20.0)};
    const Paths inner{square(18.0, 1.0, 1.0)};
    builder.fillCutOutlines(letter, contours, contours, inner, inner, inner);
    EXPECT_EQ(letter.bottomOuterCut.empty(), !GetParam().bottomCuts);
    EXPECT_EQ(letter.bottomInnerCut.empty(), !GetParam().bottomCuts);
    EXPECT_EQ(letter.topOuterCut.empty(), !GetParam().topOuter);
    EXPECT_EQ(letter.topInnerCut.empty(), !GetParam().topInner);
}

INSTANTIATE_TEST_SUITE_P(CutOutlines, CutLists,
                         testing::Values(CutCase{"RingTopRingBottom", TOP_NONE, BOTTOM_NONE, true, true, true},
                                         CutCase{"StepTopFillBottom", TOP_STEP, BOTTOM_FILL, false, true, true},
                                         CutCase{"FillTopWidenBottom", TOP_FILL, BOTTOM_WIDEN, true, false, false},
                                         CutCase{"FilletTopStepBottom", TOP_FILLET, BOTTOM_STEP, true, false, true},
                                         CutCase{"BumpTopRingBottom", TOP_BUMP, BOTTOM_NONE, true, false, false},
                                         CutCase{"CurvedTopRingBottom", TOP_CURVED, BOTTOM_NONE, true, false, false}),
                         [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(LetterWalls, PathShapesDifferByMoreThanTwentyPoints)
{
    Path long_;
    for (int i = 0; i < 60; ++i)
        long_.push_back({i, i * i});
    Path shorter(long_.begin(), long_.begin() + 39);
    const Paths set{square(1.0), long_};
    EXPECT_TRUE(samePathShape(set, set));
    EXPECT_TRUE(samePathShape(set, {square(1.0), Path(long_.begin(), long_.begin() + 40)}));
    EXPECT_FALSE(samePathShape(set, {square(1.0), shorter}));
    EXPECT_FALSE(samePathShape(set, {square(1.0)}));
}

} // namespace
