#pragma once

#include "engine/math/Vec2.h"

#include <vector>

// One glyph's outline as the font stores it, in font units, TrueType style: points with tags, grouped into
// contours by the index of each contour's last point.
struct GlyphData {
    std::vector<engine::Vec2> points;
    std::vector<unsigned char> tags; // 1 on-curve point, 0 quadratic control point, 2 cubic control point
    std::vector<int> contourEnds;
    float advance = 0.0f; // horizontal advance
    float height = 0.0f;  // height of the glyph's box
};

// Where the glyphs of a text come from: a font face set up for one character size.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Millimetres per font unit at the size the source was set up for.
    virtual float unitScale() const = 0;
    // Whether the face has a glyph of its own for the character.
    virtual bool hasGlyph(char32_t character) const = 0;
    // The glyph of the character (the font's missing-glyph shape when it has none); false when it cannot
    // be loaded.
    virtual bool loadGlyph(char32_t character, GlyphData& glyph) = 0;
};
