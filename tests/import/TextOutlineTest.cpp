/*
 * Tests TextOutline, which turns a string in a chosen font into outline groups whose points
 * groupHeight reads as thousandths of a millimetre. The fixture needs the DejaVu Sans path set at
 * build time. The tests cover the winding of holes, blanks and spacing, empty text, size scaling,
 * characters beyond the basic plane, and characters taken from another face or left out. They also
 * compare faces of a collection with FreeType's own outline and check fonts that cannot be read.
 */
#include "import/TextOutline.h"

#include "support/Fixtures.h"
#include "support/GlyphOutlines.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

class TextOutlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means the font was not found when the tests were built; the test fails
        // with an install hint instead of running without a font.
        if (std::string(DEJAVU_SANS_PATH).empty())
            FAIL() << "DejaVu Sans not found by fc-match: install fonts-dejavu-core (scripts/install-deps.sh)";
    }

    static TextOutlineParams params(const std::string& text, int size = 200, int spacing = 0)
    {
        // Aggregate order is font file, text, size and spacing; the face index, given in later
        // tests, keeps its default here.
        return {DEJAVU_SANS_PATH, text, size, spacing};
    }

    // Height of all paths of a group in millimetres.
    static double groupHeight(const Paths& group)
    {
        // Bounds start at the opposite extremes, so the first point sets both.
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
    // Signed areas: the counter-clockwise outer ring is positive, the clockwise hole negative, and
    // the outer one is larger.
    const double first = ClipperLibX::Area(groups[0][0]);
    const double second = ClipperLibX::Area(groups[0][1]);
    EXPECT_GT(std::max(first, second), 0.0);
    EXPECT_LT(std::min(first, second), 0.0);
    EXPECT_GT(std::max(first, second), -std::min(first, second)); // the outer contour encloses the hole

    ContourSet contours;
    // One contour for each ring of the letter.
    outline.takeContours(contours);
    EXPECT_EQ(contours.size(), 2u);
}

TEST_F(TextOutlineTest, BlankTakesItsAdvanceAndSpacingButAddsNoGroup)
{
    TextOutline outline;
    OutlineGroups groups;
    ASSERT_TRUE(outline.build(params("A B", 200, 10), groups));
    // Three characters but two groups: the blank moves the pen and draws nothing.
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(outline.groupCharacters(), (std::vector<std::string>{"A", "B"}));
    const auto& glyphs = outline.glyphs();
    const auto& origins = outline.origins();
    // Every character keeps an origin, the blank included, so the third belongs to B.
    ASSERT_EQ(origins.size(), 3u);
    const float spacing = 2.0f; // 10 px at 96 dpi is 2.6 mm, used in whole millimetres
    EXPECT_NEAR(origins[2].x, origins[0].x + glyphs[0].advance + glyphs[1].advance + 2 * spacing, 1e-4);
    EXPECT_EQ(origins[2].y, origins[0].y);
    // The line is centred, the trailing spacing included.
    const float total = glyphs[0].advance + glyphs[1].advance + glyphs[2].advance + 3 * spacing;
    // The first origin sits half the total to the left, which centres the line, trailing spacing
    // and all, on x = 0.
    EXPECT_NEAR(origins[0].x, -total / 2, 1e-4);
}

TEST_F(TextOutlineTest, EmptyTextFailsAndBlanksSucceedWithoutGroups)
{
    TextOutline outline;
    // The output starts non-empty so the test sees a failed build clear it.
    OutlineGroups groups{Paths{Path{IntPoint(1, 1)}}};
    EXPECT_FALSE(outline.build(params(""), groups));
    EXPECT_TRUE(groups.empty());

    TextOutline blanks;
    // Text of only blanks is no failure: it succeeds and leaves groups and contours empty.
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
    // 360 px at 96 dpi is 3.75 inches, or 95.25 mm; the H's outline must measure 84.76 mm high.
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
    // The four UTF-8 bytes are one code point, so they must give one glyph, not several.
    EXPECT_EQ(outline.glyphs().size(), 1u);
    EXPECT_EQ(groups.size(), 1u);
}

// A character the chosen face lacks is built from the face fontconfig picks for it, exactly as that face
// builds it alone, and named with that face; one no installed face has is left out and named.
TEST_F(TextOutlineTest, CharactersTheFaceLacksComeFromAnotherFaceOrAreLeftOut)
{
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    struct Case {
        const char* text;
        std::vector<std::string> groupCharacters;
        std::u32string borrowed;
        std::u32string leftOut;
    };
    // A repeated character keeps a group for each use but is listed once among the borrowed ones;
    // U+10FFFD is in no installed face, so it is left out while A and B stay.
    const Case cases[] = {
        {"\xE6\x88\x90", {"\xE6\x88\x90"}, U"\u6210", U""},                       // 成
        {"A\xE6\x88\x90\xE5\xB8\xB8\xE6\x88\x90", {"A", "\xE6\x88\x90", "\xE5\xB8\xB8", "\xE6\x88\x90"}, U"\u6210\u5E38", U""}, // A成常成
        {"A\xF4\x8F\xBF\xBD" "B", {"A", "B"}, U"", U"\U0010FFFD"},                 // U+10FFFD between A and B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextOutline outline;
        OutlineGroups groups;
        ASSERT_TRUE(outline.build(params(c.text), groups));
        EXPECT_EQ(outline.groupCharacters(), c.groupCharacters);
        const BorrowedCharacters& borrowed = outline.borrowedCharacters();
        EXPECT_EQ(borrowed.leftOut, c.leftOut);
        if (c.borrowed.empty()) {
            EXPECT_TRUE(borrowed.fromFace.empty());
            continue;
        }
        // Both borrowed characters come from one face, so there is a single entry.
        ASSERT_EQ(borrowed.fromFace.size(), 1u);
        const FontFace& face = borrowed.fromFace[0].first;
        EXPECT_EQ(borrowed.fromFace[0].second, c.borrowed);
        EXPECT_FALSE(face.name.empty());

        // The borrowed character is the other face's own glyph, not the chosen face's missing-glyph box.
        TextOutline alone;
        OutlineGroups fromChosen;
        OutlineGroups fromOther;
        ASSERT_TRUE(alone.build(params("\xE6\x88\x90"), fromChosen));
        // The same builder is reused: building the character from the borrowed face's file and
        // index must give the groups the chosen font produced by borrowing.
        ASSERT_TRUE(alone.build({face.file, "\xE6\x88\x90", 200, 0, face.index}, fromOther));
        EXPECT_EQ(fromChosen, fromOther);
    }
}

// FreeType's own outline of a character in one face of a font file: its advance and the first point of
// each contour, in font units.
struct FaceGlyph {
    long advance = 0;
    std::vector<std::pair<long, long>> contourStarts;
    // The defaulted comparison covers the advance and every contour start.
    bool operator==(const FaceGlyph&) const = default;
};

FaceGlyph freeTypeGlyph(const std::string& file, int face, char32_t character)
{
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    FaceGlyph glyph;
    // Any FreeType failure returns an empty glyph; FT_Done_FreeType also frees the face.
    if (FT_Init_FreeType(&library) != 0)
        return glyph;
    if (FT_New_Face(library, file.c_str(), face, &ftFace) == 0 &&
        FT_Load_Char(ftFace, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
        const FT_Outline& outline = ftFace->glyph->outline;
        glyph.advance = ftFace->glyph->advance.x;
        for (int k = 0; k < outline.n_contours; ++k) {
            // A contour begins one past the previous contour's last point: ends {3, 7} give starts
            // 0 and 4.
            const FT_Vector& start = outline.points[k == 0 ? 0 : outline.contours[k - 1] + 1];
            glyph.contourStarts.emplace_back(start.x, start.y);
        }
    }
    FT_Done_FreeType(library);
    return glyph;
}

// Each face of a collection builds its own forms: 直 differs between the Japanese face (0) and the Simplified
// Chinese one (2) of Noto Sans CJK, and the text gives the chosen face's outline.
TEST_F(TextOutlineTest, AFaceOfACollectionBuildsThatFacesOutline)
{
    const std::string collection = testsupport::cjkFontPath();
    if (collection.empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    const char32_t character = U'\u76F4';
    // If the two faces drew the same outline, the loop below could not tell them apart.
    ASSERT_NE(freeTypeGlyph(collection, 0, character), freeTypeGlyph(collection, 2, character));
    for (int face : {0, 2}) {
        SCOPED_TRACE(face);
        const FaceGlyph expected = freeTypeGlyph(collection, face, character);
        TextOutline outline;
        OutlineGroups groups;
        ASSERT_TRUE(outline.build({collection, "\xE7\x9B\xB4", 200, 0, face}, groups));
        // The collection face has the character, so nothing is borrowed.
        EXPECT_TRUE(outline.borrowedCharacters().fromFace.empty());
        const GlyphOutline& glyph = outline.glyphs().at(0);
        ASSERT_EQ(glyph.segmentContours.size(), expected.contourStarts.size());
        // The ratio of the two advances gives millimetres per font unit, mapping FreeType's starts
        // onto the outline's; the contours must also come in the same order.
        const double scale = glyph.advance / double(expected.advance); // millimetres per font unit
        for (size_t k = 0; k < expected.contourStarts.size(); ++k) {
            ASSERT_FALSE(glyph.segmentContours[k].empty());
            const engine::Vec3& start = glyph.segmentContours[k].front().points.front();
            EXPECT_NEAR(start.x, expected.contourStarts[k].first * scale, 1e-3) << k;
            EXPECT_NEAR(start.y, expected.contourStarts[k].second * scale, 1e-3) << k;
        }
    }
}

TEST_F(TextOutlineTest, UnusableFontsFailWithoutGroups)
{
    testsupport::TempDir dir;
    const std::string notAFont = dir.file("notafont.ttf");
    // Written as plain text, so it has no font structure at all.
    std::ofstream(notAFont) << "this is no font";
    std::ifstream font(DEJAVU_SANS_PATH, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
    const std::string halfFont = dir.file("half.ttf");
    // The first half of a real font: its tables may be found but their data is cut off.
    std::ofstream(halfFont, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    // A missing file and a non-font must both fail and leave no groups.
    for (const std::string& file : {dir.file("missing.ttf"), notAFont}) {
        TextOutline outline;
        OutlineGroups groups;
        EXPECT_FALSE(outline.build({file, "A", 200, 0}, groups)) << file;
        EXPECT_TRUE(groups.empty());
    }
    // A cut font may or may not load; it must be read safely either way.
    TextOutline outline;
    OutlineGroups groups;
    // The result is not checked; the build only has to return.
    outline.build({halfFont, "AOB8", 200, 0}, groups);
}

} // namespace
