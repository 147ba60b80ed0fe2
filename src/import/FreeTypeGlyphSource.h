#pragma once

#include "import/FtfGlyphFormat.h"
#include "import/GlyphSource.h"

#include <memory>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Glyphs of a TrueType or OpenType font read with FreeType; fonts of the compact glyph format get their outlines
// from its own reader. The source owns its own FreeType library and the
// font bytes, which outlive the face; nothing of FreeType is shared between sources.
class FreeTypeGlyphSource : public GlyphSource {
public:
    // Opens a face of the font bytes (0 the first, a collection has more); null unless its glyph for "A"
    // loads as an outline.
    static std::unique_ptr<FreeTypeGlyphSource> open(std::vector<unsigned char> fontBytes, int faceIndex = 0);
    ~FreeTypeGlyphSource() override;
    FreeTypeGlyphSource(const FreeTypeGlyphSource&) = delete;
    FreeTypeGlyphSource& operator=(const FreeTypeGlyphSource&) = delete;

    // Selects the Unicode character map and the character size (nominal size at the given dots per inch);
    // false when the font has no usable map or refuses the size.
    bool setup(int size, int dpi);

    float unitScale() const override { return _unitScale; }
    bool hasGlyph(char32_t character) const override;
    bool loadGlyph(char32_t character, GlyphData& glyph) override;

private:
    FreeTypeGlyphSource() = default;
    bool loadUnscaled(unsigned glyphIndex);
    bool loadCompactGlyph(unsigned glyphIndex, GlyphData& glyph) const;

    std::vector<unsigned char> _fontBytes;
    FT_LibraryRec_* _library = nullptr;
    FT_FaceRec_* _face = nullptr;
    float _unitScale = 0.0f;
    FTF_Data _compact;
    bool _isCompact = false;
};
