#include "import/TextOutline.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

class TextOutlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(DEJAVU_SANS_PATH).empty())
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) not found by fc-match";
    }

    static TextOutlineParams params(const std::string& text, int size = 200, int spacing = 0)
    {
        return {DEJAVU_SANS_PATH, text, size, spacing};
    }

    // Height of all paths of a group in millimetres.
    static double groupHeight(const Paths& group)
    {
        long long minY = std::numeric_limits<long long>::max();
        long long maxY = std::numeric_limits<long long>::min();
        for (const Path& path : group)
            for (const IntPoint& point : path) {
                minY = std::min<long long>(minY, point.Y);
                maxY = std::max<long long>(maxY, point.Y);
            }
        return (maxY - minY) / 1000.0;
    }
};

TEST_F(TextOutlineTest, LetterWithAHoleGivesOneGroupWithCounterClockwiseOuterAndClockwiseHole)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("O"), groups));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 2u);
    const double first = ClipperLibX::Area(groups[0][0]);
    const double second = ClipperLibX::Area(groups[0][1]);
    EXPECT_GT(std::max(first, second), 0.0);
    EXPECT_LT(std::min(first, second), 0.0);
    EXPECT_GT(std::max(first, second), -std::min(first, second)); // the outer contour encloses the hole

    ContourSet contours;
    outline.takeContours(contours);
    EXPECT_EQ(contours.size(), 2u);
}

TEST_F(TextOutlineTest, BlankTakesItsAdvanceAndSpacingButAddsNoGroup)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("A B", 200, 10), groups));
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(outline.groupCharacters(), (std::vector<std::string>{"A", "B"}));
    const auto& glyphs = outline.glyphs();
    const auto& origins = outline.origins();
    ASSERT_EQ(origins.size(), 3u);
    const float spacing = 2.0f; // 10 px at 96 dpi is 2.6 mm, used in whole millimetres
    EXPECT_NEAR(origins[2].x, origins[0].x + glyphs[0].advance + glyphs[1].advance + 2 * spacing, 1e-4);
    EXPECT_EQ(origins[2].y, origins[0].y);
    // The line is centred, the trailing spacing included.
    const float total = glyphs[0].advance + glyphs[1].advance + glyphs[2].advance + 3 * spacing;
    EXPECT_NEAR(origins[0].x, -total / 2, 1e-4);
}

TEST_F(TextOutlineTest, EmptyTextFailsAndBlanksSucceedWithoutGroups)
{
    TextOutline outline;
    OutlineGroups groups{Paths{Path{IntPoint(1, 1)}}};
    EXPECT_FALSE(outline.build(params(""), groups));
    EXPECT_TRUE(groups.empty());

    TextOutline blanks;
    ASSERT_TRUE(blanks.build(params("   "), groups));
    EXPECT_TRUE(groups.empty());
    ContourSet contours{{{1, 1}}};
    blanks.takeContours(contours);
    EXPECT_TRUE(contours.empty());
}

TEST_F(TextOutlineTest, SizeRefersToNinetySixDotsPerInch)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("H", 360), groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_NEAR(groupHeight(groups[0]), 84.76, 0.01);
}

TEST_F(TextOutlineTest, NegativeSpacingMovesInWholeMillimetres)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("II", 200, -22), groups)); // -5.8 mm
    const auto& origins = outline.origins();
    EXPECT_NEAR(origins[1].x - origins[0].x, outline.glyphs()[0].advance - 5.0f, 1e-4);
}

TEST_F(TextOutlineTest, CharacterBeyondTheBasicPlaneIsOneGlyph)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("\xF0\x9D\x90\x80"), groups)); // U+1D400
    EXPECT_EQ(outline.glyphs().size(), 1u);
    EXPECT_EQ(groups.size(), 1u); // drawn with the font's missing-glyph box
}

TEST_F(TextOutlineTest, UnusableFontsFailWithoutGroups)
{
    testsupport::TempDir dir;
    const std::string notAFont = dir.file("notafont.ttf");
    std::ofstream(notAFont) << "this is no font";
    std::ifstream font(DEJAVU_SANS_PATH, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
    const std::string halfFont = dir.file("half.ttf");
    std::ofstream(halfFont, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    for (const std::string& file : {dir.file("missing.ttf"), notAFont}) {
        TextOutline outline;
        OutlineGroups groups;
        EXPECT_FALSE(outline.build({file, "A", 200, 0}, groups)) << file;
        EXPECT_TRUE(groups.empty());
    }
    // A cut font may or may not load; it must be read safely either way.
    TextOutline outline;
    OutlineGroups groups;
    outline.build({halfFont, "AOB8", 200, 0}, groups);
}

} // namespace
