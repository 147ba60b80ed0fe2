#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Big-endian byte writer for font tables.
class FontBytes {
public:
    FontBytes& u8(int value);
    FontBytes& u16(int value);
    FontBytes& u32(uint32_t value);
    FontBytes& append(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& bytes() const { return _bytes; }
    operator const std::vector<uint8_t>&() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};

// One glyph of a test font: the character it stands for (0: none), its advance and its bytes in the glyph
// table ('glyf' or FTFG).
struct TestGlyph {
    char32_t character = 0;
    int advance = 0;
    std::vector<uint8_t> data;
};

// A TrueType font with 2048 units per em, ascender 1638, descender -410, glyph 0 empty ('.notdef').
struct SfntTestFont {
    std::vector<TestGlyph> glyphs; // glyph 1 onward
    bool compact = false;          // FTFH + FTFG with glyph data format 0x4654 instead of 'glyf'
    std::vector<uint8_t> ftfHeader; // FTFH; a default one (version 1.0, 2048 / 11, widths 0x22) when empty
    bool withGlyphTable = true;     // FTFG present
    std::vector<uint32_t> locations; // 'loca' entries overriding the computed ones when not empty

    std::vector<uint8_t> build() const;
    std::string write(const std::string& path) const;
};

// FTFH with the given fields and no fitting tables beyond one per-size byte.
std::vector<uint8_t> ftfHeader(uint32_t version, uint32_t glyphCount, int units, int shift, int widths,
                               int firstPpem = 8, std::vector<uint8_t> perSize = {0},
                               std::vector<uint8_t> overrides = {}, uint32_t firstCovered = 0);

// A simple 'glyf' glyph with on-curve points (font units, y up), contour ends given.
std::vector<uint8_t> glyfGlyph(const std::vector<std::pair<int, int>>& points, const std::vector<int>& contourEnds);
