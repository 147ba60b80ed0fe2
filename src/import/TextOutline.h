#pragma once

#include "engine/math/Vec3.h"
#include "geometry/CSpline.h"
#include "geometry/OutlinePaths.h"
#include "import/TextOutlineParams.h"

#include <string>
#include <vector>

class GlyphSource;

// The outline of one character: its curve segments per contour (millimetres, relative to the glyph origin),
// the flattened contours moved to the character's place, and its advance and height in millimetres.
struct GlyphOutline {
    std::vector<std::vector<CSpline>> segmentContours;
    ContourSet polylines;
    float advance = 0.0f;
    float height = 0.0f;
};

// Turns a typed text in a TrueType or OpenType font into outline groups (one `Paths` per visible character,
// in 0.001 mm units) and flattened contours in millimetres. The characters sit on one line centred on the
// origin. One object serves one conversion.
class TextOutline {
public:
    // Screen resolution the size and spacing of typed text refer to.
    static constexpr int kScreenDpi = 96;

    // Empties `groups`, then appends one `Paths` per character whose outline is not empty. False for an empty
    // text or an unusable font, with `groups` left empty.
    bool build(const TextOutlineParams& params, OutlineGroups& groups);
    // Replaces `contours` with the flattened contours of all characters of the last build, in text order.
    void takeContours(ContourSet& contours) const;
    // The character (UTF-8) of each group of the last build.
    const std::vector<std::string>& groupCharacters() const { return _groupCharacters; }

    const std::vector<GlyphOutline>& glyphs() const { return _glyphs; }
    const std::vector<engine::Vec3>& origins() const { return _origins; }

private:
    bool loadFace();
    bool setupFace(GlyphSource& source);
    void loadGlyphContours(GlyphSource& source, size_t index);
    void layoutCharacters();
    // The glyphs' contours flattened about their own origins.
    void flattenCharacters();
    // Moves the flattened contours to the characters' places.
    void placeCharacters();
    // The glyph's contours in units at its origin, united.
    bool unionCharContours(const GlyphOutline& glyph, const engine::Vec3& origin, Paths& paths) const;

    std::vector<GlyphOutline> _glyphs;
    std::vector<engine::Vec3> _origins;
    std::vector<std::string> _groupCharacters;
    std::u32string _text;
    std::string _fontPath;
    int32_t _size = 0;
    int32_t _spacing = 0;
};
