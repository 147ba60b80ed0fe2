/*
 * Tests SvgFileLoader on SVG pages embedded in an XHTML body. The tests cover how paths are
 * grouped into letters by their extents and oriented boxes, which elements and attributes are
 * read, and when a document is rejected. They also check how the point and clipping budgets and a
 * cancel flag end a load. loadSvgText() fills shapeGroups(), and getOutlines() then turns them
 * into outline groups; on failure it sets failure() and keeps nothing. The last tests check OBB2D
 * overlap and compare point counts with DxfFileLoader for the same logo.
 */
#include "import/DxfFileLoader.h"
#include "import/SvgLoader.h"
#include "support/SvgFileLoader.h"

#include "support/CrossingDrawings.h"
#include "support/Fixtures.h"
#include "support/SignDrawings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using testsupport::SvgFileLoader;

namespace {

// The page uses the svg: namespace prefix inside an html body; the size attributes are a parameter
// so tests can pass broken ones.
std::string document(const std::string& pageContent, const std::string& size = "width=\"2in\" height=\"2in\"")
{
    return "<?xml version=\"1.0\"?>\n<html xmlns:svg=\"http://www.w3.org/2000/svg\"><body>\n"
           "<svg:svg " + size + ">\n" + pageContent + "</svg:svg>\n</body></html>\n";
}

std::string square(float x, float y, float size)
{
    const auto n = [](float v) { return std::to_string(v); };
    // A closed square of four lines from its first corner; std::to_string writes six decimals,
    // e.g. "M20.000000 20.000000".
    return "<svg:path d=\"M" + n(x) + " " + n(y) + " L" + n(x + size) + " " + n(y) + " L" + n(x + size) + " " +
           n(y + size) + " L" + n(x) + " " + n(y + size) + " Z\"/>\n";
}

TEST(SvgLoaderGrouping, HoleJoinsItsLetterAndTheOuterRectWins)
{
    SvgFileLoader loader;
    // The inner square (20..30) is written first and lies inside the outer one (0..50), so both
    // join one group.
    ASSERT_TRUE(loader.loadSvgText(document(square(20, 20, 10) + square(0, 0, 50))));
    ASSERT_EQ(loader.shapeGroups().size(), 1u);
    const ShapeGroup& group = loader.shapeGroups()[0];
    ASSERT_EQ(group.paths.size(), 2u);
    EXPECT_EQ(group.paths[0].subpaths[0][0].points[0].x, 20.0f); // in the order they appear
    EXPECT_EQ(group.rect.x, 0.0f);
    // The group's extent is the outer square's, not the hole's.
    EXPECT_EQ(group.rect.z, 50.0f);
}

TEST(SvgLoaderGrouping, SeparateOrPartlyOverlappingLettersStayApart)
{
    SvgFileLoader loader;
    // The second square spans 40..90, so it overlaps the first without either enclosing the other;
    // the third lies far off.
    ASSERT_TRUE(loader.loadSvgText(document(square(0, 0, 50) + square(40, 10, 50) + square(200, 0, 10))));
    EXPECT_EQ(loader.shapeGroups().size(), 3u);
}

TEST(SvgLoaderGrouping, NestedBoxesThatDoNotTouchStayApart)
{
    // A thin diagonal bar whose rect encloses a small square in the empty corner: rects nest, boxes do not meet.
    SvgFileLoader loader;
    const std::string bar = "<svg:path d=\"M0 0 L2 0 L100 98 L100 100 L98 100 L0 2 Z\"/>\n";
    // The square covers 70..80 by 10..20, inside the bar's 0..100 extent but well away from the
    // line y = x that the bar follows.
    ASSERT_TRUE(loader.loadSvgText(document(bar + square(70, 10, 10))));
    EXPECT_EQ(loader.shapeGroups().size(), 2u);
}

TEST(SvgLoaderDocument, GroupElementsAddNoGroupAndNestedPathsAreRead)
{
    SvgFileLoader loader;
    // Nested, empty and text elements hold no paths of their own, so only the two squares make
    // groups.
    const std::string page = "<svg:g id=\"Group1000\" >\n<svg:g>\n" + square(0, 0, 10) + "</svg:g>\n</svg:g>\n" +
                             "<svg:g/>\n<svg:text>A</svg:text>\n" + square(100, 0, 10);
    ASSERT_TRUE(loader.loadSvgText(document(page)));
    const auto& groups = loader.shapeGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].paths.size(), 1u);
    EXPECT_EQ(groups[1].paths.size(), 1u);
    EXPECT_EQ(loader.width, 2.0f); // the leading number; the unit is not read
}

// The style names a path's rule, else its "fill-rule" attribute, else that of its nearest group, else non-zero.
TEST(SvgLoaderDocument, FillRuleFromStyleAttributeOrGroups)
{
    const std::string path = square(0, 0, 10);
    const auto withAttributes = [&](const std::string& attributes) {
        // Splices the attributes in after "<svg:path" by dropping that prefix from the square's
        // text.
        return "<svg:path " + attributes + path.substr(std::string("<svg:path").size());
    };
    const struct {
        const char* name;
        std::string page;
        // 0 is even-odd and 1 is non-zero.
        int32_t rule;
    } cases[] = {
        {"none", path, 1},
        {"attribute", withAttributes("fill-rule=\"evenodd\""), 0},
        {"style over attribute", withAttributes("fill-rule=\"evenodd\" style=\"fill-rule:nonzero\""), 1},
        {"group", "<svg:g fill-rule=\"evenodd\"><svg:g>" + path + "</svg:g></svg:g>", 0},
        {"group style", "<svg:g style=\"fill-rule: evenodd\">" + path + "</svg:g>", 0},
        {"path over group", "<svg:g fill-rule=\"evenodd\">" + withAttributes("fill-rule=\"nonzero\"") + "</svg:g>",
         1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh loader per case so no rule carries over.
        SvgFileLoader loader;
        ASSERT_TRUE(loader.loadSvgText(document(testCase.page)));
        ASSERT_EQ(loader.shapeGroups().size(), 1u);
        EXPECT_EQ(loader.shapeGroups()[0].paths[0].fillRule, testCase.rule);
    }
}

// Group elements are paid as they are read, empty ones too: a page of very many stops at the budget.
TEST(SvgLoaderDocument, ManyGroupElementsAreTooComplex)
{
    std::string groups;
    // Each "<svg:g/>" is 8 characters, so 200 of them pass the 2000-point budget while the first
    // 50 (400 characters) still load.
    for (int i = 0; i < 200; ++i)
        groups += "<svg:g/>";
    SvgFileLoader loader;
    loader.setPointLimit(2000);
    EXPECT_FALSE(loader.loadSvgText(document(groups + square(0, 0, 10))));
    EXPECT_EQ(loader.failure(), LoaderBase::Failure::TooComplex);
    SvgFileLoader fewer;
    fewer.setPointLimit(2000);
    EXPECT_TRUE(fewer.loadSvgText(document(groups.substr(0, 50 * 8) + square(0, 0, 10))));
}

TEST(SvgLoaderDocument, ReadsTheFirstPageOfAFile)
{
    SvgFileLoader loader;
    // The fixture holds two pages; only the first becomes groups, and its height of 100 is the one
    // read.
    ASSERT_TRUE(loader.load(testsupport::fixturePath("import/two_pages.xhtml")));
    ASSERT_EQ(loader.shapeGroups().size(), 1u);
    EXPECT_EQ(loader.shapeGroups()[0].paths[0].fillRule, 1);
    EXPECT_EQ(loader.height, 100.0f);
}

TEST(SvgLoaderDocument, RejectsDocumentsWithoutAUsablePage)
{
    const std::string cases[] = {
        "<html><body><svg:svg width=\"1\" height=\"1\"></body></html>", // malformed
        "<html><head/></html>",                                          // no body
        "<html><body><p/></body></html>",                                // no page
        document("", "width=\"abc\" height=\"1\""),
        document("", "width=\"1\""),
        document("", "width=\"nan\" height=\"1\""),
        "",
    };
    // Every case must fail, keep no groups and set a failure code.
    for (const std::string& text : cases) {
        SvgFileLoader loader;
        EXPECT_FALSE(loader.loadSvgText(text)) << text;
        EXPECT_TRUE(loader.shapeGroups().empty());
        EXPECT_NE(loader.failure(), LoaderBase::Failure::None);
    }
    SvgFileLoader loader;
    // A file that does not exist fails as well.
    EXPECT_FALSE(loader.load(testsupport::fixturePath("import/missing.xhtml")));
}

TEST(SvgLoaderDocument, OnlyGroupsWithoutPathsGiveNothingToImport)
{
    SvgFileLoader loader;
    ASSERT_TRUE(loader.loadSvgText(document("<svg:g><svg:text>A</svg:text></svg:g>")));
    // The output starts non-empty so the test sees getOutlines() clear it on failure.
    OutlineGroups groups{Paths{Path{IntPoint(1, 1)}}};
    EXPECT_FALSE(loader.getOutlines(groups));
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(loader.failure(), LoaderBase::Failure::NothingToImport);
}

// Samples taken to compare extents and samples of the outlines come from one budget; over it, nothing is kept.
TEST(SvgLoaderOutlines, DrawingOverThePointLimitIsTooComplex)
{
    SvgFileLoader arcLoader; // 4000 comparison samples of the arc
    arcLoader.setPointLimit(3000);
    EXPECT_FALSE(arcLoader.loadSvgText(document("<svg:path d=\"M0 0 A1000 1000 0 0 1 2000 0 Z\"/>")));
    EXPECT_EQ(arcLoader.failure(), LoaderBase::Failure::TooComplex);
    EXPECT_TRUE(arcLoader.shapeGroups().empty());

    SvgFileLoader cubicLoader; // 100 for the path and 4 comparison points, then 133 outline samples
    cubicLoader.setPointLimit(200);
    // The load itself spends 104 of the 200; the 133 outline samples would bring the total to 237,
    // so getOutlines() fails instead.
    ASSERT_TRUE(cubicLoader.loadSvgText(document("<svg:path d=\"M0 0 C0 -3000 3000 -3000 3000 0 Z\"/>")));
    OutlineGroups groups;
    EXPECT_FALSE(cubicLoader.getOutlines(groups));
    EXPECT_EQ(cubicLoader.failure(), LoaderBase::Failure::TooComplex);
    EXPECT_TRUE(groups.empty());
    // The polylines built before the budget ran out are dropped too.
    EXPECT_TRUE(cubicLoader.polylines.empty());
}

// Each star is a letter of its own within the clipping of one outline set; two of them pass the drawing's.
TEST(SvgLoaderOutlines, SeparateSetsShareTheDrawingsClippingBudget)
{
    const struct {
        int stars;
        bool imports;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases) {
        SvgFileLoader loader;
        ASSERT_TRUE(loader.loadSvgText(document(crossing::separateStarElements(c.stars, 801, "nonzero"))));
        OutlineGroups groups;
        EXPECT_EQ(loader.getOutlines(groups), c.imports) << c.stars;
        EXPECT_EQ(loader.budgetLimit(), c.imports ? BudgetLimit::None : BudgetLimit::Crossings) << c.stars;
        EXPECT_EQ(groups.size(), c.imports ? 1u : 0u) << c.stars;
    }
}

TEST(SvgLoaderOutlines, ACalledOffLoadEndsWithoutReading)
{
    // The flag is already set, so the load stops before reading; the failure is TooComplex with
    // Cancelled as the limit.
    std::atomic<bool> cancelled{true};
    SvgFileLoader loader;
    loader.watchCancel(&cancelled);
    EXPECT_FALSE(loader.loadSvgText(document(square(0, 0, 10))));
    EXPECT_EQ(loader.failure(), LoaderBase::Failure::TooComplex);
    EXPECT_EQ(loader.budgetLimit(), BudgetLimit::Cancelled);
}

TEST(SvgLoaderOutlines, SquareIsCentredOnItsMiddle)
{
    SvgFileLoader loader;
    ASSERT_TRUE(loader.loadSvgText(document("<svg:g/>" + square(0, 0, 10))));
    OutlineGroups groups;
    ASSERT_TRUE(loader.getOutlines(groups));
    ASSERT_EQ(groups.size(), 1u); // the group element adds none
    ASSERT_EQ(groups[0].size(), 1u);
    // Half of the 10-unit side scaled by 0.35277778 per unit, about 1.7639; the centre's y is
    // negative, so y runs the other way in outlines.
    const float half = 5.0f * 0.35277778f;
    EXPECT_NEAR(loader.centre.x, half, 1e-5f);
    EXPECT_NEAR(loader.centre.y, -half, 1e-5f);
    for (const IntPoint& point : groups[0][0]) {
        // Points are relative to the centre and carry the scaled value times 1000, so each corner
        // lies about 1764 from it on both axes.
        EXPECT_NEAR(std::abs(static_cast<double>(point.X)), half * 1000.0, 1.0);
        EXPECT_NEAR(std::abs(static_cast<double>(point.Y)), half * 1000.0, 1.0);
    }
}

TEST(OrientedBox, EnclosesAndTestsOverlap)
{
    // The diamond is a square of side √2 turned by 45 degrees, with area 2; an axis-aligned box
    // around it would have area 4.
    const engine::OBB2D diamond({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    EXPECT_NEAR(diamond.halfU * diamond.halfV * 4.0f, 2.0f, 1e-5f); // the rotated square, not its 2 x 2 box
    EXPECT_TRUE(diamond.intersects(engine::OBB2D({{1, 0}, {3, 0}, {3, 2}})));       // touching
    // The diamond's edge is x + y = 1, and the triangle's nearest corner (0.6, 0.6) has x + y =
    // 1.2, so they stay apart.
    EXPECT_FALSE(diamond.intersects(engine::OBB2D({{0.6f, 0.6f}, {2, 2}, {2, 0.6f}}))); // off its edge
    // A default-constructed box is reported as meeting one that spans the origin.
    EXPECT_TRUE(engine::OBB2D().intersects(engine::OBB2D({{-1, -1}, {1, 1}, {1, -1}})));
}

// A logo exported as DXF splines gets about the points of the same logo read as SVG curves: its spans are cut
// by how much they bend, not each into a fixed count.
TEST(SvgLoaderPoints, ALogoAsDxfSplinesGetsAboutThePointsOfTheSameLogoAsSvg)
{
    testsupport::TempDir dir;
    // Totals the points over every polyline a loader kept after getOutlines().
    const auto points = [](const LoaderBase& loader) {
        size_t count = 0;
        for (const auto& polyline : loader.polylines)
            count += polyline.size();
        return static_cast<double>(count);
    };
    SvgFileLoader svg;
    OutlineGroups groups;
    ASSERT_TRUE(svg.loadSvgText(document(sign::flowerLogoSvgElements(50))) && svg.getOutlines(groups));
    DxfFileLoader dxf;
    const std::string path = dir.file("logo.dxf");
    // DxfFileLoader reads from a path, so the DXF text goes into a temporary file first.
    std::ofstream(path, std::ios::binary) << sign::flowerLogoDxf(50);
    ASSERT_TRUE(dxf.load(path) && dxf.getOutlines(groups));
    // The DXF count must lie strictly between half and one and a half times the SVG count.
    EXPECT_GT(points(dxf), points(svg) / 2.0);
    EXPECT_LT(points(dxf), points(svg) * 1.5);
}

} // namespace
