#pragma once

#include "engine/math/Vec3.h"
#include "geometry/CSpline.h"
#include "geometry/OutlinePaths.h"
#include "import/FontFaces.h"
#include "import/TextOutlineParams.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FreeTypeGlyphSource;
class GlyphSource;

// Characters of a text the chosen face has no glyph for: those built from another installed face, by face
// (in text order, each character once), and those no installed face has, which are left out.
struct BorrowedCharacters {
    std::vector<std::pair<FontFace, std::u32string>> fromFace;
    std::u32string leftOut;
};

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
// origin. One object serves one conversion. A character the chosen face lacks is never drawn as its
// missing-glyph shape: it comes from the installed face fontconfig picks for it in the UI language, or is left
// out when no face has it.
class TextOutline {
public:
    // Screen resolution the size and spacing of typed text refer to.
    static constexpr int kScreenDpi = 96;

    TextOutline();
    ~TextOutline();

    // Empties `groups`, then appends one `Paths` per character whose outline is not empty. False for an empty
    // text or an unusable font, with `groups` left empty.
    bool build(const TextOutlineParams& params, OutlineGroups& groups);
    // Replaces `contours` with the flattened contours of all characters of the last build, in text order.
    void takeContours(ContourSet& contours) const;
    // The character (UTF-8) of each group of the last build.
    const std::vector<std::string>& groupCharacters() const { return _groupCharacters; }
    // The characters of the last build that did not come from the chosen face.
    const BorrowedCharacters& borrowedCharacters() const { return _borrowed; }

    const std::vector<GlyphOutline>& glyphs() const { return _glyphs; }
    const std::vector<engine::Vec3>& origins() const { return _origins; }

private:
    bool loadFace();
    bool setupFace(GlyphSource& source);
    // The source the character is drawn from: the chosen face, another installed face, or none.
    GlyphSource* sourceFor(GlyphSource& chosen, char32_t character);
    GlyphSource* openedSource(const FontFace& face);
    void noteBorrowed(const FontFace& face, char32_t character);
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
    int32_t _face = 0;
    int _language = 0;
    BorrowedCharacters _borrowed;
    std::map<std::pair<std::string, int>, std::unique_ptr<FreeTypeGlyphSource>> _otherSources;
    int32_t _size = 0;
    int32_t _spacing = 0;
};
