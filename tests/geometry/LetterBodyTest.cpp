/*
 * Builds every body finish case against every test shape, then checks each letter three ways: it
 * must be a sound body, a closed solid with the expected number of separate surfaces, and a binary
 * STL that admesh reads with that same count. Each finish case changes only its own fields of the
 * default parameters and names which ends of the body it closes. Each shape case supplies its
 * contours and whether its strokes are narrow enough for step lips to join.
 */
#include "ContourFixtures.h"
#include "Fixtures.h"
#include "GlyphOutlines.h"
#include "LetterChecks.h"

#include "geometry/BodyCheck.h"
#include "geometry/StlExport.h"
#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// How many separate closed surfaces a letter body has: with both ends open (ring caps, widened bottoms)
// every contour's wall is a band of its own; with one end closed the body is one shell; closed at both
// ends it is an outer shell around one inner hollow.
// A step top's lip lies 3.3 to 3.7 mm in from every contour: where a stroke is narrower than twice that, the
// lips of its two sides meet and join their contours' bands into one piece.
enum class Ends { BothOpen, OneClosed, BothClosed, OpenUnderLip };

// A finish case: its name, the ends it is expected to leave, and the changes it makes to default
// LetterParams.
struct BodyCase {
    const char* name;
    Ends ends;
    std::function<void(LetterParams&)> setUp;
};

// For example, the square ring's two contours give 2 parts when both ends are open, while the
// narrow-stroked Eight under a step top gives 1.
int expectedParts(Ends ends, const Paths& contours, bool narrowStrokes)
{
    switch (ends) {
    case Ends::BothOpen:
        return static_cast<int>(contours.size());
    case Ends::OpenUnderLip:
        return narrowStrokes ? 1 : static_cast<int>(contours.size());
    case Ends::OneClosed:
        return 1;
    // BothClosed is the only value left: an outer shell and one hollow.
    default:
        return 2;
    }
}

const BodyCase bodyCases[] = {
    {"RingCaps", Ends::BothOpen, [](LetterParams&) {}},
    {"RaisedOutermost", Ends::BothOpen, [](LetterParams& p) { p.outestHeight = 2.0f; }},
    {"FillTopAndBottom", Ends::BothClosed,
     [](LetterParams& p) {
         p.topMode = TOP_FILL;
         p.bottomMode = BOTTOM_FILL;
     }},
    {"FillsEndingOffLevel", Ends::BothClosed,
     [](LetterParams& p) {
         p.topMode = TOP_FILL;
         p.topFillHeight = 4.3f;
         p.bottomMode = BOTTOM_FILL;
         p.bottomFillHeight = 2.4f;
     }},
    {"FillBottomOfFullHeight", Ends::OneClosed,
     [](LetterParams& p) {
         // A bottom fill as high as the letter still counts as one closed end: one shell.
         p.charHeight = 8.0f;
         p.bottomMode = BOTTOM_FILL;
         p.bottomFillHeight = 8.0f;
     }},
    {"CurvedTop", Ends::OneClosed,
     [](LetterParams& p) {
         // The curved top closes the upper end, so one shell.
         p.topMode = TOP_CURVED;
         p.topFillHeight = 2.0f;
     }},
    {"WidenOutward", Ends::BothOpen, [](LetterParams& p) { p.bottomMode = BOTTOM_WIDEN; }},
    {"WidenInward", Ends::BothOpen,
     [](LetterParams& p) {
         p.bottomMode = BOTTOM_WIDEN;
         p.widenOutward = false;
     }},
    {"LeanWithPlacement", Ends::BothOpen,
     [](LetterParams& p) {
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.leanPlacement = true;
     }},
    {"LeanWithStraightZone", Ends::BothOpen,
     [](LetterParams& p) {
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.leanDistance = 2.0f;
     }},
    {"LeanUnderFillTop", Ends::OneClosed,
     [](LetterParams& p) {
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.topMode = TOP_FILL;
     }},
    {"LeanOverFillBottom", Ends::OneClosed,
     [](LetterParams& p) {
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.bottomMode = BOTTOM_FILL;
     }},
    {"StepTop", Ends::OpenUnderLip, [](LetterParams& p) { p.topMode = TOP_STEP; }},
    {"StepTopThickWallNarrowStep", Ends::BothOpen,
     [](LetterParams& p) {
         // Listed as both open, so even the Eight must keep one band per contour with this thick
         // wall and narrow step.
         p.topMode = TOP_STEP;
         p.wallWidth = 1.2f;
         p.topStepWidth = 0.1f;
     }},
    {"LeaningStepTopPlaced", Ends::BothOpen,
     [](LetterParams& p) {
         // Placed lean with a step top expects one band per contour, while the straight-zone
         // variant below expects the lips to join on narrow strokes.
         p.topMode = TOP_STEP;
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.leanPlacement = true;
     }},
    {"LeaningStepTopWithStraightZone", Ends::OpenUnderLip,
     [](LetterParams& p) {
         p.topMode = TOP_STEP;
         p.leanOn = true;
         p.leanAngle = 5.0f;
         p.leanDistance = 2.0f;
     }},
    {"StepTopOverStepBottom", Ends::OpenUnderLip,
     [](LetterParams& p) {
         p.topMode = TOP_STEP;
         p.topStepWidth = 2.2f;
         p.topStepHeight = 1.6f;
         p.bottomMode = BOTTOM_STEP;
         p.bottomStepHeight = 2.0f;
     }},
    {"StepBottomAtTheFloor", Ends::BothOpen, [](LetterParams& p) { p.bottomMode = BOTTOM_STEP; }},
    {"StepBottomThickWall", Ends::BothOpen,
     [](LetterParams& p) {
         p.bottomMode = BOTTOM_STEP;
         p.bottomStepHeight = 2.0f;
         p.wallWidth = 2.0f;
         p.penWidth = 0.4f;
     }},
    {"FilletTop", Ends::BothOpen, [](LetterParams& p) { p.topMode = TOP_FILLET; }},
    {"FilletTopThickWall", Ends::BothOpen,
     [](LetterParams& p) {
         p.topMode = TOP_FILLET;
         p.wallWidth = 3.0f;
     }},
    {"FilletTopLeaningOverFillBottom", Ends::OneClosed,
     [](LetterParams& p) {
         // The fill bottom closes one end whatever the top does, so one shell.
         p.topMode = TOP_FILLET;
         p.bottomMode = BOTTOM_FILL;
         p.leanOn = true;
         p.leanAngle = 5.0f;
     }},
    {"BumpTop", Ends::BothOpen,
     [](LetterParams& p) {
         p.topMode = TOP_BUMP;
         p.bumpHeight = 1.5f;
     }},
    {"BumpTopOverWidenedBottom", Ends::BothOpen,
     [](LetterParams& p) {
         p.topMode = TOP_BUMP;
         p.bumpHeight = 1.5f;
         p.bottomMode = BOTTOM_WIDEN;
         p.wallWidth = 2.0f;
     }},
    {"TallThickWalls", Ends::BothOpen,
     [](LetterParams& p) {
         p.charHeight = 12.0f;
         p.wallWidth = 2.0f;
         p.penWidth = 0.4f;
     }},
};

// Only the Eight sets narrowStrokes; it matters only for cases that expect joined lips.
struct ShapeCase {
    const char* name;
    std::function<Paths()> contours;
    bool narrowStrokes = false;
};

// Outlines of the first character at size 60 in the test font; at(0) throws if there are none.
Paths glyph(const char* text) { return testsupport::glyphOutlines(testsupport::glyphFontPath(), text, 60.0f).at(0); }

// A 40 by 20 mm rectangle whose lower edge rises 5 mm, flattened in steps of 0.47 mm and rounded to the unit
// as a font's slanted stroke is: the clean-up of the builder's union leaves one of its points exactly on the
// straight line between its neighbours, which every surface meeting that edge must run through.
Paths slantedEdgeRectangle()
{
    // Coordinates are in units of 1/1000 mm, so 470 units is a 0.47 mm step along 40 mm.
    Path path;
    for (ClipperLibX::cInt x = 0; x < 40000; x += 470)
        path.emplace_back(x, (x * 5000 + 20000) / 40000);
    // The last loop point is x = 39950; these corners close the rectangle through its right end, 5
    // mm up.
    path.insert(path.end(), {{40000, 5000}, {40000, 20000}, {0, 20000}});
    return {path};
}

// Six shapes, combined with all 25 finish cases, give 150 tests.
const ShapeCase shapeCases[] = {
    {"A", [] { return glyph("A"); }},
    {"O", [] { return glyph("O"); }},
    {"B", [] { return glyph("B"); }},
    {"Eight", [] { return glyph("8"); }, true},
    {"SquareRing", [] { return testcontours::squareRing(40.0, 20.0); }},
    {"SlantedEdge", slantedEdgeRectangle},
};

engine::Vec4 boundsOf(const Paths& contours)
{
    // Converts the integer contours to polylines so their bounds can be taken.
    ContourSet polylines;
    intPathsToPolygons(contours, polylines);
    return getPathsBounds(polylines);
}

class LetterBodyTest : public testing::TestWithParam<std::tuple<BodyCase, ShapeCase>> {};

TEST_P(LetterBodyTest, BuildsOneClosedSolid)
{
    const auto& [bodyCase, shapeCase] = GetParam();
    const Paths contours = shapeCase.contours();
    LetterParams params;
    bodyCase.setUp(params);
    // Set after setUp, so each shape's own bounds always win over anything a case sets.
    params.outlineBounds = boundsOf(contours);
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({contours}, letters, params));
    ASSERT_EQ(letters.size(), 1u);
    const int parts = expectedParts(bodyCase.ends, contours, shapeCase.narrowStrokes);
    // The body check, the closed-solid count and admesh each test the same letter independently.
    EXPECT_TRUE(checkBody(letters[0].body).sound());
    testsupport::expectClosedSolid(letters[0].body, parts);

    testsupport::TempDir folder;
    const std::string stl = folder.file("letter.stl");
    // The file lives in a temporary folder, so each test writes its own STL.
    std::FILE* file = std::fopen(stl.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeBinaryStl(letters[0], file, 1.0f));
    // Checking fclose also catches write errors that appear only when buffered data is flushed.
    ASSERT_EQ(std::fclose(file), 0);
    // admesh must find the same number of parts in the exported file as in the mesh.
    testsupport::admeshCheck(stl, parts);
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterBodyTest, testing::Combine(testing::ValuesIn(bodyCases), testing::ValuesIn(shapeCases)),
                         [](const testing::TestParamInfo<LetterBodyTest::ParamType>& info) {
                             // Test names join both case names, for example "StepTop_Eight".
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
