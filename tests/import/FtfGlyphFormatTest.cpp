/*
 * Tests the reader for the compact glyph format in two layers. Record tests build glyph bytes by
 * hand, wrap them with makeData in an FTF_Data shaped like a 2048-unit font, and load them through
 * ftf_read_simple_glyph or the record, transform and fit steps. Face tests instead write whole
 * fonts with SfntTestFont, in either the glyf form or the compact form. They then compare the two
 * forms through TextOutline, read a blank glyph through FreeTypeGlyphSource, and run header
 * variants through ftf_face_init.
 */
#include "import/FreeTypeGlyphSource.h"
#include "import/FtfGlyphFormat.h"
#include "import/TextOutline.h"

#include "SfntTestFont.h"
#include "support/Fixtures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// Compact records store y downwards from this ascender, so a stored y becomes kAscender - y once
// loaded with y up.
constexpr int kAscender = 1638;

// Outline record bytes (coordinate width 2): header, R, N, coordinates, flags, reference indices.
std::vector<uint8_t> outlineRecord(bool more, int r, const std::vector<std::pair<int, int>>& points,
                                   const std::vector<uint8_t>& flags, const std::vector<uint8_t>& references = {})
{
    // R leading points are reference points, and the count written after R is that of the
    // remaining points. For example, three points with r = 1 give 1 and 2, and the two offset
    // points are what the loaded glyph keeps.
    FontBytes b;
    b.u8(0x80 | (more ? 0x40 : 0)).u8(r).u16(static_cast<int>(points.size()) - r);
    for (const auto& [x, y] : points)
        b.u16(x).u16(y);
    b.append(flags).append(references);
    return b;
}

// Component record bytes: two index bytes, then the masked transform and edits as given.
std::vector<uint8_t> componentRecord(bool more, int glyph, const std::vector<uint8_t>& transformAndEdits)
{
    // The low bits 2 select the component form, and 0x40 marks that another record follows, as in
    // outlineRecord.
    return FontBytes().u8((more ? 0x40 : 0) | 2).u16(glyph).append(transformAndEdits);
}

// An on-curve triangle in font coordinates (y down), one contour.
std::vector<uint8_t> triangle(bool more = false)
{
    // Flag 1 is an on-curve point and 0x81 also ends a contour, so this is one three-point contour
    // ending at index 2.
    return outlineRecord(more, 0, {{0, 0}, {100, 0}, {100, 100}}, {1, 1, 0x81});
}

// FTF_Data over glyph bytes, as a 2048-unit font with shift 11 and 2-byte values would give.
FTF_Data makeData(const std::vector<std::vector<uint8_t>>& glyphs)
{
    // Units 2048 equal 1 << 11, which keeps the shift consistent with the units, the same rule
    // HeaderChecks enforces.
    FTF_Data data;
    data.version = 0x00010000;
    data.glyphCount = static_cast<uint32_t>(glyphs.size());
    data.units = 2048;
    data.shift = 11;
    data.matrixWidth = data.coordWidth = 2;
    data.perSize = {0};
    data.firstPpem = data.lastPpem = 8;
    data.headUnits = 2048;
    data.ascender = kAscender;
    data.longLocations = true;
    // Locations are 32-bit cumulative offsets with a leading 0, so glyph i spans entries i to i +
    // 1. For example, records of 10 and 12 bytes give 0, 10, 22.
    FontBytes locations;
    locations.u32(0);
    for (const auto& glyph : glyphs) {
        data.glyphTable.insert(data.glyphTable.end(), glyph.begin(), glyph.end());
        locations.u32(static_cast<uint32_t>(data.glyphTable.size()));
    }
    data.locations = locations.bytes();
    return data;
}

// A default FtfLoadSize loads in font units, and 700 is the advance handed to the reader. Every
// failing load still returns its partly filled glyph, so callers may ignore it.
FtfGlyph loadUnscaled(const FTF_Data& data, unsigned glyph, int expectedError = 0)
{
    FtfGlyph out;
    EXPECT_EQ(ftf_read_simple_glyph(data, glyph, FtfLoadSize(), 700, out), expectedError);
    return out;
}

// Pairs the separate x and y arrays so that a whole outline compares in one expectation.
std::vector<std::pair<int64_t, int64_t>> pointsOf(const FtfGlyph& glyph)
{
    std::vector<std::pair<int64_t, int64_t>> points;
    for (size_t i = 0; i < glyph.xs.size(); ++i)
        points.emplace_back(glyph.xs[i], glyph.ys[i]);
    return points;
}

TEST(FtfRecords, UnscaledOutlineIsInFontUnitsWithYUp)
{
    const FtfGlyph glyph = loadUnscaled(makeData({triangle()}), 0);
    EXPECT_EQ(pointsOf(glyph), (std::vector<std::pair<int64_t, int64_t>>{
                                   {0, kAscender}, {100, kAscender}, {100, kAscender - 100}}));
    // The stored end bit 0x80 is not kept in the tags: only the on-curve 1 survives, and the
    // contour end moves to contourEnds.
    EXPECT_EQ(glyph.tags, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(glyph.contourEnds, std::vector<int>{2});
    EXPECT_EQ(glyph.advance, 700); // 32 ppem x 64 x 700 / 2048
}

TEST(FtfRecords, RotatingComponentTurnsReferencePointsButOnlyScalesOffsets)
{
    // Glyph 0: one reference point (100, 200) and offsets from it; glyph 1 places glyph 0 turned by 90 degrees.
    const auto referenced = outlineRecord(false, 1, {{100, 200}, {10, 20}, {30, 0}}, {0, 1, 0x81}, {0, 0});
    // Both loaded points add their offset to the turned reference point, not to the point before
    // them. That is why the second point is -200 + 30 = -170 and not -190 + 30.
    const auto rotated = componentRecord(false, 0, FontBytes().u8(0x0F).u16(0).u16(64).u16(0xFFC0).u16(0));
    const FtfGlyph glyph = loadUnscaled(makeData({referenced, rotated}), 1);
    // The reference point maps to (-200, A - 100); offsets keep their direction: (10, -20) and (30, 0).
    EXPECT_EQ(pointsOf(glyph), (std::vector<std::pair<int64_t, int64_t>>{
                                   {-190, kAscender - 120}, {-170, kAscender - 100}}));
}

TEST(FtfRecords, EditsHideReverseAndChangePoints)
{
    // The end flags at indices 1 and 4 make two contours, {0, 10} and {20, 30, 40}.
    const auto twoContours =
        outlineRecord(false, 0, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {1, 0x81, 1, 1, 0x81});
    struct EditCase {
        const char* name;
        std::vector<uint8_t> edits; // after the mask byte 0x80
        std::vector<int64_t> xs;
        std::vector<int> ends;
    };
    // In the reverse cases the end bit moves with its point. Here 40, flagged at index 4, lands at
    // 0, and 10 lands at 3. The last point still closes the outline, which gives ends {0, 3, 4}.
    const EditCase cases[] = {
        {"ScaleZeroHides", FontBytes().u8(0).u8(6 << 5).u16(0), {}, {}},
        {"ReverseKeepsStoredEndBits", FontBytes().u8(0).u8(0x10), {40, 30, 20, 10, 0}, {0, 3, 4}},
        {"MovePoint", FontBytes().u8(0).u8(1).u8(0x92).u16(5), {0, 10, 25, 30, 40}, {1, 4}},
        {"CopyNeighbourOfFirst", FontBytes().u8(0).u8(1).u8(0x00), {10, 10, 20, 30, 40}, {0, 1, 4}},
        {"InsertAfter", FontBytes().u8(0).u8(1).u8(0xD4).u16(25).u16(0), {0, 10, 20, 30, 40, 25}, {1, 4, 5}},
        {"TargetBeyondListSkipped", FontBytes().u8(5).u8(0x10), {0, 10, 20, 30, 40}, {1, 4}},
    };
    for (const EditCase& editCase : cases) {
        const auto component = componentRecord(false, 0, FontBytes().u8(0x80).append(editCase.edits));
        const FtfGlyph glyph = loadUnscaled(makeData({twoContours, component}), 1);
        EXPECT_EQ(glyph.xs, editCase.xs) << editCase.name;
        EXPECT_EQ(glyph.contourEnds, editCase.ends) << editCase.name;
    }
    // With one contour, reversing puts 20's end bit at index 0 and adds the final end at 2, so a
    // single contour comes back as two.
    const auto single = outlineRecord(false, 0, {{0, 0}, {10, 0}, {20, 0}}, {1, 1, 0x81});
    const FtfGlyph reversed =
        loadUnscaled(makeData({single, componentRecord(false, 0, FontBytes().u8(0x80).u8(0).u8(0x10))}), 1);
    EXPECT_EQ(reversed.xs, (std::vector<int64_t>{20, 10, 0}));
    EXPECT_EQ(reversed.contourEnds, (std::vector<int>{0, 2}));
}

TEST(FtfRecords, BrokenGlyphDataIsRejected)
{
    // Refers to itself with a large matrix: 16 levels of products before the nesting limit stops it.
    const auto selfReference = componentRecord(false, 0, FontBytes().u8(0x4F).u16(0x7FFF).u16(0x7FFF).u16(0x7FFF)
                                                             .u16(0x7FFF).u16(0x7FFF));
    // With one reference point, index 1 names a reference point that does not exist.
    const auto badReference = outlineRecord(false, 1, {{0, 0}, {5, 5}}, {0, 0x81}, {1});
    const auto lonePoint = outlineRecord(false, 0, {{0, 0}}, {0x81});
    // Glyph 3 copies a neighbour of glyph 2's only point, and that point has no neighbour. Glyph 2
    // itself is only this target and is not loaded on its own.
    const auto copyLone = componentRecord(false, 2, FontBytes().u8(0x80).u8(0).u8(1).u8(0x00));
    std::vector<uint8_t> cut = triangle();
    // Dropping the last two bytes removes the flags and leaves coordinates the header promises.
    cut.resize(cut.size() - 2);
    const FTF_Data data = makeData({selfReference, badReference, lonePoint, copyLone, cut, triangle(true)});
    loadUnscaled(data, 0, FT_Err_Invalid_Composite);
    loadUnscaled(data, 1, FT_Err_Invalid_Composite);
    loadUnscaled(data, 3, FT_Err_Invalid_Composite);
    loadUnscaled(data, 4, FT_Err_Invalid_Composite);
    loadUnscaled(data, 5, FT_Err_Invalid_Composite); // announces a record that is not there
    // Six glyphs are stored at indices 0 to 5, so index 6 lies past the glyph count.
    loadUnscaled(data, 6, FT_Err_Invalid_Glyph_Index);
}

TEST(FtfRecords, LocationsAreSanitisedLikeTrueType)
{
    FTF_Data data = makeData({triangle(), triangle()});
    const uint32_t size = static_cast<uint32_t>(data.glyphTable.size());
    // Each call replaces the whole location table. Three entries describe both glyphs, and the
    // glyph count from makeData is left unchanged.
    const auto withLocations = [&](std::vector<uint32_t> entries) {
        FontBytes bytes;
        for (uint32_t entry : entries)
            bytes.u32(entry);
        data.locations = bytes.bytes();
    };
    uint32_t offset = 0, length = 0;
    // Glyph 1 runs from size / 2 to size + 40, so its end is cut back to the table's end.
    withLocations({0, size / 2, size + 40});
    ftfLocateGlyph(data, 1, offset, length);
    EXPECT_EQ(length, size / 2); // the last entry's end clamped
    withLocations({size + 4, size + 8, size});
    ftfLocateGlyph(data, 0, offset, length);
    EXPECT_EQ(length, 0u); // starts past the table: empty
    // A glyph located as empty loads without error and yields no points.
    EXPECT_TRUE(loadUnscaled(data, 0).xs.empty());
    withLocations({size / 2, 0, size});
    ftfLocateGlyph(data, 0, offset, length);
    EXPECT_EQ(offset, size / 2);
    EXPECT_EQ(length, size / 2); // end before start: up to the table's end
}

TEST(FtfFitting, PerSizeAndOverrideBytesChooseTheModes)
{
    // A reference point at (1, 1) font units whose x and y may both be fitted; scaled at 16 ppem: 0.5 px.
    const auto record = outlineRecord(false, 1, {{1, 1}, {0, 0}}, {3, 0x81}, {0});
    struct FitCase {
        uint8_t perSize;
        std::vector<uint8_t> overrides;
        int64_t x, y;
    };
    // Unfitted: x = (1 x 16 x 64) >> 11 = 0; y = (768 x 2048 - 16 x 64) >> 11 = 767 (ascender 819 floored to 768).
    const FitCase cases[] = {
        {0x00, {}, 0, 767},           // no fitting
        {0x40, {}, 32, 736},          // both to the pixel centre
        {0x30, {}, 0, 767},           // x mode 2 (nearest pixel) of 0 stays 0
        {0x2C, {}, 32, 767},          // x mode 1, y allowed but mode 0
        {0x06, {}, 0, 768},           // y mode 2
        {0x00, {0x80 | 20}, 0, 736},  // override: y to the centre (Y = 5)
        {0x00, {0x40 | 20}, 32, 767}, // override: x to the centre (X = 0x28)
        {0x00, {0x80 | 10}, 0, 767},  // override only up to 10 ppem
    };
    for (const FitCase& fitCase : cases) {
        // Each case starts from fresh data, so overrides from one case never reach the next.
        FTF_Data data = makeData({record});
        data.perSize = {fitCase.perSize};
        data.overrides = fitCase.overrides;
        data.overrideCount = static_cast<uint32_t>(fitCase.overrides.size());
        FtfLoadSize size;
        size.unscaled = false;
        size.xPpem = size.yPpem = 16;
        // This gives 1638 x 16 x 64 / 2048 = 819 in 1/64-pixel units, the ascender the cases below
        // floor to 768.
        size.ascender = kAscender * 16 * 64 / 2048;
        FTF_RecordList list;
        // Records are loaded with no transform, turned into 1/64-pixel units for 16 ppem, and then
        // fitted. Only the first point of the first record is checked, which is the fitted
        // reference point.
        ASSERT_EQ(ftf_load_glyph_records(data, 0, FtfTransform(), list), 0);
        ftf_transform_points(data, size, list);
        ftf_fit_points(data, 0, size, list);
        EXPECT_EQ(list[0].xs[0], fitCase.x) << int(fitCase.perSize) << " " << fitCase.overrides.size();
        EXPECT_EQ(list[0].ys[0], fitCase.y) << int(fitCase.perSize) << " " << fitCase.overrides.size();
    }
}

// Fonts written to disk for the face-level checks.
class FtfFontTest : public testing::Test {
protected:
    int initError(const SfntTestFont& font, bool* active = nullptr)
    {
        // FT_New_Memory_Face reads from the caller's buffer without copying it, so bytes must stay
        // alive until FT_Done_Face below.
        const std::vector<uint8_t> bytes = font.build();
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        int error = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
        EXPECT_EQ(error, 0);
        FTF_Data data;
        bool isCompact = false;
        if (!error)
            error = ftf_face_init(face, data, isCompact);
        if (active)
            *active = isCompact;
        // Cleanup runs on every path, including when ftf_face_init failed.
        ftf_face_done(data);
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return error;
    }

    static SfntTestFont letters(bool compact)
    {
        SfntTestFont font;
        font.compact = compact;
        // Outlines are given with y up in both forms. The compact form flips them against
        // kAscender and flags each index listed in ends as a contour end.
        const auto glyphOf = [&](const std::vector<std::pair<int, int>>& upward, const std::vector<int>& ends) {
            if (!compact)
                return glyfGlyph(upward, ends);
            std::vector<std::pair<int, int>> down;
            std::vector<uint8_t> flags;
            for (size_t i = 0; i < upward.size(); ++i) {
                down.emplace_back(upward[i].first, kAscender - upward[i].second);
                flags.push_back(std::find(ends.begin(), ends.end(), static_cast<int>(i)) != ends.end() ? 0x81 : 1);
            }
            return outlineRecord(false, 0, down, flags);
        };
        // Each entry holds a character, its advance and its glyph bytes. The space has no bytes,
        // so its glyph is empty in both forms.
        font.glyphs = {
            {U'A', 1400, glyphOf({{0, 0}, {1300, 0}, {650, 1400}}, {2})},
            {U'O', 1500, glyphOf({{0, 0}, {1400, 0}, {1400, 1400}, {0, 1400}, {300, 300}, {300, 1100},
                                  {1100, 1100}, {1100, 300}}, {3, 7})},
            {U' ', 600, {}},
        };
        return font;
    }

    testsupport::TempDir _dir;
};

TEST_F(FtfFontTest, CompactAndGlyfFormsGiveTheSameTextOutlines)
{
    TextOutline glyf, compact;
    OutlineGroups fromGlyf, fromCompact;
    ASSERT_TRUE(glyf.build({letters(false).write(_dir.file("glyf.ttf")), "A O", 200, 0}, fromGlyf));
    ASSERT_TRUE(compact.build({letters(true).write(_dir.file("ftf.ttf")), "A O", 200, 0}, fromCompact));
    // The blank yields no outline group, so "A O" gives two groups from three glyphs.
    ASSERT_EQ(fromGlyf.size(), 2u);
    EXPECT_EQ(fromGlyf[1].size(), 2u); // the O with its hole
    EXPECT_EQ(fromCompact, fromGlyf);
    ASSERT_EQ(compact.glyphs().size(), 3u);
    EXPECT_EQ(compact.glyphs()[1].advance, glyf.glyphs()[1].advance); // the blank's advance from 'hmtx'
    EXPECT_GT(compact.glyphs()[1].advance, 0.0f);
}

TEST_F(FtfFontTest, EmptyGlyphTakesTheFontAdvance)
{
    std::ifstream in(letters(true).write(_dir.file("ftf.ttf")), std::ios::binary);
    // The file is read back whole, so the source opens from memory rather than from the path.
    const auto source = FreeTypeGlyphSource::open(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(source);
    GlyphData blank;
    ASSERT_TRUE(source->loadGlyph(U' ', blank));
    EXPECT_TRUE(blank.points.empty());
    EXPECT_EQ(blank.advance, 600.0f);
}

TEST_F(FtfFontTest, HeaderChecks)
{
    struct HeaderCase {
        const char* name;
        std::vector<uint8_t> header;
        int error;
    };
    const std::vector<uint8_t> good = ftfHeader(0x00010000, 4, 2048, 11, 0x22);
    std::vector<uint8_t> cut = good;
    // Fifteen bytes are too few to hold the header, which the CutShort case expects to be refused
    // as an invalid table.
    cut.resize(15);
    const HeaderCase cases[] = {
        {"Accepted", good, 0},
        {"UnitsNotAPowerOfTheShift", ftfHeader(0x00010000, 4, 2000, 11, 0x22), FT_Err_Invalid_PPem},
        {"ShiftBeyondUnits", ftfHeader(0x00010000, 4, 0, 40, 0x22), FT_Err_Invalid_PPem},
        {"Version", ftfHeader(0x00020000, 4, 2048, 11, 0x22), FT_Err_Invalid_Version},
        {"WidthNibble", ftfHeader(0x00010000, 4, 2048, 11, 0x23), FT_Err_Invalid_Table},
        {"CutShort", cut, FT_Err_Invalid_Table},
    };
    for (const HeaderCase& headerCase : cases) {
        SfntTestFont font = letters(true);
        font.ftfHeader = headerCase.header;
        EXPECT_EQ(initError(font), headerCase.error) << headerCase.name;
    }
    SfntTestFont noGlyphTable = letters(true);
    noGlyphTable.withGlyphTable = false;
    // A compact header without its glyph table must fail, though this check does not fix which
    // error code it returns.
    EXPECT_NE(initError(noGlyphTable), 0);
    bool active = true;
    // A font in the glyf form initialises without error and reports the compact reader as
    // inactive.
    EXPECT_EQ(initError(letters(false), &active), 0);
    EXPECT_FALSE(active);
}

} // namespace
