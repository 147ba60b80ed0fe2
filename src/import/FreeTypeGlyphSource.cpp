/*
 * Loads glyph outlines from a font held in memory, with FreeType or, for a compact face, with the
 * ftf reader. open() keeps the font bytes inside the object, because FreeType reads the face from
 * that buffer for its whole life, and it accepts a face only when its "A" loads. setup() picks the
 * Unicode charmap that the character lookups go through and derives the factor from font units to
 * millimetres. Glyphs come back unscaled, so points, advance and height are all in font units.
 */
#include "import/FreeTypeGlyphSource.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

namespace {

// Unscaled outlines, no embedded bitmaps.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP;

} // namespace

std::unique_ptr<FreeTypeGlyphSource> FreeTypeGlyphSource::open(std::vector<unsigned char> fontBytes, int faceIndex)
{
    // The object exists before any check so that its destructor frees whatever FreeType already
    // allocated when open() returns null early.
    std::unique_ptr<FreeTypeGlyphSource> source(new FreeTypeGlyphSource());
    source->_fontBytes = std::move(fontBytes);
    if (source->_fontBytes.empty() || faceIndex < 0 || FT_Init_FreeType(&source->_library) != 0)
        return nullptr;
    if (FT_New_Memory_Face(source->_library, source->_fontBytes.data(),
                           static_cast<FT_Long>(source->_fontBytes.size()), faceIndex, &source->_face) != 0) {
        // The destructor then skips FT_Done_Face for a face that never opened.
        source->_face = nullptr;
        return nullptr;
    }
    if (ftf_face_init(source->_face, source->_compact, source->_isCompact) != 0)
        return nullptr;
    // A face is usable only when its "A" is an outline glyph.
    GlyphData probe;
    const FT_UInt probeIndex = FT_Get_Char_Index(source->_face, 'A');
    if (source->_isCompact ? !source->loadCompactGlyph(probeIndex, probe) : !source->loadUnscaled(probeIndex))
        return nullptr;
    return source;
}

FreeTypeGlyphSource::~FreeTypeGlyphSource()
{
    ftf_face_done(_compact);
    if (_face)
        FT_Done_Face(_face);
    if (_library)
        FT_Done_FreeType(_library);
}

bool FreeTypeGlyphSource::loadUnscaled(unsigned glyphIndex)
{
    return FT_Load_Glyph(_face, glyphIndex, kLoadFlags) == 0 && _face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

bool FreeTypeGlyphSource::setup(int size, int dpi)
{
    FT_UInt firstGlyph = 0;
    FT_Get_First_Char(_face, &firstGlyph);
    // Glyph 0 means the current charmap maps nothing, so an Apple Roman charmap is tried; setup
    // fails when the face has none.
    if (firstGlyph == 0) {
        FT_CharMap appleRoman = nullptr;
        for (FT_Int i = 0; i < _face->num_charmaps; ++i)
            if (_face->charmaps[i]->encoding == FT_ENCODING_APPLE_ROMAN)
                appleRoman = _face->charmaps[i];
        if (!appleRoman || FT_Set_Charmap(_face, appleRoman) != 0)
            return false;
    }
    if (FT_Select_Charmap(_face, FT_ENCODING_UNICODE) != 0)
        return false;
    // The size is scaled by dpi/72, truncated to whole units, then put in 26.6 fixed point: size
    // 12 at 96 dpi gives 1152 / 72 = 16, so 1024.
    const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>((static_cast<long long>(dpi) * size) / 72) * 64;
    if (FT_Set_Char_Size(_face, charSize, charSize, static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi)) != 0)
        return false;
    // One factor turns font units into millimetres: the line height in whole pixels at this size, in
    // millimetres, spread over the height of the font's global box.
    const long lineHeight = _face->size->metrics.height >> 6;
    // A height metric of 19 pixels at 96 dpi is 19 × 25.4 / 96 ≈ 5.03 mm; over a 2048-unit box
    // that is about 0.00245 mm per unit. A box of zero height is taken as 1000 units.
    const float boxHeight = static_cast<float>(_face->bbox.yMax - _face->bbox.yMin);
    const float lineMillimetres = static_cast<float>(lineHeight) * static_cast<float>(25.4 / dpi);
    _unitScale = lineMillimetres / (boxHeight != 0.0f ? boxHeight : 1000.0f);
    return true;
}

// FreeType uses glyph index 0 for an unmapped character.
bool FreeTypeGlyphSource::hasGlyph(char32_t character) const { return FT_Get_Char_Index(_face, character) != 0; }

bool FreeTypeGlyphSource::loadGlyph(char32_t character, GlyphData& glyph)
{
    // Clearing first means a failed load leaves an empty glyph behind.
    glyph = GlyphData();
    if (_isCompact)
        return loadCompactGlyph(FT_Get_Char_Index(_face, character), glyph);
    if (!loadUnscaled(FT_Get_Char_Index(_face, character)))
        return false;
    const FT_GlyphSlot slot = _face->glyph;
    const FT_Outline& outline = slot->outline;
    glyph.points.reserve(static_cast<size_t>(outline.n_points));
    for (int i = 0; i < outline.n_points; ++i) {
        glyph.points.push_back({static_cast<float>(outline.points[i].x), static_cast<float>(outline.points[i].y)});
        // FT_CURVE_TAG keeps only the on-curve, conic or cubic bits of each tag.
        glyph.tags.push_back(static_cast<unsigned char>(FT_CURVE_TAG(outline.tags[i])));
    }
    // Each entry is the index of the last point of one contour.
    glyph.contourEnds.assign(outline.contours, outline.contours + outline.n_contours);
    glyph.advance = static_cast<float>(slot->advance.x);
    glyph.height = static_cast<float>(slot->metrics.height);
    return true;
}

bool FreeTypeGlyphSource::loadCompactGlyph(unsigned glyphIndex, GlyphData& glyph) const
{
    FT_Fixed fontAdvance = 0;
    // When the advance cannot be read, the compact reader is given 0.
    if (FT_Get_Advance(_face, glyphIndex, FT_LOAD_NO_SCALE, &fontAdvance) != 0)
        fontAdvance = 0;
    FtfGlyph compact;
    if (ftf_read_simple_glyph(_compact, glyphIndex, FtfLoadSize(), static_cast<int>(fontAdvance), compact) != 0)
        return false;
    for (size_t i = 0; i < compact.xs.size(); ++i)
        glyph.points.push_back({static_cast<float>(compact.xs[i]), static_cast<float>(compact.ys[i])});
    glyph.tags = compact.tags;
    glyph.contourEnds = compact.contourEnds;
    glyph.advance = static_cast<float>(compact.advance);
    // Height spans the lowest to the highest point; it stays 0 for a glyph without points.
    if (!compact.ys.empty()) {
        const auto [low, high] = std::minmax_element(compact.ys.begin(), compact.ys.end());
        glyph.height = static_cast<float>(*high - *low);
    }
    return true;
}
